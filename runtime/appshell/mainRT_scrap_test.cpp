/*
 * Runs the shell's clipboard seam, `readesk`, `writedesk` and `tifftopict` against the toolbox
 * scrap, with the clipboard subsystem's hooks replaced by lambdas that log their calls. The
 * lambdas capture nothing, so they reach the running test's `Calls` through the global `gCalls`,
 * set before the hooks go in and cleared in TearDown. A test sets what the hooks answer, fills the
 * scrap or calls `writedesk`, then compares the log, the flavour list and the returned handles.
 * The scrap outlives a single test, so the fixture resets it before and after.
 */
#include "runtime/appshell/mainRT_scrap.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A w x h picture of one colour, as a new handle.
Handle picture(int32_t w, int32_t h) {
    // One 32-bit value per pixel, so a row is w * 4 bytes: a 5 x 4 picture is 20 pixels in rows of
    // 20 bytes.
    std::vector<uint32_t> pixels(size_t(w * h), 0x000000FF);
    Handle pic = nilhandle;
    EXPECT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4, &pic), noErr);
    return pic;
}

// Takes over the handle and disposes it, so the caller's variable must not be read again until a
// later call has set it. A nil handle gives "(nil)", which keeps it apart from an existing handle
// of no bytes.
std::string text(Handle h) {
    if (!h) return "(nil)";
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return s;
}

// What the clipboard subsystem's hooks were asked, and what they answer.
struct Calls {
    // Each entry ends in a comma, so one string comparison checks both which hooks ran and in what
    // order.
    std::string log;
    // Owned by the test and disposed in TearDown; a test that disposes it earlier must set it back
    // to nil.
    Handle objects = nilhandle;
    bool card = false;
    // The frame in the header of the picture last given to the pictospot hook, as it stood at that
    // moment.
    Rect frame{};
};
Calls* gCalls = nullptr;

struct ShellScrapTest : ::testing::Test {
    KeepState<ClipboardHooks, ClipboardSeam*> keep{mainglobals.hooks.clipboards, mainglobals.seams.clipboard};
    Calls calls;
    ClipboardSeam& clip = shellclipboard();
    void SetUp() override {
        ResetScrapForTesting();
        // Comes before the hooks are assigned, so whatever the install leaves in them is replaced
        // by the ones below.
        ASSERT_EQ(startupkit::install({"clipboardseam"}), 0);
        gCalls = &calls;
        // The lambdas are matched to the members of ClipboardHooks by position, so their order
        // here must follow the struct's.
        mainglobals.hooks.clipboards = {
            [] { return gCalls->objects; },
            [](Handle* out) {
                *out = gCalls->card ? NewHandle(4) : nilhandle;
                // No card is answered as success with a nil handle, not as an error.
                return int16_t(0);
            },
            [] { gCalls->log += "killall,"; },
            [](Handle spots) {
                // Logs the size rather than the contents; at 98 bytes a spot, 196 stands for two
                // spots.
                gCalls->log += "set " + std::to_string(GetHandleSize(spots)) + ",";
                return int16_t(0);
            },
            [](Handle pic, Handle* out) {
                PictHeaderInfo info{};
                PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info);
                gCalls->frame = info.frame;
                gCalls->log += "pictospot,";
                *out = NewHandleClear(196);
                return int16_t(0);
            },
            [](Handle, Handle* out) {
                // The sides differ, 4 by 3, so a swapped width and height would show in the test
                // that reads the TIFF back.
                gCalls->log += "spotopic,";
                *out = picture(4, 3);
                return int16_t(0);
            },
            // No PDF can be made unless a test says otherwise.
            [](const Rect*, Handle* out) {
                *out = nilhandle;
                return kErrNoMemory;
            },
            [](Handle, Handle* out) {
                *out = nilhandle;
                return kErrNoMemory;
            },
        };
    }
    void TearDown() override {
        if (calls.objects) DisposeHandle(calls.objects);
        gCalls = nullptr;
        ResetScrapForTesting();
    }
    // The name comes back as a Pascal string: s[0] holds the length and the characters start at s
    // + 1, so "text" has 4 in s[0].
    std::string name() {
        Str255 s;
        clip.clipname(s);
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    }
};

