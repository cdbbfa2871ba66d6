// The screen of a Wayland session through the desktop portal (see ScreenCapture.h): the portal's
// Screenshot method on the session bus, whose answer comes later as the Response signal of a request
// object, then the picture file it names. GIO is loaded on first use.
#include "platform/capture/ScreenCapture.h"

#include "platform/capture/LayerState.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/memory/Memory.h"

#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr const char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr const char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr const char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
constexpr const char kRequestInterface[] = "org.freedesktop.portal.Request";
constexpr int kCallTimeoutMs = 10000;
constexpr auto kAnswerWait = std::chrono::seconds(30);

// What the request's Response signal brought.
struct Answer {
    bool came = false;
    uint32_t response = 2;  // 0 done, 1 cancelled by the user, 2 ended otherwise
    std::string uri;
};

void onresponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    GVariant* code = g_variant_get_child_value(parameters, 0);
    GVariant* results = g_variant_get_child_value(parameters, 1);
    answer->response = g_variant_get_uint32(code);
    if (GVariant* uri = g_variant_lookup_value(results, "uri", G_VARIANT_TYPE_STRING)) {
        answer->uri = g_variant_get_string(uri, nullptr);
        g_variant_unref(uri);
    }
    g_variant_unref(code);
    g_variant_unref(results);
    answer->came = true;
}

// The request object's path the portal makes for our token: the bus name without its ":" and with
// "_" for ".", under the portal's request folder.
std::string requestpath(const char* unique, const std::string& token) {
    std::string sender = unique && *unique == ':' ? unique + 1 : (unique ? unique : "");
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Reads the picture file into out (opaque pixels).
int16_t readpicture(const std::string& uri, ScreenImage* out) {
    gchar* file = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (!file) return kScreenNoDisplay;
    std::string bytes;
    const OSErr read = FSReadWholeFile(file, kPictMaxFileBytes, &bytes);
    g_free(file);
    if (read != noErr) return kScreenNoDisplay;
    Ptr pixels = nullptr;
    int32_t width = 0, height = 0;
    if (bytes.empty() || ImageDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels,
                                     &width, &height) != 0)
        return kScreenNoDisplay;
    out->width = width, out->height = height;
    out->pixels.resize(size_t(width) * size_t(height));
    const auto* p = reinterpret_cast<const uint32_t*>(pixels);
    for (size_t i = 0; i < out->pixels.size(); i++) out->pixels[i] = p[i] | 0xFF000000u;
    DisposePtr(pixels);
    return 0;
}

}  // namespace

bool ScreenIsWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

int16_t PortalScreenshot(ScreenImage* out) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return kScreenNoDisplay;
    }
    const std::string token =
        "tolvane" + std::to_string(getpid()) + "_" + std::to_string(++platcapture.requests);
    std::string handle = requestpath(g_dbus_connection_get_unique_name(bus), token);
    // The answer is delivered to a context of our own, which only this call turns.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Answer answer;
    // Listening before the call, so that an answer that comes at once is not missed.
    guint listening =
        g_dbus_connection_signal_subscribe(bus, nullptr, kRequestInterface, "Response", handle.c_str(),
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onresponse, &answer, nullptr);
    const std::string arguments = "('', {'handle_token': <'" + token + "'>, 'interactive': <false>})";
    GVariant* parameters =
        g_variant_parse(G_VARIANT_TYPE("(sa{sv})"), arguments.c_str(), nullptr, nullptr, nullptr);
    GVariant* reply =
        parameters ? g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kScreenshotInterface,
                                                 "Screenshot", parameters, G_VARIANT_TYPE("(o)"),
                                                 G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error)
                   : nullptr;
    int16_t result = kScreenNoDisplay;
    if (reply) {
        GVariant* path = g_variant_get_child_value(reply, 0);
        const std::string given = g_variant_get_string(path, nullptr);
        g_variant_unref(path);
        g_variant_unref(reply);
        // A portal older than the handle token names a path of its own.
        if (given != handle && !answer.came) {
            g_dbus_connection_signal_unsubscribe(bus, listening);
            handle = given;
            listening = g_dbus_connection_signal_subscribe(bus, nullptr, kRequestInterface, "Response",
                                                           handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                           onresponse, &answer, nullptr);
        }
        const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
        while (!answer.came && std::chrono::steady_clock::now() < deadline)
            if (!g_main_context_iteration(context, FALSE))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (answer.came && answer.response == 0 && !answer.uri.empty()) result = readpicture(answer.uri, out);
    }
    g_clear_error(&error);
    g_dbus_connection_signal_unsubscribe(bus, listening);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_object_unref(bus);
    return result;
}
