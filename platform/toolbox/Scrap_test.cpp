/*
 * Drives the scrap through its calls in both directions: flavours put here are read back as the
 * targets other programs see, and another program's targets are read back as flavours. The basic
 * fixture resets the shared scrap around each test. The derived one first installs a fake backend,
 * whose change count plays the part of another program taking the clipboard. The helpers ask for
 * the current reference at each use, because a reference goes stale once the scrap is cleared or
 * taken.
 */
#include "platform/toolbox/Scrap.h"

#include "platform/memory/Memory.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/toolbox/ToolboxBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

struct ScrapTest : ::testing::Test {
    void SetUp() override { ResetScrapForTesting(); }
    void TearDown() override { ResetScrapForTesting(); }
    static ScrapRef current() {
        ScrapRef r = 0;
        EXPECT_EQ(GetCurrentScrap(&r), noErr);
        return r;
    }
    // A failed ASSERT here returns from this helper only, so the calling test still runs on to its
    // own checks.
    static void put(ScrapFlavorType type, const std::string& bytes) {
        ASSERT_EQ(PutScrapFlavor(current(), type, kScrapFlavorMaskNone, Size(bytes.size()), bytes.data()),
                  noErr);
    }
    static std::string get(ScrapFlavorType type) {
        std::string bytes;
        EXPECT_EQ(GetScrapFlavorBytes(current(), type, &bytes), noErr);
        return bytes;
    }
    // Asks for the count first to size the array, then passes the same n in as the array's
    // capacity; the loop uses n as the second call left it.
    static std::vector<ScrapFlavorType> flavours() {
        uint32_t n = 0;
        GetScrapFlavorCount(current(), &n);
        std::vector<ScrapFlavorInfo> info(n);
        GetScrapFlavorInfoList(current(), &n, info.data());
        std::vector<ScrapFlavorType> out;
        for (uint32_t i = 0; i < n; i++) out.push_back(info[i].flavorType);
        return out;
    }
};

// A 3 x 2 picture of red pixels, as its bytes.
std::string redpicture() {
    // Six pixels in rows of 12 bytes, which is 3 pixels of 4 bytes each; red sits in bits 16 to 23
    // and the top byte is left zero.
    uint32_t pixels[6];
    for (uint32_t& p : pixels) p = 0x00FF0000;
    PicHandle pic = nilhandle;
    EXPECT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(pixels), 3, 2, 12, &pic), noErr);
    // The bytes are copied out before the handle is disposed, since the pointer is good only while
    // the handle lives.
    std::string bytes(reinterpret_cast<const char*>(HandlePtr(pic)), size_t(GetHandleSize(pic)));
    DisposeHandle(pic);
    return bytes;
}

// Returns void because ASSERT_EQ needs it. The decoded pixels belong to the caller and are
// disposed here; only the first pixel is compared, with its top byte masked off.
void expectredimage(const std::string& file, int32_t width, int32_t height) {
    Ptr pixels = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(ImageDecode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &pixels, &w, &h),
              noErr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    uint32_t first = 0;
    std::memcpy(&first, pixels, 4);
    EXPECT_EQ(first & 0xFFFFFF, 0xFF0000u);
    DisposePtr(pixels);
}

TEST_F(ScrapTest, ClearingMakesANewReferenceAndTheOldOneIsRefused) {
    const ScrapRef before = current();
    ASSERT_EQ(ClearCurrentScrap(), noErr);
    const ScrapRef after = current();
    EXPECT_NE(before, after);
    EXPECT_EQ(PutScrapFlavor(before, kScrapFlavorTypeText, 0, 1, "x"), noScrapErr);
    // Starts at 9 so that the zero expected below must have been written by the call.
    uint32_t n = 9;
    EXPECT_EQ(GetScrapFlavorCount(after, &n), noErr);
    EXPECT_EQ(n, 0u);
    std::string bytes;
    EXPECT_EQ(GetScrapFlavorBytes(after, kScrapFlavorTypeText, &bytes), noTypeErr);
}

