// The functions of libglib-2.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <glib.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Stands in for the library at link time: each forwarder below has the name and signature that
// glib.h declares, so callers build as usual and land here. Its first call goes through TV_BIND to
// library(), which opens the library, then looks up its own name there and keeps the address in a
// function-local static; later calls go straight through that pointer. Both statics are
// initialised once even when threads race, the late ones waiting for the first. No forwarder tests
// its pointer, so requiredlibrary and requiredsymbol must deliver or not return.
void* library() {
    static void* const lib = requiredlibrary("libglib-2.0.so.0");
    return lib;
}

}  // namespace

// One argument serves twice: decltype(&::name) takes the pointer type from the header's
// declaration and #name gives the string to look up, so type and symbol can't drift apart. The
// parentheses round the function names below keep a function-like macro of the same name from
// expanding in the definition. A definition whose parameters differ from the header's would be a
// second overload, which makes &::name ambiguous and stops the build.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The bytes still belong to a0 and last as long as it does. Their length comes back through a1 and
// matters, because no terminator is promised and the pointer can be null when the length is 0.
gconstpointer(g_bytes_get_data)(GBytes* a0, gsize* a1) {
    static const auto call = TV_BIND(g_bytes_get_data);
    return call(a0, a1);
}

GBytes*(g_bytes_new)(gconstpointer a0, gsize a1) {
    static const auto call = TV_BIND(g_bytes_new);
    return call(a0, a1);
}

void(g_bytes_unref)(GBytes* a0) {
    static const auto call = TV_BIND(g_bytes_unref);
    call(a0);
}

// Takes the address of the error pointer so that it can null it after freeing, which makes the
// variable fit for the next call that reports errors. g_error_free gets the pointer by value and
// leaves the caller's copy dangling.
void(g_clear_error)(GError** a0) {
    static const auto call = TV_BIND(g_clear_error);
    call(a0);
}

void(g_error_free)(GError* a0) {
    static const auto call = TV_BIND(g_error_free);
    call(a0);
}

gboolean(g_error_matches)(const GError* a0, GQuark a1, gint a2) {
    static const auto call = TV_BIND(g_error_matches);
    return call(a0, a1, a2);
}

gchar*(g_filename_from_uri)(const gchar* a0, gchar** a1, GError** a2) {
    static const auto call = TV_BIND(g_filename_from_uri);
    return call(a0, a1, a2);
}

gchar*(g_filename_to_uri)(const gchar* a0, const gchar* a1, GError** a2) {
    static const auto call = TV_BIND(g_filename_to_uri);
    return call(a0, a1, a2);
}

void(g_free)(gpointer a0) {
    static const auto call = TV_BIND(g_free);
    call(a0);
}

const gchar*(g_get_host_name)() {
    static const auto call = TV_BIND(g_get_host_name);
    return call();
}

void(g_list_free_full)(GList* a0, GDestroyNotify a1) {
    static const auto call = TV_BIND(g_list_free_full);
    call(a0, a1);
}

gboolean(g_main_context_acquire)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_acquire);
    return call(a0);
}

// Takes the priority that prepare stored and the descriptors that query listed, once the caller
// has polled them; true means that sources are ready for dispatch. The thread must hold the
// context through g_main_context_acquire for this whole sequence.
gboolean(g_main_context_check)(GMainContext* a0, gint a1, GPollFD* a2, gint a3) {
    static const auto call = TV_BIND(g_main_context_check);
    return call(a0, a1, a2, a3);
}

void(g_main_context_dispatch)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_dispatch);
    call(a0);
}

gboolean(g_main_context_iteration)(GMainContext* a0, gboolean a1) {
    static const auto call = TV_BIND(g_main_context_iteration);
    return call(a0, a1);
}

GMainContext*(g_main_context_new)() {
    static const auto call = TV_BIND(g_main_context_new);
    return call();
}

void(g_main_context_pop_thread_default)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_pop_thread_default);
    call(a0);
}

gboolean(g_main_context_prepare)(GMainContext* a0, gint* a1) {
    static const auto call = TV_BIND(g_main_context_prepare);
    return call(a0, a1);
}

void(g_main_context_push_thread_default)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_push_thread_default);
    call(a0);
}

// Returns the number of descriptors needed, which can exceed a4, the room in a3. With room for 4
// and a result of 6, the caller must grow the array and ask again before polling, or two
// descriptors go unwatched.
gint(g_main_context_query)(GMainContext* a0, gint a1, gint* a2, GPollFD* a3, gint a4) {
    static const auto call = TV_BIND(g_main_context_query);
    return call(a0, a1, a2, a3, a4);
}

void(g_main_context_release)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_release);
    call(a0);
}

void(g_main_context_unref)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_unref);
    call(a0);
}

GMainLoop*(g_main_loop_new)(GMainContext* a0, gboolean a1) {
    static const auto call = TV_BIND(g_main_loop_new);
    return call(a0, a1);
}

void(g_main_loop_quit)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_quit);
    call(a0);
}

void(g_main_loop_run)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_run);
    call(a0);
}

void(g_main_loop_unref)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_unref);
    call(a0);
}

// A length of -1 in a1 means that the text ends at its NUL. On failure a2 points at the first bad
// byte: for the three bytes 61 62 FF it is a0 + 2, so the text before it is still usable.
gboolean(g_utf8_validate)(const gchar* a0, gssize a1, const gchar** a2) {
    static const auto call = TV_BIND(g_utf8_validate);
    return call(a0, a1, a2);
}

void(g_variant_builder_add_value)(GVariantBuilder* a0, GVariant* a1) {
    static const auto call = TV_BIND(g_variant_builder_add_value);
    call(a0, a1);
}

