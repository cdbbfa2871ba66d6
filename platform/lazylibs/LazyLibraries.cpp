// Opening the libraries loaded on first use (see LazyLibraries.h).
#include "platform/lazylibs/LazyLibraries.h"

#include <dlfcn.h>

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
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) cannotload(soname);
    return lib;  // loaded for the program's life
}

void* requiredfunction(void* library, const char* name) {
    void* f = dlsym(library, name);
    if (!f) cannotload(name);
    return f;
}
