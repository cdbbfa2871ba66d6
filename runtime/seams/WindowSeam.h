// Windows, ports and the drawing state as the value layer and the record store call them: the current
// port, suspended screen updates, the pen, invalidation, the port's text font and colour, font names and
// measuring, window properties and the port buffers of the timed flush, plus the shell's current card
// window record.
//
// Every call is the implementation's to give. The player installs the shell's window table over the
// platform's headless windows; what the window and drawing subsystems will serve (the pen, the port's
// text state, fonts, palettes, the display fade) stays that of the not-available one (seams_pending.h)
// until they give their own: no window, no port and no font, one display of 1024 by 768, the drawing
// calls do nothing, and the calls that would need the missing service answer kErrWindowsNotAvailable.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/WindowProperties.h"

#include <cstdint>

struct WindRecord;

// errWindowPropertyNotFound: the window layer's answer for a property a window does not have.

class WindowSeam {
  public:
    virtual ~WindowSeam() = default;

    // ---- ports ----
    virtual GrafPtr GetPort() = 0;
    virtual void SetPort(GrafPtr port) = 0;
    virtual GrafPtr GetWindowPort(WindowRef window) = 0;
    // The window a port belongs to; 0 for an offscreen port.
    virtual WindowRef GetWindowFromPort(GrafPtr port) = 0;

    // ---- the shell's current card window (the window record copy in the global state) ----
    virtual WindowRef currentcardwindow() = 0;
    // Lets `record` stand in for the current window record; `saved` receives the one it replaces, which
    // the caller puts back with the same call.
    virtual void swapcurrentwindow(const WindRecord* record, WindRecord* saved) = 0;
    // Writes the record back over the window table's entry of that window; nothing when there is none.
    virtual void putwind(WindowRef window, const WindRecord* record) = 0;
    // Whether the platform window still exists.
    virtual bool IsValidWindowPtr(WindowRef window) = 0;

    // ---- the window table as drawing reads it ----
    // The current window record (nullptr when no card window is open) and the front card window's.
    virtual const WindRecord* currentwindowrecord() = 0;
    virtual const WindRecord* topwindowrecord() = 0;
    // The open card windows' records, 0-based; nullptr past the end.
    virtual const WindRecord* windowrecord(int16_t index) = 0;
    virtual int16_t windowcount() = 0;
    virtual bool IsWindowHilited(WindowRef window) = 0;
    // Whether the window's root control is active.
    virtual bool IsRootControlActive(WindowRef window) = 0;
    virtual bool IsMetalWindow(WindowRef window) = 0;
    // The card area of a window in its port's coordinates, and the widths of its frame.
    virtual void getinterior(WindowRef window, Rect* r) = 0;
    virtual void GetWindowStructureWidths(WindowRef window, Rect* widths) = 0;
    // Palettes: make a window's palette current; set the screen's colours from a colour table.
    virtual void ActivatePalette(WindowRef window) = 0;
    virtual void SetScreenColors(Handle ctab) = 0;
    // Translucent palette windows.
    virtual int16_t windowstylecode(WindowRef window) = 0;  // the window object's style
    // The window object's own translucency (a percentage) and whether it uses paletteOpacity instead.
    virtual void windowtranslucency(WindowRef window, int16_t* percent, bool* usesopacity) = 0;
    virtual float GetWindowAlpha(WindowRef window) = 0;
    virtual void SetWindowAlpha(WindowRef window, float alpha) = 0;
    // Whether the mouse is inside the window's structure (content and frame).
    virtual bool mouseinstructure(WindowRef window) = 0;
    // The window under the mouse (0 on the desk, the menu bar or a system window).
    virtual WindowRef windowundermouse() = 0;
    virtual bool inbackground() = 0;
    // Shows or hides the application's floating windows.
    virtual void ShowFloatingWindows() = 0;
    virtual void HideFloatingWindows() = 0;

    // ---- screen updates and the pen ----
    virtual void DisableScreenUpdates() = 0;
    virtual void EnableScreenUpdates() = 0;
    virtual void HidePen() = 0;
    virtual void ShowPen() = 0;
    virtual void PenNormal() = 0;
    virtual void InvalWindowRect(WindowRef window, const Rect* r) = 0;

