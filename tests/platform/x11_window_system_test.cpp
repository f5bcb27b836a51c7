// The X11 backend against the real X server of the test run, with small stand-in
// windows. Other tests may have windows on the same display at the same time, so
// every check looks at the stand-ins of its own test only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/x11_data_message.h"
#include "platform/x11/x11_window_system.h"
#include "support/x11_stand_in.h"

namespace {

using vorn::platform::X11WindowSystem;
using vorntest::StandInWindow;
using vorntest::X11Connection;

// Drives an X11WindowSystem against windows made on a separate connection, so whatever the backend
// reports has passed through the server. Tests create and change windows on x, call ws, then check
// the enumeration through the helpers or read the server's state back over x. The two connections
// are not ordered against each other, so property changes sent directly on x are followed by
// x.sync() before ws is asked. A skip or a fatal failure in SetUp keeps the test body from
// running, which is why the bodies use ws without a null check.
class X11 : public testing::Test {
  protected:
    void SetUp() override {
        if (vorntest::testDisplay() == nullptr) {
            GTEST_SKIP() << "no test display (VORNCSV_TEST_DISPLAY)";
        }
        ASSERT_TRUE(x.ok());
        ws = X11WindowSystem::open(vorntest::testDisplay());
        ASSERT_NE(ws, nullptr);
    }
    // Position of a window in the enumeration, -1 when absent.
    int positionOf(xcb_window_t id) {
        const auto windows = ws->topLevelWindows();
        EXPECT_TRUE(windows.has_value());
        // EXPECT_TRUE does not leave the function, so the loop condition tests the optional again.
        // A failed enumeration then gives -1 like an absent window, but the test has already
        // failed.
        for (std::size_t i = 0; windows && i < windows->size(); ++i) {
            if ((*windows)[i].id == id)
                return static_cast<int>(i);
        }
        return -1;
    }
    // Whether `upper` comes before `lower` in one enumeration: windows of other tests
    // may come and go between two enumerations and shift the positions.
    bool isAbove(xcb_window_t upper, xcb_window_t lower) {
        const auto windows = ws->topLevelWindows();
        EXPECT_TRUE(windows.has_value());
        if (!windows) {
            return false;
        }
        auto at = [&](xcb_window_t id) {
            return std::find_if(windows->begin(), windows->end(),
                                [id](const auto& w) { return w.id == id; });
        };
        const auto u = at(upper);
        const auto l = at(lower);
        // Index 0 is the topmost window, so the smaller iterator is the upper one. If either
        // window is absent the answer is false in both directions, and a false result alone does
        // not prove the reverse order.
        return u != windows->end() && l != windows->end() && u < l;
    }
    std::u16string titleOf(xcb_window_t id) {
        const auto windows = ws->topLevelWindows();
        for (const auto& w : windows.value()) {
            if (w.id == id)
                return w.title;
        }
        // Differs from the empty title of an unnamed window, so a window that dropped out of the
        // list is not taken for one without a name.
        return u"<absent>";
    }

