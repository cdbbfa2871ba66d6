// Content types and file content: the kinds of extensions, the extensions of names, the files read
// with their special forms (binary property lists, clippings, the size cap's neighbours) and the RTF
// streaming over a buffer.
#include "runtime/picturesio/contentRT.h"

#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Folder {
    std::string dir;
    Folder() {
        char tmpl[] = "/tmp/tvcontentXXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    }
};

std::string text(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

TEST(Content, KindsAndExtensions) {
    const struct {
        const char* extension;
        int16_t kind;
    } kinds[] = {{"TXT", kContentText},
                 {"gz", kContentUnknown},
                 {"Rtf", kContentRTF},
                 {"jpg", kContentJPEG},
                 {"pct", kContentPicture},
                 {"docx", kContentWordXML},
                 {"webarchive", kContentWebArchive},
                 {"", kContentUnknown}};
    for (const auto& k : kinds) {
        UrlContext c;
        c.picture = 1;
        EXPECT_EQ(url_set_type(&c, k.extension), 0);
        EXPECT_EQ(c.kind, k.kind) << k.extension;
        EXPECT_EQ(c.picture, k.kind == kContentPicture ? 0 : 1) << k.extension;
    }
    const struct {
        const char* name;
        const char* handle;  // typefromurlh
        const char* text;    // typefromurl
    } names[] = {{"notes.TXT", "TXT", "TXT"},
                 {"a.tar.gz", "gz", "gz"},
                 {".config", "", "config"},
                 {"trailing.", "", ""},
                 {"x", "", ""},
                 {"plain", "", ""}};
    for (const auto& n : names) {
        Handle h = NewHandle(Size(std::strlen(n.name)));
        std::memcpy(HandlePtr(h), n.name, std::strlen(n.name));
        EXPECT_EQ(typefromurlh(h), n.handle) << n.name;
        EXPECT_EQ(typefromurl(n.name), n.text) << n.name;
        DisposeHandle(h);
    }
}

TEST(Content, FilesAreReadWithTheirSpecialForms) {
    Folder f;
    int16_t kind = kContentUnknown;
    Handle h = nilhandle;
    // An unknown kind reads as plain text; RTF by its extension.
    ASSERT_EQ(getextdata(f.file("a.txt", "hello"), &kind, &h), 0);
    EXPECT_EQ(kind, kContentText);
    EXPECT_EQ(text(h), "hello");
    DisposeHandle(h);
    kind = kContentUnknown;
    ASSERT_EQ(getextdata(f.file("b.RTF", "{\\rtf1 x}"), &kind, &h), 0);
    EXPECT_EQ(kind, kContentRTF);
    DisposeHandle(h);
    // An empty file keeps the caller's kind; missing files and folders have their errors.
    kind = kContentHTML;
    EXPECT_EQ(getextdata(f.file("empty.txt", ""), &kind, &h), kErrFileEmpty);
    EXPECT_EQ(kind, kContentHTML);
    EXPECT_EQ(h, nilhandle);
    EXPECT_EQ(getextdata(f.dir + "/missing/x.txt", &kind, &h), kErrNoSuchVolume);
    // A UTF-16 clipping gives the text of its length after its head; with kind 17 the whole file.
    const std::string clipping = std::string("\0\0\0\0utxt\0\0\0\4", 12) + std::string("\0h\0i\0!", 6);
    const std::string path = f.file("c.txtn", clipping);
    kind = kContentUnknown;
    ASSERT_EQ(getextdata(path, &kind, &h), 0);
    EXPECT_EQ(text(h), std::string("\0h\0i", 4));
    DisposeHandle(h);
    kind = kContentCaller;
    ASSERT_EQ(getextdata(path, &kind, &h), 0);
    EXPECT_EQ(text(h), clipping);
    DisposeHandle(h);
    // A binary property list comes as its XML text.
    const std::string bplist(
        "bplist00\x09\x08\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x01"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x09",
        42);
    kind = kContentUnknown;
    ASSERT_EQ(getextdata(f.file("d.plist", bplist), &kind, &h), 0);
    EXPECT_NE(text(h).find("<true/>"), std::string::npos) << text(h);
    DisposeHandle(h);
}

TEST(Content, RTFStreamsThroughTheDecoder) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Streamed text}";
    UrlContext c;
    url_set_type(&c, "rtf");
    url_set_buf(&c, reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()));
    EXPECT_EQ(c.total, int32_t(rtf.size()));
    ASSERT_EQ(url_decompress_init(&c), 0);
    ASSERT_EQ(url_decompress(&c), 0);
    ASSERT_TRUE(HandleIsLive(c.output));
    EXPECT_NE(text(c.output).find("Streamed text"), std::string::npos);
    url_set_buf(&c, nullptr, 0);
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(url_decompress_done(&c), 0);
    // Any other kind does nothing.
    UrlContext plain;
    url_set_type(&plain, "txt");
    EXPECT_EQ(url_decompress(&plain), 0);
    EXPECT_EQ(plain.output, nilhandle);
}

}  // namespace
