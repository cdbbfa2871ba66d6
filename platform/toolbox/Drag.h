// Drag and drop: drags this program makes (items of flavours, each flavour's bytes given at once or
// promised and made by the drag's send-data procedure when a receiver first asks), the tracking of a
// drag over the program's windows (tracking handlers told when the drag enters the handler, enters,
// moves in and leaves a window, and leaves the handler) and its drop (receive handlers), and the reading
// of a drag: items, flavours, their flags and bytes, attributes, mouse and modifier keys.
//
// Without a display a drag is this process's own: TrackDrag follows the drag mouse source (the
// program's mouse, a scripted one in scripts and tests) over the windows until the button goes up, and
// a drag "from another program" arrives through DragFakeArrive with the flavours a test gives. What a
// drop outside the program's windows delivers is kept for the test to read (DragFakeOutside*). On a
// display the gtk backend carries drags over the desktop's drag and drop (Drag_gtk.cpp). Sender-only
// flavours never leave the program. Main thread only; the handlers are called synchronously.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>
#include <string>
#include <vector>

using DragRef = uint32_t;
using DragItemRef = uint32_t;
using FlavorType = uint32_t;
using FlavorFlags = uint32_t;
using DragAttributes = uint32_t;
using DragTrackingMessage = int16_t;
using DragImageFlags = uint32_t;

// Errors of the drag calls.
inline constexpr OSErr badDragRefErr = -1850;       // no drag of that reference
inline constexpr OSErr badDragItemErr = -1851;      // the drag has no item of that reference or index
inline constexpr OSErr badDragFlavorErr = -1852;    // the item has no flavour of that type or index
inline constexpr OSErr duplicateFlavorErr = -1853;  // the item has that flavour already
inline constexpr OSErr cantGetFlavorErr = -1854;    // a promised flavour's bytes could not be made
inline constexpr OSErr duplicateHandlerErr = -1855;
inline constexpr OSErr handlerNotFoundErr = -1856;
inline constexpr OSErr dragNotAcceptedErr = -1857;  // no receiver took the drop
inline constexpr OSErr dragUserCanceledErr = -128;  // the drag was given up (Escape, or no movement)

// Flavour flags.
inline constexpr FlavorFlags flavorSenderOnly = 0x1;  // only this program sees it
inline constexpr FlavorFlags flavorSenderTranslated = 0x2;
inline constexpr FlavorFlags flavorNotSaved = 0x4;
inline constexpr FlavorFlags flavorSystemTranslated = 0x100;  // made from another program's data

// Drag attributes.
inline constexpr DragAttributes kDragHasLeftSenderWindow = 0x1;      // it has left the window it began in
inline constexpr DragAttributes kDragInsideSenderApplication = 0x2;  // it is over the program that made it
inline constexpr DragAttributes kDragInsideSenderWindow = 0x4;       // it is over the window it began in

// Tracking messages.
inline constexpr DragTrackingMessage kDragTrackingEnterHandler = 1, kDragTrackingEnterWindow = 2,
                                     kDragTrackingInWindow = 3, kDragTrackingLeaveWindow = 4,
                                     kDragTrackingLeaveHandler = 5;

// Translucency of a drag image.
inline constexpr DragImageFlags kDragStandardTranslucency = 0, kDragDarkTranslucency = 1,
                                kDragDarkerTranslucency = 2, kDragOpaqueTranslucency = 3;

// A file item's flavour: its path (UTF-8) as the bytes, as the desktop's file lists give it.
inline constexpr FlavorType kDragFlavorTypeHFS = FourCC("hfs ");
// The flavour the drop location of a drag that ended outside the program is read as (a folder path).
inline constexpr FlavorType kDragFlavorTypeDropFolder = FourCC("fss ");

// The keyboard modifiers as the drag calls report them.
inline constexpr uint16_t kDragOptionKey = 0x0800, kDragControlKey = 0x1000, kDragShiftKey = 0x0200,
                          kDragCommandKey = 0x0100;

using DragTrackingHandler = OSErr (*)(DragTrackingMessage message, WindowRef window, void* refCon,
                                      DragRef drag);
