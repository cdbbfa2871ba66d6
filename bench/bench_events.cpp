// Events between programs over a session bus of the benchmark's own (a dbus-daemon it starts): the
// round trip of an 'eval' from a script of one player to a second player (the first player's loop of
// `request … from program`, per trip), the round trip of an 'eval' from this program to a player, and
// beside them, in the same run, a plain call to a trivial service (the bus's own Peer.Ping), which is
// the floor any event over this bus stands on.
#include "bench/child.h"
#include "platform/ipc/AppleEvents.h"

#include <benchmark/benchmark.h>

#include <gio/gio.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kTripsPerCall = 200;

AppleEvent evalevent(const std::string& text) {
    AppleEvent e;
    e.eventclass = FourCC("misc"), e.eventid = FourCC("eval");
    AEPutParamDesc(&e.params, keyDirectObject,
                   AETextDesc(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return e;
}

// The bus, the two players and this program's connection, made once for the run.
struct Setup {
    FILE* daemon = nullptr;
    pid_t daemonpid = 0;
    benchchild::Child a, b;
    std::string aname, bname;
    bool ready = false;

    Setup() {
        daemon = popen("exec dbus-daemon --session --nofork --print-address=1 --print-pid=1", "r");
        char address[512] = {};
        if (!daemon || !std::fgets(address, sizeof address, daemon)) return;
        address[std::strcspn(address, "\n")] = 0;
        char pid[32] = {};
        if (!std::fgets(pid, sizeof pid, daemon)) return;
        daemonpid = pid_t(std::atol(pid));
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        // Each player opens its own copy: an open project is busy for another.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tvbenchevents";
        std::filesystem::create_directories(folder);
        for (const char* n : {"A", "B"})
            std::filesystem::copy_file(TV_EVENTS_PROJECT, folder / n,
                                       std::filesystem::copy_options::overwrite_existing);
        if (!a.start({TV_PLAYER_PATH, "--headless", (folder / "A").string()}) ||
            !b.start({TV_PLAYER_PATH, "--headless", (folder / "B").string()}))
            return;
        aname = kAEBusNamePrefix + std::to_string(a.pid);
        bname = kAEBusNamePrefix + std::to_string(b.pid);
        if (AEBusConnect() != 0) return;
        // The players own their names once their terminals answer.
        std::string answer;
        ready = a.ask("1", &answer) && b.ask("1", &answer);
    }
    ~Setup() {
        AEBusClose();
        a.finish();
        b.finish();
        if (daemonpid) kill(daemonpid, SIGTERM);
        if (daemon) pclose(daemon);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

bool send(const std::string& dest, const std::string& text, std::string* answer) {
    AppleEvent event = evalevent(text), reply;
    if (AESend(dest.c_str(), &event, &reply, kAENoTimeout, nullptr) != 0) return false;
    const AEDesc* d = AEGetParamDesc(&reply.params, keyDirectObject);
    return d && AECoerceToText(d, answer) == 0;
}

void BM_EvalBetweenTwoPlayers(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no session bus or players");
    const std::string call = "roundtrips(" + std::to_string(kTripsPerCall) + ", \"" + s.bname + "\")";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string answer;
        if (!send(s.aname, call, &answer) || answer != "2")
            return state.SkipWithError(("no answer: " + answer).c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                               kTripsPerCall);
    }
}
BENCHMARK(BM_EvalBetweenTwoPlayers)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

void BM_EvalFromAClientToAPlayer(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no session bus or players");
    for (auto _ : state) {
        std::string answer;
        if (!send(s.bname, "1 + 1", &answer)) return state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_EvalFromAClientToAPlayer)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_PlainCallToATrivialService(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("no session bus or players");
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    for (auto _ : state) {
        GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (!r) return state.SkipWithError("no answer");
        g_variant_unref(r);
    }
    g_object_unref(bus);
}
BENCHMARK(BM_PlainCallToATrivialService)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
