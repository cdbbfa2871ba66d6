// Picture files read through the desktop's image loader, GdkPixbuf (see Windows.h). Its library is
// loaded on the first picture read, so that a program that reads none does not load it (and GIO and
// the libraries they need) at start-up.
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/LayerState.h"

#include "platform/memory/DynamicLibrary.h"
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

using PixbufCalls = PlatToolboxState::PixbufCalls;

PixbufCalls loadpixbuf() {
    PixbufCalls c;
    void* lib = openlibrary("libgdk_pixbuf-2.0.so.0");
    if (!lib) return c;
    c.loaded = bindsymbol(lib, "gdk_pixbuf_new_from_file", &c.fromfile) &&
               bindsymbol(lib, "gdk_pixbuf_get_width", &c.width) &&
               bindsymbol(lib, "gdk_pixbuf_get_height", &c.height) &&
               bindsymbol(lib, "gdk_pixbuf_get_n_channels", &c.channels) &&
               bindsymbol(lib, "gdk_pixbuf_get_rowstride", &c.rowstride) &&
               bindsymbol(lib, "gdk_pixbuf_get_has_alpha", &c.hasalpha) &&
               bindsymbol(lib, "gdk_pixbuf_get_bits_per_sample", &c.bitspersample) &&
               bindsymbol(lib, "gdk_pixbuf_read_pixels", &c.pixels);
    if (!c.loaded) c = PixbufCalls{};
    return c;  // the library stays loaded for the program's life
}

}  // namespace

bool LoadImageFile(const std::string& path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels) {
    const PixbufCalls& pixbuf = plattoolbox.pixbuf.get(loadpixbuf);
    if (!pixbuf.loaded) return false;
    GError* error = nullptr;
    GdkPixbuf* loaded = pixbuf.fromfile(path.c_str(), &error);
    if (!loaded) {
        if (error) g_error_free(error);
        return false;
    }
    const int w = pixbuf.width(loaded), h = pixbuf.height(loaded);
    const int channels = pixbuf.channels(loaded), stride = pixbuf.rowstride(loaded);
    const bool alpha = pixbuf.hasalpha(loaded);
    if (w <= 0 || h <= 0 || pixbuf.bitspersample(loaded) != 8 || channels < 3) {
        g_object_unref(loaded);
        return false;
    }
    const guchar* bytes = pixbuf.pixels(loaded);
    pixels->assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; y++) {
        const guchar* row = bytes + size_t(y) * size_t(stride);
        for (int x = 0; x < w; x++) {
            const guchar* p = row + size_t(x) * size_t(channels);
            const uint32_t a = alpha ? p[3] : 0xFF;
            (*pixels)[size_t(y) * size_t(w) + size_t(x)] =
                (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    *width = w, *height = h;
    g_object_unref(loaded);
    return true;
}
