// The program's object on the session bus (see AppleEvents.h).
//
// The connection is GIO's shared session connection; its thread reads the bus and queues each call of
// the object as a source of this layer's own main context, whose wake-up descriptor then becomes
// readable. AEProcessAppleEvent dispatches that context on the main thread: each call is checked (the
// sender's user, the class and id, the parameters) and handed to the installed handler, and its reply
// sent before the next call is taken.
#include "platform/ipc/LayerState.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Processes.h"

#include <gio/gio.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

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

// Events are taken from this user's programs only. The session bus admits no one else, but its policy
// is the bus's: the sender's credentials are asked for and checked here as well, once for each unique
// name (a unique name is never given to another connection; its entry goes when the bus says so).
AESenderFacts senderfacts(const std::string& sender) {
    std::map<std::string, AESenderFacts>& seen = platipc.senders.get();
    if (const auto found = seen.find(sender); found != seen.end()) return found->second;
    AESenderFacts facts;
    GVariant* name = g_variant_new_string(sender.c_str());
    GVariant* answer = busdaemoncall("GetConnectionCredentials", g_variant_new_tuple(&name, 1), "(a{sv})");
    if (!answer) {
        facts.allowed = errAEPrivilegeError;
        return facts;  // not kept: the bus may answer the next time
    }
    GVariant* credentials = g_variant_get_child_value(answer, 0);
    facts.allowed = AECheckCredentials(credentials, getuid());
    if (GVariant* pid = g_variant_lookup_value(credentials, "ProcessID", G_VARIANT_TYPE("u"))) {
        facts.pid = int32_t(g_variant_get_uint32(pid));
        facts.name = AEProcessName(facts.pid);
        g_variant_unref(pid);
    }
    g_variant_unref(credentials);
    g_variant_unref(answer);
    // Only a unique name (":1.42") is kept: a well-known one may change hands.
    if (!sender.empty() && sender[0] == ':') seen.emplace(sender, facts);
    return facts;
}

// The bus's NameOwnerChanged (name, old owner, new owner): a name that has no owner now is forgotten.
void ownerchanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, gpointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    GVariant* name = g_variant_get_child_value(parameters, 0);
    GVariant* after = g_variant_get_child_value(parameters, 2);
    if (!*g_variant_get_string(after, nullptr))
        platipc.senders.get().erase(g_variant_get_string(name, nullptr));
    g_variant_unref(name);
    g_variant_unref(after);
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
    const AESenderFacts facts = senderfacts(sender ? sender : "");
    event->senderpid = facts.pid;
    event->sendername = facts.name;
    return facts.allowed;
}

