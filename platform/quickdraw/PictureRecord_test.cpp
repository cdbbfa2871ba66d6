// Picture recording: what a port draws while it records, played back into another port, gives the
// same pixels; what does not draw, or draws elsewhere, is not recorded.
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qdtest::World;

constexpr int16_t kW = 160, kH = 120;
const RGBColor kRed{65535, 0, 0}, kBlue{0, 0, 65535}, kBlack{0, 0, 0}, kWhite{65535, 65535, 65535};

std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out;
    for (int16_t v = 0; v < kH; v++)
        for (int16_t h = 0; h < kW; h++) out.push_back(GetCPixelValue(h, v));
    return out;
}

// The picture drawn at its own frame into a white world of the same depth: its pixels.
std::vector<uint32_t> played(PicHandle picture, int16_t depth) {
    World back(depth, kW, kH);
    const Rect all{0, 0, kH, kW};
    EraseRect(&all);
    Rect frame;
    QDGetPictureBounds(picture, &frame);
    EXPECT_EQ(DrawPictureChecked(picture, &frame), noErr);
    return pixels();
}

// Every kind of drawing the recorder writes, with the settings changing between them.
void scene(const World& front, const World& bits8, const World& bits1) {
    const Rect all{0, 0, kH, kW};
    Rect clip{2, 2, kH - 2, kW - 6};
    ClipRect(&clip);
    RGBForeColor(&kRed);
    PenSize(2, 3);
    Rect r{10, 10, 40, 60};
    FrameRect(&r);
    RGBForeColor(&kBlue);
    Rect o{12, 70, 44, 150};
    PaintOval(&o);
    Pattern grey;
    GetQDGlobalsGray(&grey);
    Rect rr{50, 10, 80, 70};
    FillRoundRect(&rr, 12, 10, &grey);
    PenNormal();
    Rect a{50, 80, 100, 150};
    FrameArc(&a, 45, 200);
    RGBForeColor(&kBlack);
    const Point pts[] = {{90, 10}, {118, 30}, {100, 60}, {90, 10}};
    PolyHandle poly = NewPolyFromPoints(pts, 4);
    PenPat(&grey);
    PaintPoly(poly);
    PenNormal();
    FramePoly(poly);
    KillPoly(poly);
    PenMode(patXor);
    MoveTo(0, 0);
    DrawLineTo(kW, kH);
    PenNormal();
    TextFont(0);
    TextSize(14);
    TextFace(bold);
    RGBForeColor(&kRed);
    MoveTo(20, 112);
    const char text[] = "Recorded";
    DrawText(text, 0, 8);
    RGBForeColor(&kBlack);
    // Bits of 8 and 1 bits a pixel, the 8-bit ones through a mask region.
    Rect from{0, 0, 20, 30}, to{60, 100, 80, 130};
    RgnHandle mask = NewRgn();
    OvalRgn(mask, &to);
    CopyBits(bits8.bits(), front.bits(), &from, &to, srcCopy, mask);
    DisposeRgn(mask);
    Rect to1{86, 120, 106, 150};
    RGBForeColor(&kBlue);  // a bitmap draws in the port's colours
    CopyBits(bits1.bits(), front.bits(), &from, &to1, srcOr, nilhandle);
    Rect to2{86, 60, 106, 90};
    RGBBackColor(&kRed);
    CopyBits(bits1.bits(), front.bits(), &from, &to2, srcCopy, nilhandle);
    RGBBackColor(&kWhite);
    RGBForeColor(&kBlack);
    Rect inv{30, 30, 60, 90};
    InvertRect(&inv);
    EraseOval(&inv);
    // Hidden, the pen draws nothing and nothing is recorded; a region being made is no drawing.
    HidePen();
    FrameRect(&all);
    ShowPen();
    OpenRgn();
    FrameRect(&all);
    RgnHandle made = NewRgn();
    CloseRgn(made);
    DisposeRgn(made);
}

