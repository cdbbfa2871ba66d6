// The document conversions of the bundle: RTF, HTML and Word XML documents (.docx) read into their
// styled runs and written in another of those formats, or as plain text (platform/documents). Each
// takes the document's bytes without copying them; NULL bytes or none, a document no reader takes,
// or an exception give NULL. What the runs do not hold (fonts, colours, paragraph formats, pictures)
// is left out.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/SpellText.h"
#include "platform/documents/Documents.h"
#include "platform/documents/RichText.h"

namespace {

using Reader = bool (*)(const uint8_t*, size_t, std::vector<DocumentRun>*);
using Writer = std::string (*)(const std::vector<DocumentRun>&);

CFDataRef convert(const uint8_t* bytes, CFIndex length, Reader read, Writer write) {
    if (!bytes || length <= 0) return nullptr;
    std::vector<DocumentRun> runs;
    if (!read(bytes, size_t(length), &runs)) return nullptr;
    const std::string out = write(runs);
    return CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(out.data()), CFIndex(out.size()));
}

CFStringRef text(const uint8_t* bytes, CFIndex length, Reader read) {
    if (!bytes || length <= 0) return nullptr;
    std::vector<DocumentRun> runs;
    if (!read(bytes, size_t(length), &runs)) return nullptr;
    return LWNewString(DocumentRunsText(runs));
}

}  // namespace

CFDataRef CreateHTMLFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentRTFToRuns, DocumentRunsToHTML););
}

CFDataRef CreateWordXMLFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentRTFToRuns, DocumentRunsToWordXML););
}

CFDataRef CreateRTFDataFromWordXMLData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentWordXMLToRuns, DocumentRunsToRTF););
}

CFStringRef CreateRawTextFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentRTFToRuns););
}

CFStringRef CreateRawTextFromWordXMLData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentWordXMLToRuns););
}

CFStringRef CreateRawTextFromHTML(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentHTMLToRuns););
}
