// The functions of libgif.so.7 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <gif_lib.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Decoding and encoding calls share this one handle, so using either side loads the library for
// both.
void* library() {
    static void* const lib = requiredlibrary("libgif.so.7");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// giflib returns GIF_OK, 1, for success and GIF_ERROR, 0, for failure, the reverse of the
// zero-is-success habit. The error code goes to a1.
int(DGifCloseFile)(GifFileType* a0, int* a1) {
    static const auto call = TV_BIND(DGifCloseFile);
    return call(a0, a1);
}

// The header is read through a1 before this returns, so the source behind a0 must be ready
// beforehand.
GifFileType*(DGifOpen)(void* a0, InputFunc a1, int* a2) {
    static const auto call = TV_BIND(DGifOpen);
    return call(a0, a1, a2);
}

// a1 indexes the saved images, so DGifSlurp has to come first; an image without a graphics control
// block gives GIF_ERROR.
int(DGifSavedExtensionToGCB)(GifFileType* a0, int a1, GraphicsControlBlock* a2) {
    static const auto call = TV_BIND(DGifSavedExtensionToGCB);
    return call(a0, a1, a2);
}

int(DGifSlurp)(GifFileType* a0) {
    static const auto call = TV_BIND(DGifSlurp);
    return call(a0);
}

// Writes the trailer that ends the GIF, so the output is incomplete until this has run.
int(EGifCloseFile)(GifFileType* a0, int* a1) {
    static const auto call = TV_BIND(EGifCloseFile);
    return call(a0, a1);
}

GifFileType*(EGifOpen)(void* a0, OutputFunc a1, int* a2) {
    static const auto call = TV_BIND(EGifOpen);
    return call(a0, a1, a2);
}

int(EGifPutImageDesc)(GifFileType* a0, const int a1, const int a2, const int a3, const int a4, const _Bool a5,
                      const ColorMapObject* a6) {
    static const auto call = TV_BIND(EGifPutImageDesc);
    return call(a0, a1, a2, a3, a4, a5, a6);
}

// a2 counts pixels: a 4 by 3 image takes three calls of 4, after its EGifPutImageDesc.
int(EGifPutLine)(GifFileType* a0, GifPixelType* a1, int a2) {
    static const auto call = TV_BIND(EGifPutLine);
    return call(a0, a1, a2);
}

int(EGifPutScreenDesc)(GifFileType* a0, const int a1, const int a2, const int a3, const int a4,
                       const ColorMapObject* a5) {
    static const auto call = TV_BIND(EGifPutScreenDesc);
    return call(a0, a1, a2, a3, a4, a5);
}

// Must come before EGifPutScreenDesc, which writes the version into the header.
void(EGifSetGifVersion)(GifFileType* a0, const _Bool a1) {
    static const auto call = TV_BIND(EGifSetGifVersion);
    call(a0, a1);
}

void(GifFreeMapObject)(ColorMapObject* a0) {
    static const auto call = TV_BIND(GifFreeMapObject);
    call(a0);
}

// a0 must be a power of two, or the result is null: 200 colours need a map of 256.
ColorMapObject*(GifMakeMapObject)(int a0, const GifColorType* a1) {
    static const auto call = TV_BIND(GifMakeMapObject);
    return call(a0, a1);
}

// a2 holds the largest palette size on entry and the size used on return. The three input planes
// and the index output a6 each hold a0 * a1 bytes.
int(GifQuantizeBuffer)(unsigned int a0, unsigned int a1, int* a2, GifByteType* a3, GifByteType* a4,
                       GifByteType* a5, GifByteType* a6, GifColorType* a7) {
    static const auto call = TV_BIND(GifQuantizeBuffer);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}
