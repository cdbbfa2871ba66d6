// Short strings (a length byte and up to 255 bytes), NUL-ended strings, text handles, end marks, array
// handles, compression, message texts and ROT13.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

// ---- short strings ----
StringPtr pstrcpy(StringPtr dst, ConstStr255Param src);
// Kept for the externals and the editor, which call it.
void stringtostring(ConstStr255Param src, StringPtr dst);
StringPtr pstrcat(StringPtr dst, ConstStr255Param src);
void appendstring(ConstStr255Param src, StringPtr dst);
OSErr handtostring(Handle h, StringPtr dst);
void appendtruncatehandtostring(Handle h, StringPtr dst);
int32_t strnlen(const char* s, int32_t limit);
char* cstrtrim(char** s);
// A short string from NUL-ended text, cut at 255 bytes (a convenience for callers).
void cstrtopstr(const char* src, StringPtr dst);

// ---- text handles ----
OSErr stringtohand(ConstStr255Param s, Handle h);
// Copies the text into the handle's block without resizing it (the caller has sized it; a shorter
// block takes what fits): 1 when the string, the handle or its block is nil, else 0.
OSErr stringtopresizedhand(ConstStr255Param s, Handle h);
OSErr stringandhand(ConstStr255Param s, Handle h);
// Kept for the messages between programs, which call it.
OSErr appendstringtohand(ConstStr255Param s, Handle h);
OSErr appendcharhand(Handle h, uint8_t c);
OSErr handtohand(Handle src, Handle dst);
OSErr doinsert(const void* bytes, int32_t count, Handle h, int32_t start, int32_t end);
// Grows a valid text handle of `size` bytes by k (at least 1) as doinsert grows it for an insertion:
// the purge layer is asked for the new size, then the handle is resized. 37 (no memory) when
// the text would pass 2^31 - 1 bytes, the purge layer refuses or the handle cannot grow. In line: the
// appends to a variable's text grow it through here one by one.
inline OSErr growtext(Handle h, Size size, int32_t k) {
    if (int64_t(size) + k > 0x7FFFFFFF || nomemory(int32_t(size + k)) != 0) return kErrNoMemory;
    if (DebugSetHandleSize(h, size + k) != noErr) return kErrNoMemory;
    return noErr;
}
void myreplacechar(Handle h, int32_t ignored, uint8_t oldc, uint8_t newc);
OSErr appendstop(Handle h);
OSErr crterminate(Handle h);
OSErr nullterminate(Handle h);
void stripnullterminator(Handle h);
void stripnullterminators(Handle h);

// ---- array handles ----
OSErr qadd(Handle h, int32_t* index, int16_t entrysize);
OSErr qdelete(Handle h, int32_t index, int16_t entrysize);

// ---- compression (zlib streams) ----
// The most bytes one inflatehand call appends. Two megabytes of compressed data can ask for
// the whole 2 GB a handle holds; a text value is never allowed that far.
inline constexpr Size kInflateLimit = Size(256) << 20;
// Appends the zlib stream of the source's bytes. A source of at most 16384 bytes gives a finished
// stream; a longer one is written with full flushes and not finished (no end marker, no checksum), so
// inflatehand expands it whole and answers -3. 0, zlib's error from initialisation, or -1 for a stream
// error or a failed append (what was appended stays).
int16_t deflatehand(Handle src, Handle dst);
// Appends what the stream expands to: 0 at the stream's end, -3 for a stream that ends early or is
// damaged, -4 (zlib's memory error) once kInflateLimit bytes are appended and more would follow, -1 on a
// stream error or a failed append. What was appended stays in every case.
int16_t inflatehand(Handle src, Handle dst);

// ---- message texts and ROT13 ----
StringPtr upstrsrc(int16_t item);   // item of string list 1005, in a buffer of the record
StringPtr resultstr(int16_t item);  // item of string list 1007, in another buffer of the record
// Sets the result text to item `item` of the result texts (resulttextsRT.h), making the result's
// handle when there is none: 0, or kErrNoMemory.
int16_t putresultitem(int16_t item);
int32_t rot_p(uint8_t* bytes, int32_t count);
void rot_h(Handle h);

// ---- encodings ----
// The byte that takes the place of a character the target encoding cannot represent.
uint8_t lossyconversionbyte();
int16_t bytesperchar(int32_t unicodeformat);
