// The layout window's Edit menu on objects, undo and the object clipboard, and the user-property list
// helpers.
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_props.h"
#include "editor/layout/peditMP_view.h"
#include "editor/browsers/pagedMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/convMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "editor/shell/menusMP.h"
#include "runtime/rendering/spotgeomRT.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace pellamy {
namespace {

using namespace pedit;

// An object list is one handle of SpotRecords laid end to end, so counts and addresses are both
// worked out from this size.
constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));

// The count isn't stored anywhere: it is the handle's size divided by the record size. A nil or
// disposed list counts as 0, which lets names() return an empty vector for it.
int32_t objects(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / kSpot : 0;
}
// The index isn't checked, and the pointer leads into the handle's block, so fetch it again after
// a call that adds or removes objects.
uint8_t* at(Handle list, int32_t i) {
    return HandlePtr(list) + i * kSpot;
}
// The name sits in a handle of its own whose size is the length; there is no length byte or
// terminator. An object without a live name handle gives "".
std::string nameof(Handle list, int32_t i) {
    const Handle n = peekhandle(at(list, i), spotnameoff);
    return HandleIsLive(n)
               ? std::string(reinterpret_cast<const char*>(HandlePtr(n)), size_t(GetHandleSize(n)))
               : std::string();
}
std::vector<std::string> names(Handle list) {
    std::vector<std::string> v;
    for (int32_t i = 0; i < objects(list); i++) v.push_back(nameof(list, i));
    return v;
}
// Bounds as (top, left, bottom, right), comparable.
using Box = std::array<int16_t, 4>;
// In the result, indexes 0 and 2 are vertical and 1 and 3 horizontal, which matters where a test
// averages opposite edges.
Box boundsof(Handle list, int32_t i) {
    Rect r;
    std::memcpy(&r, at(list, i) + spotboundsoff, sizeof r);
    return Box{r.top, r.left, r.bottom, r.right};
}
// Each flag is cleared before the chosen ones are set, so an empty list means nothing selected.
// The chosen indexes must lie within the list.
void selectonly(Handle list, std::initializer_list<int32_t> chosen) {
    for (int32_t i = 0; i < objects(list); i++) poke16(at(list, i), spotselectoff, 0);
    for (int32_t i : chosen) poke16(at(list, i), spotselectoff, 1);
}
std::string itemtext(MenuRef m, int16_t item) {
    Str255 t;
    GetMenuItemText(m, item, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

struct LayoutEdit : LayoutFixture {
    WindowRef w = 0;
    // This is the layer's own handle, not a copy. The tests go on reading it after Clear, Undo and
    // Paste, so those commands must change the list inside this handle rather than put another in
    // its place.
    Handle spots{};
    MenuRef edit = 0;
    void SetUp() override {
        LayoutFixture::SetUp();
        // The clipboard hooks go in before the window opens; the cut, copy and paste tests run
        // through them.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        spots = layoutstate().mirror.layerspots;
        ASSERT_EQ(names(spots), (std::vector<std::string>{"Frame", "Ring", "OK", "Cancel"}));
        edit = GetMenuHandle(kEditMenu);
        // The menu may already be in the menu bar, so it is built just when missing. The
        // placeholder items give spoteditflags something to enable, disable and rename.
        if (!edit) {
            edit = NewMenu(kEditMenu, PName("Edit"));
            for (int i = 0; i < 15; i++) AppendMenu(edit, PName("x"));
            InsertMenu(edit, 0);
        }
    }
    void TearDown() override {
        killobjects();
        LayoutFixture::TearDown();
    }
};

TEST_F(LayoutEdit, UndoSwapsTheLayerWithItsCopyAndRedoSwapsBack) {
    selectonly(spots, {0, 2});
    // Removes indexes 0 and 2, Frame and OK, which leaves Ring and Cancel in their old order.
    spotedit(spots, kEditClear);
    EXPECT_EQ(names(spots), (std::vector<std::string>{"Ring", "Cancel"}));
    // The menu doesn't follow the edit by itself: spoteditflags has to run before each look at the
    // items.
    spoteditflags(spots, edit);
    EXPECT_EQ(itemtext(edit, kEditUndo), "Undo");
    EXPECT_TRUE(IsMenuItemEnabled(edit, kEditUndo));
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditRedo));
    spotedit(spots, kEditUndo);
    EXPECT_EQ(names(spots), (std::vector<std::string>{"Frame", "Ring", "OK", "Cancel"}));
    spoteditflags(spots, edit);
    EXPECT_EQ(itemtext(edit, kEditUndo), "Can't Undo");
    EXPECT_EQ(itemtext(edit, kEditRedo), "Redo");
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditUndo));
    EXPECT_TRUE(IsMenuItemEnabled(edit, kEditRedo));
    spotedit(spots, kEditUndo);  // the second Undo redoes
    EXPECT_EQ(names(spots), (std::vector<std::string>{"Ring", "Cancel"}));
    // Undo belongs to the window whose edit was saved.
    layoutstate().undowindow = WindowRef(w + 1);
    // The saved copy is still there and just the window differs, yet both items must go dim.
    spoteditflags(spots, edit);
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditUndo));
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditRedo));
}

