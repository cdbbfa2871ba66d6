// Button icons: finding a button's icon among the resources of the current window's project and then
// of the shared project (black-and-white 'ICON', colour 'cicn' and icon families 'icns'), turning
// stored colour-icon data into a drawable colour icon, and the size, place, drawing and hit test of an
// icon family in a button.
//
// A project's resources are the items of the racks of its resource directory (record 3); the first
// item of the wanted type and id, rack by rack, wins. The data stays big-endian as stored: the readers
// of platform/quickdraw/Icons.h decode it, and a truncated, oversized or damaged icon resource gives no
// icon and draws nothing. A missing icon is not an error (the answer is 0 and the caller tries the next
// source); a record-store failure during the walk is fatal, naming the routine.
//
// Nothing is cached: every drawing looks its icon up again, and the caller disposes of what it got (a
// colour icon or an icon family is a handle). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

struct ProjectContext;

// A colour icon ready for drawing: its width and height (16-bit each), then its premultiplied ARGB
// pixels. An icon family reference: a handle holding a copy of the family's stored bytes.
using CIconHandle = Handle;
using IconFamilyRef = Handle;

// The second-flags bit a button's drawing sets while its icon was last drawn from an icon family.
inline constexpr uint8_t spotflag2iconfamily = 0x08;

// The record id of the rack's item of the type and id, or 0.
int32_t findinrack(Handle rack, OSType type, int32_t id);
// 1 and the 128 bytes of the project's 'ICON' of the id; 0 (the buffer as it was) when it has none or
// the resource is not exactly 128 bytes.
int16_t lowicon(ProjectContext* project, int32_t id, uint8_t* buffer);
// lowicon in the current project, then the shared project; neither: the buffer zeroed and 0.
int16_t geticon(int32_t id, uint8_t* buffer);
// 1 and a new colour icon made from the project's 'cicn' of the id (handtocicon); 0 and none otherwise.
int16_t lowcicon(ProjectContext* project, int32_t id, CIconHandle* out);
int16_t getcicon(int32_t id, CIconHandle* out);
// 1 and a colour icon from stored 'cicn' data (present, more than 0 and at most 14,000 bytes, a mask
// row size that is not 0 and fits the mask's width, parts within the data); 0 and none otherwise.
int16_t handtocicon(Handle data, CIconHandle* out);
// The decoded image of a colour icon (empty for a damaged handle).
IconImage ciconimage(CIconHandle icon);
// 1 and a new handle with a copy of the project's 'icns' data of the id; 0 otherwise.
int16_t lowicns(ProjectContext* project, int32_t id, Handle* out);
// 1 and a valid icon family of the id from the current project, then the shared project; 0 otherwise
// (this system has no icons of its own for four-character type ids).
int16_t geticns(int32_t id, IconFamilyRef* out);
// 1 and an icon family made from family data (a copy), when it is valid; 0 otherwise.
int16_t icnsfromdata(Handle data, IconFamilyRef* out);
// 1 and a new handle with a copy of the data of the resource of that type and id, from the current
// project, then the shared project; 0 and none otherwise (the pictures of list cells).
int16_t getresourcecopy(OSType type, int32_t id, Handle* out);

// The font metrics of a button's name.
struct NameMetrics {
    int16_t ascent, descent;
};
// The rectangle of an icon family in the button (see the contract of each step in iconRT.cpp); with
// metrics the icon sits above the name and the gap goes to `gap`. Nothing is written when there is no
// room. `rect` and `gap` may be null.
void calcicnsrect(const SpotRecord* spot, const NameMetrics* metrics, Rect* rect, int16_t* gap,
                  IconFamilyRef icon);
// Draws an icon-family button into the current port: the icon with its transform, the name (or none),
// the pop-up arrow and the disabled look.
void drawicnsbtn(const SpotRecord* spot, ConstStr255Param name, IconFamilyRef icon);
// Whether the point lies on the icon's shape within its rectangle in the button.
int16_t testicnsbtn(Point pt, const SpotRecord* spot, IconFamilyRef icon);

// The icon transform of a button: disabled when it is disabled, or has autoDim while the current card
// window is not highlighted; else selected when highlighted; else `otherwise`.
int16_t icontransform(const SpotRecord* spot, int16_t otherwise);
