// The functions of libsphinxbase.so.3 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <cmd_ln.h>
#include <err.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libsphinxbase.so.3");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

int(cmd_ln_free_r)(cmd_ln_t* a0) {
    static const auto call = TV_BIND(cmd_ln_free_r);
    return call(a0);
}

cmd_ln_t*(cmd_ln_parse_r)(cmd_ln_t* a0, const arg_t* a1, int32 a2, char** a3, int32 a4) {
    static const auto call = TV_BIND(cmd_ln_parse_r);
    return call(a0, a1, a2, a3, a4);
}

void(err_set_logfp)(FILE* a0) {
    static const auto call = TV_BIND(err_set_logfp);
    call(a0);
}
