// Platform windows of the headless backend: a window is a record with its bounds (global coordinates of
// the content), title, kind, visibility and a memory image surface of 32-bit pixels the size of its
// content. There is no screen: showing a window only marks it visible.
//
// A WindowRef is a 32-bit id from a small registry (index plus generation, never below 0x8000); a
// disposed window's id stays invalid for ever. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A new hidden window of the kind, its content at `bounds`; 0 when memory is short.
WindowRef NewHeadlessWindow(const Rect* bounds, int16_t kind, const std::string& title);
void DisposeWindow(WindowRef window);
// Whether the id names a window that has not been disposed.
bool IsValidWindowRef(WindowRef window);

void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
bool IsWindowShown(WindowRef window);
// Moves the window's content to the bounds; the surface takes the new size (cleared to white).
void SetWindowBounds(WindowRef window, const Rect* bounds);
// The content bounds; an empty rectangle for no window.
Rect WindowBounds(WindowRef window);
void SetWindowTitle(WindowRef window, const std::string& title);
std::string WindowTitle(WindowRef window);
// The modified mark: the title shows that the window's document has unsaved changes (on the desktop
// a "*" before the title, as GTK programs mark it).
void SetWindowModified(WindowRef window, bool modified);
bool IsWindowModified(WindowRef window);
// The file the window stands for (a POSIX path; empty for none). Linux windows have no proxy icon: the
// path is kept for the programs' own menus of the folders above the file.
void SetWindowProxyPath(WindowRef window, const std::string& path);
std::string GetWindowProxyPath(WindowRef window);
int16_t WindowKind(WindowRef window);
// The window's pixels, row after row (width × height, 0xAARRGGBB); nullptr for no window.
std::vector<uint32_t>* WindowSurface(WindowRef window);
// Windows in creation order that are still valid.
std::vector<WindowRef> ListWindows();

// ---- attributes, classes and the look ----
// Window attributes (bits of the platform's attribute word).
inline constexpr uint32_t kWindowCloseBoxAttribute = 1u << 0, kWindowHorizontalZoomAttribute = 1u << 1,
                          kWindowVerticalZoomAttribute = 1u << 2, kWindowCollapseBoxAttribute = 1u << 3,
                          kWindowResizableAttribute = 1u << 4, kWindowSideTitlebarAttribute = 1u << 5,
                          kWindowMetalAttribute = 1u << 8, kWindowNoTitleBarAttribute = 1u << 9,
                          kWindowInWindowMenuAttribute = 1u << 27, kWindowNoShadowAttribute = 1u << 21,
                          kWindowLiveResizeAttribute = 1u << 28;
// A window that takes no clicks and no drags: the point falls through to what lies behind it.
inline constexpr uint32_t kWindowIgnoreClicksAttribute = 1u << 29;
inline constexpr uint32_t kWindowFullZoomAttribute =
    kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute;
// Window classes.
inline constexpr int16_t kModalWindowClass = 3, kMovableModalWindowClass = 4, kFloatingWindowClass = 5,
                         kDocumentWindowClass = 6, kToolbarWindowClass = 12, kPlainWindowClass = 13;

// A new hidden window: the definition's procID (or -1 for the program's own definition), class,
// attributes, content bounds (global). 0 when memory is short.
WindowRef CreateNewWindow(int16_t windowclass, uint32_t attributes, int16_t procid, const Rect* bounds);
uint32_t GetWindowAttributes(WindowRef window);
// Sets the bits of `set`, then clears those of `clear`.
void ChangeWindowAttributes(WindowRef window, uint32_t set, uint32_t clear);
int16_t GetWindowClass(WindowRef window);
void SetWindowClass(WindowRef window, int16_t windowclass);
int16_t GetWindowProcID(WindowRef window);
void SetWindowKind(WindowRef window, int16_t kind);
void SetWindowAlpha(WindowRef window, float alpha);
float GetWindowAlpha(WindowRef window);
void SetThemeWindowBackground(WindowRef window, int16_t brush);
int16_t GetThemeWindowBackground(WindowRef window);
// The window's modal state: application-modal windows keep the mouse.
void SetWindowModality(WindowRef window, bool appmodal);
bool GetWindowModality(WindowRef window);
// The window's reference constant (the caller's 32-bit value).
void SetWRefCon(WindowRef window, uint32_t value);
uint32_t GetWRefCon(WindowRef window);

// ---- layering: front to back ----
// The frontmost shown window, 0 when none; a window that takes no clicks (a tip or an overlay laid
// over another) is never it.
WindowRef FrontWindow();
void BringToFront(WindowRef window);
// Puts the window right behind `behind` (0: to the back).
void SendBehind(WindowRef window, WindowRef behind);
// Shown windows front to back.
std::vector<WindowRef> WindowsFrontToBack();
// Every window front to back in the layering itself: a hidden window keeps the place it had.
std::vector<WindowRef> WindowLayering();

// ---- hit parts ----
inline constexpr int16_t inDesk = 0, inMenuBar = 1, inContent = 3, inDrag = 4, inGrow = 5, inGoAway = 6,
                         inZoomIn = 7, inZoomOut = 8, inCollapseBox = 11, inProxyIcon = 12, inStructure = 15;
