// One tick of the close-with-filer watcher on a display holding N plain top-level
// windows: asking whether the linked window exists (what the tick does) beside
// listing every window with its title and searching the list (what the start-up log
// and the viewer rotation do, and what the tick once did). Argument -1 lists 200,000
// ids that name no window in _NET_CLIENT_LIST_STACKING, as a hostile client can; run
// it on a display without a window manager, which would rewrite the list. Argument -2
// gives one of 50 windows a title of 30 MB.
//   DISPLAY=:N build/default/bench/window_system_bench

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "logic/filer/window_list.h"
#include "platform/x11/x11_window_system.h"

namespace {

constexpr int kJunk = -1;       // argument: the hostile stacking list
constexpr int kHugeTitle = -2;  // argument: 50 windows, one titled with 30 MB

struct Desktop {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t linked = XCB_NONE;
    xcb_atom_t stacking = XCB_ATOM_NONE;

    explicit Desktop(int windows) {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            return;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const int count = windows == kHugeTitle ? 50 : std::max(windows, 1);
        for (int i = 0; i < count; ++i) {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            const std::string title = "window " + std::to_string(i) + " - olviFM";
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            linked = w;
        }
        if (windows == kHugeTitle) {
            // In pieces: a request has a size limit, a property has none.
            const std::string piece(1u << 20, 'x');
            for (int i = 0; i < 30; ++i) {
                xcb_change_property(c, XCB_PROP_MODE_APPEND, linked, XCB_ATOM_WM_NAME,
                                    XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(piece.size()),
                                    piece.data());
            }
        }
        if (windows == kJunk) {
            const char name[] = "_NET_CLIENT_LIST_STACKING";
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr);
            stacking = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(r);
            std::vector<std::uint32_t> junk(200000);
            for (std::size_t i = 0; i < junk.size(); ++i) {
                junk[i] = 0x7F000000u + static_cast<std::uint32_t>(i);
            }
            junk.push_back(linked);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, stacking, XCB_ATOM_WINDOW, 32,
                                static_cast<std::uint32_t>(junk.size()), junk.data());
        }
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~Desktop() {
        if (stacking != XCB_ATOM_NONE) {
            xcb_delete_property(c, root, stacking);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        xcb_disconnect(c);  // the windows go with the connection
    }
    bool ok() const { return !xcb_connection_has_error(c); }
};

void BM_TickAsksTheLinkedWindow(benchmark::State& st) {
    auto ws = vorn::platform::X11WindowSystem::open();
    Desktop desk(static_cast<int>(st.range(0)));
    if (!ws || !desk.ok()) {
        st.SkipWithError("no X display (DISPLAY)");
        return;
    }
    for (auto _ : st) {
        benchmark::DoNotOptimize(ws->exists(desk.linked));
    }
}

void BM_TickListsEveryWindow(benchmark::State& st) {
    auto ws = vorn::platform::X11WindowSystem::open();
    Desktop desk(static_cast<int>(st.range(0)));
    if (!ws || !desk.ok()) {
        st.SkipWithError("no X display (DISPLAY)");
        return;
    }
    vorn::ViewerState state;
    for (auto _ : st) {
        const auto windows = ws->topLevelWindows();
        std::vector<vorn::FoundWindow> found;
        for (const auto& w : *windows) {
            found.push_back({w.id, w.title});
        }
        vorn::enumerateMain(state, found, false);
        bool seen = false;
        for (const auto& h : state.StrListWindowHwnd3) {
            seen = seen || vorn::parseHandleText(h) == desk.linked;
        }
        benchmark::DoNotOptimize(seen);
    }
}

BENCHMARK(BM_TickAsksTheLinkedWindow)->Arg(50)->Arg(200)->Arg(kJunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickListsEveryWindow)
    ->Arg(50)
    ->Arg(200)
    ->Arg(kJunk)
    ->Arg(kHugeTitle)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
