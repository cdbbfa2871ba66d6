// The resolved object reference (`ObjectDescriptor`) and the copy of a card window's state it carries
// (`WindRecord`).
//
// Both live only in memory (the spot drag flavour 'ZIRI' copies a descriptor between windows of one
// running program), so they keep native pointers. A descriptor is zeroed by its user before it is
// filled and released exactly once with `writeobj`. The destination fields at its end are filled only
// when it names where put and the like store a value.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct ProjectContext;

// The state of a card window, kept in the window table and copied into descriptors.
struct WindRecord {
    ProjectContext* path;  // the window's project
    Handle headata;        // unpacked head record (id 0)
    Handle windata;        // unpacked window record
    Handle cardata;        // unpacked card record
    Handle backdata;       // unpacked background record
    int32_t windnum;       // the window's number in its project's window directory, from 1
    int32_t windid;        // record id of the window
    int32_t winduser;      // the window's id as the user sees it
    int32_t cardnum;       // the card's number in its window, from 1
    int32_t cardid;        // record id of the card
    int32_t carduser;
    Handle cardspots;  // the card's spot list
    int32_t backid;    // record id of the background
    int32_t backuser;
    Handle backspots;  // the background's spot list
    Handle cardclut;   // colour tables of the card and background, when in use
    Handle backclut;
    WindowRef window;  // the platform window; 0 when the card is not the one an open window shows
    int32_t windflip;  // identifies the open window's table entry
    int32_t cardflip;
    int16_t thetool;                  // the current tool (605 the text tool)
    Handle windlib;                   // unpacked window directory (record 1)
    uint32_t horcontrol, vercontrol;  // the scroll bars of a scrolling window (0 none)
    int16_t theback;                  // non-zero while the background is being edited
    Handle pdfque;        // present while the window caches spot renderings (made with the window)
    uint16_t flags;       // bit 0: an alert sheet is attached to the window
    int16_t hilitecolor;  // colour-table index of the selection highlight; 0 the system's
};

// The tool numbers of a window record's thetool.
inline constexpr int16_t kToolBrowse = 100, kToolUniversal = 600, kToolPointer = 601, kToolField = 602,
                         kToolButton = 603, kToolGraphic = 604, kToolText = 605, kToolPaint = 606;
// The draw text tool, and the range of the paint tools.
inline constexpr int16_t kToolDrawText = 200, kPaintToolFirst = 300, kPaintToolLast = 314;
// The paint tools.
inline constexpr int16_t kToolBrush = 300, kToolBucket = 301, kToolEraser = 302, kToolLasso = 303,
                         kToolLine = 304, kToolCurve = 305, kToolOval = 306, kToolPencil = 307,
                         kToolPolygon = 308, kToolRectangle = 309, kToolRegularPolygon = 310,
                         kToolRoundRect = 311, kToolSelect = 312, kToolSpray = 313, kToolPaintText = 314;

// One entry of a menu set: a menu of a project as the menu bar (or a descriptor) holds it. The owner
// fields, kind and item are 0 for a menu loaded from its project for a descriptor.
struct MenuLine {
    ProjectContext* path;       // the menu's project
    Handle menulib;             // unpacked menu directory (record 2)
    int32_t menunum;            // the menu's number in that directory, from 1
    int32_t menurecord;         // record id of the menu
    int32_t menuid;             // the menu's id as the user sees it
    Handle menudata;            // unpacked menu record
    Handle items;               // its list of 42-byte item entries
    ProjectContext* ownerpath;  // an attached line: the project of the menu it hangs from; else null
    int32_t ownermenu;          // and that menu's number; else 0
    int16_t kind;               // MenuLineKind (below)
    int16_t item;               // a submenu line: the 1-based item of the owner menu it hangs from
};

// Menu line kinds (`MenuLineKind`). Kinds 4 and below are attached lines (not shown in the bar).
inline constexpr int16_t kMenuLineSubmenu = 3;  // hangs from an item of its owner menu
inline constexpr int16_t kMenuLinePopUp = 4;    // a menu the popUp command put up
inline constexpr int16_t kMenuLineBar = 5;      // a menu of the menu bar
inline constexpr int16_t kMenuLineHelp = 6;     // the Help menu: its items join the system Help menu
inline constexpr int16_t kMenuLineDock = 7;     // the Dock menu's copy of a line
// The number of menu sets; menuSet 1 to 10 chooses sets 0 to 9, editor1 to editor6 sets 10 to 15.
inline constexpr int16_t kMenuSetCount = 16;

// Container kinds of the destination fields.
inline constexpr int16_t destspot = 0;
inline constexpr int16_t destvariable = 1;
inline constexpr int16_t destmessagebox = 2;
inline constexpr int16_t destselection = 3;

// Object kinds (`ObjectKind`), the kind field of a descriptor; 7 is not used.
inline constexpr uint16_t kObjectNothing = 0;
inline constexpr uint16_t kObjectMenuItem = 1;
inline constexpr uint16_t kObjectMenu = 2;
inline constexpr uint16_t kObjectSpot = 3;
inline constexpr uint16_t kObjectCard = 4;
inline constexpr uint16_t kObjectBackground = 5;
inline constexpr uint16_t kObjectWindow = 6;
inline constexpr uint16_t kObjectProject = 8;
inline constexpr uint16_t kObjectSharedProject = 9;
inline constexpr uint16_t kObjectApplication = 10;
inline constexpr uint16_t kObjectEmbedded = 11;

struct ObjectDescriptor {
    uint16_t kind;      // ObjectKind: 3 spot, 4 card, 5 background, 6 window ...
    MenuLine menuline;  // kinds 1 and 2: the menu's line
    int16_t index;      // kind 1: item position; kind 11: embedded object position
    int16_t flag;       // kinds 1 and 2: 1 the line is the current menu set's own (nothing held); 11: found
    WindRecord wind;    // the card the reference reaches
    int16_t spotindex;  // kinds 3 and 11: 0-based index in the spot list
    int32_t spotowner;  // record id of the card or background that holds the spot
    Handle spotlist;    // that record's list of 98-byte SpotRecords
    // Kinds 3 to 6, 8 and 11: the records the resolution holds until the release (0 none: the card an
    // open window shows; 1 the card and background; 2 also the head, window directory and window).
    int16_t holds;
    // ---- destination fields ----
    int16_t destkind;    // destspot, destvariable, destmessagebox, destselection
    int16_t chunkflag;   // non-zero when a chunk of the container is meant
    int32_t start, end;  // byte range of the container's text to replace
    fred cell;           // the container's value: a variable's 64-byte copy, or a kind 9 view
    int32_t linestoadd;  // line delimiters missing before the chunk
    int32_t itemstoadd;  // item delimiters missing before the chunk
    int32_t delcount;    // delimiters after the chunk
};

// The descriptor of entry `index` of `list`, the spot list of the card or of the background the window
// record shows.
inline ObjectDescriptor spotdescriptor(const WindRecord& wind, Handle list, int16_t index) {
    ObjectDescriptor d{};
    d.kind = kObjectSpot;
    d.wind = wind;
    d.spotlist = list;
    d.spotindex = index;
    d.spotowner = list == wind.cardspots ? wind.cardid : wind.backid;
    return d;
}
