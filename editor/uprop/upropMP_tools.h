// The text tools of the user-property window's pane: the contextual menu and the Command keys, the
// pane's own find and replace, inserting files, paths, a UUID, a date or a shell command's output,
// converting character sets and line ends, compressing, base64 and ROT13 of the selection, and
// commenting lines of script properties. All work on the window's pane (editorglobals.uprop) and end by
// bringing the caret into view. Main thread only; a shell command runs as a process of its own.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The contextual menu's items (menu 8000; separators do nothing).
inline constexpr int16_t kToolUndo = 1, kToolRedo = 2, kToolCut = 4, kToolCopy = 5, kToolPaste = 6,
                         kToolSelectAll = 7, kToolUseSelection = 9, kToolFind = 10, kToolFindNext = 11,
                         kToolFindPrevious = 12, kToolReplace = 13, kToolReplaceAll = 14,
                         kToolReplaceNext = 15, kToolReplacePrevious = 16, kToolInsertFile = 18,
                         kToolInsertFileText = 19, kToolExport = 20, kToolHFSPath = 22, kToolPOSIXPath = 23,
                         kToolUUID = 24, kToolLongDate = 25, kToolShortDate = 26, kToolShellClipboard = 28,
                         kToolShellInsert = 29, kToolToMacRoman = 31, kToolToUTF8 = 32, kToolToLineFeeds = 33,
                         kToolToReturns = 34, kToolCompress = 36, kToolDecompress = 37, kToolEncode64 = 38,
                         kToolDecode64 = 39, kToolROT13 = 40, kToolComment = 42, kToolUncomment = 43,
                         kToolCheckScript = 44, kToolRunScript = 45;
// The menu and the string list its items are built from, and the tools' texts.
inline constexpr int16_t kToolMenu = 8000, kToolMenuList = 8000, kToolTextList = 8001;
// A file inserted holds at most 100,000,000 bytes.
inline constexpr int32_t kMaxInsertedFile = 100000000;
// The date formats of items 25 and 26.
inline constexpr const char* kLongDateFormat = "EEEE MMMM dd, yyyy h:mm:ss a";
inline constexpr const char* kShortDateFormat = "yyyy-MM-dd HH:mm:ss ZZZ";

// Pops up the contextual menu at a global point and runs the chosen item: the item, 0 for none.
int16_t contextuprop(Point where);
// Runs an item of the contextual menu on the pane.
void proptool(int16_t item);
// Whether the menu enables the item now.
bool proptoolenabled(int16_t item);
// A Command key of the pane (the character as typed, Option held): 0, or true with *item 2 for
// Command-period (Cancel).
bool propcontedit(uint8_t key, bool option, int16_t* item);

// Replaces the selection by the text and selects it, within the pane's limit (else a beep).
void upinsertext(const void* text, int32_t length, bool select);
// The transforms of the selection (the whole text when nothing is selected): ROT13, base64 coding,
// compression, line ends, the character sets.
void upConvertLineDelimiters(bool tolinefeeds);
void upCompressor(bool compress);
void upUUEncoder(bool encode);
void uprot13();
// Finds the search text from the selection forwards or backwards: the offset found, or negative.
int32_t propfindagain(bool backwards);
void propreplaceone();
void propreplaceall();
// Comments or uncomments the selected lines of a script property.
void propcommentit(bool comment);
// Runs a shell command (a leading "|" makes it a filter of the selection, or of the whole text when
// nothing is selected) and puts its output on the clipboard or into the pane: true when either
// happened; a command that cannot start or fails changes nothing.
bool upInsertShellResult(const std::string& command, bool toclipboard);
// Inserts a file's bytes: unchanged, or as text by its type (beeps when refused): true when inserted.
bool upInsertFileContents(const std::string& path, bool astext);
// Writes the pane's whole text to the file: 0 or the file error.
int16_t exportuprop(const std::string& path);
// Inserts a new UUID, or the date and time in one of the two formats.
void upinsertuuid();
void upinsertdate(const char* format);

}  // namespace pellamy
