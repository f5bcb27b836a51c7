// Both ways of cutting a line into fields, on any UTF-16 text.

#include "fuzz_support.h"
#include "logic/table/csv_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks a field limit (or none); all bytes are the line.
    const std::size_t limit = size == 0 || data[0] % 8 == 0 ? vorn::kAllFields : data[0] % 8;
    const std::u16string line = vornfuzz::units(data, size);
    for (auto split : {vorn::StringToCsvList, vorn::StringToCsvListEx1}) {
        vorn::FieldList fields{u"kept"};
        split(line, fields, limit);
        if (fields.empty() || fields.front() != u"kept") {
            vornfuzz::fail("a splitter touched the fields already in the list");
        }
        if (fields.size() - 1 > limit) {
            vornfuzz::fail("a splitter went past its field limit");
        }
        std::size_t units = 0;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            units += fields[i].size();
        }
        // Fields come from the line: quotes and separators only ever go away.
        if (units > line.size()) {
            vornfuzz::fail("the fields hold more text than the line");
        }
    }
    return 0;
}
