// The picture-filter editor: a window (kind 130) over one image spot's filter list, where the user
// adds, removes, reorders, switches on and off and renames filters, and edits each one's effect type and
// parameter bytes as they are stored (shown and typed as hexadecimal). Every change is written into the
// spot at once: its record marked changed, its picture made again and drawn, so that the effects the
// pictures work draws show as they are edited.
//
// The list operations (`FilterEdit`) work on a filter-list handle variable and leave it as it was on a
// failure; the window applies them to the spot the owner text names. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"
#include "runtime/seams/WindowKinds.h"

#include <cstdint>
#include <string>
#include <string_view>

// ---- the list operations (0 or the list's error: 37 no memory, 220 too many, 2 no such filter) ----
// Appends a filter, switched on.
int16_t addnewfilter(Handle* filters, std::string_view name, OSType effect, const std::string& data);
// Moves filter `from` to place `to` (both from 0), the others keeping their order.
int16_t movefilter(Handle* filters, int16_t from, int16_t to);
// Replaces filter `index`'s name, effect type or data, keeping the rest of it.
int16_t renamefilter(Handle* filters, int16_t index, std::string_view name);
int16_t retypefilter(Handle* filters, int16_t index, OSType effect);
int16_t redatafilter(Handle* filters, int16_t index, const std::string& data);
// The parameter bytes as hexadecimal and back (spaces ignored): false for text that is not pairs of
// hexadecimal digits.
std::string tohex(const std::string& bytes);
bool fromhex(std::string_view text, std::string* bytes);
// One filter's row as the window lists it: "on" or "off", the name, the effect type, the data's size.
std::string filterrow(Handle filters, int16_t index);

// ---- the window ----
// Opens the editor on the image spot the descriptor names (the window on it already comes forward),
// with filter `index` selected (-1 none): 0, or 2 when it names no graphic that shows a picture. These
// are the runtime's filter editor in this program (mainglobals.hooks.filtereditor), where the player
// has its stand-ins: the edit form of the pictures' filter forms opens it.
int16_t openfilters(const ObjectDescriptor* desc);
int16_t openfilterat(const ObjectDescriptor* desc, int16_t index);
// Whether the window is the filter editor, and its events: 1 when taken.
bool filtereditor(WindowRef window);
int16_t filterevent(WindowRef window, const EventRecord* event);
void closefilters();
