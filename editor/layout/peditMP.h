// The card layout window: the handler of EditorWindowKind 3 (runedit), which loads the window's
// private data (LayoutEditorData, editor/core/layoutdataMP.h) into the layout state of the editor's
// record at the start of every message but open, dispatches the message, writes the state back at the
// end of every message but close, and last forwards the request the message left pending to the card
// browser (a card change, a card to select) or the menu editor. It opens a card in a new window, closes
// it, activates and deactivates it, saves it and switches the edited layer between the card and its
// background. The card browser opens a window with openlayoutwindow (windowsMP.h). Main thread only.
//
// The layout editor's routines live in namespace pellamy::pedit: each editor window module has its own
// routines of the same names (savecase, fixbar, activate, switchsee …), which stand apart there.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/windowsMP.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellamy::pedit {

static_assert(offsetof(LayoutEditorData, windrecord) == kLayoutWindowIdOffset);
static_assert(offsetof(LayoutEditorData, cardid) == kLayoutCardIdOffset);
static_assert(offsetof(LayoutEditorData, backid) == kLayoutBackgroundIdOffset);

// The loaded layout window's state and its mirror of LayoutEditorData.
inline EditorLayoutState& layoutstate() {
    return editorglobals.layout;
}
inline LayoutEditorData& mirror() {
    return editorglobals.layout.mirror;
}

// The layout window's handler: the message, its parameter, the window (0 for message 0, whose
// parameter points at a LayoutOpenRequest). 0, but for message 0: 0 opened, 1 not opened.
int32_t runedit(int16_t message, intptr_t parameter, WindowRef window);

// The card browser's opener of the layout editor (its hook): the card or its background (mode 1) of
// the browser's request in a new layout window: 0 opened, 1 not.
int16_t openfrombrowser(ProjectContext* project, const LayoutEditorRequest* request);
// The card browser's write-back before it copies cards (its hook): the open texts of the layout window's
// card and background packed into their spot records, left open; nothing for another window.
void putdowntexts(WindowRef window);
// Opens the request's card in a new layout window, filling the loaded state: 0 opened, 1 not.
int16_t editopen(ProjectContext* project, const LayoutOpenRequest* request);
// Closes the loaded layout window and disposes of its data.
void editclose(WindowRef window);
void activate();
void deactivate();
// Ends every in-place edit of the edited layer's objects and deselects them.
void savecase();
// Makes kLayerBackground or kLayerCard the edited layer.
void switchsee(int16_t layer);
// A run of typed keys or arrow nudges ends: the next one saves its own undo copy (the one already saved
// stays).
void endundorun();

// The guide-line styles of the settings file at the path (a property list), or the defaults when it
// is missing or not usable: true when the file gave them.
bool readguidesettings(const std::string& path, GuideSettings* settings);
// The built-in guide-line styles.
GuideSettings defaultguidesettings();
// Where the settings file is looked for: the user's ($XDG_CONFIG_HOME, else ~/.config)/pellamy, then
// the program's data folder.
inline constexpr const char* kGuideLinesFile = "MP 480 GuideLines.plist";

// The message numbers the layout window forwards: a card change to the card browser and a reveal.
inline constexpr int16_t kRevealNone = 0, kRevealCardBrowser = 1, kRevealMenuEditor = 2;

}  // namespace pellamy::pedit
