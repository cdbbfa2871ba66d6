// The functions of libjpeg.so.62 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <stdio.h>
#include <jpeglib.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Forwards JPEG compression and decompression calls to libjpeg, opened at the first of them. Each
// function binds its pointer once and passes the caller's structure straight on, so the
// structure's layout in the header must match the library of this soname. The names carry no
// version, so only the soname chooses the library's binary interface.
void* library() {
    static void* const lib = requiredlibrary("libjpeg.so.62");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The header's jpeg_create_compress macro supplies a1 and a2, the header's version and the
// structure's size, which the library checks. A mismatch is reported through the error manager, so
// that must be set, usually with jpeg_std_error, before this call.
void(jpeg_CreateCompress)(j_compress_ptr a0, int a1, size_t a2) {
    static const auto call = TV_BIND(jpeg_CreateCompress);
    call(a0, a1, a2);
}

void(jpeg_CreateDecompress)(j_decompress_ptr a0, int a1, size_t a2) {
    static const auto call = TV_BIND(jpeg_CreateDecompress);
    call(a0, a1, a2);
}

void(jpeg_destroy_compress)(j_compress_ptr a0) {
    static const auto call = TV_BIND(jpeg_destroy_compress);
    call(a0);
}

void(jpeg_destroy_decompress)(j_decompress_ptr a0) {
    static const auto call = TV_BIND(jpeg_destroy_decompress);
    call(a0);
}

void(jpeg_finish_compress)(j_compress_ptr a0) {
    static const auto call = TV_BIND(jpeg_finish_compress);
    call(a0);
}

boolean(jpeg_finish_decompress)(j_decompress_ptr a0) {
    static const auto call = TV_BIND(jpeg_finish_decompress);
    return call(a0);
}

// The library writes through a1 and a2 when compression finishes, so both variables must live
// until then. The caller frees the resulting buffer.
void(jpeg_mem_dest)(j_compress_ptr a0, unsigned char** a1, long unsigned int* a2) {
    static const auto call = TV_BIND(jpeg_mem_dest);
    call(a0, a1, a2);
}

// The data is read in place and must outlive the decompression.
void(jpeg_mem_src)(j_decompress_ptr a0, const unsigned char* a1, long unsigned int a2) {
    static const auto call = TV_BIND(jpeg_mem_src);
    call(a0, a1, a2);
}

int(jpeg_read_header)(j_decompress_ptr a0, boolean a1) {
    static const auto call = TV_BIND(jpeg_read_header);
    return call(a0, a1);
}

// May return fewer lines than a2 asks for, so callers loop on output_scanline.
JDIMENSION(jpeg_read_scanlines)(j_decompress_ptr a0, JSAMPARRAY a1, JDIMENSION a2) {
    static const auto call = TV_BIND(jpeg_read_scanlines);
    return call(a0, a1, a2);
}

void(jpeg_set_defaults)(j_compress_ptr a0) {
    static const auto call = TV_BIND(jpeg_set_defaults);
    call(a0);
}

void(jpeg_set_quality)(j_compress_ptr a0, int a1, boolean a2) {
    static const auto call = TV_BIND(jpeg_set_quality);
    call(a0, a1, a2);
}

void(jpeg_start_compress)(j_compress_ptr a0, boolean a1) {
    static const auto call = TV_BIND(jpeg_start_compress);
    call(a0, a1);
}

boolean(jpeg_start_decompress)(j_decompress_ptr a0) {
    static const auto call = TV_BIND(jpeg_start_decompress);
    return call(a0);
}

struct jpeg_error_mgr*(jpeg_std_error)(struct jpeg_error_mgr* a0) {
    static const auto call = TV_BIND(jpeg_std_error);
    return call(a0);
}

JDIMENSION(jpeg_write_scanlines)(j_compress_ptr a0, JSAMPARRAY a1, JDIMENSION a2) {
    static const auto call = TV_BIND(jpeg_write_scanlines);
    return call(a0, a1, a2);
}