using DragReceiveHandler = OSErr (*)(WindowRef window, void* refCon, DragRef drag);
// Makes a promised flavour's bytes: it calls SetDragItemFlavorData, or answers an error.
using DragSendDataProc = OSErr (*)(FlavorType type, void* refCon, DragItemRef item, DragRef drag);

// Whether drag and drop can be had (always, here).
bool DragManagerPresent();

// ---- making a drag ----
OSErr NewDrag(DragRef* drag);
OSErr DisposeDrag(DragRef drag);
// Adds a flavour to the item (made when the item is new), with a copy of `size` bytes, or promised
// when `data` is null.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                        FlavorFlags flags);
// Puts bytes into a flavour of the item from `offset` on (a promised flavour is then kept).
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                            uint32_t offset);
OSErr SetDragSendProc(DragRef drag, DragSendDataProc proc, void* refCon);
OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds);
OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds);
// The picture that rides under the mouse: a copy of the world's pixels and the region (global) they
// cover, with the offset of the picture from the region and the translucency.
OSErr SetDragImage(DragRef drag, GWorldPtr image, RgnHandle imageRgn, Point imageOffset,
                   DragImageFlags flags);
// Runs the drag from the mouse-down of the event with the outline region (global), until the button
// goes up: noErr when a receiver took the drop (or it ended outside the program and was delivered),
// dragNotAcceptedErr when refused, dragUserCanceledErr when given up.
OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle dragRgn);

// ---- reading a drag ----
OSErr CountDragItems(DragRef drag, uint16_t* count);
OSErr GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item);
OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, uint16_t* count);
OSErr GetFlavorType(DragRef drag, DragItemRef item, uint16_t index, FlavorType* type);
OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags);
// The size of a flavour's bytes (a promised one is made first).
OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size);
// Up to *size bytes from `offset` into the buffer; *size receives the count copied.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* buffer, Size* size,
                    uint32_t offset);
OSErr GetDragAttributes(DragRef drag, DragAttributes* attributes);
// The mouse now and the pinned mouse (the same here), global coordinates.
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse);
OSErr GetDragOrigin(DragRef drag, Point* origin);
OSErr GetDragModifiers(DragRef drag, int16_t* modifiers, int16_t* mouseDownModifiers,
                       int16_t* mouseUpModifiers);
// Where a drag that ended outside the program's windows was dropped: the folder's path, empty when it
// was not dropped on a folder.
OSErr GetDropLocation(DragRef drag, std::string* folder);
// Whether the drop location is the trash folder.
bool DropLocationIsTrash(DragRef drag);

// ---- drop feedback ----
// Saves the pixels of the current port under the region and paints a ring of 3 pixels along it
// (inside it or outside it); HideDragHilite puts the pixels back.
OSErr ShowDragHilite(DragRef drag, RgnHandle region, bool inside);
OSErr HideDragHilite(DragRef drag);
// A new region (the caller disposes of it): the ring of the width along the region, just inside it or
// just outside it, that a drop hilite paints.
RgnHandle NewDragHiliteRing(RgnHandle region, int16_t width, bool inside);
// The pixels of the current port under a region (global of nothing: port coordinates), kept until
// restored (put back into the port, then released) or released. 0 when they cannot be had.
uint32_t SaveRegionBits(RgnHandle region);
void RestoreRegionBits(uint32_t bits);
void DiscardRegionBits(uint32_t bits);

// ---- handlers (window 0: every window of the program) ----
OSErr InstallTrackingHandler(DragTrackingHandler handler, WindowRef window, void* refCon);
OSErr InstallReceiveHandler(DragReceiveHandler handler, WindowRef window, void* refCon);
OSErr RemoveTrackingHandler(DragTrackingHandler handler, WindowRef window);
OSErr RemoveReceiveHandler(DragReceiveHandler handler, WindowRef window);

// After a mouse-down at the global point: whether the mouse moved far enough (more than 2 pixels) to
// start a drag before the button went up.
bool WaitMouseMoved(Point initialGlobalMouse);

// ---- the drag mouse without a display ----
// Gives the mouse a headless drag follows: the global point now, and whether the button is still
// down. The default reads the platform's mouse (GetMouse, Button).
using DragMouseSource = bool (*)(Point* global, void* user);
void SetDragMouseSource(DragMouseSource source, void* user);

