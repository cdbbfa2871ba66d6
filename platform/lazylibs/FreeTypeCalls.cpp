// The functions of libfreetype.so.6 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <ft2build.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>
#include <freetype/ftbitmap.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libfreetype.so.6");
    return lib;
}

}  // namespace

// The operand of decltype is not evaluated, so naming the function here neither calls it nor takes
// its address at run time.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

void(FT_Bitmap_Init)(FT_Bitmap* a0) {
    static const auto call = TV_BIND(FT_Bitmap_Init);
    call(a0);
}

FT_Error(FT_Done_Face)(FT_Face a0) {
    static const auto call = TV_BIND(FT_Done_Face);
    return call(a0);
}

// Also discards faces still open on the library, so call FT_Done_Face before this, not after.
FT_Error(FT_Done_FreeType)(FT_Library a0) {
    static const auto call = TV_BIND(FT_Done_FreeType);
    return call(a0);
}

FT_Error(FT_Init_FreeType)(FT_Library* a0) {
    static const auto call = TV_BIND(FT_Init_FreeType);
    return call(a0);
}

// a1 is a glyph index, not a character code. The glyph replaces the previous one in the face's
// single slot, so use or copy that one first.
FT_Error(FT_Load_Glyph)(FT_Face a0, FT_UInt a1, FT_Int32 a2) {
    static const auto call = TV_BIND(FT_Load_Glyph);
    return call(a0, a1, a2);
}

// Multiplies by a 16.16 factor with rounding: 640 (10 pixels in 26.6) times 0x18000 (1.5) gives
// 960, or 15 pixels.
FT_Long(FT_MulFix)(FT_Long a0, FT_Long a1) {
    static const auto call = TV_BIND(FT_MulFix);
    return call(a0, a1);
}

FT_Error(FT_New_Face)(FT_Library a0, const char* a1, FT_Long a2, FT_Face* a3) {
    static const auto call = TV_BIND(FT_New_Face);
    return call(a0, a1, a2, a3);
}

// Strengths are in 26.6 units, so 64 is one pixel. This works on outlines and must therefore
// precede rendering.
FT_Error(FT_Outline_EmboldenXY)(FT_Outline* a0, FT_Pos a1, FT_Pos a2) {
    static const auto call = TV_BIND(FT_Outline_EmboldenXY);
    return call(a0, a1, a2);
}

// Draws into the buffer that a2 describes; the caller allocates and clears it, and only the struct
// is const.
FT_Error(FT_Outline_Get_Bitmap)(FT_Library a0, FT_Outline* a1, const FT_Bitmap* a2) {
    static const auto call = TV_BIND(FT_Outline_Get_Bitmap);
    return call(a0, a1, a2);
}

// The box is in 26.6 units and must be rounded outwards to size a bitmap: x from -10 to 70 covers
// pixels -1 to 1, three columns.
void(FT_Outline_Get_CBox)(const FT_Outline* a0, FT_BBox* a1) {
    static const auto call = TV_BIND(FT_Outline_Get_CBox);
    call(a0, a1);
}

void(FT_Outline_Translate)(const FT_Outline* a0, FT_Pos a1, FT_Pos a2) {
    static const auto call = TV_BIND(FT_Outline_Translate);
    call(a0, a1, a2);
}

FT_Error(FT_Render_Glyph)(FT_GlyphSlot a0, FT_Render_Mode a1) {
    static const auto call = TV_BIND(FT_Render_Glyph);
    return call(a0, a1);
}

// A zero width or height takes the value of the other.
FT_Error(FT_Set_Pixel_Sizes)(FT_Face a0, FT_UInt a1, FT_UInt a2) {
    static const auto call = TV_BIND(FT_Set_Pixel_Sizes);
    return call(a0, a1, a2);
}

// Stays set on the face and affects later FT_Load_Glyph calls; null pointers restore the identity
// and no shift.
void(FT_Set_Transform)(FT_Face a0, FT_Matrix* a1, FT_Vector* a2) {
    static const auto call = TV_BIND(FT_Set_Transform);
    call(a0, a1, a2);
}
