// The editor's start-up and shut-down: the order in which the editor builds its world (its global
// record and hooks, the splash, the folders, the preferences, the callback table, the menus, the free
// space check), and the clean-up when it ends.
//
// The folders are the freedesktop ones: the work file's is the cache folder ($XDG_CACHE_HOME/pellamy or
// ~/.cache/pellamy), the preferences' the configuration folder ($XDG_CONFIG_HOME/pellamy), and the
// default, documents and pictures folders are the user's desktop, documents and pictures folders as
// xdg-user-dirs names them (~/.config/user-dirs.dirs; the desktop is the home folder when it names
// none). Each is made when missing. Main thread only.
#pragma once
#include "runtime/core/installs.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace pellamy {

// The splash window stays up at least this long, in ticks.
inline constexpr uint32_t kSplashTicks = 60;
// The hand-off from the runtime within this many seconds shows no splash.
inline constexpr uint32_t kHandOffSeconds = 5;
// The least free space on the default volume with which the editor starts.
inline constexpr int64_t kLeastFreeBytes = 20000;
// The editor's folder in the freedesktop folders.
inline constexpr char kEditorFolderName[] = "pellamy";

// Start-up up to the main loop, the program's start-up table's rows first: 1 when the editor may run, 0
// when start-up failed (its message shown).
int16_t DoInitialize(std::span<const StartupInstall> installs);
// Fills the shell's record: folders, preferences, screens, the window list, the callback table.
void initglobs();
// The orderly clean-up at quit: 0, or the first failure's error.
int16_t dumpglobs();
// The same clean-up without checks, for the fatal-error path.
int16_t abortglobs();
// The work file: any file of its name in the work file's folder deleted, then made new and opened;
// 0, or the store's error.
int16_t initwork();
// The work file closed and, when that succeeded, deleted; 0, or the first error.
int16_t dumpwork();
// The shared project: the file named by item 19 of list 1000, in the folder the runtime's preference
// "Last SharedFile Location" names (a path) or else the editor's data folder ($XDG_DATA_HOME/Tolvane/
// Pellamy, made when missing). Opened, or made new with a project's first objects when it cannot be
// (a file that is busy, old or damaged is set aside for a temporary one, with a note); its
// resource file stays open. Every failure is fatal. 0 when done.
int16_t inithome();
// Releases and closes the shared project and its resource file: 0, or the store's error.
int16_t dumphome();
// The work file's name as a short string: item 2 of the editor's list 1014.
void workfilename(StringPtr name);

// Whether the "trantime" number of the editor's domain says the runtime's hand-off started the editor
// just now: non-zero, and the current time in seconds minus it 0 to 5 (unsigned).
bool handedoff(uint32_t now);
// The freedesktop folder of the variable (XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME), else the
// home folder's `fallback` (".config", …); empty when neither is known.
std::string xdgfolder(const char* variable, const char* fallback);
// The user's folder that xdg-user-dirs names for the key (XDG_DESKTOP_DIR, XDG_DOCUMENTS_DIR,
// XDG_PICTURES_DIR), "$HOME" expanded; else the home folder's `fallback` ("" for the home itself).
std::string userdirfolder(const char* key, const char* fallback);

// The splash window: shown and noted with the tick before which it stays; closed when that tick has
// come (a wait) or at once when `now` is set.
void splash();
void closesplash(bool now);

}  // namespace pellamy