// A drag from another program: its items, each a list of flavours with their bytes.
struct DragFakeFlavor {
    FlavorType type = 0;
    std::string data;
    FlavorFlags flags = 0;
};
struct DragFakeItem {
    std::vector<DragFakeFlavor> flavors;
};
// Runs such a drag over the program's windows along the global points (the button goes up at the
// last), with the modifier keys held: the handlers see it as they see any drag. The receive handler's
// answer (dragNotAcceptedErr when no window was under the last point).
OSErr DragFakeArrive(const std::vector<DragFakeItem>& items, const std::vector<Point>& path,
                     uint16_t modifiers);
// The folder a headless drag that ends outside the windows lands on ("" none: the drop is refused);
// the trash folder's path, for DropLocationIsTrash.
void DragFakeSetOutsideFolder(const std::string& folder);
std::string DragTrashFolder();
// What the last drag that ended outside the program delivered: its flavours (sender-only ones left
// out) with their bytes, promised ones made.
std::vector<DragFakeItem> DragFakeOutsideItems();
// ---- the exchange with the desktop (the gtk backend's side, Drag_gtk.cpp) ----

// The targets another program is offered for a drag of ours: the private targets of the first item's
// flavours (sender-only ones left out), the text targets from text, image/png from a PNG, and
// text/uri-list from the items' file paths. The bytes of one of them, made now (promises kept).
std::vector<std::string> DragExportTargets(DragRef drag);
bool DragExportTarget(DragRef drag, const std::string& target, std::string* bytes);
// The most bytes a flavour of another program's drag may have; more is refused unread.
inline constexpr size_t kMostForeignFlavorBytes = size_t(64) << 20;
// A drag of another program over our windows, offering the targets: its flavours are those the
// clipboard would make of them (and a file item's path, 'hfs ', from text/uri-list), their bytes
// fetched through `fetch` only when a handler first asks, and refused when longer than
// kMostForeignFlavorBytes. The file list is read at the drop and makes one item per local file.
using DragFetch = bool (*)(const std::string& target, std::string* bytes, void* user);
DragRef DragForeignBegin(const std::vector<std::string>& targets, DragFetch fetch, void* user,
                         uint16_t modifiers);
// A drag (ours or another program's) at the global point over the desktop: the tracking handlers told
// of the windows it enters, moves in and leaves (point outside every window: it has left them).
void DragDesktopMove(DragRef drag, Point global);
// Another program's file list read now, while its source can still be asked (the desktop backend does
// it as the drag first comes over a window of ours, so that the handlers see its files as it enters):
// one item per local file, as at the drop, which then reads it no more.
void DragForeignReadFiles(DragRef drag);
// It is dropped where it stands: the receive handler's answer (dragNotAcceptedErr outside the windows);
// the leaving messages follow.
OSErr DragDesktopDrop(DragRef drag);
// The drag left our windows without a drop; another program's drag is then disposed.
void DragDesktopLeave(DragRef drag);
// The window a desktop drag is over now (0 none).
WindowRef DragDesktopWindow(DragRef drag);
// The drag image as premultiplied ARGB rows (width*height pixels, transparent outside its region, the
// rest of the translucency's opacity) and the global point of its top left: false when it has none.
bool DragImagePixels(DragRef drag, std::vector<uint32_t>* argb, int32_t* width, int32_t* height,
                     Point* topleft);
// Decodes text/uri-list into the local paths it names (comments, blank lines and other schemes left out).
std::vector<std::string> DragPathsFromURIList(const std::string& list);

// The drag layer on a display (Drag_gtk.cpp, part of the gtk module): a card window's drop site (a
// GtkWidget laid out exactly over its drawing area: the widget that holds the area and whatever lies
// over it, since the desktop's drags are offered to the widget under the pointer and its parents) made
// a drop site for the desktop's drags, and a drag of ours begun in the drawing area with the mouse
// button carried over the desktop, answering as the backend's desktopdrag does.
void AttachDragGtk(WindowRef window, void* area, void* site);
bool DesktopDragGtk(DragRef drag, WindowRef window, void* area, Point start, uint32_t button,
                    int16_t* result);

// A test's fresh start: no drags, no handlers, nothing delivered, the default mouse source.
void ResetDragForTesting();
