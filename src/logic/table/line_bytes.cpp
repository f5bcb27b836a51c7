/*
 * Serves the raw bytes of single lines out of a block read from the file in one go. A request
 * inside the block costs no read; one outside it loads a new block that starts at the requested
 * line, so stepping backwards past the start reads again. A returned pointer or view lies in that
 * block and holds only until a later call loads another.
 */
#include "logic/table/line_bytes.h"

#include <cstring>

#include "logic/loading/line_store.h"
#include "logic/loading/store_gate.h"

namespace vorn {

namespace {
constexpr std::uint64_t kBlockBytes = std::uint64_t{1} << 20;
}  // namespace

const std::uint8_t* LineBytes::bytes(std::size_t i, std::size_t& n) {
    std::optional<StoreGate::Hold> hold;
    if (gate_ && !hold.emplace(*gate_)) {
        return nullptr;
    }
    if (!lines_.inFile() || i >= lines_.size()) {
        return nullptr;
    }
    if (i < first_ || i >= end_) {
        // The lines from this one on whose bytes fit a block, read at once.
        const auto first = lines_.lineBytes(i);
        if (first.end - first.begin > kBlockBytes) {
            return nullptr;
        }
        std::size_t end = i + 1;
        std::uint64_t last = first.end;
        while (end < lines_.size()) {
            const auto s = lines_.lineBytes(end);
            // Measured from the start of the block, so whatever lies between the lines counts
            // towards the limit too.
            if (s.end - first.begin > kBlockBytes) {
                break;
            }
            last = s.end;
            ++end;
        }
        block_.resize(static_cast<std::size_t>(last - first.begin));
        at_ = first.begin;
        if (gate_) {
            // Never a read under the gate: the file stays open through its own handle.
            const std::shared_ptr<const ShownFile> file = lines_.file();
            hold.reset();
            got_ = file->readDirect(first.begin, last - first.begin, block_.data());
            if (!hold.emplace(*gate_)) {
                // The buffer has been overwritten by now, so the old line range must not be
                // matched against it.
                first_ = end_ = 0;
                return nullptr;
            }
        } else {
            got_ = lines_.readBytes(first.begin, last - first.begin, block_.data());
        }
        first_ = i;
        end_ = end;
    }
    const auto s = lines_.lineBytes(i);
    // After a short read the lines that lie wholly in the bytes received are still served. With
    // at_ 1000 and got_ 500, a line ending at 1500 passes and one ending at 1501 does not.
    if (s.end > at_ + got_) {
        return nullptr;
    }
    n = static_cast<std::size_t>(s.end - s.begin);
    return block_.data() + (s.begin - at_);
}

std::optional<std::string_view> LineBytes::text(std::size_t i) {
    std::size_t n = 0;
    const std::uint8_t* b = bytes(i, n);
    if (b == nullptr) {
        return std::nullopt;
    }
    const void* zero = n > 0 ? std::memchr(b, 0, n) : nullptr;
    return std::string_view(
        reinterpret_cast<const char*>(b),
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - b) : n);
}

char16_t ownByteLimit(CharCode charCode) {
    return charCode == CharCode::ShiftJis                                ? 0x40
           : charCode == CharCode::Utf8Bom || charCode == CharCode::Utf8 ? 0x80
                                                                         : 0;
}

}  // namespace vorn
