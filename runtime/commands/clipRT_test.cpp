// The object, card and text clipboards through the player: spots of every kind and a card copied and
// pasted within a project and into another one equal their originals in every stored byte but their
// ids, the store stays sound, and cut, paste and clear of field text undo and redo exactly.
#include "runtime/commands/clipRT.h"
#include "runtime/commands/commandsown.h"

#include "runtime/appshell/mainRT_field.h"
#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using playerkit::PlayerRun;
using playerkit::TempProject;

constexpr auto typed = playerkit::typedfresh;

constexpr auto entered = playerkit::typederror;

using fakes::MemoryClipboard;

// One of every spot kind on the card of the first window, a field with two styled runs among them, and
// a second window with a card on its own background.
const char* kManifest = "project\nwindow Main rect 40,40,440,540\nbackground P\n"
                        "card one background P\n"
                        "button Press rect 10,10,30,80\n"
                        "field Note rect 40,10,100,200 text \"hello|world\"\n"
                        "graphic rectangle Box rect 120,10,160,60 fill on fillfore 12\n"
                        "graphic oval Ring rect 120,80,160,140\n"
                        "graphic line Across from 200,10,240,90\n"
                        "graphic polygon Tri points 250,10/290,50/250,90\n"
                        "graphic text Label rect 300,10,330,200 text \"A label\"\n"
                        "graphic group Pair\ngraphic line L1 from 10,300,10,390\n"
                        "graphic rectangle R1 rect 20,300,60,390\nend\n"
                        "card two background P\n"
                        "window Side rect 60,60,360,460\nbackground Q\ncard far background Q\n";

// The stored form of the spot at index i of the list, with its id and selection left out: what a
// pasted copy must equal.
std::string storedspot(Handle list, int32_t i) {
    Handle one = NewHandle(0);
    EXPECT_EQ(clonespot(list, i, one), 0);
    poke32(HandlePtr(one), spotidoff, 0);
    poke16(HandlePtr(one), spotselectoff, 0);
    Handle flat = NewHandle(0);
    int32_t pos = 0, cap = 0;
    EXPECT_EQ(fastspot(flat, &pos, &cap, one), 0);
    std::string bytes(reinterpret_cast<const char*>(HandlePtr(flat)), size_t(pos));
    dumpspot(one);
    DisposeHandle(flat);
    return bytes;
}

int32_t spots(Handle list) {
    return validhandle(list) ? int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord))) : 0;
}

struct Clipboards : ::testing::Test {
    TempProject project{"clip", kManifest};
    // The other project, built beside the first so that "go to project" finds it by name.
    std::string othererror;
    std::unique_ptr<PlayerRun> run;
    MemoryClipboard clipboard;
    KeepState<ClipboardSeam*> keep{mainglobals.seams.clipboard};
    void SetUp() override {
        ASSERT_TRUE(project.built) << project.error;
        const auto src = project.dir / "othersrc";
        std::filesystem::create_directories(src);
        std::ofstream(src / "project.txt")
            << "project\nwindow Away rect 40,40,440,540\nbackground Z\ncard z1 background Z\n";
        ASSERT_EQ(
            tvproject::buildmanifestproject(src.string(), (project.dir / "Other").string(), &othererror), 0)
            << othererror;
        run = std::make_unique<PlayerRun>();
        ASSERT_TRUE(playerkit::startplayer(project.file));
        mainglobals.seams.clipboard = &clipboard;
    }
    void TearDown() override {
        killall();
        run.reset();
    }
    WindRecord& w() { return mainglobals.appshell.currwind; }
    std::vector<std::string> allspots() {
        std::vector<std::string> v;
        for (int32_t i = 0; i < spots(w().cardspots); i++) v.push_back(storedspot(w().cardspots, i));
        return v;
    }
    void selectall() {
        for (int32_t i = 0; i < spots(w().cardspots); i++)
            poke16(HandlePtr(w().cardspots) + size_t(i) * sizeof(SpotRecord), spotselectoff, 1);
    }
};