    X11Connection x;
    std::unique_ptr<X11WindowSystem> ws;
};

TEST_F(X11, EnumeratesTopDownWithTitles) {
    StandInWindow filer(x, "C:\\work - olviFM");
    StandInWindow viewer(x, "データ.csv - VornCsv");
    StandInWindow old(x, "");
    // The byte E9 is é in Latin-1, but followed by a space it is not valid UTF-8. The expected
    // title therefore comes out only if this name is read as Latin-1.
    old.setLatin1Name("caf\xE9 - VornFMmini");
    StandInWindow longTitle(x, std::string(300, 'x'));
    viewer.raise();
    EXPECT_TRUE(isAbove(viewer.id(), filer.id())) << "raised window comes first";
    // The viewer was created later and so began above the filer anyway. Raising the filer has to
    // reverse that, which creation order alone cannot explain.
    filer.raise();
    EXPECT_TRUE(isAbove(filer.id(), viewer.id()));
    EXPECT_EQ(titleOf(filer.id()), u"C:\\work - olviFM");
    EXPECT_EQ(titleOf(viewer.id()), u"データ.csv - VornCsv");
    EXPECT_EQ(titleOf(old.id()), u"café - VornFMmini");
    // 300 characters went in: the backend gives at most the first 255.
    EXPECT_EQ(titleOf(longTitle.id()), std::u16string(255, u'x'));
    // Unmapped windows are still top-level windows.
    filer.minimise();
    EXPECT_GE(positionOf(filer.id()), 0);
}

// A title of many megabytes is read only as far as its first 255 units reach, whatever
// the width of its characters.
TEST_F(X11, HugeTitlesComeBackAsTheirFirstUnits) {
    auto repeat = [](const std::string& s, std::size_t n) {
        std::string out;
        out.reserve(s.size() * n);
        for (std::size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    std::u16string smileys;
    for (int i = 0; i < 127; ++i)
        smileys += u"\U0001F600";
    struct Case {
        const char* what;
        std::string title;
        bool latin1;
        std::u16string expected;
    };
    const Case cases[] = {
        {"30 MB of three-byte characters", repeat("あ", 10'000'000), false,
         std::u16string(255, u'あ')},
        {"four-byte characters", repeat("\xF0\x9F\x98\x80", 1000), false,
         smileys + u"\xD83D"},  // the 255th unit is the first half of a pair
        {"a pair ending at the last unit", repeat("x", 253) + repeat("\xF0\x9F\x98\x80", 400),
         false, std::u16string(253, u'x') + u"\U0001F600"},
        {"WM_NAME in Latin-1", repeat("\xE9", 5'000'000), true, std::u16string(255, u'é')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInWindow w(x, "");
        // In pieces, as a request has a size limit and a property has none.
        xcb_atom_t property = x.atom("_NET_WM_NAME");
        xcb_atom_t type = x.atom("UTF8_STRING");
        if (c.latin1) {
            xcb_delete_property(x.get(), w.id(), property);
            property = XCB_ATOM_WM_NAME;
            type = XCB_ATOM_STRING;
        }
        constexpr std::size_t kPiece = 1u << 20;
        for (std::size_t at = 0; at < c.title.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, c.title.size() - at);
            xcb_change_property(x.get(), XCB_PROP_MODE_APPEND, w.id(), property, type, 8,
                                static_cast<std::uint32_t>(n), c.title.data() + at);
        }
        x.sync();
        EXPECT_EQ(titleOf(w.id()), c.expected);
        EXPECT_EQ(ws->title(w.id()), c.expected);
    }
}

TEST_F(X11, ClientWindowInsideAFrameStandsForTheFrame) {
    // As a reparenting window manager without EWMH leaves them: frame, then client.
    xcb_connection_t* c = x.get();
    const xcb_window_t frame = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, x.root(), 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_window_t client = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, client, frame, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::string title = "framed - olviFM";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    const xcb_atom_t wmState = x.atom("WM_STATE");
    // The two values of WM_STATE are the state, 1 for NormalState, and the icon window, here none.
    // Only the client carries the property, which is what tells it from its frame.
    const std::uint32_t normal[2] = {1, XCB_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client, wmState, wmState, 32, 2, normal);
    x.sync();
    EXPECT_EQ(titleOf(client), u"framed - olviFM");
    EXPECT_EQ(positionOf(frame), -1);
    // Destroying the frame destroys the client inside it too.
    xcb_destroy_window(c, frame);
    x.sync();
}

TEST_F(X11, ExistsUntilDestroyedHiddenOrNot) {
    StandInWindow filer(x, "a - olviFM");
    const xcb_window_t id = filer.id();
    EXPECT_EQ(ws->exists(id), true);
    filer.withdraw();
    EXPECT_EQ(ws->exists(id), true) << "hidden by its client, as into a tray";
    filer.destroy();
    EXPECT_EQ(ws->exists(id), false);
    EXPECT_EQ(positionOf(id), -1);
    // Calls on a vanished window have no effect and do not break the connection.
    ws->activate(id);
    ws->restore(id);
    EXPECT_FALSE(ws->isMinimised(id));
    EXPECT_TRUE(ws->topLevelWindows().has_value());
}

TEST_F(X11, MinimisedAndRestored) {
    StandInWindow filer(x, "b - olviFM");
    EXPECT_FALSE(ws->isMinimised(filer.id()));
    filer.minimise();
    EXPECT_TRUE(ws->isMinimised(filer.id()));
    EXPECT_FALSE(filer.mapped());
    ws->restore(filer.id());
    x.sync();
    EXPECT_TRUE(filer.mapped());
    // 1 is NormalState and 3 IconicState. Restoring has to change the property as well as map the
    // window.
    EXPECT_EQ(filer.wmState(), 1u);
    EXPECT_FALSE(ws->isMinimised(filer.id()));

    // _NET_WM_STATE_HIDDEN alone also counts.
    StandInWindow hidden(x, "c - olviFM");
    const xcb_atom_t state = x.atom("_NET_WM_STATE");
    const xcb_atom_t h = x.atom("_NET_WM_STATE_HIDDEN");
    // minimise() is not called on this window, so the atom is its only difference from the filer
    // above, which at first did not count as minimised.
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, hidden.id(), state, XCB_ATOM_ATOM, 32, 1,
                        &h);
    x.sync();
    EXPECT_TRUE(ws->isMinimised(hidden.id()));
}

TEST_F(X11, ActivateRaisesAndFocuses) {
    StandInWindow a(x, "a - olviFM");
    StandInWindow b(x, "b - olviFM");
    // The later window starts on top. This is asserted first because otherwise the check after
    // activate() could pass without anything having been raised.
    ASSERT_TRUE(isAbove(b.id(), a.id()));
    ws->activate(a.id());
    x.sync();
    EXPECT_TRUE(isAbove(a.id(), b.id()));
    xcb_get_input_focus_reply_t* f =
        xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->focus, a.id());
    // XCB allocates replies with malloc and leaves them to the caller to free.
    std::free(f);
}

TEST_F(X11, FileNameMessageArrivesWithItsPayload) {
    StandInWindow filer(x, "d - olviFM");
    StandInWindow viewer(x, "e.csv - VornCsv");
    // Zero bytes lie inside and at the end, so a transfer that treated the payload as a C string
    // would cut it short and fail the comparison.
    const std::vector<std::uint8_t> payload = {'C', 0, ':', 0, 0xC7, 0x30, 0, 0};
    ASSERT_TRUE(ws->sendData(filer.id(), viewer.id(), 32816, payload));
    const auto got = filer.receive(std::chrono::seconds(5));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->tag, 32816u);
    EXPECT_EQ(got->from, viewer.id());
    EXPECT_EQ(got->payload, payload);
    // The receiver deleted the property.
    const xcb_atom_t prop = x.atom(vorn::platform::x11::kDataPropertyName);
    // The property sits on the sender's window, not the receiver's. Asked for with any type, a
    // reply of type None means that it does not exist; a property still there would report its own
    // type.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, viewer.id(), prop, XCB_ATOM_ANY, 0, 16), nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, xcb_atom_t{XCB_ATOM_NONE});
    std::free(r);

