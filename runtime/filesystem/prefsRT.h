// The preference forms of the read and write commands: READ PREFERENCE key [FOR APPLICATION ID id |
// FOR APPLICATION path] puts the key's value into it; WRITE value TO PREFERENCE key [FOR clause {AND
// clause}] stores it (an empty text removes the key), by default in the running application's own
// domain. Domains are files of the preferences store (platform/cf/CFPreferences.h), which writes each
// through a temporary file and a rename. Values are written and deleted only in this program's own
// domains (its current one, by that name or its identifier, and the editor's), for the current user:
// another program's domain, the domain all programs share and any user's are refused with result
// text 118, and nothing is written. Any domain can be read.
#pragma once
#include "platform/cf/CFObjects.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// Given the atom of "preference" and the it cell: 0 or a script error (2, 57, 183 or the evaluator's).
int16_t readpreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* it);
// Given the atom of "preference" and the value already evaluated: 0 (result text 118 when the store
// fails or refuses the domain) or a script error.
int16_t writepreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* value);
// Given the atom of "preference": DELETE PREFERENCE key [FOR ANY | CURRENT | THIS APPLICATION | FOR
// APPLICATION ID id | FOR APPLICATION path] removes the key from the domain (the running application's
// by default) and writes the domain: 0 (result text 118 when the store fails or refuses the domain, as
// above) or a script error (2
// for another word after "for", 19 for words after the clause, 57, 183 or the evaluator's).
int16_t deletepreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The bundle identifier of the application bundle at the path (an HFS or POSIX path text): 0 and a new
// string, 183 when the text names no path, 57 when no bundle with an identifier is there.
int16_t GetIdentifierFromBundlePath(CFStringRef path, int16_t style, CFStringRef* identifier);
// True when the cell's value is stored as data: text holding a control character (a tab too, unless the
// text is held in a handle), "<", "&", ">" or a byte of 128 or more.
bool storesasdata(fred* cell);
