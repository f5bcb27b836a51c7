#pragma once
// The two ways a line is cut into fields. Both append to `CsvList` and never clear it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using FieldList = std::vector<std::u16string>;

// Which splitter cuts the shown lines. Any other value behaves as Automatic.
enum class CsvMode : int {
    Automatic = 0,    // StringToCsvList
    CommaQuoted = 1,  // StringToCsvListEx1
};

// Both stop after `maxFields` fields: a table shows no more, and a line of 50 MB would
// otherwise be cut into millions of fields nobody sees.
inline constexpr std::size_t kAllFields = static_cast<std::size_t>(-1);

// Automatic: tabs first, then a line of quoted fields, then commas, else one field.
void StringToCsvList(std::u16string_view SrcString, FieldList& CsvList,
                     std::size_t maxFields = kAllFields);

// Comma-separated fields, each maybe in double quotes; "" stands for one quote.
void StringToCsvListEx1(std::u16string_view SrcString, FieldList& CsvList,
                        std::size_t maxFields = kAllFields);

// The two splitters over any text whose separators (tab, comma, double quote) are
// single units that stand for themselves: UTF-16, or the bytes of a code in which no
// byte of those values is part of another character. field(view) gets each field in
// turn; a view lies in `s` or, for the comma-quoted splitter, in `work`.
template <class Char>
struct SplitScratch {
    std::basic_string<Char> work;
    std::vector<bool> escaped;
    std::vector<std::size_t> marks;
};

template <class Char, class Field>
void splitAuto(std::basic_string_view<Char> s, std::size_t maxFields, Field&& field);
// Field `f` of the comma-quoted cut, as splitCommaQuoted gives it, found in one walk:
// a view into `s`, or into `work` where doubled quotes are made one; false where the
// line has no such field.
template <class Char>
bool commaQuotedField(std::basic_string_view<Char> s, std::size_t f, std::basic_string<Char>& work,
                      std::basic_string_view<Char>& out);
template <class Char, class Field>
void splitCommaQuoted(std::basic_string_view<Char> s, std::size_t maxFields,
                      SplitScratch<Char>& scratch, Field&& field);

namespace splitdetail {

template <class Char>
inline constexpr Char kQuote = static_cast<Char>('"');

template <class Char, class Field>
void cutAt(std::basic_string_view<Char> s, Char sep, std::size_t maxFields, Field& field) {
    std::size_t from = 0;
    for (std::size_t n = 0; n < maxFields; ++n) {
        const std::size_t at = s.find(sep, from);
        if (at == std::basic_string_view<Char>::npos) {
            field(s.substr(from));
            return;
        }
        field(s.substr(from, at - from));
        from = at + 1;
    }
}

}  // namespace splitdetail

template <class Char, class Field>
void splitAuto(std::basic_string_view<Char> s, std::size_t maxFields, Field&& field) {
    using View = std::basic_string_view<Char>;
    constexpr Char quote = splitdetail::kQuote<Char>;
    if (s.find(static_cast<Char>('\t')) != View::npos) {
        splitdetail::cutAt(s, static_cast<Char>('\t'), maxFields, field);
        return;
    }
    if (!s.empty() && s.front() == quote) {
        const View tail = s.substr(1);
        const std::size_t q = tail.find(quote);
        if (tail.empty() || q == tail.size() - 1) {
            // One quoted field: drop the first and last characters.
            field(s.size() <= 2 ? View{} : s.substr(1, s.size() - 2));
            return;
        }
        static constexpr Char sepChars[] = {quote, static_cast<Char>(','), quote};
        const View sep(sepChars, 3);
        std::size_t from = 0;
        for (std::size_t n = 1;; ++n) {
            const std::size_t at = tail.find(sep, from);
            if (at == View::npos) {
                break;
            }
            field(tail.substr(from, at - from));
            from = at + sep.size();
            if (n == maxFields) {
                return;
            }
        }
        // The last piece loses its final character, the closing quote or not.
        const View last = tail.substr(from);
        field(last.empty() ? last : last.substr(0, last.size() - 1));
        return;
    }
    if (s.find(static_cast<Char>(',')) != View::npos) {
        splitdetail::cutAt(s, static_cast<Char>(','), maxFields, field);
        return;
    }
    field(s);
}