TEST(PictureRecording, APictureDrawsWhatWasDrawnWhileItWasRecorded) {
    World bits8(8, 30, 20), bits1(1, 30, 20);
    for (const World* w : {&bits8, &bits1}) {
        w->use();
        const Rect b{0, 0, 20, 30};
        EraseRect(&b);
        RGBForeColor(&kBlue);
        Rect d{2, 2, 18, 20};
        PaintOval(&d);
        RGBForeColor(&kBlack);
        MoveTo(0, 19);
        DrawLineTo(29, 0);
    }
    for (int16_t depth : {int16_t(32), int16_t(8)}) {
        SCOPED_TRACE(depth);
        World front(depth, kW, kH);
        const Rect all{0, 0, kH, kW};
        EraseRect(&all);
        ASSERT_EQ(OpenPicture(&all), noErr);
        EXPECT_EQ(OpenPicture(&all), paramErr);  // one at a time
        scene(front, bits8, bits1);
        PicHandle picture = ClosePicture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(ClosePicture(), nilhandle);
        const std::vector<uint32_t> direct = pixels();
        // The bits were drawn: the 8-bit oval's blue inside its mask.
        RGBColor c;
        GetCPixel(110, 70, &c);
        EXPECT_EQ(c.blue, 65535);
        EXPECT_EQ(c.red, 0);
        GetCPixel(61, 87, &c);  // the bitmap's clear bits in the background colour
        EXPECT_EQ(c.red, 65535);
        Rect frame;
        QDGetPictureBounds(picture, &frame);
        EXPECT_TRUE(EqualRect(&frame, &all));
        const std::vector<uint32_t> back = played(picture, depth);
        int differ = 0;
        for (size_t i = 0; i < direct.size(); i++) differ += direct[i] != back[i];
        EXPECT_EQ(differ, 0);
        KillPicture(picture);
    }
}

TEST(PictureRecording, OnlyTheRecordingPortIsRecorded) {
    World other(32, kW, kH);
    World front(32, kW, kH);
    const Rect all{0, 0, kH, kW};
    const Rect empty{5, 5, 5, 50};
    EXPECT_EQ(OpenPicture(&empty), paramErr);
    ASSERT_EQ(OpenPicture(&all), noErr);
    other.use();
    Rect r{10, 10, 50, 50};
    PaintRect(&r);
    front.use();
    PicHandle picture = ClosePicture();
    ASSERT_TRUE(picture);
    const std::vector<uint32_t> back = played(picture, 32);
    for (uint32_t p : back) ASSERT_EQ(p, 0xFFFFFFu);
    KillPicture(picture);
}

// A comment given through PicComment is recorded with its data, in its place among the drawing; one
// given while nothing records goes nowhere.
TEST(PictureRecording, CommentsAreRecordedInTheirPlace) {
    static std::vector<std::string> seen;
    World front(32, kW, kH);
    const Rect all{0, 0, kH, kW}, r{10, 10, 50, 50};
    PicComment(kPicTextBegin, 0, nilhandle);  // not recording
    ASSERT_EQ(OpenPicture(&all), noErr);
    Handle data = NewHandle(6);
    std::memcpy(HandlePtr(data), "\2abcde", 6);
    PicComment(kPicTextBegin, kPicTextBeginSize, data);
    PaintRect(&r);
    PicComment(kPicTextEnd, 0, nilhandle);
    DisposeHandle(data);
    PicHandle picture = ClosePicture();
    ASSERT_TRUE(picture);
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.commentProc = [](int16_t kind, int16_t size, Handle h) {
        seen.push_back(std::to_string(kind) + ":" +
                       (h ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(size)) : ""));
    };
    procs.rectProc = [](GrafVerb, const Rect*) { seen.push_back("rect"); };
    GrafPtr port;
    GetPort(&port);
    SetPortGrafProcs(port, &procs);
    DrawPicture(picture, &all);
    SetPortGrafProcs(port, nullptr);
    KillPicture(picture);
    EXPECT_EQ(seen, (std::vector<std::string>{"150:\2abcde", "rect", "151:"}));
}

}  // namespace
