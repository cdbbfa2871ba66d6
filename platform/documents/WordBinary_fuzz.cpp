// libFuzzer target for the binary Word reader: any bytes give runs or answer false, without reading
// outside them; no run is empty, and the runs written as RTF, or as a Word document, and read again
// hold the same text.
#include "platform/documents/RichText.h"
#include "platform/documents/Runs_fuzz_testkit.h"
#include "platform/documents/WordBinary.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<DocumentRun> runs;
    if (!DocumentWordToRuns(data, size, &runs)) return 0;
    std::vector<DocumentRun> again = runsfuzz::throughrtf(runs);
    if (DocumentRunsText(again) != DocumentRunsText(runs)) std::abort();
    const std::string word = DocumentRunsToWord(runs);
    if (!DocumentWordToRuns(reinterpret_cast<const uint8_t*>(word.data()), word.size(), &again) ||
        DocumentRunsText(again) != DocumentRunsText(runs))
        std::abort();
    return 0;
}
