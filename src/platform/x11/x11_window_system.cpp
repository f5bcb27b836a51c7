#include "platform/x11/x11_window_system.h"

#include <unicode/ustring.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/x11/x11_data_message.h"

namespace vorn::platform {

namespace {

constexpr std::uint32_t kWmStateNormal = 1;
constexpr std::uint32_t kWmStateIconic = 3;

// Frees an xcb reply when it goes out of scope.
template <class T>
struct Reply {
    // The sole owner of the reply: a copy would free the same pointer twice, so objects are built
    // in place from the call's result.
    T* p = nullptr;
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

std::u16string fromUtf8(const char* s, std::size_t n) {
    // UTF-16 needs no more units than UTF-8 has bytes (three bytes give one unit, four give two),
    // so n units and a terminator are enough. Malformed input becomes U+FFFD instead of an error.
    std::u16string out(n + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &len, s, static_cast<int32_t>(n), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::u16string fromLatin1(const char* s, std::size_t n) {
    std::u16string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Latin-1 codes equal the first 256 Unicode code points. Without the cast a signed char
        // 0xE9 would widen to 0xFFE9.
        out.push_back(static_cast<unsigned char>(s[i]));
    }
    return out;
}

// A title is read no further than its first kTitleUnits units can reach: three bytes
// of UTF-8 a unit at most, and a sequence cut at the end. A client may set a title of
// many megabytes, and every enumeration would fetch it whole.
constexpr std::uint32_t kTitleLongs = (kTitleUnits * 3 + 3 + 3) / 4;

// Titles end at a zero byte, as C strings do.
std::size_t textLength(const char* s, std::size_t n) {
    const void* z = std::memchr(s, 0, n);
    return z ? static_cast<std::size_t>(static_cast<const char*>(z) - s) : n;
}

}  // namespace

struct X11WindowSystem::Impl {
    xcb_connection_t* c = nullptr;
    bool own = true;  // opened here: its events are read here and it is closed here
    int screenNumber = 0;
    xcb_window_t root = XCB_NONE;
    // A null connection member marks the helper as not initialised; the destructor relies on it.
    xcb_ewmh_connection_t ewmh{};
    xcb_atom_t wmState = XCB_ATOM_NONE;
    x11::DataAtoms dataAtoms;

    ~Impl() {
        if (ewmh.connection) {
            xcb_ewmh_connection_wipe(&ewmh);
        }
        if (c && own) {
            xcb_disconnect(c);
        }
    }

    bool succeeded(xcb_void_cookie_t cookie) const {
        xcb_generic_error_t* e = xcb_request_check(c, cookie);
        std::free(e);
        return e == nullptr;
    }

    // Whether a window manager runs and advertises `atom` in _NET_SUPPORTED.
    bool wmSupports(xcb_atom_t atom) {
        xcb_window_t check = XCB_NONE;
        if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh,
                                                    xcb_ewmh_get_supporting_wm_check(&ewmh, root),
                                                    &check, x11::DroppedError()) ||
            check == XCB_NONE) {
            return false;
        }
        xcb_ewmh_get_atoms_reply_t supported;
        if (!xcb_ewmh_get_supported_reply(&ewmh, xcb_ewmh_get_supported(&ewmh, screenNumber),
                                          &supported, x11::DroppedError())) {
            return false;
        }
        const bool found = std::find(supported.atoms, supported.atoms + supported.atoms_len,
                                     atom) != supported.atoms + supported.atoms_len;
        xcb_ewmh_get_atoms_reply_wipe(&supported);
        return found;
    }

    // Costs a round trip for one window; clientWindows sends its requests itself and hands the
    // cookies to wmStateFrom.
    std::optional<std::uint32_t> wmStateOf(xcb_window_t w) {
        return wmStateFrom(xcb_get_property(c, 0, w, wmState, wmState, 0, 2));
    }

