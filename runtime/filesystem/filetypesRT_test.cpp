// File types by name extension, in and out of a drag, and the extensions of names and paths.
#include "runtime/filesystem/filetypesRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Checks the lookup of types by extension, the splitting of names and paths, the facts read from
// real files, and the texts made for opening documents. The inputs and outputs are mostly
// length-prefixed strings, which pstr builds from C strings and text turns back for comparison.
// The drag is a global that the lookup reads at call time, so the first test sets it around its
// calls and puts it back to 0. The facts are read in a folder of their own under the temporary
// directory, removed at the end.
std::string pstr(const char* s, Str255 out) {
    out[0] = uint8_t(std::strlen(s));
    std::memcpy(out + 1, s, out[0]);
    return s;
}

TEST(FileTypes, TheTableByExtensionInAndOutOfADrag) {
    struct Case {
        const char* ext;
        const char* outside;
        const char* drag;
        const char* controldrag;
        const char* shiftdrag;
    } cases[] = {
        {".txt", "TEXT", "TEXT", "TEXT", "TEXT"},        {".Txt", "TEXT", "TEXT", "TEXT", "TEXT"},
        {".TXT", "TEXT", "TEXT", "TEXT", "TEXT"},        {".html", "HTML", "RTF ", "TEXT", "HTML"},
        {".webarchive", "weba", "RTF ", "TEXT", "RTF "}, {".pict", "PICT", "PICT", "PICT", "PICT"},
        {".scpt", "osas", "osas", "osas", "osas"},       {".tx", "", "", "", ""},
    };
    // An empty expectation stands for 0, no type; other texts are packed here separately from the
    // library's own packing.
    auto code = [](const char* s) {
        return *s ? OSType(uint8_t(s[0])) << 24 | OSType(uint8_t(s[1])) << 16 | OSType(uint8_t(s[2])) << 8 |
                        OSType(uint8_t(s[3]))
                  : 0u;
    };
    for (const Case& c : cases) {
        Str255 e;
        pstr(c.ext, e);
        mainglobals.appshell.curdrag = 0;
        EXPECT_EQ(FileTypeFromExtension(e), code(c.outside)) << c.ext;
        mainglobals.appshell.curdrag = 1;
        EXPECT_EQ(FileTypeFromExtension(e), code(c.drag)) << c.ext;
        EXPECT_EQ(FileTypeFromExtension(e, DragKeys{.control = true}), code(c.controldrag)) << c.ext;
        // Shift turns ".html" back to HTML, but ".webarchive" stays "RTF ", because its drag row
        // doesn't look at shift.
        EXPECT_EQ(FileTypeFromExtension(e, DragKeys{.shift = true}), code(c.shiftdrag)) << c.ext;
    }
    // Without this reset, later tests in the same process would run as if a drag were going on.
    mainglobals.appshell.curdrag = 0;
    Str255 e;
    pstr(".html", e);
    // The editor's table takes HTML as plain text, where the first table gives HTML outside a
    // drag.
    EXPECT_EQ(upFileTypeFromExtension(e), FourCC("TEXT"));
    pstr(".sh", e);
    // ".sh" here and ".pdf" below have rows in the first table but none in the editor's.
    EXPECT_EQ(upFileTypeFromExtension(e), 0u);
    pstr(".pdf", e);
    EXPECT_EQ(upFileTypeFromExtension(e), 0u);
    // A whole name this time, not an extension: FileExtensionToType cuts off ".pict" itself.
    pstr("photo.pict", e);
    EXPECT_EQ(FileExtensionToType(e), FourCC("PICT"));
}

