// Cloning and layering through the player: a clone of each spot kind equals its original in every
// stored byte and block but its id, place and selection, on the same card and on another one; the
// selection cloned at a point is centred there; the layering commands give the orders a table expects;
// the store stays sound after a save.
#include "runtime/commands/cloneRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using playerkit::PlayerRun;
using playerkit::ProjectPlayer;
using playerkit::TempProject;

// Gives the reply as text, compared below with an empty string for commands that succeed silently;
// entered gives the error code instead.
constexpr auto typed = playerkit::typedfresh;

constexpr auto entered = playerkit::typederror;

// Rectangles here are top,left,bottom,right, whereas the scripts report left,top,right,bottom:
// button A's 10,10,30,80 reads back as 10,10,80,30. Card one gets four spots of its own; Back
// belongs to the background, so count() leaves it out.
const char* kManifest = "project\nwindow Clone rect 40,40,340,440\nbackground P\n"
                        "graphic rectangle Back rect 200,10,220,100\n"
                        "card one background P\n"
                        "button A rect 10,10,30,80 script button.script\n"
                        "field Note rect 40,10,60,200 text \"first|second\"\n"
                        "graphic roundRect Ring rect 70,10,110,60 pensize 2,2 corner 8,6\n"
                        "graphic line Flat from 130,10,130,90\n"
                        "card two background P\n";

// A nil or dead handle gives no bytes, so a spot lacking a block compares equal to a clone that
// lacks it too.
std::vector<uint8_t> bytes(Handle h) {
    if (!h || !HandleIsLive(h)) return {};
    return std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
}

// The record and blocks of a spot, with what a clone may change zeroed: its id, bounds, selection and
// the run-time references, and the handles themselves (their contents are compared instead).
struct SpotImage {
    std::vector<uint8_t> fixed, name, contents, script;
    // Memberwise: two images match only if the masked record and all three blocks match byte for
    // byte.
    bool operator==(const SpotImage&) const = default;
};

// Copies everything out of the handles, so an image taken before a command stays valid when that
// command resizes the list. The index must lie within the list.
SpotImage image(Handle list, int32_t i) {
    const uint8_t* s = HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
    SpotImage m;
    m.fixed.assign(s, s + sizeof(SpotRecord));
    for (const size_t off : {spotnameoff, spotdataoff, spotscriptoff, spottextinstanceoff, spotuserpropsoff,
                             spotaltdataoff, spotpictaltoff, spotidoff})
        std::memset(m.fixed.data() + off, 0, 4);
    // Four 16-bit coordinates.
    std::memset(m.fixed.data() + spotboundsoff, 0, 8);
    std::memset(m.fixed.data() + spotselectoff, 0, 2);
    // A line's ends move with it.
    if (peek16(s, spottypeoff) == spotline) std::memset(m.fixed.data() + spotlinestartoff, 0, 8);
    m.name = bytes(peekhandle(s, spotnameoff));
    m.contents = bytes(peekhandle(s, spotdataoff));
    m.script = bytes(peekhandle(s, spotscriptoff));
    return m;
}

struct Clone : ::testing::Test {
    // Built anew for each test, so no test sees the clones of another.
    ProjectPlayer player{"clone", kManifest, {{"button.script", "on mouseUp\nbeep\nend mouseUp\n"}}};
    void SetUp() override { ASSERT_TRUE(player.started) << player.project.error; }
    // Read again after every command rather than kept, since cloning resizes the list behind
    // cardspots.
    WindRecord& w() { return mainglobals.appshell.currwind; }
    int32_t count() { return int32_t(GetHandleSize(w().cardspots) / Size(sizeof(SpotRecord))); }
};

