// The functions of libcairo.so.2 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <cairo.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libcairo.so.2");
    return lib;
}

}  // namespace

// One token supplies both the symbol's text and its type, so the two cannot drift apart:
// TV_BIND(cairo_clip) looks up "cairo_clip" as a void (*)(cairo_t*). The type comes from the
// declaration in cairo's header, and decltype does not evaluate its operand, so naming the
// forwarder inside itself calls nothing.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The parentheses around the name keep a function-like macro of the same name from expanding, and
// do not alter the type. The header's declaration gives this definition its C linkage. A parameter
// list that differs from the header's would declare a C++ overload instead, and &::name in TV_BIND
// would then be ambiguous and fail to compile.
void(cairo_arc)(cairo_t* a0, double a1, double a2, double a3, double a4, double a5) {
    static const auto call = TV_BIND(cairo_arc);
    call(a0, a1, a2, a3, a4, a5);
}

// The angle runs downward here: from 0 to pi/2 this sweeps three quarters of the circle, where
// cairo_arc sweeps one quarter.
void(cairo_arc_negative)(cairo_t* a0, double a1, double a2, double a3, double a4, double a5) {
    static const auto call = TV_BIND(cairo_arc_negative);
    call(a0, a1, a2, a3, a4, a5);
}

void(cairo_clip)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_clip);
    call(a0);
}

void(cairo_close_path)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_close_path);
    call(a0);
}

// The caller owns the returned path and gives it back with cairo_path_destroy.
cairo_path_t*(cairo_copy_path)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_copy_path);
    return call(a0);
}

// The context takes its own reference to the surface, so the caller may drop its own at once.
// Failure shows in cairo_status, not as a null result.
cairo_t*(cairo_create)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_create);
    return call(a0);
}

// Cairo ignores a null context, but the forwarder has to bind first, so even a clean-up call with
// null loads the library.
void(cairo_destroy)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_destroy);
    call(a0);
}

void(cairo_fill)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_fill);
    call(a0);
}

void(cairo_font_face_destroy)(cairo_font_face_t* a0) {
    static const auto call = TV_BIND(cairo_font_face_destroy);
    call(a0);
}

// The key is matched by its address, so it should be an object with static lifetime. If the status
// reports failure, the data was not attached and a3 will not run for it.
cairo_status_t(cairo_font_face_set_user_data)(cairo_font_face_t* a0, const cairo_user_data_key_t* a1,
                                              void* a2, cairo_destroy_func_t a3) {
    static const auto call = TV_BIND(cairo_font_face_set_user_data);
    return call(a0, a1, a2, a3);
}

cairo_font_options_t*(cairo_font_options_create)() {
    static const auto call = TV_BIND(cairo_font_options_create);
    return call();
}

void(cairo_font_options_destroy)(cairo_font_options_t* a0) {
    static const auto call = TV_BIND(cairo_font_options_destroy);
    call(a0);
}

cairo_antialias_t(cairo_font_options_get_antialias)(const cairo_font_options_t* a0) {
    static const auto call = TV_BIND(cairo_font_options_get_antialias);
    return call(a0);
}

cairo_hint_metrics_t(cairo_font_options_get_hint_metrics)(const cairo_font_options_t* a0) {
    static const auto call = TV_BIND(cairo_font_options_get_hint_metrics);
    return call(a0);
}

// Fills an existing options object, so a1 has to come from cairo_font_options_create beforehand.
void(cairo_get_font_options)(cairo_t* a0, cairo_font_options_t* a1) {
    static const auto call = TV_BIND(cairo_get_font_options);
    call(a0, a1);
}

void(cairo_font_options_set_antialias)(cairo_font_options_t* a0, cairo_antialias_t a1) {
    static const auto call = TV_BIND(cairo_font_options_set_antialias);
    call(a0, a1);
}

void(cairo_font_options_set_hint_metrics)(cairo_font_options_t* a0, cairo_hint_metrics_t a1) {
    static const auto call = TV_BIND(cairo_font_options_set_hint_metrics);
    call(a0, a1);
}

// Rows are padded to four bytes: an A8 row 5 pixels wide has a stride of 8. An invalid format or
// too large a width gives -1, to be caught before sizing a buffer.
int(cairo_format_stride_for_width)(cairo_format_t a0, int a1) {
    static const auto call = TV_BIND(cairo_format_stride_for_width);
    return call(a0, a1);
}

