/*
 * Wraps the two field splitters for callers that want strings of their own: each view is copied as
 * it arrives, which matters because comma-quoted views can point into a scratch buffer that ends
 * with the call.
 */
#include "table/csv_split.h"

#include <utility>

namespace vorn {
namespace {

std::function<void()>& pendingEventsHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void setPendingEventsHook(std::function<void()> hook) {
    pendingEventsHook() = std::move(hook);
}

void StringToCsvList(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    if (const auto& hook = pendingEventsHook()) {
        hook();
    }
    splitAuto(s, maxFields, [&out](std::u16string_view f) { out.emplace_back(f); });
}

void StringToCsvListEx1(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    SplitScratch<char16_t> scratch;
    splitCommaQuoted(s, maxFields, scratch, [&out](std::u16string_view f) { out.emplace_back(f); });
}

}  // namespace vorn