    std::optional<std::uint32_t> wmStateFrom(xcb_get_property_cookie_t cookie) {
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(c, cookie, x11::DroppedError())};
        if (!r || r->type != wmState || r->format != 32 || xcb_get_property_value_length(r.p) < 4) {
            return std::nullopt;
        }
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.p));
    }

    // Children top first.
    std::optional<std::vector<xcb_window_t>> childrenFrom(xcb_query_tree_cookie_t cookie) {
        Reply<xcb_query_tree_reply_t> r{xcb_query_tree_reply(c, cookie, x11::DroppedError())};
        if (!r) {
            return std::nullopt;
        }
        const xcb_window_t* kids = xcb_query_tree_children(r.p);
        // The server lists them bottom to top.
        return std::vector<xcb_window_t>(
            std::make_reverse_iterator(kids + xcb_query_tree_children_length(r.p)),
            std::make_reverse_iterator(kids));
    }

    // For each window, the topmost window at the shallowest level inside it (itself,
    // then up to two levels down) that carries WM_STATE; the window itself when none
    // does. The requests of one level go out together, not one round trip each.
    std::vector<xcb_window_t> clientWindows(const std::vector<xcb_window_t>& frames) {
        // Starting from the frames themselves gives the fallback: an entry changes only when a
        // client window is found.
        std::vector<xcb_window_t> result = frames;
        std::vector<bool> done(frames.size(), false);
        // level[i] holds the windows at the current depth inside frames[i], top first. It has the
        // same index as result and done.
        std::vector<std::vector<xcb_window_t>> level(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            level[i] = {frames[i]};
        }
        // Each pass sends every property request of a level before it reads a reply, then does the
        // same for the children. For a frame F with children A and B, top first, where only B has
        // WM_STATE, depth 0 asks F and finds nothing, depth 1 asks A and B, and result becomes B.
        for (int depth = 0;; ++depth) {
            std::vector<std::vector<xcb_get_property_cookie_t>> states(frames.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                for (xcb_window_t w : done[i] ? std::vector<xcb_window_t>{} : level[i]) {
                    states[i].push_back(xcb_get_property(c, 0, w, wmState, wmState, 0, 2));
                }
            }
            for (std::size_t i = 0; i < frames.size(); ++i) {
                for (std::size_t k = 0; k < states[i].size(); ++k) {
                    // The reply is collected even after a match, since each cookie's reply would
                    // otherwise stay queued in the connection. The done test keeps the first
                    // match, which is the topmost.
                    const bool carries = wmStateFrom(states[i][k]).has_value();
                    if (carries && !done[i]) {
                        result[i] = level[i][k];
                        done[i] = true;
                    }
                }
            }
            // Depths 0, 1 and 2 have been tested by now, so no children are requested below the
            // second level.
            if (depth == 2) {
                break;
            }
            std::vector<std::vector<xcb_query_tree_cookie_t>> trees(frames.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                // A finished frame sends nothing more, so its next level comes out empty and no
                // longer keeps the loop going.
                for (xcb_window_t w : done[i] ? std::vector<xcb_window_t>{} : level[i]) {
                    trees[i].push_back(xcb_query_tree(c, w));
                }
            }
            bool more = false;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                std::vector<xcb_window_t> next;
                for (xcb_query_tree_cookie_t cookie : trees[i]) {
                    // Parents are visited top first and each list is top first, so the joined
                    // level keeps that order. A parent that has vanished adds nothing.
                    if (auto kids = childrenFrom(cookie)) {
                        next.insert(next.end(), kids->begin(), kids->end());
                    }
                }
                more = more || !next.empty();
                level[i] = std::move(next);
            }
            if (!more) {
                break;
            }
        }
        return result;
    }
};

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(const char* display) {
    auto d = std::make_unique<Impl>();
    d->c = xcb_connect(display, &d->screenNumber);
    return start(std::move(d));
}

std::unique_ptr<X11WindowSystem> X11WindowSystem::over(xcb_connection_t* connection) {
    auto d = std::make_unique<Impl>();
    d->c = connection;
    d->own = false;
    char* host = nullptr;
    int display = 0;
    if (connection == nullptr ||
        xcb_parse_display(nullptr, &host, &display, &d->screenNumber) == 0) {
        d->screenNumber = 0;
    }
    std::free(host);
    return connection == nullptr ? nullptr : start(std::move(d));
}

