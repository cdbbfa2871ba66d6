// "new [invisible] project": a project file made from a script. The place comes from a path (HFS with
// colons, or POSIX), a bare name (in the default folder), or the save dialog; the file is created as an
// empty project store (the head record and four empty directories), given one window with one
// background and one card, closed, and then opened as a window that hears "newProject", "newWindow",
// "newBackground" and "newCard". Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

// The room a new project must leave on its volume.
inline constexpr uint64_t kNewProjectRoom = 30000;

// The command form, given the word "project" (or "proj", "stack"); "invisible" before that word opens
// its window hidden. 0; 227 for a path that ends with a colon; 19 for words after the path or "extension"; 62
// when the dialog is cancelled (the result names it) or the dialog's error; 44 when a folder, a locked
// project or another file is in the way, or the file cannot be made; the opening's error.
int16_t newprojectx(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The brush list every new project starts with, in the head record's host order: a copy of the
// application's 'BRUS' 1000 (40 shapes of 32 bytes); one empty shape when the application has none. Nil
// when memory is short. The editor's new project takes the same list.
Handle newprojectbrushes();

// The pattern list every new project starts with, in the head record's host order: a copy of the
// application's 'PAT#' kNewProjectPatternsId (a 16-bit count, then 8-byte patterns), its count taken as
// byte-swapped when, read as it is, it does not give the list's size; a list of no patterns when the
// application has none. Nil when memory is short. The editor's new projects take the same list.
inline constexpr int16_t kNewProjectPatternsId = 1000;
Handle newprojectpatterns();

// Makes the project file at the POSIX path, complete and closed: 0, or 44 as above.
int16_t makeprojectfile(const std::string& path);
