// The rtfMerge command: a list of RTF files and RTFD packages read one after another into one scratch
// text instance, a separator text after each when "using" gives one, and the merged document written
// to an RTF file or an RTFD package ("to"), or as RTF into a variable or a text field ("into"). The
// reading and writing are the field text extensions' RTF entry points; the files are found by the file
// commands' path rules. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// rtfMerge list [into container] [to [rtf | rtfd] file path] [using separators] [title text], the
// clauses in any order, each as often as wanted (the last counts; the later of into and to decides
// where the result goes). Given the command's atom: 0, or 7 (neither into nor to), 2 (a format that is
// neither rtf nor rtfd), 73 (no "file" after it), 19, 37, 186 (a line that names no file), 191 (a file
// that cannot be read as RTF), 210 (an object that is no text field) or an evaluation's error. A
// failure writes nothing.
int16_t rtfmerge(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
