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
