// The X11 backend where a window manager keeps the EWMH lists. The test plays the
// window manager itself, so it runs alone on a display of its own (RESOURCE_LOCK).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/x11/x11_window_system.h"
#include "support/x11_stand_in.h"

namespace {

using vorntest::StandInWindow;
using vorntest::X11Connection;

class PlayedWindowManager : public testing::Test {
  protected:
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        ASSERT_TRUE(x.ok());
        xcb_connection_t* c = x.get();
        // The id is kept in the fixture because the root's property names this window and TearDown
        // has to destroy it.
        check = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, check, x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t wmCheck = x.atom("_NET_SUPPORTING_WM_CHECK");
        // EWMH wants the property on the root and on the window it names, both giving the same id,
        // so that a client can tell a running window manager from a property left behind.
        for (xcb_window_t w : {x.root(), check}) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wmCheck, XCB_ATOM_WINDOW, 32, 1,
                                &check);
        }
        const xcb_atom_t supported[2] = {x.atom("_NET_ACTIVE_WINDOW"),
                                         x.atom("_NET_CLIENT_LIST_STACKING")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 2, supported);
        // With the redirect selected, the server turns another client's attempt to map a child of
        // the root into a MapRequest event sent here, and leaves the window unmapped. Requests of
        // this connection itself are not redirected.
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Only one client at a time may select the redirect on a window. The checked form brings
        // the server's refusal back here as an error instead of leaving it among the events.
        xcb_generic_error_t* e = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, x.root(), XCB_CW_EVENT_MASK, &mask));
        ASSERT_EQ(e, nullptr) << "another window manager runs";
        x.sync();
        // Opened only after the sync, so the backend finds the properties in place from its first
        // request.
        ws = vorn::platform::X11WindowSystem::open(vorntest::testDisplay());
        ASSERT_NE(ws, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so the connection may be
        // unusable here.
        if (!x.ok())
            return;
        xcb_connection_t* c = x.get();
        for (const char* p :
             {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST_STACKING"}) {
            // Properties on the root outlive the connection that set them; left in place, they
            // would announce a window manager to whatever uses the display next.
            xcb_delete_property(c, x.root(), x.atom(p));
        }
        const std::uint32_t none = 0;
        xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &none);
        xcb_destroy_window(c, check);
        x.sync();
    }
    // EWMH keeps this list bottom first, the reverse of the order topLevelWindows gives: {b, a}
    // here must come back as a, b.
    void setStacking(std::initializer_list<xcb_window_t> bottomToTop) {
        const std::vector<xcb_window_t> ids(bottomToTop);
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, x.root(),
                            x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(ids.size()), ids.data());
        x.sync();
    }
    // The next request of `kind` that reached the played window manager.
    std::optional<xcb_window_t> nextRequest(std::uint8_t kind) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        const xcb_atom_t active = x.atom("_NET_ACTIVE_WINDOW");
        while (std::chrono::steady_clock::now() < end) {
            // Events that do not match are taken off the queue and dropped, so a test has to ask
            // for requests in the order they are sent.
            while (xcb_generic_event_t* e = xcb_poll_for_event(x.get())) {
                std::optional<xcb_window_t> got;
                // The top bit marks an event sent by a client rather than made by the server;
                // without the mask, a sent client message would not compare equal to its kind.
                const std::uint8_t type = e->response_type & 0x7F;
                if (type == kind && type == XCB_CLIENT_MESSAGE) {
                    const auto* cm = reinterpret_cast<xcb_client_message_event_t*>(e);
                    if (cm->type == active && cm->data.data32[0] == 2)
                        got = cm->window;
                } else if (type == kind && type == XCB_MAP_REQUEST) {
                    got = reinterpret_cast<xcb_map_request_event_t*>(e)->window;
                }
                // The window id was copied out above, since the event's memory ends here on every
                // path.
                std::free(e);
                if (got)
                    return got;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After three seconds without a match the empty result compares unequal to any window id,
        // so the caller's EXPECT fails instead of hanging.
        return std::nullopt;
    }

    X11Connection x;
    xcb_window_t check = XCB_NONE;
    std::unique_ptr<vorn::platform::X11WindowSystem> ws;
};

TEST_F(PlayedWindowManager, ListsTheClientStackTopFirst) {
    StandInWindow a(x, "a - olviFM");
    StandInWindow b(x, "b.csv - VornCsv");
    setStacking({b.id(), a.id()});  // a on top, whatever the X stacking says
    const auto windows = ws->topLevelWindows();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[0].id, a.id());
    EXPECT_EQ((*windows)[0].title, u"a - olviFM");
    EXPECT_EQ((*windows)[1].id, b.id());
}

TEST_F(PlayedWindowManager, ActivateAndRestoreAskTheWindowManager) {
    StandInWindow a(x, "a - olviFM");
    // Minimised first, because mapping a window that is already mapped has no effect and would
    // bring no MapRequest.
    a.minimise();
    ws->activate(a.id());
    EXPECT_EQ(nextRequest(XCB_CLIENT_MESSAGE), a.id());
    ws->restore(a.id());
    EXPECT_EQ(nextRequest(XCB_CLIENT_MESSAGE), a.id());
    EXPECT_EQ(nextRequest(XCB_MAP_REQUEST), a.id());
    EXPECT_FALSE(a.mapped()) << "mapping is the window manager's to do";
    EXPECT_EQ(a.wmState(), 3u) << "and so is WM_STATE";
}

}  // namespace
