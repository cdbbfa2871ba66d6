// The editor's own resources: its string lists, menus, dialogs and other resources, written as text in
// editor/resources and compiled by the resource compiler into a table of their own.
//
// The editor's texts (messagesMP.h) and its windows' dialogs are read through editorresourcedata,
// which looks in that table first, so that the editor's code finds its own in whichever program runs
// it: in Tolvane, where the script and property windows run among the runtime's libraries and the
// program's lookups find the runtime's resources alone, a list both have answers the editor's code with
// the editor's and the runtime's with the runtime's. Pellamy's start-up also puts the table before the
// application's for every lookup, so that the runtime libraries it shares, and the editor's menus,
// find the editor's list or menu of an id first (Tolvane's menu bar is the project's own).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/resources/AppResources.h"

extern const AppResource kEditorResources[];
extern const int kEditorResourceCount;

namespace pellamy {

// Puts the editor's resources before the application's.
void useeditorresources();
// The stored bytes of the editor's resource of the type and id, else of the application's as the
// program finds it; nullptr (and *length 0, ResError resNotFound) when neither holds one.
const uint8_t* editorresourcedata(ResType type, int16_t id, Size* length);

}  // namespace pellamy