TEST_F(LayoutEdit, CopyPutsAPictureOnTheClipboardAndEndsUndo) {
    selectonly(spots, {1});
    // Saves an undo state first, so that there is one for Copy to end.
    spotdo(spots);
    ASSERT_EQ(layoutstate().undostate, kUndoSaved);
    spotedit(spots, kEditCopy);
    EXPECT_EQ(layoutstate().undostate, kUndoNone);
    EXPECT_EQ(names(layoutstate().objectclip), (std::vector<std::string>{"Ring"}));
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    Size pict = 0, tiff = 0;
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypePicture, &pict), noErr);
    // Ten bytes are a picture's size word and frame alone, so a larger one holds drawing as well.
    EXPECT_GT(pict, 10);
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeTIFF, &tiff), noErr);
    EXPECT_GT(tiff, 0);
    // The editor's own write is not read back as another program's.
    EXPECT_EQ(editorglobals.shell.scrapcount, scrap);
    spoteditflags(spots, edit);
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditUndo));
    EXPECT_TRUE(IsMenuItemEnabled(edit, kEditPaste));
}

TEST_F(LayoutEdit, PastedObjectsGetNewIdsAndComeIntoViewWhenOutOfSight) {
    selectonly(spots, {0});
    spotedit(spots, kEditCut);
    ASSERT_EQ(objects(spots), 3);
    // Raises one remaining object above the others, so the next ids can be foretold: 121 for the
    // first paste and 122 for the second.
    poke32(at(spots, 0), spotidoff, 120);  // the highest id left
    spotedit(spots, kEditPaste);
    ASSERT_EQ(objects(spots), 4);
    EXPECT_EQ(nameof(spots, 3), "Frame");
    EXPECT_EQ(peek32(at(spots, 3), spotidoff), 121);
    EXPECT_EQ(boundsof(spots, 3), (Box{20, 20, 120, 180}));  // visible: kept
    // The pasted object becomes the selection and the earlier ones lose theirs.
    EXPECT_NE(peek16(at(spots, 3), spotselectoff), 0);
    EXPECT_EQ(peek16(at(spots, 1), spotselectoff), 0);
    spotedit(spots, kEditPaste);
    EXPECT_EQ(peek32(at(spots, 4), spotidoff), 122);
    // Objects far outside the view are centred in it.
    Handle clip = layoutstate().objectclip;
    // The box is 160 wide and 100 high, and the width is checked again after the paste: the object
    // may be moved but not resized.
    Rect far{5000, 5000, 5100, 5160};
    ::mapspot(clip, 0, &far, 0);
    spotedit(spots, kEditPaste);
    // The view is in window coordinates and the object in card coordinates, so the view's corners
    // are converted before the middles are compared. Both sides halve with the same shift and so
    // round alike.
    const Rect v = cardview();
    const Point tl = cardpoint(Point{v.top, v.left}), br = cardpoint(Point{v.bottom, v.right});
    const Box got = boundsof(spots, 5);
    EXPECT_EQ((got[1] + got[3]) >> 1, (tl.h + br.h) >> 1);
    EXPECT_EQ((got[0] + got[2]) >> 1, (tl.v + br.v) >> 1);
    EXPECT_EQ(got[3] - got[1], 160);
}

