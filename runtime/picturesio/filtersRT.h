// Picture filters: the ordered list of named image effects of an image spot (its FilterList, alternate
// data of kind altpictfilters), the flattened form of one filter (a FilterEntry), the list operations by
// index and by name, and applying the list to a picture's buffer when it is made ready to draw.
//
// FilterList: a 16-bit count (0 to kMaxFilters), then the entries back to back. FilterEntry: a 32-bit
// total size (name length + 15 + data length), the 32-bit effect type, a reserved byte, the enabled
// byte, the name with its length byte, the 32-bit data length and the effect's parameter bytes, kept
// as they were given. In memory the numbers are in host order; the record store converts them on disk.
// Indices count from 0.
//
// The effects drawn here are our own loops over the buffer's 32-bit pixels: blur ('blur'), sharpen
// ('shrp'), edge detection ('edge'), emboss ('embs') and solarize ('solr'), each at its standard
// strength. Every other effect type is kept in the list, reported by name, and skipped when drawing.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct TempBuffer;
struct ObjectDescriptor;

inline constexpr int16_t kMaxFilters = 128;
inline constexpr int32_t kFilterEntryFixed = 15;  // the bytes of an entry besides its name and data

// A new entry handle, or nil when it cannot be allocated.
Handle flattenFilterInfo(OSType effect, int16_t enabled, ConstStr255Param name, Handle data);
// How reading an entry ended: its data read; no entry, or one without data; or an entry whose total
// size agrees with its handle but whose name runs past its end (corrupt).
inline constexpr int16_t kFilterEntryRead = 1, kFilterEntryUnread = 0, kFilterEntryCorrupt = -1;
// Reads an entry: kFilterEntryRead when its sizes agree with the handle and it carries data (a new
// handle, the caller's), else why not. Every out is cleared first; see the list of what is filled when
// in filtersRT.cpp.
int16_t readfilterentry(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                        int32_t* datalength, Handle* data);
// readfilterentry's answer as true for kFilterEntryRead, silent about a corrupt entry.
bool unFlattenFilterInfo(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                         int32_t* datalength, Handle* data);

Handle GetPictFilterHandle(Handle list);
// Stores the filter list (nil removes them) as the list's filters, disposing of the old ones.
void SetPictFilterHandle(Handle list, Handle filters);
int16_t countfilters(Handle filters);
int32_t getfilteroffsetbyidx(Handle filters, int16_t index);
// Appends a copy of the entry (the list made when *filters is nil): 0, kErrTooManyFilters, kErrNoMemory.
int16_t addfilter(Handle* filters, Handle entry);
// Replaces entry index by a copy of the entry, or appends it past the end: 0 or an error, the list
// unchanged on error.
int16_t setfilterbyidx(Handle* filters, Handle entry, int16_t index);
// A copy of an entry (the caller's), or nil.
Handle getfilterbyidx(Handle filters, int16_t index);
// The index of the first entry of the name (letter case ignored): true, or false and -1.
bool filternametoidx(Handle filters, ConstStr255Param name, int16_t* index);
// A new handle holding a copy of the first entry whose name equals `name` (letter case aside), or nil.
Handle getfilterbyname(Handle filters, ConstStr255Param name);
// Overwrites the list's count and nothing else; nothing for nil.
void setfiltercount(Handle filters, int16_t count);
// The filter list of the spot the descriptor names: nil when it is no graphic or a line graphic, or
// has no list.
Handle getfilters(const ObjectDescriptor* desc);
bool filteridxtoname(Handle filters, int16_t index, Str255 name);
// Removes entry index: 0 (also for an index outside the list), or kErrNoMemory with the list unchanged.
int16_t killfilterbyidx(Handle filters, int16_t index);
bool enablefilterbyidx(Handle filters, int16_t index, int16_t on);
bool getfilterenablebyidx(Handle filters, int16_t index, int16_t* on);
// Appends "names,joined" and a return (key and "=" first with `withkey`); nothing for no filters.
void getfilterstring(Handle text, int16_t withkey, const char* key, Handle filters);
// True when the effect type is one this runtime draws.
bool filterdrawn(OSType effect);

// Applies the spot's enabled filters, in order, to the buffer's pixels (32-bit buffers only), each
// entry read by the program's reader (mainglobals.hooks.refs.unflattenfilter). An entry that cannot be
// read is removed from the spot's list; an effect not drawn here is skipped.
void applypicturefilters(const uint8_t* spot, const TempBuffer* buffer);
// The effect applied to 32-bit pixels (rows `rowbytes` apart): false for an effect not drawn here.
bool applyfiltereffect(OSType effect, uint8_t* pixels, int32_t width, int32_t height, int32_t rowbytes);

// The filter forms of remove, enable and disable at their filter words: "filter" and an expression (a
// number N is filter N, counted from 1; any other value a filter's name) or "[the] filters" (all), then
// "of" and a graphic that can show a picture. A name the graphic has not changes nothing. 0; 2 for
// another word or object, 5 without "of", or the evaluation's or the reference's error. The edit form
// opens the filter editor (mainglobals.hooks.filtereditor) on the graphic, with the filter named chosen
// (none for a name it has not), and answers the editor's result.
int16_t filtercommand(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t op);

// The enabled state of one filter of a graphic (its 98-byte spot record): filter `number` (from 1), or
// the one called `name` (a length-prefixed text, letter case ignored) when it is not nil. 0 with *on
// set; kErrMessageBoxObject when the graphic has no filters or no such filter, kErrBadParameter when the
// filter's state cannot be read.
int16_t filterenabled(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t* on);
// Switches that filter on or off in the graphic's list: 0 with *changed, or kErrMessageBoxObject as
// above. The caller marks the record changed and redraws the graphic.
int16_t enablefilter(const uint8_t* spot, int32_t number, const uint8_t* name, int16_t on, bool* changed);