// The title bar above a window's content, in pixels, and the width of each of its boxes: from the
// left the close box, the zoom box and the collapse box, each present with its attribute.
inline constexpr int16_t kTitleBarHeight = 22, kCloseBoxWidth = 20;
// The menu bar along the top of the main screen.
inline constexpr int16_t kMenuBarHeight = 22;
// The part of the frontmost shown window under the global point, and that window (0 for the desk and
// the menu bar, which is hit only while it is shown).
int16_t FindWindow(Point where, WindowRef* window);
// The menu bar's visibility (hidden until shown).
void ShowMenuBar(bool shown);
bool IsMenuBarVisible();

// ---- updates ----
// Adds a local rectangle to the window's update area (an update event follows when nothing else waits).
void InvalWindowRect(WindowRef window, const Rect* local);
// Removes the window's whole update area.
void ValidWindow(WindowRef window);
// Removes a local rectangle from the window's update area. The area is kept as its bounding box: what
// remains is the bounding box of the area less the rectangle (a rectangle inside the area, touching no
// edge, leaves it as it was, so nothing that needs drawing is ever lost).
void ValidWindowRect(WindowRef window, const Rect* local);
// The bounding box of the update area (local), empty when nothing needs drawing; false then.
bool GetWindowUpdateRect(WindowRef window, Rect* local);
// The first shown window with a pending update, 0 when none.
WindowRef NextUpdateWindow();
// Shows the local rectangle of the surface on the screen (the gtk backend draws it on its next frame).
void FlushWindowRect(WindowRef window, const Rect* local);

// ---- moving, sizing, zooming and collapsing ----
// Moves the content's top-left corner to the global point (h, v), keeping the size; brings the window
// to the front when `front` is set.
void MoveWindow(WindowRef window, int16_t h, int16_t v, bool front);
// The cascade methods of RepositionWindow: on the main screen, on the parent window, on the screen of
// the parent window.
inline constexpr int16_t kWindowCascadeOnMainScreen = 4, kWindowCascadeOnParentWindow = 5,
                         kWindowCascadeOnParentWindowScreen = 6;
inline constexpr int16_t kWindowCascadeStep = 20;  // each cascade place lies this far down and right
// Moves the window's content to its cascade place in the area (global coordinates the content may
// take): on the parent window one step down and right of the parent's top-left; on a screen the first
// place, one step in from the area's top-left and a step further each time, that no other shown
// window's top-left holds and where the window still fits (the first place when none does). A place
// that would leave the area starts again from the area's first. paramErr for an unknown method or a
// missing parent of method 5.
OSStatus RepositionWindow(WindowRef window, WindowRef parent, int16_t method, const Rect* area);
// Sizes the content, keeping its top-left corner; with `update` the whole new content needs drawing.
void SizeWindow(WindowRef window, int16_t width, int16_t height, bool update);
// The zoom states (global content rectangles): the user state is the size the user gave the window,
// the standard state the largest useful one. A new window's user state is its bounds and its standard
// state the main screen less the menu bar and the title bar.
Rect GetWindowUserState(WindowRef window);
void SetWindowUserState(WindowRef window, const Rect* state);
Rect GetWindowStandardState(WindowRef window);
void SetWindowStandardState(WindowRef window, const Rect* state);
bool IsWindowInStandardState(WindowRef window);
// Moves and sizes the window to its standard state (inZoomOut) or its user state (inZoomIn).
void ZoomWindow(WindowRef window, int16_t part, bool front);
// Collapses the window to its title bar (true) or expands it again.
void CollapseWindow(WindowRef window, bool collapse);
bool IsWindowCollapsed(WindowRef window);

// ---- tracking the mouse in a window's frame ----
// Drags the window from the global start point until the mouse goes up, its content's top-left kept
// inside `limit`: true when the window moved. Headless the drag ends at the next scripted mouse-up
// (moving by the distance from start); with a window manager the drag is the manager's and the window
// reports its new place later (TakeWindowBoundsChange), so this answers false.
bool DragWindow(WindowRef window, Point start, const Rect* limit);
// DragWindow that reports every position on the way: `moved` is called with the window's new bounds
// each time it moves during the drag (headless, at each scripted mouse-moved event before the
// mouse-up, whose message is mouseMovedMessage and whose point is the mouse's).
using WindowMovedProc = void (*)(WindowRef window, const Rect* bounds, void* info);
bool DragWindowLive(WindowRef window, Point start, const Rect* limit, WindowMovedProc moved, void* info);
// Lets the user size the window from the start point within `sizes` (top, left: the least height and
// width; bottom, right: the greatest): the new size as height << 16 | width, 0 when it did not change.
// As DragWindow: headless the next scripted mouse-up gives the new corner, with a window manager the
// new size is reported later and this answers 0.
int32_t GrowWindow(WindowRef window, Point start, const Rect* sizes);
// GrowWindow that sizes the window on the way: `sized` is called with the window's new bounds each time
// its size changes during the drag (headless, at each scripted mouse-moved event before the mouse-up).
int32_t GrowWindowLive(WindowRef window, Point start, const Rect* sizes, WindowMovedProc sized, void* info);
// Tracks a click in the close, zoom or collapse box until the mouse goes up: true when it went up
// inside that box (headless with no scripted mouse-up: released where it went down).
bool TrackBox(WindowRef window, Point start, int16_t part);

