// Inside the cf layer: the entries of a property list's dictionary, for the bundle's information
// reader and the preferences (CFBundle.cpp, CFPreferences.cpp).
#pragma once
#include <plist/plist.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// The dictionary's entries in its order: each key ("" for none) with its value, which stays the
// dictionary's.
inline std::vector<std::pair<std::string, plist_t>> PlistEntries(plist_t dict) {
    std::vector<std::pair<std::string, plist_t>> entries;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (value) entries.emplace_back(key ? key : "", value);
        std::free(key);
        if (!value) break;
    }
    std::free(it);
    return entries;
}