TEST_F(ShellScrapTest, TheFlavourFunctionsReadTheSystemClipboardInItsOrder) {
    ASSERT_EQ(clip.ClearCurrentScrap(), 0);
    ASSERT_EQ(clip.PutScrapFlavor(FourCC("TEXT"), "hello", 5), 0);
    // Lengths are passed explicitly, since this data is zero bytes and could not be measured as a
    // C string.
    ASSERT_EQ(clip.PutScrapFlavor(FourCC("styl"), "\0\0", 2), 0);
    ASSERT_EQ(clip.PutScrapFlavor(FourCC("RTF "), "{\\rtf1}", 7), 0);
    Handle h = nilhandle;
    ASSERT_EQ(clip.clipflavors(&h), 0);
    EXPECT_EQ(text(h), "TEXT,styl,RTF ");
    EXPECT_EQ(clip.clipflavorcount(), 3);
    struct Case {
        int32_t n;
        const char* bytes;
    };
    // Flavours count from 1. With three on the clipboard, 0 and 4 lie outside and answer success
    // with a nil handle.
    for (const Case c : {Case{0, "(nil)"}, Case{1, "hello"}, Case{3, "{\\rtf1}"}, Case{4, "(nil)"}}) {
        ASSERT_EQ(clip.clipflavor(c.n, &h), 0);
        EXPECT_EQ(text(h), c.bytes) << c.n;
    }
    ASSERT_EQ(clip.cliptext(&h), 0);
    EXPECT_EQ(text(h), "hello");
    ASSERT_EQ(clip.cliprtf(&h), 0);
    EXPECT_EQ(text(h), "{\\rtf1}");
    // `h` still holds the handle that text() disposed, so the nil check below also proves that a
    // failed call writes its output.
    EXPECT_EQ(clip.GetScrapFlavor(FourCC("PICT"), &h), kErrNoScrapFlavor);
    EXPECT_EQ(h, nilhandle);
    // An empty clipboard lists nothing, and its text is the empty value.
    clip.ClearCurrentScrap();
    ASSERT_EQ(clip.clipflavors(&h), 0);
    EXPECT_EQ(h, nilhandle);
    ASSERT_EQ(clip.cliptext(&h), 0);
    EXPECT_EQ(h, nilhandle);
}

TEST_F(ShellScrapTest, TheClipboardsNameCardsThenObjectsThenText) {
    clip.ClearCurrentScrap();
    EXPECT_EQ(name(), "empty");
    clip.PutScrapFlavor(FourCC("TEXT"), "x", 1);
    EXPECT_EQ(name(), "text");
    // The text flavour stays on the scrap, so the next check proves that objects go before text.
    // 196 bytes at 98 a spot also gives the count of 2.
    calls.objects = NewHandleClear(98 * 2);
    EXPECT_EQ(name(), "objects");
    EXPECT_EQ(clip.clipobjectcount(), 2);
    calls.card = true;
    EXPECT_EQ(name(), "cards");
    // A text flavour of no bytes is no text.
    calls.card = false;
    // Disposed and set to nil together, or TearDown would dispose the same handle again.
    DisposeHandle(calls.objects);
    calls.objects = nilhandle;
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(FourCC("TEXT"), "", 0);
    EXPECT_EQ(name(), "empty");
}

TEST_F(ShellScrapTest, APictureReadsIntoTheObjectClipboardWithAnUpsideDownFrameMadeEmpty) {
    Handle pic = picture(5, 4);
    // The frame's left and top beyond its right and bottom.
    uint8_t* f = HandlePtr(pic) + 2;
    // The frame follows the picture's two-byte size as top, left, bottom, right, each 16 bits with
    // the high byte first. Top 9 and left 7 are expected to be pulled back to bottom 4 and right
    // 5.
    f[0] = 0, f[1] = 9;  // top 9 below bottom 4
    f[2] = 0, f[3] = 7;  // left 7 right of right 5
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(FourCC("PICT"), HandlePtr(pic), GetHandleSize(pic));
    DisposeHandle(pic);
    EXPECT_EQ(readesk(), 1);
    // The object clipboard is emptied before the picture is converted, and the new spots are set
    // last.
    EXPECT_EQ(calls.log, "killall,pictospot,set 196,");
    EXPECT_EQ(calls.frame.top, 4);
    EXPECT_EQ(calls.frame.left, 5);
    EXPECT_EQ(calls.frame.bottom, 4);
    EXPECT_EQ(calls.frame.right, 5);
    // A picture of its header alone leaves the emptied clipboard empty.
    calls.log.clear();
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(FourCC("PICT"), "123456789", 9);
    EXPECT_EQ(readesk(), 0);
    EXPECT_EQ(calls.log, "killall,");
    // Nothing to read.
    calls.log.clear();
    clip.ClearCurrentScrap();
    // With no flavour to read, the object clipboard is not even emptied, which the empty log
    // shows.
    EXPECT_EQ(readesk(), 0);
    EXPECT_EQ(calls.log, "");
}

TEST_F(ShellScrapTest, WritingTheObjectClipboardPutsAPictureAndATIFFAndRemembersTheClipboard) {
    calls.objects = NewHandleClear(98);
    // Old text that must be missing from the list below, which proves that writedesk empties the
    // scrap first.
    clip.PutScrapFlavor(FourCC("TEXT"), "old", 3);
    const WindRecord record{};
    writedesk(&record);
    EXPECT_EQ(calls.log, "spotopic,");
    Handle h = nilhandle;
    ASSERT_EQ(clip.clipflavors(&h), 0);
    EXPECT_EQ(text(h), "PICT,TIFF");
    EXPECT_EQ(mainglobals.appshell.scrapref, clip.scrapreference());
    EXPECT_EQ(mainglobals.appshell.deskscrapref, clip.scrapreference());
    // The TIFF is the picture's.
    ASSERT_EQ(clip.GetScrapFlavor(FourCC("TIFF"), &h), 0);
    Handle pic = nilhandle;
    // Goes full circle: the hook's 4 x 3 picture was written as a TIFF and is read back with the
    // same sides.
    ASSERT_EQ(tifftopict(h, &pic), 0);
    DisposeHandle(h);
    PictHeaderInfo info{};
    ASSERT_EQ(PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info), noErr);
    EXPECT_EQ(info.frame.right - info.frame.left, 4);
    EXPECT_EQ(info.frame.bottom - info.frame.top, 3);
    DisposeHandle(pic);
}