TEST_F(LayoutEdit, DuplicateRepeatsTheStepBetweenTheLastOriginalsAndTheirCopies) {
    // Drops a remembered step, so the first Duplicate uses the default of 5 down and 5 right.
    layoutstate().dupvalid = 0;
    selectonly(spots, {2});
    spotdupe(spots);
    ASSERT_EQ(objects(spots), 5);
    // OK lies at 200, 260, 230, 360, and the default step adds 5 to each edge.
    EXPECT_EQ(boundsof(spots, 4), (Box{205, 265, 235, 365}));
    EXPECT_GE(peek32(at(spots, 4), spotidoff), pedit::kFirstObjectId);
    // The copy is now the selection, so this duplicates object 4, not the original OK: 205 + 5 =
    // 210 and 265 + 5 = 270.
    spotdupe(spots);
    EXPECT_EQ(boundsof(spots, 5), (Box{210, 270, 240, 370}));
    // The copies moved down 20 and right 30 before the next Duplicate: the step becomes 25 and 35.
    const Box b = boundsof(spots, 5);
    Rect moved{b[0], b[1], b[2], b[3]};
    // OffsetRect takes the horizontal distance first. Object 5 goes from 210, 270 to 230, 300.
    OffsetRect(&moved, 30, 20);
    ::mapspot(spots, 5, &moved, 0);
    spotdupe(spots);
    // Object 4 is at 205, 265 and the moved object 5 at 230, 300, a step of 25 down and 35 right.
    // Added to object 5 it gives 255, 335.
    EXPECT_EQ(boundsof(spots, 6), (Box{255, 335, 285, 435}));
    // A new selection starts from the default step again.
    layoutstate().dupvalid = 0;
    selectonly(spots, {0});
    spotdupe(spots);
    // Frame at 20, 20, 120, 180 plus 5 on each edge; the 25 and 35 of before are gone.
    EXPECT_EQ(boundsof(spots, 7), (Box{25, 25, 125, 185}));
}

TEST_F(LayoutEdit, TheMenuFollowsTheSelectionAndTheLayer) {
    selectonly(spots, {});
    spoteditflags(spots, edit);
    for (int16_t item : {kEditCut, kEditCopy, kEditClear, kEditDuplicate, kEditScripts, kEditInfo})
        EXPECT_FALSE(IsMenuItemEnabled(edit, item)) << item;
    // Select All depends on the layer having objects, not on the selection.
    EXPECT_TRUE(IsMenuItemEnabled(edit, kEditSelectAll));
    spotedit(spots, kEditSelectAll);
    for (int32_t i = 0; i < objects(spots); i++) EXPECT_NE(peek16(at(spots, i), spotselectoff), 0);
    spoteditflags(spots, edit);
    for (int16_t item : {kEditCut, kEditCopy, kEditClear, kEditDuplicate, kEditScripts, kEditInfo})
        EXPECT_TRUE(IsMenuItemEnabled(edit, item)) << item;
    // Empties the layer, the one condition here that dims Select All.
    dumpspot(spots, kClassAll);
    spoteditflags(spots, edit);
    EXPECT_FALSE(IsMenuItemEnabled(edit, kEditSelectAll));
    // The card's script and info go to the card browser that opened the window.
    notedmessages().clear();
    // Neither command needs a selected object: the layer is empty by now and both messages must
    // still be sent, in this order.
    spotedit(spots, kEditLayerScript);
    spotedit(spots, kEditLayerInfo);
    ASSERT_EQ(notedmessages().size(), 2u);
    EXPECT_EQ(notedmessages()[0].message, kMsgOpenScript);
    EXPECT_EQ(notedmessages()[1].message, kMsgOpenInfo);
    EXPECT_EQ(notedmessages()[0].window, WindowRef(0x4242));
}

TEST_F(LayoutEdit, APictureThatGivesNoObjectsLeavesTheClipboardEmpty) {
    selectonly(spots, {0});
    // Puts one object on the object clipboard first, so the count of 0 further down can only come
    // from reading the picture.
    spotcopy(spots);
    ASSERT_EQ(objects(layoutstate().objectclip), 1);
    ClearCurrentScrap();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    const uint8_t empty[10] = {0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone, sizeof empty, empty),
              noErr);
    // The result is 1 when a picture was found but gave no objects. It is 0 when objects were
    // read, and also when there was no picture, so 0 alone doesn't mean that the clipboard
    // changed.
    EXPECT_EQ(readesk(), 1);
    EXPECT_EQ(objects(layoutstate().objectclip), 0);
    // A clipboard without a picture leaves the object clipboard as it is.
    spotcopy(spots);
    ClearCurrentScrap();
    EXPECT_EQ(readesk(), 0);
    EXPECT_EQ(objects(layoutstate().objectclip), 1);
}

