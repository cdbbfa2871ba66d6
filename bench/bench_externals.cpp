// The cost of calling an external function: twice(21), an external function (the sample XFcn linked
// from a project's resource), beside the same work done by a function handler of the script, each
// called as a script calls a function (a send along the message path), one call an iteration.
#include "platform/loader/Consent.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/xcmdRT.h"
#include "testing/project/resourceproject.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Fixture {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tvbenchexternals" + std::to_string(getpid()));
    std::unique_ptr<tvproject::OpenResourceProject> project;
    ScriptKit kit;
    Fixture() {
        std::filesystem::create_directories(home);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        SetTrustAllExternals(true);
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "externalsseam"});
        std::ifstream in(TV_XFCN_SAMPLE, std::ios::binary);
        tvproject::Bytes code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        project = std::make_unique<tvproject::OpenResourceProject>(
            std::vector<tvproject::ProjectResource>{{kXFcnType, 101, code, "twice"}}, "bench.tv");
        mainglobals.appshell.currwind.path = project->ctx;
        kit.load("function twicescript n\r  return 2 * n\rend twicescript\r");
    }
    ~Fixture() {
        mainglobals.appshell.currwind.path = nullptr;
        project.reset();
        std::filesystem::remove_all(home);
    }
};

void run(benchmark::State& state, const char* call) {
    Fixture f;
    std::string value;
    if (f.kit.callfunction(call, &value) != 0 || value != "42") {
        state.SkipWithError("the call does not answer 42");
        return;
    }
    for (auto _ : state) {
        f.kit.callfunction(call, &value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ExternalFunction(benchmark::State& state) {
    run(state, "twice(21)");
}
void BM_ScriptFunction(benchmark::State& state) {
    run(state, "twicescript(21)");
}
BENCHMARK(BM_ExternalFunction);
BENCHMARK(BM_ScriptFunction);

}  // namespace

BENCHMARK_MAIN();
