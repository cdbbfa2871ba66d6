// A call kept for later on a session bus of the test's own: its sender waits while it is kept, a second
// kept call refuses the first, and a resumed call is handed to the handler again and answered.
#include "platform/ipc/LayerState.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int calls = 0;
bool keep = true;

OSErr handler(const AppleEvent* event, AppleEvent* reply) {
    calls++;
    if (keep) {
        AESuspendTheCurrentEvent(event);
        return errAEEventNotHandled;
    }
    const char done[] = "done";
    if (reply)
        AEPutParamDesc(&reply->params, keyDirectObject,
                       AETextDesc(reinterpret_cast<const uint8_t*>(done), 4));
    return 0;
}

// A call of the program's own method from another thread: the reply's text, or the error's message.
struct Caller {
    std::atomic<bool> done{false};
    std::string answer;
    std::thread thread;
    explicit Caller(const std::string& name) {
        thread = std::thread([this, name] {
            GVariant* args =
                g_variant_parse(nullptr, "('misc', 'eval', @a{sv} {})", nullptr, nullptr, nullptr);
            GError* error = nullptr;
            GVariant* r = g_dbus_connection_call_sync(platipc.bus, name.c_str(), kAEBusObjectPath,
                                                      kAEBusInterface, kAEBusMethod, args, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &error);
            if (r) {
                gchar* text = g_variant_print(r, FALSE);
                answer = text;
                g_free(text);
                g_variant_unref(r);
            } else if (error) {
                answer = error->message;
                g_error_free(error);
            }
            done = true;
        });
    }
    ~Caller() { thread.join(); }
};

// Takes the calls for a while, or until the condition holds.
template <typename F> bool serve(F until, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        AEProcessAppleEvent();
        if (until()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return until();
}

TEST(AEBus, AKeptCallWaitsUntilItIsResumed) {
    FILE* daemon =
        popen("exec dbus-daemon --session --nofork --print-address=1 --print-pid=1 2>/dev/null", "r");
    char address[512] = {};
    if (!daemon || !std::fgets(address, sizeof address, daemon)) GTEST_SKIP() << "no dbus-daemon";
    address[std::strcspn(address, "\n")] = 0;
    char pid[32] = {};
    std::fgets(pid, sizeof pid, daemon);
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    ASSERT_EQ(AEBusOpen(handler), 0);
    const std::string name = AEBusName();
    {
        Caller first(name);
        ASSERT_TRUE(serve([] { return calls == 1; }));
        EXPECT_FALSE(serve([&] { return first.done.load(); }, 200)) << first.answer;
        Caller second(name);
        ASSERT_TRUE(serve([] { return calls == 2; }));
        // The second kept call refuses the first.
        ASSERT_TRUE(serve([&] { return first.done.load(); }));
        EXPECT_NE(first.answer.find(std::to_string(errAEEventNotHandled)), std::string::npos) << first.answer;
        EXPECT_FALSE(second.done);
        keep = false;
        EXPECT_EQ(AEResumeTheCurrentEvent(), 0);
        EXPECT_EQ(calls, 3);
        ASSERT_TRUE(serve([&] { return second.done.load(); }));
        EXPECT_EQ(second.answer, "({'----': <'done'>},)");
        EXPECT_EQ(AEResumeTheCurrentEvent(), errAEDescNotFound);
    }
    AEBusClose();
    kill(pid_t(std::atol(pid)), SIGTERM);
    pclose(daemon);
}

}  // namespace