// Puts the picture on the system clipboard as another program would, and disposes of it.
void putpicture(PicHandle picture) {
    // Clearing starts a new scrap, so the reference is fetched after it; one taken earlier would
    // no longer be current.
    ClearCurrentScrap();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone, GetHandleSize(picture),
                             HandlePtr(picture)),
              noErr);
    // The scrap keeps its own copy of the bytes, so the picture can go at once.
    KillPicture(picture);
}

// A filled oval with a thick pen, copied, comes back from the clipboard's picture as one oval with its
// fill, pen and rectangle, and offers no colour table: it has no pixel map of its own table.
TEST_F(LayoutEdit, ACopiedFilledFramedOvalComesBackAsOneObject) {
    uint8_t* ring = at(spots, 1);
    // Fill and pen are both on, so the reader has to join what was drawn for the two into one
    // record; the count of 1 below checks that.
    ring[spotshowfilloff] = 1;
    ring[spotshowpenoff] = 1;
    poke16(ring, spotpenwidthoff, 3);
    poke16(ring, spotpenheightoff, 3);
    selectonly(spots, {1});
    spotcopy(spots);
    EXPECT_EQ(readesk(), 0);
    // Fetched after readesk, so that this is the list which that call left behind.
    const Handle clip = layoutstate().objectclip;
    ASSERT_EQ(objects(clip), 1);
    const uint8_t* back = at(clip, 0);
    EXPECT_EQ(peek16(back, spottypeoff), spotoval);
    EXPECT_EQ(back[spotshowfilloff], 1);
    EXPECT_EQ(back[spotshowpenoff], 1);
    EXPECT_EQ(peek16(back, spotpenwidthoff), 3);
    EXPECT_EQ(boundsof(clip, 0), boundsof(spots, 1));
    EXPECT_EQ(layoutstate().clipfrompicture, 0);
    EXPECT_GT(GetHandleSize(layoutstate().clipclut), 0);  // the default table
}

// A picture whose pixel map carries a table of its own offers that table: it becomes the clipboard
// colour table, its colours in their places.
TEST_F(LayoutEdit, APicturesOwnColourTableIsOfferedWithItsObjects) {
    const RGBColor white{65535, 65535, 65535}, odd{0x1234, 0xABCD, 0x0F0F};
    // A table of two entries, with the unusual colour at 1. The test later looks for it at the
    // same index, not just somewhere in the table.
    CTabHandle table = NewCTable(2);
    SetCTabEntry(table, 0, &white);
    SetCTabEntry(table, 1, &odd);
    const Rect box{0, 0, 8, 8};
    CGrafPtr saved = 0;
    GDHandle device{};
    // The current port and device are kept and set back before the world is disposed, so the
    // current port is never one that has been freed.
    GetGWorld(&saved, &device);
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorld(&world, 8, &box, table, GDHandle{}, 0), noErr);
    // The world made its own copy of the table, so this one isn't needed for drawing.
    DisposeCTable(table);
    SetGWorld(world, GDHandle{});
    // Colours a 4 by 4 block inside the 8 by 8 box and leaves a border around it.
    for (int16_t v = 2; v < 6; v++)
        for (int16_t h = 2; h < 6; h++) SetCPixel(h, v, &odd);
    PicHandle picture = PictFromWorld(world);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    ASSERT_TRUE(picture);
    putpicture(picture);
    EXPECT_EQ(readesk(), 0);
    EXPECT_EQ(objects(layoutstate().objectclip), 1);
    EXPECT_EQ(layoutstate().clipfrompicture, 1);
    RGBColor got{};
    ASSERT_TRUE(CTabEntry(layoutstate().clipclut, 1, &got));
    EXPECT_EQ((std::array<uint16_t, 3>{got.red, got.green, got.blue}),
              (std::array<uint16_t, 3>{odd.red, odd.green, odd.blue}));
}

