// The picture setters of image spots: `setpictureinfo` (the pictureInfo property, a list of key=value
// entries in the statement or in a text), `spotgrcproc` (the single picture properties aspect,
// clickThrough, clickThroughLevel, destRect, dontCacheBits, magnify, opColor, quad, rotation and
// sourceRect, and a spot's opacity), and `setpicturedata` (the pictureData property: removing the
// picture, image data in a value, a picture file by reference, and an image file imported; the
// clipboard, the project's picture resources, the open resource files' and a file's, a picture file by
// reference, an image file imported, and another spot's picture copied or moved).
//
// The parsed entries make a change request that the pictures subsystem applies
// (mainglobals.hooks.picturesetter); a spot without picture information accepts every statement and
// does not change. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/pictinfo.h"

#include <cstdint>
#include <string>

int16_t setpictureinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t spotgrcproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setpicturedata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
// Reads the entries at the atoms into the request and its changeMask: to the end of the statement, or
// with `textform` to the end of the text, each entry on its own line. 0, 2 for a key or a word not in
// the tables, or the reading's error.
int16_t lowsetpictureinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                          PictInfo* request, int16_t textform);
// Installs picture data (isdata non-zero; nil removes the picture) or a path into the spot the held
// descriptor names, marks its record changed and redraws it; releases the descriptor. The handle is
// the spot's on success and disposed on error. 0, 112 for a spot that cannot show a picture, 37.
int16_t lowsetpicturedata(ObjectDescriptor* desc, Handle picture, int16_t isdata);
// Gives the held target graphic the picture list of another spot (its picture information, data or
// path, filters and matrix; none removes the target's picture), moving the decoded picture of
// `sourceid` to the target and its picture rectangles with the target's bounds; marks the record changed,
// redraws when `redraw` and releases the descriptor. 0, or 112 for a target that is no picture graphic
// (the list then stays the caller's).
int16_t lowmovepicturedata(ObjectDescriptor* desc, Handle list, int32_t sourceid, int32_t targetid,
                           int16_t isdata, uint8_t redraw);
// Moves the picture of one graphic of the card or background the held descriptor names (kind 4 a card,
// else its background) to another of the same spot list, both by their 0-based index: the source keeps
// no picture list, the target gets the source's (none removes its own). The descriptor is made to name
// the target and is released by the move. 0; 185 when either spot is no graphic and 112 when either
// cannot show a picture (the descriptor then stays held and nothing changes).
int16_t shufflepicture(ObjectDescriptor* desc, int16_t source, int16_t target, uint8_t redraw);

// A picture's path text as UTF-8: the text as it is when it is UTF-8, else read in the system encoding
// (the form scripts give, and the one earlier versions kept in a picture record whatever its path
// encoding said).
std::string picturepathutf8(const std::string& text);
// The file an HFS path (a text holding ":", UTF-8 or in the system encoding; ":" first counts from
// the default folder) names, as a POSIX path (UTF-8): aliases resolved and placed by the file layer's
// path services. False when it cannot be placed.
bool picturehfspath(const std::string& text, std::string* posix);
// The file a picture's path text (either encoding, as picturepathutf8 reads it) names, as a POSIX path
// (UTF-8): a POSIX path as it is, an HFS path as picturehfspath places it, and a plain name in the
// folder of the current card window's project, else the default folder, else the Pictures folder of
// the home folder, else as given. False for an empty text or an HFS path that cannot be placed.
bool picturefilepath(Handle path, std::string* posix);

// The 'PICT' resource of the resource fork of the file at the path (a path that is not absolute counts
// from the folder of the project, when there is one), by name (non-empty) or by number; nil when the
// file or the picture is not there.
Handle forkpicture(ProjectContext* project, const std::string& path, ConstStr255Param name, int16_t id);
