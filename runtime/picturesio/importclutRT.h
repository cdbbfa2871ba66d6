// The import command: *import clut from SOURCE [as NAME] [into OBJECT]* takes the colours a picture
// uses and stores them in a project as a new 'clut' resource, whose id goes into the variable it. The
// picture comes from a picture or image file ("file" path, relative to the current project's folder),
// a 'PICT' resource of the open resource files or of a file ("resource" id-or-name ["of" ["file"]
// path]), the clipboard ("clipBoard"), or a spot's own picture (any other object reference).
//
// A picture that cannot be had, or that yields no colours, is no error: the result says why (items 46,
// 13 and 9 of the result message list) and it stays empty. `comimport` is the command's row of the
// command table (builtinsRT.h). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ProjectContext;

// A colour table holds at most this many entries.
inline constexpr int32_t kClutMostColours = 256;

// The command, given the "import" atom: 0 or a script error (2 for a word 1 other than "clut", 46
// without "from", 11 for an object that is no spot, 19 for words left at the end).
int16_t importclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The import command's handler: the result emptied, then importclut.
int16_t comimport(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The colours the picture's drawing leaves on its frame (pixels it paints over any background), the
// most used first, at most kClutMostColours, as a new host-order colour table; nil when it paints
// nothing or memory is short.
CTabHandle extractclut(PicHandle picture);
// Adds the data (host order, copied) as a new resource of the type and name to the project: a new
// record entered after every entry of the resources directory, the project flushed. The new id (the
// directory's next one, above every id it holds), or 0 when memory or disk space is short or the
// project cannot be changed.
int32_t addres(OSType type, ConstStr255Param name, Handle data, ProjectContext* project);
// The records an added or changed resource may make the store grow by, and the room kept free on the
// volume beyond them.
inline constexpr int32_t kAddResRecords = 20;
inline constexpr uint32_t kAddResRoom = 30000;
// Deletes the project's first resource of the type whose name equals the name (without regard to
// case): its record and its directory entry, the project flushed. Nothing when there is none.
void delres(OSType type, ConstStr255Param name, ProjectContext* project);
