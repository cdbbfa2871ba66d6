// Window titles and modified marks: every editor window shows what it edits in its title, marks itself
// modified while its project has unsaved changes, and stands for its project file (its proxy, which
// the File menu's folder-path submenu shows on Linux). Titles are Mac Roman. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The title kinds (maketitle's second argument).
inline constexpr int16_t kTitleProjectBrowser = 0, kTitleCardBrowser = 1, kTitleScriptEditor = 2,
                         kTitleLayoutEditor = 3, kTitleMenuEditor = 4, kTitlePropertyEditor = 5;
// The name of an object that has none (list 1000).
inline constexpr int16_t kNoNameText = 6;

// The title's kind word for a title kind and sub-kind (an object kind 7 to 13 for the script and
// property editors, 0 card or non-zero background for the layout editor): its item of list 1000, or
// 0 for a combination that has none.
int16_t titlekindtext(int16_t kind, int16_t subkind);
// Builds the title: the kind word, the name between double quotes (the nameless text without one),
// then " ID = " and the id when it is not 0; each piece as far as the title stays within 255 bytes.
void buildtitle(Handle name, int16_t kind, int16_t subkind, int32_t id, StringPtr title);
// Sets the window's title as buildtitle makes it.
void maketitle(Handle name, int16_t kind, int16_t subkind, WindowRef window, int32_t id);
// Appends the character: 1, or 0 when the string is full (255 bytes) or no string is given.
int16_t appendchar(uint8_t character, StringPtr s);

// Every editor window of that window's project gets the modified mark `flag`.
void updatewindowmodifieds(WindowRef window, int16_t flag);
// Every editor window's modified mark follows its project's changed flag.
void updatemodifieds();
// Every editor window of that window's project stands for the file (a POSIX path).
void updatewindowproxies(WindowRef window, const std::string& path);
// Whether the window is an editor window whose project's window object open in the card layout
// editor has the textured style (11). A failure to hold or release that object is fatal.
bool IsMetalWindow(WindowRef window);
// The script editors take the changed font, size and tab settings (messages 4 and 2), respectively
// colour their text again (messages 32 and 2).
void adjustscriptwds();
void colorizescriptwds();

}  // namespace pellamy