TEST(FileTypes, ExtensionsOfNamesAndPaths) {
    struct Case {
        const char* name;
        const char* ext;
    } names[] = {{"archive.tar.gz", ".gz"}, {"nodot", ""}, {"ends.", "."}, {".hidden", ".hidden"}};
    // A lone dot at the end and a leading dot both count for grabfilextension; the path version
    // below answers "" for "x.".
    for (const Case& c : names) {
        Str255 n, out;
        pstr(c.name, n);
        grabfilextension(n, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.ext) << c.name;
    }
    Case paths[] = {
        {"/tmp/a.b/file", ".b/file"}, {"/tmp/report.2009", ""}, {"/tmp/notes.1a", ".1a"}, {"/tmp/x.", ""}};
    // In the first path the last dot is in a folder's name, so the result runs on through the file
    // name. "2009" is dropped as all digits, while "1a" stays because of its letter.
    for (const Case& c : paths) {
        char out[256];
        grabpathextension(c.name, out);
        EXPECT_STREQ(out, c.ext) << c.name;
    }
    char out[256];
    // 5 + 8200 + 4 = 8209 bytes is over the limit of 8181, so the ".txt" is not even looked for.
    grabpathextension(("/tmp/" + std::string(8200, 'a') + ".txt").c_str(), out);
    EXPECT_STREQ(out, "");
    // The dot and 255 letters make 256 bytes, one more than an extension may have.
    grabpathextension(("/tmp/x." + std::string(255, 'e')).c_str(), out);
    EXPECT_STREQ(out, "");
}

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The desktop's facts of a file: only what is asked for is looked up, and an item that is not there
// answers the file system's error with no kind or content type.
TEST(FileTypes, TheFactsOfAFileAreThoseAskedFor) {
    const std::string folder = testing::TempDir() + "facts";
    // The folder's name is fixed, so whatever an interrupted earlier run left is cleared first.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir '" + folder + "'").c_str()), 0);
    std::ofstream(folder + "/data.json") << "{\"a\": 1}\n";
    std::ofstream(folder + "/notes.TXT") << "plain\n";
    std::ofstream(folder + "/.profile") << "x\n";
    FSRef json{}, notes{}, hidden{};
    ASSERT_EQ(FSPathMakeRef((folder + "/data.json").c_str(), &json, nullptr), noErr);
    ASSERT_EQ(FSPathMakeRef((folder + "/notes.TXT").c_str(), &notes, nullptr), noErr);
    ASSERT_EQ(FSPathMakeRef((folder + "/.profile").c_str(), &hidden, nullptr), noErr);

    Str255 ext, kind, content;
    // A marker text: if a call that doesn't ask for the kind wrote to it anyway, the check below
    // would show it.
    pstr("untouched", kind);
    EXPECT_EQ(FSTypeAndExtension(&json, nullptr, nullptr, ext, nullptr, nullptr, 0), noErr);
    EXPECT_EQ(text(ext), ".json");
    // With nothing asked for, the answer is noErr.
    EXPECT_EQ(FSTypeAndExtension(&json, nullptr, nullptr, nullptr, nullptr, nullptr, 0), noErr);
    EXPECT_EQ(text(kind), "untouched");

    // Both start at 1, so a creator of 0 afterwards proves that the call wrote it.
    OSType type = 1, creator = 1;
    EXPECT_EQ(FSTypeAndExtension(&notes, &type, &creator, ext, kind, content, 1), noErr);
    EXPECT_EQ(type, FourCC("TEXT"));
    EXPECT_EQ(creator, 0u);
    EXPECT_EQ(text(ext), ".TXT");
    EXPECT_EQ(text(content), "text/plain");
    EXPECT_FALSE(text(kind).empty());
    // The leading dot marks a hidden name, so ".profile" has no extension here.
    EXPECT_EQ(FSTypeAndExtension(&hidden, nullptr, nullptr, ext, nullptr, nullptr, 0), noErr);
    EXPECT_EQ(text(ext), "");

    // The ref was made while the file existed and is used after it is gone. The extension keeps
    // its old text, while the kind and the content type are emptied.
    ASSERT_EQ(std::remove((folder + "/data.json").c_str()), 0);
    pstr(".kept", ext);
    EXPECT_EQ(FSTypeAndExtension(&json, nullptr, nullptr, ext, kind, content, 0), fnfErr);
    EXPECT_EQ(text(ext), ".kept");
    EXPECT_EQ(text(kind), "");
    EXPECT_EQ(text(content), "");
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

}  // namespace

namespace {

TEST(FileTypes, TheProjectChooserAndTheOpenDocumentsMessages) {
    struct Case {
        const char* name;
        OSType type;
        bool folder;
        bool shown;
    } cases[] = {
        {"Stack.TV45", 0, false, true}, {"a.project", 0, false, true},
        {"b.proj", 0, false, true},     {"old.tv4", 0, false, false},
        {"notes.txt", 0, false, false}, {"plain", FourCC("MDPx"), false, true},
        {"folder", 0, true, true},      {"x.pro", 0, false, false},
    };
    // "old.tv4" and "x.pro" are beginnings of listed extensions and must not match; "plain" is
    // shown for its type alone.
    for (const Case& c : cases) EXPECT_EQ(isprojectchoice(c.name, c.type, c.folder), c.shown) << c.name;
    const std::vector<std::string> messages =
        parsedocs({"home:ann:One.tv45", "home:ann:Pellamy", "tmp:Two"}, "pellamy");
    // The second path is skipped because its last part equals the editor's name but for a capital;
    // the order of the others is kept.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "openUserProject \"home:ann:One.tv45\"");
    EXPECT_EQ(messages[1], "openUserProject \"tmp:Two\"");
    // With no editor name given, nothing is skipped.
    EXPECT_EQ(parsedocs({"a:b"}, "").size(), 1u);
    // A name that holds a quote or a line end stays one literal value, never script.
    EXPECT_EQ(parsedocs({"tmp:x\" & evil() & \"y"}, "")[0],
              "openUserProject \"tmp:x\" & quote & \" & evil() & \" & quote & \"y\"");
    // The line feed is written as the constant return between two literals.
    EXPECT_EQ(parsedocs({"tmp:a\nb"}, "")[0], "openUserProject \"tmp:a\" & return & \"b\"");
}

}  // namespace
