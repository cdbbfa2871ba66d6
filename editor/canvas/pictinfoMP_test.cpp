// The editor's picture-info routines: recompression by the editor's rule, the corrupt filter entry's
// report, the field-by-field reset and a graphic's picture set at a given compression.
#include "editor/canvas/pictinfoMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/paint/picturebuffersMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "editor/pellamy/startupMP.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/photo_testkit.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using phototest::kH;
using phototest::kW;

PicHandle plainpicture() {
    const std::vector<uint32_t> px = phototest::photo(11);
    PicHandle pic = nilhandle;
    EXPECT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &pic), noErr);
    return pic;
}

// A picture that holds one JPEG image of the codec quality.
PicHandle jpegof(int16_t codecquality) {
    return phototest::jpegpicture(phototest::photo(11), codecquality);
}

struct PictInfoMP : ::testing::Test {
    KeepState<int32_t> keepsetting{editorglobals.shell.prefs.picturecompression};
    KeepState<EditorCanvasState> keepcanvas{editorglobals.canvas};
    void setting(int32_t v) { editorglobals.shell.prefs.picturecompression = v; }
    // The codec and quality the picture holds.
    static std::pair<OSType, int16_t> compression(PicHandle pic) {
        OSType codec = 0;
        int16_t quality = 0;
        EXPECT_EQ(GetPICTCompression(pic, &codec, &quality), 1);
        return {codec, quality};
    }
};

TEST_F(PictInfoMP, CompressionFollowsTheEditorsRule) {
    PicHandle plain = plainpicture();
    setting(kNoPictCompression);
    EXPECT_EQ(pellamy::compressPICT(&plain), 0);
    // A plain picture is compressed and kept, smaller; the probe found no compressed image in it.
    setting(256);
    const Size before = GetHandleSize(plain);
    EXPECT_EQ(pellamy::compressPICT(&plain), 1);
    EXPECT_EQ(editorglobals.canvas.gCodec, 0u);
    EXPECT_LT(GetHandleSize(plain), before);
    EXPECT_EQ(compression(plain), std::make_pair(kPictJPEGCodec, int16_t(256)));
    KillPicture(plain);

    // A JPEG of lower quality than the setting stays; one of equal or higher quality is compressed
    // again and kept only when that is smaller.
    struct Case {
        int16_t held;
        int32_t setting;
        bool probed;
    } const cases[] = {{256, 512, false}, {512, 512, true}, {768, 256, true}, {1023, 1023, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " at " << c.setting);
        PicHandle jpeg = jpegof(c.held);
        const Size held = GetHandleSize(jpeg);
        setting(c.setting);
        const int16_t replaced = pellamy::compressPICT(&jpeg);
        EXPECT_EQ(editorglobals.canvas.gCodec, kPictJPEGCodec);
        EXPECT_EQ(editorglobals.canvas.gCompressionQuality, c.held);
        if (!c.probed) {
            EXPECT_EQ(replaced, 0);
            EXPECT_EQ(compression(jpeg).second, c.held);
        }
        EXPECT_EQ(replaced == 1, GetHandleSize(jpeg) < held);
        if (replaced) {
            EXPECT_EQ(compression(jpeg).second, int16_t(c.setting));
        }
        KillPicture(jpeg);
    }
    // A damaged picture is left as it is, the probe's results reset.
    Handle junk = NewHandleClear(20);
    EXPECT_EQ(pellamy::compressPICT(&junk), 0);
    EXPECT_EQ(editorglobals.canvas.gCodec, 0u);
    EXPECT_EQ(editorglobals.canvas.gCompressionQuality, -1);
    DisposeHandle(junk);
}

// A flattened entry whose total length is the handle's, the name's length byte as given.
Handle rawentry(uint8_t namelength, const std::string& text) {
    const int32_t size = int32_t(11 + text.size());
    Handle h = NewHandleClear(size);
    uint8_t* p = HandlePtr(h);
    std::memcpy(p, &size, 4);
    const OSType type = FourCC("blur");
    std::memcpy(p + 4, &type, 4);
    p[9] = 1;
    p[10] = namelength;
    std::memcpy(p + 11, text.data(), text.size());
    return h;
}

