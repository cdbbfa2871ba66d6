// The launch layer's state: one record, `platlaunch`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

// GIO's calls, from its library; all null when it cannot be loaded.
struct LaunchGioCalls {
    decltype(&g_app_info_get_all) allapps = nullptr;
    decltype(&g_desktop_app_info_get_type) desktoptype = nullptr;
    decltype(&g_desktop_app_info_get_filename) desktopfile = nullptr;
    decltype(&g_app_info_get_name) name = nullptr;
    decltype(&g_app_info_get_id) id = nullptr;
    decltype(&g_desktop_app_info_new) byid = nullptr;
    decltype(&g_desktop_app_info_new_from_filename) byfile = nullptr;
    decltype(&g_content_type_guess) guesstype = nullptr;
    decltype(&g_app_info_get_default_for_type) defaultfor = nullptr;
    decltype(&g_desktop_app_info_launch_uris_as_manager) launch = nullptr;
    decltype(&g_app_info_launch_default_for_uri) launchdefault = nullptr;
    decltype(&g_file_new_for_path) fileforpath = nullptr;
    decltype(&g_file_get_uri) fileuri = nullptr;
    decltype(&g_file_query_info) queryinfo = nullptr;
    decltype(&g_file_info_get_content_type) infotype = nullptr;
    decltype(&g_content_type_get_description) typedescription = nullptr;
};

struct PlatLaunchState {
    // GIO's calls, bound on the first listing, launch or opening.
    FirstUse<LaunchGioCalls> gio;
};
extern constinit PlatLaunchState platlaunch;
