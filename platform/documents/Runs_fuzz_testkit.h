// The document readers' fuzz targets' common check: runs a reader gave are none of them empty, and
// written as RTF they read again.
#pragma once
#include "platform/documents/RichText.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace runsfuzz {

// The runs written as RTF and read back; aborts when a run is empty or the RTF does not read.
inline std::vector<DocumentRun> throughrtf(const std::vector<DocumentRun>& runs) {
    for (const DocumentRun& r : runs)
        if (r.text.empty()) std::abort();
    const std::string rtf = DocumentRunsToRTF(runs);
    std::vector<DocumentRun> again;
    if (!DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), &again)) std::abort();
    return again;
}

}  // namespace runsfuzz
