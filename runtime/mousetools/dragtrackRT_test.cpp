// Drags tracked over a card window through the headless drag layer: the favourite flavours of the
// card, background, window and spots (what a pointer window accepts, the whole-window favourite, the
// spot that asks for the drag) and the drop that follows.
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Drag.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

const char kManifest[] = "project\n"
                         "window \"Favourites\" rect 100,100,400,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "button \"Box\" rect 20,20,80,120\n"
                         "graphic rectangle \"Frame\" rect 200,200,260,300\n"
                         "field \"Long\" rect 100,150,180,380\n";

using mousekit::global;
// Over the button, and over nothing.
const Point kOnBox{50, 70}, kOnNothing{280, 50};

// Flavours no window takes by itself, and text.
constexpr OSType kZ = FourCC("zzzz"), kQ = FourCC("qqqq"), kText = FourCC("TEXT");
DragFakeItem item(OSType flavour) {
    return DragFakeItem{{{flavour, "x", 0}}};
}
DragFakeItem fileitem(const std::string& path) {
    return DragFakeItem{{{kDragFlavorTypeHFS, path, 0}}};
}

// The drag state as a tracking handler installed after the program's saw it in the window.
struct Seen {
    int16_t canaccept = -1, isfavorite = -1, iswindowfavorite = -1, cursorincontent = -1;
    int16_t targetidx = -2;
    bool ringed = false;
};
Seen gSeen;
// The tracking steps seen with the mouse at a global point.
Point gCountAt{-1, -1};
int gStepsAt = 0;
OSErr snapshot(DragTrackingMessage message, WindowRef, void*, DragRef drag) {
    if (message != kDragTrackingInWindow) return noErr;
    Point mouse{};
    GetDragMouse(drag, &mouse, nullptr);
    if (mouse.v == gCountAt.v && mouse.h == gCountAt.h) gStepsAt++;
    const DragStateRecord& d = mousetoolsown().drag;
    gSeen = Seen{d.canaccept,       d.isfavorite, d.iswindowfavorite,
                 d.cursorincontent, d.targetidx,  d.hiliteregion && !EmptyRgn(d.hiliteregion)};
    return noErr;
}

class Favourites : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("set the allowDragAndDrop to true");
        typed("set the allowDrop of button \"Box\" to true");
        for (const char* object : kObjects)
            for (const char* name : {"favoriteFlavors", "favoriteHFSFlavors"})
                typed(std::string("define ") + name + " of " + object + " as empty");
        mainglobals.appshell.allowFavorites = 1;
        gSeen = Seen{};
        InstallTrackingHandler(snapshot, 0, nullptr);
    }
    void TearDown() override {
        RemoveTrackingHandler(snapshot, 0);
        mainglobals.appshell.allowFavorites = 0;
    }
    // Favourites off, and the "Long" field made a scrolling one of 40 lines that takes drops.
    void scrollinglong() {
        mainglobals.appshell.allowFavorites = 0;
        typed("set the style of card field \"Long\" to scrolling");
        typed("set the allowDrop of card field \"Long\" to true");
        for (int i = 1; i <= 40; i++)
            typed("put \"line " + std::to_string(i) + "\" & return after card field \"Long\"");
    }
    // Every favourites list emptied, then one set.
    void favour(const std::string& object, const std::string& name, const std::string& value) {
        for (const char* o : kObjects)
            for (const char* n : {"favoriteFlavors", "favoriteHFSFlavors"})
                typed(std::string("set the ") + n + " of " + o + " to empty");
        if (!object.empty()) typed("set the " + name + " of " + object + " to \"" + value + "\"");
    }
    OSErr drag(const std::vector<DragFakeItem>& items, Point card) {
        gSeen = Seen{};
        return DragFakeArrive(items, {global(kOnNothing), global(card)}, 0);
    }
    static constexpr const char* kObjects[] = {"this card", "this background", "this window",
                                               "button \"Box\""};
    const TempProject project{"favourites", kManifest};
    PlayerRun run;
};

