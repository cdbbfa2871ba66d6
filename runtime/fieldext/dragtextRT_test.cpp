// Dragged text into text instances: text flavours and dropped text files in their encodings and
// forms (UTF-16 with line feeds, clippings, property lists), with and without the control key; RTF
// flavours and files, RTFD packages and HTML; damaged file flavours that change nothing.
#include "runtime/fieldext/dragtextRT.h"

#include "platform/documents/Documents_testkit.h"
#include "platform/documents/WebArchive.h"
#include "platform/files/Files.h"
#include "platform/resources/ResourceFiles.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/fieldext/dragtext_testkit.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t kControlKey = 0x1000;
constexpr OSType kText = FourCC("TEXT");

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

std::string utf16le(const std::string& ascii) {
    std::string s;
    for (char c : ascii) s += std::string{c, '\0'};
    return s;
}

struct DragText : wetest::EngineFixture {
    dragtest::MemoryDrags drags;
    KeepState<DragSeam*> keep{mainglobals.seams.drag};
    ValueHooks hooks;
    std::filesystem::path folder;
    void SetUp() override {
        EngineFixture::SetUp();
        hooks = mainglobals.hooks.value;
        ASSERT_EQ(startupkit::install({"valuehooks"}), 0);
        mainglobals.seams.drag = &drags;
        folder = std::filesystem::temp_directory_path() /
                 ("tv_dragtext_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        mainglobals.hooks.value = hooks;
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    // A file of the folder with the bytes, dragged as the one item's file flavour.
    std::string file(const std::string& name, const std::string& bytes, OSType type = 0) {
        const std::filesystem::path p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        if (type) {
            FSRef ref{};
            EXPECT_EQ(FSPathMakeRef(p.c_str(), &ref, nullptr), noErr);
            FileInfo info{};
            info.fileType = type;
            EXPECT_EQ(FSSetFinderInfo(&ref, &info), noErr);
        }
        return flavourof(p);
    }
    std::string flavourof(const std::filesystem::path& p) { return p.string(); }
    void dropfile(const std::string& flavour) { drags.items = {{{kDragFlavorTypeHFS, flavour}}}; }
};

TEST_F(DragText, TextFilesArriveInTheirEncodingWithReturnsAndByteForByteWithControl) {
    const std::string clipping = std::string("\0\0\0\0utxt\0\0\0\x05", 12) + "hello and more";
    const std::string bplist =
        std::string("bplist00\x52hi\x08", 12) +
        std::string("\0\0\0\0\0\0\1\1\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0b", 32);
    const struct {
        const char* name;
        std::string bytes;
        OSType type;  // the file's own; 0 for none
        uint16_t modifiers;
        std::string text;  // what the instance holds after "> "
    } cases[] = {
        {"a.txt", utf16le("one\ntwo\r\nthree"), 0, 0, "one\rtwo\rthree"},
        {"a.txt", utf16le("one\n"), 0, kControlKey, utf16le("one\n")},
        {"b.txt", "caf\xc3\xa9\n", 0, 0, "caf\x8e\r"},  // UTF-8 made the instance's MacRoman
        {"c.txt", "Caf\x8e", 0, 0, "Caf\x8e"},
        {"clip.txtn", clipping, 0, 0, "hello"},
        {"short.txtn", std::string("\0\0\0\0utxt\0\0\0", 11), 0, 0, std::string("\0\0\0\0utxt\0\0\0", 11)},
        {"l.plist", bplist, kText, 0, ""},  // checked below: its XML text
        {"x.plist", "<plist><string>x</string></plist>", kText, 0, "<plist><string>x</string></plist>"},
        {"y.plist", "<plist/>", 0, 0, ""},  // a property list file without a text type is no text
        {"page.html", "<p>hi</p>", 0, kControlKey, "<p>hi</p>"},
        {"page.html", "<p>hi</p>", 0, 0, ""},  // HTML without the control key is no plain text
        {"pic.png", "\x89PNG", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const WEReference we = make("> ");
        dropfile(file(c.name, c.bytes, c.type));
        drags.modifiers = c.modifiers;
        EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), 0) << c.name;
        const std::string got = textof(we);
        if (std::string(c.name) == "l.plist")
            EXPECT_NE(got.find("<string>hi</string>"), std::string::npos) << got;
        else
            EXPECT_EQ(got, "> " + c.text) << c.name;
        int32_t from = 0, to = 0;
        WEGetSelection(&from, &to, we);
        EXPECT_EQ(from, int32_t(got.size()));
    }
}

// A text file of another type than 'TEXT' keeps its styles in its resource fork: the first 'styl'
// resource is its style scrap, used when the bytes go in as they are (the control key); read as a
// string, the text drops it. A 'TEXT' file's fork is not read.
TEST_F(DragText, ATextFilesFirstStylResourceStylesItsBytes) {
    using tvproject::Bytes;
    // Two runs: "plain " in the plain face, "bold" from character 6 in bold.
    const auto run = [](Bytes* b, uint32_t start, uint8_t face) {
        const uint8_t entry[20] = {uint8_t(start >> 24),
                                   uint8_t(start >> 16),
                                   uint8_t(start >> 8),
                                   uint8_t(start),
                                   0,
                                   16,
                                   0,
                                   12,
                                   0,
                                   0,
                                   face,
                                   0,
                                   0,
                                   12,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0};
        b->insert(b->end(), entry, entry + 20);
    };
    Bytes styl{0, 2};
    run(&styl, 0, 0);
    run(&styl, 6, 1);
    Bytes other{0, 1};
    run(&other, 0, 1);
    const struct {
        const char* what;
        OSType type;
        uint16_t modifiers;
        uint8_t bold;  // of the second word
    } cases[] = {
        {"a 'ttxt' file with the control key", FourCC("ttxt"), kControlKey, 1},
        {"a 'ttxt' file read as a string", FourCC("ttxt"), 0, 0},
        {"a 'TEXT' file with the control key", FourCC("TEXT"), kControlKey, 0},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("styled") + char('a' + (&c - cases)) + ".txt";
        const std::filesystem::path p = folder / name;
        std::ofstream(p, std::ios::binary) << "plain bold";
        ASSERT_TRUE(tvproject::writeresourcesidecar(
            p.string(), tvproject::makeresourcefork(
                            {{FourCC("styl"), 200, "", styl}, {FourCC("styl"), 300, "", other}})));
        FSRef ref{};
        ASSERT_EQ(FSPathMakeRef(p.c_str(), &ref, nullptr), noErr);
        FileInfo info{};
        info.fileType = c.type;
        ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
        const ResFileRefNum before = CurResFile();
        const int16_t open = CountResourceFiles();
        const WEReference we = make("");
        dropfile(flavourof(p));
        drags.modifiers = c.modifiers;
        EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), 0) << c.what;
        EXPECT_EQ(textof(we), "plain bold") << c.what;
        uint8_t plain = 9, bold = 9;
        EXPECT_EQ(WEGetOneAttribute(1, FourCC("bold"), &plain, 1, we), noErr);
        EXPECT_EQ(WEGetOneAttribute(7, FourCC("bold"), &bold, 1, we), noErr);
        EXPECT_EQ(plain, 0) << c.what;
        EXPECT_EQ(bold, c.bold) << c.what;
        EXPECT_EQ(CurResFile(), before) << c.what;
        EXPECT_EQ(CountResourceFiles(), open) << c.what;
    }
}