// The font face does not keep the FT_Face alive. Cairo may hold on to the font face after the
// caller's last destroy, so the FT_Face is best released from a cairo_font_face_set_user_data
// callback.
cairo_font_face_t*(cairo_ft_font_face_create_for_ft_face)(FT_Face a0, int a1) {
    static const auto call = TV_BIND(cairo_ft_font_face_create_for_ft_face);
    return call(a0, a1);
}

void(cairo_ft_font_face_set_synthesize)(cairo_font_face_t* a0, unsigned int a1) {
    static const auto call = TV_BIND(cairo_ft_font_face_set_synthesize);
    call(a0, a1);
}

// Without a current point both outputs are 0, the same as a real point at the origin;
// cairo_has_current_point tells the two apart.
void(cairo_get_current_point)(cairo_t* a0, double* a1, double* a2) {
    static const auto call = TV_BIND(cairo_get_current_point);
    call(a0, a1, a2);
}

void(cairo_get_matrix)(cairo_t* a0, cairo_matrix_t* a1) {
    static const auto call = TV_BIND(cairo_get_matrix);
    call(a0, a1);
}

// The pattern is borrowed from the context and must not be destroyed by the caller, unlike the one
// from cairo_pop_group.
cairo_pattern_t*(cairo_get_source)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_get_source);
    return call(a0);
}

cairo_bool_t(cairo_has_current_point)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_has_current_point);
    return call(a0);
}

void(cairo_identity_matrix)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_identity_matrix);
    call(a0);
}

cairo_surface_t*(cairo_image_surface_create)(cairo_format_t a0, int a1, int a2) {
    static const auto call = TV_BIND(cairo_image_surface_create);
    return call(a0, a1, a2);
}

// The pixels are not copied: a0 must outlive the surface's use of it, and a4 should come from
// cairo_format_stride_for_width.
cairo_surface_t*(cairo_image_surface_create_for_data)(unsigned char* a0, cairo_format_t a1, int a2, int a3,
                                                      int a4) {
    static const auto call = TV_BIND(cairo_image_surface_create_for_data);
    return call(a0, a1, a2, a3, a4);
}

// Direct access needs cairo_surface_flush before touching the pixels and cairo_surface_mark_dirty
// after changing them.
unsigned char*(cairo_image_surface_get_data)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_image_surface_get_data);
    return call(a0);
}

int(cairo_image_surface_get_height)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_image_surface_get_height);
    return call(a0);
}

int(cairo_image_surface_get_stride)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_image_surface_get_stride);
    return call(a0);
}

int(cairo_image_surface_get_width)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_image_surface_get_width);
    return call(a0);
}

void(cairo_line_to)(cairo_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_line_to);
    call(a0, a1, a2);
}

void(cairo_mask_surface)(cairo_t* a0, cairo_surface_t* a1, double a2, double a3) {
    static const auto call = TV_BIND(cairo_mask_surface);
    call(a0, a1, a2, a3);
}

void(cairo_matrix_init)(cairo_matrix_t* a0, double a1, double a2, double a3, double a4, double a5,
                        double a6) {
    static const auto call = TV_BIND(cairo_matrix_init);
    call(a0, a1, a2, a3, a4, a5, a6);
}

void(cairo_matrix_init_translate)(cairo_matrix_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_matrix_init_translate);
    call(a0, a1, a2);
}

// The product applies a1 first, then a2. With a1 scaling by 2 and a2 moving by 10, x = 3 becomes
// 16; swapped, it becomes 26.
void(cairo_matrix_multiply)(cairo_matrix_t* a0, const cairo_matrix_t* a1, const cairo_matrix_t* a2) {
    static const auto call = TV_BIND(cairo_matrix_multiply);
    call(a0, a1, a2);
}

void(cairo_move_to)(cairo_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_move_to);
    call(a0, a1, a2);
}

void(cairo_new_path)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_new_path);
    call(a0);
}

// Used before an arc, this stops cairo from joining the previous current point to the arc's start
// with a line.
void(cairo_new_sub_path)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_new_sub_path);
    call(a0);
}

void(cairo_paint)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_paint);
    call(a0);
}

void(cairo_paint_with_alpha)(cairo_t* a0, double a1) {
    static const auto call = TV_BIND(cairo_paint_with_alpha);
    call(a0, a1);
}

void(cairo_path_destroy)(cairo_path_t* a0) {
    static const auto call = TV_BIND(cairo_path_destroy);
    call(a0);
}

void(cairo_path_extents)(cairo_t* a0, double* a1, double* a2, double* a3, double* a4) {
    static const auto call = TV_BIND(cairo_path_extents);
    call(a0, a1, a2, a3, a4);
}