TEST_F(ScrapTest, FlavoursKeepTheirOrderAndAPutReplacesInPlace) {
    ClearCurrentScrap();
    put(kScrapFlavorTypeText, "one");
    // The length is given because the literal begins with a NUL; without it the string would come
    // out empty.
    put(FourCC("styl"), std::string("\0\1", 2));
    put(kScrapFlavorTypeText, "two");
    // Text was put again after the style flavour yet stays first, so a second put changes the
    // bytes and not the position.
    EXPECT_EQ(flavours(), (std::vector<ScrapFlavorType>{kScrapFlavorTypeText, FourCC("styl")}));
    EXPECT_EQ(get(kScrapFlavorTypeText), "two");
    EXPECT_EQ(get(FourCC("styl")), std::string("\0\1", 2));
    // A short destination takes what fits.
    char buffer[2];
    // Goes in as the buffer's capacity and comes back as the number of bytes copied: "two" into 2
    // bytes gives "tw".
    Size n = 2;
    EXPECT_EQ(GetScrapFlavorData(current(), kScrapFlavorTypeText, &n, buffer), noErr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(buffer, 2), "tw");
}

// The keeper delivers by putting the bytes into the scrap it is handed, and counts its calls
// through the user pointer. Returning noErr without a put does not count as delivery, which is how
// the RTF promise below ends in badPromiseErr.
OSStatus keep(ScrapRef scrap, ScrapFlavorType type, void* user) {
    ++*static_cast<int*>(user);
    if (type == kScrapFlavorTypeText) return PutScrapFlavor(scrap, type, 0, 4, "kept");
    return noErr;  // the other promise is broken
}

