// The script editor on a 5,000-line script: one typed character and the window's redraw, timed
// together (the keystroke-to-paint of a person typing), with syntax colouring on. Only the line that
// changed is lexed and painted; a frame is 16.7 ms. The window is opened through a holder that keeps
// no records, so the store stays out of the timing.
#include "bench/frames.h"
#include "editor/core/fatalMP_testkit.h"
#include "runtime/core/installs.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLines = 5000;

int16_t none(pellamy::ProjectContext*, int32_t) {
    return 0;
}
const pellamy::ScriptHolder kHolder{none, none, none};

void BM_KeystrokeToPaint(benchmark::State& st) {
    using namespace pellamy;
    startupkit::DrawingHooks drawing;
    setfatalhook([](int16_t, const char*, const char* f, int) { throw std::runtime_error(f); });
    runinstalls(std::span(findstartupinstall("textengineseam"), 1));
    std::memcpy(pellamy::editorglobals.script.colors, defaultColors, sizeof defaultColors);
    pellamy::editorglobals.script.prefsread = 1;
    pellamy::editorglobals.script.usesyntaxcolor = 1;
    std::string text;
    for (int i = 0; i < kLines / 5; i++)
        text += "on handler" + std::to_string(i) +
                " a, b\rput the length of a + 1 into x\rif x is in b then\r"
                "answer \"done\" & abs(x) -- a note\rend handler" +
                std::to_string(i) + "\r";
    ScriptSettings s;
    s.font = 4;
    s.selstart = int32_t(text.size() / 2);
    ScriptTail tail{};
    packtail(s, &tail);
    Handle script = NewHandle(Size(text.size() + sizeof tail));
    std::memcpy(HandlePtr(script), text.data(), text.size());
    std::memcpy(HandlePtr(script) + text.size(), &tail, sizeof tail);
    ScriptOpenRequest request;
    request.ownerkind = kScriptOwnerObject;
    request.script = script;
    if (doOpenWith(nullptr, &request, kHolder) != 0) throw std::runtime_error("doOpen");
    DeskEntry e;
    windat(0, &e);
    int i = 0;
    benchframes::timedraws(st, [&] {
        runscript(kMsgKey, (i++ & 1) ? 8 : 'x', e.window);  // a character, then a backspace
        runscript(kMsgUpdate, 0, e.window);
    });
    runscript(kMsgClose, 0, e.window);
    clearwindlist();
    DisposeHandle(script);
}
BENCHMARK(BM_KeystrokeToPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
