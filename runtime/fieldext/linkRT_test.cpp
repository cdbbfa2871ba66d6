// Link objects: the link record made into an `Iota`, a text link's size in its run's font, and the
// click that sends the address and the text as values of the message, whatever they hold.
#include "runtime/fieldext/fieldobjects_testkit.h"

#include "platform/time/Timing.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/MediaSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

using namespace objectstest;

namespace {

using Log = std::vector<std::string>;

struct Links : ObjectsFixture {
    // The mouse released over (or away from) the object's frame after one reading with it down.
    void mouseat(WEObjectReference object, bool inside) {
        LongRect frame{};
        ASSERT_EQ(WEGetObjectFrame(object, &frame), noErr);
        desk.mouse = inside ? Point{int16_t(frame.top + 1), int16_t(frame.left + 1)}
                            : Point{int16_t(frame.bottom + 20), int16_t(frame.right + 20)};
        desk.downpolls = 1;
    }
};

TEST_F(Links, ATextLinkBecomesAnIotaOfKindHLnkSizedToItsText) {
    const WEReference we = make("go here");
    const WEObjectReference link =
        insert(we, 3, kLinkText, linkrecord(kLinkText, tvhandles::hand("Docs"), "a"));
    ASSERT_TRUE(link);
    EXPECT_EQ(WEGetObjectType(link), iotatype);
    const IotaHeader rec = record(link);
    EXPECT_EQ(rec.subtype, kIotaKindLink);
    EXPECT_EQ(GetLinkType(rec), kLinkText);
    EXPECT_EQ(GetLinkImageType(rec), FourCC("PICT")) << "absent: a picture";
    EXPECT_EQ(textof(getaltdata(Handle{rec.altdata}, altlinktarget)), "a");
    EXPECT_EQ(textof(Handle{rec.data}), "Docs");
    // As wide as its text in the run's font with underline, as tall as the line, on the baseline.
    WEExtRunInfo info{};
    _WEGetExtRunInfo(3, &info, we);
    TextFont(info.style.ts.fontFamily);
    TextSize(info.style.ts.pointSize);
    TextFace(underline);
    EXPECT_EQ(WEGetObjectSize(link).h, TextWidth("Docs", 0, 4));
    TextFace(0);
    EXPECT_EQ(WEGetObjectSize(link).v, info.style.runHeight);
    EXPECT_EQ(WEGetObjectBaseline(link), info.style.runAscent - info.style.runHeight);
    // An alias link is a 1 × 1 spot and keeps no address.
    const WEObjectReference alias =
        insert(we, 0, kLinkAlias, linkrecord(kLinkAlias, tvhandles::hand("x"), "b"));
    EXPECT_EQ(WEGetObjectSize(alias).h, 1);
    EXPECT_EQ(WEGetObjectSize(alias).v, 1);
    EXPECT_FALSE(HandleIsLive(getaltdata(Handle{record(alias).altdata}, altlinktarget)));
}

// Restyling a text link measures its text again in the new style; a picture keeps its size.
TEST_F(Links, RestylingATextLinkMeasuresItsTextAgain) {
    KeepState keep(mainglobals.hooks.fieldext);
    mainglobals.hooks.fieldext.linktype = GetLinkTypeOfData;
    const WEReference we = make("go here");
    const WEObjectReference link =
        insert(we, 3, kLinkText, linkrecord(kLinkText, tvhandles::hand("Docs"), "a"));
    const WEObjectReference pict = insert(we, 0, kIotaKindPicture, picture(8, 8, RGBColor{0, 0, 0}));
    RunStyle big{};
    big.pointSize = 36;
    ASSERT_EQ(_WESetStyleRange(0, WEGetTextLength(we), weDoPointSize, &big, we), noErr);
    WEExtRunInfo info{};
    _WEGetExtRunInfo(4, &info, we);
    ASSERT_EQ(info.style.ts.embeddedObject, link);
    ASSERT_EQ(info.style.ts.pointSize, 36);
    TextFont(info.style.ts.fontFamily);
    TextSize(36);
    TextFace(underline);
    EXPECT_EQ(WEGetObjectSize(link).h, TextWidth("Docs", 0, 4));
    TextFace(0);
    TextSize(12);
    EXPECT_EQ(WEGetObjectSize(link).v, info.style.runHeight);
    EXPECT_EQ(WEGetObjectBaseline(link), info.style.runAscent - info.style.runHeight);
    EXPECT_EQ(WEGetObjectSize(pict).h, 8);
}

// Link text is drawn justified, with its run's extra underline style and, grouped, the group line.
TEST_F(Links, LinkTextIsDrawnJustifiedUnderlinedAndWithItsGroupLine) {
    // The dark pixels of the rows from the baseline on, below the text drawn at (10, 30).
    auto drawn = [](int16_t code, uint8_t face, Fixed slop, int16_t* endh) {
        const Rect all{0, 0, 120, 320};
        EraseRect(&all);
        WEExtRunInfo info{};
        info.style.ts.underlineStyle = uint16_t(code);
        TextFace(face);
        MoveTo(10, 30);
        DrawLinkText(reinterpret_cast<const uint8_t*>("go on"), 5, slop, 0, &info);
        Point pen;
        GetPen(&pen);
        *endh = pen.h;
        TextFace(0);
        int dark = 0;
        for (int16_t v = 31; v < 38; v++)
            for (int16_t h = 0; h < 200; h++) {
                RGBColor c;
                GetCPixel(h, v, &c);
                if (c.red < 0x8000) dark++;
            }
        return dark;
    };
    KeepState keepgroups(mainglobals.rendering.showgroups);
    mainglobals.rendering.showgroups = 1;
    int16_t plainend = 0, end = 0;
    const int plain = drawn(0, 0, 0, &plainend);
    EXPECT_GT(drawn(3, 0, 0, &end), plain) << "double underline";
    EXPECT_EQ(end, plainend);
    EXPECT_GT(drawn(0, 0x80, 0, &end), plain) << "group line";
    EXPECT_EQ(end, plainend);
    drawn(0, 0, 12 << 16, &end);
    EXPECT_EQ(end, plainend + 12) << "the slop goes to the space";
}

// The address and the text reach the handler unchanged: quotes, returns and "& \"x\"" are never read
// as script.
TEST_F(Links, AClickReleasedOverALinkSendsItsAddressAndTextAsTheyAre) {
    const WEReference we = make("see: ");
    open(we);
    insert(we, 0, kIotaKindPicture, picture(8, 8, RGBColor{0, 0, 0}));
    const std::string address = "http://x/?a=\"1\", \"2\"\r& \"x\"", shown = "the \"best\" page\r";
    const WEObjectReference link =
        insert(we, 5, kLinkText, linkrecord(kLinkText, tvhandles::hand(shown), address));
    mouseat(link, true);
    EXPECT_TRUE(HandleClickIota(Point{0, 0}, 0, 0, link));
    EXPECT_EQ(log, (Log{"clickFieldObject", "2", "101", "HLnk", address, shown}));
    EXPECT_EQ(mainglobals.appshell.objectclicks, 1);
    // A double click names its own message; an image link sends no text.
    log.clear();
    mouseat(link, true);
    EXPECT_TRUE(HandleClickIota(Point{0, 0}, 1, 0, link));
    EXPECT_EQ(log, (Log{"doubleClickFieldObject", "2", "101", "HLnk", address, shown}));
    log.clear();
    const WEObjectReference image =
        insert(we, 0, kLinkImage, linkrecord(kLinkImage, picture(10, 10, RGBColor{0, 0, 0xFFFF}), address));
    EXPECT_EQ(WEGetObjectSize(image).h, 10);
    mouseat(image, true);
    EXPECT_TRUE(HandleClickIota(Point{0, 0}, 0, 0, image));
    EXPECT_EQ(log, (Log{"clickFieldObject", "1", "102", "HLnk", address, ""}));
}

// While the mouse is held over a text or an image link, the sound poll has a turn once more than its
// few ticks have passed since the last, while a sound plays. The clock moves one tick at each read.
uint32_t linkclock = 0;
TEST_F(Links, TrackingGivesTheSoundATurnEveryFewTicksWhileOnePlays) {
    fakes::PolledMedia media;
    KeepState keepmedia(mainglobals.seams.media);
    mainglobals.seams.media = &media;
    SetMicrosecondsClock([] { return uint64_t(linkclock++) * kMicrosecondsPerTick; });
    const WEReference we = make("see: ");
    open(we);
    const WEObjectReference text =
        insert(we, 5, kLinkText, linkrecord(kLinkText, tvhandles::hand("Docs"), "a"));
    const WEObjectReference image =
        insert(we, 0, kLinkImage, linkrecord(kLinkImage, picture(10, 10, RGBColor{0, 0, 0}), "b"));
    for (WEObjectReference link : {text, image}) {
        for (int16_t playing : {1, 0}) {
            SCOPED_TRACE(testing::Message() << (link == text ? "text " : "image ") << playing);
            media.playing = playing;
            media.polls.clear();
            linkclock = 1000;
            mouseat(link, true);
            desk.downpolls = 40;
            log.clear();
            EXPECT_TRUE(HandleClickIota(Point{0, 0}, 0, 0, link));
            if (!playing) {
                EXPECT_TRUE(media.polls.empty());
                continue;
            }
            ASSERT_GE(media.polls.size(), 3u);
            for (size_t i = 1; i < media.polls.size(); i++)
                EXPECT_GT(media.polls[i] - media.polls[i - 1], kSoundPollTicks);
        }
    }
    SetMicrosecondsClock(nullptr);
}

TEST_F(Links, AClickReleasedOutsideOrOnALinkWithoutAddressIsNotTaken) {
    const WEReference we = make("see: ");
    open(we);
    const WEObjectReference link =
        insert(we, 5, kLinkText, linkrecord(kLinkText, tvhandles::hand("Docs"), "a"));
    mouseat(link, false);
    EXPECT_FALSE(HandleClickIota(Point{0, 0}, 0, 0, link));
    const WEObjectReference bare =
        insert(we, 0, kLinkText, linkrecord(kLinkText, tvhandles::hand("None"), ""));
    mouseat(bare, true);
    EXPECT_FALSE(HandleClickIota(Point{0, 0}, 0, 0, bare));
    // An alias link answers only double clicks, with the index, id and kind.
    const WEObjectReference alias =
        insert(we, 0, kLinkAlias, linkrecord(kLinkAlias, tvhandles::hand("x"), ""));
    EXPECT_FALSE(HandleClickIota(Point{0, 0}, 0, 0, alias));
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(HandleClickIota(Point{0, 0}, 1, 0, alias));
    EXPECT_EQ(log, (Log{"doubleClickFieldObject", "1", "102", "HLnk", "", ""}));
    EXPECT_EQ(mainglobals.appshell.objectclicks, 1);
}

TEST_F(Links, AnImageLinkStreamsItsImageAsAPictureTextLinksGiveNothing) {
    const WEReference we = make("ab");
    PicHandle pic = picture(10, 10, RGBColor{0, 0, 0xFFFF});
    const std::string bytes = textof(pic);
    const WEObjectReference image = insert(we, 0, kLinkImage, linkrecord(kLinkImage, pic, "a"));
    const WEObjectReference text = insert(we, 0, kLinkText, linkrecord(kLinkText, tvhandles::hand("T"), "a"));
    Handle data = keep(DebugNewHandle(0));
    OSType flavour = 0;
    ASSERT_EQ(HandleStreamIota(kObjectDestClipboard, &flavour, data, image), noErr);
    EXPECT_EQ(flavour, kIotaKindPicture);
    EXPECT_EQ(textof(data), bytes);
    ASSERT_EQ(HandleStreamIota(kObjectDestDrag, &flavour, data, text), noErr);
    EXPECT_EQ(GetHandleSize(data), 0);
}

}  // namespace