TEST_F(LayoutEdit, CopiesShareNoHandleWithTheirSources) {
    Handle copy = myNewHandle(0);
    ASSERT_EQ(copyspot(spots, copy, kClassAll), noErr);
    ASSERT_EQ(objects(copy), 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(nameof(copy, i), nameof(spots, i));
        // Equal text in different handles shows a deep copy. With a shared handle, disposing of
        // the copy's objects would take the names from the source list.
        EXPECT_NE(peekhandle(at(copy, i), spotnameoff).id, peekhandle(at(spots, i), spotnameoff).id);
    }
    selectonly(copy, {1, 3});
    EXPECT_EQ(dumpspot(copy, kClassSelected), noErr);
    EXPECT_EQ(names(copy), (std::vector<std::string>{"Frame", "OK"}));
    // Removes the object at one index whatever its selection: Frame goes and OK moves down to 0.
    squashutil(copy, 0);
    EXPECT_EQ(names(copy), (std::vector<std::string>{"OK"}));
    dumpspot(copy, kClassAll);
    DisposeHandle(copy);
    // Read after the copy's objects and list are gone, so a name lost along with them would show
    // here.
    EXPECT_EQ(names(spots), (std::vector<std::string>{"Frame", "Ring", "OK", "Cancel"}));
}

// ---- the colours of pasted objects ----

constexpr RGBColor kRed{65535, 0, 0}, kGreen{0, 65535, 0};

// The card is drawn with a table of red at 7 and green at 9; the clipboard's table has red at 1 and
// green at 2. The frame (object 0) is drawn red and green in the card's table.
struct PastedColours : LayoutEdit {
    // The tables that the fixture came with, put back by TearDown before the base class cleans up.
    Handle keptcard{}, keptpen{};
    void SetUp() override {
        LayoutEdit::SetUp();
        CTabHandle card = NewCTable(256);
        SetCTabEntry(card, 7, &kRed);
        SetCTabEntry(card, 9, &kGreen);
        LayoutEditorData& d = layoutstate().mirror;
        keptcard = d.cardclut;
        keptpen = layoutstate().pen.clut;
        // One handle now serves as both the card's and the pen's table, so TearDown disposes of it
        // once, through cardclut.
        d.cardclut = layoutstate().pen.clut = card;
        paint(0, 7, 9);
        selectonly(spots, {0});
        spotcopy(spots);
        paint(0, 7, 9);
        CTabHandle clip = NewCTable(256);
        SetCTabEntry(clip, 1, &kRed);
        SetCTabEntry(clip, 2, &kGreen);
        // The copy above may have left a table here; it is released before its place is taken.
        if (HandleIsLive(layoutstate().clipclut)) DisposeHandle(layoutstate().clipclut);
        layoutstate().clipclut = clip;
        paint(layoutstate().objectclip, 0, 1, 2);
    }
    void TearDown() override {
        LayoutEditorData& d = layoutstate().mirror;
        // Reads the handle from the state instead of remembering the one made in SetUp, because an
        // accepted paste gives the card a different table.
        if (HandleIsLive(d.cardclut)) DisposeHandle(d.cardclut);
        d.cardclut = keptcard;
        layoutstate().pen.clut = keptpen;
        LayoutEdit::TearDown();
    }
    void paint(int32_t i, uint8_t fill, uint8_t pen) { paint(spots, i, fill, pen); }
    static void paint(Handle list, int32_t i, uint8_t fill, uint8_t pen) {
        at(list, i)[spotfillforeoff] = fill;
        at(list, i)[spotpenforeoff] = pen;
    }
    static std::array<uint8_t, 2> colours(Handle list, int32_t i) {
        return {at(list, i)[spotfillforeoff], at(list, i)[spotpenforeoff]};
    }
    // The resource directory's entry count and resource number counter.
    std::array<int32_t, 2> directory() {
        ProjectContext* project = layoutstate().project;
        Handle dir{};
        // The directory is held between getvir and putvir, and the two numbers are copied out
        // before it is given back.
        EXPECT_EQ(getvir(project, kResourceDirectory, &dir), noErr);
        const std::array<int32_t, 2> got{peek32(HandlePtr(dir), offsetof(LibRecord, entries)),
                                         peek32(HandlePtr(dir), offsetof(LibRecord, nextid))};
        EXPECT_EQ(putvir(project, kResourceDirectory), noErr);
        return got;
    }
};

