// The RTF reader's embedded objects: a HYPERLINK field becomes a text link object with its address
// and text, a picture group a picture object of its stated size, an RTFD package's attachment a picture
// of its file (or an image link in a link's result); an instance that takes no objects, and fields of
// other instructions, get neither.
#include "platform/quickdraw/Pictures.h"
#include "runtime/fieldext/fieldobjects_testkit.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "platform/quickdraw/ImageDecode.h"
#include "runtime/recordstore/transMP_lists.h"
#include "testing/state/keepstate.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>

using namespace objectstest;

namespace {

using wetest::text;

struct RTFObjects : ObjectsFixture {
    WEReference readnew(const std::string& rtf, bool objects = true, const char* folder = nullptr) {
        const WEReference we = make("");
        if (objects) _WERecOf(we)->refValue |= kRefObjectsAllowed;
        Handle h = tvhandles::hand(rtf);
        MyHandleStream s(h);
        EXPECT_EQ(rtfreadinto(s, we, folder), 0) << rtf;
        DisposeHandle(h);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
    static std::string hex(Handle h) {
        std::string s;
        char b[3];
        for (Size i = 0; i < GetHandleSize(h); i++) {
            std::snprintf(b, sizeof b, "%02x", HandlePtr(h)[i]);
            s += b;
        }
        return s;
    }
    // The object at offset 1 is a picture holding the bytes of `pic`, shown `width` by `height`.
    void expectpicture(WEReference we, PicHandle pic, int16_t width, int16_t height,
                       WEObjectReference* found = nullptr) {
        WEObjectReference object = 0;
        ASSERT_EQ(WEGetObjectAtOffset(1, &object, we), noErr);
        if (found) *found = object;
        const IotaHeader rec = record(object);
        EXPECT_EQ(rec.subtype, kIotaKindPicture);
        EXPECT_EQ(textof(Handle{rec.data}), textof(pic));
        EXPECT_EQ(WEGetObjectSize(object).h, width);
        EXPECT_EQ(WEGetObjectSize(object).v, height);
    }
};

TEST_F(RTFObjects, AHyperlinkFieldBecomesATextLinkWithItsAddressAndText) {
    const WEReference we = readnew("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://a/?q=1&r=2\"}"
                                   "{\\fldrslt {\\fs36 Docs}}} now}");
    EXPECT_EQ(text(we), "see \x01 now");
    WEObjectReference link = 0;
    ASSERT_EQ(WEGetObjectAtOffset(4, &link, we), noErr);
    const IotaHeader rec = record(link);
    EXPECT_EQ(rec.subtype, kIotaKindLink);
    EXPECT_EQ(GetLinkType(rec), kLinkText);
    EXPECT_EQ(textof(Handle{rec.data}), "Docs");
    EXPECT_EQ(textof(getaltdata(Handle{rec.altdata}, altlinktarget)), "http://a/?q=1&r=2");
    // The link takes the size its result sets, and the text after it keeps its own.
    WEExtRunInfo info{};
    _WEGetExtRunInfo(4, &info, we);
    EXPECT_EQ(info.style.ts.pointSize, 18);
    _WEGetExtRunInfo(6, &info, we);
    EXPECT_EQ(info.style.ts.pointSize, 12);
}

TEST_F(RTFObjects, OtherFieldsAndInstancesWithoutObjectsGetNoObject) {
    struct Case {
        const char* rtf;
        bool objects;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 a{\\field{\\*\\fldinst PAGE }{\\fldrslt 3}}b}", true, "ab"},
        {"{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt x}}b}", true, "ab"},
        {"{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt x}}b}", false, "ab"},
        {"{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0102}b}", true, "ab"},
        {"{\\rtf1 a{\\pict\\macpict\\picw10\\pich10 0102}b}", false, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(readnew(c.rtf, c.objects)), c.text) << c.rtf;
}

TEST_F(RTFObjects, AMacPictureIsInsertedAsItsBytesAtItsScaledSize) {
    PicHandle pic = keep(picture(100, 50, RGBColor{0, 0, 0xFFFF}));
    const WEReference we = readnew("{\\rtf1 x{\\*\\shppict{\\pict\\macpict\\picw100\\pich50\\picscalex50"
                                   "\\picscaley200 " +
                                   hex(pic) + "}}{\\nonshppict{\\pict\\wmetafile8 00}}y}");
    EXPECT_EQ(text(we), "x\x01y");
    expectpicture(we, pic, 50, 100);
}

// An RTFD package: a folder holding the picture file "dot.pict" (a picture file: a 512-byte header and
// the picture) beside its RTF text.
struct RTFDPackage : RTFObjects {
    std::filesystem::path folder;
    PicHandle pic{};
    void SetUp() override {
        RTFObjects::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("tv_rtfd_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        pic = keep(picture(40, 30, RGBColor{0xFFFF, 0, 0}));
        std::ofstream f(folder / "dot.pict", std::ios::binary);
        f << std::string(kPictFileHeader, '\0') << textof(pic);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        RTFObjects::TearDown();
    }
    WEReference readpackage(const std::string& rtf, bool objects = true) {
        return readnew(rtf, objects, folder.c_str());
    }
    static std::string attachment(const char* name) {
        return std::string("{{\\NeXTGraphic ") + name + " \\width800 \\height600}\xac}";
    }
};

TEST_F(RTFDPackage, AnAttachmentBecomesAPictureNamedAfterItsFile) {
    const WEReference we = readpackage("{\\rtf1 a" + attachment("Dot.pict") + "b}");
    EXPECT_EQ(text(we), "a\x01"
                        "b");
    WEObjectReference object = 0;
    ASSERT_NO_FATAL_FAILURE(expectpicture(we, pic, 40, 30, &object));
    char name[32] = {};
    int32_t size = 0;
    ASSERT_EQ(WEGetObjectProperty(object, FourCC("OEDE"), FourCC("pnam"), sizeof name, &size, name), noErr);
    EXPECT_EQ(std::string(name, size_t(size)), "dot.pict");
}

// A picture the reader converts, from a PNG picture group or from an attachment file, is kept at the
// program's picture compression; a Mac picture is kept as it is stored.
TEST_F(RTFDPackage, ConvertedPicturesAreKeptAtThePictureCompression) {
    KeepState keephooks(mainglobals.hooks.fieldpicture);
    static int compressed;
    compressed = 0;
    mainglobals.hooks.fieldpicture.compresspicture = [](Handle*) {
        compressed++;
        return int16_t(0);
    };
    std::string png;
    ASSERT_EQ(PictureToPNG(pic, &png), noErr);
    const WEReference blip = readnew("{\\rtf1 x{\\pict\\pngblip\\picwgoal800\\pichgoal600 " +
                                     hex(keep(tvhandles::hand(png))) + "}y}");
    EXPECT_EQ(text(blip), "x\x01y");
    EXPECT_EQ(compressed, 1);
    readpackage("{\\rtf1 a" + attachment("dot.pict") + "b}");
    EXPECT_EQ(compressed, 2);
    readnew("{\\rtf1 {\\pict\\macpict\\picw40\\pich30 " + hex(pic) + "}}");
    EXPECT_EQ(compressed, 2);
}

// Whatever is not inserted, the placeholder character after the attachment never becomes text.
TEST_F(RTFDPackage, AttachmentsThatInsertNothing) {
    struct Case {
        const char* what;
        std::string rtf;
        bool objects, package;
    };
    const Case cases[] = {
        {"extension in capitals", "{\\rtf1 a" + attachment("DOT.PICT") + "b}", true, true},
        {"no such file", "{\\rtf1 a" + attachment("other.pict") + "b}", true, true},
        {"not a picture", "{\\rtf1 a" + attachment("dot.txt") + "b}", true, true},
        {"a path out of the package", "{\\rtf1 a" + attachment("../dot.pict") + "b}", true, true},
        {"no package", "{\\rtf1 a" + attachment("dot.pict") + "b}", true, false},
        {"no objects", "{\\rtf1 a" + attachment("dot.pict") + "b}", false, true},
        {"name too short", "{\\rtf1 a{{\\NeXTGraphic a.gif}\xac}b}", true, true},
    };
    for (const Case& c : cases) {
        const WEReference we = c.package ? readpackage(c.rtf, c.objects) : readnew(c.rtf, c.objects);
        EXPECT_EQ(text(we), "ab") << c.what;
    }
}

TEST_F(RTFDPackage, AnAttachmentAsALinksResultIsAnImageLink) {
    const WEReference we = readpackage("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " +
                                       attachment("dot.pict") + "}}b}");
    EXPECT_EQ(text(we), "a\x01"
                        "b");
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, we), noErr);
    const IotaHeader rec = record(object);
    EXPECT_EQ(rec.subtype, kIotaKindLink);
    EXPECT_EQ(GetLinkType(rec), kLinkImage);
    EXPECT_EQ(GetLinkImageType(rec), FourCC("PICT"));
    EXPECT_EQ(textof(getaltdata(Handle{rec.altdata}, altlinktarget)), "http://x/");
}

// What the writer makes of the objects the reader made: the same objects when read back.
std::string written(WEReference we, const char* folder = nullptr) {
    Handle out = NewHandle(0);
    {
        RTFWriter writer(0, WEGetTextLength(we), we);
        writer.SetAttachmentFolder(folder);
        RTFHandleOutputStream stream(out);
        writer.Write(stream, 0);
    }
    std::string bytes(reinterpret_cast<const char*>(HandlePtr(out)), size_t(GetHandleSize(out)));
    DisposeHandle(out);
    return bytes;
}

TEST_F(RTFObjects, PicturesAndTextLinksAreWrittenAndReadBack) {
    PicHandle pic = keep(picture(100, 50, RGBColor{0, 0, 0xFFFF}));
    const WEReference we =
        readnew("{\\rtf1 x{\\pict\\macpict\\picw100\\pich50\\picscalex50\\picscaley200 " + hex(pic) +
                "}y{\\field{\\*\\fldinst HYPERLINK \"http://a/\\{b\\}\"}{\\fldrslt Home}}z}");
    ASSERT_EQ(text(we), "x\x01y\x01z");
    const std::string rtf = written(we);
    // A picture of 100 by 50 shown at 50 by 100 points.
    EXPECT_NE(rtf.find("{\\pict\\macpict\\picw100\\pich50\\picscalex50\\picscaley200 "), std::string::npos)
        << rtf;
    std::string upper = hex(pic);
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    EXPECT_NE(rtf.find(upper + "}"), std::string::npos);
    // The address's braces are escaped; the link's text closes its field.
    EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK \"http://a/\\{b\\}\"}}{\\fldrslt "),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("Home}}"), std::string::npos) << rtf;
    EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{'), std::count(rtf.begin(), rtf.end(), '}')) << rtf;
    const WEReference back = readnew(rtf);
    EXPECT_EQ(text(back), "x\x01y\x01z");
    WEObjectReference object = 0, link = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, back), noErr);
    EXPECT_EQ(textof(Handle{record(object).data}), textof(pic));
    EXPECT_EQ(WEGetObjectSize(object).h, 50);
    EXPECT_EQ(WEGetObjectSize(object).v, 100);
    ASSERT_EQ(WEGetObjectAtOffset(3, &link, back), noErr);
    const IotaHeader rec = record(link);
    EXPECT_EQ(GetLinkType(rec), kLinkText);
    EXPECT_EQ(textof(Handle{rec.data}), "Home");
    EXPECT_EQ(textof(getaltdata(Handle{rec.altdata}, altlinktarget)), "http://a/{b}");
}

