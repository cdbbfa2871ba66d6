// The user properties of a project window, edited from the project browser or from the card browser of
// that window: the user-property editor runs on a copy of the window's list and the result is stored.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// The object kinds of an EditorObjectRequest.
inline constexpr int16_t kObjectProject = 7, kObjectWindow = 8, kObjectMenu = 9, kObjectBackground = 10,
                         kObjectCard = 11, kObjectSpot = 12, kObjectMenuItem = 13;

// What a browser passes to open the script or the user properties of an object.
struct EditorObjectRequest {
    int16_t kind;
    int32_t record;      // the object's record id
    int32_t windrecord;  // its window's record id
    int32_t id;          // the object's id number
    Handle name, script;
    Rect zoomfrom;  // global coordinates
};

// The user-property editor: edits the list in place and answers whether it changed it.
using PropertyEditor = int16_t (*)(const EditorObjectRequest& request, Handle list);

// Edits the user properties of the window at a row of the current project browser's windows: 0.
int16_t upropwind(int32_t row, PropertyEditor edit);
// The same through the project's browser, whose working copy is current for the call: 1 when the
// project has no open browser.
int16_t upropwindcrutch(int32_t row, ProjectContext* project, PropertyEditor edit);

}  // namespace pellamy