void(cairo_pattern_add_color_stop_rgb)(cairo_pattern_t* a0, double a1, double a2, double a3, double a4) {
    static const auto call = TV_BIND(cairo_pattern_add_color_stop_rgb);
    call(a0, a1, a2, a3, a4);
}

cairo_pattern_t*(cairo_pattern_create_linear)(double a0, double a1, double a2, double a3) {
    static const auto call = TV_BIND(cairo_pattern_create_linear);
    return call(a0, a1, a2, a3);
}

void(cairo_pattern_destroy)(cairo_pattern_t* a0) {
    static const auto call = TV_BIND(cairo_pattern_destroy);
    call(a0);
}

void(cairo_pattern_set_filter)(cairo_pattern_t* a0, cairo_filter_t a1) {
    static const auto call = TV_BIND(cairo_pattern_set_filter);
    call(a0, a1);
}

cairo_surface_t*(cairo_pdf_surface_create)(const char* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_pdf_surface_create);
    return call(a0, a1, a2);
}

// The write function can still be called while the surface is being finished or destroyed, so a1
// must stay valid until then.
cairo_surface_t*(cairo_pdf_surface_create_for_stream)(cairo_write_func_t a0, void* a1, double a2, double a3) {
    static const auto call = TV_BIND(cairo_pdf_surface_create_for_stream);
    return call(a0, a1, a2, a3);
}

void(cairo_pdf_surface_set_metadata)(cairo_surface_t* a0, cairo_pdf_metadata_t a1, const char* a2) {
    static const auto call = TV_BIND(cairo_pdf_surface_set_metadata);
    call(a0, a1, a2);
}

// Takes effect only for a page with nothing drawn on it yet, so it belongs right after creation or
// cairo_show_page.
void(cairo_pdf_surface_set_size)(cairo_surface_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_pdf_surface_set_size);
    call(a0, a1, a2);
}

// Ends the matching cairo_push_group and hands the caller a reference, to be released with
// cairo_pattern_destroy.
cairo_pattern_t*(cairo_pop_group)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_pop_group);
    return call(a0);
}

void(cairo_push_group)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_push_group);
    call(a0);
}

cairo_surface_t*(cairo_recording_surface_create)(cairo_content_t a0, const cairo_rectangle_t* a1) {
    static const auto call = TV_BIND(cairo_recording_surface_create);
    return call(a0, a1);
}

void(cairo_rectangle)(cairo_t* a0, double a1, double a2, double a3, double a4) {
    static const auto call = TV_BIND(cairo_rectangle);
    call(a0, a1, a2, a3, a4);
}

cairo_region_t*(cairo_region_create)() {
    static const auto call = TV_BIND(cairo_region_create);
    return call();
}

void(cairo_region_destroy)(cairo_region_t* a0) {
    static const auto call = TV_BIND(cairo_region_destroy);
    call(a0);
}

cairo_status_t(cairo_region_union_rectangle)(cairo_region_t* a0, const cairo_rectangle_int_t* a1) {
    static const auto call = TV_BIND(cairo_region_union_rectangle);
    return call(a0, a1);
}

// Drops the whole clip, including what an outer caller set; to undo only a local clip, wrap it in
// cairo_save and cairo_restore.
void(cairo_reset_clip)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_reset_clip);
    call(a0);
}

// Each call needs an earlier cairo_save; one too many puts the context into an error state.
void(cairo_restore)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_restore);
    call(a0);
}

void(cairo_rotate)(cairo_t* a0, double a1) {
    static const auto call = TV_BIND(cairo_rotate);
    call(a0, a1);
}

void(cairo_save)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_save);
    call(a0);
}

void(cairo_scale)(cairo_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_scale);
    call(a0, a1, a2);
}

void(cairo_select_font_face)(cairo_t* a0, const char* a1, cairo_font_slant_t a2, cairo_font_weight_t a3) {
    static const auto call = TV_BIND(cairo_select_font_face);
    call(a0, a1, a2, a3);
}

void(cairo_set_antialias)(cairo_t* a0, cairo_antialias_t a1) {
    static const auto call = TV_BIND(cairo_set_antialias);
    call(a0, a1);
}

// A count of 0 turns dashing off. Negative lengths, or lengths that are all zero, put the context
// into an error state.
void(cairo_set_dash)(cairo_t* a0, const double* a1, int a2, double a3) {
    static const auto call = TV_BIND(cairo_set_dash);
    call(a0, a1, a2, a3);
}

void(cairo_set_fill_rule)(cairo_t* a0, cairo_fill_rule_t a1) {
    static const auto call = TV_BIND(cairo_set_fill_rule);
    call(a0, a1);
}

