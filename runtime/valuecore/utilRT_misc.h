// Small shared routines of the runtime: finding a user property or a variable by name, a screen depth
// from its word, a character onto a short string, a file reference split into folder and name, a
// folder's change notice, the list of mounted volumes, the list of background tasks, making a field's
// text instance ready, a polygon as a region, and postponing window flushes.
//
// The name key of the object-reference module and the keyword lookup of the interpreter are reached
// through their hook records (runtime/core/hooks_lower.h: the value layer cannot link them). Windows,
// ports and text instances are reached through the seams. Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/memory/MemoryRead.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One entry of the volume list of the global state.
struct VolumeEntry {
    int16_t vrefnum;
    int16_t locked;  // 1 or 0
    Str255 name;
};
static_assert(sizeof(VolumeEntry) == 260);

// ---- names ----
// The 0-based index of the first entry of a user-property list whose name is the name (name key first,
// then the bytes under the case rule; an empty name matches on the key alone). False, the index
// unchanged, when there is none or the list is nil.
bool findprop(Handle list, int16_t* index, ConstStr255Param name);
// The variable the token names (its literal text, else its bytes in the script, at most 255), searched
// from the last entry of the table back: 0 with the whole record copied, or 16. A record without a cell
// (a handler's variable not made yet) names no variable.
int16_t findvars(const Atom* token, const uint8_t* script, Handle table, VarRecord* out);

// ---- words ----
// "bw" 1, "thousands" 16, "millions" 32 (keywords, any case), or a number of colours 4, 16 or 256 (2, 4,
// 8 bits); 0 with the depth set, else 2 with the depth unchanged.
int16_t stringtomode(ConstStr255Param s, int16_t* depth);
// Adds the character unless the string already holds 255 bytes.
void appendchar(uint8_t c, StringPtr s);

// ---- files and volumes ----
// The reference's name (UTF-8, cut at 255 bytes), volume and parent folder, each only when asked for;
// the file layer's error, and then nothing is set.
OSErr decomposefsref(const FSRef* ref, StringPtr name, int16_t* vrefnum, int32_t* parent);
// Tells the desktop that the folder's contents changed. Desktop file managers on this system watch the
// folders they show themselves, so this only checks that the folder exists: 0 or the file layer's error.
OSErr FNNotifyByFolderID(int16_t vrefnum, int32_t dirid);
// The same for the folder at a path (a full path or one relative to the working folder): 0, or the file
// layer's error when there is none; dirNFErr when the path names a file.
OSErr FNNotifyByFolderPath(ConstStr255Param path);
// The same for the folder that holds the file at a path: 0 or the file layer's error.
OSErr FNNotifyByFilePath(ConstStr255Param path);
// The same for the folder that holds the file named by its volume, parent folder id and name: 0 or the
// file layer's error when there is no such file.
OSErr FNNotifyByFileFSSpec(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// Appends the newly mounted volume to the volume list (built first when it is not yet, as volumelist
// does) and gives its name (the script's encoding; an empty or unreadable name is "Unknown"); 1 when
// added, 0 when the volume cannot be read or the list cannot grow.
int16_t addVolumeToList(int16_t vrefnum, StringPtr name);
// The volume list of the global state, built from the mounted volumes (buildvolumelist) when it is
// first asked for: reading the mount table costs a start-up that never looks at a volume a tenth of
// its time. Nil only when no handle could be had.
Handle volumelist();
// Rebuilds the volume list from the mounted volumes, the system's first: each its reference number, its
// locked flag and its name in the system text encoding (empty when it has no form there). A mount that
// cannot be looked into is left out and the walk goes on. 0, or 37 when the list's handle cannot be
// had.
int16_t buildvolumelist();
// The same from the given mount points, in their order.
int16_t buildvolumelistof(const std::vector<std::string>& points);
// Writes the handle's bytes as the text of a C byte table into the file named by the name with ".txt"
// added, in the default folder (the working folder while none is set), replacing any file of that
// name: 0, the file error of deleting or creating it, or the memory error when no handle is given.
int16_t dumphandtofile(Handle h, ConstStr255Param name);
// The byte-table text of that file: "char\ttrantabl[] = {", sixteen values "0x%02x" a line, "\r};".
std::string bytetabletext(const uint8_t* bytes, size_t n);
// The running background tasks, one per line ("pid TAB status TAB command", CR between lines), into the
// handle; the number of tasks (0 with an empty handle when the bridge has no task list).
int32_t buildbkgndtasks(Handle h);

// ---- fields, regions and windows ----
// Makes the text instance of a field or text graphic (a 98-byte spot record) ready and current, creating
// it from the spot's packed text when it has none; a plain or scrolling field keeps the new instance.
void loadfield(uint8_t* spot);
// A new text instance of a field or text graphic from its packed text, laid out with the field's
// settings (a field that does not wrap breaks only at returns); a plain or scrolling field keeps it as
// its text instance. 0 when the engine cannot make one.
WEReference makefieldinstance(uint8_t* spot);
// A new region (the caller's) enclosed by the polygon's points in order and back to the first (even-odd
// rule). The polygon handle is host order: 16-bit size, bounding box, points (v, h). Fewer than two
// points, or a handle too short for the points its size claims, give an empty region (points past the
// handle's end are never read).
RgnHandle polytorgn(Handle polygon);
// Postpones flushing the window's buffer to the main loop's timed flush; flushes at once for an offscreen
// port or while the mouse button is down.
void EconomyFlush(GrafPtr port, RgnHandle region);

// ---- the installed services ----
// What the variables' name key (mainglobals.hooks.variables.namekey) and the interpreter's keyword
// lookup (mainglobals.hooks.lex.keyword) answer: the key and the keyword id (4 for no keyword).
uint32_t namekey(ConstStr255Param name);
int16_t keywordid(const uint8_t* text, int16_t length);