TEST_F(Favourites, APointerWindowTakesWhatTheCardBackgroundOrWindowAsksFor) {
    struct Case {
        const char* what;
        const char* object;
        const char* name;
        const char* value;
        std::vector<DragFakeItem> items;
        int16_t favourites;
        int16_t accepted;
    };
    const Case cases[] = {
        {"the card's flavour", "this card", "favoriteFlavors", "zzzz", {item(kZ)}, 1, 1},
        {"favourites switched off", "this card", "favoriteFlavors", "zzzz", {item(kZ)}, 0, 0},
        {"no list", "", "", "", {item(kZ)}, 1, 0},
        {"anything on the background", "this background", "favoriteFlavors", "****", {item(kQ)}, 1, 1},
        {"the second of two entries", "this window", "favoriteFlavors", "zzzzqqqq", {item(kQ)}, 1, 1},
        {"a remainder is no entry", "this card", "favoriteFlavors", "zzzzqq", {item(kQ)}, 1, 0},
        {"a remainder leaves the first", "this card", "favoriteFlavors", "zzzzqq", {item(kZ)}, 1, 1},
        {"every item must be taken", "this card", "favoriteFlavors", "zzzz", {item(kZ), item(kQ)}, 1, 0},
        {"a file of any type",
         "this window",
         "favoriteHFSFlavors",
         "****",
         {fileitem("/tmp/data.bin")},
         1,
         1},
        {"a file of an unknown type alone", "", "", "", {fileitem("/tmp/data.bin")}, 1, 0},
        {"a file's flavour list is not its type list",
         "this card",
         "favoriteFlavors",
         "TEXT",
         {fileitem("/tmp/data.bin")},
         1,
         0},
    };
    typed("choose pointer tool");
    // RTFD packages: folders whose names are longer than ".rtfd" and end in it, in any case.
    const std::string folder = ::testing::TempDir() + "/rtfddrops";
    for (const char* name : {"/Report.RTFD", "/a.rtfd", "/.rtfd"})
        std::filesystem::create_directories(folder + name);
    const Case packages[] = {
        {"a package named in capitals", "", "", "", {fileitem(folder + "/Report.RTFD")}, 1, 1},
        {"a package of a one-letter name", "", "", "", {fileitem(folder + "/a.rtfd")}, 1, 1},
        {"a folder named .rtfd alone", "", "", "", {fileitem(folder + "/.rtfd")}, 1, 0},
    };
    for (const Case& c : packages) {
        SCOPED_TRACE(c.what);
        favour(c.object, c.name, c.value);
        drag(c.items, kOnNothing);
        EXPECT_EQ(gSeen.canaccept, c.accepted);
    }
    std::filesystem::remove_all(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        favour(c.object, c.name, c.value);
        mainglobals.appshell.allowFavorites = c.favourites;
        drag(c.items, kOnNothing);
        EXPECT_EQ(gSeen.canaccept, c.accepted);
    }
    // A card list that does not match passes the question on to the background.
    favour("this card", "favoriteFlavors", "qqqq");
    typed("set the favoriteFlavors of this background to \"zzzz\"");
    mainglobals.appshell.allowFavorites = 1;
    drag({item(kZ)}, kOnNothing);
    EXPECT_EQ(gSeen.canaccept, 1);
}

TEST_F(Favourites, AWindowFavouriteRingsTheWholeWindowAndTheCardHearsTheDrop) {
    typed("set the script of this card to \"on mouseDrop\" & return & \"global log\" & return & "
          "\"put the short name of the target after log\" & return & \"end mouseDrop\"");
    typed("put empty into log");
    favour("this card", "favoriteFlavors", "****");
    // Even over the button that allows drops: the window's favourite comes first.
    EXPECT_EQ(drag({item(kZ)}, kOnBox), noErr);
    EXPECT_EQ(gSeen.canaccept, 1);
    EXPECT_EQ(gSeen.iswindowfavorite, 1);
    EXPECT_EQ(gSeen.isfavorite, 1);
    EXPECT_EQ(gSeen.targetidx, -1);
    EXPECT_TRUE(gSeen.ringed);
    EXPECT_EQ(typed("put log"), "C");
    const DragStateRecord& d = mousetoolsown().drag;
    EXPECT_EQ(d.iswindowfavorite, 0);
    EXPECT_FALSE(d.hiliteregion);
    // Without favourites the same drag finds nothing to take it.
    mainglobals.appshell.allowFavorites = 0;
    EXPECT_EQ(drag({item(kZ)}, kOnBox), dragNotAcceptedErr);
    EXPECT_EQ(gSeen.canaccept, 0);
}

