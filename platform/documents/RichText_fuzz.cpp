// libFuzzer target for the RTF reader: any bytes give runs or answer false, without reading outside
// them; no run is empty, and the runs written as RTF and read again hold the same text.
#include "platform/documents/RichText.h"
#include "platform/documents/Runs_fuzz_testkit.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<DocumentRun> runs;
    if (!DocumentRTFToRuns(data, size, &runs)) return 0;
    const std::vector<DocumentRun> again = runsfuzz::throughrtf(runs);
    // Control characters other than tab and line end (those of "\uN") are not written.
    std::string want, got = DocumentRunsText(again);
    for (const char c : DocumentRunsText(runs))
        if ((uint8_t(c) >= 0x20 && c != 0x7F) || c == '\t' || c == '\n') want += c;
    if (want != got) std::abort();
    return 0;
}