// Hands the call's event to the handler and answers it, unless the handler answered or kept it.
void dispatch(GDBusMethodInvocation* invocation, const AppleEvent& event) {
    const bool wantsreply = !(g_dbus_message_get_flags(g_dbus_method_invocation_get_message(invocation)) &
                              G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    AppleEvent reply;
    reply.eventclass = event.eventclass, reply.eventid = event.eventid;
    // A call taken during a wait inside the handler is handled inside it: the outer one is kept.
    GDBusMethodInvocation* const outer = platipc.current;
    platipc.current = invocation;
    OSErr err =
        platipc.handler ? platipc.handler(&event, wantsreply ? &reply : nullptr) : errAEEventNotHandled;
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

void methodcall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    platipc.taken++;
    AppleEvent event;
    event.senderbus = sender ? sender : "";
    // The call's serial number counts on its sender's connection only: two senders' calls may share one.
    if (++platipc.lastreturnid == 0) platipc.lastreturnid = 1;
    event.returnid = platipc.lastreturnid;
    OSErr err = readcall(sender, parameters, &event);
    if (err) {
        refuse(invocation, err);
        return;
    }
    dispatch(invocation, event);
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

namespace {

// The session bus and this layer's context, without a name or an object; the wake-up descriptor is
// taken once the context has a source (wakeupdescriptor).
OSErr connectbus() {
    PlatIpcState& s = platipc;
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
    s.context = g_main_context_new();
    // The main thread owns the context for good: GLib wakes a context's descriptor for a source that
    // another thread attaches only while some thread owns it.
    g_main_context_acquire(s.context);
    return 0;
}

// The context's wake-up descriptor: the first the context gives to poll.
void wakeupdescriptor() {
    PlatIpcState& s = platipc;
    g_main_context_acquire(s.context);
    gint priority = 0, timeout = 0;
    g_main_context_prepare(s.context, &priority);
    GPollFD fds[16];
    const gint n = g_main_context_query(s.context, priority, &timeout, fds, 16);
    s.wakeup = n > 0 ? fds[0].fd : -1;
    for (gint i = 0; i < n && i < 16; i++) fds[i].revents = 0;
    g_main_context_check(s.context, priority, fds, n < 16 ? n : 16);
    g_main_context_release(s.context);
}

}  // namespace

OSErr AEBusConnect() {
    if (platipc.bus) return 0;
    if (OSErr err = connectbus()) return err;
    wakeupdescriptor();
    return 0;
}

OSErr AEBusOpen(AEEventHandlerProcPtr handler) {
    PlatIpcState& s = platipc;
    if (s.bus) return 0;
    if (OSErr err = connectbus()) return err;
    GDBusConnection* bus = s.bus;
    s.handler = handler;
    s.node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The object's calls are queued to the context that is the thread's own when it is registered.
    g_main_context_push_thread_default(s.context);
    s.registration = g_dbus_connection_register_object(
        bus, kAEBusObjectPath, g_dbus_node_info_lookup_interface(s.node, kAEBusInterface), &kVTable, nullptr,
        nullptr, nullptr);
    s.ownerwatch = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, ownerchanged, nullptr, nullptr);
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
    wakeupdescriptor();
    return 0;
}

void AEBusClose() {
    PlatIpcState& s = platipc;
    if (s.bus && s.registration) g_dbus_connection_unregister_object(s.bus, s.registration);
    if (s.bus && s.ownerwatch) g_dbus_connection_signal_unsubscribe(s.bus, s.ownerwatch);
    if (s.bus && s.name[0]) {
        GVariant* name = g_variant_new_string(s.name);
        if (GVariant* r = busdaemoncall("ReleaseName", g_variant_new_tuple(&name, 1), "(u)"))
            g_variant_unref(r);
    }
    if (s.suspended) refuse(s.suspended, errAEEventNotHandled);
    delete s.suspendedevent;
    if (s.context) {
        // Calls still queued are answered (their handler is gone) before the context goes.
        s.handler = nullptr;
        iterate(s.context);
        g_main_context_release(s.context);
        g_main_context_unref(s.context);
    }
    if (s.node) g_dbus_node_info_unref(s.node);
    if (s.bus) g_object_unref(s.bus);
    // Every field as it starts but the return id, which goes on counting; the kept senders go, as
    // another bus may give their unique names again.
    const uint32_t lastreturnid = s.lastreturnid;
    s.senders.get().clear();
    s.bus = nullptr, s.context = nullptr, s.node = nullptr, s.registration = 0, s.handler = nullptr;
    s.wakeup = -1, s.name[0] = 0, s.current = nullptr, s.taken = 0, s.suspended = nullptr;
    s.suspendedevent = nullptr, s.ownerwatch = 0;
    s.lastreturnid = lastreturnid;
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

OSErr AESuspendTheCurrentEvent(const AppleEvent* event) {
    PlatIpcState& s = platipc;
    if (!s.current) return errAEDescNotFound;
    if (s.suspended) refuse(s.suspended, errAEEventNotHandled);
    delete s.suspendedevent;
    s.suspended = s.current;
    s.suspendedevent = new AppleEvent(*event);
    s.current = nullptr;
    return 0;
}

OSErr AEResumeTheCurrentEvent() {
    PlatIpcState& s = platipc;
    if (!s.suspended) return errAEDescNotFound;
    GDBusMethodInvocation* const invocation = s.suspended;
    AppleEvent* const event = s.suspendedevent;
    s.suspended = nullptr, s.suspendedevent = nullptr;
    dispatch(invocation, *event);
    delete event;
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

std::string AEProcessName(int32_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream cmdline(proc + "/cmdline");
    std::string first;
    if (cmdline) std::getline(cmdline, first, '\0');
    if (!first.empty()) return first.substr(first.rfind('/') + 1);
    std::ifstream comm(proc + "/comm");
    std::string name;
    if (comm) std::getline(comm, name);
    return name;
}

namespace {

// The bus daemon's one-value answer of `type` to `method` about a bus name; null when the bus cannot
// tell. The caller unrefs it.
GVariant* daemonanswer(const char* method, const char* name, const char* type) {
    GVariant* arg = g_variant_new_string(name);
    GVariant* r = busdaemoncall(method, g_variant_new_tuple(&arg, 1), type);
    if (!r) return nullptr;
    GVariant* v = g_variant_get_child_value(r, 0);
    g_variant_unref(r);
    return v;
}

// The process id of a bus name's owner; 0 when the bus cannot tell.
uint32_t ownerpid(const char* name) {
    GVariant* v = daemonanswer("GetConnectionUnixProcessID", name, "(u)");
    if (!v) return 0;
    const uint32_t pid = g_variant_get_uint32(v);
    g_variant_unref(v);
    return pid;
}

// The names of kAEBusNamePrefix on the bus with their owners' process ids, by process id.
std::vector<std::pair<uint32_t, std::string>> programnames() {
    std::vector<std::pair<uint32_t, std::string>> found;
    if (!platipc.bus) return found;
    GVariant* r = busdaemoncall("ListNames", nullptr, "(as)");
    if (!r) return found;
    GVariant* names = g_variant_get_child_value(r, 0);
    for (gsize i = 0, n = g_variant_n_children(names); i < n; i++) {
        GVariant* v = g_variant_get_child_value(names, i);
        const gchar* name = g_variant_get_string(v, nullptr);
        if (std::strncmp(name, kAEBusNamePrefix, std::strlen(kAEBusNamePrefix)) == 0)
            if (const uint32_t pid = ownerpid(name)) found.emplace_back(pid, name);
        g_variant_unref(v);
    }
    g_variant_unref(names);
    g_variant_unref(r);
    std::sort(found.begin(), found.end());
    return found;
}

bool hasowner(const char* name) {
    GVariant* v = daemonanswer("NameHasOwner", name, "(b)");
    if (!v) return false;
    const bool has = g_variant_get_boolean(v);
    g_variant_unref(v);
    return has;
}

// A call under way: its answer, filled on the main thread when the bus gives it.
struct PendingCall {
    bool done = false;
    GVariant* answer = nullptr;
    GError* error = nullptr;
};

void answered(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<PendingCall*>(data);
    call->answer =
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &call->error);
    call->done = true;
}

// The event's number of a failed call.
OSErr callerror(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return userCanceledErr;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY))
        return errAETimeout;
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        return procNotFound;
    if (gchar* remote = g_dbus_error_get_remote_error(error)) {
        const bool ours = std::strcmp(remote, kAEBusErrorName) == 0;
        g_free(remote);
        // The message is the number, after the error's name that GIO puts before it.
        const char* number = std::strrchr(error->message, ' ');
        const long n = number ? std::strtol(number + 1, nullptr, 10) : 0;
        if (ours && n >= -32768 && n < 0) return OSErr(n);
    }
    return errAEEventNotHandled;
}

GVariant* eventbody(const AppleEvent* event) {
    const std::string c = {char(event->eventclass >> 24), char(event->eventclass >> 16),
                           char(event->eventclass >> 8), char(event->eventclass)};
    const std::string i = {char(event->eventid >> 24), char(event->eventid >> 16), char(event->eventid >> 8),
                           char(event->eventid)};
    GVariant* args[3] = {g_variant_new_string(c.c_str()), g_variant_new_string(i.c_str()),
                         AEDescToVariant(&event->params)};
    return g_variant_new_tuple(args, 3);
}

}  // namespace

