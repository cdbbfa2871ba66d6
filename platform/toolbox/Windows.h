// Platform windows of the headless backend: a window is a record with its bounds (global coordinates of
// the content), title, kind, visibility and a memory image surface of 32-bit pixels the size of its
// content. There is no screen: showing a window only marks it visible.
//
// A WindowRef is a 32-bit id from a small registry (index plus generation, never below 0x8000); a
// disposed window's id stays invalid for ever. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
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
inline constexpr uint32_t kWindowFullZoomAttribute =
    kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute;
// Window classes.
inline constexpr int16_t kModalWindowClass = 3, kMovableModalWindowClass = 4, kFloatingWindowClass = 5,
                         kDocumentWindowClass = 6, kToolbarWindowClass = 12;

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
WindowRef FrontWindow();  // the frontmost shown window, 0 when none
void BringToFront(WindowRef window);
// Puts the window right behind `behind` (0: to the back).
void SendBehind(WindowRef window, WindowRef behind);
// Shown windows front to back.
std::vector<WindowRef> WindowsFrontToBack();

// ---- hit parts ----
inline constexpr int16_t inDesk = 0, inMenuBar = 1, inContent = 3, inDrag = 4, inGrow = 5, inGoAway = 6,
                         inZoomIn = 7, inZoomOut = 8, inCollapseBox = 11;
// The title bar above a window's content, in pixels, and the close box's width in it.
inline constexpr int16_t kTitleBarHeight = 22, kCloseBoxWidth = 20;
// The part of the frontmost shown window under the global point, and that window (0 for the desk).
int16_t FindWindow(Point where, WindowRef* window);

// ---- updates ----
// Adds a local rectangle to the window's update area (an update event follows when nothing else waits).
void InvalWindowRect(WindowRef window, const Rect* local);
// Removes the window's whole update area.
void ValidWindow(WindowRef window);
// The bounding box of the update area (local), empty when nothing needs drawing; false then.
bool GetWindowUpdateRect(WindowRef window, Rect* local);
// The first shown window with a pending update, 0 when none.
WindowRef NextUpdateWindow();
// Shows the local rectangle of the surface on the screen (the gtk backend draws it on its next frame).
void FlushWindowRect(WindowRef window, const Rect* local);
