// The icon picker (see iconpickRT.h).
#include "runtime/dialogmenus/iconpickRT.h"

#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ThemeControls.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Lets the user pick an icon and turns the choice into the text of a script's answer. askicon
// reads the request, buildiconlists fills the project, shared project and system lists of an
// IconPicker, and the dialog runs in its own window or, failing that, on the terminal. Both loops
// change the picker through the same calls (iconkey, iconclick, showiconlist), and drawing just
// reads it. buildlow holds the resource records until release, so the answer must be made before
// releaseiconlists. In both loops an item below kIconItemFirstList ends the dialog, and one from
// there up switches lists.
const OSType kIconCodes[kIconCodeCount] = {
    FourCC("unfs"),    FourCC("clpu"),    FourCC("clpp"),    FourCC("clpt"), FourCC("clps"),
    FourCC("FNDR"),    FourCC("root"),    FourCC("ufld"),    FourCC("APPL"), FourCC("gurl"),
    FourCC("cddr"),    FourCC("srvr"),    FourCC("flpy"),    FourCC("hdsk"), FourCC("idsk"),
    FourCC("rmov"),    FourCC("udsk"),    FourCC("ramd"),    FourCC("trsh"), FourCC("ftrh"),
    FourCC("ilht"),    FourCC("ilft"),    FourCC("ilaf"),    FourCC("ilfi"), FourCC("ilma"),
    FourCC("ilnw"),    FourCC("ilge"),    FourCC("docu"),    FourCC("sdoc"), FourCC("FFIL"),
    FourCC("fldr"),    FourCC("ofld"),    FourCC("dbox"),    FourCC("prvf"), FourCC("apps"),
    FourCC("desk"),    FourCC("devf"),    FourCC("docs"),    FourCC("dwnf"), FourCC("\xC4lib"),
    FourCC("fvoc"),    FourCC("spki"),    FourCC("mor\xC4"), FourCC("pubf"), FourCC("issf"),
    FourCC("macs"),    FourCC("wfld"),    FourCC("uti\xC4"), FourCC("favs"), FourCC("tfav"),
    FourCC("note"),    FourCC("caut"),    FourCC("stop"),    FourCC("burn"), FourCC("gnet"),
    FourCC("cnct"),    FourCC("ques"),    FourCC("gusr"),    FourCC("user"), FourCC("grup"),
    FourCC("dali"),    FourCC("ejec"),    FourCC("tcus"),    FourCC("tdel"), FourCC("pref"),
    FourCC("edtf"),    FourCC("ownd"),    FourCC("mntd"),    FourCC("shfl"), FourCC("appr"),
    FourCC("amnu"),    FourCC("asup"),    FourCC("ast\xC4"), FourCC("prof"), FourCC("cmnu"),
    FourCC("ctrD"),    FourCC("ctrl"),    FourCC("extD"),    FourCC("font"), FourCC("\xC4hlp"),
    FourCC("int\xC4"), FourCC("\xC4loc"), FourCC("prf\xC4"), FourCC("ppdf"), FourCC("\xC4prd"),
    FourCC("prnt"),    FourCC("rapp"),    FourCC("rdoc"),    FourCC("rsrv"), FourCC("\xC4scr"),
    FourCC("scr\xC4"), FourCC("shdD"),    FourCC("shdf"),    FourCC("macD"), FourCC("\xC4tex"),
    FourCC("papp"),    FourCC("psys"),    FourCC("atzn"),    FourCC("shlb"), FourCC("isrv"),
    FourCC("afps"),    FourCC("ftps"),    FourCC("htps"),    FourCC("atlk"), FourCC("shna"),
    FourCC("shro"),    FourCC("shrw"),    FourCC("shuk"),    FourCC("writ"), FourCC("shrt"),
    FourCC("susr"),    FourCC("mbdg"),    FourCC("scrp"),    FourCC("nfil"), FourCC("nfld"),
    FourCC("capl"),    FourCC("sapl"),    FourCC("sbdg"),    FourCC("cbdg"), FourCC("abdg"),
    FourCC("baro"),    FourCC("faro"),    FourCC("help"),    FourCC("grid"), FourCC("arng"),
    FourCC("lbdg"),    FourCC("lock"),    FourCC("ulck"),    FourCC("nwrt"), FourCC("rcnt"),
    FourCC("asnd"),    FourCC("dsnd"),    FourCC("rcar"),    FourCC("gwin"),
};