    // ---- text and colour of the current port ----
    virtual void TextFont(int16_t font) = 0;
    virtual void TextSize(int16_t size) = 0;
    virtual void TextFace(uint8_t face) = 0;
    // The current port's font, size and face.
    virtual void GetPortTextStyle(int16_t* font, int16_t* size, uint8_t* face) = 0;
    virtual void GetForeColor(RGBColor* c) = 0;
    virtual void RGBForeColor(const RGBColor* c) = 0;
    // The name of a font id (an empty string when unknown), and the id of a name (false when unknown).
    virtual void GetFontName(int16_t font, StringPtr name) = 0;
    virtual bool GetFNum(ConstStr255Param name, int16_t* font) = 0;
    // The ids of the system font and the application font on this machine.
    virtual int16_t GetSysFont() = 0;
    virtual int16_t GetAppFont() = 0;
    // The width of a character in a font, size and face.
    virtual int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face) = 0;

    // ---- windows and their buffers ----
    virtual bool IsWindowVisible(WindowRef window) = 0;
    virtual int16_t GetWindowKind(WindowRef window) = 0;
    // Window properties: 0, or an error (missing property, wrong size).
    virtual OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       void* buffer) = 0;
    virtual OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       const void* buffer) = 0;
    // Whether the button is down now (the last mouse event taken).
    virtual bool StillDown() = 0;
    // For a tracking loop: whether the button is still down, taking the release when it comes (so that
    // the loop sees it end); without a display a press with no scripted event left has ended.
    virtual bool WaitMouseUp() = 0;
    virtual bool QDIsPortBuffered(GrafPtr port) = 0;
    virtual void QDFlushPortBuffer(GrafPtr port, RgnHandle region) = 0;
    virtual void QDGetDirtyRegion(GrafPtr port, RgnHandle region) = 0;
    virtual void QDSetDirtyRegion(GrafPtr port, RgnHandle region) = 0;
    // The absolute time of the system clock in nanoseconds.
    virtual uint64_t UpTime() = 0;

    // ---- the display fade (every display at once) ----
    // A reservation for fades lasting up to `seconds`: 0 with the token, non-zero when none can be had.
    virtual int32_t CGAcquireDisplayFadeReservation(float seconds, uint32_t* token) = 0;
    // Blends from `start` to `end` (0 normal, 1 the solid colour) over the duration, synchronously.
    virtual int32_t CGDisplayFade(uint32_t token, float seconds, float start, float end, float red,
                                  float green, float blue) = 0;
    virtual int32_t CGCaptureAllDisplays() = 0;
    virtual int32_t CGReleaseAllDisplays() = 0;
    virtual int32_t CGReleaseDisplayFadeReservation(uint32_t token) = 0;
    // ---- the mouse, the modifier keys and the displays (headless: no button down, the mouse at 0,0,
    // one display of 1024 by 768) ----
    virtual bool Button() = 0;
    // The mouse position in the current port's coordinates.
    virtual void GetMouse(Point* where) = 0;
    // The modifier keys held now: cmdKey 0x100, shiftKey 0x200, optionKey 0x800, controlKey 0x1000.
    virtual uint32_t GetCurrentKeyModifiers() = 0;
    // The double-click interval in ticks.
    virtual uint32_t GetDblTime() = 0;
    // Takes the first pending mouse-down event: true with its location in global coordinates.
    virtual bool takemousedown(Point* where) = 0;
    // Drops the pending mouse-down events, or every pending event.
    virtual void flushmousedowns() = 0;
    virtual void flushevents() = 0;
    // A point of global coordinates in the port's own.
    virtual void GlobalToLocal(GrafPtr port, Point* p) = 0;
    // The displays, counted from 1, and their bounds in global coordinates; the main display is 1.
    virtual int16_t devicecount() = 0;
    virtual bool devicebounds(int16_t n, Rect* bounds) = 0;
    // The display that holds the greatest part of the window (0: none).
    virtual int16_t greatestareadevice(WindowRef window) = 0;
};

// The installed windows (mainglobals.seams.window), else the not-available ones.
WindowSeam& windowseam();
