// Save, Save As and Compact of the File menu, and the file copy they use. A project's changes live in
// its record cache and the work file until a save writes them into the project file; a project that was
// never saved gets its file here. The store's journal makes each save one commit: a kill during a save
// leaves the file as the last save left it. Main thread only.
#pragma once
#include "editor/store/starMP.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

// The messages of list 1002 shown here.
inline constexpr int16_t kMsgIsFolder = 3, kMsgSavePrompt = 8, kMsgNoSaveMemory = 13, kMsgSaveAsPrompt = 16,
                         kMsgSaveDiskFull = 96, kMsgSaveFailed = 97, kMsgCompactFailed = 98;
// Saving needs twice the largest pending record plus this much free memory.
inline constexpr int32_t kSaveMemoryBase = 64000;
// A project file's header, copied whole by Save As, and where its store's base lies in it.
inline constexpr int32_t kProjectHeaderBytes = 1024, kHeaderBaseAt = 32;
// The extension Save As gives a name, and the longest name it is appended to.
inline constexpr char kProjectExtension[] = ".tv45";
inline constexpr int32_t kLongestSaveName = 250;

// 0 when saved or nothing needed saving, 1 when not saved (a null window: the front one). A save the
// store fails (a full disk, a failing write) is said in a message; the project stays open with its changes
// in memory and its file as last saved, so that it can be saved again or under another name.
int16_t savefile(WindowRef window);
// Saves the front window's project under a new name; success clears its changed flag.
void saveasfile();
// Compacts the window's project file (a null window: the front one). A compaction the store fails is said
// in a message and leaves the file as last saved, the project open with its changes.
void compactfile(WindowRef window);
// Copies count bytes from the current position of one open fork to the current position of another:
// 0, -108 without a buffer, or the read or write error.
int16_t lowtrans(int16_t source, int16_t destination, int64_t count);
// The name Save As offers: the UTF-8 name, cut to kLongestSaveName bytes and given ".tv45" unless it
// ends so.
void savename(ConstStr255Param name, StringPtr out);

}  // namespace pellamy
