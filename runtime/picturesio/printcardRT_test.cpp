// Cards printed into PDF pages: the pages, rendered back at one pixel a point, hold the card exactly as
// the card drawing shows it (also a magnified picture, at the same scale), tiled over the pages it
// needs, scaled, framed and labelled; the memory that runs out while a card prints is an error; and a
// run of cards the user stops between two cards stops the script.
#include "platform/print/PrintSession.h"
#include "platform/print/Printers.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/picturesio/printcardRT.h"
#include "runtime/picturesio/quarters_testkit.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/cardwindRT.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"
#include "testing/shell/shelloutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shelltest::output;

// One page of a PDF rendered at 72 pixels an inch, as RGB rows. The pages are rendered by poppler's
// cairo renderer (pdftocairo), which draws a page image of one pixel a point pixel for pixel; the
// Splash renderer of pdftoppm blends the first row of each edge of an image with the row above it.
struct Page {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    RGBColor at(int32_t h, int32_t v) const {
        const uint8_t* p = rgb.data() + (size_t(v) * size_t(width) + size_t(h)) * 3;
        return RGBColor{uint16_t(p[0] * 257), uint16_t(p[1] * 257), uint16_t(p[2] * 257)};
    }
};
std::vector<Page> pages(const std::string& pdf) {
    std::vector<Page> out;
    output("pdftocairo -r 72 -png '" + pdf + "' '" + pdf + "'");
    for (int n = 1;; n++) {
        golden::Image im;
        bool found = false;
        for (const char* form : {"%s-%d.png", "%s-%02d.png"}) {
            char name[512];
            std::snprintf(name, sizeof name, form, pdf.c_str(), n);
            if ((found = golden::readpng(name, &im))) break;
        }
        if (!found) break;
        out.push_back(Page{im.width, im.height, std::move(im.rgb)});
    }
    return out;
}

// The card drawing's picture hook and the record store's, as the player installs them; the print
// state, the current window's background record and the picture cache put back at the end.
struct Printing {
    KeepState<SpotPictureHooks, PrintState, RefHooks, StoreHooks, MemoryHooks> keep{
        mainglobals.hooks.spotpicture, mainglobals.commands.print, mainglobals.hooks.refs,
        mainglobals.hooks.store, mainglobals.hooks.memory};
    std::string dir;
    Handle back = nilhandle;
    std::vector<Handle> lists;
    int32_t printed = 0;  // the pages the last print ended
    Printing() {
        startupkit::install({"storehooks", "refhooks", "spotpicturehooks"});
        char tmpl[] = "/tmp/tvprintcardXXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Printing() {
        purgepictbuffer();
        for (Handle l : lists) dumpalt(l);
        if (back) DisposeHandle(back);
        std::filesystem::remove_all(dir);
    }
    // The current window's card is width by height: its background record says so.
    void cardsize(int16_t width, int16_t height) {
        back = NewHandleClear(Size(sizeof(BackObject)));
        std::memcpy(HandlePtr(back) + offsetof(BackObject, height), &height, 2);
        std::memcpy(HandlePtr(back) + offsetof(BackObject, width), &width, 2);
        mainglobals.appshell.currwind.backdata = back;
    }
    // A filled rectangle graphic, id 1, over the rectangle of the card.
    void filledbox(cardkit::Card& c, Rect r) {
        SpotRecord box = cardkit::graphic(spotrectangle, 1, r);
        setspotshowfill(&box, 1);
        cardkit::append(c.card(), box);
    }
    // An image spot of the quarters at the rectangle, its picture information changed.
    template <typename Change> void imagespot(cardkit::Card& c, int32_t id, Rect r, Change change) {
        SpotRecord s = cardkit::graphic(spotrectangle, id, r);
        setspotshowpen(&s, 0);
        Handle list = NewHandle(0);
        PictInfo* p = nullptr;
        Handle rec = newpictinfo(40, 20, &p);
        change(p);
        EXPECT_EQ(setaltdata(list, rec, altpictinfo), 0);
        EXPECT_EQ(setaltdata(list, quarters(40, 20, false), altpicture), 0);
        setspotpictalt(&s, list);
        cardkit::append(c.card(), s);
        lists.push_back(list);
    }
    // Prints the current card with the options into a PDF of US Letter; deskprint's answer.
    int16_t print(uint32_t options, const std::string& name, const Rect* area = nullptr) {
        mainglobals.commands.print.options = options;
        mainglobals.commands.print.pagecount = 0;
        mainglobals.commands.print.firstpage = 1;
        mainglobals.commands.print.lastpage = kPrintLastPage;
        const PMPageFormatRecord format =
            PMLetterPageFormat(kPrintEdgeTop, kPrintEdgeLeft, kPrintEdgeBottom, kPrintEdgeRight);
        PMPrintSession session = 0;
        EXPECT_EQ(PMCreatePDFSession(dir + "/" + name, &session), 0);
        const WindRecord w = mainglobals.appshell.currwind;
        const int16_t err = deskprint(session, &format, &w, area);
        printed = PMSessionPageCount(session);
        EXPECT_EQ(PMRelease(session), 0);
        return err;
    }
};