// ---- changes the platform made ----
// A backend reports that the user or the window manager moved or sized the window: its bounds become
// `bounds` (the backend is not told again) and the change waits for TakeWindowBoundsChange.
void NoteWindowBoundsChanged(WindowRef window, const Rect* bounds);
// The oldest waiting change: the window and its bounds before the change; false when none waits.
// Changes of a window disposed meanwhile are dropped.
bool TakeWindowBoundsChange(WindowRef* window, Rect* previous);
// A backend reports that the desktop collapsed the window (minimized it) or expanded it again: its
// collapsed state becomes that and the change waits for TakeWindowCollapse. Nothing when the window is
// in that state already (the program's own CollapseWindow).
void NoteWindowCollapsed(WindowRef window, bool collapsed);
// The oldest waiting collapse or expansion: the window and whether it is collapsed now; false when none
// waits. Changes of a window disposed meanwhile are dropped.
bool TakeWindowCollapse(WindowRef* window, bool* collapsed);
// A backend reports that the desktop gave the window the focus (a click on its frame, the window
// manager's keys): the window waits for TakeWindowFocused. The list's order is not changed: the program
// brings the window in front as a click in it would.
void NoteWindowFocused(WindowRef window);
// The window the desktop last gave the focus, when it is shown and has the focus still (an older note
// that the focus has left since is dropped, and so is one the program's own BringToFront came after);
// false when none waits. A focus of a window other than the front one, given within half a second of
// the program's BringToFront, waits until that half second has passed. With `whose`, a note of a window it
// answers false for is left waiting: a program whose windows are served by two loops (the runtime's card
// windows, the authoring program's editing windows) lets each take the focus of its own windows alone.
bool TakeWindowFocused(WindowRef* window, bool (*whose)(WindowRef) = nullptr);

// ---- custom window definitions ----
// A window of the program's own definition (procID -1) has no frame of the platform's: the definition
// procedure answers for its shape and its parts. Messages: draw (0, the parameter the part to draw),
// hit test (1, the parameter a global point packed as v << 16 | h; the answer a part below), features
// (7, the parameter a pointer to the feature word), get region (8, the parameter a pointer to a
// WindowRegionRequest).
using WindowDefProc = int32_t (*)(int16_t variation, WindowRef window, int16_t message, intptr_t parameter);
inline constexpr int16_t kWindowMsgDraw = 0, kWindowMsgHitTest = 1, kWindowMsgGetFeatures = 7,
                         kWindowMsgGetRegion = 8;
// The hit test's answers: nothing, the content, the drag area, the close box.
inline constexpr int32_t wNoHit = 0, wInContent = 1, wInDrag = 2, wInGoAway = 4;
// The region codes: title bar, title text, close box, zoom box, drag, grow, collapse box, structure,
// content, update and the global port bounds.
inline constexpr int16_t kWindowTitleBarRgn = 0, kWindowTitleTextRgn = 1, kWindowCloseBoxRgn = 2,
                         kWindowZoomBoxRgn = 3, kWindowDragRgn = 5, kWindowGrowRgn = 6,
                         kWindowCollapseBoxRgn = 7, kWindowStructureRgn = 32, kWindowContentRgn = 33,
                         kWindowUpdateRgn = 34, kWindowGlobalPortRgn = 40;
// The region code the definition does not know.
inline constexpr int32_t errInvalidWindowRegionCode = -30593;
struct WindowRegionRequest {
    RgnHandle region;
    int16_t code;
};
static_assert(sizeof(WindowRegionRequest) == 8);
// Gives the window its definition procedure (nullptr: the platform's frame again); its shape follows.
void SetWindowDefProc(WindowRef window, WindowDefProc proc);
WindowDefProc GetWindowDefProc(WindowRef window);
// The window's region of the code in global coordinates: from its definition when it has one, else
// the structure and content are its content bounds and the port bounds the same; 0 or the
// definition's error.
OSStatus GetWindowRegion(WindowRef window, int16_t code, RgnHandle region);
// Asks the definition for the window's structure again and gives it to the desktop as the window's
// shape (the backend's windowshaped). Nothing for a window without a definition.
void UpdateWindowShape(WindowRef window);
// The shape the window was last given (global), empty when none: what a test compares.
void GetWindowShape(WindowRef window, RgnHandle region);

// ---- the backdrop ----
// The kind of the window that covers the desktop behind every other window of the program.
inline constexpr int16_t kBackdropWindowKind = 134;

// ---- pictures from files ----
// Reads a picture file of a format the desktop's image loader knows (PNG, JPEG, TIFF, GIF …) into
// 32-bit pixels (0xAARRGGBB, row after row, alpha straight): false when the file cannot be read.
bool LoadImageFile(const std::string& path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels);