TEST_F(Clipboards, EverySpotKindPastesEqualToItsOriginalHereAndInAnotherProject) {
    const std::vector<std::string> originals = allspots();
    const int32_t n = int32_t(originals.size());
    ASSERT_EQ(n, 8);
    typed("choose pointer tool");
    selectall();
    EXPECT_EQ(typed("copy"), "");
    EXPECT_EQ(spots(mainglobals.commands.objectclip), n);
    EXPECT_EQ(typed("paste"), "");
    ASSERT_EQ(spots(w().cardspots), 2 * n);
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(storedspot(w().cardspots, n + i), originals[size_t(i)]) << i;
    // The pasted spots are the selected ones, with consecutive new ids above every id of the card.
    EXPECT_EQ(typed("put the selected of card button 1 && the selected of card button 2"), "false true");
    EXPECT_EQ(typed("put the id of card button 2 && the id of card field 2 && the id of card graphic 12"),
              "100 101 107");
    EXPECT_EQ(typed("put card field 2"), "hello\nworld");
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");

    EXPECT_EQ(typed("go to project \"Other\""), "");
    EXPECT_EQ(typed("choose pointer tool"), "");
    EXPECT_EQ(typed("paste"), "");
    ASSERT_EQ(spots(w().cardspots), n);
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(storedspot(w().cardspots, i), originals[size_t(i)]) << i;
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");
}

// The card's colour table goes with copied spots, and a paste maps their colour indexes through it onto
// the table of the card they land on: the colour of entry 12 found at entry 40 there.
TEST_F(Clipboards, CopiedSpotsCarryTheirColourTableAndPasteMapsThroughIt) {
    ASSERT_TRUE(validhandle(w().cardclut));
    RGBColor twelve{};
    ASSERT_TRUE(CTabEntry(w().cardclut, 12, &twelve));
    typed("choose pointer tool");
    EXPECT_EQ(typed("set the selected of card graphic \"Box\" to true"), "");
    EXPECT_EQ(typed("copy"), "");
    const Handle clut = mainglobals.commands.clipclut;
    ASSERT_TRUE(validhandle(clut));
    EXPECT_EQ(GetHandleSize(clut), 2064);
    RGBColor carried{};
    ASSERT_TRUE(CTabEntry(clut, 12, &carried));
    EXPECT_EQ(carried.red, twelve.red);
    EXPECT_EQ(carried.green, twelve.green);
    EXPECT_EQ(carried.blue, twelve.blue);
    // The card's table changes: entry 12 becomes another colour, entry 40 takes the old one.
    const RGBColor other{uint16_t(~twelve.red), uint16_t(~twelve.green), uint16_t(~twelve.blue)};
    SetCTabEntry(w().cardclut, 12, &other);
    SetCTabEntry(w().cardclut, 40, &twelve);
    EXPECT_EQ(typed("paste"), "");
    const int32_t last = spots(w().cardspots) - 1;
    EXPECT_EQ(HandlePtr(w().cardspots)[size_t(last) * sizeof(SpotRecord) + spotfillforeoff], 40);
}

