// The functions of libduktape.so.207 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <duktape.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// The handle is a function-local static, so the first binding in this file opens the library,
// later ones reuse it, and threads that race here wait for a single load. The result is neither
// tested nor closed here: a failed load has to be dealt with inside requiredlibrary, and the bound
// pointers need the library to stay loaded.
void* library() {
    static void* const lib = requiredlibrary("libduktape.so.207");
    return lib;
}

}  // namespace

// Type and symbol come from the same word, so they cannot drift apart: TV_BIND(duk_pop) looks up
// "duk_pop" and types it as the header declares it.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The parentheses round the name stop a function-like macro of that name from expanding here. The
// header's compile macros call this function with their options in a3; with DUK_COMPILE_SAFE a
// compile error gives a nonzero result and leaves the error on the stack.
duk_int_t(duk_compile_raw)(duk_context* a0, const char* a1, duk_size_t a2, duk_uint_t a3) {
    static const auto call = TV_BIND(duk_compile_raw);
    return call(a0, a1, a2, a3);
}

duk_context*(duk_create_heap)(duk_alloc_function a0, duk_realloc_function a1, duk_free_function a2, void* a3,
                              duk_fatal_function a4) {
    static const auto call = TV_BIND(duk_create_heap);
    return call(a0, a1, a2, a3, a4);
}

void(duk_destroy_heap)(duk_context* a0) {
    static const auto call = TV_BIND(duk_destroy_heap);
    call(a0);
}

void(duk_dup)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_dup);
    call(a0, a1);
}

// A missing global returns 0 but still pushes undefined, so the caller has one value to pop either
// way.
duk_bool_t(duk_get_global_lstring)(duk_context* a0, const char* a1, duk_size_t a2) {
    static const auto call = TV_BIND(duk_get_global_lstring);
    return call(a0, a1, a2);
}

duk_int_t(duk_get_int)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_get_int);
    return call(a0, a1);
}

duk_bool_t(duk_get_prop_string)(duk_context* a0, duk_idx_t a1, const char* a2) {
    static const auto call = TV_BIND(duk_get_prop_string);
    return call(a0, a1, a2);
}

duk_bool_t(duk_is_function)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_is_function);
    return call(a0, a1);
}

duk_bool_t(duk_is_null)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_is_null);
    return call(a0, a1);
}

duk_bool_t(duk_is_object)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_is_object);
    return call(a0, a1);
}

duk_bool_t(duk_is_string)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_is_string);
    return call(a0, a1);
}

duk_bool_t(duk_is_undefined)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_is_undefined);
    return call(a0, a1);
}

// Replaces the value at a1 with its JSON text; the returned pointer belongs to the heap and lasts
// only while that string stays reachable.
const char*(duk_json_encode)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_json_encode);
    return call(a0, a1);
}

// a1 counts the arguments above the function: with [f, x, y] and a1 = 2 the stack ends as
// [result], or as [error] with a nonzero return.
duk_int_t(duk_pcall)(duk_context* a0, duk_idx_t a1) {
    static const auto call = TV_BIND(duk_pcall);
    return call(a0, a1);
}

void(duk_pop)(duk_context* a0) {
    static const auto call = TV_BIND(duk_pop);
    call(a0);
}

void(duk_push_boolean)(duk_context* a0, duk_bool_t a1) {
    static const auto call = TV_BIND(duk_push_boolean);
    call(a0, a1);
}

void(duk_push_int)(duk_context* a0, duk_int_t a1) {
    static const auto call = TV_BIND(duk_push_int);
    call(a0, a1);
}

const char*(duk_push_lstring)(duk_context* a0, const char* a1, duk_size_t a2) {
    static const auto call = TV_BIND(duk_push_lstring);
    return call(a0, a1, a2);
}

void(duk_push_number)(duk_context* a0, duk_double_t a1) {
    static const auto call = TV_BIND(duk_push_number);
    call(a0, a1);
}

const char*(duk_push_string)(duk_context* a0, const char* a1) {
    static const auto call = TV_BIND(duk_push_string);
    return call(a0, a1);
}

const char*(duk_safe_to_lstring)(duk_context* a0, duk_idx_t a1, duk_size_t* a2) {
    static const auto call = TV_BIND(duk_safe_to_lstring);
    return call(a0, a1, a2);
}