namespace {

constexpr int32_t kDirectoryRecord = 3;  // the project's resource directory
constexpr OSType kIconType = FourCC("ICON"), kColorIconType = FourCC("cicn"), kFamilyType = FourCC("icns");
constexpr int16_t kNoIconCaption = 16;  // list 1004: the caption with no selection
constexpr int16_t kDialogTexts = 1004;
// These match the Control Manager's part codes, since PdialogRTiconscroll passes the part it is
// given straight to iconscroll. iconbarpart returns the same numbers, so one switch serves both.
constexpr int16_t kPartUp = 20, kPartDown = 21, kPartPageUp = 22, kPartPageDown = 23, kPartThumb = 129;
// This is a different step from the Page Up and Page Down keys, which move by kIconRows.
constexpr int16_t kBarPage = 3;  // the scroll bar's page parts move this many rows
constexpr uint8_t kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12, kLeft = 28, kRight = 29, kUp = 30,
                  kDown = 31, kReturn = 13, kEnter = 3, kEscape = 27;
constexpr int16_t kIconInset = 4, kSmallInset = 8;  // 32 by 32 in a cell; a 16-pixel family 16 by 16
constexpr int16_t kCaptionLift = 4;
constexpr int16_t kDefaultError = kErrBadIcon;  // an "id" that is neither a number nor 4 characters

// The dialog's own items: their rectangles (top, left, bottom, right) and titles.
struct PickerItem {
    int16_t item;
    Rect rect;
    const char* title;
};
// Drawing and hit testing both walk this table, so a rectangle changed here moves the button and
// its click area together. The list buttons must stay numbered from kIconItemFirstList in the
// order of the lists, because item minus kIconItemFirstList is used directly as the list number.
constexpr PickerItem kPickerItems[] = {
    {kIconItemOK, {254, 370, 274, 440}, "OK"},
    {kIconItemCancel, {254, 290, 274, 360}, "Cancel"},
    {kIconItemNone, {254, 22, 274, 110}, "No Icon"},
    {kIconItemFirstList, {236, 22, 252, 142}, "Project"},
    {kIconItemFirstList + 1, {236, 150, 252, 280}, "Shared project"},
    {kIconItemFirstList + 2, {236, 290, 252, 420}, "System"},
};
constexpr Rect kPromptRect = {10, 22, 42, 450};
constexpr Rect kIconBar = {kIconScrollTop, kIconScrollLeft, kIconScrollBottom,
                           int16_t(kIconScrollLeft + kIconScrollWidth)};

// The bar counts in rows, not icons: its value is the first row shown and its view size the rows
// in view. Drawing, hit testing and dragging take their bar from here, so the thumb is hit where
// it was drawn.
ThemeControlInfo barinfo(const IconPicker& p) {
    ThemeControlInfo bar;
    bar.state = p.active ? kThemeStateActive : kThemeStateInactive;
    bar.value = p.scroll, bar.minimum = 0, bar.maximum = iconscrollmax(p), bar.viewsize = kIconRows;
    return bar;
}

// Rounds up, so a part-filled last row counts: no icons make 0 rows, one icon makes 1, and one
// more than kIconColumns makes 2.
int32_t rowsof(int32_t count) {
    return (count + kIconColumns - 1) / kIconColumns;
}

// Gives the index of the first entry with this id whose type is among those given, or -1. The type
// matters because an ICON and a cicn may share an id.
int32_t findid(const std::vector<IconListEntry>& list, int32_t id, std::initializer_list<OSType> types) {
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].id == id && std::find(types.begin(), types.end(), list[i].type) != types.end())
            return int32_t(i);
    return -1;
}

// Holds the resource record's stored data (the record stays held until the release).
Handle holddata(ProjectContext* project, int32_t recordid) {
    Handle xres{};
    checkerr(getvir(project, recordid, &xres), "iconpickRT", "buildlow", __LINE__);
    // A record too short for the XresObject fields gives nilhandle, but the caller keeps the entry
    // in its list and the record stays held, so release still has to let it go.
    if (GetHandleSize(xres) < int32_t(sizeof(XresObject))) return nilhandle;
    uint32_t data = 0;
    std::memcpy(&data, HandlePtr(xres) + offsetof(XresObject, data), sizeof data);
    return Handle{data};
}

// Undoes the hold that holddata took. System entries have no project and a record id of 0, so
// there is nothing to put back for them. The data handle belongs to the record: it is forgotten
// here, not disposed of.
void release(IconListEntry* e) {
    if (e->project && e->recordid)
        checkerr(putvir(e->project, e->recordid), "iconpickRT", "releaseiconlists", __LINE__);
    e->data = nilhandle;
}

