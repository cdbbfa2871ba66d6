// Windows, ports and the drawing state as the value layer and the record store call them: the current
// port, suspended screen updates, the pen, invalidation, the port's text font and colour, font names and
// measuring, window properties and the port buffers of the timed flush, plus the shell's current card
// window record.
//
// The window and drawing subsystems install their implementation at start-up; until then there is no
// window, no port and no font, and drawing calls do nothing. Main thread only.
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
    virtual GrafPtr GetPort() { return 0; }
    virtual void SetPort(GrafPtr port) {}
    virtual GrafPtr GetWindowPort(WindowRef window) { return 0; }
    // The window a port belongs to; 0 for an offscreen port.
    virtual WindowRef GetWindowFromPort(GrafPtr port) { return 0; }

    // ---- the shell's current card window (the window record copy in the global state) ----
    virtual WindowRef currentcardwindow() { return 0; }
    // Lets `record` stand in for the current window record; `saved` receives the one it replaces, which
    // the caller puts back with the same call.
    virtual void swapcurrentwindow(const WindRecord* record, WindRecord* saved) {}
    // Writes the record back over the window table's entry of that window; nothing when there is none.
    virtual void putwind(WindowRef window, const WindRecord* record) {}
    // Whether the platform window still exists.
    virtual bool IsValidWindowPtr(WindowRef window) { return false; }

    // ---- the window table as drawing reads it ----
    // The current window record (nullptr when no card window is open) and the front card window's.
    virtual const WindRecord* currentwindowrecord() { return nullptr; }
    virtual const WindRecord* topwindowrecord() { return nullptr; }
    // The open card windows' records, 0-based; nullptr past the end.
    virtual const WindRecord* windowrecord(int16_t index) { return nullptr; }
    virtual int16_t windowcount() { return 0; }
    virtual bool IsWindowHilited(WindowRef window) { return false; }
    // Whether the window's root control is active.
    virtual bool IsRootControlActive(WindowRef window) { return true; }
    virtual bool IsMetalWindow(WindowRef window) { return false; }
    // The card area of a window in its port's coordinates, and the widths of its frame.
    virtual void getinterior(WindowRef window, Rect* r) { *r = Rect{}; }
    virtual void GetWindowStructureWidths(WindowRef window, Rect* widths) { *widths = Rect{}; }
    // Palettes: make a window's palette current; set the screen's colours from a colour table.
    virtual void ActivatePalette(WindowRef window) {}
    virtual void SetScreenColors(Handle ctab) {}
    // Translucent palette windows.
    virtual int16_t windowstylecode(WindowRef window) { return 0; }  // the window object's style
    // The window object's own translucency (a percentage) and whether it uses paletteOpacity instead.
    virtual void windowtranslucency(WindowRef window, int16_t* percent, bool* usesopacity) {
        *percent = 0, *usesopacity = false;
    }
    virtual float GetWindowAlpha(WindowRef window) { return 1.0f; }
    virtual void SetWindowAlpha(WindowRef window, float alpha) {}
    // Whether the mouse is inside the window's structure (content and frame).
    virtual bool mouseinstructure(WindowRef window) { return false; }
    // The window under the mouse (0 on the desk, the menu bar or a system window).
    virtual WindowRef windowundermouse() { return 0; }
    virtual bool inbackground() { return false; }
    // Shows or hides the application's floating windows.
    virtual void ShowFloatingWindows() {}
    virtual void HideFloatingWindows() {}

    // ---- screen updates and the pen ----
    virtual void DisableScreenUpdates() {}
    virtual void EnableScreenUpdates() {}
    virtual void HidePen() {}
    virtual void ShowPen() {}
    virtual void PenNormal() {}
    virtual void InvalWindowRect(WindowRef window, const Rect* r) {}

    // ---- text and colour of the current port ----
    virtual void TextFont(int16_t font) {}
    virtual void TextSize(int16_t size) {}
    virtual void TextFace(uint8_t face) {}
    // The current port's font, size and face.
    virtual void GetPortTextStyle(int16_t* font, int16_t* size, uint8_t* face) {
        *font = 0, *size = 12, *face = 0;
    }
    virtual void GetForeColor(RGBColor* c) { *c = RGBColor{}; }
    virtual void RGBForeColor(const RGBColor* c) {}
    // The name of a font id (an empty string when unknown), and the id of a name (false when unknown).
    virtual void GetFontName(int16_t font, StringPtr name) { name[0] = 0; }
    virtual bool GetFNum(ConstStr255Param name, int16_t* font) { return false; }
    // The ids of the system font and the application font on this machine.
    virtual int16_t GetSysFont() { return 0; }
    virtual int16_t GetAppFont() { return 1; }
    // The width of a character in a font, size and face.
    virtual int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face) { return 0; }

    // ---- windows and their buffers ----
    virtual bool IsWindowVisible(WindowRef window) { return false; }
    virtual int16_t GetWindowKind(WindowRef window) { return 0; }
    // Window properties: 0, or an error (missing property, wrong size).
    virtual OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       void* buffer) {
        return errWindowPropertyNotFound;
    }
    virtual OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       const void* buffer) {
        return errWindowPropertyNotFound;
    }
    virtual bool StillDown() { return false; }
    virtual bool QDIsPortBuffered(GrafPtr port) { return false; }
    virtual void QDFlushPortBuffer(GrafPtr port, RgnHandle region) {}
    virtual void QDGetDirtyRegion(GrafPtr port, RgnHandle region) {}
    virtual void QDSetDirtyRegion(GrafPtr port, RgnHandle region) {}
    // The absolute time of the system clock in nanoseconds.
    virtual uint64_t UpTime() { return 0; }

    // ---- the display fade (every display at once) ----
    // A reservation for fades lasting up to `seconds`: 0 with the token, non-zero when none can be had.
    virtual int32_t CGAcquireDisplayFadeReservation(float seconds, uint32_t* token) {
        *token = 1;
        return 0;
    }
    // Blends from `start` to `end` (0 normal, 1 the solid colour) over the duration, synchronously.
    virtual int32_t CGDisplayFade(uint32_t token, float seconds, float start, float end, float red,
                                  float green, float blue) {
        return 0;
    }
    virtual int32_t CGCaptureAllDisplays() { return 0; }
    virtual int32_t CGReleaseAllDisplays() { return 0; }
    virtual int32_t CGReleaseDisplayFadeReservation(uint32_t token) { return 0; }
    // ---- the mouse, the modifier keys and the displays (headless: no button down, the mouse at 0,0,
    // one display of 1024 by 768) ----
    virtual bool Button() { return false; }
    // The mouse position in the current port's coordinates.
    virtual void GetMouse(Point* where) { *where = Point{}; }
    // The modifier keys held now: cmdKey 0x100, shiftKey 0x200, optionKey 0x800, controlKey 0x1000.
    virtual uint32_t GetCurrentKeyModifiers() { return 0; }
    // The double-click interval in ticks.
    virtual uint32_t GetDblTime() { return 30; }
    // Takes the first pending mouse-down event: true with its location in global coordinates.
    virtual bool takemousedown(Point* where) { return false; }
    // Drops the pending mouse-down events, or every pending event.
    virtual void flushmousedowns() {}
    virtual void flushevents() {}
    // A point of global coordinates in the port's own.
    virtual void GlobalToLocal(GrafPtr port, Point* p) {}
    // The displays, counted from 1, and their bounds in global coordinates; the main display is 1.
    virtual int16_t devicecount() { return 1; }
    virtual bool devicebounds(int16_t n, Rect* bounds) {
        if (n != 1) return false;
        *bounds = Rect{0, 0, 768, 1024};
        return true;
    }
    // The display that holds the greatest part of the window (0: none).
    virtual int16_t greatestareadevice(WindowRef window) { return window ? 1 : 0; }
};

WindowSeam* setwindowseam(WindowSeam* seam);
WindowSeam& windowseam();
