// The program's object on the session bus (see AppleEvents.h).
//
// The connection is GIO's shared session connection; its thread reads the bus and queues each call of
// the object as a source of this layer's own main context, whose wake-up descriptor then becomes
// readable. AEProcessAppleEvent dispatches that context on the main thread: each call is checked (the
// sender's user, the class and id, the parameters) and handed to the installed handler, and its reply
// sent before the next call is taken.
#include "platform/ipc/LayerState.h"

#include <gio/gio.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

constinit PlatIpcState platipc;

namespace {

const char kIntrospection[] = "<node><interface name='org.tolvane.Player'><method name='Event'>"
                              "<arg type='s' name='class' direction='in'/>"
                              "<arg type='s' name='id' direction='in'/>"
                              "<arg type='a{sv}' name='parameters' direction='in'/>"
                              "<arg type='a{sv}' name='reply' direction='out'/>"
                              "</method></interface></node>";

// Whether a session bus is there to connect to: its address in the environment, or the user's bus
// socket. Without one GIO would try to start a bus of its own, which this program never wants.
bool hassessionbus() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return run && *run && stat((std::string(run) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

GVariant* busdaemoncall(const char* method, GVariant* args, const char* answer) {
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(platipc.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(answer),
                                              G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (error) g_error_free(error);
    return r;
}

// The name of process `pid` as the kernel keeps it; empty when it cannot be read.
std::string processname(uint32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (comm) std::getline(comm, name);
    return name;
}

void refuse(GDBusMethodInvocation* invocation, OSErr err) {
    g_dbus_method_invocation_return_dbus_error(invocation, kAEBusErrorName, std::to_string(err).c_str());
}

// Reads the call into an event; 0 or the error that refuses it.
OSErr readcall(const gchar* sender, GVariant* parameters, AppleEvent* event) {
    GVariant* args[3];
    for (gsize i = 0; i < 3; i++) args[i] = g_variant_get_child_value(parameters, i);
    OSErr err = 0;
    if (!AECodeFromText(g_variant_get_string(args[0], nullptr), &event->eventclass) ||
        !AECodeFromText(g_variant_get_string(args[1], nullptr), &event->eventid))
        err = errAEWrongDataType;
    if (!err) err = AEDescFromVariant(args[2], &event->params);
    for (GVariant* a : args) g_variant_unref(a);
    if (err) return err;
    // Events are taken from this user's programs only. The session bus admits no one else, but its
    // policy is the bus's: the sender's credentials are asked for and checked here as well.
    GVariant* name = g_variant_new_string(sender ? sender : "");
    GVariant* answer = busdaemoncall("GetConnectionCredentials", g_variant_new_tuple(&name, 1), "(a{sv})");
    if (!answer) return errAEPrivilegeError;
    GVariant* credentials = g_variant_get_child_value(answer, 0);
    err = AECheckCredentials(credentials, getuid());
    if (GVariant* pid = g_variant_lookup_value(credentials, "ProcessID", G_VARIANT_TYPE("u"))) {
        event->senderpid = int32_t(g_variant_get_uint32(pid));
        event->sendername = processname(g_variant_get_uint32(pid));
        g_variant_unref(pid);
    }
    g_variant_unref(credentials);
    g_variant_unref(answer);
    return err;
}

void methodcall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    platipc.taken++;
    AppleEvent event;
    OSErr err = readcall(sender, parameters, &event);
    if (err) {
        refuse(invocation, err);
        return;
    }
    const bool wantsreply = !(g_dbus_message_get_flags(g_dbus_method_invocation_get_message(invocation)) &
                              G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    AppleEvent reply;
    reply.eventclass = event.eventclass, reply.eventid = event.eventid;
    // A call taken during a wait inside the handler is handled inside it: the outer one is kept.
    GDBusMethodInvocation* const outer = platipc.current;
    platipc.current = invocation;
    err = platipc.handler ? platipc.handler(&event, wantsreply ? &reply : nullptr) : errAEEventNotHandled;
    const bool answered = platipc.current == nullptr;
    platipc.current = outer;
    if (answered) return;
    if (err && err != errAEReplyHasError) {
        refuse(invocation, err);
        return;
    }
    GVariant* body = AEDescToVariant(&reply.params);
    g_dbus_method_invocation_return_value(invocation, g_variant_new_tuple(&body, 1));
}

const GDBusInterfaceVTable kVTable = {methodcall, nullptr, nullptr, {}};

// One pass over the context: every source that is ready is dispatched.
void iterate(GMainContext* context) {
    if (!g_main_context_acquire(context)) return;
    gint priority = 0, timeout = 0;
    g_main_context_prepare(context, &priority);
    GPollFD fds[16];
    const gint n = g_main_context_query(context, priority, &timeout, fds, 16);
    for (gint i = 0; i < n && i < 16; i++) {
        // Only the wake-up descriptor is there, and it is looked at without waiting.
        fds[i].revents = 0;
        if (fds[i].fd == platipc.wakeup) {
            pollfd p{fds[i].fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) fds[i].revents = G_IO_IN;
        }
    }
    if (g_main_context_check(context, priority, fds, n < 16 ? n : 16)) g_main_context_dispatch(context);
    g_main_context_release(context);
}

}  // namespace

OSErr AEBusOpen(AEEventHandlerProcPtr handler) {
    PlatIpcState& s = platipc;
    if (s.bus) return 0;
    if (!hassessionbus()) return errAEEventNotHandled;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error) g_error_free(error);
        return errAEEventNotHandled;
    }
    // A bus that goes away ends the events, not the program.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    s.bus = bus;
    s.handler = handler;
    s.context = g_main_context_new();
    // The main thread owns the context for good: GLib wakes a context's descriptor for a source that
    // another thread attaches only while some thread owns it.
    g_main_context_acquire(s.context);
    s.node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The object's calls are queued to the context that is the thread's own when it is registered.
    g_main_context_push_thread_default(s.context);
    s.registration = g_dbus_connection_register_object(
        bus, kAEBusObjectPath, g_dbus_node_info_lookup_interface(s.node, kAEBusInterface), &kVTable, nullptr,
        nullptr, nullptr);
    g_main_context_pop_thread_default(s.context);
    const std::string name = kAEBusNamePrefix + std::to_string(getpid());
    GVariant* args[2] = {g_variant_new_string(name.c_str()), g_variant_new_uint32(4)};  // do not queue
    GVariant* answer = busdaemoncall("RequestName", g_variant_new_tuple(args, 2), "(u)");
    uint32_t owned = 0;
    if (answer) {
        GVariant* r = g_variant_get_child_value(answer, 0);
        owned = g_variant_get_uint32(r);
        g_variant_unref(r);
        g_variant_unref(answer);
    }
    // 1: the name is ours now; 4: it was already.
    if (!s.registration || (owned != 1 && owned != 4)) {
        AEBusClose();
        return errAEEventNotHandled;
    }
    std::snprintf(s.name, sizeof s.name, "%s", name.c_str());
    // The context's wake-up descriptor: the first the context gives to poll.
    g_main_context_acquire(s.context);
    gint priority = 0, timeout = 0;
    g_main_context_prepare(s.context, &priority);
    GPollFD fds[16];
    const gint n = g_main_context_query(s.context, priority, &timeout, fds, 16);
    s.wakeup = n > 0 ? fds[0].fd : -1;
    for (gint i = 0; i < n && i < 16; i++) fds[i].revents = 0;
    g_main_context_check(s.context, priority, fds, n < 16 ? n : 16);
    g_main_context_release(s.context);
    return 0;
}

void AEBusClose() {
    PlatIpcState& s = platipc;
    if (s.bus && s.registration) g_dbus_connection_unregister_object(s.bus, s.registration);
    if (s.bus && s.name[0]) {
        GVariant* name = g_variant_new_string(s.name);
        if (GVariant* r = busdaemoncall("ReleaseName", g_variant_new_tuple(&name, 1), "(u)"))
            g_variant_unref(r);
    }
    if (s.context) {
        // Calls still queued are answered (their handler is gone) before the context goes.
        s.handler = nullptr;
        iterate(s.context);
        g_main_context_release(s.context);
        g_main_context_unref(s.context);
    }
    if (s.node) g_dbus_node_info_unref(s.node);
    if (s.bus) g_object_unref(s.bus);
    s = PlatIpcState{};
}

const char* AEBusName() {
    return platipc.name;
}

int32_t AEBusDescriptor() {
    return platipc.wakeup;
}

int32_t AEProcessAppleEvent() {
    if (!platipc.context) return 0;
    const int32_t before = platipc.taken;
    iterate(platipc.context);
    return platipc.taken - before;
}

OSErr AESendReplyNow(const AppleEvent* reply) {
    GDBusMethodInvocation* invocation = platipc.current;
    if (!invocation) return errAEDescNotFound;
    platipc.current = nullptr;
    GVariant* body = AEDescToVariant(&reply->params);
    g_dbus_method_invocation_return_value(invocation, g_variant_new_tuple(&body, 1));
    if (platipc.bus) g_dbus_connection_flush_sync(platipc.bus, nullptr, nullptr);
    return 0;
}

OSErr AECheckCredentials(GVariant* credentials, uid_t self) {
    GVariant* user =
        credentials ? g_variant_lookup_value(credentials, "UnixUserID", G_VARIANT_TYPE("u")) : nullptr;
    if (!user) return errAEPrivilegeError;
    const uint32_t uid = g_variant_get_uint32(user);
    g_variant_unref(user);
    return uid == uint32_t(self) ? 0 : errAEPrivilegeError;
}
