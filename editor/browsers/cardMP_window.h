// The card and background browser's window (window kind 1): its private data, opening and closing,
// geometry and drawing, scrolling, the selection primitive, and the handler `runcard` that the shell's
// window list calls with each window message.
//
// Every message but the opening one loads the window's working copy (editorglobals.browsers.card) from
// its list entry and private data, works on it and writes it back; the copy that was there before is
// saved first and put back after, so a message that arrives while another browser's message is being
// handled (a redraw behind a dialog, a wheel turn) leaves that one's state alone. Drawing calls do
// nothing while the working copy has no window, so the list model can run without one. Main thread only.
#pragma once
#include "editor/browsers/projMP_open.h"
#include "editor/core/hooksMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstddef>
#include <cstdint>

namespace pellamy {

// The window's private data, nine 32-bit fields in this order (the shell's haswind reads the window
// record id at its fourth).
struct CardBrowserRecord {
    int32_t toprow, visrows, insertrow;
    int32_t windrecord, windnumber, windid;
    uint32_t wind;      // the held WindObject's handle id
    uint32_t selflags;  // the selection flags' handle id
    uint32_t scrollbar;
};
static_assert(sizeof(CardBrowserRecord) == kCardBrowserDataSize);
static_assert(offsetof(CardBrowserRecord, windrecord) == kBrowserWindowIdOffset);

// The layout editor's request to step to another card (message 25): the direction (16 first, 17
// previous, 18 next, 19 last), its card's record id and its window.
struct CycleRequest {
    int16_t direction;
    int32_t cardrecord;
    WindowRef editor;
};

// The window's geometry: the header band above the list, the rows, the strip below the list and the
// scroll bar beside it, the text columns of a row and its baseline.
inline constexpr int16_t kHeaderHeight = 58, kBottomStrip = 15, kBarWidth = 15;
inline constexpr int16_t kRowBaseline = 12, kRowRight = 20000;
inline constexpr int16_t kColumnNumber = 12, kColumnCardId = 62, kColumnBackId = 112, kColumnName = 162;
// The new window's place, and the memory it wants free.
inline constexpr Rect kNewBrowserBounds{60, 40, 300, 400};
inline constexpr int32_t kBrowserMemory = 64000;
// The browsers' list items: the column headings, the header labels, the alert of too little memory.
inline constexpr int16_t kHeadingNumber = 9, kLabelWindowNumber = 13, kLabelWindowId = 14, kLabelProject = 15,
                         kMsgNoMemoryToOpen = 28;
// The browser's own menu and its Edit menu (menu resources), and the header picture.
inline constexpr int16_t kBrowserMenuResource = 10, kBrowserEditResource = 24, kHeaderPicture = 1006;
// Items of the browser's own menu.
inline constexpr int16_t kMenuReplaceBackground = 1, kMenuFind = 3;
// The header's pop-up menu of the window's commands: its message of the pop-ups' list (8000).
inline constexpr int16_t kCardWindowPopUp = 3;
// The row's pop-up menu (a card and a background submenu) and its menus' ids.
inline constexpr int16_t kCardContextMenuResource = 8000, kContextMenu = 8000, kContextCardMenu = 8001,
                         kContextBackMenu = 8002;
// The format of a card's line in the printed list (of the reports' list): number, card id, card name,
// background id, background name.
inline constexpr int16_t kCardReportFormat = 5;
// Return, and the Edit menu's items that act on each selected card.
inline constexpr uint8_t kKeyReturn = 13;
inline constexpr int16_t kEditOpenCards = 12, kEditCardScripts = 13, kEditCardInfo = 14, kEditOpenBacks = 17,
                         kEditBackScripts = 18, kEditBackInfo = 19;
// The Edit items whose command keys take Option (Redo and the background items, which share the card
// items' keys); the two open items take the down arrow as their key: Command-Down opens the cards,
// Command-Option-Down their backgrounds.
inline constexpr int16_t kCardEditOptionItems[] = {2, 16, kEditOpenBacks, kEditBackScripts, kEditBackInfo};

// The handler of window kind 1: 0, but for message 0 (0 opened, 1 not opened).
int32_t runcard(int16_t message, intptr_t parameter, WindowRef window);
// Message 0: a browser of the request's window of the project.
int16_t cardopen(ProjectContext* project, const CardBrowserRequest* request);

// The working copy's window, drawn (each does nothing while the copy has no window).
void drawcardlist();
void carddrawinterior();
void carddrawslot(int32_t r);
void carddrawinsert();
void carddrawact();
// Puts the browser's own menu (5) into the bar, without the layout editor's, and redraws the bar.
void cardmenus();
void cardfixbar();
// The scroll bar's action: one row up (20) or down (21), a page (22, 23), the thumb (129).
void scrollist(uint32_t control, int16_t part);
// The mouse wheel over a card browser at the global point: delta rows (positive towards the top), with
// the event's modifiers. True when it was a browser's and it scrolled; the working copy is left as it was.
bool cardwheel(Point where, int32_t delta, uint16_t modifiers);
// The card browser's wheel routine of the callback table: the wheel record's vertical turns through
// cardwheel.
int32_t PcardRThandlemousewheelproc(const EventRecord* wheel);
// Makes rows first through last the selection, inverting only rows whose state changes; (0, -1)
// selects nothing.
void cardrangelist(int32_t first, int32_t last);  // the project browser has its own rangelist
// Flips the selection of position p and its highlight.
void toggleselection(int32_t p);
// Moves the top row so that position q shows (only when the list does not hold every card).
void revealrow(int32_t q);

// Closes the layout editors of the browsed window and the script editors of its cards and backgrounds.
void closeeditors();
// Closes the editors of one card of the browsed window before it goes: the script editors of the
// card and of its background, and the layout window that shows the card (of either layer), so that
// none holds the card. The working copy is stored first and loaded again after, and the port is the
// browser's again.
void closecardeditors(int32_t cardrecord, int32_t backrecord);
// The layout window of the project that edits the card (its card record id): 0 when none.
WindowRef cardlayout(const ProjectContext* project, int32_t cardrecord);
// Loads and stores the working copy of a listed card browser: true when the window is one.
bool loadcardcopy(WindowRef window);
// The number of the window and the position of the card (both from 1) of the card the layout window
// edits, read from the card browser that shows that window (its working copy is left alone): 0 with
// both, 1 with both 0 when the window is no layout window or no browser lists its card.
int16_t editedcard(WindowRef layout, int32_t* windnumber, int32_t* cardnumber);
void storecardcopy();

// The card at position p in the layout editor, mode 0 the card, 1 its background: the editor's result
// (0 opened or brought forward).
int16_t opencard(int32_t position, int16_t mode);
// The script of the card at position p, of its background: the editor's result, 1 when memory is short.
int16_t codecard(int32_t position);
int16_t codeback(int32_t position);
// The user properties of the card at p, of its background.
void upropcard(int32_t position);
void upropback(int32_t position);
// The row's pop-up menu at the local point: the card's or its background's info, script, user
// properties or layout. 0.
int16_t contextcard(int32_t position, Point where);
// The row of position p in global coordinates (the window's current port).
Rect rowrect(int32_t position);

}  // namespace pellamy
