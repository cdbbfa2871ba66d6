// Script auto-indentation: lines move right by their block level (handler bodies, if/else, repeat,
// switch and try blocks), a fixed number of spaces a level.
//
// One engine serves both uses. `indent` rewrites a script text, replacing each line's leading spaces
// by its indentation and carrying a selection along; the live hook runs the same pass over a text
// engine instance without changing its text and stores each line's level in the engine's line table.
// The engine reads the text word by word with its own small keyword table (`skeys`), not the lexer:
// structure that does not match is no error, every line from there on keeps the current level.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// The word codes of the reader: end of text, end of line, any other word, then the keywords.
enum IndentCode : int16_t {
    indentendtext = 0,
    indentendline = 1,
    indentword = 2,
    indenton = 3,
    indentif = 4,
    indentelse = 5,
    indentrepeat = 6,
    indentend = 7,
    indentthen = 8,
    indentcase = 9,
    indentswitch = 10,
    indenttry = 11,
    indentcatch = 12,
    indentfunction = 13
};

struct IndentKey {
    const char* text;
    int16_t length;
    int16_t code;
};
// The keyword table, ordered by length, ended by an entry with a null text and code 2.
extern const IndentKey skeys[12];

// The widest indentation a level may have.
inline constexpr int16_t kIndentMaxWidth = 8;
// The continuation character (MacRoman not sign).
inline constexpr uint8_t kContinuationChar = 0xC2;

// Indents the script with `width` spaces a level (capped at 8; the sign bit set means 0), carrying the
// selection offsets along. With `replace` the script receives the text and null is answered; without,
// a new handle of the indented text is answered and the script is left alone. On failure (no buffer,
// no script, an output that cannot grow) it beeps and leaves the script and the selection unchanged.
Handle indent(Handle script, int32_t* selstart, int32_t* selend, int16_t width, int16_t replace);
// The callback-table entries: indent in place; xtv3indent takes and writes back 16-bit offsets and
// answers the new end.
Handle xtv4indent(Handle script, int32_t selstart, int32_t selend, int16_t width);
int16_t xtv3indent(Handle script, int16_t* selstart, int16_t* selend, int16_t width);
// The text engine's live hook: the instance's lines get their block levels (its auto-indent size
// capped as above), and its view is invalidated when any level changed. Beeps when the instance has
// no text.
void PscriRTautoindentproc(int32_t unused1, int32_t unused2, WEReference we);
