// Libraries the programs load on first use. The programs are built against them (their headers, not
// their shared objects): each function the tree calls is defined here with the library's prototype
// and calls the library's own, bound on its first call (the *Calls.cpp files, written by
// tools/lazycalls). A program that never draws, lays out text, reads TIFF images or parses HTML thus
// neither maps these libraries nor the ones they pull in at start-up.
//
// The definitions are kept out of the programs' exported symbols (this library's link option), so that
// a module that links a library itself (the GTK module links cairo) binds to the library's own.
#pragma once

// The library of that soname, opened on first use; a library that cannot be loaded ends the program
// with its loader's message (the program was built against it, so it is part of the installation).
void* requiredlibrary(const char* soname);

// The library's function of that name; a library without it ends the program in the same way.
void* requiredfunction(void* library, const char* name);

template <class F> F requiredsymbol(void* library, const char* name) {
    return reinterpret_cast<F>(requiredfunction(library, name));
}