TEST_F(PastedColours, ObjectsFromAnotherTableTakeTheNearestColoursOfTheLayers) {
    // With the flag off no question is asked, so this test queues no answers.
    layoutstate().clipfrompicture = 0;
    spotedit(spots, kEditPaste);
    ASSERT_EQ(objects(spots), 5);
    // Red is 1 in the clipboard's table and 7 in the card's, green 2 and 9, so the pair 1, 2 turns
    // into 7, 9.
    EXPECT_EQ(colours(spots, 4), (std::array<uint8_t, 2>{7, 9}));
    EXPECT_EQ(colours(spots, 0), (std::array<uint8_t, 2>{7, 9}));  // the earlier objects are left alone
    // Without a clipboard table the indexes are kept.
    SetHandleSize(layoutstate().clipclut, 0);
    spotedit(spots, kEditPaste);
    EXPECT_EQ(colours(spots, 5), (std::array<uint8_t, 2>{1, 2}));
}

TEST_F(PastedColours, APicturesTableIsMappedWhenTheAlertOrTheDialogIsDeclined) {
    struct Case {
        const char* typed;
        int32_t counter;  // how far the resource number counter moved
    };
    // The first answers choose Cancel in the alert. The second choose OK there and then decline
    // the dialog, by which time a resource number has been used up.
    for (const Case c : {Case{"1\n", 0}, Case{"2\n2\n", 1}}) {
        // Read again on each pass, since the declined dialog moves the counter for good.
        const std::array<int32_t, 2> before = directory();
        layoutstate().clipfrompicture = 1;
        answer(c.typed);
        spotedit(spots, kEditPaste);
        const int32_t last = objects(spots) - 1;
        EXPECT_EQ(colours(spots, last), (std::array<uint8_t, 2>{7, 9})) << c.typed;
        // Neither way adds a directory entry; just the counter may differ.
        EXPECT_EQ(directory(), (std::array<int32_t, 2>{before[0], before[1] + c.counter})) << c.typed;
        EXPECT_EQ(peek32(HandlePtr(layoutstate().mirror.cardrecord), offsetof(CardObject, clutid)), 0);
        // The flag stays on after a refusal, so the table is still on offer for a later paste.
        EXPECT_EQ(layoutstate().clipfrompicture, 1);
    }
}

TEST_F(PastedColours, APicturesTableAcceptedBecomesTheCardsTableResource) {
    const std::array<int32_t, 2> before = directory();
    layoutstate().clipfrompicture = 1;
    // The answers are used in order: OK in the alert, then the dialog with the name typed into it.
    answer("2\n4\ntype Sunset\n1\n");  // the alert lists Cancel, then OK
    spotedit(spots, kEditPaste);
    ASSERT_EQ(objects(spots), 5);
    // The new resource takes the counter's value from before the paste, and the counter then
    // stands one higher.
    const int32_t number = before[1];
    EXPECT_EQ(directory(), (std::array<int32_t, 2>{before[0] + 1, number + 1}));
    // The last directory entry names the new table under the typed name and the counter's number.
    ProjectContext* project = layoutstate().project;
    Handle dir{};
    ASSERT_EQ(getvir(project, kResourceDirectory, &dir), noErr);
    BookEntry e{};
    // Rows count from 0, so the old entry count is the index of the entry just added.
    EXPECT_EQ(getrow(racklist(project, dir, kResourceDirectory, "test"), before[0], &e), 0);
    ASSERT_EQ(putvir(project, kResourceDirectory), noErr);
    EXPECT_EQ(e.objectid, number);
    EXPECT_EQ(e.restype, FourCC("clut"));
    uint32_t key = 0;
    // The directory holds a key made from the name, not its text, so keys are compared here and
    // the text is read from the record itself below.
    getkey(PName("Sunset"), &key);
    EXPECT_EQ(uint32_t(e.namekey), key);
    Handle xres{};
    ASSERT_EQ(getvir(project, e.recordid, &xres), noErr);
    Str255 name;
    pellamy::handtostring(peekhandle(HandlePtr(xres), offsetof(XresObject, name)), name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Sunset");
    ASSERT_EQ(putvir(project, e.recordid), noErr);
    // The card draws with it now; the pasted objects keep their indexes, the earlier ones follow.
    const LayoutEditorData& d = layoutstate().mirror;
    EXPECT_EQ(peek32(HandlePtr(d.cardrecord), offsetof(CardObject, clutid)), number);
    // Both places must hold the same handle again, as they did before the paste.
    EXPECT_EQ(layoutstate().pen.clut.id, d.cardclut.id);
    RGBColor red{};
    ASSERT_TRUE(CTabEntry(d.cardclut, 1, &red));
    EXPECT_EQ(red.red, 65535);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(colours(spots, 4), (std::array<uint8_t, 2>{1, 2}));
    // The frame was 7 and 9 in the old table. Red and green are 1 and 2 in the new one, so its
    // indexes had to change for its colours to stay.
    EXPECT_EQ(colours(spots, 0), (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(layoutstate().clipfrompicture, 0);
}

// ---- user-property lists ----

struct PropLists : LayoutFixture {
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("variablehooks"), 1)), 0);
    }
};

