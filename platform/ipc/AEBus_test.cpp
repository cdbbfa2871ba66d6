// The program's object on a session bus of the test's own. A call kept for later: its sender waits
// while it is kept, a second kept call refuses the first, and a resumed call is handed to the handler
// again and answered. Senders: each asked about once, forgotten when it leaves the bus; return ids
// that no two senders share; texts that Mac OS Roman cannot hold arriving and going back whole.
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
#include <vector>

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

// A call of the program's own method from another thread (on the program's connection, or another):
// the reply's text, or the error's message.
struct Caller {
    std::atomic<bool> done{false};
    std::string answer;
    std::thread thread;
    explicit Caller(const std::string& name, GDBusConnection* bus = nullptr,
                    const char* call = "('misc', 'eval', @a{sv} {})") {
        thread = std::thread([this, name, bus, call] {
            GVariant* args = g_variant_parse(nullptr, call, nullptr, nullptr, nullptr);
            GError* error = nullptr;
            GVariant* r = g_dbus_connection_call_sync(bus ? bus : platipc.bus, name.c_str(), kAEBusObjectPath,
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

// A bus daemon of the test's own, made the session bus; ended with the object.
struct OwnBus {
    FILE* daemon = nullptr;
    char address[512] = {};
    char pid[32] = {};
    bool up = false;
    OwnBus() {
        daemon =
            popen("exec dbus-daemon --session --nofork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon || !std::fgets(address, sizeof address, daemon)) return;
        address[std::strcspn(address, "\n")] = 0;
        std::fgets(pid, sizeof pid, daemon);
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        up = true;
    }
    ~OwnBus() {
        if (up) kill(pid_t(std::atol(pid)), SIGTERM);
        if (daemon) pclose(daemon);
    }
};

std::vector<uint32_t> returnids;
std::vector<std::string> senders;

// Answers every call with its own direct object, and notes its return id and sender.
OSErr echo(const AppleEvent* event, AppleEvent* reply) {
    returnids.push_back(event->returnid);
    senders.push_back(event->senderbus);
    if (const AEDesc* d = AEGetParamDesc(&event->params, keyDirectObject); d && reply)
        AEPutParamDesc(&reply->params, keyDirectObject, *d);
    return 0;
}

TEST(AEBus, SendersAreAskedOnceAndForgottenWhenTheyLeave) {
    OwnBus own;
    if (!own.up) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(AEBusOpen(echo), 0);
    const std::string name = AEBusName();
    GError* error = nullptr;
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        own.address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(other, nullptr) << (error ? error->message : "");
    const char* nihon = "('misc', 'eval', {'----': <'\xE6\x97\xA5\xE6\x9C\xAC'>})";
    const char* cafe = "('misc', 'eval', {'----': <'caf\xC3\xA9'>})";
    for (GDBusConnection* bus : {platipc.bus, other, other, platipc.bus}) {
        Caller call(name, bus, nihon);
        ASSERT_TRUE(serve([&] { return call.done.load(); })) << call.answer;
        EXPECT_EQ(call.answer, "({'----': <'\xE6\x97\xA5\xE6\x9C\xAC'>},)");
    }
    Caller roman(name, other, cafe);
    ASSERT_TRUE(serve([&] { return roman.done.load(); })) << roman.answer;
    EXPECT_EQ(roman.answer, "({'----': <'caf\xC3\xA9'>},)");
    // Each sender once, whatever it sent; every event its own return id.
    EXPECT_EQ(platipc.senders.get().size(), 2u);
    ASSERT_EQ(returnids.size(), 5u);
    for (size_t i = 0; i < returnids.size(); i++)
        for (size_t j = 0; j < i; j++) EXPECT_NE(returnids[i], returnids[j]) << i << " " << j;
    EXPECT_NE(senders[0], senders[1]);
    // The other connection leaves: its entry goes when the bus tells.
    const std::string gone = senders[1];
    g_dbus_connection_close_sync(other, nullptr, nullptr);
    g_object_unref(other);
    EXPECT_TRUE(serve([&] { return platipc.senders.get().count(gone) == 0; }));
    EXPECT_EQ(platipc.senders.get().size(), 1u);
    AEBusClose();
    EXPECT_EQ(platipc.senders.get().size(), 0u);
}

TEST(AEBus, AKeptCallWaitsUntilItIsResumed) {
    OwnBus own;
    if (!own.up) GTEST_SKIP() << "no dbus-daemon";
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
}

}  // namespace