bool AEFindProgram(const std::string& name, std::string* busname) {
    if (!platipc.bus || name.empty()) return false;
    if (g_dbus_is_name(name.c_str()) && hasowner(name.c_str())) {
        *busname = name;
        return true;
    }
    bool found = false;
    for (const auto& [pid, bus] : programnames())
        if (strcasecmp(AEProcessName(int32_t(pid)).c_str(), name.c_str()) == 0) {
            *busname = bus;
            found = true;
        }
    return found;
}

OSErr AESend(const char* dest, const AppleEvent* event, AppleEvent* reply, int32_t timeout,
             AEIdleProcPtr idle) {
    PlatIpcState& s = platipc;
    if (!s.bus) return procNotFound;
    if (!g_dbus_is_name(dest)) return procNotFound;
    if (!reply) {
        GDBusMessage* message =
            g_dbus_message_new_method_call(dest, kAEBusObjectPath, kAEBusInterface, kAEBusMethod);
        g_dbus_message_set_body(message, eventbody(event));
        g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
        GError* error = nullptr;
        const bool sent =
            g_dbus_connection_send_message(s.bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, &error);
        g_object_unref(message);
        if (error) g_error_free(error);
        if (!sent) return errAEEventNotHandled;
        // A name no one owns is told apart from one that went away before it read the event.
        return hasowner(dest) ? OSErr(0) : procNotFound;
    }
    const gint ms = timeout == kAEDefaultTimeout ? -1
                    : timeout == kAENoTimeout
                        ? G_MAXINT
                        : gint(std::clamp<int64_t>(int64_t(timeout) * 1000 / 60, 1, G_MAXINT));
    PendingCall call;
    GCancellable* cancel = g_cancellable_new();
    // The answer is dispatched in this layer's context, which the wait below runs.
    g_main_context_push_thread_default(s.context);
    g_dbus_connection_call(s.bus, dest, kAEBusObjectPath, kAEBusInterface, kAEBusMethod, eventbody(event),
                           G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, ms, cancel, answered,
                           &call);
    g_main_context_pop_thread_default(s.context);
    GMainContext* const context = s.context;
    uint32_t lastidle = TickCount();
    while (!call.done) {
        pollfd p{s.wakeup, POLLIN, 0};
        poll(&p, 1, 1000 / 60);
        iterate(context);
        if (call.done) break;
        if (idle && TickCount() - lastidle >= 10) {
            lastidle = TickCount();
            if (idle()) g_cancellable_cancel(cancel);
        }
    }
    g_object_unref(cancel);
    OSErr err = 0;
    if (call.error) {
        err = callerror(call.error);
        g_error_free(call.error);
    } else {
        GVariant* body = g_variant_get_child_value(call.answer, 0);
        AEDesc params;
        err = AEDescFromVariant(body, &params);
        g_variant_unref(body);
        if (!err) reply->params = std::move(params);
        g_variant_unref(call.answer);
    }
    return err;
}
