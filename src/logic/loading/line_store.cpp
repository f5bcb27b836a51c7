#include "logic/loading/line_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "logic/loading/line_decoder.h"
#include "logic/loading/line_splitter.h"
#include "logic/loading/shown_file.h"

namespace vorn {

LineStore::LineStore() = default;

LineStore::~LineStore() = default;

LineStore::LineStore(LineStore&& o) noexcept {
    *this = std::move(o);
}

LineStore& LineStore::operator=(LineStore&& o) noexcept {
    if (this != &o) {
        file_ = std::move(o.file_);
        decoder_ = std::move(o.decoder_);
        charCode_ = o.charCode_;
        starts_ = std::move(o.starts_);
        lastEnd_ = std::exchange(o.lastEnd_, 0);
        sepBytes_ = o.sepBytes_;
        memory_ = std::move(o.memory_);
        cache_ = std::move(o.cache_);
        bytes_ = std::move(o.bytes_);
        bytesCapacity_ = std::exchange(o.bytesCapacity_, 0);
    }
    return *this;
}

void LineStore::clear() {
    starts_.clear();
    file_.reset();
    decoder_.reset();
    memory_.clear();
    cache_ = {};
    bytes_.reset();
    bytesCapacity_ = 0;
}

Result<LineStore> LineStore::overFile(std::shared_ptr<const ShownFile> file, CharCode charCode,
                                      std::uint32_t separatorBytes) {
    LineStore s;
    auto decoder = LineDecoder::create(charCode);
    if (!decoder) {
        return decoder.error();
    }
    s.decoder_ = std::move(decoder.value());
    s.charCode_ = charCode;
    s.sepBytes_ = separatorBytes;
    s.file_ = std::move(file);
    return s;
}

LineStore LineStore::indexOver(std::shared_ptr<const ShownFile> file) {
    LineStore s;
    s.file_ = std::move(file);
    return s;
}

void LineStore::takeIndex(LineStore&& other, std::uint64_t shorter) {
    starts_ = std::move(other.starts_);
    lastEnd_ = other.lastEnd_ - shorter;
}

bool LineStore::addLine(std::uint64_t start, std::uint64_t length) {
    if (!starts_.push(start)) {
        return false;
    }
    lastEnd_ = start + length;
    return true;
}

bool LineStore::line(std::size_t i, std::u16string& out) const {
    if (!file_) {
        if (i < memory_.size()) {
            out.assign(memory_.line(i));
        } else {
            out.clear();
        }
        return true;
    }
    if (i >= starts_.size()) {
        out.clear();
        return true;
    }
    if (const std::size_t slots = std::min(kCacheSlots, starts_.size()); cache_.size() < slots) {
        cache_.assign(slots, CacheEntry{});
    }
    CacheEntry& e = cache_[i % cache_.size()];
    if (e.index == i) {
        out = e.text;
        return true;
    }
    if (!decode(i, out)) {
        out.clear();
        return false;
    }
    if (out.size() <= kCachedUnits) {
        e.index = i;
        e.text = out;
    }
    return true;
}

bool LineStore::unreadable(std::size_t i) const {
    if (!file_ || i >= starts_.size() || !file_->changed()) {
        return false;
    }
    if (!cache_.empty() && cache_[i % cache_.size()].index == i) {
        return false;
    }
    // The bytes read for the line: its separator too.
    const std::uint64_t end = starts_[i] + byteLength(i) + (i + 1 < starts_.size() ? sepBytes_ : 0);
    return !file_->heldAsIndexed(starts_[i], end);
}

std::uint64_t LineStore::byteLength(std::size_t i) const {
    const std::uint64_t end = i + 1 < starts_.size() ? starts_[i + 1] - sepBytes_ : lastEnd_;
    return end - starts_[i];
}

std::uint64_t LineStore::unitsAtMost(std::size_t i) const {
    if (!file_) {
        return i < memory_.size() ? memory_.line(i).size() : 0;
    }
    if (i >= starts_.size()) {
        return 0;
    }
    const std::uint64_t n = byteLength(i);
    return isUtf16Code(charCode_) ? n / 2 : n;  // an odd last byte is dropped
}

std::size_t LineStore::firstMaybeLongerThan(std::uint64_t units, std::size_t from,
                                            std::size_t to) const {
    to = std::min(to, size());
    if (!file_) {
        for (std::size_t i = from; i < to; ++i) {
            if (memory_.line(i).size() > units) {
                return i;
            }
        }
        return to;
    }
    // A line is longer than `units` when its bytes (with the separator after it) span more.
    const std::uint64_t bytes = isUtf16Code(charCode_) ? 2 * units + 1 : units;
    const std::size_t inner = std::min(to, starts_.size() - 1);
    if (from < inner) {
        if (const std::size_t i = starts_.firstGapAbove(bytes + sepBytes_, from, inner);
            i < inner) {
            return i;
        }
    }
    for (std::size_t i = std::max(from, inner); i < to; ++i) {
        if (unitsAtMost(i) > units) {
            return i;
        }
    }
    return to;
}

FileChange LineStore::checkChange(const std::filesystem::path& path) const {
    return file_ ? file_->checkChange(path) : FileChange::None;
}

bool LineStore::isLineEnd(const std::uint8_t* b) const {
    const bool wide = isUtf16Code(charCode_);
    const bool big = isBigEndianCode(charCode_);
    for (std::uint32_t k = 0; k < sepBytes_; k += wide ? 2 : 1) {
        const std::uint8_t c = wide && big ? b[k + 1] : b[k];
        const std::uint8_t high = !wide ? 0 : big ? b[k] : b[k + 1];
        if ((c != 0x0D && c != 0x0A) || high != 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t LineStore::readBytes(std::uint64_t offset, std::uint64_t n, std::uint8_t* dst) const {
    return file_ ? file_->readDirect(offset, n, dst) : 0;
}

bool LineStore::head(std::size_t i, std::uint64_t maxUnits, std::u16string& out) const {
    if (unitsAtMost(i) <= maxUnits) {
        return line(i, out);  // the whole line is no longer: the cache serves it
    }
    if (!file_) {
        out.assign(memory_.line(i).substr(0, static_cast<std::size_t>(maxUnits)));
        return true;
    }
    if (!decode(i, out, maxUnits)) {
        out.clear();
        return false;
    }
    return true;
}

bool LineStore::decode(std::size_t i, std::u16string& out, std::uint64_t maxUnits) const {
    if (decodeOnce(i, out, maxUnits)) {
        return true;
    }
    // Bytes that were not as indexed make every later read a checked one: once more so.
    const bool wasChanged = file_->changed();
    file_->distrust();
    return !wasChanged && decodeOnce(i, out, maxUnits);
}

bool LineStore::decodeOnce(std::size_t i, std::u16string& out, std::uint64_t maxUnits) const {
    const std::uint64_t begin = starts_[i];
    const std::uint64_t n = byteLength(i);
    // The line end after it is read too: it must still be one, or the file changed.
    const std::uint64_t total = n + (i + 1 < starts_.size() ? sepBytes_ : 0);
    const bool wide = isUtf16Code(charCode_);
    // A head needs no more than one byte per unit (two in UTF-16), and a few units more
    // than asked for: the last character read may be cut and decode to a stand-in.
    constexpr std::uint64_t kCutMargin = 4;
    const std::uint64_t unitBytes = wide ? 2 : 1;
    auto upTo = [&](std::uint64_t bytes) { return bytes >= n ? total : bytes; };
    std::uint64_t want = maxUnits >= n ? total : upTo((maxUnits + kCutMargin) * unitBytes);
    // Read in growing pieces up to the first zero byte (or unit), where the text ends:
    // a line of gigabytes of zeros (a sparse file) must not be read whole for nothing.
    std::size_t have = 0;
    std::size_t len = 0;
    for (;;) {
        const std::uint64_t step =
            std::min<std::uint64_t>(want - have, std::max<std::size_t>(have, std::size_t{1} << 16));
        const std::size_t need = have + static_cast<std::size_t>(step);
        if (bytesCapacity_ < need) {
            auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(need);
            if (have > 0) {
                std::memcpy(bigger.get(), bytes_.get(), have);
            }
            bytes_ = std::move(bigger);
            bytesCapacity_ = need;
        }
        const auto got =
            static_cast<std::size_t>(file_->read(begin + have, step, bytes_.get() + have));
        const std::size_t from = wide ? have & ~std::size_t{1} : have;
        len = from + textLength(bytes_.get() + from, have + got - from, wide);
        have += got;
        if (got < step) {
            return false;  // shorter than it was indexed, or its bytes changed
        }
        // A line end holds no zero unit: a zero found lies within the line.
        if (len < have || have == total) {
            break;
        }
        if (have == want) {
            // A head, short of the line's end: enough once its last units cannot be
            // those of a cut character.
            StringSink sink(out);
            decoder_->decodeLine(bytes_.get(), have, sink);
            if (out.size() >= maxUnits + kCutMargin) {
                out.resize(static_cast<std::size_t>(maxUnits));
                releaseLongBytes();
                return true;
            }
            want = upTo(want * 2);
        }
    }
    if (have == total && total > n && !isLineEnd(bytes_.get() + n)) {
        return false;
    }
    StringSink sink(out);
    decoder_->decodeLine(bytes_.get(), std::min<std::uint64_t>(len, n), sink);
    if (out.size() > maxUnits) {
        out.resize(static_cast<std::size_t>(maxUnits));
    }
    releaseLongBytes();
    return true;
}

LineStore::HeadRead LineStore::headRead(std::size_t i, std::uint64_t maxUnits,
                                        std::uint64_t bytesPerUnit) const {
    if (!file_ || i >= starts_.size()) {
        return {};
    }
    const std::uint64_t n = byteLength(i);
    const std::uint64_t total = n + (i + 1 < starts_.size() ? sepBytes_ : 0);
    // As in decodeOnce: a few units more, the last read may be a cut character.
    constexpr std::uint64_t kCutMargin = 4;
    const std::uint64_t bytes = (maxUnits + kCutMargin) * bytesPerUnit;
    const bool whole = maxUnits >= n || bytes >= n;
    return {starts_[i], whole ? total : bytes, whole};
}

LineStore::HeadDecode LineStore::decodeHead(std::size_t i, const HeadRead& read,
                                            const std::uint8_t* bytes, std::uint64_t got,
                                            std::uint64_t maxUnits, std::u16string& out) const {
    if (!decoder_) {
        out.clear();
        return HeadDecode::Done;  // an index that cannot decode holds no lines to show
    }
    return decodeHead(i, read, bytes, got, maxUnits, out, *decoder_);
}

LineStore::HeadDecode LineStore::decodeHead(std::size_t i, const HeadRead& read,
                                            const std::uint8_t* bytes, std::uint64_t got,
                                            std::uint64_t maxUnits, std::u16string& out,
                                            LineDecoder& decoder) const {
    out.clear();
    if (!file_ || i >= starts_.size()) {
        return HeadDecode::Done;
    }
    if (got < read.length) {
        return HeadDecode::Unreadable;  // shorter than indexed, or its bytes changed
    }
    const std::uint64_t n = byteLength(i);
    const bool wide = isUtf16Code(charCode_);
    const std::size_t len = textLength(bytes, static_cast<std::size_t>(got), wide);
    if (read.whole && read.length > n && !isLineEnd(bytes + n)) {
        return HeadDecode::Unreadable;
    }
    StringSink sink(out);
    decoder.decodeLine(bytes, std::min<std::uint64_t>(len, n), sink);
    if (!read.whole && len == got && out.size() < maxUnits + 4) {
        return HeadDecode::Short;
    }
    if (out.size() > maxUnits) {
        out.resize(static_cast<std::size_t>(maxUnits));
    }
    return HeadDecode::Done;
}

void LineStore::releaseLongBytes() const {
    // A very long line's bytes are not worth keeping around.
    if (bytesCapacity_ > (std::size_t{1} << 20)) {
        bytes_.reset();
        bytesCapacity_ = 0;
    }
}

}  // namespace vorn
