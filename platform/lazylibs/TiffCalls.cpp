// The functions of libtiff.so.6 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <tiffio.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libtiff.so.6");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

TIFF*(TIFFClientOpen)(const char* a0, const char* a1, thandle_t a2, TIFFReadWriteProc a3,
                      TIFFReadWriteProc a4, TIFFSeekProc a5, TIFFCloseProc a6, TIFFSizeProc a7,
                      TIFFMapFileProc a8, TIFFUnmapFileProc a9) {
    static const auto call = TV_BIND(TIFFClientOpen);
    return call(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

void(TIFFClose)(TIFF* a0) {
    static const auto call = TV_BIND(TIFFClose);
    call(a0);
}

int(TIFFGetField)(TIFF* a0, uint32_t a1, ...) {
    static const auto call = TV_BIND(TIFFVGetField);
    va_list ap;
    va_start(ap, a1);
    const auto r = call(a0, a1, ap);
    va_end(ap);
    return r;
}

TIFF*(TIFFOpen)(const char* a0, const char* a1) {
    static const auto call = TV_BIND(TIFFOpen);
    return call(a0, a1);
}

int(TIFFReadRGBAImageOriented)(TIFF* a0, uint32_t a1, uint32_t a2, uint32_t* a3, int a4, int a5) {
    static const auto call = TV_BIND(TIFFReadRGBAImageOriented);
    return call(a0, a1, a2, a3, a4, a5);
}

TIFFErrorHandler(TIFFSetErrorHandler)(TIFFErrorHandler a0) {
    static const auto call = TV_BIND(TIFFSetErrorHandler);
    return call(a0);
}

int(TIFFSetField)(TIFF* a0, uint32_t a1, ...) {
    static const auto call = TV_BIND(TIFFVSetField);
    va_list ap;
    va_start(ap, a1);
    const auto r = call(a0, a1, ap);
    va_end(ap);
    return r;
}

TIFFErrorHandler(TIFFSetWarningHandler)(TIFFErrorHandler a0) {
    static const auto call = TV_BIND(TIFFSetWarningHandler);
    return call(a0);
}

int(TIFFWriteScanline)(TIFF* a0, void* a1, uint32_t a2, uint16_t a3) {
    static const auto call = TV_BIND(TIFFWriteScanline);
    return call(a0, a1, a2, a3);
}
