// Spot images for output: a card drawn while capturing equals the card drawn on screen (fields, a
// theme-filled graphic, a focus-ringed one and a combo box go through their images), the target keeps
// its standard procedures afterwards, and the combo box's capture gives the window back.
#include "runtime/rendering/spotimageRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using cardkit::Card;

const char* kOutput = "project\nwindow Main rect 40,40,200,280\n"
                      "background Back\n"
                      "graphic rectangle band rect 90,0,150,240 pen off fill on fillfore 245\n"
                      "card One background Back\n"
                      "field Notes rect 10,10,60,150 text \"Printed|as shown\"\n"
                      "graphic rectangle themed rect 10,160,60,230 themefill 1\n"
                      "graphic oval ringed rect 64,160,90,230 fill on fillfore 35 focushilite on\n"
                      "button Go rect 100,20,130,100\n"
                      "button Pick rect 100,120,124,220\n";

// Draws the card's layers through drawspot, as an output pass does.
void drawlayers(const Card& c) {
    GrafPtr port;
    GetPort(&port);
    Rect r;
    GetPortBounds(port, &r);
    EraseRect(&r);
    drawspot(c.back());
    drawspot(c.card());
}

TEST(SpotImages, ACardDrawnForOutputLooksAsItDoesOnScreen) {
    Card c(240, 160, 32);
    ASSERT_EQ(c.load(kOutput), "");
    SpotRecord combo;
    ASSERT_TRUE(getspotat(c.card(), 4, &combo));
    setspottype(&combo, buttoncombobox);
    putspotat(c.card(), 4, &combo);
    const WindowRef window = WindowRef(0x1234);
    mainglobals.appshell.currwind.window = 0;
    GrafPtr port;
    GetPort(&port);
    CQDProcs standard;
    GetPortGrafProcs(port, &standard);
    drawlayers(c);
    const golden::Image screen = golden::capture();

    DrawPass& pass = drawpass();
    pass.capturing = 1;
    pass.capturerect = Rect{0, 0, 160, 240};
    drawlayers(c);
    pass.capturing = 0;
    const golden::Image output = golden::capture();
    EXPECT_EQ(golden::compare("spotoutput"), "");
    ASSERT_EQ(output.rgb.size(), screen.rgb.size());
    // Pixel for pixel, but for the four rounded corners of the combo box's arrow, where its image
    // keeps the window's background, and the focus ring, which output draws active (the window here
    // is not) and outside the oval's pen.
    const Rect ringed{60, 156, 94, 234};
    size_t differ = 0;
    for (size_t i = 0; i < screen.rgb.size(); i += 3) {
        const Point at{int16_t(i / 3 / size_t(screen.width)), int16_t(i / 3 % size_t(screen.width))};
        if (!PtInRect(at, &ringed)) differ += std::memcmp(&screen.rgb[i], &output.rgb[i], 3) != 0;
    }
    EXPECT_LE(differ, 4u);
    // The ring goes round the oval, not its bounds: the bounds' corner stays white, the oval's left
    // end is ringed in both.
    auto pixel = [](const golden::Image& im, int v, int h) {
        const size_t i = (size_t(v) * size_t(im.width) + size_t(h)) * 3;
        return uint32_t(im.rgb[i]) << 16 | uint32_t(im.rgb[i + 1]) << 8 | im.rgb[i + 2];
    };
    for (const golden::Image* im : {&screen, &output}) {
        EXPECT_EQ(pixel(*im, 62, 158), 0xFFFFFFu);
        EXPECT_NE(pixel(*im, 77, 158), 0xFFFFFFu);
    }

    // The target has its standard procedures back after every spot.
    CQDProcs procs;
    GetPortGrafProcs(port, &procs);
    EXPECT_EQ(procs.rectProc, standard.rectProc);

    // The combo box is drawn with the window set aside and given back; a check box is not captured.
    mainglobals.appshell.currwind.window = window;
    EXPECT_EQ(captureYeti(&combo, c.card(), 4, nilhandle, port), 1);
    EXPECT_EQ(mainglobals.appshell.currwind.window, window);
    SpotRecord check = combo;
    setspottype(&check, buttoncheckbox);
    EXPECT_EQ(captureYeti(&check, c.card(), 4, nilhandle, port), 0);
    mainglobals.appshell.currwind.window = 0;
    cardkit::disposebuttonnames(c.card());
}

}  // namespace