bool same(const RGBColor& a, const RGBColor& b) {
    return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) && (a.blue >> 8) == (b.blue >> 8);
}

// The card as drawn on screen (the world of cardkit) against the page's pixels, the card's (x, y) at
// the page's (x - dx + 18, y - dy + 18); the count of pixels that differ.
int32_t differences(const cardkit::Card& c, const Page& page, int16_t fromh, int16_t toh, int16_t fromv,
                    int16_t tov, int16_t dx, int16_t dy) {
    int32_t bad = 0;
    for (int16_t v = fromv; v < tov; v++)
        for (int16_t h = fromh; h < toh; h++)
            if (!same(c.pixel(h, v), page.at(h - dx + kPrintEdgeLeft, v - dy + kPrintEdgeTop))) bad++;
    return bad;
}

// A 640 x 480 card of a filled rectangle and a magnified picture prints on two pages, side by side, and
// each page holds its part of the card exactly as the card drawing shows it: the picture at the
// magnification the screen shows, never at another scale.
TEST(PrintCard, PagesHoldTheCardAsItIsDrawn) {
    cardkit::Card c(640, 480, 32);
    Printing p;
    p.cardsize(640, 480);
    p.filledbox(c, Rect{300, 500, 420, 620});
    p.imagespot(c, 2, Rect{40, 40, 100, 160},
                [](PictInfo* pi) { pi->flags |= kPictFlagMagnify, pi->magnify = 2.0f; });
    p.imagespot(c, 3, Rect{140, 40, 200, 160},
                [](PictInfo* pi) { pi->flags |= kPictFlagMagnify, pi->magnify = 3.0f; });
    // The card as its window shows it: its spots over the window's theme background.
    SetThemeBackground(windowbrush(&mainglobals.appshell.currwind), 32, true);
    c.draw();
    ASSERT_EQ(p.print(0, "card.pdf"), 0);
    const std::vector<Page> got = pages(p.dir + "/card.pdf");
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].width, 612);
    ASSERT_EQ(got[0].height, 792);
    // The first page: columns 0 to 575; the second: 576 to 639, at the page's left edge.
    EXPECT_EQ(differences(c, got[0], 0, 576, 0, 480, 0, 0), 0);
    EXPECT_EQ(differences(c, got[1], 576, 640, 0, 480, 576, 0), 0);
    // The magnified pictures drew something (not white) and the page below the card is white.
    EXPECT_FALSE(same(got[0].at(18 + 100, 18 + 70), RGBColor{65535, 65535, 65535}));
    EXPECT_FALSE(same(got[0].at(18 + 100, 18 + 170), RGBColor{65535, 65535, 65535}));
    EXPECT_TRUE(same(got[0].at(300, 18 + 480 + 5), RGBColor{65535, 65535, 65535}));
    // Outside the page area nothing is drawn: the right edge of the first page is white.
    EXPECT_TRUE(same(got[0].at(612 - 5, 100), RGBColor{65535, 65535, 65535}));
}

