/*
 * Reads the list's rows on a worker thread while the state and the line store belong to another.
 * Each look at them is made under a short hold of the gate, and file bytes are read between holds,
 * so a stalled read never keeps the gate. line() finds the row's line and takes its text from
 * memory or through fileLine(), which plans the read, fetches the bytes and decodes them. Once the
 * gate is shut, each method that needs it gives up with its own empty answer.
 */
#include "logic/table/worker_rows.h"

#include <algorithm>

#include "logic/loading/line_decoder.h"
#include "logic/loading/line_store.h"
#include "logic/table/page_builder.h"

namespace vorn {

// The display and the row count are fixed here, while source_ goes on looking at the live state.
// Members are initialised in the order the class declares them: shown_ and rows_ need source_
// before them, and wide_ needs code_.
WorkerRows::WorkerRows(const RowSource& rows, const FileOnDisplay& file,
                       std::shared_ptr<StoreGate> gate, Over over)
    : file_(file),
      source_(rows),
      gate_(std::move(gate)),
      shownFile_(file.StrListLoadFile.file()),
      shown_(over == Over::FileLines ? RowsShown::AllLines : source_.shown()),
      rows_(over == Over::FileLines ? static_cast<std::int64_t>(file.StrListLoadFile.size())
                                    : source_.rowCount()),
      code_(file.StrListLoadFile.charCode()),
      wide_(isUtf16Code(code_)) {
    const LineStore& lines = file.StrListLoadFile;
    if (shownFile_) {
        if (auto made = LineDecoder::create(lines.charCode())) {
            decoder_ = std::move(made.value());
        }
    }
}

WorkerRows::~WorkerRows() = default;

WorkerRows::Got WorkerRows::line(std::int64_t row, std::u16string& out, std::uint64_t maxUnits) {
    out.clear();
    std::int64_t index = -1;
    {
        // This hold ends with the block, before fileLine() takes its own.
        const StoreGate::Hold hold(*gate_);
        if (!hold) {
            return Got::Shut;
        }
        const LineStore& lines = file_.StrListLoadFile;
        index = row >= 0 && row < rows_ ? lineIndex(row) : -1;
        if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
            return Got::Read;
        }
        // Lines in memory are copied out while the gate is still held, since they belong to the
        // store.
        if (!lines.inFile()) {
            lines.head(static_cast<std::size_t>(index), maxUnits, out);  // in memory
            return Got::Read;
        }
    }
    return fileLine(static_cast<std::size_t>(index), out, maxUnits);
}

WorkerRows::Got WorkerRows::fileLine(std::size_t index, std::u16string& out,
                                     std::uint64_t maxUnits) {
    if (!decoder_) {
        return Got::Unreadable;
    }
    const LineStore& lines = file_.StrListLoadFile;
    // A head needs no more than a byte a unit (two in UTF-16) to begin with.
    std::uint64_t bytesPerUnit = wide_ ? 2 : 1;
    bool retried = false;
    for (;;) {
        LineStore::HeadRead read;
        {
            const StoreGate::Hold hold(*gate_);
            if (!hold) {
                return Got::Shut;
            }
            read = lines.headRead(index, maxUnits, bytesPerUnit);
        }
        std::uint64_t got = 0;
        // A line far from the last one (the rows of a sort, the widest cells of a fit) is
        // read alone: a block there would be read for the one line.
        const bool jump = lastIndex_ != SIZE_MAX && index != lastIndex_ &&
                          index != lastIndex_ + 1 && index + 1 != lastIndex_;
        lastIndex_ = index;
        const std::uint8_t* bytes = jump && !ahead_.holds(read.offset, read.length)
                                        ? nullptr
                                        : ahead_.view(*shownFile_, read.offset, read.length, got);
        if (bytes == nullptr && jump) {
            bytes_.resize(static_cast<std::size_t>(read.length));
            got = shownFile_->readDirect(read.offset, read.length, bytes_.data());
            bytes = bytes_.data();
        } else if (bytes == nullptr) {
            bytes_.resize(static_cast<std::size_t>(read.length));
            got = ahead_.read(*shownFile_, read.offset, read.length, bytes_.data());
            bytes = bytes_.data();
        }
        LineStore::HeadDecode decoded;
        {
            const StoreGate::Hold hold(*gate_);
            if (!hold) {
                return Got::Shut;
            }
            decoded = lines.decodeHead(index, read, bytes, got, maxUnits, out, *decoder_);
        }
        // Only now may the buffer go, as the decoding above reads from it. Swapping frees the
        // memory, where clear() would keep the capacity.
        if (bytes_.capacity() > (std::size_t{1} << 20)) {
            std::vector<std::uint8_t>().swap(bytes_);  // a very long line's bytes
        }
        switch (decoded) {
            case LineStore::HeadDecode::Done:
                return Got::Read;
            case LineStore::HeadDecode::Short:
                // The head took more bytes than planned: the next round allows 4 a unit, then 16
                // (8, then 32 in UTF-16).
                bytesPerUnit *= 4;
                continue;
            case LineStore::HeadDecode::Unreadable:
                // Bytes not as indexed make every later read a checked one: once more so.
                if (!retried && !shownFile_->changed()) {
                    shownFile_->distrust();
                    retried = true;
                    continue;
                }
                out.clear();
                return Got::Unreadable;
        }
    }
}

// The bytes lie in the read-ahead block and are not copied: use them before the next read through
// this object. Null has several causes, a shut gate among them, which shut() tells apart.
const std::uint8_t* WorkerRows::lineBytes(std::int64_t row, std::size_t& n) {
    n = 0;
    if (shown_ != RowsShown::AllLines || !shownFile_) {
        return nullptr;
    }
    LineStore::ByteSpan span;
    {
        const StoreGate::Hold hold(*gate_);
        if (!hold || row < 0 || static_cast<std::uint64_t>(row) >= file_.StrListLoadFile.size()) {
            return nullptr;
        }
        span = file_.StrListLoadFile.lineBytes(static_cast<std::size_t>(row));
    }
    std::uint64_t got = 0;
    const std::uint8_t* bytes = ahead_.view(*shownFile_, span.begin, span.end - span.begin, got);
    // A line only partly there counts as not there, and n stays 0.
    if (bytes == nullptr || got < span.end - span.begin) {
        return nullptr;
    }
    n = static_cast<std::size_t>(got);
    return bytes;
}

std::optional<std::uint64_t> WorkerRows::unitsAtMost(std::int64_t from, std::int64_t to) {
    const StoreGate::Hold hold(*gate_);
    if (!hold) {
        return std::nullopt;
    }
    const LineStore& lines = file_.StrListLoadFile;
    std::uint64_t units = 0;
    for (std::int64_t r = from; r < to; ++r) {
        const std::int64_t i = lineIndex(r);
        // Rows that show no line add nothing, so a sum of 0 is a valid answer, unlike none.
        if (i >= 0 && static_cast<std::uint64_t>(i) < lines.size()) {
            units += lines.unitsAtMost(static_cast<std::size_t>(i));
        }
    }
    return units;
}

std::int64_t WorkerRows::lineNumber(std::int64_t row) {
    const StoreGate::Hold hold(*gate_);
    // A picked row out of range has index -1 and so gives 0 as well: 0 alone does not prove the
    // gate shut.
    return hold ? lineIndex(row) + 1 : 0;
}

}  // namespace vorn
