// The editor's own resources: its string lists, menus and other resources, written as text in
// editor/resources and compiled by the resource compiler into a table of their own. Start-up puts the
// table before the application's, so that every lookup of the editor's program (its own and the
// runtime libraries' it shares) finds the editor's list or menu of an id first.
#pragma once
#include "platform/resources/AppResources.h"

extern const AppResource kEditorResources[];
extern const int kEditorResourceCount;

namespace pellamy {

// Puts the editor's resources before the application's.
void useeditorresources();

}  // namespace pellamy
