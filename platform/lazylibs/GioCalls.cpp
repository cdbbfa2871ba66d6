// The functions of libgio-2.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <gio/gio.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// A program that links these definitions but never talks to D-Bus through them does not load GIO
// from here.
void* library() {
    static void* const lib = requiredlibrary("libgio-2.0.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// Returns a reference to the process-wide shared connection for that bus, so release it with
// g_object_unref and do not close it: other users may hold the same one.
GDBusConnection*(g_bus_get_sync)(GBusType a0, GCancellable* a1, GError** a2) {
    static const auto call = TV_BIND(g_bus_get_sync);
    return call(a0, a1, a2);
}

// Can be called from another thread, which is how a blocking call given the same cancellable is
// made to return early.
void(g_cancellable_cancel)(GCancellable* a0) {
    static const auto call = TV_BIND(g_cancellable_cancel);
    call(a0);
}

GCancellable*(g_cancellable_new)() {
    static const auto call = TV_BIND(g_cancellable_new);
    return call();
}

// Returns at once; a10 later runs in the main context that was the thread's default at the time of
// the call, so that context has to be iterated. The timeout a8 is in milliseconds, with -1 for the
// default, and a floating a5 is consumed.
void(g_dbus_connection_call)(GDBusConnection* a0, const gchar* a1, const gchar* a2, const gchar* a3,
                             const gchar* a4, GVariant* a5, const GVariantType* a6, GDBusCallFlags a7,
                             gint a8, GCancellable* a9, GAsyncReadyCallback a10, gpointer a11) {
    static const auto call = TV_BIND(g_dbus_connection_call);
    call(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}

// To be called from the callback of g_dbus_connection_call with its result a1. A null return means
// failure with a2 set; otherwise the caller owns the reply tuple and unrefs it.
GVariant*(g_dbus_connection_call_finish)(GDBusConnection* a0, GAsyncResult* a1, GError** a2) {
    static const auto call = TV_BIND(g_dbus_connection_call_finish);
    return call(a0, a1, a2);
}

// Blocks the calling thread until the reply, the timeout a8 or a cancel through a9, so it stalls
// any main loop on that thread. If a6 is given, a reply of another type is an error.
GVariant*(g_dbus_connection_call_sync)(GDBusConnection* a0, const gchar* a1, const gchar* a2, const gchar* a3,
                                       const gchar* a4, GVariant* a5, const GVariantType* a6,
                                       GDBusCallFlags a7, gint a8, GCancellable* a9, GError** a10) {
    static const auto call = TV_BIND(g_dbus_connection_call_sync);
    return call(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

gboolean(g_dbus_connection_close_sync)(GDBusConnection* a0, GCancellable* a1, GError** a2) {
    static const auto call = TV_BIND(g_dbus_connection_close_sync);
    return call(a0, a1, a2);
}

// A null a1 broadcasts the signal. Success means that the message was queued, not that it was
// delivered.
gboolean(g_dbus_connection_emit_signal)(GDBusConnection* a0, const gchar* a1, const gchar* a2,
                                        const gchar* a3, const gchar* a4, GVariant* a5, GError** a6) {
    static const auto call = TV_BIND(g_dbus_connection_emit_signal);
    return call(a0, a1, a2, a3, a4, a5, a6);
}

// Blocks until queued messages are written out; a process that exits right after sending needs it,
// or the last messages can be lost.
gboolean(g_dbus_connection_flush_sync)(GDBusConnection* a0, GCancellable* a1, GError** a2) {
    static const auto call = TV_BIND(g_dbus_connection_flush_sync);
    return call(a0, a1, a2);
}

const gchar*(g_dbus_connection_get_unique_name)(GDBusConnection* a0) {
    static const auto call = TV_BIND(g_dbus_connection_get_unique_name);
    return call(a0);
}

// Makes a private connection, unlike g_bus_get_sync. For a message bus the flags a1 must include
// G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION, or no Hello is sent and the bus gives no unique
// name.
GDBusConnection*(g_dbus_connection_new_for_address_sync)(const gchar* a0, GDBusConnectionFlags a1,
                                                         GDBusAuthObserver* a2, GCancellable* a3,
                                                         GError** a4) {
    static const auto call = TV_BIND(g_dbus_connection_new_for_address_sync);
    return call(a0, a1, a2, a3, a4);
}

// Returns an id for g_dbus_connection_unregister_object, or 0 with a6 set, for instance when the
// interface is already exported at path a1. a5 frees a4 once the object is unregistered.
guint(g_dbus_connection_register_object)(GDBusConnection* a0, const gchar* a1, GDBusInterfaceInfo* a2,
                                         const GDBusInterfaceVTable* a3, gpointer a4, GDestroyNotify a5,
                                         GError** a6) {
    static const auto call = TV_BIND(g_dbus_connection_register_object);
    return call(a0, a1, a2, a3, a4, a5, a6);
}

// The serial given to the message is stored through a3, which may be null.
gboolean(g_dbus_connection_send_message)(GDBusConnection* a0, GDBusMessage* a1, GDBusSendMessageFlags a2,
                                         volatile guint32* a3, GError** a4) {
    static const auto call = TV_BIND(g_dbus_connection_send_message);
    return call(a0, a1, a2, a3, a4);
}

// Connections from g_bus_get_sync start with this on, and the process is then ended when the bus
// closes the connection; pass FALSE to outlive it.
void(g_dbus_connection_set_exit_on_close)(GDBusConnection* a0, gboolean a1) {
    static const auto call = TV_BIND(g_dbus_connection_set_exit_on_close);
    call(a0, a1);
}

// a1 to a5 filter by sender, interface, member, path and first string argument, and null matches
// anything. Keep the returned id, as g_dbus_connection_signal_unsubscribe needs it.
guint(g_dbus_connection_signal_subscribe)(GDBusConnection* a0, const gchar* a1, const gchar* a2,
                                          const gchar* a3, const gchar* a4, const gchar* a5,
                                          GDBusSignalFlags a6, GDBusSignalCallback a7, gpointer a8,
                                          GDestroyNotify a9) {
    static const auto call = TV_BIND(g_dbus_connection_signal_subscribe);
    return call(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

void(g_dbus_connection_signal_unsubscribe)(GDBusConnection* a0, guint a1) {
    static const auto call = TV_BIND(g_dbus_connection_signal_unsubscribe);
    call(a0, a1);
}

gboolean(g_dbus_connection_unregister_object)(GDBusConnection* a0, guint a1) {
    static const auto call = TV_BIND(g_dbus_connection_unregister_object);
    return call(a0, a1);
}

// Returns a new string to be freed with g_free, or null if the error did not come from the remote
// side.
gchar*(g_dbus_error_get_remote_error)(const GError* a0) {
    static const auto call = TV_BIND(g_dbus_error_get_remote_error);
    return call(a0);
}

// The header's G_DBUS_ERROR macro expands to this call, so comparing an error domain with it also
// binds the library.
GQuark(g_dbus_error_quark)() {
    static const auto call = TV_BIND(g_dbus_error_quark);
    return call();
}

gboolean(g_dbus_is_name)(const gchar* a0) {
    static const auto call = TV_BIND(g_dbus_is_name);
    return call(a0);
}

GDBusMessageFlags(g_dbus_message_get_flags)(GDBusMessage* a0) {
    static const auto call = TV_BIND(g_dbus_message_get_flags);
    return call(a0);
}

// Stays 0 until the message has been sent or given a serial.
guint32(g_dbus_message_get_serial)(GDBusMessage* a0) {
    static const auto call = TV_BIND(g_dbus_message_get_serial);
    return call(a0);
}

GDBusMessage*(g_dbus_message_new_method_call)(const gchar* a0, const gchar* a1, const gchar* a2,
                                              const gchar* a3) {
    static const auto call = TV_BIND(g_dbus_message_new_method_call);
    return call(a0, a1, a2, a3);
}

// The body must be a tuple, even for one argument: a lone string travels as "(s)". A floating
// variant is taken over.
void(g_dbus_message_set_body)(GDBusMessage* a0, GVariant* a1) {
    static const auto call = TV_BIND(g_dbus_message_set_body);
    call(a0, a1);
}

void(g_dbus_message_set_flags)(GDBusMessage* a0, GDBusMessageFlags a1) {
    static const auto call = TV_BIND(g_dbus_message_set_flags);
    call(a0, a1);
}

GDBusMessage*(g_dbus_method_invocation_get_message)(GDBusMethodInvocation* a0) {
    static const auto call = TV_BIND(g_dbus_method_invocation_get_message);
    return call(a0);
}

// The tuple belongs to the invocation, so it is not unreffed and must be read or referenced before
// the reply.
GVariant*(g_dbus_method_invocation_get_parameters)(GDBusMethodInvocation* a0) {
    static const auto call = TV_BIND(g_dbus_method_invocation_get_parameters);
    return call(a0);
}

const gchar*(g_dbus_method_invocation_get_sender)(GDBusMethodInvocation* a0) {
    static const auto call = TV_BIND(g_dbus_method_invocation_get_sender);
    return call(a0);
}

// Sends the error reply and gives up the caller's reference to a0, so the invocation must not be
// touched afterwards. a1 has to be a valid D-Bus error name.
void(g_dbus_method_invocation_return_dbus_error)(GDBusMethodInvocation* a0, const gchar* a1,
                                                 const gchar* a2) {
    static const auto call = TV_BIND(g_dbus_method_invocation_return_dbus_error);
    call(a0, a1, a2);
}

// Ends the invocation just as the error reply does: exactly one of them per call. a1 is a tuple,
// or null for an empty reply.
void(g_dbus_method_invocation_return_value)(GDBusMethodInvocation* a0, GVariant* a1) {
    static const auto call = TV_BIND(g_dbus_method_invocation_return_value);
    call(a0, a1);
}

// Returns null for an unknown name. The result lives inside the node info, so it needs its own
// reference to outlast g_dbus_node_info_unref.
GDBusInterfaceInfo*(g_dbus_node_info_lookup_interface)(GDBusNodeInfo* a0, const gchar* a1) {
    static const auto call = TV_BIND(g_dbus_node_info_lookup_interface);
    return call(a0, a1);
}

// Malformed XML gives null with a1 set; a good result is owned by the caller until
// g_dbus_node_info_unref.
GDBusNodeInfo*(g_dbus_node_info_new_for_xml)(const gchar* a0, GError** a1) {
    static const auto call = TV_BIND(g_dbus_node_info_new_for_xml);
    return call(a0, a1);
}

void(g_dbus_node_info_unref)(GDBusNodeInfo* a0) {
    static const auto call = TV_BIND(g_dbus_node_info_unref);
    call(a0);
}

// Stands behind the G_IO_ERROR macro, the domain in which cancellation and timeouts are reported.
GQuark(g_io_error_quark)() {
    static const auto call = TV_BIND(g_io_error_quark);
    return call();
}
