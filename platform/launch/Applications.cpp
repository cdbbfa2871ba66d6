// Installed applications (see Applications.h). GIO's library is loaded on the first listing, so that a
// program that never lists applications does not load it (and the libraries it needs) at start-up.
#include "platform/launch/Applications.h"
#include "platform/launch/LayerState.h"

#include "platform/memory/DynamicLibrary.h"
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>

constinit PlatLaunchState platlaunch;

namespace {

LaunchGioCalls loadgio() {
    LaunchGioCalls calls;
    void* lib = openlibrary("libgio-2.0.so.0");
    if (!lib) return calls;
    bindsymbol(lib, "g_app_info_get_all", &calls.allapps);
    bindsymbol(lib, "g_desktop_app_info_get_type", &calls.desktoptype);
    bindsymbol(lib, "g_desktop_app_info_get_filename", &calls.desktopfile);
    bindsymbol(lib, "g_app_info_launch_default_for_uri", &calls.launchdefault);
    bindsymbol(lib, "g_file_new_for_path", &calls.fileforpath);
    bindsymbol(lib, "g_file_get_uri", &calls.fileuri);
    if (!calls.allapps || !calls.desktoptype || !calls.desktopfile || !calls.launchdefault ||
        !calls.fileforpath || !calls.fileuri)
        calls = LaunchGioCalls{};
    return calls;  // the library stays loaded for the program's life
}

}  // namespace

std::vector<std::string> InstalledApplicationPaths() {
    std::vector<std::string> paths;
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.allapps) return paths;
    GList* all = gio.allapps();
    const GType desktop = gio.desktoptype();
    for (GList* l = all; l; l = l->next) {
        if (!G_TYPE_CHECK_INSTANCE_TYPE(l->data, desktop)) continue;
        if (const char* file = gio.desktopfile(static_cast<GDesktopAppInfo*>(l->data))) paths.push_back(file);
    }
    g_list_free_full(all, g_object_unref);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

bool LSOpenFileWithDefaultApplication(const std::string& path) {
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.launchdefault) return false;
    GFile* file = gio.fileforpath(path.c_str());
    char* uri = gio.fileuri(file);
    GError* error = nullptr;
    const bool opened = gio.launchdefault(uri, nullptr, &error);
    if (error) g_error_free(error);
    g_free(uri);
    g_object_unref(file);
    return opened;
}