std::unique_ptr<X11WindowSystem> X11WindowSystem::start(std::unique_ptr<Impl> d) {
    if (xcb_connection_has_error(d->c)) {
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->c));
    for (int i = 0; i < d->screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        return nullptr;
    }
    d->root = it.data->root;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(d->c, &d->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&d->ewmh, cookies, x11::DroppedError())) {
        d->ewmh.connection = nullptr;
        return nullptr;
    }
    Reply<xcb_intern_atom_reply_t> ws{
        xcb_intern_atom_reply(d->c, xcb_intern_atom(d->c, 0, 8, "WM_STATE"), x11::DroppedError())};
    d->wmState = ws ? ws->atom : xcb_atom_t{XCB_ATOM_NONE};
    d->dataAtoms = x11::internDataAtoms(d->c);
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(d)));
}

X11WindowSystem::X11WindowSystem(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
X11WindowSystem::~X11WindowSystem() = default;

std::optional<std::vector<TopLevelWindow>> X11WindowSystem::topLevelWindows() {
    if (xcb_connection_has_error(d_->c)) {
        return std::nullopt;
    }
    // An own connection selects no events: only errors of requests sent unchecked can
    // queue up there, and nobody wants them. A shared one's events are its owner's.
    while (d_->own) {
        xcb_generic_event_t* e = xcb_poll_for_event(d_->c);
        if (e == nullptr) {
            break;
        }
        std::free(e);
    }
    std::vector<xcb_window_t> ids;
    xcb_ewmh_get_windows_reply_t list;
    if (xcb_ewmh_get_client_list_stacking_reply(
            &d_->ewmh, xcb_ewmh_get_client_list_stacking(&d_->ewmh, d_->screenNumber), &list,
            x11::DroppedError())) {
        // The property runs bottom to top.
        ids.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
        std::reverse(ids.begin(), ids.end());
    } else {
        auto kids = d_->childrenFrom(xcb_query_tree(d_->c, d_->root));
        if (!kids) {
            return std::nullopt;
        }
        ids = d_->clientWindows(*kids);
    }
    return titlesOf(ids);
}

std::vector<TopLevelWindow> X11WindowSystem::titlesOf(const std::vector<std::uint32_t>& ids) {
    std::vector<xcb_get_property_cookie_t> netNames, names;
    netNames.reserve(ids.size());
    names.reserve(ids.size());
    for (xcb_window_t id : ids) {
        netNames.push_back(netNameRequest(id));
        names.push_back(nameRequest(id));
    }
    std::vector<TopLevelWindow> out;
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        out.push_back({ids[i], titleFromReplies(netNames[i], names[i])});
    }
    return out;
}

std::u16string X11WindowSystem::title(WindowId window) {
    return titleFromReplies(netNameRequest(window), nameRequest(window));
}

// As xcb_ewmh_get_wm_name and xcb_icccm_get_wm_name ask, but for a bounded length.
xcb_get_property_cookie_t X11WindowSystem::netNameRequest(WindowId window) {
    return xcb_get_property(d_->c, 0, window, d_->ewmh._NET_WM_NAME, d_->ewmh.UTF8_STRING, 0,
                            kTitleLongs);
}

xcb_get_property_cookie_t X11WindowSystem::nameRequest(WindowId window) {
    return xcb_get_property(d_->c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            kTitleLongs);
}