// A package written anew: its picture as a TIFF file beside the text, named in the order written; read
// back, the same picture at the same size.
TEST_F(RTFDPackage, PicturesAreWrittenAsTIFFAttachments) {
    const WEReference we =
        readpackage("{\\rtf1 a" + attachment("dot.pict") + "b" + attachment("dot.pict") + "c}");
    ASSERT_EQ(text(we), "a\x01"
                        "b\x01"
                        "c");
    const std::filesystem::path out = folder / "out.rtfd";
    std::filesystem::create_directories(out);
    const std::string rtf = written(we, out.c_str());
    EXPECT_NE(rtf.find("{{\\*\\NeXTGraphic picture1.tiff \\width800\\height600}\xac}"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("picture2.tiff"), std::string::npos) << rtf;
    std::ifstream f(out / "picture1.tiff", std::ios::binary);
    const std::string tiff((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Ptr pixels = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(ImageDecode(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size(), &pixels, &w, &h),
              noErr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    uint32_t middle = 0;
    std::memcpy(&middle, pixels + (15 * 40 + 20) * 4, 4);
    EXPECT_EQ(middle & 0xFFFFFF, 0xFF0000u);  // the picture's red
    DisposePtr(pixels);
    const WEReference back = readnew(rtf, true, out.c_str());
    EXPECT_EQ(text(back), "a\x01"
                          "b\x01"
                          "c");
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, back), noErr);
    EXPECT_EQ(WEGetObjectSize(object).h, 40);
    EXPECT_EQ(WEGetObjectSize(object).v, 30);
}

// An image link written inline is its picture in the link's field; in a package, its file by its name.
// The entry point the file writers use for a package (export, rtfMerge) writes its pictures as files
// too.
TEST_F(RTFDPackage, ThePackageEntryPointWritesPicturesAsFiles) {
    const WEReference we = readpackage("{\\rtf1 a" + attachment("dot.pict") + "b}");
    const std::filesystem::path out = folder / "entry.rtfd";
    std::filesystem::create_directories(out);
    Handle h = NewHandle(0);
    ASSERT_EQ(RTFDWriteHandleFolder(0, WEGetTextLength(we), we, h, out.c_str(), nullptr), 0);
    const std::string rtf(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    EXPECT_NE(rtf.find("\\NeXTGraphic picture1.tiff"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos) << rtf;
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "picture1.tiff"));
}

TEST_F(RTFDPackage, ImageLinksAreWrittenInlineOrAsTheirFile) {
    const WEReference we = readpackage("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " +
                                       attachment("dot.pict") + "}}}");
    ASSERT_EQ(text(we), "\x01");
    const std::string inlined = written(we);
    EXPECT_NE(inlined.find("{\\fldrslt {\\pict\\macpict\\picw40\\pich30 "), std::string::npos) << inlined;
    EXPECT_EQ(inlined.find("picscalex"), std::string::npos);
    const std::filesystem::path out = folder / "links.rtfd";
    std::filesystem::create_directories(out);
    const std::string packaged = written(we, out.c_str());
    EXPECT_NE(packaged.find("{{\\NeXTGraphic dot.pict \\width0 \\height0 \\noorient}\xac}}}"),
              std::string::npos)
        << packaged;
    EXPECT_TRUE(std::filesystem::exists(out / "dot.pict"));
    const WEReference back = readnew(packaged, true, out.c_str());
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(0, &object, back), noErr);
    EXPECT_EQ(GetLinkType(record(object)), kLinkImage);
    EXPECT_EQ(textof(getaltdata(Handle{record(object).altdata}, altlinktarget)), "http://x/");
}

// Written inline, an image link's picture goes at the program's picture compression; its size words
// are those of the picture before it.
Handle gLinkPicture = nilhandle;
TEST_F(RTFDPackage, AnInlineImageLinkIsRecompressed) {
    KeepState keephooks(mainglobals.hooks.fieldpicture);
    gLinkPicture = keep(picture(8, 6, RGBColor{0, 0xFFFF, 0}));
    mainglobals.hooks.fieldpicture.compresslinkimage = [](Handle* pic) {
        DisposeHandle(*pic);
        *pic = NewHandle(GetHandleSize(gLinkPicture));
        std::memcpy(HandlePtr(*pic), HandlePtr(gLinkPicture), size_t(GetHandleSize(gLinkPicture)));
        return int16_t(1);
    };
    const WEReference we = readpackage("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " +
                                       attachment("dot.pict") + "}}}");
    const std::string inlined = written(we);
    std::string upper = hex(gLinkPicture);
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    EXPECT_NE(inlined.find("{\\pict\\macpict\\picw40\\pich30 " + upper + "}"), std::string::npos) << inlined;
}

// A picture that cannot be exported ends the write of a package; the file made for it stays.
TEST_F(RTFDPackage, APictureThatCannotBeExportedLeavesItsFile) {
    const WEReference we = make("ab");
    // A picture's header and frame, then an opcode no picture has.
    Handle damaged = NewHandle(14);
    const uint8_t bytes[14] = {0, 14, 0, 0, 0, 0, 0, 10, 0, 10, 0x00, 0x11, 0x7F, 0xFF};
    std::memcpy(HandlePtr(damaged), bytes, sizeof bytes);
    ASSERT_TRUE(insert(we, 1, kIotaKindPicture, damaged));
    const std::filesystem::path out = folder / "damaged.rtfd";
    std::filesystem::create_directories(out);
    Handle h = NewHandle(0);
    EXPECT_NE(RTFDWriteHandleFolder(0, WEGetTextLength(we), we, h, out.c_str(), nullptr), 0);
    DisposeHandle(h);
    EXPECT_TRUE(std::filesystem::exists(out / "picture1.tiff"));
}

// The file entry points: a package's RTF text written to its open file with the pictures beside it,
// and read back from the file with the attachments found beside it.
TEST_F(RTFDPackage, TheFileEntryPointsWriteAndReadAPackage) {
    const WEReference we = readpackage("{\\rtf1 a" + attachment("dot.pict") + "b}");
    const std::filesystem::path out = folder / "file.rtfd";
    std::filesystem::create_directories(out);
    const std::string rtfpath = (out / "TXT.rtf").string();
    std::ofstream(rtfpath).put('x');
    FSRef ref{};
    Boolean isfolder = false;
    ASSERT_EQ(FSPathMakeRef(rtfpath.c_str(), &ref, &isfolder), noErr);
    int16_t fork = 0;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &fork), noErr);
    EXPECT_EQ(RTFWriteFileCrutch(0, WEGetTextLength(we), we, FourCC("RTFD"), fork, &ref, nullptr), 0);
    FSCloseFork(fork);
    std::ifstream f(rtfpath, std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(rtf.find("\\NeXTGraphic picture1.tiff"), std::string::npos) << rtf;
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "picture1.tiff"));
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &fork), noErr);
    const WEReference back = make("");
    _WERecOf(back)->refValue |= kRefObjectsAllowed;
    EXPECT_EQ(RTFReadFileCrutch(0, 0, back, fork, &ref), 0);
    FSCloseFork(fork);
    EXPECT_EQ(text(back), "a\x01"
                          "b\r")
        << "the file's last paragraph is marked";
}

}  // namespace
