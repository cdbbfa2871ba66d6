// The functions of libpng16.so.16 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <png.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Defines libpng's own function names as thin forwarders, so callers include png.h and call as
// usual without linking the library. The first call of a forwarder asks library() for the shared
// handle, looks up the symbol of the same name and keeps the pointer in a function-local static;
// later calls go straight through that pointer. The arguments pass through unchanged, so libpng's
// own rules on call order and ownership still bind the caller. The handle and the pointers are the
// only state here.
void* library() {
    static void* const lib = requiredlibrary("libpng16.so.16");
    return lib;
}

}  // namespace

// The type comes from the declaration in png.h and the symbol name from the same token, so the
// pointer cannot differ in signature from the header. The lookup is given the library's handle
// because the plain name would mean the forwarder itself.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The parentheses around the name keep a function-like macro of the same name in the header from
// expanding here; the other definitions follow the same pattern.
png_infop(png_create_info_struct)(png_const_structrp __restrict a0) {
    // A local static is initialised once even when several threads make the first call together.
    static const auto call = TV_BIND(png_create_info_struct);
    return call(a0);
}

// a0 is the version string the caller was compiled with. libpng compares it with its own version
// and returns null on a mismatch, which matters here because the library is chosen at run time.
png_structp(png_create_read_struct)(png_const_charp a0, png_voidp a1, png_error_ptr a2, png_error_ptr a3) {
    static const auto call = TV_BIND(png_create_read_struct);
    return call(a0, a1, a2, a3);
}

png_structp(png_create_write_struct)(png_const_charp a0, png_voidp a1, png_error_ptr a2, png_error_ptr a3) {
    static const auto call = TV_BIND(png_create_write_struct);
    return call(a0, a1, a2, a3);
}

void(png_destroy_read_struct)(png_structpp a0, png_infopp a1, png_infopp a2) {
    static const auto call = TV_BIND(png_destroy_read_struct);
    call(a0, a1, a2);
}

void(png_destroy_write_struct)(png_structpp a0, png_infopp a1) {
    static const auto call = TV_BIND(png_destroy_write_struct);
    call(a0, a1);
}

void(png_error)(png_const_structrp __restrict a0, png_const_charp a1) {
    static const auto call = TV_BIND(png_error);
    call(a0, a1);
    // png_error leaves through the error handler or a longjmp and does not return. The call
    // through a pointer may not carry that promise, so it is restated for the compiler.
    __builtin_unreachable();
}

png_uint_32(png_get_image_height)(png_const_structrp __restrict a0, png_const_inforp __restrict a1) {
    static const auto call = TV_BIND(png_get_image_height);
    return call(a0, a1);
}

png_uint_32(png_get_image_width)(png_const_structrp __restrict a0, png_const_inforp __restrict a1) {
    static const auto call = TV_BIND(png_get_image_width);
    return call(a0, a1);
}

png_voidp(png_get_io_ptr)(png_const_structrp __restrict a0) {
    static const auto call = TV_BIND(png_get_io_ptr);
    return call(a0);
}

int(png_image_begin_read_from_file)(png_imagep a0, const char* a1) {
    static const auto call = TV_BIND(png_image_begin_read_from_file);
    return call(a0, a1);
}

int(png_image_begin_read_from_memory)(png_imagep a0, png_const_voidp a1, size_t a2) {
    static const auto call = TV_BIND(png_image_begin_read_from_memory);
    return call(a0, a1, a2);
}

// a3 is the signed row stride; a negative one fills the buffer from the bottom row up. It follows
// one of the two begin calls on the same image.
int(png_image_finish_read)(png_imagep a0, png_const_colorp a1, void* a2, png_int_32 a3, void* a4) {
    static const auto call = TV_BIND(png_image_finish_read);
    return call(a0, a1, a2, a3, a4);
}

void(png_image_free)(png_imagep a0) {
    static const auto call = TV_BIND(png_image_free);
    call(a0);
}

