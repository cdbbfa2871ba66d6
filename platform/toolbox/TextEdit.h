// Styled text-edit records: a text with its justification, line height, selection and style runs,
// kept in a handle, for the code that packs and unpacks stored field texts from them. A record draws
// nothing and takes no events; this system shows and edits text with its own text engine.
//
// A record is a handle (TEHandle is its id) holding its fields and its style runs; the characters are a
// handle of their own (TEGetText). Style runs are kept as the style scrap's elements: a run begins at
// its start offset and lasts to the next run's start; the first run begins at 0, and no two runs begin
// at one offset. Each run's line height and ascent are those of its font, size and face. Main thread
// only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

using TEHandle = uint32_t;

// Justifications.
inline constexpr int16_t teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2;
// The parts of a style that TEContinuousStyle and TESetStyle take (a mode is their sum).
inline constexpr int16_t doFont = 1, doFace = 2, doSize = 4, doColor = 8, doAll = 15;

struct TextStyle {
    int16_t tsFont = 0;
    uint8_t tsFace = 0;
    uint8_t filler = 0;
    int16_t tsSize = 0;
    RGBColor tsColor{};
};

// One element of a style scrap, the stored field text's style element: 20 bytes.
struct ScrpSTElement {
    int32_t scrpStartChar;
    int16_t scrpHeight;
    int16_t scrpAscent;
    int16_t scrpFont;
    uint8_t scrpFace;
    uint8_t filler;
    int16_t scrpSize;
    RGBColor scrpColor;
};
static_assert(sizeof(ScrpSTElement) == 20);

// A new empty record over the rectangles, its one style the current port's font, size and face in
// black, justification teFlushDefault, line height from the style (-1); 0 without memory.
TEHandle TEStyleNew(const Rect* dest, const Rect* view);
void TEDispose(TEHandle te);

// The characters: replaced by a copy of `length` bytes in the style of the first character (of the
// record's one style when empty), the selection an insertion point at the end.
void TESetText(const void* text, int32_t length, TEHandle te);
Handle TEGetText(TEHandle te);
int32_t TEGetTextLength(TEHandle te);

void TESetAlignment(int16_t just, TEHandle te);
int16_t TEGetAlignment(TEHandle te);
// The line height: a fixed number of pixels, or -1 for the height of each line's largest style.
void TESetLineHeight(int16_t height, TEHandle te);
int16_t TEGetLineHeight(TEHandle te);

// The selection, kept within the text.
void TESetSelect(int32_t start, int32_t end, TEHandle te);
void TEGetSelection(TEHandle te, int32_t* start, int32_t* end);

// A new handle holding the style scrap of the selection (a 16-bit count, then its elements, starts
// counted from the selection's start); of the style at the insertion point when nothing is selected.
// 0 without memory.
Handle TEGetStyleScrapHandle(TEHandle te);
// Whether the parts of `mode` are the same over the whole selection: on return `mode` holds the parts
// that are, and `style` their values (those of the run the selection begins in).
bool TEContinuousStyle(int16_t* mode, TextStyle* style, TEHandle te);
// Gives the parts of `mode` to every character of the selection (to the typing style at an insertion
// point, when the text is empty).
void TESetStyle(int16_t mode, const TextStyle* style, TEHandle te);
// Inserts the characters at the selection, replacing it, in the scrap's styles (starts counted from the
// inserted text's start; without a scrap in the style at the insertion point); the selection then an
// insertion point after them. Answers 0, or memFullErr (nothing inserted).
OSErr TEStyleInsert(const void* text, int32_t length, Handle scrap, TEHandle te);