// Takes the characters from the high byte down, whatever the machine's byte order: 0x49434F4E
// gives "ICON".
std::string fourchars(uint32_t code) {
    return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

std::string projectname(const ProjectContext* p) {
    if (!p || !HandleIsLive(p->name)) return std::string();
    // The cut at 255 keeps the name within what a Pascal string can hold.
    const size_t n = std::min<size_t>(size_t(GetHandleSize(p->name)), 255);
    return std::string(reinterpret_cast<const char*>(HandlePtr(p->name)), n);
}

// The name of the resource record (its name object), at most 255 bytes.
std::string resourcename(const IconListEntry& e) {
    if (!e.project || !e.recordid) return std::string();
    // This getvir is paired with the putvir below and stands apart from the hold buildlow took for
    // the list, which must survive it.
    Handle xres{};
    checkerr(getvir(e.project, e.recordid, &xres), "iconpickRT", "drawmess", __LINE__);
    std::string out;
    if (GetHandleSize(xres) >= int32_t(sizeof(XresObject))) {
        uint32_t name = 0;
        std::memcpy(&name, HandlePtr(xres) + offsetof(XresObject, name), sizeof name);
        // The name is copied into a string while the record is held, so nothing returned points
        // into it after the putvir. A record with no live name handle gives an empty string.
        const Handle h{name};
        if (HandleIsLive(h))
            out.assign(reinterpret_cast<const char*>(HandlePtr(h)),
                       std::min<size_t>(size_t(GetHandleSize(h)), 255));
    }
    checkerr(putvir(e.project, e.recordid), "iconpickRT", "drawmess", __LINE__);
    return out;
}

// Row and column count from the top left of the visible grid, not from the start of the list;
// drawicons adds the scroll when it picks the entry.
Rect cellrect(int16_t row, int16_t column) {
    Rect r;
    SetRect(&r, int16_t(kIconGrid.left + kIconCell * column), int16_t(kIconGrid.top + kIconCell * row),
            int16_t(kIconGrid.left + kIconCell * (column + 1)),
            int16_t(kIconGrid.top + kIconCell * (row + 1)));
    return r;
}

// Leaves the port's foreground colour set to the brush, so whatever draws next has to set its own,
// as the callers here do.
void fill(const Rect& r, ThemeBrush brush) {
    const RGBColor c = ThemeBrushColor(brush);
    RGBForeColor(&c);
    PaintRect(&r);
}

void highlight(const Rect& cell) {
    Rect r = cell;
    // Grows the cell by one pixel on each side. drawicons clears a margin of two pixels round the
    // grid, so the overhang at its left and top edges is wiped at the next drawing.
    InsetRect(&r, -1, -1);
    RGBColor c;
    GetHiliteColor(&c);
    RGBForeColor(&c);
    PaintRect(&r);
}

// A system code: this system has no icons of these types, so the cell shows the code itself.
void drawcode(const Rect& r, uint32_t code) {
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    TextFont(0);
    TextSize(9);
    TextFace(0);
    const std::string s = fourchars(code);
    // The width is measured after the font calls because it centres the text: a width of 20 in a
    // cell from 0 to 40 starts at 10. The 3 added below puts the baseline a little under the
    // middle, so the letters look centred.
    const int16_t w = TextWidth(s.data(), 0, int16_t(s.size()));
    MoveTo(int16_t((r.left + r.right - w) / 2), int16_t((r.top + r.bottom) / 2 + 3));
    DrawText(s.data(), 0, int16_t(s.size()));
}

// Draws one entry by its type. The highlight goes down first so that the icon lies on top of it.
// Data that cannot be read ends the drawing early and leaves the cell with its background or
// highlight alone.
void drawcell(const IconPicker& p, const IconListEntry& e, const Rect& cell, bool selected) {
    const int16_t transform = p.active ? kTransformNone : kTransformDisabled;
    Rect r = cell;
    InsetRect(&r, kIconInset, kIconInset);
    if (selected) highlight(cell);
    if (e.type == kIconType) {
        uint8_t bits[kBWIconBytes];
        if (!HandleIsLive(e.data) || ReadBWIcon(HandlePtr(e.data), GetHandleSize(e.data), bits) != noErr)
            return;
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        const Rect src{0, 0, 32, 32};
        // Each row is 4 bytes, 32 pixels at one bit each. The bits are a local copy, so they stay
        // put while StdBits runs.
        BitMap bm{bits, 4, src};
        // srcOr paints just the black pixels, so the highlight shows through the white ones.
        StdBits(&bm, &src, &r, srcOr, nilhandle);
    } else if (e.type == kColorIconType) {
        CIconHandle icon{};
        if (!handtocicon(e.data, &icon)) return;
        // handtocicon made this handle for us, so it is disposed of here once the image has been
        // taken from it; e.data stays with its record.
        const IconImage im = ciconimage(icon);
        DisposeHandle(icon);
        PlotIconImage(&im, &r, transform);
    } else if (e.type == kFamilyType && e.recordid == 0) {
        // A record id of 0 marks a system entry, whose id holds the four-character code and which
        // has no data. This test has to come before the one for a project's icon family.
        drawcode(cell, uint32_t(e.id));
    } else if (e.type == kFamilyType) {
        if (!HandleIsLive(e.data)) return;
        // A family whose size is 16 is drawn at that size instead of being blown up: the 32-pixel
        // rectangle loses 8 on each side and is 16 wide. The decoder below is asked for the width
        // that results.
        if (iconmaxsize(e.data) == 16) InsetRect(&r, kSmallInset, kSmallInset);
        IconImage im;
        if (DecodeIconFamily(HandlePtr(e.data), GetHandleSize(e.data), int16_t(r.right - r.left), &im) !=
            noErr)
            return;
        PlotIconImage(&im, &r, transform);
    }
}

// Selects s (or nothing) and scrolls it into view.
void select(IconPicker* p, int32_t s) {
    // Stored before the test below, so passing -1 clears the selection and leaves the scroll where
    // it is.
    p->selections[p->layer] = s;
    if (s < 0) return;
    // The index of the first icon in view. A selection before it brings its row to the top of the
    // grid; one past the last cell in view brings its row to the bottom. A selection already in
    // view does not move the rows.
    const int32_t first = p->scroll * kIconColumns;
    if (s < first)
        p->scroll = s / kIconColumns;
    else if (s > first + kIconColumns * kIconRows - 1)
        p->scroll = std::max<int32_t>(0, s - kIconColumns * (kIconRows - 1)) / kIconColumns;
}

void setscroll(IconPicker* p, int32_t v) {
    // iconscrollmax is at least 0, so the bounds given to clamp are in order even for an empty
    // list.
    p->scroll = std::clamp<int32_t>(v, 0, iconscrollmax(*p));
}

// Home, End and the page keys move the rows and leave the selection alone; s then equals sel, and
// the end of the function returns before select could scroll back to it. The arrow keys move the
// selection, and select brings it into view. Any other key does nothing.
void navigate(IconPicker* p, uint8_t c) {
    const int32_t count = iconcount(*p), sel = iconselection(*p);
    int32_t s = sel;
    switch (c) {
    case kHome:
        setscroll(p, 0);
        break;
    case kEnd:
        setscroll(p, iconscrollmax(*p));
        break;
    case kPageUp:
        setscroll(p, p->scroll - kIconRows);
        break;
    case kPageDown:
        setscroll(p, p->scroll + kIconRows);
        break;
    case kLeft:
        // With nothing selected sel is -1, and the limit at 0 makes Left pick the first icon.
        s = std::max<int32_t>(0, sel - 1);
        break;
    case kRight:
        s = std::min<int32_t>(sel + 1, count - 1);
        break;
    case kUp:
        s = std::max<int32_t>(0, sel - kIconColumns);
        break;
    case kDown:
        // The case of no selection is handled apart, since -1 + kIconColumns would pick the last
        // icon of the first row instead of the first. When there is no icon straight below, the
        // selection goes to the last one.
        s = sel < 0 ? 0 : std::min<int32_t>(sel + kIconColumns, count - 1);
        break;
    default:
        break;
    }
    // An empty list keeps no selection whatever the key.
    if (count == 0 || s == sel) return;
    select(p, s);
}

// The moves the terminal knows, by name.
struct Move {
    const char* name;
    uint8_t key;
};
constexpr Move kMoves[] = {{"left", kLeft},     {"right", kRight},       {"up", kUp},
                           {"down", kDown},     {"home", kHome},         {"end", kEnd},
                           {"pageup", kPageUp}, {"pagedown", kPageDown}, {"return", kReturn},
                           {"enter", kEnter},   {"escape", kEscape}};

void sayline(const std::string& macroman) {
    // The texts here are MacRoman, and the terminal gets them through toplatform.
    SayOnDialogTerminal(toplatform(reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size()));
}

void saystate(const IconPicker& p) {
    static constexpr const char* kListNames[] = {"project", "shared project", "system"};
    sayline("[" + std::string(kListNames[p.layer]) + " icons: " + std::to_string(iconcount(p)) + ", row " +
            std::to_string(p.scroll) + "] " + iconcaption(p));
}

// One line of the terminal: true with *item when it ends the dialog or picks a list.
bool terminalmove(IconPicker* p, const std::string& line, int16_t* item) {
    const std::string l = line.empty() ? "return" : line;
    // An empty line stands for Return and so answers with OK. The named moves go through iconkey
    // and behave as the keys do in the window.
    for (const Move& m : kMoves)
        if (l == m.name) return iconkey(p, m.key, false, item);
    if (l == "none") {
        *item = kIconItemNone;
        return true;
    }
    // The last character is passed as a key with Command down, so "cmd-2" and "list 2" both ask
    // for the second list. "cmd-." cancels, as Command-period does.
    if ((l.size() == 5 && l.compare(0, 4, "cmd-") == 0) || (l.size() == 6 && l.compare(0, 5, "list ") == 0))
        return iconkey(p, uint8_t(l.back()), true, item);
    int c = 0, r = 0;
    const bool dbl = l.compare(0, 7, "double ") == 0;
    if ((dbl || l.compare(0, 6, "click ") == 0) &&
        std::sscanf(l.c_str() + (dbl ? 7 : 6), "%d,%d", &c, &r) == 2 && c >= 0 && c < kIconColumns &&
        r >= 0 && r < kIconRows) {
        // The point lies one pixel inside the cell, so the division in iconclick gives back the
        // same column and row. The rows typed are those in view; iconclick adds the scroll.
        const Point at{int16_t(kIconGrid.top + r * kIconCell + 1),
                       int16_t(kIconGrid.left + c * kIconCell + 1)};
        return iconclick(p, at, dbl, item);
    }
    return false;
}

// ---- the dialog on a display: drawn in its own window ----

struct OnDisplay {
    IconPicker* picker;
    int16_t item = 0;
    bool onthumb = false;  // the button went down on the scroll bar's thumb
};

bool inrect(const Rect& r, int16_t h, int16_t v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// The dialog's item under the point (0 none); a hidden list button is none.
int16_t itemat(const IconPicker& p, int16_t h, int16_t v) {
    for (const PickerItem& it : kPickerItems) {
        if (!inrect(it.rect, h, v)) continue;
        // The project and shared project buttons are hidden together when no shared list was
        // built, matching what drawiconpicker skips. The System button is there in either case.
        if (it.item == kIconItemFirstList + kIconListShared && !p.sharedbuilt) return 0;
        if (it.item == kIconItemFirstList && !p.sharedbuilt) return 0;
        return it.item;
    }
    return 0;
}

// Returns true when the click ends the dialog, with the item in the context. The scroll bar is
// tried first, then the icon grid, then the buttons. A list button switches lists and keeps the
// dialog open.
bool clickondisplay(void* c, int16_t h, int16_t v, bool doubleclick) {
    OnDisplay* o = static_cast<OnDisplay*>(c);
    IconPicker* p = o->picker;
    if (inrect(kIconBar, h, v)) {
        // The thumb moves only when it is dragged.
        iconscroll(p, iconbarpart(*p, Point{v, h}));
        return false;
    }
    if (iconclick(p, Point{v, h}, doubleclick, &o->item)) return true;
    const int16_t item = itemat(*p, h, v);
    if (item >= kIconItemFirstList) {
        showiconlist(p, int16_t(item - kIconItemFirstList));
        return false;
    }
    if (!item || item == kIconItemPrompt) return false;
    o->item = item;
    return true;
}

// A press taken at its release: a press on the thumb has followed the pointer (below) and ends where it
// was let go; any other is a click where it went down.
bool pressondisplay(void* c, int16_t h, int16_t v, int16_t uph, int16_t upv, bool doubleclick, bool) {
    OnDisplay* o = static_cast<OnDisplay*>(c);
    const bool onthumb = o->onthumb;
    // Cleared before the drag is finished, so the mark cannot carry over to the next press.
    o->onthumb = false;
    if (onthumb) {
        icondragthumb(o->picker, Point{upv, uph});
        return false;
    }
    return clickondisplay(c, h, v, doubleclick);
}

// Notes at the press whether the thumb was hit. dragondisplay and pressondisplay act on that note
// and not on where the pointer has got to, so a drag goes on when the pointer leaves the thumb.
void downondisplay(void* c, int16_t h, int16_t v) {
    OnDisplay* o = static_cast<OnDisplay*>(c);
    o->onthumb = iconbarpart(*o->picker, Point{v, h}) == kPartThumb;
}

// The pointer while the button is held: the rows follow it live when the press took the thumb.
void dragondisplay(void* c, int16_t h, int16_t v) {
    OnDisplay* o = static_cast<OnDisplay*>(c);
    if (o->onthumb) icondragthumb(o->picker, Point{v, h});
}

void wheelondisplay(void* c, int16_t, int16_t, int16_t axis, int32_t delta, bool, bool) {
    if (axis == 1) iconwheel(static_cast<OnDisplay*>(c)->picker, delta);
}

bool keyondisplay(void* c, uint8_t k, bool command) {
    OnDisplay* o = static_cast<OnDisplay*>(c);
    // The item is kept in a local until it is known to end the dialog, so a change of list does
    // not end up as the dialog's result.
    int16_t item = 0;
    if (!iconkey(o->picker, k, command, &item)) return false;
    if (item >= kIconItemFirstList) {
        showiconlist(o->picker, int16_t(item - kIconItemFirstList));
        return false;
    }
    o->item = item;
    return true;
}

void drawondisplay(void* c) {
    drawiconpicker(*static_cast<OnDisplay*>(c)->picker);
}

// Runs the picker in a window of its own when there is a display: true with *item.
bool runondisplay(IconPicker* p, int16_t* item) {
    // The callbacks get this context as a bare pointer, so it has to outlive the RunDrawnDialog
    // call.
    OnDisplay o{p};
    DrawnDialog w;
    w.title = "Icons";
    w.width = kIconDialogWidth, w.height = kIconDialogHeight;
    w.context = &o;
    w.draw = [](void* c, uint32_t* pixels) {
        drawtopixels(kIconDialogWidth, kIconDialogHeight, drawondisplay, c, pixels);
    };
    w.click = clickondisplay;
    w.press = pressondisplay;
    w.down = downondisplay;
    w.drag = dragondisplay;
    w.wheel = wheelondisplay;
    w.key = keyondisplay;
    // On false *item is left untouched and askicon falls back to the terminal.
    if (!RunDrawnDialog(w)) return false;
    *item = o.item;
    return true;
}

// The dialog loop on the terminal: the item that ended it.
int16_t runonterminal(IconPicker* p) {
    sayline((p->prompt.empty() ? std::string() : p->prompt + " ") + "[icon]");
    for (;;) {
        saystate(*p);
        SayOnDialogTerminal(
            "[left, right, up, down, home, end, pageup, pagedown, click C,R, double C,R, cmd-1 to "
            "cmd-3, return, escape or none]");
        std::string line;
        // When no more input can be read the dialog counts as cancelled; otherwise the loop would
        // go round for ever.
        if (!ReadDialogTerminal(&line)) return kIconItemCancel;
        int16_t item = 0;
        if (!terminalmove(p, line, &item)) continue;
        if (item < kIconItemFirstList) return item;
        showiconlist(p, int16_t(item - kIconItemFirstList));
    }
}

}  // namespace

// Adds the project's icons to one list, with a single entry for an id that comes in several types:
// icns wins over cicn, and cicn over ICON, in whatever order the directory has them. An ICON 128
// followed by a cicn 128 and an icns 128 ends as one icns entry, in the place the ICON had. A null
// project adds nothing.
void buildlow(IconPicker* p, int16_t list, ProjectContext* project, int32_t defaultid) {
    if (!project) return;
    std::vector<IconListEntry>& out = p->lists[list];
    Handle lib{};
    // The directory record is held while its entries are read and put back after the loop. Its
    // entries are numbered from 1.
    checkerr(getvir(project, kDirectoryRecord, &lib), "iconpickRT", "buildlow", __LINE__);
    const int32_t total = bookcount(lib);
    for (int32_t n = 1; n <= total; n++) {
        BookEntry b{};
        if (getbook(project, lib, n, &b) != 0) break;
        IconListEntry e{b.recordid, b.objectid, b.restype, nilhandle, project};
        int32_t at = -1;
        if (b.restype == kIconType) {
            // An ICON is left out when a better type of the same id is already listed.
            if (findid(out, b.objectid, {kColorIconType, kFamilyType}) >= 0) continue;
            at = int32_t(out.size());
            out.push_back(e);
        } else if (b.restype == kColorIconType || b.restype == kFamilyType) {
            const int32_t replaced = b.restype == kColorIconType
                                         ? findid(out, b.objectid, {kIconType})
                                         : findid(out, b.objectid, {kIconType, kColorIconType});
            if (replaced >= 0) {
                // The old entry's record must be released before it is overwritten, as the list is
                // what remembers the hold.
                release(&out[size_t(replaced)]);
                out[size_t(replaced)] = e;
                at = replaced;
            } else if (findid(out, b.objectid,
                              b.restype == kColorIconType
                                  ? std::initializer_list<OSType>{kColorIconType, kFamilyType}
                                  : std::initializer_list<OSType>{kFamilyType}) >= 0) {
                continue;
            } else {
                at = int32_t(out.size());
                out.push_back(e);
            }
        } else {
            continue;
        }
        // The data is fetched only for entries that made it into the list, so each hold has an
        // entry to release it.
        out[size_t(at)].data = holddata(project, b.recordid);
        // A replacement keeps the index of the entry it replaces, so a selection already made
        // stays right.
        if (b.objectid == defaultid) p->selections[list] = at;
    }
    checkerr(putvir(project, kDirectoryRecord), "iconpickRT", "buildlow", __LINE__);
}

void buildiconlists(IconPicker* p, ProjectContext* project, int32_t defaultid) {
    // Lets go of what an earlier build held and sets the selections back to -1, which the choice
    // of list below relies on.
    releaseiconlists(p);
    buildlow(p, kIconListProject, project, defaultid);
    ProjectContext* shared = mainglobals.recordstore.sharedproject;
    // The shared list is left out when the project is itself the shared one, which would show the
    // same icons twice, and when it is marked as an appfile.
    p->sharedbuilt = project && !project->appfile && shared && shared != project;
    if (p->sharedbuilt) buildlow(p, kIconListShared, shared, defaultid);
    for (int32_t i = 0; i < kIconCodeCount; i++) {
        // The zero record id and the null project mark a system entry: release passes over it, and
        // the caption, the drawing and the answer treat its id as a code.
        p->lists[kIconListSystem].push_back({0, int32_t(kIconCodes[i]), kFamilyType, nilhandle, nullptr});
        if (int32_t(kIconCodes[i]) == defaultid) p->selections[kIconListSystem] = i;
    }
    const bool inproject = p->selections[kIconListProject] >= 0,
               inshared = p->selections[kIconListShared] >= 0;
    // Resource ids fit in 16 bits, so a default outside that range is taken as a system code;
    // 'FNDR' is 1179534418. Codes whose first byte is 0x80 or more come out negative, hence the
    // test at both ends.
    if (defaultid < -32768 || defaultid > 32767)
        p->layer = kIconListSystem;
    else if ((!p->lists[kIconListShared].empty() && p->lists[kIconListProject].empty()) ||
             (inshared && !inproject))
        p->layer = kIconListShared;
    else
        p->layer = kIconListProject;
    p->scroll = std::max<int32_t>(iconselection(*p), 0) / kIconColumns;
}

void releaseiconlists(IconPicker* p) {
    for (int16_t l = 0; l < kIconLists; l++) {
        for (IconListEntry& e : p->lists[l]) release(&e);
        p->lists[l].clear();
        // An index would mean nothing once the list is empty, so the selection goes with it.
        p->selections[l] = -1;
    }
}

const std::vector<IconListEntry>& showniconlist(const IconPicker& p) {
    return p.lists[p.layer];
}
int32_t iconcount(const IconPicker& p) {
    return int32_t(p.lists[p.layer].size());
}
int32_t iconselection(const IconPicker& p) {
    return p.selections[p.layer];
}

int32_t iconscrollmax(const IconPicker& p) {
    return std::max<int32_t>(0, rowsof(iconcount(p)) - kIconRows);
}

void showiconlist(IconPicker* p, int16_t list) {
    if (list < 0 || list >= kIconLists || list == p->layer) return;
    // The list is set first because iconselection and iconscrollmax both answer for the list
    // shown. Each list keeps its own selection, but the scroll is shared and has to be worked out
    // again. Asking for the list already shown changes nothing.
    p->layer = list;
    p->scroll = std::min(std::max<int32_t>(iconselection(*p), 0) / kIconColumns, iconscrollmax(*p));
}

// The side defaults to 32 for a dead handle or data that cannot be read, and is set again after an
// error in case the call had changed it.
int16_t iconmaxsize(Handle family) {
    int16_t side = 32;
    if (HandleIsLive(family) && IconFamilySize(HandlePtr(family), GetHandleSize(family), &side) != noErr)
        side = 32;
    return side;
}

// Returns true with *item when the key ends the dialog or asks for a list. It does not switch the
// list itself: the caller does that with showiconlist. Other keys go to navigate and give false,
// leaving *item alone.
bool iconkey(IconPicker* p, uint8_t c, bool command, int16_t* item) {
    if (!command && (c == kReturn || c == kEnter)) {
        *item = kIconItemOK;
        return true;
    }
    if (c == kEscape || (command && c == '.')) {
        *item = kIconItemCancel;
        return true;
    }
    if (command && c >= '1' && c <= '3') {
        const int16_t list = int16_t(c - '1');
        // The shared project's button is hidden when its list was not built.
        if (list == kIconListShared && !p->sharedbuilt) return false;
        // A list asked for by key clears the selection of the list being left, which a click on
        // its button does not. The key of the list already shown therefore just clears its
        // selection.
        p->selections[p->layer] = -1;
        *item = int16_t(kIconItemFirstList + list);
        return true;
    }
    navigate(p, c);
    return false;
}

bool iconclick(IconPicker* p, Point where, bool doubleclick, int16_t* item) {
    // A click outside the grid, or on a cell past the last icon, leaves the selection as it was. A
    // single click selects and returns false; a double click also answers with OK.
    if (!PtInRect(where, &kIconGrid)) return false;
    const int32_t column = (where.h - kIconGrid.left) / kIconCell,
                  row = (where.v - kIconGrid.top) / kIconCell;
    // The row clicked counts from the first row in view, so the scroll is added before the row
    // becomes an index. With the rows scrolled by 2, the first cell stands for index 2 *
    // kIconColumns.
    const int32_t index = (p->scroll + row) * kIconColumns + column;
    if (index >= iconcount(*p)) return false;
    p->selections[p->layer] = index;
    if (!doubleclick) return false;
    *item = kIconItemOK;
    return true;
}

// Arrows move one row and stop at the ends; page parts move kBarPage rows and are clamped. The
// thumb falls to the default and moves nothing, since icondragthumb looks after it.
void iconscroll(IconPicker* p, int16_t part) {
    switch (part) {
    case kPartUp:
        if (p->scroll > 0) p->scroll--;
        break;
    case kPartDown:
        if (p->scroll < iconscrollmax(*p)) p->scroll++;
        break;
    case kPartPageUp:
        setscroll(p, p->scroll - kBarPage);
        break;
    case kPartPageDown:
        setscroll(p, p->scroll + kBarPage);
        break;
    default:
        break;
    }
}

void iconwheel(IconPicker* p, int32_t delta) {
    // A positive delta moves towards the first row, and setscroll stops it at either end.
    setscroll(p, p->scroll - delta);
}

// Tells which part of the bar is under the point, 0 for none. A bar with nothing to scroll has no
// live parts. The arrow boxes are squares, as tall as the bar is wide, and are tested before the
// thumb, so what remains above or below the thumb is a page part.
int16_t iconbarpart(const IconPicker& p, Point where) {
    if (!PtInRect(where, &kIconBar) || iconscrollmax(p) == 0) return 0;
    if (where.v < kIconBar.top + kIconScrollWidth) return kPartUp;
    if (where.v >= kIconBar.bottom - kIconScrollWidth) return kPartDown;
    const ThemeControlInfo bar = barinfo(p);
    Rect thumb;
    if (!ThemeScrollBarThumb(&kIconBar, &bar, &thumb)) return 0;
    if (where.v < thumb.top) return kPartPageUp;
    if (where.v >= thumb.bottom) return kPartPageDown;
    return kPartThumb;
}

void icondragthumb(IconPicker* p, Point where) {
    const ThemeControlInfo bar = barinfo(*p);
    // The row comes from the pointer's height alone, so a drag that wanders off to the side still
    // scrolls.
    setscroll(p, ThemeScrollBarValueAt(&kIconBar, &bar, where.v));
}

// Describes the selection, such as "cicn ID = 128" followed by two spaces and the resource's name,
// or the Creator and Type line for a system icon. With nothing selected it gives the text from the
// string list.
std::string iconcaption(const IconPicker& p) {
    const int32_t s = iconselection(p);
    if (s < 0 || s >= iconcount(p)) {
        Str255 t;
        GetIndString(t, kDialogTexts, kNoIconCaption);
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    const IconListEntry& e = showniconlist(p)[size_t(s)];
    if (e.recordid == 0) return "icns Creator = 'macs', Type = '" + fourchars(uint32_t(e.id)) + "'";
    std::string out = fourchars(e.type) + " ID = " + std::to_string(e.id) + "  " + resourcename(e);
    // The caption is kept to 255 bytes, the same limit drawmess puts on its text.
    if (out.size() > 255) out.resize(255);
    return out;
}

void drawicons(const IconPicker& p) {
    Rect outer = kIconGrid;
    // The background is cleared wide enough to take in the scroll bar beside the grid.
    outer.right = int16_t(outer.right + kIconScrollWidth);
    InsetRect(&outer, -4, -4);
    fill(outer, kThemeBrushDialogBackgroundActive);
    Rect doc = kIconGrid;
    InsetRect(&doc, -2, -2);
    fill(doc, kThemeBrushDocumentWindowBackground);
    Rect frame = doc;
    frame.right = int16_t(frame.right + kIconScrollWidth + 1);
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    RGBForeColor(&grey);
    PenNormal();
    FrameRect(&frame);
    const std::vector<IconListEntry>& list = showniconlist(p);
    const int32_t sel = iconselection(p);
    // The index runs on across the rows from the first icon in view. Cells past the end of the
    // list stay blank, which also wipes what a longer list had drawn there.
    int32_t i = p.scroll * kIconColumns;
    for (int16_t row = 0; row < kIconRows; row++)
        for (int16_t column = 0; column < kIconColumns; column++, i++) {
            const Rect cell = cellrect(row, column);
            if (i < int32_t(list.size())) drawcell(p, list[size_t(i)], cell, i == sel);
        }
    const ThemeControlInfo bar = barinfo(p);
    DrawThemeControl(kThemeControlScrollBar, &kIconBar, &bar);
}

void drawmess(const IconPicker& p) {
    Rect r = kIconCaption;
    OffsetRect(&r, 0, -kCaptionLift);
    // The old caption is painted over first, since DrawText would otherwise leave the end of a
    // longer one showing. The rectangle is raised by kCaptionLift for the fill and the text alike.
    fill(r, kThemeBrushDialogBackgroundActive);
    const std::string text = iconcaption(p);
    const RGBColor ink = p.active ? RGBColor{0, 0, 0} : RGBColor{0x8000, 0x8000, 0x8000};
    RGBForeColor(&ink);
    TextFont(0);
    TextSize(12);
    TextFace(0);
    MoveTo(r.left, int16_t(r.bottom - 6));
    DrawText(text.data(), 0, int16_t(std::min<size_t>(text.size(), 255)));
}

// Redraws the whole dialog from the picker's state, so it can be called after any change with
// nothing kept between calls.
void drawiconpicker(const IconPicker& p) {
    Rect all{0, 0, kIconDialogHeight, kIconDialogWidth};
    fill(all, kThemeBrushDialogBackgroundActive);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    TextFont(0);
    TextSize(12);
    TextFace(0);
    MoveTo(kPromptRect.left, int16_t(kPromptRect.top + 14));
    DrawText(p.prompt.data(), 0, int16_t(std::min<size_t>(p.prompt.size(), 255)));
    for (const PickerItem& it : kPickerItems) {
        const int16_t list = int16_t(it.item - kIconItemFirstList);
        const bool radio = it.item >= kIconItemFirstList;
        if (radio && list != kIconListSystem && !p.sharedbuilt) continue;
        Str255 title;
        // The theme call takes a Pascal string, with its length in byte 0. The buffer is a local
        // of the loop and must last until DrawThemeControl has used info.title.
        title[0] = uint8_t(std::strlen(it.title));
        std::memcpy(title + 1, it.title, title[0]);
        ThemeControlInfo info;
        info.state = p.active ? kThemeStateActive : kThemeStateInactive;
        info.title = title;
        info.value = radio && list == p.layer ? 1 : 0;
        info.maximum = 1;
        if (radio) info.align = kThemeAlignLeft;
        DrawThemeControl(radio ? kThemeControlRadio : kThemeControlPush, &it.rect, &info);
        if (it.item == kIconItemOK) {
            Rect ring = it.rect;
            DrawThemeFocusRect(&ring, p.active);
        }
    }
    drawmess(p);
    drawicons(p);
}

// Makes the answer, its parts separated by returns: empty for No Icon, "0" for Cancel or for OK
// with nothing selected, the code and "icns" for a system icon, or the id, type and project name
// for a resource, such as "128", "cicn" and the name.
std::string iconanswer(const IconPicker& p, int16_t item) {
    const int32_t sel = iconselection(p);
    if (item == kIconItemNone) return std::string();
    if (item != kIconItemOK || sel < 0) return "0";
    const IconListEntry& e = showniconlist(p)[size_t(sel)];
    if (e.recordid == 0) return fourchars(uint32_t(e.id)) + "\ricns";
    std::string answer = std::to_string(e.id) + "\r" + fourchars(e.type) + "\r" + projectname(e.project);
    if (p.layer == kIconListShared) {
        // The project holds an icon of that id too: the shared one would not show where it is used.
        const int32_t other =
            findid(p.lists[kIconListProject], e.id, {kIconType, kColorIconType, kFamilyType});
        // A shared cicn or icns does not collide with a plain ICON of the project, as colour types
        // win over ICON. A shared ICON collides with whichever type the project has under that id.
        if (other >= 0 && (e.type == kIconType || p.lists[kIconListProject][size_t(other)].type != kIconType))
            answer += "\rcollision";
    }
    return answer;
}

bool PdialogRTfiltericon(DialogRef, EventRecord* event, int16_t* item) {
    IconPicker* p = dialogmenusown().iconpicker;
    // The picker is set only while askicon runs the dialog; at other times the filter handles
    // nothing.
    if (!p || !event || !item) return false;
    const uint8_t c = uint8_t(event->message & charCodeMask);
    switch (event->what) {
    case keyDown: {
        int16_t hit = 0;
        if (!iconkey(p, c, (event->modifiers & cmdKey) != 0, &hit)) return false;
        *item = hit;
        return true;
    }
    case autoKey:
        // Repeats go to navigate and not to iconkey, so a held arrow keeps moving while a held
        // Return or Escape cannot end the dialog.
        navigate(p, c);
        return false;
    case updateEvt:
        drawiconpicker(*p);
        return false;
    default:
        return false;
    }
}

void PdialogRTiconscroll(ControlRef, int16_t part) {
    if (IconPicker* p = dialogmenusown().iconpicker) iconscroll(p, part);
}

int16_t askicon(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom;
    Str255 prompt = {0};
    if (int16_t err = evalprompt(context, &a, script, vars, prompt)) return err;
    int32_t used = 0;
    int32_t defaultid = 0;
    int16_t pending = 0;
    ProjectContext* project = mainglobals.appshell.currwind.path;
    // The clauses may come in any order and may repeat. used tells how many atoms followed the
    // keyword, so 1 + used steps past both. Any other word ends the command with an error before
    // the dialog is shown.
    while (a->id != atom_endofline && a->id != atom_endofhand) {
        if (a->id == atom_id) {
            fred v{};
            if (int16_t err = expression(context, a + 1, script, vars, &used, &v)) return err;
            a += 1 + used;
            Str255 t = {0};
            fredtotext(&v, t);
            disposfred(&v);
            int32_t n = 0;
            // A number is tried first, so the text "1234" is the id 1234 and not a code, although
            // it has four characters.
            if (stringtolong(t, &n) == 0) {
                defaultid = n, pending = 0;
            } else if (t[0] == 4) {
                defaultid = int32_t(uint32_t(t[1]) << 24 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 8 | t[4]);
                pending = 0;
            } else {
                // A bad id does not stop the dialog. The error waits until after it, and a later
                // good id clears it.
                pending = kDefaultError;
            }
        } else if (a->id == atom_via) {
            ObjectDescriptor d{};
            if (int16_t err = scanobj(context, a + 1, script, vars, &used, &d)) return err;
            a += 1 + used;
            // The path is copied out before writeobj gets the descriptor. An object without one
            // leaves the project as it was.
            if (d.wind.path) project = d.wind.path;
            writeobj(&d);
            pending = 0;
        } else {
            return errorword(kErrBadParameter, a, script);
        }
    }
    IconPicker p;
    p.prompt.assign(reinterpret_cast<const char*>(prompt + 1), prompt[0]);
    buildiconlists(&p, project, defaultid);
    int16_t item = 0;
    // The dialog has no menus of its own: the bar's are greyed out while it is up.
    const MenuEnabledMask menus = DisableMenuBar();
    // The filter and the scroll action find the picker through this pointer. p is a local, so the
    // pointer must be null again before the function returns.
    dialogmenusown().iconpicker = &p;
    if (!runondisplay(&p, &item)) item = runonterminal(&p);
    dialogmenusown().iconpicker = nullptr;
    ReEnableMenuBar(menus);
    // The answer reads the selection and the lists, and releaseiconlists clears both, so the two
    // must stay in this order.
    const std::string answer = iconanswer(p, item);
    const bool none = item == kIconItemNone;
    releaseiconlists(&p);
    Handle h = NewHandle(Size(answer.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    // An empty answer, as No Icon gives, still makes a handle, of size 0, and there is nothing to
    // copy into it.
    if (!answer.empty()) std::memcpy(HandlePtr(h), answer.data(), answer.size());
    const int16_t err = handtoit(h, vars);
    // The handle is disposed of before the error is looked at, so it goes whether or not handtoit
    // succeeded.
    DisposeHandle(h);
    if (err) return err;
    return none ? pending : 0;
}