// A dropped compiled script ("FasdUAS " at its start) arrives as the source text its decompiler prints;
// without a decompiler the item is refused with that error and the instance keeps its text. A script
// file of other bytes is read as it is.
TEST_F(DragText, ACompiledScriptArrivesAsItsSourceText) {
    KeepState keeppath(mainglobals.objectrefs.decompilerpath);
    mainglobals.objectrefs.decompilerpath = nilhandle;
    const WEReference we = make("> ");
    dropfile(file("run.scpt", std::string("FasdUAS 1.101.10\0\1", 19)));
    EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), kErrNoScriptLanguage);
    EXPECT_EQ(textof(we), "> ");
    const std::filesystem::path tool = folder / "decompiler";
    std::ofstream(tool) << "#!/bin/sh\nprintf 'on run\\n  beep\\nend run\\n'\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const std::string path = tool.string();
    mainglobals.objectrefs.decompilerpath = NewHandle(Size(path.size()));
    std::memcpy(HandlePtr(mainglobals.objectrefs.decompilerpath), path.data(), path.size());
    EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), 0);
    EXPECT_EQ(textof(we), "> on run\r  beep\rend run\r");
    dropfile(file("plain.scpt", "on idle"));
    EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), 0);
    EXPECT_EQ(textof(we), "> on run\r  beep\rend run\ron idle");
    DisposeHandle(mainglobals.objectrefs.decompilerpath);
}

