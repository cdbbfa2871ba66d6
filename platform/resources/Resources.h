// Resource layer: the application's own resources (string lists, settings, patterns, cursors ...),
// compiled in from the text source in tools/resources.
#pragma once
#include "platform/memory/Memory.h"

struct AppResource;
// A program's own resources (the editor's), found before the application's of the same type and id;
// null (the default) looks in the application's alone. Each program's start-up sets it once.
void SetProgramResources(const AppResource* table, int count);

// The stored bytes of an application resource, or nullptr (and *length 0) when there is none.
const uint8_t* GetAppResource(ResType type, int16_t id, Size* length);
// The same looked up in the given table first (a program's own, for its libraries, which read their
// resources there whatever the program's lookups are set to), then as GetAppResource looks.
const uint8_t* GetTableResource(const AppResource* table, int count, ResType type, int16_t id, Size* length);
// A new handle holding a copy of an application resource; nil and ResError resNotFound when missing.
Handle GetAppResourceHandle(ResType type, int16_t id);
// Item `index` (from 1) of string list `listID` as a short string; the empty string when missing.
void GetIndString(StringPtr out, int16_t listID, int16_t index);
// The same from the application's own list alone, passing over a program's list of the same id: for the
// texts of the application's libraries (the script errors) kept under ids a program's lists take too.
void GetApplicationIndString(StringPtr out, int16_t listID, int16_t index);
// How many items string list `listID` has (0 when missing).
int16_t CountIndStrings(int16_t listID);
// Item `index` of a string list in its stored form, `length` bytes at `list` (null for none), and how
// many items it has: for libraries that find their lists themselves (GetTableResource). The empty
// string and 0 for a missing list; an item that passes the list's end is the empty string.
void GetIndStringOf(StringPtr out, const uint8_t* list, Size length, int16_t index);
int16_t CountIndStringsOf(const uint8_t* list, Size length);
OSErr ResError();
// Sets what ResError answers: the resource-file calls report through it too.
void SetResError(OSErr err);
inline constexpr OSErr resFNotFound = -193;  // no open resource file has that number