TEST_F(Clipboards, CutRemovesTheSpotsAndPasteBringsThemBackWhole) {
    const std::vector<std::string> originals = allspots();
    typed("choose pointer tool");
    typed("set the selected of card field \"Note\" to true");
    typed("set the selected of card graphic \"Pair\" to true");
    EXPECT_EQ(typed("cut"), "");
    EXPECT_EQ(spots(w().cardspots), 6);
    EXPECT_EQ(typed("paste"), "");
    ASSERT_EQ(spots(w().cardspots), 8);
    EXPECT_EQ(storedspot(w().cardspots, 6), originals[1]);
    EXPECT_EQ(storedspot(w().cardspots, 7), originals[7]);
    // Pasting again gives another set with other ids; the clipboard keeps its spots.
    EXPECT_EQ(typed("paste"), "");
    EXPECT_EQ(typed("put the number of card fields && (the id of card field 2 - the id of card field 1)"),
              "2 2");
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(Clipboards, ASpotNamedByReferenceIsCopiedAloneAndClearDeletesWithoutCopying) {
    typed("choose pointer tool");
    typed("set the selected of card button \"Press\" to true");
    EXPECT_EQ(typed("copy card graphic \"Ring\""), "");
    EXPECT_EQ(spots(mainglobals.commands.objectclip), 1);
    EXPECT_EQ(typed("put the selected of card button \"Press\""), "false");
    EXPECT_EQ(typed("clear card graphic \"Ring\""), "");
    EXPECT_EQ(typed("put the number of card graphics"), "5");
    EXPECT_EQ(spots(mainglobals.commands.objectclip), 1);
    EXPECT_EQ(typed("paste objects"), "");
    EXPECT_EQ(typed("put the short name of card graphic 6"), "Ring");
}

TEST_F(Clipboards, ACardPastesAfterTheCurrentOneSharingItsBackgroundOrWithANewOne) {
    const std::vector<std::string> originals = allspots();
    EXPECT_EQ(typed("copy card"), "");
    Handle ref = nilhandle;
    ASSERT_EQ(cardclipref(&ref), 0);
    ASSERT_TRUE(validhandle(ref));
    const std::string text(reinterpret_cast<const char*>(HandlePtr(ref)), size_t(GetHandleSize(ref)));
    DisposeHandle(ref);
    EXPECT_EQ(text.rfind("Card ID ", 0), 0u) << text;
    EXPECT_NE(text.find(" of window ID "), std::string::npos) << text;

    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of this card && the number of cards && the number of backgrounds"),
              "2 3 1");
    EXPECT_EQ(allspots(), originals);
    EXPECT_EQ(typed("put card field \"Note\""), "hello\nworld");
    EXPECT_EQ(checkstar(w().path), "");

    // Into another window the card brings its background along.
    EXPECT_EQ(typed("go to card \"far\" of window \"Side\""), "");
    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of cards && the number of backgrounds && the number of this card"),
              "2 2 2");
    EXPECT_EQ(allspots(), originals);
    // And into another project too.
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(typed("go to project \"Other\""), "");
    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of cards && the number of backgrounds"), "2 2");
    EXPECT_EQ(allspots(), originals);
    EXPECT_EQ(typed("save project"), "");
    EXPECT_EQ(checkstar(w().path), "");
}

