// Reading a 5 MB RTF document into a styled-text instance beside pandoc's RTF reader and LibreOffice's
// conversion of the same file to text, in the same run: our bytes per second over each peer's (a
// peer's time is one whole run of its program, start-up included, as a user converting a file waits
// for it). A peer that is not installed reports 0.
#include "bench/peer.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/fieldext/rtfRT.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kDocumentBytes = 5u << 20;

// Paragraphs of words in changing fonts, sizes, faces and colours, with a few escapes and Unicode
// characters, until the document holds kDocumentBytes.
const std::string& document() {
    static const std::string d = [] {
        std::string s =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Helvetica;}"
            "{\\f2\\fmodern Courier;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";
        const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
        uint32_t n = 0;
        while (s.size() < kDocumentBytes) {
            s += "\\pard\\ql\\li" + std::to_string((n % 4) * 360) + "\\f" + std::to_string(n % 3) + "\\fs" +
                 std::to_string(20 + (n % 5) * 4) + " ";
            for (int w = 0; w < 40; w++, n++) {
                if (n % 7 == 0) s += "{\\b ";
                if (n % 11 == 0) s += "{\\i\\cf1 ";
                s += words[n % 8];
                if (n % 11 == 0) s += "}";
                if (n % 7 == 0) s += "}";
                s += n % 13 == 0 ? " caf\\'e9 \\u8364? " : " ";
            }
            s += "\\par\n";
        }
        return s + "}";
    }();
    return d;
}

// The document as a file for the peers, written once.
const std::string& documentfile() {
    static const std::string path = [] {
        const auto p =
            std::filesystem::temp_directory_path() / ("tv_bench_rtf_" + std::to_string(getpid()) + ".rtf");
        std::ofstream(p, std::ios::binary) << document();
        return p.string();
    }();
    return path;
}

bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Nanoseconds of one run of the shell command; 0 when it fails.
double runonce(const std::string& command) {
    const auto t0 = benchpeer::Clock::now();
    const int rc = std::system(command.c_str());
    return rc == 0 ? benchpeer::nssince(t0) : 0;
}

void BM_ReadRTF(benchmark::State& state) {
    startupkit::DrawingHooks drawing;
    TextFont(20);
    TextSize(12);
    Handle h = DebugNewHandle(Size(document().size()));
    std::memcpy(HandlePtr(h), document().data(), document().size());
    const LongRect dest{0, 0, 0x7FFFFFF, 500}, view{0, 0, 1000, 500};
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        WEReference we = 0;
        WENew(&dest, &view, 0, &we);
        MyHandleStream s(h);
        if (rtfreadinto(s, we) != 0) state.SkipWithError("the document did not read");
        benchmark::DoNotOptimize(WEGetTextLength(we));
        WEDispose(we);
    }
    const double ours = timer.nsperop(state);
    DisposeHandle(h);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
    const std::string file = documentfile();
    double pandoc = 0, office = 0;
    if (installed("pandoc")) pandoc = runonce("pandoc -f rtf -t plain '" + file + "' -o /dev/null");
    if (installed("soffice")) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("tv_bench_rtf_lo_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        office = runonce("HOME='" + dir.string() + "' soffice --headless --convert-to txt:Text --outdir '" +
                         dir.string() + "' '" + file + "' >/dev/null 2>&1");
        std::filesystem::remove_all(dir);
    }
    state.counters["ours_ns_per_op"] = ours;
    benchpeer::report(state, "pandoc", ours, pandoc);
    benchpeer::report(state, "libreoffice", ours, office);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadRTF)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