TEST_F(ShellScrapTest, AWindowDrawnThroughQuickDrawAddsThePicturesPDFAfterThePicture) {
    calls.objects = NewHandleClear(98);
    // The card's PDF belongs to windows drawn through Quartz alone; a PDF that cannot be made is left out.
    mainglobals.hooks.clipboards.cardpdf = [](const Rect*, Handle* out) {
        gCalls->log += "cardpdf,";
        *out = nilhandle;
        return kErrNoMemory;
    };
    mainglobals.hooks.clipboards.picturepdf = [](Handle pic, Handle* out) {
        gCalls->log += "picturepdf " + std::to_string(GetHandleSize(pic)) + ",";
        return PtrToHand("%PDF-1.4", out, 8) == noErr ? int16_t(0) : kErrNoMemory;
    };
    const WindRecord record{};
    writedesk(&record);
    // The first 20 characters are "spotopic," (9) and "picturepdf " (11); the picture's size after
    // them is left out of the comparison.
    EXPECT_EQ(calls.log.substr(0, 20), "spotopic,picturepdf ");
    EXPECT_EQ(calls.log.find("cardpdf"), std::string::npos);
    Handle h = nilhandle;
    ASSERT_EQ(clip.clipflavors(&h), 0);
    EXPECT_EQ(text(h), "PICT,PDF ,TIFF");
    ASSERT_EQ(clip.GetScrapFlavor(FourCC("PDF "), &h), 0);
    EXPECT_EQ(text(h), "%PDF-1.4");
    // The second write runs with a PDF already on the scrap, so the shorter list shows that
    // nothing of the first write stays.
    mainglobals.hooks.clipboards.picturepdf = [](Handle, Handle* out) {
        *out = nilhandle;
        return kErrBadImage;
    };
    writedesk(&record);
    ASSERT_EQ(clip.clipflavors(&h), 0);
    EXPECT_EQ(text(h), "PICT,TIFF");
}

// Needs neither scrap nor hooks, so it stands outside the fixture. `pic` must still be nil after
// all three failures.
TEST(ShellScrap, TIFFDataThatCannotBeAPicture) {
    Handle pic = nilhandle;
    EXPECT_EQ(tifftopict(nilhandle, &pic), kErrBadImage);
    Handle png = NewHandle(8);
    std::memcpy(HandlePtr(png), "\x89PNG\r\n\x1a\n", 8);
    EXPECT_EQ(tifftopict(png, &pic), kErrNoImageImporter);
    DisposeHandle(png);
    Handle damaged = NewHandle(12);
    // The first four bytes are a valid little-endian TIFF start, so the data is taken for a TIFF;
    // the next four, read as the directory's offset, point far beyond the 12 bytes.
    std::memcpy(HandlePtr(damaged), "II*\0garbage!", 12);
    EXPECT_EQ(tifftopict(damaged, &pic), kErrBadImage);
    DisposeHandle(damaged);
    EXPECT_EQ(pic, nilhandle);
}

}  // namespace

namespace {

TEST_F(ShellScrapTest, AnObjectOnTheClipboardIsDescribedByItsProperties) {
    calls.objects = NewHandleClear(98);
    uint8_t* spot = HandlePtr(calls.objects);
    const int16_t style = 100, kind = 0;
    const int32_t id = 7;
    // A Rect is top, left, bottom, right, while the property lists left, top, right, bottom: {10,
    // 20, 30, 60} reads as 20,10,60,30.
    const Rect bounds{10, 20, 30, 60};
    // The fields are copied to byte offsets in the spot, so no alignment is assumed.
    std::memcpy(spot + spottypeoff, &style, 2);
    std::memcpy(spot + spotkindoff, &kind, 2);
    std::memcpy(spot + spotidoff, &id, 4);
    std::memcpy(spot + spotboundsoff, &bounds, 8);
    Handle h = nilhandle;
    ASSERT_EQ(clip.clipobject(1, &h), 0);
    const std::string props = text(h);
    EXPECT_NE(props.find("id,7"), std::string::npos) << props;
    EXPECT_NE(props.find("rect,20,10,60,30"), std::string::npos) << props;
    // Objects count from 1, so with one spot both 0 and 2 are out of range: success with a nil
    // handle.
    for (int32_t n : {0, 2}) {
        ASSERT_EQ(clip.clipobject(n, &h), 0);
        EXPECT_EQ(h, nilhandle) << n;
    }
}

}  // namespace