void(png_init_io)(png_structrp __restrict a0, png_FILE_p a1) {
    static const auto call = TV_BIND(png_init_io);
    call(a0, a1);
}

void(png_read_end)(png_structrp __restrict a0, png_inforp __restrict a1) {
    static const auto call = TV_BIND(png_read_end);
    call(a0, a1);
}

void(png_read_image)(png_structrp __restrict a0, png_bytepp a1) {
    static const auto call = TV_BIND(png_read_image);
    call(a0, a1);
}

void(png_read_info)(png_structrp __restrict a0, png_inforp __restrict a1) {
    static const auto call = TV_BIND(png_read_info);
    call(a0, a1);
}

// Call this after the png_set_ transformations, so that the info describes the rows as they will
// be delivered.
void(png_read_update_info)(png_structrp __restrict a0, png_inforp __restrict a1) {
    static const auto call = TV_BIND(png_read_update_info);
    call(a0, a1);
}

void(png_set_IHDR)(png_const_structrp __restrict a0, png_inforp __restrict a1, png_uint_32 a2, png_uint_32 a3,
                   int a4, int a5, int a6, int a7, int a8) {
    static const auto call = TV_BIND(png_set_IHDR);
    call(a0, a1, a2, a3, a4, a5, a6, a7, a8);
}

void(png_set_add_alpha)(png_structrp __restrict a0, png_uint_32 a1, int a2) {
    static const auto call = TV_BIND(png_set_add_alpha);
    call(a0, a1, a2);
}

void(png_set_expand)(png_structrp __restrict a0) {
    static const auto call = TV_BIND(png_set_expand);
    call(a0);
}

void(png_set_gray_to_rgb)(png_structrp __restrict a0) {
    static const auto call = TV_BIND(png_set_gray_to_rgb);
    call(a0);
}

// Returns the number of passes over the rows: 7 for an interlaced image, 1 otherwise.
int(png_set_interlace_handling)(png_structrp __restrict a0) {
    static const auto call = TV_BIND(png_set_interlace_handling);
    return call(a0);
}

// The png_jmpbuf macro expands to this call. Only the buffer's address is returned, so setjmp
// still runs in the caller's frame, as it must.
jmp_buf*(png_set_longjmp_fn)(png_structrp __restrict a0, png_longjmp_ptr a1, size_t a2) {
    static const auto call = TV_BIND(png_set_longjmp_fn);
    return call(a0, a1, a2);
}

void(png_set_read_fn)(png_structrp __restrict a0, png_voidp a1, png_rw_ptr a2) {
    static const auto call = TV_BIND(png_set_read_fn);
    call(a0, a1, a2);
}

// The info keeps the row pointers without copying the pixels, so the rows must live until
// png_write_png has used them.
void(png_set_rows)(png_const_structrp __restrict a0, png_inforp __restrict a1, png_bytepp a2) {
    static const auto call = TV_BIND(png_set_rows);
    call(a0, a1, a2);
}

void(png_set_strip_16)(png_structrp __restrict a0) {
    static const auto call = TV_BIND(png_set_strip_16);
    call(a0);
}

void(png_set_write_fn)(png_structrp __restrict a0, png_voidp a1, png_rw_ptr a2, png_flush_ptr a3) {
    static const auto call = TV_BIND(png_set_write_fn);
    call(a0, a1, a2, a3);
}

void(png_write_end)(png_structrp __restrict a0, png_inforp __restrict a1) {
    static const auto call = TV_BIND(png_write_end);
    call(a0, a1);
}

void(png_write_info)(png_structrp __restrict a0, png_const_inforp __restrict a1) {
    static const auto call = TV_BIND(png_write_info);
    call(a0, a1);
}

void(png_write_png)(png_structrp __restrict a0, png_inforp __restrict a1, int a2, png_voidp a3) {
    static const auto call = TV_BIND(png_write_png);
    call(a0, a1, a2, a3);
}

void(png_write_row)(png_structrp __restrict a0, png_const_bytep a1) {
    static const auto call = TV_BIND(png_write_row);
    call(a0, a1);
}
