// Dialogs' and menus' own state between calls: what only this library's code reads and writes,
// reached through dialogmenusown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A sheet alert waiting for its button: the platform's sheet, the card window it belongs to and the
// buttons' titles as named (MacRoman).
struct PendingSheet {
    uint32_t sheet = 0;
    WindowRef parent = 0;
    std::string buttons[3];
    int16_t count = 0;
};
// A sheet alert's time-out (answerRT.cpp): the timer task that presses its item 1 once the user has
// done nothing for its seconds since it was shown; it leaves the event loop's tasks when it goes.
struct SheetTimer {
    TMTask task{};
    uint32_t sheet = 0;
    uint32_t seconds = 0;
    uint64_t shown = 0;  // Microseconds when the sheet was shown
    SheetTimer() = default;
    SheetTimer(const SheetTimer&) = delete;
    SheetTimer& operator=(const SheetTimer&) = delete;
    ~SheetTimer() { RmvTime(&task); }
};
// A dialog a script made from its resources (scriptdialogRT.h).
struct ScriptDialogRecord;
struct IconPicker;
inline constexpr int16_t kScriptDialogSlots = 20;  // the most script dialogs the main loop disposes of
// What the next save chooser does with the file's extension: as it is, shown or hidden.
inline constexpr int16_t kExtensionAsIs = 0, kExtensionShow = 1, kExtensionHide = 2;

struct DialogMenusOwn {
    Handle fontmenus{};         // the cache of font menus by locale key (FontMenuEntry records)
    int16_t fontsownface = 0;   // the bar's Font menu shows each font in its own face
    int16_t helpmenuinuse = 0;  // the current set has a Help menu in the bar
    // ---- the dialogs ----
    int16_t currentmodifier = 0;  // the modifier key that changed the list dialog's default button
    int16_t extensionhidden = kExtensionAsIs;  // "with extension shown/hidden" for the next save chooser
    std::vector<PendingSheet> sheets;          // the sheet alerts up, oldest first
    std::list<SheetTimer> sheettimers;         // the time-outs of those that have one
    // ---- the script dialogs: every live one, the registry the main loop empties, the next number,
    // the view filter's deadline (ticks, 0 not armed) and the item lists setDialogItem gave menus ----
    std::vector<std::shared_ptr<ScriptDialogRecord>> scriptdialogs;
    int32_t scriptdialogslots[kScriptDialogSlots] = {};
    int32_t nextscriptdialog = 0;
    uint32_t viewdeadline = 0;
    std::vector<std::pair<int16_t, std::vector<std::string>>> dialogmenus;
    // ---- the file chooser's filter while the file form of answer runs it (navfilterRT.h): the file
    // types, the name extensions as the script gave them and the content types ----
    std::vector<std::string> navtypes, navextensions, navutis;
    // The icon picker while "ask icon" runs it (the filter and scroll action of its callback slots
    // work on it), else null.
    IconPicker* iconpicker = nullptr;
};

// The record, made on first use.
inline DialogMenusOwn& dialogmenusown() {
    return mainglobals.own.dialogmenus.made();
}
