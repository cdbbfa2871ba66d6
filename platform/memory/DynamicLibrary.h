// Libraries loaded when first needed: a shared library opened by its name and its functions bound one
// by one, so that a program that never uses it neither loads it nor the libraries it pulls in.
#pragma once
#include <dlfcn.h>

// Opens the library, its symbols kept to itself; null when it is not installed.
inline void* openlibrary(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Binds the library's function of that name to *call: false, *call null, when the library lacks it.
template <class F> bool bindsymbol(void* lib, const char* name, F* call) {
    *call = reinterpret_cast<F>(dlsym(lib, name));
    return *call != nullptr;
}