// The layout options: a card scaled to the page area is one page of 576 x 432; a card area prints only
// that rectangle; the frame is grey around the card; the label's lines stand 18 and 3 points above the
// page area's bottom edge.
TEST(PrintCard, ScaleAreaFrameAndLabel) {
    cardkit::Card c(640, 480, 32);
    Printing p;
    p.cardsize(640, 480);
    p.filledbox(c, Rect{0, 0, 480, 640});
    c.draw();

    ASSERT_EQ(p.print(kPrintScale, "scaled.pdf"), 0);
    std::vector<Page> got = pages(p.dir + "/scaled.pdf");
    ASSERT_EQ(got.size(), 1u);
    const RGBColor white{65535, 65535, 65535};
    EXPECT_FALSE(same(got[0].at(18 + 575, 18 + 431), white));
    EXPECT_TRUE(same(got[0].at(18 + 300, 18 + 433), white));

    const Rect area{5, 5, 10, 10};
    ASSERT_EQ(p.print(kPrintFrame, "area.pdf", &area), 0);
    got = pages(p.dir + "/area.pdf");
    ASSERT_EQ(got.size(), 1u);
    // The five by five card pixels, moved by the frame's point, inside a grey frame.
    EXPECT_FALSE(same(got[0].at(18 + 1, 18 + 1), white));
    EXPECT_FALSE(same(got[0].at(18 + 5, 18 + 5), white));
    const RGBColor frame = got[0].at(18, 18 + 3);
    EXPECT_NEAR(frame.red >> 8, 0x7F, 1);
    EXPECT_TRUE(same(got[0].at(18 + 7, 18 + 3), white));

    // The window's project is named by its file.
    ProjectContext project{};
    project.name = NewHandle(8);
    std::memcpy(HandlePtr(project.name), "Notes.tv", 8);
    mainglobals.appshell.currwind.path = &project;
    ASSERT_EQ(p.print(kPrintLabel, "label.pdf"), 0);
    mainglobals.appshell.currwind.path = nullptr;
    DisposeHandle(project.name);
    EXPECT_NE(output("pdftotext '" + p.dir + "/label.pdf' -").find("of project \"Notes.tv\""),
              std::string::npos);
    const std::string words = output("pdftotext -bbox '" + p.dir + "/label.pdf' -");
    EXPECT_NE(words.find(">Card<"), std::string::npos) << words;
    // The default label's second line has its baseline 3 points above the page area's bottom (792 - 40).
    const size_t at = words.find(">Card<");
    ASSERT_NE(at, std::string::npos);
    const size_t ymax = words.rfind("yMax=\"", at);
    const double bottom = std::stod(words.substr(ymax + 6));
    EXPECT_NEAR(bottom, 792 - 40 - 3, 3.0);
}

