// One tick of the close-with-filer watcher costs one enumeration of the top-level
// windows: its time on a display holding N plain top-level windows.
//   DISPLAY=:N build/default/bench/window_system_bench

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "filer/window_list.h"
#include "x11/x11_window_system.h"

namespace {

void BM_EnumerateAndDecide(benchmark::State& st) {
    auto ws = vorn::platform::X11WindowSystem::open();
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!ws || xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        st.SkipWithError("no X display (DISPLAY)");
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (int i = 0; i < st.range(0); ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string title = "window " + std::to_string(i) + " - olviFM";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    }
    xcb_flush(c);
    vorn::ViewerState state;
    state.OlviHandle = 1;  // never found: the whole list is searched
    for (auto _ : st) {
        const auto windows = ws->topLevelWindows();
        std::vector<vorn::FoundWindow> found;
        for (const auto& w : *windows) {
            found.push_back({w.id, w.title});
        }
        vorn::enumerateMain(state, found, false);
        benchmark::DoNotOptimize(vorn::filerWindowGone(state));
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
    xcb_disconnect(c);  // the windows go with the connection
}
BENCHMARK(BM_EnumerateAndDecide)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