TEST_F(ScrapTest, APromiseIsKeptOnceWhenItsBytesAreFirstWanted) {
    ClearCurrentScrap();
    int calls = 0;
    ASSERT_EQ(SetScrapPromiseKeeper(current(), keep, &calls), noErr);
    // A put with size 0 and null data makes a promise, and making it must not call the keeper.
    ASSERT_EQ(PutScrapFlavor(current(), kScrapFlavorTypeText, 0, 0, nullptr), noErr);
    ASSERT_EQ(PutScrapFlavor(current(), kScrapFlavorTypeRTF, 0, 0, nullptr), noErr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(get(kScrapFlavorTypeText), "kept");
    EXPECT_EQ(get(kScrapFlavorTypeText), "kept");
    // Two reads cost one call: the first makes the keeper put "kept", and the second finds those
    // bytes already there.
    EXPECT_EQ(calls, 1);
    std::string bytes;
    EXPECT_EQ(GetScrapFlavorBytes(current(), kScrapFlavorTypeRTF, &bytes), badPromiseErr);
}

TEST_F(ScrapTest, TargetsOfferedToOtherProgramsAndTheirBytes) {
    ClearCurrentScrap();
    // Holds a case for each conversion: \x8E is e-acute in MacRoman and C3 A9 in UTF-8, the angle
    // brackets need escaping in HTML, and \r becomes \n in plain text and <br> in HTML.
    put(kScrapFlavorTypeText, "caf\x8E <b>\rnext");
    put(kScrapFlavorTypeRTF, "{\\rtf1 x}");
    ASSERT_EQ(PutScrapFlavor(current(), FourCC("ZIRI"), kScrapFlavorMaskSenderOnly, 1, "z"), noErr);
    const std::vector<std::string> targets = ScrapExportTargets();
    // The order matters to this comparison: private targets come first, in the order of the
    // flavours, then the common names. The sender-only flavour appears nowhere in the list.
    const std::vector<std::string> want = {ScrapPrivateTarget(kScrapFlavorTypeText),
                                           ScrapPrivateTarget(kScrapFlavorTypeRTF),
                                           "UTF8_STRING",
                                           "text/plain;charset=utf-8",
                                           "text/plain",
                                           "text/html",
                                           "text/rtf",
                                           "application/rtf"};
    EXPECT_EQ(targets, want);
    struct Case {
        std::string target;
        bool offered;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF8_STRING", true, "caf\xC3\xA9 <b>\nnext"},
        {"text/plain", true, "caf\xC3\xA9 <b>\nnext"},
        {"text/rtf", true, "{\\rtf1 x}"},
        {"text/html", true,
         "<html><head><meta charset=\"utf-8\"></head><body>caf\xC3\xA9 &lt;b&gt;<br>next</body></html>"},
        {ScrapPrivateTarget(kScrapFlavorTypeText), true, "caf\x8E <b>\rnext"},
        {ScrapPrivateTarget(FourCC("ZIRI")), false, ""},
        {"image/png", false, ""},
        {"application/pdf", false, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a refused target is checked against an empty string,
        // not the bytes of the case before.
        std::string bytes;
        EXPECT_EQ(ScrapExportTarget(c.target, &bytes), c.offered) << c.target;
        EXPECT_EQ(bytes, c.bytes) << c.target;
    }
}

TEST_F(ScrapTest, UnicodeTextIsPreferredOverMacRomanForOtherPrograms) {
    ClearCurrentScrap();
    // A decoy: if the export were made from the MacRoman flavour, the result would be "?" instead
    // of the omega.
    put(kScrapFlavorTypeText, "?");
    const std::u16string units = u"\u03A9\r";
    // The flavour's bytes are UTF-16 units in the machine's own order, two bytes each, so these
    // two units make 4 bytes.
    put(kScrapFlavorTypeUnicode, std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2));
    std::string bytes;
    ASSERT_TRUE(ScrapExportTarget("UTF8_STRING", &bytes));
    EXPECT_EQ(bytes, "\xCE\xA9\n");
}

TEST_F(ScrapTest, PicturesGoOutAsPNGAndTIFF) {
    ClearCurrentScrap();
    put(kScrapFlavorTypePicture, redpicture());
    put(kScrapFlavorTypePDF, "%PDF-1.4");
    const std::vector<std::string> targets = ScrapExportTargets();
    for (const char* t : {"image/png", "image/tiff", "application/pdf"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;
    std::string png, tiff, pdf;
    ASSERT_TRUE(ScrapExportTarget("image/png", &png));
    // A PNG file's signature has "PNG" at bytes 1 to 3, after a first byte that is not ASCII.
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    expectredimage(png, 3, 2);
    ASSERT_TRUE(ScrapExportTarget("image/tiff", &tiff));
    expectredimage(tiff, 3, 2);
    ASSERT_TRUE(ScrapExportTarget("application/pdf", &pdf));
    // PDF bytes go out exactly as they were put; a bare header is enough because nothing on this
    // path parses it.
    EXPECT_EQ(pdf, "%PDF-1.4");
}

TEST_F(ScrapTest, ADamagedPictureIsNotOfferedAsAnImageFile) {
    ClearCurrentScrap();
    put(kScrapFlavorTypePicture, "not a picture");
    std::string png;
    EXPECT_FALSE(ScrapExportTarget("image/png", &png));
    // A failed conversion must leave no partial file in the output.
    EXPECT_TRUE(png.empty());
}

// Another program's clipboard, as the gtk backend reports it.
class ForeignBackend : public ToolboxBackend {
  public:
    // The scrap learns of another program's claim by this count changing, so a test that alters
    // the data must also raise it, as take() does.
    uint32_t changes = 0;
    int claims = 0;
    std::map<std::string, std::string> data;
    // Kept beside the map because the map sorts by name, while the order in which targets are
    // offered is part of what is reported.
    std::vector<std::string> order;
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void scrapclaimed() override { claims++; }
    uint32_t scrapforeignchanges() override { return changes; }
    std::vector<std::string> scrapforeigntargets() override { return order; }
    bool scrapforeigndata(const std::string& target, std::string* bytes) override {
        auto it = data.find(target);
        if (it == data.end()) return false;
        *bytes = it->second;
        return true;
    }
    // Replaces the whole clipboard, as a new owner would, and raises the count last.
    void take(std::vector<std::pair<std::string, std::string>> targets) {
        data.clear();
        order.clear();
        for (auto& [t, b] : targets) {
            order.push_back(t);
            data[t] = b;
        }
        changes++;
    }
};

struct ForeignScrapTest : ScrapTest {
    ForeignBackend backend;
    ToolboxBackend* saved = nullptr;
    void SetUp() override {
        // The fake goes in before the base reset so that the reset already runs against it.
        // TearDown puts the saved backend back first, as the fake is a member and dies with the
        // fixture.
        saved = settoolboxbackend(&backend);
        ScrapTest::SetUp();
    }
    void TearDown() override {
        settoolboxbackend(saved);
        ScrapTest::TearDown();
    }
};

TEST_F(ForeignScrapTest, AnotherProgramsTextRichTextAndPictureBecomeOurFlavours) {
    ClearCurrentScrap();
    put(kScrapFlavorTypeText, "ours");
    // Only a rise is checked, so the test does not depend on how many claims a clear and a put
    // make.
    EXPECT_GT(backend.claims, 0);
    const ScrapRef before = current();
    std::string png;
    {
        PicHandle pic = NewHandle(0);
        const std::string bytes = redpicture();
        SetHandleSize(pic, Size(bytes.size()));
        std::memcpy(HandlePtr(pic), bytes.data(), bytes.size());
        ASSERT_EQ(PictureToPNG(pic, &png), noErr);
        DisposeHandle(pic);
    }
    // TARGETS is offered as a real clipboard offers it, and must not turn into a flavour.
    backend.take({{"TARGETS", ""},
                  {"UTF8_STRING", "caf\xC3\xA9\r\nnext\n\xCE\xA9\xE2\x86\x92"},
                  {"text/rtf", "{\\rtf1 theirs}"},
                  {"image/png", png}});
    EXPECT_NE(current(), before);
    // Three targets give six flavours: the UTF-8 text yields MacRoman, Unicode and UTF-8 text, the
    // RTF yields itself, and the PNG yields a picture as well as itself.
    EXPECT_EQ(flavours(), (std::vector<ScrapFlavorType>{kScrapFlavorTypeText, kScrapFlavorTypeUnicode,
                                                        kScrapFlavorTypeUTF8, kScrapFlavorTypeRTF,
                                                        kScrapFlavorTypePicture, kScrapFlavorTypePNG}));
    // Both \r\n and a lone \n become a single \r. The omega is \xBD in MacRoman, while the arrow
    // has no MacRoman code and becomes "?".
    EXPECT_EQ(get(kScrapFlavorTypeText), "caf\x8E\rnext\r\xBD?");
    const std::u16string units = u"caf\u00E9\rnext\r\u03A9\u2192";
    EXPECT_EQ(get(kScrapFlavorTypeUnicode),
              std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2));
    EXPECT_EQ(get(kScrapFlavorTypeRTF), "{\\rtf1 theirs}");
    EXPECT_EQ(get(kScrapFlavorTypePNG), png);
    // The picture was converted from PNG, so it is turned back into PNG and decoded to check its
    // size and colour.
    const std::string pict = get(kScrapFlavorTypePicture);
    PicHandle pic = NewHandle(Size(pict.size()));
    std::memcpy(HandlePtr(pic), pict.data(), pict.size());
    std::string back;
    ASSERT_EQ(PictureToPNG(pic, &back), noErr);
    DisposeHandle(pic);
    expectredimage(back, 3, 2);
    // While another program holds the clipboard, we offer nothing of our own.
    EXPECT_TRUE(ScrapExportTargets().empty());
}

TEST_F(ForeignScrapTest, PrivateTargetsOfAnotherPlayerComeBackAsTheFlavoursThemselves) {
    backend.take({{ScrapPrivateTarget(FourCC("styl")), std::string("\0\1\2", 3)},
                  {ScrapPrivateTarget(kScrapFlavorTypeText), "mac\r"},
                  {"UTF8_STRING", "mac\n"}});
    // Text is listed once although the private target and UTF8_STRING could both supply it; the
    // private one takes its place and UTF8_STRING adds only the two Unicode forms.
    EXPECT_EQ(flavours(), (std::vector<ScrapFlavorType>{FourCC("styl"), kScrapFlavorTypeText,
                                                        kScrapFlavorTypeUnicode, kScrapFlavorTypeUTF8}));
    EXPECT_EQ(get(FourCC("styl")), std::string("\0\1\2", 3));
    EXPECT_EQ(get(kScrapFlavorTypeText), "mac\r");
}

TEST_F(ForeignScrapTest, AFlavourTheOtherProgramCannotGiveIsDropped) {
    backend.take({{"image/png", "damaged"}, {"text/html", "<p>x</p>"}});
    // The damaged image is still listed as a picture, since listing does not decode it. HTML comes
    // first although the image was offered first.
    EXPECT_EQ(flavours(), (std::vector<ScrapFlavorType>{kScrapFlavorTypeHTML, kScrapFlavorTypePicture,
                                                        kScrapFlavorTypePNG}));
    std::string bytes;
    EXPECT_EQ(GetScrapFlavorBytes(current(), kScrapFlavorTypePicture, &bytes), noTypeErr);
    // The failed read removed the picture flavour alone; the PNG stays, as its bytes need no
    // conversion.
    EXPECT_EQ(flavours(), (std::vector<ScrapFlavorType>{kScrapFlavorTypeHTML, kScrapFlavorTypePNG}));
    EXPECT_EQ(get(kScrapFlavorTypeHTML), "<p>x</p>");
}

TEST_F(ForeignScrapTest, WritingTakesTheClipboardBackFromTheOtherProgram) {
    backend.take({{"UTF8_STRING", "theirs"}});
    const int claims = backend.claims;
    put(kScrapFlavorTypeText, "mine");
    EXPECT_GT(backend.claims, claims);
    // The put replaces the other program's flavours instead of joining them, and the export below
    // works again because the scrap is ours.
    EXPECT_EQ(flavours(), std::vector<ScrapFlavorType>{kScrapFlavorTypeText});
    std::string bytes;
    ASSERT_TRUE(ScrapExportTarget("UTF8_STRING", &bytes));
    EXPECT_EQ(bytes, "mine");
}

}  // namespace
