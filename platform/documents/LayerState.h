// The documents layer's state: one record, `platdocuments`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include <poppler.h>

// Poppler's calls, from its library; all null when it cannot be loaded.
struct PopplerCalls {
    decltype(&poppler_document_new_from_bytes) documentfrombytes = nullptr;
    decltype(&poppler_document_get_n_pages) pagecount = nullptr;
    decltype(&poppler_document_get_page) page = nullptr;
    decltype(&poppler_page_get_text) pagetext = nullptr;
};

struct PlatDocumentsState {
    // Poppler's calls, bound on the first PDF read.
    FirstUse<PopplerCalls> poppler;
};
extern constinit PlatDocumentsState platdocuments;
