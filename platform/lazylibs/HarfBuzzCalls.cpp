// The functions of libharfbuzz.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <hb.h>
#include <hb-ft.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Forwards text shaping calls to HarfBuzz, binding each symbol once. A buffer is created, filled
// with code points, given its direction, script and language, and then shaped with a font made
// from a FreeType face. Glyphs and positions are read from that same buffer before it is
// destroyed.
void* library() {
    static void* const lib = requiredlibrary("libharfbuzz.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// a3 and a4 pick the run to shape inside the a2 code points of a1, and the rest serves as context
// for joining. For 10 code points with a3 = 4 and a4 = 3, items 4 to 6 are added.
void(hb_buffer_add_utf32)(hb_buffer_t* a0, const uint32_t* a1, int a2, unsigned int a3, int a4) {
    static const auto call = TV_BIND(hb_buffer_add_utf32);
    call(a0, a1, a2, a3, a4);
}

hb_buffer_t*(hb_buffer_create)() {
    static const auto call = TV_BIND(hb_buffer_create);
    return call();
}

void(hb_buffer_destroy)(hb_buffer_t* a0) {
    static const auto call = TV_BIND(hb_buffer_destroy);
    call(a0);
}

hb_glyph_info_t*(hb_buffer_get_glyph_infos)(hb_buffer_t* a0, unsigned int* a1) {
    static const auto call = TV_BIND(hb_buffer_get_glyph_infos);
    return call(a0, a1);
}

hb_glyph_position_t*(hb_buffer_get_glyph_positions)(hb_buffer_t* a0, unsigned int* a1) {
    static const auto call = TV_BIND(hb_buffer_get_glyph_positions);
    return call(a0, a1);
}

void(hb_buffer_set_direction)(hb_buffer_t* a0, hb_direction_t a1) {
    static const auto call = TV_BIND(hb_buffer_set_direction);
    call(a0, a1);
}

void(hb_buffer_set_language)(hb_buffer_t* a0, hb_language_t a1) {
    static const auto call = TV_BIND(hb_buffer_set_language);
    call(a0, a1);
}

void(hb_buffer_set_script)(hb_buffer_t* a0, hb_script_t a1) {
    static const auto call = TV_BIND(hb_buffer_set_script);
    call(a0, a1);
}

hb_bool_t(hb_feature_from_string)(const char* a0, int a1, hb_feature_t* a2) {
    static const auto call = TV_BIND(hb_feature_from_string);
    return call(a0, a1, a2);
}

void(hb_font_destroy)(hb_font_t* a0) {
    static const auto call = TV_BIND(hb_font_destroy);
    call(a0);
}

hb_font_t*(hb_ft_font_create_referenced)(FT_Face a0) {
    static const auto call = TV_BIND(hb_ft_font_create_referenced);
    return call(a0);
}

hb_language_t(hb_language_from_string)(const char* a0, int a1) {
    static const auto call = TV_BIND(hb_language_from_string);
    return call(a0, a1);
}

// Works in place: the code points in a1 become glyphs, possibly more or fewer of them, so the
// count must be read again afterwards.
void(hb_shape)(hb_font_t* a0, hb_buffer_t* a1, const hb_feature_t* a2, unsigned int a3) {
    static const auto call = TV_BIND(hb_shape);
    call(a0, a1, a2, a3);
}
