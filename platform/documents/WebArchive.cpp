// Web archives through libplist (see WebArchive.h).
#include "platform/documents/WebArchive.h"
#include "platform/documents/BinaryPlist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>

// Builds the property list as a tree in memory, then serialises it. `out` is emptied first, so a
// failure leaves no earlier archive in it.
bool DocumentWebArchive(const std::string& html, std::vector<uint8_t>* out) {
    out->clear();
    plist_t resource = plist_new_dict();
    plist_dict_set_item(resource, "WebResourceData", plist_new_data(html.data(), uint64_t(html.size())));
    plist_dict_set_item(resource, "WebResourceMIMEType", plist_new_string("text/html"));
    plist_dict_set_item(resource, "WebResourceTextEncodingName", plist_new_string("UTF-8"));
    plist_dict_set_item(resource, "WebResourceURL", plist_new_string("about:blank"));
    plist_dict_set_item(resource, "WebResourceFrameName", plist_new_string(""));
    plist_t root = plist_new_dict();
    // The root takes ownership of `resource` here, so freeing the root later frees both
    // dictionaries.
    plist_dict_set_item(root, "WebMainResource", resource);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The tree goes before the result is tested, so both the failing and the successful return
    // leave it released.
    plist_free(root);
    if (!bytes) return false;
    out->assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + length);
    std::free(bytes);
    return true;
}

// Steps down from the root to the page data, checking each node's type before using it, since a
// readable property list may hold any type under these keys. `html` stays empty on false.
bool DocumentWebArchivePage(const uint8_t* bytes, size_t length, std::string* html) {
    html->clear();
    plist_t root = BinaryPlistRoot(bytes, length);
    if (!root) return false;
    bool found = false;
    if (plist_get_node_type(root) == PLIST_DICT) {
        // Nodes got from a dictionary still belong to the root: they are not freed singly, and the
        // root must outlive their use.
        const plist_t resource = plist_dict_get_item(root, "WebMainResource");
        const plist_t data = resource && plist_get_node_type(resource) == PLIST_DICT
                                 ? plist_dict_get_item(resource, "WebResourceData")
                                 : nullptr;
        if (data && plist_get_node_type(data) == PLIST_DATA) {
            char* page = nullptr;
            uint64_t n = 0;
            plist_get_data_val(data, &page, &n);
            if (page) {
                // Copies by length, so zero bytes inside the page do not cut it short.
                html->assign(page, size_t(n));
                std::free(page);
                found = true;
            }
        }
    }
    plist_free(root);
    return found;
}