void(g_variant_builder_clear)(GVariantBuilder* a0) {
    static const auto call = TV_BIND(g_variant_builder_clear);
    call(a0);
}

// Hands over the finished value as a floating reference and leaves the builder needing a new init
// before reuse. g_variant_builder_clear is for a builder given up before this point.
GVariant*(g_variant_builder_end)(GVariantBuilder* a0) {
    static const auto call = TV_BIND(g_variant_builder_end);
    return call(a0);
}

void(g_variant_builder_init)(GVariantBuilder* a0, const GVariantType* a1) {
    static const auto call = TV_BIND(g_variant_builder_init);
    call(a0, a1);
}

GVariantClass(g_variant_classify)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_classify);
    return call(a0);
}

gboolean(g_variant_get_boolean)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_boolean);
    return call(a0);
}

guint8(g_variant_get_byte)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_byte);
    return call(a0);
}

GVariant*(g_variant_get_child_value)(GVariant* a0, gsize a1) {
    static const auto call = TV_BIND(g_variant_get_child_value);
    return call(a0, a1);
}

GBytes*(g_variant_get_data_as_bytes)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_data_as_bytes);
    return call(a0);
}

gdouble(g_variant_get_double)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_double);
    return call(a0);
}

gint16(g_variant_get_int16)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_int16);
    return call(a0);
}

gint32(g_variant_get_int32)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_int32);
    return call(a0);
}

gint64(g_variant_get_int64)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_int64);
    return call(a0);
}

GVariant*(g_variant_get_normal_form)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_normal_form);
    return call(a0);
}

const gchar*(g_variant_get_string)(GVariant* a0, gsize* a1) {
    static const auto call = TV_BIND(g_variant_get_string);
    return call(a0, a1);
}

const gchar*(g_variant_get_type_string)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_type_string);
    return call(a0);
}

guint16(g_variant_get_uint16)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_uint16);
    return call(a0);
}

guint32(g_variant_get_uint32)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_uint32);
    return call(a0);
}

guint64(g_variant_get_uint64)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_uint64);
    return call(a0);
}

GVariant*(g_variant_get_variant)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_get_variant);
    return call(a0);
}

gboolean(g_variant_is_of_type)(GVariant* a0, const GVariantType* a1) {
    static const auto call = TV_BIND(g_variant_is_of_type);
    return call(a0, a1);
}

// Null means either that the key is missing or that its value isn't of type a2. A value found
// comes back as a reference that the caller must drop with g_variant_unref.
GVariant*(g_variant_lookup_value)(GVariant* a0, const gchar* a1, const GVariantType* a2) {
    static const auto call = TV_BIND(g_variant_lookup_value);
    return call(a0, a1, a2);
}

gsize(g_variant_n_children)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_n_children);
    return call(a0);
}

GVariant*(g_variant_new_boolean)(gboolean a0) {
    static const auto call = TV_BIND(g_variant_new_boolean);
    return call(a0);
}

GVariant*(g_variant_new_dict_entry)(GVariant* a0, GVariant* a1) {
    static const auto call = TV_BIND(g_variant_new_dict_entry);
    return call(a0, a1);
}

GVariant*(g_variant_new_double)(gdouble a0) {
    static const auto call = TV_BIND(g_variant_new_double);
    return call(a0);
}

GVariant*(g_variant_new_from_bytes)(const GVariantType* a0, GBytes* a1, gboolean a2) {
    static const auto call = TV_BIND(g_variant_new_from_bytes);
    return call(a0, a1, a2);
}

GVariant*(g_variant_new_int16)(gint16 a0) {
    static const auto call = TV_BIND(g_variant_new_int16);
    return call(a0);
}

GVariant*(g_variant_new_int32)(gint32 a0) {
    static const auto call = TV_BIND(g_variant_new_int32);
    return call(a0);
}

GVariant*(g_variant_new_int64)(gint64 a0) {
    static const auto call = TV_BIND(g_variant_new_int64);
    return call(a0);
}

GVariant*(g_variant_new_string)(const gchar* a0) {
    static const auto call = TV_BIND(g_variant_new_string);
    return call(a0);
}

GVariant*(g_variant_new_tuple)(GVariant* const* a0, gsize a1) {
    static const auto call = TV_BIND(g_variant_new_tuple);
    return call(a0, a1);
}

GVariant*(g_variant_new_uint32)(guint32 a0) {
    static const auto call = TV_BIND(g_variant_new_uint32);
    return call(a0);
}

GVariant*(g_variant_new_variant)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_new_variant);
    return call(a0);
}

// With a3 null, text left over after the value is an error; otherwise a3 receives the place where
// parsing stopped. The result is a full reference, not a floating one.
GVariant*(g_variant_parse)(const GVariantType* a0, const gchar* a1, const gchar* a2, const gchar** a3,
                           GError** a4) {
    static const auto call = TV_BIND(g_variant_parse);
    return call(a0, a1, a2, a3, a4);
}

gchar*(g_variant_print)(GVariant* a0, gboolean a1) {
    static const auto call = TV_BIND(g_variant_print);
    return call(a0, a1);
}

// The g_variant_new_ calls return floating references, which a container such as a tuple takes
// over when the value is put in it. A value kept on its own must be sunk here first, so that one
// later g_variant_unref balances it.
GVariant*(g_variant_ref_sink)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_ref_sink);
    return call(a0);
}

// The G_VARIANT_TYPE macro expands to a call of this function, so it is needed although no caller
// writes its name.
const GVariantType*(g_variant_type_checked_)(const gchar* a0) {
    static const auto call = TV_BIND(g_variant_type_checked_);
    return call(a0);
}

void(g_variant_unref)(GVariant* a0) {
    static const auto call = TV_BIND(g_variant_unref);
    call(a0);
}
