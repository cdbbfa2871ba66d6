// Installed applications (see Applications.h).
#include "platform/launch/Applications.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>

std::vector<std::string> InstalledApplicationPaths() {
    std::vector<std::string> paths;
    GList* all = g_app_info_get_all();
    for (GList* l = all; l; l = l->next) {
        if (!G_IS_DESKTOP_APP_INFO(l->data)) continue;
        if (const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(l->data)))
            paths.push_back(file);
    }
    g_list_free_full(all, g_object_unref);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}