TEST_F(PictInfoMP, AFilterEntryWhoseNameRunsPastItsEndIsReportedAndYieldsNoFilter) {
    OSType effect;
    uint8_t reserved;
    int16_t enabled;
    Str255 name;
    int32_t length;
    Handle data;
    // A name of 40 bytes in an entry of 21: only what lies inside it is printed.
    Handle corrupt = rawentry(40, "Soft focus");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pellamy::unFlattenFilterInfo(corrupt, &effect, &reserved, &enabled, name, &length, &data));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Oops! The filter info for an effect named Soft focus of type blur appears to be corrupt! It "
              "will be deleted...\n");
    EXPECT_EQ(data, nilhandle);
    // The runtime's build reads it alike, silently.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(::unFlattenFilterInfo(corrupt, &effect, &reserved, &enabled, name, &length, &data));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    DisposeHandle(corrupt);

    // A good entry, one without data and one too short to read say nothing.
    Str255 soft = "\x04soft";
    Handle four = NewHandleClear(4);
    Handle good = flattenFilterInfo(FourCC("shrp"), 1, soft, four);
    Handle none = flattenFilterInfo(FourCC("shrp"), 1, soft, nilhandle);
    Handle tiny = NewHandleClear(14);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(pellamy::unFlattenFilterInfo(good, &effect, &reserved, &enabled, name, &length, &data));
    EXPECT_EQ(length, 4);
    DisposeHandle(data);
    EXPECT_FALSE(pellamy::unFlattenFilterInfo(none, &effect, &reserved, &enabled, name, &length, &data));
    EXPECT_FALSE(pellamy::unFlattenFilterInfo(tiny, &effect, &reserved, &enabled, name, &length, &data));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (Handle h : {four, good, none, tiny}) DisposeHandle(h);
}

TEST_F(PictInfoMP, TheResetLeavesTheStorageAspectAndAnchorsAndOtherwiseGivesTheRuntimesValues) {
    PictInfo cleared{};
    PictInfo runtime{};
    ::SetPictInfo_NotValid(&runtime);
    EXPECT_EQ(std::memcmp(pellamy::SetPictInfo_NotValid(&cleared), &runtime, sizeof runtime), 0);

    std::vector<uint8_t> bytes(kPictInfoSize, 0x5A);
    PictInfo* p = pellamy::SetPictInfo_NotValid(reinterpret_cast<PictInfo*>(bytes.data()));
    EXPECT_EQ(p, reinterpret_cast<PictInfo*>(bytes.data()));
    for (size_t i = 0; i < bytes.size(); i++) {
        const bool kept = i < 4 || (i >= 36 && i < 40) || (i >= 70 && i < 86);
        const uint8_t* reset = reinterpret_cast<const uint8_t*>(&runtime);
        EXPECT_EQ(bytes[i], kept ? 0x5A : reset[i]) << "byte " << i;
    }
}

