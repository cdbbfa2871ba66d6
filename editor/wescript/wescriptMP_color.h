// Syntax colouring of script windows: the lines that hold a changed range are lexed with the language's
// lexer and every token is painted with the colour of its category (19 categories, their colours the
// process-wide table editorglobals.script.colors). Only the colour of the engine's styles changes; font,
// size and face stay the window's, the text is never touched, and undo is off while colours change.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"

#include <cstdint>

namespace pellamy {

// The colour categories.
enum ScriptColourCategory : int16_t {
    kColourChunk = 0,
    kColourComma = 1,
    kColourBase = 2,  // what no token covers: comments, white space
    kColourConstant = 3,
    kColourFunctionCall = 4,
    kColourCommandWord = 5,  // other words in command position
    kColourCommand = 6,
    kColourFunction = 7,
    kColourNameForm = 8,
    kColourNumber = 9,
    kColourOperator = 10,
    kColourOrdinal = 11,
    kColourParenthesis = 12,
    kColourProperty = 13,
    kColourControl = 14,
    kColourQuoted = 15,
    kColourAfterThe = 16,
    kColourWord = 17,
    kColourSpare = 18,
    kColourBlack = -1  // painted black, not a table colour
};

extern const RGBColor defaultColors[19];

// The colour of a category: its entry of the live table, entry 2 above 18, black for kColourBlack.
RGBColor categoryColor(int16_t category);

// Whether the font family's text is of a two-byte script (Japanese, traditional or simplified Chinese,
// Korean): such scripts are not coloured.
bool twobytefont(int16_t family);
// The category of a token given its neighbours (null: none) and the text the tokens were lexed from;
// `indentlevel` is the block depth of the line where a partial range starts (it decides a first word).
int16_t tokencategory(const Atom* previous, const Atom& token, const Atom* next, const uint8_t* text,
                      int16_t indentlevel);

// Re-colours the lines of the instance's text that hold the range (either order; -1 either end: the
// whole text); instance 0 is the current script window's. 0, or -50 when the tokens cannot be had.
int16_t colorize(int32_t start, int32_t end, uint32_t we);
// Collapses the instance's styles to one plain black style in the script font and size; 0.
int16_t weConsolidateStyles(uint32_t we);

}  // namespace pellamy