void(cairo_set_font_face)(cairo_t* a0, cairo_font_face_t* a1) {
    static const auto call = TV_BIND(cairo_set_font_face);
    call(a0, a1);
}

void(cairo_set_font_matrix)(cairo_t* a0, const cairo_matrix_t* a1) {
    static const auto call = TV_BIND(cairo_set_font_matrix);
    call(a0, a1);
}

void(cairo_set_font_options)(cairo_t* a0, const cairo_font_options_t* a1) {
    static const auto call = TV_BIND(cairo_set_font_options);
    call(a0, a1);
}

// Replaces the font matrix, so a matrix set earlier with cairo_set_font_matrix is lost.
void(cairo_set_font_size)(cairo_t* a0, double a1) {
    static const auto call = TV_BIND(cairo_set_font_size);
    call(a0, a1);
}

void(cairo_set_line_join)(cairo_t* a0, cairo_line_join_t a1) {
    static const auto call = TV_BIND(cairo_set_line_join);
    call(a0, a1);
}

// The width is scaled by the matrix in force when stroking, not now: width 2 under a scale of 3
// draws 6 device units.
void(cairo_set_line_width)(cairo_t* a0, double a1) {
    static const auto call = TV_BIND(cairo_set_line_width);
    call(a0, a1);
}

void(cairo_set_matrix)(cairo_t* a0, const cairo_matrix_t* a1) {
    static const auto call = TV_BIND(cairo_set_matrix);
    call(a0, a1);
}

void(cairo_set_operator)(cairo_t* a0, cairo_operator_t a1) {
    static const auto call = TV_BIND(cairo_set_operator);
    call(a0, a1);
}

void(cairo_set_source)(cairo_t* a0, cairo_pattern_t* a1) {
    static const auto call = TV_BIND(cairo_set_source);
    call(a0, a1);
}

void(cairo_set_source_rgb)(cairo_t* a0, double a1, double a2, double a3) {
    static const auto call = TV_BIND(cairo_set_source_rgb);
    call(a0, a1, a2, a3);
}

void(cairo_set_source_rgba)(cairo_t* a0, double a1, double a2, double a3, double a4) {
    static const auto call = TV_BIND(cairo_set_source_rgba);
    call(a0, a1, a2, a3, a4);
}

void(cairo_set_source_surface)(cairo_t* a0, cairo_surface_t* a1, double a2, double a3) {
    static const auto call = TV_BIND(cairo_set_source_surface);
    call(a0, a1, a2, a3);
}

void(cairo_show_glyphs)(cairo_t* a0, const cairo_glyph_t* a1, int a2) {
    static const auto call = TV_BIND(cairo_show_glyphs);
    call(a0, a1, a2);
}

void(cairo_show_page)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_show_page);
    call(a0);
}

void(cairo_show_text)(cairo_t* a0, const char* a1) {
    static const auto call = TV_BIND(cairo_show_text);
    call(a0, a1);
}

// An error sticks to the context and later drawing does nothing, so one check after a run of calls
// covers them all.
cairo_status_t(cairo_status)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_status);
    return call(a0);
}

void(cairo_stroke)(cairo_t* a0) {
    static const auto call = TV_BIND(cairo_stroke);
    call(a0);
}

void(cairo_surface_destroy)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_surface_destroy);
    call(a0);
}

// Completes the output, such as a PDF's remaining bytes, but keeps the caller's reference, so
// cairo_surface_destroy is still due.
void(cairo_surface_finish)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_surface_finish);
    call(a0);
}

void(cairo_surface_flush)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_surface_flush);
    call(a0);
}

void(cairo_surface_mark_dirty)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_surface_mark_dirty);
    call(a0);
}

void(cairo_surface_set_device_offset)(cairo_surface_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_surface_set_device_offset);
    call(a0, a1, a2);
}

// The surface constructors return an error surface instead of null, so this is the way to test
// whether creation worked.
cairo_status_t(cairo_surface_status)(cairo_surface_t* a0) {
    static const auto call = TV_BIND(cairo_surface_status);
    return call(a0);
}

void(cairo_translate)(cairo_t* a0, double a1, double a2) {
    static const auto call = TV_BIND(cairo_translate);
    call(a0, a1, a2);
}

// Both coordinates are read and overwritten in place, so a caller that still needs the user-space
// point must keep a copy.
void(cairo_user_to_device)(cairo_t* a0, double* a1, double* a2) {
    static const auto call = TV_BIND(cairo_user_to_device);
    call(a0, a1, a2);
}
