// The drawing port of each window and its buffer.
//
// Every window has one QuickDraw port (`GetWindowPort`), made on first use and disposed with the
// window, that draws straight into the window's backing surface (Windows.h) at 32 bits a pixel; it
// follows the surface when the window is resized (origin, clip and visible region then start afresh).
// The surface is the port's buffer: what is drawn reaches the screen when the buffer is flushed
// (`QDFlushPortBuffer`), which shows the dirty area and makes it clean. Drawing code marks what it
// changed dirty (`QDAddRectToDirtyRegion`). Dirty regions are given in the port's local coordinates at
// the time of the call.
// Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowProperties.h"

#include <cstdint>

// The window's port; 0 for no window.
CGrafPtr GetWindowPort(WindowRef window);
// Drops the window's port, its buffer and its properties at once (DisposeWindow calls it before the
// surface goes); when that port is current the window manager's port becomes current instead.
void DisposeWindowPort(WindowRef window);
// The window manager's port: the whole main screen, with no pixels of its own, so what is drawn into
// it goes nowhere. It is current after the current port's window is disposed, until the next SetPort.
CGrafPtr GetWindowManagerPort();
// The window a port draws into; 0 for a port that is no window's.
WindowRef GetWindowFromPort(CGrafPtr port);
// The port rectangle of the window's port (its content, in the port's local coordinates).
Rect* GetWindowPortBounds(WindowRef window, Rect* bounds);
// A global point in the local coordinates of the window port, at the port's origin (for a card window
// in card coordinates that is the card point under it), and back. A port that is no window's takes
// its window's content to start at the global origin.
void GlobalToLocal(CGrafPtr port, Point* where);
void LocalToGlobal(CGrafPtr port, Point* where);

// ---- the port buffer ----
// Window ports are buffered; other ports are not.
bool QDIsPortBuffered(CGrafPtr port);
bool QDIsPortBufferDirty(CGrafPtr port);
void QDGetDirtyRegion(CGrafPtr port, RgnHandle region);
void QDSetDirtyRegion(CGrafPtr port, RgnHandle region);
// Marks the rectangle changed. Its pixels are made opaque when they are shown (QuickDraw leaves the top
// byte of 32-bit pixels unused, the surface's pixels are 0xAARRGGBB): a flush sets that byte over what
// it shows.
void QDAddRectToDirtyRegion(CGrafPtr port, const Rect* local);
// Shows the region (the whole dirty area for none) on the screen and makes it clean.
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);
// How many flushes have reached the screen (for tests of the flush rate).
int32_t QDFlushCount();

// ---- updates ----
// Limits the window port's visible region to the window's update area (Windows.h) until EndUpdate,
// which gives the visible region back, leaves the window with nothing to update and flushes the port.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);
