/*
 * Talks to an X server over its own connection and drives one plain top-level window on it as a
 * foreign client would. StandInWindow borrows the X11Connection by reference, so the connection
 * has to outlive the window. xcb only queues requests, so the methods that change the window go
 * through sync() before they return, and the server has then handled the change. Queries wait for
 * their own reply, and a missing reply reads as none, false or empty.
 */
#include "support/x11_stand_in.h"

#include <cstdlib>
#include <cstring>
#include <thread>

namespace vorntest {

const char* testDisplay() {
    const char* d = std::getenv("VORNCSV_TEST_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (d != nullptr && *d != '\0') ? d : nullptr;
}

X11Connection::X11Connection() {
    if (testDisplay() == nullptr) {
        return;
    }
    int screen = 0;
    c_ = xcb_connect(testDisplay(), &screen);
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    // Setting c_ back to null makes ok() false and keeps the destructor from disconnecting a
    // second time.
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        c_ = nullptr;
        return;
    }
    // Screens can only be reached by stepping through them: with screen 1, one step leads to the
    // second root.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen; ++i) {
        xcb_screen_next(&it);
    }
    root_ = it.data->root;
}

X11Connection::~X11Connection() {
    if (c_ != nullptr) {
        xcb_disconnect(c_);
    }
}

xcb_atom_t X11Connection::atom(const char* name) const {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

void X11Connection::sync() const {
    // The focus itself is not wanted. The server handles the requests of one connection in order,
    // so this reply proves that the earlier ones are done.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

bool X11Connection::windowManagerRuns() const {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    // A window id takes 4 bytes; an absent property, or one of another type, gives a length of 0.
    const bool runs = r != nullptr && xcb_get_property_value_length(r) >= 4;
    std::free(r);
    return runs;
}

StandInWindow::StandInWindow(const X11Connection& x, const std::string& utf8Title) : x_(x) {
    xcb_connection_t* c = x.get();
    id_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, x.root(), 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, x.atom("_NET_WM_NAME"),
                        x.atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(utf8Title.size()),
                        utf8Title.data());
    // The state, 1 for NormalState, then the icon window; wmState() reads back the first.
    const std::uint32_t normal[2] = {1, XCB_NONE};
    const xcb_atom_t wmState = x.atom("WM_STATE");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, wmState, wmState, 32, 2, normal);
    xcb_map_window(c, id_);
    x.sync();
}

StandInWindow::~StandInWindow() {
    destroy();
}

void StandInWindow::destroy() {
    // Clearing id_ afterwards lets a test call destroy() itself without the destructor sending a
    // second request.
    if (id_ != XCB_NONE) {
        xcb_destroy_window(x_.get(), id_);
        x_.sync();
        id_ = XCB_NONE;
    }
}

void StandInWindow::setLatin1Name(const std::string& latin1) {
    // The UTF-8 title from the constructor has to go, or a reader that prefers it would never look
    // at WM_NAME.
    xcb_delete_property(x_.get(), id_, x_.atom("_NET_WM_NAME"));
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(latin1.size()), latin1.data());
    x_.sync();
}

void StandInWindow::minimise() {
    // A window manager that has framed the window iconifies it on request; a test that
    // plays the window manager itself frames nothing and is left the old way.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(x_.get(), xcb_query_tree(x_.get(), id_), nullptr);
    // Framing reparents the window, so a parent other than the root shows that it was framed.
    const bool framed = tree != nullptr && tree->parent != x_.root();
    std::free(tree);
    if (x_.windowManagerRuns() && framed) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = id_;
        ev.type = x_.atom("WM_CHANGE_STATE");
        ev.data.data32[0] = 3;  // IconicState
        xcb_send_event(x_.get(), 0, x_.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        x_.sync();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // sync() covers the server only; the window manager acts in its own process, so its answer
        // is polled for. After 5 seconds this returns without reporting the timeout.
        while (wmState() != 3u && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return;
    }
    const std::uint32_t iconic[2] = {3, XCB_NONE};
    const xcb_atom_t wmState = x_.atom("WM_STATE");
    xcb_unmap_window(x_.get(), id_);
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, id_, wmState, wmState, 32, 2, iconic);
    x_.sync();
}

void StandInWindow::withdraw() {
    xcb_unmap_window(x_.get(), id_);
    // The synthetic UnmapNotify tells a window manager that the window is withdrawn.
    xcb_unmap_notify_event_t ev{};
    ev.response_type = XCB_UNMAP_NOTIFY;
    // An iconic window is already unmapped, so the unmap request alone would cause no event; this
    // one is sent in either case.
    ev.event = x_.root();
    ev.window = id_;
    xcb_send_event(x_.get(), 0, x_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    x_.sync();
}

void StandInWindow::raise() {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x_.get(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    x_.sync();
}

bool StandInWindow::mapped() const {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        x_.get(), xcb_get_window_attributes(x_.get(), id_), nullptr);
    // Viewable also requires mapped ancestors, so a window inside an unmapped frame counts as not
    // mapped.
    const bool viewable = r != nullptr && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}

std::optional<std::uint32_t> StandInWindow::wmState() const {
    const xcb_atom_t wmState = x_.atom("WM_STATE");
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x_.get(), xcb_get_property(x_.get(), 0, id_, wmState, wmState, 0, 2), nullptr);
    std::optional<std::uint32_t> out;
    if (r != nullptr && xcb_get_property_value_length(r) >= 4) {
        out = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    }
    std::free(r);
    return out;
}

std::optional<vorn::platform::x11::ReceivedData> StandInWindow::receive(
    std::chrono::milliseconds timeout) {
    const auto atoms = vorn::platform::x11::internDataAtoms(x_.get());
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_.get())) {
            std::optional<vorn::platform::x11::ReceivedData> got;
            // The top bit marks events made by SendEvent: 0xA1 & 0x7F is 0x21, a client message.
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* cm = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (cm->window == id_) {
                    got = vorn::platform::x11::readDataMessage(x_.get(), atoms, *cm);
                }
            }
            // Every event taken from the queue is freed here, and those that yield no data are
            // dropped, so a later call will not see them.
            std::free(e);
            if (got) {
                return got;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

}  // namespace vorntest
