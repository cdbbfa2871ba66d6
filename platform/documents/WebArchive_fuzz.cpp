// libFuzzer target for the web archive reader: any bytes give the page or answer false, without reading
// outside them; a page read is written into an archive again that gives the same page.
#include "platform/documents/WebArchive.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string page;
    if (!DocumentWebArchivePage(data, size, &page)) return 0;
    std::vector<uint8_t> archive;
    if (!DocumentWebArchive(page, &archive)) std::abort();
    std::string again;
    if (!DocumentWebArchivePage(archive.data(), archive.size(), &again) || again != page) std::abort();
    return 0;
}
