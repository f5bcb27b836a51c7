// A settings file of 50 MB (the viewer's keys and a section of a million others), as
// a hand-edited or tool-written file may grow: what a menu toggle that writes its key
// at once costs, and what a dialog's reads of its keys cost.
//   build/default/bench/settings_bench

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"

namespace {

namespace fs = std::filesystem;

// Made once per run in a folder of its own; removed at exit.
const fs::path& bigSettings() {
    static const fs::path path = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("vorncsv-settings-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::atexit([] { fs::remove_all(bigSettings().parent_path()); });
        std::u16string text = u"[CsvList]\r\nCloseQkey=1\r\n[Bulk]\r\n";
        for (int i = 0; i < 1'050'000; ++i) {
            std::string key = std::to_string(i);
            key.insert(0, 7 - key.size(), '0');
            text += u"Key";
            text.append(key.begin(), key.end());
            text += u"=vvvvvvvvvvvv\r\n";
        }
        std::string bytes("\xFF\xFE", 2);
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        const fs::path p = dir / "VornCsv.ini";
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }();
    return path;
}

// A menu item that writes its check at once.
void BM_MenuToggle50MB(benchmark::State& st) {
    const vorn::IniFile ini(bigSettings());
    bool on = false;
    for (auto _ : st) {
        on = !on;
        if (ini.write(vorn::keys::CsvList::CloseQkey, on))
            st.SkipWithError("write failed");
    }
    st.counters["MB"] = double(fs::file_size(bigSettings())) / 1e6;
}

// What the search dialog reads when it opens: its bounds and state, and the word.
void BM_DialogReads50MB(benchmark::State& st) {
    const vorn::IniFile ini(bigSettings());
    namespace k = vorn::keys;
    for (auto _ : st) {
        benchmark::DoNotOptimize(ini.read(k::FormFind.Left) + ini.read(k::FormFind.Top) +
                                 ini.read(k::FormFind.Width) + ini.read(k::FormFind.Height));
        benchmark::DoNotOptimize(ini.read(k::FormFind.State));
        benchmark::DoNotOptimize(ini.read(k::Options::SearchWord));
    }
}

BENCHMARK(BM_MenuToggle50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);
BENCHMARK(BM_DialogReads50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