std::u16string X11WindowSystem::titleFromReplies(xcb_get_property_cookie_t netName,
                                                 xcb_get_property_cookie_t name) {
    std::u16string text;
    xcb_ewmh_get_utf8_strings_reply_t utf8;
    if (xcb_ewmh_get_wm_name_reply(&d_->ewmh, netName, &utf8, x11::DroppedError())) {
        text = fromUtf8(utf8.strings, textLength(utf8.strings, utf8.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&utf8);
        xcb_discard_reply(d_->c, name.sequence);
    } else {
        xcb_icccm_get_text_property_reply_t prop;
        if (xcb_icccm_get_wm_name_reply(d_->c, name, &prop, x11::DroppedError())) {
            const std::size_t n = textLength(prop.name, prop.name_len);
            text = prop.encoding == d_->ewmh.UTF8_STRING ? fromUtf8(prop.name, n)
                                                         : fromLatin1(prop.name, n);
            xcb_icccm_get_text_property_reply_wipe(&prop);
        }
    }
    if (text.size() > kTitleUnits) {
        text.resize(kTitleUnits);
    }
    return text;
}

// Has three answers: true, false for a window known to be gone, and nullopt when the server gave
// no usable reply. Callers should not treat nullopt as gone.
std::optional<bool> X11WindowSystem::exists(WindowId window) {
    if (xcb_connection_has_error(d_->c)) {
        return std::nullopt;
    }
    xcb_generic_error_t* e = nullptr;
    Reply<xcb_get_window_attributes_reply_t> r{
        xcb_get_window_attributes_reply(d_->c, xcb_get_window_attributes(d_->c, window), &e)};
    if (r) {
        return true;
    }
    // Only BadWindow says that the window has gone; any other failure says nothing.
    const bool gone = e != nullptr && e->error_code == XCB_WINDOW;
    std::free(e);
    if (gone) {
        return false;
    }
    return std::nullopt;
}

void X11WindowSystem::activate(WindowId window) {
    if (d_->wmSupports(d_->ewmh._NET_ACTIVE_WINDOW)) {
        // Source "pager": the user asked for this window, as with a task bar.
        xcb_ewmh_request_change_active_window(&d_->ewmh, d_->screenNumber, window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                              XCB_NONE);
    } else {
        // Without a window manager's help the window is raised and focused directly. Both requests
        // are checked and their results dropped, so that an error is consumed here and does not
        // reach the event queue.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        (void)d_->succeeded(
            xcb_configure_window_checked(d_->c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above));
        // Focus fails on a window that is not viewable; that is no error here.
        (void)d_->succeeded(
            xcb_set_input_focus_checked(d_->c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
    }
    // The activation request above is unchecked and may still sit in the output buffer; without
    // the flush it could wait there until a later call.
    xcb_flush(d_->c);
}

bool X11WindowSystem::isMinimised(WindowId window) {
    if (d_->wmStateOf(window) == kWmStateIconic) {
        return true;
    }
    xcb_ewmh_get_atoms_reply_t states;
    if (!xcb_ewmh_get_wm_state_reply(&d_->ewmh, xcb_ewmh_get_wm_state(&d_->ewmh, window), &states,
                                     x11::DroppedError())) {
        return false;
    }
    const bool hidden = std::find(states.atoms, states.atoms + states.atoms_len,
                                  d_->ewmh._NET_WM_STATE_HIDDEN) != states.atoms + states.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return hidden;
}

void X11WindowSystem::restore(WindowId window) {
    // Asked once and kept, because the answer decides both the activation and, further down, who
    // updates WM_STATE.
    const bool wm = d_->wmSupports(d_->ewmh._NET_ACTIVE_WINDOW);
    if (wm) {
        // Activating an iconic window de-iconifies it.
        xcb_ewmh_request_change_active_window(&d_->ewmh, d_->screenNumber, window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                              XCB_NONE);
    }
    // With a window manager the map request goes to it and de-iconifies the window.
    (void)d_->succeeded(xcb_map_window_checked(d_->c, window));
    // The state is tested for presence, not value: a window that never had WM_STATE does not get
    // one here.
    if (!wm && d_->wmStateOf(window)) {
        // Nobody else keeps WM_STATE when no window manager runs.
        const std::uint32_t normal[2] = {kWmStateNormal, XCB_NONE};
        (void)d_->succeeded(xcb_change_property_checked(d_->c, XCB_PROP_MODE_REPLACE, window,
                                                        d_->wmState, d_->wmState, 32, 2, normal));
    }
    xcb_flush(d_->c);
}

bool X11WindowSystem::sendData(WindowId target, WindowId from, std::uint32_t tag,
                               std::span<const std::uint8_t> payload) {
    return x11::sendDataMessage(d_->c, d_->dataAtoms, target, from, tag, payload);
}

// Polls until the property has gone or the time is up, and does not tell the caller which. The
// steady clock keeps changes of the system time from stretching the wait.
void X11WindowSystem::awaitDataTaken(WindowId from, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The property is asked for before the clock is read, so a limit of 0 still makes one query
    // and returns without sleeping. It also ends when the window or the connection has gone, since
    // dataPending is then false.
    while (x11::dataPending(d_->c, d_->dataAtoms, from) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vorn::platform
