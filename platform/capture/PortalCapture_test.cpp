// The screen of a Wayland session through the desktop portal: the test runs itself again on a private
// session bus (dbus-run-session) with no X display, and serves a fake portal there that records the
// call, answers with a picture file of a known colour and sends the answer before the call returns.
#include "platform/capture/ScreenCapture.h"

#include "platform/memory/Memory.h"
#include "platform/quickdraw/ImageEncode.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char kIntrospection[] =
    "<node><interface name='org.freedesktop.portal.Screenshot'>"
    "<method name='Screenshot'><arg type='s' name='parent_window' direction='in'/>"
    "<arg type='a{sv}' name='options' direction='in'/><arg type='o' name='handle' direction='out'/>"
    "</method></interface></node>";

// What the fake portal saw and what it answers.
struct Portal {
    std::string signature, parent, token, handle;
    bool interactive = true, interactivegiven = false;
    uint32_t response = 0;
    std::string file;  // the picture it names
    int calls = 0;
};

std::string requestpath(const char* sender, const std::string& token) {
    std::string s = sender + 1;
    for (char& c : s)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/request/" + s + "/" + token;
}

void onscreenshot(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    Portal* p = static_cast<Portal*>(data);
    p->calls++;
    p->signature = g_variant_get_type_string(parameters);
    GVariant* parent = g_variant_get_child_value(parameters, 0);
    GVariant* options = g_variant_get_child_value(parameters, 1);
    p->parent = g_variant_get_string(parent, nullptr);
    if (GVariant* t = g_variant_lookup_value(options, "handle_token", G_VARIANT_TYPE_STRING)) {
        p->token = g_variant_get_string(t, nullptr);
        g_variant_unref(t);
    }
    if (GVariant* i = g_variant_lookup_value(options, "interactive", G_VARIANT_TYPE_BOOLEAN)) {
        p->interactive = g_variant_get_boolean(i), p->interactivegiven = true;
        g_variant_unref(i);
    }
    g_variant_unref(parent);
    g_variant_unref(options);
    p->handle = requestpath(sender, p->token);
    // The answer goes out before the call's reply: a caller that listens only afterwards misses it.
    const std::string results = "(" + std::to_string(p->response) + ", {'uri': <'file://" + p->file + "'>})";
    g_dbus_connection_emit_signal(
        bus, sender, p->handle.c_str(), "org.freedesktop.portal.Request", "Response",
        g_variant_parse(G_VARIANT_TYPE("(ua{sv})"), results.c_str(), nullptr, nullptr, nullptr), nullptr);
    g_dbus_method_invocation_return_value(invocation, g_variant_parse(G_VARIANT_TYPE("(o)"),
                                                                      ("('" + p->handle + "',)").c_str(),
                                                                      nullptr, nullptr, nullptr));
}

const GDBusInterfaceVTable kVTable = {onscreenshot, nullptr, nullptr, {}};

// The fake portal on a connection of its own, served by a thread of its own until stopped.
class FakePortal {
  public:
    explicit FakePortal(Portal* portal) : portal_(portal) {
        context_ = g_main_context_new();
        bus_ = g_dbus_connection_new_for_address_sync(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!bus_) return;
        node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        g_main_context_push_thread_default(context_);
        g_dbus_connection_register_object(
            bus_, "/org/freedesktop/portal/desktop",
            g_dbus_node_info_lookup_interface(node_, "org.freedesktop.portal.Screenshot"), &kVTable, portal_,
            nullptr, nullptr);
        g_main_context_pop_thread_default(context_);
        GVariant* owned = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_parse(G_VARIANT_TYPE("(su)"), "('org.freedesktop.portal.Desktop', 4)", nullptr, nullptr,
                            nullptr),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        ready_ = owned != nullptr;
        if (owned) g_variant_unref(owned);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            while (!stop_)
                g_main_context_iteration(context_, FALSE),
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            g_main_context_pop_thread_default(context_);
        });
    }
    ~FakePortal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (node_) g_dbus_node_info_unref(node_);
        if (bus_) g_object_unref(bus_);
        g_main_context_unref(context_);
    }
    bool ready() const { return ready_; }

  private:
    Portal* portal_;
    GMainContext* context_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A picture file of width × height pixels of one colour (0xRRGGBB).
std::string picturefile(int32_t width, int32_t height, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), colour);
    Handle png{};
    if (ImageEncodePNG(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, false,
                       &png) != 0)
        return std::string();
    char name[] = "/tmp/tvportalXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return std::string();
    const ssize_t n = write(fd, HandlePtr(png), size_t(GetHandleSize(png)));
    close(fd);
    DisposeHandle(png);
    return n > 0 ? name : std::string();
}

// Runs the test again on a private session bus, in a Wayland session without an X display.
int rerun(const char* filter) {
    if (std::getenv("TV_IN_DBUS")) return -1;
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0) return -2;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    const std::string command =
        std::string("env -u DISPLAY TV_IN_DBUS=1 WAYLAND_DISPLAY=wayland-test dbus-run-session -- '") + self +
        "' --gtest_filter=" + filter;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST(PortalCapture, TheScreenOfAWaylandSessionComesFromThePortal) {
    if (const int code = rerun("PortalCapture.*"); code != -1) {
        if (code == -2) GTEST_SKIP() << "dbus-run-session is not installed";
        ASSERT_EQ(code, 0);
        return;
    }
    ASSERT_TRUE(ScreenIsWayland());
    Portal portal;
    portal.file = picturefile(64, 48, 0x3366CC);
    ASSERT_FALSE(portal.file.empty());
    ScreenImage image;
    EXPECT_EQ(ScreenCaptureDisplay(0, nullptr, &image), kScreenNoDisplay) << "no portal on the bus yet";
    FakePortal fake(&portal);
    ASSERT_TRUE(fake.ready());
    ASSERT_EQ(ScreenCaptureDisplay(0, nullptr, &image), 0);
    // The call is the portal's: a parent window and the options, with a token of ours and no dialog.
    EXPECT_EQ(portal.signature, "(sa{sv})");
    EXPECT_EQ(portal.parent, "");
    EXPECT_FALSE(portal.token.empty());
    EXPECT_TRUE(portal.interactivegiven);
    EXPECT_FALSE(portal.interactive);
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    EXPECT_EQ(image.pixels[0], 0xFF3366CCu);
    EXPECT_EQ(image.pixels.back(), 0xFF3366CCu);
    // A part of the screen, cut to it; each request has its own token.
    const std::string first = portal.token;
    const ScreenRect part{60, 40, 100, 100};
    ASSERT_EQ(ScreenCaptureDisplay(0, &part, &image), 0);
    EXPECT_NE(portal.token, first);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 8);
    EXPECT_EQ(ScreenCaptureDisplay(1, nullptr, &image), kScreenNoSuchDisplay);
    // The user's refusal, or a file that is no picture, takes nothing.
    portal.response = 1;
    EXPECT_EQ(ScreenCaptureDisplay(0, nullptr, &image), kScreenNoDisplay);
    portal.response = 0;
    std::ofstream(portal.file) << "not a picture";
    EXPECT_EQ(ScreenCaptureDisplay(0, nullptr, &image), kScreenNoDisplay);
    EXPECT_EQ(portal.calls, 4);
    // No single window can be had here.
    EXPECT_TRUE(ScreenWindows().empty());
    EXPECT_EQ(ScreenCaptureWindows({1}, false, &image), kScreenNoDisplay);
    std::remove(portal.file.c_str());
}

}  // namespace