template <class Char, class Field>
void splitCommaQuoted(std::basic_string_view<Char> s, std::size_t maxFields,
                      SplitScratch<Char>& scratch, Field&& field) {
    using View = std::basic_string_view<Char>;
    constexpr Char quote = splitdetail::kQuote<Char>;
    constexpr Char comma = static_cast<Char>(',');
    // A leading comma makes every field follow a comma. A doubled quote is one quote
    // character that takes no part in quoting; `escaped` marks it (a real form feed in
    // the line must stay a form feed, so no placeholder character is used).
    auto& w = scratch.work;
    auto& escaped = scratch.escaped;
    w.clear();
    escaped.clear();
    w.reserve(s.size() + 1);
    escaped.reserve(s.size() + 1);
    w.push_back(comma);
    escaped.push_back(false);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool pair = s[i] == quote && i + 1 < s.size() && s[i + 1] == quote;
        w.push_back(s[i]);
        escaped.push_back(pair);
        if (pair) {
            ++i;
        }
    }

    auto& marks = scratch.marks;
    marks.clear();
    bool open = false;
    int opened = 0;
    int closed = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == quote && !escaped[i]) {
            open = !open;
            ++(open ? opened : closed);
        } else if (w[i] == comma && !open && marks.size() <= maxFields) {
            marks.push_back(i);
        }
    }
    if (closed < opened) {
        marks.clear();  // unbalanced quotes: no comma separates
    }
    const View v(w);
    if (marks.empty()) {
        if (w.size() > 1) {
            field(v.substr(1));
        }
        return;
    }
    if (marks.size() <= maxFields) {
        marks.push_back(w.size());
    }
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        View f = v.substr(marks[k] + 1, marks[k + 1] - marks[k] - 1);
        if (f.size() > 2 && f.front() == quote && f.back() == quote) {
            f = f.substr(1, f.size() - 2);
        }
        field(f);
    }
}

template <class Char>
bool commaQuotedField(std::basic_string_view<Char> s, std::size_t f, std::basic_string<Char>& work,
                      std::basic_string_view<Char>& out) {
    using View = std::basic_string_view<Char>;
    constexpr Char quote = splitdetail::kQuote<Char>;
    constexpr Char comma = static_cast<Char>(',');
    const std::size_t n = s.size();
    bool open = false;
    bool doubled = false;  // the field holds a doubled quote
    std::size_t k = 0, b = f == 0 ? 0 : View::npos, e = View::npos;
    std::size_t i = 0;
    for (; i < n && e == View::npos; ++i) {
        const Char c = s[i];
        if (c == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                doubled = doubled || k == f;
                ++i;
            } else {
                open = !open;
            }
        } else if (c == comma && !open) {
            if (k == f) {
                e = i;
            }
            if (++k == f) {
                b = i + 1;
            }
        }
    }
    // Beyond the field only the balance counts: a doubled quote turns nothing, so the
    // quotes left turn it an odd number of times where they are odd in number.
    if (std::count(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), quote) % 2 != 0) {
        open = !open;
    }
    // A doubled quote never stands at a field's edge, which is a comma: pairs are found
    // again from its start as from the line's.
    auto collapse = [&work](View v) {
        work.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            work.push_back(v[i]);
            if (v[i] == quote && i + 1 < v.size() && v[i + 1] == quote) {
                ++i;
            }
        }
        return View(work);
    };
    if (open) {  // unbalanced quotes: no comma separates
        if (f != 0 || n == 0) {
            return false;
        }
        out = collapse(s);
        return true;
    }
    if (b == View::npos) {
        return false;
    }
    View v = s.substr(b, (e == View::npos ? n : e) - b);
    if (doubled) {
        v = collapse(v);
    }
    if (v.size() > 2 && v.front() == quote && v.back() == quote) {
        v = v.substr(1, v.size() - 2);
    }
    out = v;
    return true;
}

}  // namespace vorn