// An entry takes 12 bytes. A nil list has 0 entries, and nil is also what a list becomes when its
// last entry goes.
int32_t entries(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / 12 : 0;
}

TEST_F(PropLists, DefiningAndRemovingMakeAndDisposeTheList) {
    Handle list = nilhandle;
    EXPECT_TRUE(lowdefineprop(&list, PName("popupData")));
    ASSERT_EQ(entries(list), 1);
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list), sizeof e);
    EXPECT_EQ(GetHandleSize(e.value), 0);
    // Defined again, in any letter case: nothing added.
    EXPECT_FALSE(lowdefineprop(&list, PName("POPUPDATA")));
    EXPECT_EQ(entries(list), 1);
    // comodproperty adds a second entry of the same name.
    Handle out = nilhandle;
    int16_t changed = 0;
    // Unlike lowdefineprop, this doesn't look for an existing name, so the list ends up with two
    // entries.
    EXPECT_EQ(comodproperty(list, &out, &changed, kDefineProperty, PName("popupData")), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(entries(out), 2);
    // Without kDefineProperty the call removes one entry of that name. The other is left for
    // modproperty below, whose removal empties the list and makes it nil.
    EXPECT_EQ(comodproperty(out, &out, &changed, 0, PName("popupdata")), 0);
    EXPECT_EQ(modproperty(out, &out, &changed, kPropUndefine, PName("PopupData")), true);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(out, nilhandle);
    // Removing a missing name from no list: false, still no list.
    Handle none = nilhandle;
    EXPECT_FALSE(modproperty(none, &out, &changed, kPropUndefine, PName("gone")));
    EXPECT_EQ(out, nilhandle);
}

TEST_F(PropLists, AnEmptyListIsNotDisposedForTheCaller) {
    Handle list = myNewHandle(0);
    Handle out = list;
    int16_t changed = 0;
    EXPECT_FALSE(modproperty(list, &out, &changed, kPropUndefine, PName("gone")));
    // Nothing was removed, yet changed is 1, because the list handed back is nil while the one
    // passed in was not.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(out, nilhandle);
    // The caller still owns the handle it passed and has to dispose of it.
    EXPECT_TRUE(HandleIsLive(list));
    DisposeHandle(list);
}

TEST_F(PropLists, OnlyAnEmptyValueIsKilled) {
    Handle list = nilhandle;
    lowdefineprop(&list, PName("popupData"));
    lowdefineprop(&list, PName("keep"));
    UserPropEntry e;
    // Entries keep the order in which they were defined, so the second, 12 bytes in, is "keep".
    std::memcpy(&e, HandlePtr(list) + 12, sizeof e);
    // The entry was copied out but its value handle is the one in the list, so filling it changes
    // the list's property too.
    SetHandleSize(e.value, 3);
    std::memcpy(HandlePtr(e.value), "abc", 3);
    propkillifempty(list, PName("keep"));
    EXPECT_EQ(entries(list), 2);
    propkillifempty(list, PName("popupData"));
    EXPECT_EQ(entries(list), 1);
    // The name is gone already, and the call leaves the list alone.
    propkillifempty(list, PName("popupdata"));
    EXPECT_EQ(entries(list), 1);
    Handle out = nilhandle;
    int16_t changed = 0;
    // Removal by name doesn't look at the value: "keep" goes with its three bytes, and as the last
    // entry it takes the list with it.
    comodproperty(list, &out, &changed, 0, PName("keep"));
    EXPECT_EQ(out, nilhandle);
}

}  // namespace
}  // namespace pellamy