TEST_F(Favourites, ASpotThatAsksForEveryItemIsTheTargetAndHearsTheDrop) {
    const std::string txt = "/tmp/notes.txt", png = "/tmp/photo.png";
    struct Case {
        const char* what;
        const char* name;
        const char* value;
        std::vector<DragFakeItem> items;
        bool target;
    };
    const Case cases[] = {
        {"its flavour", "favoriteFlavors", "zzzz", {item(kZ)}, true},
        {"anything", "favoriteFlavors", "****", {item(kQ)}, true},
        {"one item it does not ask for", "favoriteFlavors", "zzzz", {item(kZ), item(kQ)}, false},
        {"a text file by type", "favoriteHFSFlavors", "TEXT", {fileitem(txt)}, true},
        {"a picture file among them", "favoriteHFSFlavors", "TEXT", {fileitem(txt), fileitem(png)}, false},
        {"no file after a file", "favoriteHFSFlavors", "TEXT", {fileitem(txt), item(kZ)}, true},
        {"no file first", "favoriteHFSFlavors", "TEXT", {item(kZ), fileitem(txt)}, false},
        {"no list", "favoriteFlavors", "", {item(kZ)}, false},
    };
    typed("set the script of button \"Box\" to \"on mouseDrop\" & return & \"global log\" & return & "
          "\"put the short name of me after log\" & return & \"end mouseDrop\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typed("put empty into log");
        favour("button \"Box\"", c.name, c.value);
        drag(c.items, kOnBox);
        EXPECT_EQ(gSeen.isfavorite, c.target ? 1 : 0);
        EXPECT_EQ(gSeen.targetidx, c.target ? 0 : -1);
        EXPECT_EQ(gSeen.ringed, c.target);
        EXPECT_EQ(typed("put log"), c.target ? "Box" : "");
    }
    // Only over the spot; and never a spot that takes no drops or cannot be changed.
    favour("button \"Box\"", "favoriteFlavors", "zzzz");
    drag({item(kZ)}, kOnNothing);
    EXPECT_EQ(gSeen.targetidx, -1);
    for (const char* off :
         {"set the allowDrop of button \"Box\" to false", "set the cantModify of button \"Box\" to true"}) {
        SCOPED_TRACE(off);
        typed(off);
        drag({item(kZ)}, kOnBox);
        EXPECT_EQ(gSeen.targetidx, -1);
        typed("set the allowDrop of button \"Box\" to true");
        typed("set the cantModify of button \"Box\" to false");
    }
}

TEST_F(Favourites, TheDraggedSpotIsNeverItsOwnTarget) {
    const WindRecord& w = mainglobals.appshell.currwind;
    ObjectDescriptor desc{};
    desc.kind = kObjectSpot;
    desc.wind = w;
    desc.spotlist = w.cardspots;
    desc.spotindex = 0;
    desc.spotowner = w.cardid;
    Handle h = nilhandle;
    ASSERT_EQ(packziri(&desc, &h), 0);
    const std::string ziri(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    favour("button \"Box\"", "favoriteFlavors", "****");
    drag({DragFakeItem{{{kSpotDragFlavor, ziri, 0}}}}, kOnBox);
    EXPECT_EQ(gSeen.targetidx, -1);
    EXPECT_EQ(gSeen.isfavorite, 0);
}

TEST_F(Favourites, ADragRestingNearTheEdgeOfAScrollingFieldScrollsItWithinItsRange) {
    scrollinglong();
    const auto scroll = [] { return std::stoi(typed("put the scroll of card field \"Long\"")); };
    ASSERT_EQ(scroll(), 0);
    // Resting 4 pixels above the bottom edge, then let go outside the window: 12 pixels a step.
    const Point outside{10, 10};
    const Point nearbottom = global(Point{176, 250}), attop = global(Point{100, 250});
    gCountAt = nearbottom;
    gStepsAt = 0;
    DragFakeArrive({item(kText)}, {global(kOnNothing), nearbottom, nearbottom, nearbottom, outside}, 0);
    ASSERT_GT(gStepsAt, 0);
    const int down = scroll();
    EXPECT_EQ(down, 12 * gStepsAt);
    // At the very top edge: 16 a step, never above the top.
    gCountAt = attop;
    gStepsAt = 0;
    std::vector<Point> path{global(kOnNothing)};
    for (int k = 0; k < down / 16 + 3; k++) path.push_back(attop);
    path.push_back(outside);
    DragFakeArrive({item(kText)}, path, 0);
    ASSERT_GT(gStepsAt, down / 16);
    EXPECT_EQ(scroll(), 0);
    // In the middle of the field nothing scrolls.
    typed("set the scroll of card field \"Long\" to 20");
    DragFakeArrive({item(kText)}, {global(kOnNothing), global(Point{140, 250}), outside}, 0);
    EXPECT_EQ(scroll(), 20);
}

TEST_F(Favourites, AClosedScrollingFieldUnderADragScrollsAndItsBarShowsTheNewScroll) {
    scrollinglong();
    // The field's text instance is the one tracking makes for it.
    const Handle list = mainglobals.appshell.currwind.cardspots;
    SpotRecord s;
    ASSERT_TRUE(getspotat(list, 2, &s));
    if (const WEReference old = spottextinstance(&s)) {
        textengine().WEDispose(old);
        setspottextinstance(&s, 0);
        putspotat(list, 2, &s);
    }
    const Point nearbottom = global(Point{176, 250});
    DragFakeArrive({item(kText)}, {global(kOnNothing), nearbottom, nearbottom, Point{10, 10}}, 0);
    ASSERT_TRUE(getspotat(list, 2, &s));
    const WEReference we = spottextinstance(&s);
    ASSERT_NE(we, 0u);
    // It knows that the field scrolls, and keeps undo as the open field's instance does.
    EXPECT_NE(textengine().WEGetFieldFlags(we) & kRefScrollBar, 0u);
    EXPECT_EQ(textengine().WEFeatureFlag(featureUndo, weBitTest, we), 1);
    // The window's shared bar was set to the new scroll and went back off screen, hidden.
    const int scroll = std::stoi(typed("put the scroll of card field \"Long\""));
    ASSERT_GT(scroll, 0);
    const ControlRef bar = sharedbar_v(mainglobals.appshell.currwind.window, nullptr);
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetControl32BitValue(bar), scroll);
    EXPECT_GT(GetControl32BitMaximum(bar), scroll);
    Rect where;
    GetControlBounds(bar, &where);
    EXPECT_EQ(where.top, kParkedBar.top);
    EXPECT_EQ(where.left, kParkedBar.left);
    EXPECT_FALSE(IsControlVisible(bar));
}

