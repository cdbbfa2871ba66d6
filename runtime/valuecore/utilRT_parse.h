// Parsing text handles (flags, integers, doubles, points, rectangles), byte comparisons of cells and
// texts, making a cell own its text, and the three ways a message reaches the result text.
//
// The parsers read at most the first 255 bytes of a handle, trailing NUL bytes dropped; a nil handle
// reads as empty text. Points and rectangles are written "h,v" and "left,top,right,bottom". The case-
// insensitive search of one-byte text (`domeststringoff`) is in utilRT_compare.h. Main thread only.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

// 0, or 15 when the text is neither "true" nor "false" (A to Z folded; the flag is then 0).
int16_t handtobool(Handle h, int16_t* flag);
// 0, or 13 when the text is no integer or beyond +-2147483647 (the value is then unchanged).
int16_t handtolong(Handle h, int32_t* value);
// 0, or 13 when the text is no integer or beyond the 64-bit range.
int16_t handtolonglong(Handle h, int64_t* value);
// The text read as stringtodouble reads it: 0; 12 when it is no number; 1 when it is not read to its end.
int16_t handtodouble(Handle h, double* value);
// True when the text gave a point (two numbers) or a rectangle (four); false leaves the value cleared,
// or untouched when memory is short.
bool handtopoint(Handle h, Point* pt);
bool handtorect(Handle h, Rect* r);

// True when the bytes are the handle's contents exactly (both nil: true; one nil: false).
bool equalme(const void* bytes, int32_t count, Handle h);
// True when every byte of the cell is zero (a cell never set).
bool fredisblank(const fred* cell);
// Makes a cell that does not own its storage an owning cell with its own copy of its text handle and
// no binding; an owning cell is left alone. 0.
int16_t copyfred(fred* cell);

// Puts the text of a calculation error of the decimal arithmetic into the result text (when
// allowMathResults is true): 1 loss of precision, 2 underflow, 3 overflow, 4 division by zero; any
// other code empties it.
void nsdresult(int16_t code);
// Puts the file-system error message with the code into the result text; 0, 37 when memory is short,
// 1 when there is no result text.
int16_t resultfilesystemerr(int16_t code);
// The message of a file-system error: the item's text with the code in place of its integer
// placeholder (the item is never used as a format), cut at 255 bytes.
void filesystemerrtext(ConstStr255Param item, int16_t code, StringPtr out);
// The string into the result text (MacRoman, lossy); what `cfstrtohand` answers.
int16_t cfSetResult(CFStringRef s);
