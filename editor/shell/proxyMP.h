// The window path menu. Linux windows have no proxy icon, so the menu that a Command-click on the proxy
// icon opens elsewhere is the File menu's last item here, a submenu (menu 15) built for the front
// window each time the menus are set up: the chain of editor windows from the front window up to its
// project's browser, then the folders that hold the project file up to the root. Choosing a window
// brings it forward and makes the windows of the chain select what the front window shows; choosing a
// folder shows the item above it in the menu (the project file, or the folder it holds) selected in the
// desktop's file manager.
// Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellamy {

// The path submenu and the File item it hangs from.
inline constexpr int16_t kPathMenu = 15, kPathItem = 23;

// The chain of editor windows the path menu lists for the window, the window first; empty when the
// window is not an editor window.
std::vector<WindowRef> proxychain(WindowRef window);
// The folders above the file, the nearest first, up to the root.
std::vector<std::string> proxyfolders(const std::string& file);
// Builds the path submenu for the window: its chain's titles, then the folders' names.
void proxymenu(WindowRef window);
// Acts on item `item` of the path submenu built last.
void proxychoice(int16_t item);
// The path a folder item of the submenu built last shows in the file manager: the project file for the
// folder that holds it, else the folder below the chosen one; empty for an editor window's item.
std::string proxyrevealed(int16_t item);

}  // namespace pellamy