TEST_F(Clone, EachKindCopiesEveryByteButItsIdPlaceAndSelection) {
    // Taken once, before any cloning: clones go to the end of the list, so the originals keep
    // indexes 0 to n - 1 and the clone of spot i lands at n + i.
    const int32_t n = count();
    for (int32_t i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        const int32_t id = peek32(HandlePtr(w().cardspots) + size_t(i) * sizeof(SpotRecord), spotidoff);
        const SpotImage before = image(w().cardspots, i);
        // Indexed by the stored spot kind, so the order of the words must follow those values.
        const char* kinds[] = {"graphic", "button", "field"};
        const int16_t kind = peek16(HandlePtr(w().cardspots) + size_t(i) * sizeof(SpotRecord), spotkindoff);
        ASSERT_EQ(typed(std::string("clone card ") + kinds[kind] + " id " + std::to_string(id)), "");
        ASSERT_EQ(count(), n + i + 1);
        EXPECT_TRUE(image(w().cardspots, n + i) == before);
        const uint8_t* c = HandlePtr(w().cardspots) + size_t(n + i) * sizeof(SpotRecord);
        EXPECT_GT(peek32(c, spotidoff), id);
        EXPECT_NE(peek16(c, spotselectoff), 0);
    }
    // Button 2 is the clone of A, moved 5 right and down from left 10, top 10, right 80, bottom
    // 30. The manifest's bar stands for a return in the field, which replace turns back.
    EXPECT_EQ(typed("put the rect of card button 2 && replace(card field 2, return, \"|\")"),
              "15,15,85,35 first|second");
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(Clone, TheSelectionAtAPointIsCentredThereAndToAnotherCardKeepsItsPlace) {
    EXPECT_EQ(typed("set the tool to pointer tool"), "");
    EXPECT_EQ(typed("set the selected of card button 1 to true"), "");
    EXPECT_EQ(typed("set the selected of card graphic \"Flat\" to true"), "");
    // Button 10,10,30,80 and the flat line 130,10 to 130,90 (one pixel tall): the union 10,10,131,90,
    // its centre 50,70; at 200,100 every clone moves by 150,30.
    EXPECT_EQ(typed("clone selected at 200,100"), "");
    // One reference for each clone, with a return between them, makes two lines.
    EXPECT_EQ(typed("put the number of lines of the result && the rect of card button 2"), "2 160,40,230,60");
    // Placing clones deselects every spot of the card and background first, so only the new ones
    // end up selected.
    EXPECT_EQ(typed("put the selected of card button 1 && the selected of card button 2"), "false true");
    // The selection is now the two moved clones, so they are what gets copied. A selection sent to
    // a card is not nudged, hence the unchanged 160,40,230,60.
    EXPECT_EQ(typed("clone selected objects to card \"two\""), "");
    EXPECT_EQ(typed("put the rect of card button 1 of card \"two\""), "160,40,230,60");
    // A single spot sent to the very list it came from is nudged by 5 even though a destination is
    // named.
    EXPECT_EQ(typed("clone card button 1 to this card"), "");
    EXPECT_EQ(typed("put the rect of card button 3"), "15,15,85,35");
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(Clone, WrongWordsAndDestinationsChangeNothing) {
    const int32_t n = count();
    // A location ends the command, so "to" after it is an extra word. An unknown word gives
    // kErrChunkBadIndex after a single spot but kErrBadParameter after the selection. A field is a
    // valid object but no destination, and there the clone already made is released before it
    // reaches a list.
    for (const auto& [line, err] : std::vector<std::pair<std::string, int16_t>>{
             {"clone card \"two\"", kErrBadParameter},
             {"clone card button 1 at 1,2,3", kErrBadParameter},
             {"clone card button 1 at 1,2 to card 2", kErrBadParameter},
             {"clone card button 1 over card 2", kErrChunkBadIndex},
             {"clone card button 1 to card field 1", kErrBadParameter},
             {"clone selected now", kErrBadParameter},
         }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(entered(line), err);
        EXPECT_EQ(count(), n);
    }
    EXPECT_EQ(entered("clone card button 9"), kErrNotASpot);
}

// The layering commands over three buttons, those with a 1 in the mask selected.
struct LayerCase {
    const char* command;
    // One character for each button, in list order from the back.
    const char* selected;
    const char* order;
};

TEST(Layering, EachCommandGivesTheOrder) {
    // With 110, shuffleForward works from the front: Y passes Z, giving XZY, then X passes Z,
    // giving ZXY. With 001, Z has no unselected spot ahead and stays. shuffleBack works from the
    // back, so 011 goes through YXZ to YZX.
    const LayerCase cases[] = {
        {"bringFront", "010", "XZY"},     {"bringFront", "001", "XYZ"},     {"bringFront", "110", "ZXY"},
        {"sendBack", "000", "XYZ"},       {"sendBack", "011", "YZX"},       {"shuffleForward", "110", "ZXY"},
        {"shuffleForward", "001", "XYZ"}, {"shuffleForward", "100", "YXZ"}, {"shuffleBack", "011", "YZX"},
        {"shuffleBack", "100", "XYZ"},    {"shuffleBack", "001", "XZY"},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.selected);
        // A fresh project for each case, so every order starts from XYZ. The player is declared
        // after it and is therefore destroyed before it.
        TempProject project{"layer", "project\nwindow L\nbackground P\ncard one background P\n"
                                     "button X rect 10,10,30,80\nbutton Y rect 40,10,60,80\n"
                                     "button Z rect 70,10,90,80\n"};
        ASSERT_TRUE(project.built) << project.error;
        PlayerRun run;
        ASSERT_TRUE(playerkit::startplayer(project.file));
        EXPECT_EQ(typed("set the tool to pointer tool"), "");
        for (int i = 0; i < 3; i++)
            if (c.selected[i] == '1') {
                EXPECT_EQ(typed("set the selected of card button " + std::to_string(i + 1) + " to true"), "");
            }
        // The extra word is refused before anything is reordered, so the real command below still
        // starts from XYZ with the same selection.
        EXPECT_EQ(entered(std::string(c.command) + " now"), kErrBadParameter);
        EXPECT_EQ(typed(c.command), "");
        // The card holds only these buttons, so their numbers follow the list and the joined names
        // read from back to front.
        EXPECT_EQ(typed("put the short name of card button 1 & the short name of card button 2 & "
                        "the short name of card button 3"),
                  c.order);
        EXPECT_EQ(typed("save project"), "");
        EXPECT_EQ(checkstar(mainglobals.appshell.currwind.path), "");
    }
}

}  // namespace