// A dropped web archive arrives as the text of the page it keeps; a binary property list of another
// shape under that name adds nothing.
TEST_F(DragText, AWebArchiveArrivesAsItsPagesText) {
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<html><body><p>hello <b>web</b></p></body></html>", &archive));
    const WEReference we = make("> ");
    dropfile(file("page.webarchive", std::string(archive.begin(), archive.end())));
    EXPECT_EQ(CollectOneRTFItemIntoWERec(1, 1, we), 0);
    EXPECT_EQ(textof(we).substr(0, 11), "> hello web");
    const WEReference other = make("> ");
    const std::string bplist =
        std::string("bplist00\x52hi\x08", 12) +
        std::string("\0\0\0\0\0\0\1\1\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0b", 32);
    dropfile(file("list.webarchive", bplist));
    EXPECT_EQ(CollectOneRTFItemIntoWERec(1, 1, other), 0);
    EXPECT_EQ(textof(other), "> ");
}

TEST_F(DragText, TextFlavoursComeBeforeAFileAndADamagedFileFlavourChangesNothing) {
    const WEReference we = make("x");
    drags.items = {{{kScrapFlavorTypeText, "dragged"}, {kDragFlavorTypeHFS, file("a.txt", "file")}}};
    ASSERT_EQ(CollectOneDraggedTextItem(1, 1, we), 0);
    EXPECT_EQ(textof(we), "xdragged");
    const std::string good = file("a.txt", "file");
    // No path, a relative one, one with a NUL byte in it, a file that is not there.
    for (const std::string& bad : {std::string(), std::string("a.txt"), good + std::string("\0x", 2),
                                   (folder / "gone.txt").string()}) {
        dropfile(bad);
        EXPECT_NE(CollectOneDraggedTextItem(1, 1, we), 0);
        EXPECT_NE(CollectOneRTFItemIntoWERec(1, 1, we), 0);
        EXPECT_EQ(textof(we), "xdragged");
    }
    drags.items = {{{FourCC("ZZZZ"), "?"}}};
    EXPECT_EQ(CollectOneDraggedTextItem(1, 1, we), kErrBadFlavour);
    EXPECT_EQ(CollectOneDraggedTextItem(1, 2, we), paramErr);
    EXPECT_EQ(textof(we), "xdragged");
}

TEST_F(DragText, StyledTextFromFlavoursFilesPackagesAndDocuments) {
    const std::string rtf = "{\\rtf1\\ansi {\\b bold} plain\\par}";
    std::filesystem::create_directories(folder / "Report.RTFD");
    std::ofstream(folder / "Report.RTFD" / "TXT.rtf") << "{\\rtf1\\ansi packaged}";
    std::filesystem::create_directories(folder / ".rtfd");
    const struct {
        const char* what;
        std::map<OSType, std::string> item;
        uint16_t modifiers;
        std::string text;
    } cases[] = {
        {"flavour", {{kScrapFlavorTypeRTF, rtf}}, 0, "bold plain"},
        {"flavour, control", {{kScrapFlavorTypeRTF, "{\\rtf1 a}\n"}}, kControlKey, "{\\rtf1 a}\r"},
        {"file", {{kDragFlavorTypeHFS, file("s.rtf", rtf)}}, 0, "bold plain"},
        {"file, control", {{kDragFlavorTypeHFS, file("s.rtf", rtf)}}, kControlKey, rtf},
        {"package", {{kDragFlavorTypeHFS, flavourof(folder / "Report.RTFD")}}, 0, "packaged"},
        {"bare .rtfd", {{kDragFlavorTypeHFS, flavourof(folder / ".rtfd")}}, 0, ""},
        {"html",
         {{kDragFlavorTypeHFS, file("p.html", "<html><body><p>Hello <b>you</b></p></body></html>")}},
         0,
         "Hello you"},
        {"plain text file", {{kDragFlavorTypeHFS, file("t.txt", "plain")}}, 0, ""},
    };
    for (const auto& c : cases) {
        const WEReference we = make("");
        drags.items = {c.item};
        drags.modifiers = c.modifiers;
        EXPECT_EQ(CollectOneRTFItemIntoWERec(1, 1, we), 0) << c.what;
        std::string got = textof(we);
        while (!got.empty() && got.back() == '\r' && c.text.find('\r') == std::string::npos) got.pop_back();
        EXPECT_EQ(got, c.text) << c.what;
    }
}

