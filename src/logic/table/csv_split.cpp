#include "table/csv_split.h"

#include <utility>

namespace vorn {
namespace {

std::function<void()>& pendingEventsHook() {
    static std::function<void()> hook;
    return hook;
}

void cutAt(std::u16string_view s, char16_t sep, FieldList& out, std::size_t maxFields) {
    std::size_t from = 0;
    for (std::size_t n = 0; n < maxFields; ++n) {
        const std::size_t at = s.find(sep, from);
        if (at == std::u16string_view::npos) {
            out.emplace_back(s.substr(from));
            return;
        }
        out.emplace_back(s.substr(from, at - from));
        from = at + 1;
    }
}

constexpr char16_t kQuote = u'"';

}  // namespace

void setPendingEventsHook(std::function<void()> hook) {
    pendingEventsHook() = std::move(hook);
}

void StringToCsvList(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    if (const auto& hook = pendingEventsHook()) {
        hook();
    }
    if (s.find(u'\t') != std::u16string_view::npos) {
        cutAt(s, u'\t', out, maxFields);
        return;
    }
    if (!s.empty() && s.front() == kQuote) {
        const std::u16string_view tail = s.substr(1);
        const std::size_t q = tail.find(kQuote);
        if (tail.empty() || q == tail.size() - 1) {
            // One quoted field: drop the first and last characters.
            out.emplace_back(s.size() <= 2 ? std::u16string_view{} : s.substr(1, s.size() - 2));
            return;
        }
        constexpr std::u16string_view sep = u"\",\"";
        std::size_t from = 0;
        for (std::size_t n = 1;; ++n) {
            const std::size_t at = tail.find(sep, from);
            if (at == std::u16string_view::npos) {
                break;
            }
            out.emplace_back(tail.substr(from, at - from));
            from = at + sep.size();
            if (n == maxFields) {
                return;
            }
        }
        // The last piece loses its final character, the closing quote or not.
        const std::u16string_view last = tail.substr(from);
        out.emplace_back(last.empty() ? last : last.substr(0, last.size() - 1));
        return;
    }
    if (s.find(u',') != std::u16string_view::npos) {
        cutAt(s, u',', out, maxFields);
        return;
    }
    out.emplace_back(s);
}

void StringToCsvListEx1(std::u16string_view s, FieldList& out, std::size_t maxFields) {
    // A leading comma makes every field follow a comma. A doubled quote is one quote
    // character that takes no part in quoting; `escaped` marks it (a real form feed in
    // the line must stay a form feed, so no placeholder character is used).
    std::u16string w;
    std::vector<bool> escaped;
    w.reserve(s.size() + 1);
    escaped.reserve(s.size() + 1);
    w.push_back(u',');
    escaped.push_back(false);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool pair = s[i] == kQuote && i + 1 < s.size() && s[i + 1] == kQuote;
        w.push_back(s[i]);
        escaped.push_back(pair);
        if (pair) {
            ++i;
        }
    }

    std::vector<std::size_t> marks;
    bool open = false;
    int opened = 0;
    int closed = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == kQuote && !escaped[i]) {
            open = !open;
            ++(open ? opened : closed);
        } else if (w[i] == u',' && !open && marks.size() <= maxFields) {
            marks.push_back(i);
        }
    }
    if (closed < opened) {
        marks.clear();  // unbalanced quotes: no comma separates
    }
    if (marks.empty()) {
        if (w.size() > 1) {
            out.emplace_back(std::u16string_view(w).substr(1));
        }
        return;
    }
    if (marks.size() <= maxFields) {
        marks.push_back(w.size());
    }
    const std::u16string_view v(w);
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        std::u16string_view field = v.substr(marks[k] + 1, marks[k + 1] - marks[k] - 1);
        if (field.size() > 2 && field.front() == kQuote && field.back() == kQuote) {
            field = field.substr(1, field.size() - 2);
        }
        out.emplace_back(field);
    }
}

}  // namespace vorn
