// The functions of libpocketsphinx.so.3 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <pocketsphinx.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libpocketsphinx.so.3");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

const arg_t*(ps_args)() {
    static const auto call = TV_BIND(ps_args);
    return call();
}

int(ps_end_utt)(ps_decoder_t* a0) {
    static const auto call = TV_BIND(ps_end_utt);
    return call(a0);
}

int(ps_free)(ps_decoder_t* a0) {
    static const auto call = TV_BIND(ps_free);
    return call(a0);
}

const char*(ps_get_hyp)(ps_decoder_t* a0, int32* a1) {
    static const auto call = TV_BIND(ps_get_hyp);
    return call(a0, a1);
}

uint8(ps_get_in_speech)(ps_decoder_t* a0) {
    static const auto call = TV_BIND(ps_get_in_speech);
    return call(a0);
}

ps_decoder_t*(ps_init)(cmd_ln_t* a0) {
    static const auto call = TV_BIND(ps_init);
    return call(a0);
}

int(ps_process_raw)(ps_decoder_t* a0, const int16* a1, size_t a2, int a3, int a4) {
    static const auto call = TV_BIND(ps_process_raw);
    return call(a0, a1, a2, a3, a4);
}

int(ps_set_jsgf_string)(ps_decoder_t* a0, const char* a1, const char* a2) {
    static const auto call = TV_BIND(ps_set_jsgf_string);
    return call(a0, a1, a2);
}

int(ps_set_search)(ps_decoder_t* a0, const char* a1) {
    static const auto call = TV_BIND(ps_set_search);
    return call(a0, a1);
}

int(ps_start_utt)(ps_decoder_t* a0) {
    static const auto call = TV_BIND(ps_start_utt);
    return call(a0);
}

int(ps_unset_search)(ps_decoder_t* a0, const char* a1) {
    static const auto call = TV_BIND(ps_unset_search);
    return call(a0, a1);
}