// Dropped documents arrive as styled text through their conversions: HTML, Word XML (also with the
// control key) and web archives keep their bold run, PDF text is read a third larger; the packages
// made on the way are deleted; binary Word is refused with the conversion's error, and a damaged Word
// XML document adds nothing.
TEST_F(DragText, DroppedDocumentsArriveStyledThroughTheirConversions) {
    const std::filesystem::path temporary = folder / "tmp";
    std::filesystem::create_directories(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<p>Hello <b>you</b></p>", &archive));
    const std::string word =
        doctest::worddocument("<w:p><w:r><w:t xml:space=\"preserve\">Hello "
                              "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>you</w:t></w:r></w:p>");
    const struct {
        const char* what;
        std::string name, bytes;
        uint16_t modifiers;
        int16_t answer;
        std::string text;
        bool bold;     // the second word
        int32_t size;  // of the first character, in points
    } cases[] = {
        {"html", "p.html", "<html><body><p>Hello <b>you</b></p></body></html>", 0, 0, "Hello you", true, 12},
        {"word xml", "w.docx", word, 0, 0, "Hello you", true, 12},
        {"word xml, control", "w.docx", word, kControlKey, 0, "Hello you", true, 12},
        {"web archive", "a.webarchive", std::string(archive.begin(), archive.end()), 0, 0, "Hello you", true,
         12},
        {"pdf", "d.pdf", doctest::onepagepdf("Hello you"), 0, 0, "Hello you", false, 16},
        {"binary word", "old.doc", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 words", 14), 0,
         kErrNotConvertible, "", false, 0},
        {"damaged word xml", "bad.docx", "PK\x03\x04 cut short", 0, 0, "", false, 0},
    };
    for (const auto& c : cases) {
        const WEReference we = make("");
        dropfile(file(c.name, c.bytes));
        drags.modifiers = c.modifiers;
        EXPECT_EQ(CollectOneRTFItemIntoWERec(1, 1, we), c.answer) << c.what;
        EXPECT_EQ(textof(we), c.text) << c.what;
        if (c.text.empty()) continue;
        uint8_t bold = 0;
        int32_t size = 0;
        EXPECT_EQ(WEGetOneAttribute(6, FourCC("bold"), &bold, 1, we), noErr);
        EXPECT_EQ(bold, c.bold ? 1 : 0) << c.what;
        EXPECT_EQ(WEGetOneAttribute(0, FourCC("ptsz"), &size, 4, we), noErr);
        EXPECT_EQ(size, c.size << 16) << c.what;
    }
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    EXPECT_FLOAT_EQ(rtfSizeScaleFactor(), 1.0f);
}

TEST_F(DragText, AMovedWordLeavesWithTheSpaceAfterItAndTheDropOffsetFollows) {
    const WEReference we = make("one two three");
    WEFeatureFlag(featureUndo, weBitSet, we);
    KeepState keepopen(mainglobals.appshell.openfieldtext);
    mainglobals.appshell.openfieldtext = we;
    WESetSelection(4, 7, we);
    int32_t at = 13;
    weAdjustInsertPtForMove(&at);
    EXPECT_EQ(textof(we), "one three");
    EXPECT_EQ(at, 9);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    // A drop before the text moved keeps its offset; a part of a word takes no space with it.
    WESetSelection(5, 7, we);
    at = 1;
    weAdjustInsertPtForMove(&at);
    EXPECT_EQ(textof(we), "one tee");
    EXPECT_EQ(at, 1);
    mainglobals.appshell.openfieldchanged = 0;
}

}  // namespace
