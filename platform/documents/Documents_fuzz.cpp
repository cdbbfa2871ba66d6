// libFuzzer target for the Word XML reader and the zip archive under it: any bytes either give a text
// or answer false, without reading outside them; a member's bytes never exceed the expansion limit.
#include "platform/documents/Documents.h"
#include "platform/documents/ZipArchive.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string member;
    if (ZipReadMember(data, size, "word/document.xml", &member) && member.size() > kZipMemberMost)
        std::abort();
    std::string text;
    DocumentWordXMLToText(data, size, &text);
    return 0;
}