// A printLabel keeps a band of 15 points a line and 3 more at the page area's bottom (734 points of US
// Letter here): a final return adds no line, and a label whose expressions cannot be evaluated (outside
// a print command) is no label and keeps no band. The card's height against the band decides the pages.
TEST(PrintCard, APrintLabelKeepsABandOfItsLines) {
    Printing p;
    struct Case {
        const char* label;
        int16_t height;
        int32_t pages;
    } cases[] = {
        {"one\rtwo\rthree", 734 - 48, 1},
        {"one\rtwo\rthree", 734 - 47, 2},
        {"one\r", 734 - 18, 1},
        {"Card [[the number of this card]]", 734, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        cardkit::Card c(100, k.height, 32);
        p.cardsize(100, k.height);
        c.draw();
        const size_t n = std::strlen(k.label);
        mainglobals.appshell.printlabel = NewHandle(Size(n));
        std::memcpy(HandlePtr(mainglobals.appshell.printlabel), k.label, n);
        EXPECT_EQ(p.print(kPrintLabel, "band.pdf"), 0);
        DisposeHandle(mainglobals.appshell.printlabel);
        mainglobals.appshell.printlabel = nilhandle;
        DisposeHandle(p.back);
        p.back = nilhandle;
        EXPECT_EQ(p.printed, k.pages);
    }
}

// Memory that runs short while the card prints answers 37 (and prints nothing), never 0.
TEST(PrintCard, RunningOutOfMemoryIsAnError) {
    cardkit::Card c(100, 60, 32);
    Printing p;
    p.cardsize(100, 60);
    c.draw();
    struct Case {
        int32_t refusals;  // the requests answered before the memory runs out
    } cases[] = {{0}, {1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.refusals);
        static int32_t granted;  // the stand-in purge's count, reset for each case
        granted = k.refusals;
        KeepState keep(mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.memory.nomemory = [](int32_t) -> int16_t { return granted-- > 0 ? 0 : 1; };
        EXPECT_EQ(p.print(0, "short.pdf"), kErrNoMemory);
        EXPECT_EQ(p.printed, 0);
    }
}

}  // namespace

namespace {

// With a CUPS printer configured, a print command's job goes to it; the test is skipped on a machine
// without one.
TEST(PrintCard, AJobGoesToTheCupsPrinter) {
    if (DefaultPrinterName().empty()) GTEST_SKIP() << "no CUPS printer is configured on this machine";
    cardkit::Card c(100, 60, 32);
    Printing p;
    p.cardsize(100, 60);
    mainglobals.commands.print.options = 0;
    PrintRequest q;
    EXPECT_EQ(printjob(&q), 0);
    EXPECT_EQ(mainglobals.commands.print.pagecount, 1);
}

}  // namespace

namespace {

using namespace playerkit;

// The abort check of a user who cancels once a page of the run has printed.
int16_t stopafterthefirstpage(uint32_t) {
    return mainglobals.commands.print.pagecount >= 1 ? kErrAborted : int16_t(0);
}

// A run of cards the user cancels after its first page stops between the cards with 48, the error the
// script reports (not the page's cancel, which ends the command quietly): the window stays on the
// card it went to, lockMessages comes back, and the pages printed are kept in a job of the command's
// own, or end the job held open with them.
TEST(PrintCard, CancellingBetweenCardsStopsTheScript) {
    TempProject project{"printabort", "project\nwindow \"Run\" rect 60,60,260,360\nbackground \"Plain\"\n"
                                      "card \"one\" background \"Plain\"\ncard \"two\" background \"Plain\"\n"
                                      "card \"three\" background \"Plain\"\n"};
    ASSERT_TRUE(project.built) << project.error;
    PlayerRun running;
    ASSERT_TRUE(startplayer(project.file));
    KeepState keep(mainglobals.commands.print);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a job held open" : "a job of its own");
        const std::string pdf = (project.dir / (held ? "held.pdf" : "own.pdf")).string();
        const std::string to = " to file \"" + pdf + "\"";
        EXPECT_EQ(typederror("go to card 1"), 0);
        if (held) {
            EXPECT_EQ(typederror("open print job" + to), 0);
        }
        mainglobals.commands.print.pagecount = 0;
        int16_t err = 0;
        {
            KeepState keepabort(mainglobals.hooks.interp.isabort);
            mainglobals.hooks.interp.isabort = stopafterthefirstpage;
            err = typederror(held ? "print 3 cards" : "print 3 cards" + to);
        }
        EXPECT_EQ(err, kErrAborted);
        EXPECT_EQ(mainglobals.commands.print.jobstate, 0u);
        EXPECT_EQ(typedfresh("put the number of this card && the lockMessages"), "2 false");
        EXPECT_EQ(output("pdfinfo '" + pdf + "' | grep Pages"), "Pages:           1\n");
    }
}

}  // namespace
