// The script window's text tools over the current window's instance: commenting lines, find and
// replace with the process-wide search and replacement strings, placeholders, Go to Line, the leading
// blanks a script never starts with, and the handler list and help templates.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellamy {

// The comment prefix of script lines.
inline constexpr char kCommentPrefix[] = "-- ";
// Replace All refuses to grow a text beyond this many bytes.
inline constexpr int32_t kMaxScriptText = 400000000;

// Comments (on) or uncomments the lines of the selection (the insertion point's line when it is
// empty); does not mark the holder changed (every caller does).
void commentit(bool on);
// Deletes spaces and non-breaking spaces at the very start of the text, moving the offsets back.
void removeleadingblanks(int32_t* selstart, int32_t* selend);

// Finds the next (0) or previous occurrence of the search string, selects it: its offset, or -1
// (with a beep).
int32_t findagain(bool backwards);
// Selects the next (0) or previous placeholder «…» on one line: its offset, or -1.
int32_t findproxy(bool backwards);
// Replaces the selection with the replacement string.
void replaceone();
// Replaces every occurrence: the number replaced.
int32_t replaceall();
// The first offset of line `number` (from 1; 0 and below the first line, beyond the last the last).
int32_t lineoffset(int32_t number);
// Puts the insertion point at the start of that line and brings it into view.
void gotoline(int32_t number);

// A handler of the script: the name's offsets, style 0 ("on") or 2 italic ("function").
struct HandlerEntry {
    int32_t start;
    int32_t end;
    uint8_t style;
};
inline constexpr int32_t kMaxHandlerEntries = 1024;
// The handlers of a text, in its order (at most 1024).
std::vector<HandlerEntry> handlerlist(const uint8_t* text, int32_t length);
// The handler list's order: A to Z folded, the shorter name first when one is the other's prefix.
int popcomp(const uint8_t* a, int32_t alength, const uint8_t* b, int32_t blength);
// A template's bars: the text without "|" marks ("|" before a return leaves a space), the offsets of
// the first and second bar (-1 when absent).
std::string processbars(const std::string& text, int32_t* first, int32_t* second);
// The help list lookup: the item of the list whose key (before "=") is the word, case ignored; true
// with the template (bars removed) in *word and the selection it marks.
bool myfinditem(int16_t listid, std::string* word, int32_t* selstart, int32_t* selend);

// The help template for the selected word (a command's, a function's, a handler's skeleton …) in place
// of it, selecting what to type next; false (with a beep) when the selection is no word or has none.
bool dohelptemplate();
// Looks the word up in the help application (STR# 5006: its file name in the editor's folder, the
// script text before the word): 1 when it was handed the word or could not be started, 0 (with a
// beep) when there is none.
int16_t doSyntaxLookup(const std::string& word, bool tofront);
// The selected word looked up (trimmed as for a template): the lookup's result, 0 with a beep when the
// selection is no word.
int16_t dosyntaxhelp(bool tofront);
// Inserts a template's text (bars marking the selection after it) in place of the selection.
void inserttemplate(const std::string& text);
// The insertion text of a popup item: the part after its first "=" (a return right after it
// skipped), the whole item without one.
std::string insertiontext(const std::string& item);

}  // namespace pellamy
