// libFuzzer target for the Word XML and OpenDocument readers and the zip archive under them: any bytes
// either give a text or answer false, without reading outside them; a member's bytes never exceed the
// expansion limit; the styled runs of a document hold exactly its text, no run is empty, and the HTML
// runs reader takes any bytes.
#include "platform/documents/Documents.h"
#include "platform/documents/ZipArchive.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string member;
    if (ZipReadMember(data, size, "word/document.xml", &member) && member.size() > kZipMemberMost)
        std::abort();
    std::string text;
    const bool read = DocumentWordXMLToText(data, size, &text);
    std::vector<DocumentRun> runs;
    if (DocumentWordXMLToRuns(data, size, &runs) != read) std::abort();
    std::string joined;
    for (const DocumentRun& r : runs) {
        if (r.text.empty()) std::abort();
        joined += r.text;
    }
    if (read && joined != text) std::abort();
    if (DocumentOpenDocumentToRuns(data, size, &runs))
        for (const DocumentRun& r : runs)
            if (r.text.empty()) std::abort();
    DocumentHTMLToRuns(data, size, &runs);
    return 0;
}