    const xcb_window_t gone = filer.id();
    filer.destroy();
    // The sender still exists here, so the false result comes from the vanished receiver.
    EXPECT_FALSE(ws->sendData(gone, viewer.id(), 32816, payload));
}

// On a connection its owner reads (the toolkit's): what comes for the owner stays
// there to be read, the errors of asking after a window gone do not join it, and the
// connection stays open.
TEST_F(X11, OnAConnectionSharedWithItsOwner) {
    StandInWindow filer(x, "f - olviFM");
    StandInWindow viewer(x, "g.csv - VornCsv");
    xcb_window_t gone = XCB_NONE;
    {
        StandInWindow w(x, "h - olviFM");
        gone = w.id();
    }
    x.sync();
    while (xcb_generic_event_t* e = xcb_poll_for_event(x.get())) {
        std::free(e);
    }
    auto shared = X11WindowSystem::over(x.get());
    ASSERT_NE(shared, nullptr);
    const std::vector<std::uint8_t> payload = {'a', 0};
    ASSERT_TRUE(shared->sendData(filer.id(), viewer.id(), 32816, payload));
    const auto windows = shared->topLevelWindows();
    ASSERT_TRUE(windows.has_value());
    EXPECT_TRUE(std::any_of(windows->begin(), windows->end(),
                            [&](const auto& w) { return w.id == filer.id(); }));
    EXPECT_EQ(shared->title(gone), u"");
    EXPECT_FALSE(shared->isMinimised(gone));
    EXPECT_EQ(shared->exists(gone), false);
    shared.reset();

    x.sync();
    EXPECT_FALSE(xcb_connection_has_error(x.get()));
    int messages = 0, errors = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(x.get())) {
        messages += (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE;
        errors += e->response_type == 0;
        std::free(e);
    }
    EXPECT_EQ(messages, 1) << "the owner's event was taken";
    EXPECT_EQ(errors, 0);
}

}  // namespace