// A card paste onto a volume without room for the card, its background and the store's growth pastes
// nothing and warns once; with room again it pastes.
TEST_F(Clipboards, ACardPasteWithoutRoomOnTheVolumeWarnsAndPastesNothing) {
    struct Messages : fakes::BlankDialog {
        int shown = 0;
        void domessage(int16_t, int16_t, ConstStr255Param) override { shown++; }
    } messages;
    KeepState keep(mainglobals.seams.dialog);
    mainglobals.seams.dialog = &messages;
    EXPECT_EQ(typed("copy card"), "");
    FSTestFreeBytes(50000);
    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of cards && the number of this card"), "2 1");
    EXPECT_EQ(messages.shown, 1);
    FSTestFreeBytes(std::nullopt);
    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of cards && the number of this card"), "3 2");
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(Clipboards, ACardClipboardWhoseSizesDoNotMatchItsBlockIsNotUnpacked) {
    EXPECT_EQ(typed("copy card"), "");
    Handle clip = commandsown().cardclip;
    ASSERT_TRUE(validhandle(clip));
    SetHandleSize(clip, GetHandleSize(clip) - 3);
    EXPECT_EQ(typed("paste card"), "");
    EXPECT_EQ(typed("put the number of cards"), "2");
    EXPECT_EQ(commandsown().hascard, 0);
}

TEST_F(Clipboards, CopyAndCutEmptyBothClipboardsFirst) {
    EXPECT_EQ(typed("copy card"), "");
    typed("choose browse tool");
    EXPECT_EQ(typed("copy"), "");  // nothing selected: a beep
    EXPECT_EQ(commandsown().hascard, 0);
    EXPECT_EQ(spots(mainglobals.commands.objectclip), 0);
}

// The text of the open field before and after each change, undone and redone.
TEST_F(Clipboards, FieldTextCutPasteAndClearUndoAndRedoExactly) {
    auto field = [] { return typed("put replace(card field \"Note\", return, \"|\")"); };
    EXPECT_EQ(typed("select char 1 to 5 of card field \"Note\""), "");
    EXPECT_EQ(typed("cut"), "");
    EXPECT_EQ(field(), "|world");
    EXPECT_FALSE(clipboard.flavours.empty());
    EXPECT_EQ(typed("undo"), "");
    EXPECT_EQ(field(), "hello|world");
    EXPECT_EQ(typed("redo"), "");
    EXPECT_EQ(field(), "|world");
    EXPECT_EQ(typed("select after text of card field \"Note\""), "");
    EXPECT_EQ(typed("paste"), "");
    EXPECT_EQ(field(), "|world hello");
    EXPECT_EQ(typed("undo"), "");
    EXPECT_EQ(field(), "|world");
    EXPECT_EQ(typed("select char 2 to 6 of card field \"Note\""), "");
    EXPECT_EQ(typed("clear"), "");
    EXPECT_EQ(field(), "|");
    EXPECT_EQ(typed("undo"), "");
    EXPECT_EQ(field(), "|world");
}

// Undoing a cut, a paste or a clear of field text leaves the card record, once the field closes, byte
// for byte as it was before.
TEST_F(Clipboards, UndoneFieldEditsLeaveTheStoredCardAsItWas) {
    auto stored = [this] {
        if (mainglobals.appshell.openfield >= 0) {
            EXPECT_EQ(mainglobals.seams.field->putdownfield(), 0);
        }
        EXPECT_EQ(putdownwerecs(w().cardspots, 0), 0);
        Handle flat = NewHandle(0);
        EXPECT_EQ(fast(w().cardata, flat), 0);
        std::string bytes(reinterpret_cast<const char*>(HandlePtr(flat)), size_t(GetHandleSize(flat)));
        DisposeHandle(flat);
        return bytes;
    };
    // The manifest's packing of the text is not the engine's: one undone change puts the engine's in
    // the record before the comparisons begin.
    typed("select char 1 to 3 of card field \"Note\"");
    typed("cut");
    typed("undo");
    stored();
    typed("select char 1 to 3 of card field \"Note\"");
    typed("copy");
    const struct {
        const char* select;
        const char* edit;
    } cases[] = {
        {"select char 1 to 5 of card field \"Note\"", "cut"},
        {"select after char 4 of card field \"Note\"", "paste"},
        {"select char 7 to 9 of card field \"Note\"", "clear"},
    };
    for (const auto& c : cases) {
        const std::string before = stored();
        typed(c.select);
        typed(c.edit);
        typed("undo");
        EXPECT_EQ(stored(), before) << c.edit;
        typed(c.select);
        typed(c.edit);
        EXPECT_NE(stored(), before) << c.edit;
    }
}

TEST_F(Clipboards, TheFormsTheCommandsRefuse) {
    const struct {
        const char* line;
        int16_t error;
    } cases[] = {
        {"copy text \"abc\" as \"abc\"", kErrBadFlavourType},
        {"paste text with style", kErrBadParameter},
        {"paste nothing", kErrBadParameter},
        {"cut card 1", kErrBadParameter},
        {"copy card graphic \"Ring\" now", kErrExpectedEndOfLine},
        {"paste card now", kErrBadParameter},
        {"undo", 0},
        {"redo anything", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(entered(c.line), c.error) << c.line;
    // The text to select is a field's: a card has none.
    EXPECT_EQ(entered("select text of card 1"), kErrBadParameter);
    EXPECT_EQ(entered("copy text \"abcd\" as \"ABCD\""), 0);
    EXPECT_EQ(clipboard.flavours.size(), 1u);
    EXPECT_EQ(clipboard.flavours[FourCC("ABCD")], "abcd");
}

}  // namespace