TEST_F(PictInfoMP, AGraphicsPictureTakesTheGivenSettingAndItsFiltersTheEditorsReader) {
    KeepState<RefHooks> keephooks{::mainglobals.hooks.refs};
    KeepState<Handle> keepbuffers{editorglobals.paint.pictbuffers};
    findstartupinstall("pictcachehooks")->install();
    setting(kNoPictCompression);
    SpotRecord spot{};
    spot.style = 100;
    uint8_t* raw = reinterpret_cast<uint8_t*>(&spot);
    const Rect small{10, 10, 20, 20};
    std::memcpy(raw + spotboundsoff, &small, sizeof small);
    EXPECT_EQ(SetPictInfoHandle(raw, plainpicture(), 1, 256), nilHandleErr);  // no picture list
    ASSERT_EQ(makepictinfo(raw), 1);
    ASSERT_EQ(SetPictInfoHandle(raw, plainpicture(), 1, 256), 0);
    EXPECT_EQ(editorglobals.shell.prefs.picturecompression, kNoPictCompression);
    const Handle list{spot.altdata2};
    EXPECT_EQ(compression(getaltdata(list, altpicture)), std::make_pair(kPictJPEGCodec, int16_t(256)));
    // The graphic takes the picture's size.
    Rect bounds;
    std::memcpy(&bounds, raw + spotboundsoff, sizeof bounds);
    EXPECT_EQ(bounds.bottom - bounds.top, kH);
    EXPECT_EQ(bounds.right - bounds.left, kW);
    // Without compression the picture is stored as given.
    ASSERT_EQ(SetPictInfoHandle(raw, plainpicture(), 1, kNoPictCompression), 0);
    EXPECT_EQ(compression(getaltdata(list, altpicture)).first, kRawCodec);

    // A corrupt filter entry met as the picture is made ready to draw goes through the editor's
    // reader: reported, and taken out of the graphic's list.
    KeepState<int16_t> keepdepth{::mainglobals.rendering.offscreen.gScreenDepth};
    ::mainglobals.rendering.offscreen.gScreenDepth = 32;
    Handle corrupt = rawentry(40, "Soft focus");
    const Size entrysize = GetHandleSize(corrupt);
    Handle filters = NewHandle(2 + entrysize);
    const int16_t one = 1;
    std::memcpy(HandlePtr(filters), &one, 2);
    std::memcpy(HandlePtr(filters) + 2, HandlePtr(corrupt), size_t(entrysize));
    DisposeHandle(corrupt);
    SetPictFilterHandle(list, filters);
    paint::purgepictbuffer();
    PictCacheEntry e{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(getcachepicture(raw, &e), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("effect named Soft focus of type blur"),
              std::string::npos);
    EXPECT_EQ(countfilters(GetPictFilterHandle(list)), 0);
    paint::purgepictbuffer();
    DeletePictInfo(raw);
}

TEST_F(PictInfoMP, AnOlderFilesRectangleGraphicTakesItsPictureAsStored) {
    KeepState<RefHooks> keeprefs{::mainglobals.hooks.refs};
    KeepState<SpotLiveHooks> keeplive{::mainglobals.hooks.spotlive};
    KeepState<Handle> keepbuffers{editorglobals.paint.pictbuffers};
    for (const char* row : {"pictcachehooks", "spotlivehooks"}) findstartupinstall(row)->install();
    setting(256);  // a picture is not compressed on opening, whatever the setting
    PicHandle pic = plainpicture();
    const std::string bytes(reinterpret_cast<const char*>(HandlePtr(pic)), size_t(GetHandleSize(pic)));
    KillPicture(pic);
    tvproject::Spot old(spotrectangle, spotgraphic, 5);
    old.bounds(0, 0, 10, 10);
    old.contents = tvproject::Bytes(bytes.begin(), bytes.end());
    Handle list = NewHandle(0);
    const tvproject::Bytes stored = tvproject::storedspots({old});
    PtrAndHand(stored.data(), list, Size(stored.size()));
    ASSERT_EQ(unpackspot(list), 0);
    uint8_t* spot = HandlePtr(list);
    EXPECT_NE(uint32_t(peek32(spot, spotflagsoff)) & spotflagpictinfo, 0u);
    EXPECT_FALSE(peekhandle(spot, spotdataoff));
    const Handle picture = getaltdata(peekhandle(spot, spotpictaltoff), altpicture);
    ASSERT_EQ(GetHandleSize(picture), Size(bytes.size()));
    EXPECT_EQ(std::memcmp(HandlePtr(picture), bytes.data(), bytes.size()), 0);
    paint::purgepictbuffer();
    EXPECT_EQ(dumpspot(list), 0);
}

}  // namespace
}  // namespace pellamy
