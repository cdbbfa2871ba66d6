// The text benchmarks' peer: a Pango layout of DejaVu Sans at a size in pixels, at 72 dpi, that wraps
// words at a width.
#pragma once
#include <pango/pangoft2.h>

namespace benchpango {

struct Layout {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    Layout(int size, int width) {
        map = pango_ft2_font_map_new();
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
        context = pango_font_map_create_context(map);
        layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() {
        g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
    }
};

}  // namespace benchpango
