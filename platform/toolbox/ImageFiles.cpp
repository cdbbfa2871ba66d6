// Picture files read through the desktop's image loader, GdkPixbuf (see Windows.h).
#include "platform/toolbox/Windows.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

bool LoadImageFile(const std::string& path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels) {
    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!loaded) {
        if (error) g_error_free(error);
        return false;
    }
    const int w = gdk_pixbuf_get_width(loaded), h = gdk_pixbuf_get_height(loaded);
    const int channels = gdk_pixbuf_get_n_channels(loaded), stride = gdk_pixbuf_get_rowstride(loaded);
    const bool alpha = gdk_pixbuf_get_has_alpha(loaded);
    if (w <= 0 || h <= 0 || gdk_pixbuf_get_bits_per_sample(loaded) != 8 || channels < 3) {
        g_object_unref(loaded);
        return false;
    }
    const guchar* bytes = gdk_pixbuf_read_pixels(loaded);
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
