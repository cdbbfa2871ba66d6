// The icon chooser of buttons (see peditMP_info.h): the icon resources of the project and of the shared
// project, then the system's icon types, in a grid of ten columns and four visible rows with a line
// that names the chosen icon.
#include "editor/browsers/pagedMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_info_own.h"
#include "editor/shell/fileMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy::pedit {

namespace {

constexpr int16_t kIconOK = 1, kIconNone = 2;
constexpr int32_t kResourceDirectory = 3;
constexpr OSType kIconType = FourCC("ICON"), kColourIconType = FourCC("cicn"), kFamilyType = FourCC("icns");
constexpr int16_t kColumns = 10, kVisibleRows = 4, kCell = 40;
constexpr Rect kGrid{70, 22, 230, 422};
constexpr Rect kMessageLine{45, 22, 65, 322};
constexpr int16_t kIconBytes = 128, kIconSide = 32, kSmallIconSide = 16;
// The keys that move through the grid.
constexpr uint8_t kHomeKey = 1, kEndKey = 4, kPageUpKey = 11, kPageDownKey = 12, kLeftKey = 28,
                  kRightKey = 29, kUpKey = 30, kDownKey = 31;

// The system's icon types, shown after the project's icons.
constexpr const char* kIconCodes[] = {
    "unfs",    "clpu",    "clpp",    "clpt", "clps",    "FNDR", "root", "ufld",    "APPL", "gurl",
    "cddr",    "srvr",    "flpy",    "hdsk", "idsk",    "rmov", "udsk", "ramd",    "trsh", "ftrh",
    "ilht",    "ilft",    "ilaf",    "ilfi", "ilma",    "ilnw", "ilge", "docu",    "sdoc", "FFIL",
    "fldr",    "ofld",    "dbox",    "prvf", "apps",    "desk", "devf", "docs",    "dwnf", "\xC4lib",
    "fvoc",    "spki",    "mor\xC4", "pubf", "issf",    "macs", "wfld", "uti\xC4", "favs", "tfav",
    "note",    "caut",    "stop",    "burn", "gnet",    "cnct", "ques", "gusr",    "user", "grup",
    "dali",    "ejec",    "tcus",    "tdel", "pref",    "edtf", "ownd", "mntd",    "shfl", "appr",
    "amnu",    "asup",    "ast\xC4", "prof", "cmnu",    "ctrD", "ctrl", "extD",    "font", "\xC4hlp",
    "int\xC4", "\xC4loc", "prf\xC4", "ppdf", "\xC4prd", "prnt", "rapp", "rdoc",    "rsrv", "\xC4scr",
    "scr\xC4", "shdD",    "shdf",    "macD", "\xC4tex", "papp", "psys", "atzn",    "shlb", "isrv",
    "afps",    "ftps",    "htps",    "atlk", "shna",    "shro", "shrw", "shuk",    "writ", "shrt",
    "susr",    "mbdg",    "scrp",    "nfil", "nfld",    "capl", "sapl", "sbdg",    "cbdg", "abdg",
    "baro",    "faro",    "help",    "grid", "arng",    "lbdg", "lock", "ulck",    "nwrt", "rcnt",
    "asnd",    "dsnd",    "rcar",    "gwin",
};
constexpr int32_t kIconCodeCount = int32_t(sizeof kIconCodes / sizeof kIconCodes[0]);
static_assert(kIconCodeCount == 134);

// One cell's entry: the resource's record (0 for a system icon), its id or system type, its type, and
// the project it is held from.
struct IconChoiceEntry {
    int32_t recordid = 0;
    int32_t iconid = 0;
    OSType type = 0;
    Handle object{};
    ProjectContext* project = nullptr;
};

struct IconChooser {
    std::vector<IconChoiceEntry> icons;
    int32_t selected = -1;
    int16_t firstrow = 0;
    int16_t maxrow() const {
        return int16_t(std::max<int32_t>(0, (int32_t(icons.size()) + 9) / 10 - kVisibleRows));
    }
};

OSType fourcc(const char* s) {
    return OSType(uint8_t(s[0])) << 24 | OSType(uint8_t(s[1])) << 16 | OSType(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

std::string typetext(OSType t) {
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

// The rank of a resource type: a family replaces a colour icon, which replaces a black and white one.
int rank(OSType t) {
    return t == kFamilyType ? 3 : t == kColourIconType ? 2 : t == kIconType ? 1 : 0;
}

void hold(IconChooser* c, IconChoiceEntry* e, ProjectContext* project, const BookEntry& b, int32_t current) {
    e->recordid = b.recordid;
    e->iconid = b.objectid;
    e->type = b.restype;
    e->project = project;
    checkerr(getvir(project, b.recordid, &e->object), "PiconRT", "buildlow", __LINE__);
    if (b.objectid == current) c->selected = int32_t(e - c->icons.data());
}

void release(IconChoiceEntry* e) {
    if (e->project) checkerr(putvir(e->project, e->recordid), "PiconRT", "dlogicon", __LINE__);
    e->project = nullptr;
}

}  // namespace

// The project's icon resources appended to the chooser's list, a stronger type of an id already
// listed taking the weaker one's place.
void buildlow(IconChooser* c, ProjectContext* project, int32_t current) {
    Handle lib{};
    checkerr(getvir(project, kResourceDirectory, &lib), "PiconRT", "buildlow", __LINE__);
    const PagedList l = racklist(project, lib, kResourceDirectory, "buildlow");
    const int32_t n = peek32(HandlePtr(lib), offsetof(LibRecord, entries));
    for (int32_t row = 0; row < n; row++) {
        BookEntry b{};
        if (getrow(l, row, &b) != 0) break;
        const int r = rank(b.restype);
        if (r == 0) continue;
        // An icon damaged in its data is left out, with the message.
        if (unreadablerecord(project, checkvir(project, b.recordid, RecordKind::xres))) continue;
        IconChoiceEntry* weaker = nullptr;
        bool skip = false;
        for (IconChoiceEntry& e : c->icons) {
            if (e.iconid != b.objectid || e.project == nullptr) continue;
            if (rank(e.type) < r) {
                if (!weaker) weaker = &e;
            } else if (r > 1 || rank(e.type) > r) {
                skip = true;
            }
        }
        if (weaker) {
            release(weaker);
            hold(c, weaker, project, b, current);
        } else if (!skip) {
            c->icons.emplace_back();
            hold(c, &c->icons.back(), project, b, current);
        }
    }
    checkerr(putvir(project, kResourceDirectory), "PiconRT", "buildlow", __LINE__);
}

namespace {

Rect cellrect(const IconChooser& c, int32_t index) {
    const int32_t row = index / kColumns - c.firstrow, column = index % kColumns;
    const int16_t top = int16_t(kGrid.top + row * kCell), left = int16_t(kGrid.left + column * kCell);
    return Rect{top, left, int16_t(top + kCell), int16_t(left + kCell)};
}

// One entry's icon from the resource's data as stored: a black and white icon from its bits, a colour
// icon and an icon family as their images (a family whose largest image is 16 pixels is not scaled
// up). A system icon, whose image the system keeps, is drawn as its type's name, and so is an icon
// whose data does not decode.
void drawicon(const IconChoiceEntry& e, Rect cell) {
    InsetRect(&cell, 4, 4);
    Handle data =
        HandleIsLive(e.object) ? peekhandle(HandlePtr(e.object), offsetof(XresObject, data)) : nilhandle;
    if (e.project && HandleIsLive(data)) {
        const uint8_t* bytes = HandlePtr(data);
        const int32_t size = GetHandleSize(data);
        IconImage image;
        uint8_t bits[kIconBytes];
        if (e.type == kIconType && ReadBWIcon(bytes, size, bits) == noErr) {
            for (int16_t v = 0; v < kIconSide; v++)
                for (int16_t h = 0; h < kIconSide; h++)
                    if (bits[v * 4 + h / 8] & (0x80 >> (h % 8))) {
                        const Rect dot{int16_t(cell.top + v), int16_t(cell.left + h),
                                       int16_t(cell.top + v + 1), int16_t(cell.left + h + 1)};
                        PaintRect(&dot);
                    }
            return;
        }
        if (e.type == kColourIconType && DecodeColorIcon(bytes, size, &image) == noErr) {
            PlotIconImage(&image, &cell, kTransformNone);
            return;
        }
        int16_t natural = 0;
        if (e.type == kFamilyType && IconFamilySize(bytes, size, &natural) == noErr &&
            DecodeIconFamily(bytes, size, kIconSide, &image) == noErr) {
            if (natural <= kSmallIconSide) InsetRect(&cell, 8, 8);
            PlotIconImage(&image, &cell, kTransformNone);
            return;
        }
    }
    FrameRect(&cell);
    const std::string text = e.project ? typetext(e.type) : typetext(OSType(e.iconid));
    TextSize(9);
    MoveTo(int16_t(cell.left + 3), int16_t(cell.top + 18));
    DrawText(text.data(), 0, int16_t(text.size()));
}

// The scroll bar (dialog coordinates), its arrows' height, and the rows a page of it moves.
constexpr Rect kBar{68, 423, 232, 439};
constexpr int16_t kArrow = 16, kPageRows = 3;
// The thumb: kArrow high, from below the up arrow (the first row 0) to above the down arrow (the last).
Rect thumbrect(const IconChooser& c) {
    const int16_t span = int16_t(kBar.bottom - kBar.top - 3 * kArrow);
    const int16_t at =
        int16_t(c.maxrow() ? kBar.top + kArrow + span * c.firstrow / c.maxrow() : kBar.top + kArrow);
    return Rect{at, int16_t(kBar.left + 2), int16_t(at + kArrow), int16_t(kBar.right - 2)};
}

void drawicons(const InfoDialog* d) {
    const IconChooser& c = *static_cast<const IconChooser*>(d->drawcontext);
    Rect grid = kGrid;
    InsetRect(&grid, -1, -1);
    EraseRect(&grid);
    Rect frame = kGrid;
    InsetRect(&frame, -2, -2);
    frame.right = int16_t(frame.right + 16);
    FrameRect(&frame);
    for (int32_t k = 0; k < kColumns * kVisibleRows; k++) {
        const int32_t index = c.firstrow * kColumns + k;
        if (index >= int32_t(c.icons.size())) break;
        const Rect cell = cellrect(c, index);
        drawicon(c.icons[size_t(index)], cell);
        if (index == c.selected) {
            Rect hilite = cell;
            InsetRect(&hilite, 1, 1);
            InvertRect(&hilite);
        }
    }
    // The scroll bar's place: its thumb at the first row.
    FrameRect(&kBar);
    const Rect thumb = thumbrect(c);
    PaintRect(&thumb);
    EraseRect(&kMessageLine);
    std::string line;
    if (c.selected < 0) {
        Str255 none{};
        editorstring(kLayoutMessages, kNoIconText, none);
        line.assign(reinterpret_cast<const char*>(none + 1), none[0]);
    } else if (const IconChoiceEntry& e = c.icons[size_t(c.selected)]; e.project) {
        Str255 name{};
        if (HandleIsLive(e.object))
            pellamy::handtostring(peekhandle(HandlePtr(e.object), offsetof(XresObject, name)), name);
        line = typetext(e.type) + " ID = " + std::to_string(e.iconid) + "  " +
               std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    } else {
        line = "icns Creator = 'macs', Type = '" + typetext(OSType(e.iconid)) + "'";
    }
    TextSize(12);
    MoveTo(kMessageLine.left, int16_t(kMessageLine.bottom - 5));
    DrawText(line.data(), 0, int16_t(line.size()));
}

// The chosen entry moved: the grid scrolls so that it shows.
void choose(IconChooser* c, int32_t index) {
    const int32_t last = int32_t(c->icons.size()) - 1;
    c->selected = std::clamp<int32_t>(index, 0, last);
    if (c->selected < c->firstrow * kColumns) c->firstrow = int16_t(c->selected / kColumns);
    if (c->selected > c->firstrow * kColumns + kColumns * kVisibleRows - 1)
        c->firstrow = int16_t(std::max<int32_t>(0, c->selected - 30) / kColumns);
}

}  // namespace

bool iconfilter(void* context, InfoDialog*, const InfoDialogEvent& e, int16_t* item) {
    IconChooser* c = static_cast<IconChooser*>(context);
    *item = 0;
    if (e.kind == InfoDialogEvent::key) {
        switch (e.character) {
        case kHomeKey:
            c->firstrow = 0;
            return true;
        case kEndKey:
            c->firstrow = c->maxrow();
            return true;
        case kPageUpKey:
            c->firstrow = int16_t(std::max(0, c->firstrow - kVisibleRows));
            return true;
        case kPageDownKey:
            c->firstrow = int16_t(std::min<int32_t>(c->firstrow + kVisibleRows, c->maxrow()));
            return true;
        case kLeftKey:
            choose(c, c->selected - 1);
            return true;
        case kRightKey:
            choose(c, c->selected + 1);
            return true;
        case kUpKey:
            choose(c, c->selected - kColumns);
            return true;
        case kDownKey:
            choose(c, c->selected + kColumns);
            return true;
        default:
            return false;
        }
    }
    // The wheel scrolls the rows by its steps, up for a turn up.
    if (e.kind == InfoDialogEvent::wheel) {
        if (e.axis == 1) c->firstrow = int16_t(std::clamp<int32_t>(c->firstrow - e.delta, 0, c->maxrow()));
        return true;
    }
    // The scroll bar: its arrows a row, the track above or below the thumb kPageRows rows (the thumb
    // itself moves nothing).
    if (e.h >= kBar.left && e.h < kBar.right && e.v >= kBar.top && e.v < kBar.bottom) {
        const Rect thumb = thumbrect(*c);
        int32_t step = 0;
        if (e.v < kBar.top + kArrow)
            step = -1;
        else if (e.v >= kBar.bottom - kArrow)
            step = 1;
        else if (e.v < thumb.top)
            step = -kPageRows;
        else if (e.v >= thumb.bottom)
            step = kPageRows;
        c->firstrow = int16_t(std::clamp<int32_t>(c->firstrow + step, 0, c->maxrow()));
        return true;
    }
    if (e.h < kGrid.left || e.h >= kGrid.right || e.v < kGrid.top || e.v >= kGrid.bottom) return false;
    const int32_t index = ((e.v - kGrid.top) / kCell + c->firstrow) * kColumns + (e.h - kGrid.left) / kCell;
    if (index < int32_t(c->icons.size())) {
        c->selected = index;
        if (e.doubleclick) *item = kIconOK;
    }
    return true;
}

void dlogicon(int32_t* icon) {
    IconChooser c;
    ProjectContext* project = layoutstate().project;
    if (project) buildlow(&c, project, *icon);
    ProjectContext* shared = editorglobals.shell.sharedproject;
    if (shared && shared != project) buildlow(&c, shared, *icon);
    for (const char* code : kIconCodes) {
        IconChoiceEntry e;
        e.iconid = int32_t(fourcc(code));
        e.type = kFamilyType;
        if (e.iconid == *icon) c.selected = int32_t(c.icons.size());
        c.icons.push_back(e);
    }
    c.firstrow = int16_t(c.selected >= 0 ? std::min<int32_t>(c.selected / kColumns, c.maxrow()) : 0);
    InfoDialog d;
    int16_t item = kIconNone;
    if (loadinfodialog(kIconDialog, &d)) {
        d.drawing = drawicons;
        d.drawcontext = &c;
        d.takeswheel = true;
        do item = modalinfodialog(&d, iconfilter, &c);
        while (item != kIconOK && item != kIconNone);
    }
    *icon = item == kIconOK && c.selected >= 0 ? c.icons[size_t(c.selected)].iconid : 0;
    for (IconChoiceEntry& e : c.icons) release(&e);
}

}  // namespace pellamy::pedit
