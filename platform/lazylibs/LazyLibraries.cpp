// Opening the libraries loaded on first use (see LazyLibraries.h).
#include "platform/lazylibs/LazyLibraries.h"
#include "platform/memory/Memory.h"  // TV_ADDRESS_SANITIZER

#include <dlfcn.h>
#if TV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void cannotload(const char* what) {
    const char* why = dlerror();
    std::fprintf(stderr, "cannot load %s: %s\n", what, why ? why : "not found");
    std::abort();
}

}  // namespace

void* requiredlibrary(const char* soname) {
    // Its symbols stay its own: the program binds only the functions it calls, through
    // requiredfunction.
    // What the library's constructors (and those of the libraries it needs) allocate lives as long as
    // the library, the program's life: the leak checker is told not to count it (GLib's does so).
#if TV_ADDRESS_SANITIZER
    __lsan_disable();
#endif
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
#if TV_ADDRESS_SANITIZER
    __lsan_enable();
#endif
    if (!lib) cannotload(soname);
    return lib;  // loaded for the program's life
}

void* requiredfunction(void* library, const char* name) {
    void* f = dlsym(library, name);
    if (!f) cannotload(name);
    return f;
}