// Memory with room for requests of up to 200000 bytes only.
int16_t noroom(int32_t bytes) {
    return bytes > 200000 ? 1 : 0;
}

TEST_F(Favourites, TheWindowFavouritesSearchStopsAtTheItemWhereMemoryRunsShort) {
    favour("this card", "favoriteFlavors", "qqqq");
    drag({item(kZ), item(kQ)}, kOnNothing);
    EXPECT_EQ(gSeen.iswindowfavorite, 1);
    // Short of memory the first item that does not match ends the search.
    KeepState keep(mainglobals.hooks.memory.nomemory);
    mainglobals.hooks.memory.nomemory = noroom;
    drag({item(kZ), item(kQ)}, kOnNothing);
    const int16_t shortofroom = gSeen.iswindowfavorite;
    drag({item(kQ), item(kZ)}, kOnNothing);
    const int16_t firstmatches = gSeen.iswindowfavorite;
    EXPECT_EQ(shortofroom, 0);
    EXPECT_EQ(firstmatches, 1);
}

}  // namespace

// What a drag is over, by the spot's shape: a polygon's own region and frame, an arc between its
// angles, a group's members, a polygon button's polygon; never the rest of their bounds.
TEST(DropHitTest, ShapesAreHitOnWhatTheyCoverNotTheirBounds) {
    const Rect r{40, 40, 100, 120};
    const Handle triangle = cardkit::polygondata({{40, 40}, {99, 119}, {99, 40}});
    SpotRecord polygon = cardkit::graphic(spotpolygon, 1, r);
    setspotdata(&polygon, triangle);
    SpotRecord polybutton = polygon;
    setspotkind(&polybutton, spotbutton);
    setspottype(&polybutton, spotpolygon2);
    SpotRecord arc = cardkit::graphic(spotarc, 2, Rect{0, 0, 100, 100});
    setspotstartangle(&arc, 0);
    setspotarcangle(&arc, 90);
    SpotRecord wrapping = arc;
    setspotstartangle(&wrapping, 300);
    setspotarcangle(&wrapping, 120);
    Handle members = NewHandle(0);
    cardkit::append(members, cardkit::graphic(spotrectangle, 3, Rect{0, 0, 20, 20}));
    SpotRecord group = cardkit::graphic(spotgroup, 4, Rect{0, 0, 100, 100});
    setspotdata(&group, members);
    struct Case {
        const char* what;
        const SpotRecord* spot;
        Point at;
        bool hit;
    } const cases[] = {
        {"inside the triangle", &polygon, {90, 50}, true},
        {"in the bounds beside the triangle", &polygon, {45, 110}, false},
        {"on the triangle's slope, within the pen", &polygon, {70, 82}, true},
        {"a polygon button inside its polygon", &polybutton, {90, 50}, true},
        {"a polygon button beside it", &polybutton, {45, 110}, false},
        {"an arc between its angles", &arc, {20, 80}, true},
        {"an arc's oval outside its angles", &arc, {80, 20}, false},
        {"an arc past 360 before its end", &wrapping, {20, 70}, true},
        {"an arc past 360 outside its angles", &wrapping, {80, 50}, false},
        {"a group's member", &group, {10, 10}, true},
        {"a group's bounds away from its members", &group, {60, 60}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(lowinsidespot(c.spot, c.at), c.hit) << c.what;
    // A picture container takes the same shapes.
    setspotflags(&polygon, spotflags(&polygon) | spotflagallowdrop);
    EXPECT_TRUE(lowinpicturespot(&polygon, Point{90, 50}));
    EXPECT_FALSE(lowinpicturespot(&polygon, Point{45, 110}));
    DisposeHandle(triangle);
    DisposeHandle(members);
}
