// The Core Foundation layer's state: one record, `platcf`, valid when default-constructed.
#pragma once
#include "platform/cf/CFBundle.h"
#include "platform/memory/FirstUse.h"
#include <plist/plist.h>

#include <map>
#include <mutex>
#include <string>

struct PlatCFState {
    // ---- the main bundle's information (CFBundle.cpp), under bundlelock ----
    std::mutex bundlelock;
    struct BundleInfo {
        std::string path;  // empty: beside the program
        bool read = false;
        bool found = false;
        CFInfoValue info;
        std::string bundlepath;  // CFBundleGetBundlePath's answer
    };
    FirstUse<BundleInfo> bundle;

    // ---- preferences (CFPreferences.cpp), under preferencelock ----
    std::mutex preferencelock;
    struct Domain {
        plist_t dict = nullptr;  // the domain's values
        bool dirty = false;
    };
    struct Preferences {
        std::map<std::string, Domain> domains;  // by file path
        std::string currentapp = "Tolvane";
        ~Preferences();  // frees every domain's values
    };
    FirstUse<Preferences> preferences;
};
extern constinit PlatCFState platcf;
