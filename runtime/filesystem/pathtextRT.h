// Path texts: file URLs, the fixed converters over the one converter of path texts (pathformRT.h), and
// the small splitters and tests of path texts. Texts are in the system text encoding (MacRoman, or the
// two-byte script's while one is active) unless an operation says otherwise.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/valuecore/pathformRT.h"

#include <cstdint>
#include <string>

// Kept for the bridge bundles' text services, which call it.
int16_t allowUnixCallbacks();

// ---- conversions ----
// (The one converter between the path styles and encodings is the value layer's, pathformRT.h.)
// Bytes in an encoding as text of the system text encoding (current_text_encoding) with returns for line
// ends (a return and line feed pair, or a line feed alone, becomes one return); characters it cannot spell
// become "?". Bytes not valid in the encoding are read as MacRoman.
std::string systemtext(const uint8_t* bytes, size_t n, CFStringEncoding from);

// A file URL ("file:///a%20b") of an absolute POSIX path, and back; the way back is false for a URL of
// another scheme or host, a malformed escape, or an escaped NUL.
std::string posixtofileurl(const std::string& posix);
bool fileurltoposix(const std::string& url, std::string* posix);

// Kept for the one converter of path forms, which calls it.
void posixutf2posixutf(Handle path);
void posix2posixutf(Handle path);
void posixutf2posix(Handle path);
// Kept for the one converter of path forms, which calls it.
void posix2posix(Handle path);
void posixutf2hfs(Handle path);
// Kept for the bridge bundles' text services, which call it.
void posix2hfs(Handle path);
void hfs2posix(Handle path);
void hfs2posixutf(Handle path);
// The full HFS path, with long names and in the current text encoding, of the item of that name in the
// folder (of the folder itself for an empty name) in a new handle the caller disposes, and with `url`
// its file URL as a new string. 0; 227 when there is no such item (nothing is made); 37. The fifth
// argument is kept for the externals' table and not read.
int16_t newgetlongpath(ConstStr255Param name, int16_t vrefnum, int32_t dirid, Handle* out, int32_t reserved,
                       CFStringRef* url);
// The folder's full HFS path, each name followed by ":", as a short string in `out` of at most `room`
// bytes with its length byte: the names from the volume down, as many whole ones as fit (an unknown
// folder, or no room, gives the empty string). Always 0.
int16_t getpath(StringPtr out, int16_t room, int16_t vrefnum, int32_t dirid);
// Expands a leading "~" of the path text in place: 0, or 37 for an invalid handle or no memory.
int16_t tildexpand(Handle path);

// ---- splitting and tests ----
// 1 when the handle is valid, not empty and holds a ":" anywhere.
int16_t handispath(Handle text);
// Splits at the last ":": the folder part up to and including it (nil when there is none) and the last
// component (the whole text when there is none), both new handles; 0 or the memory error.
OSErr splitnames(Handle path, Handle* folder, Handle* leaf);
// The same on a length-prefixed path; each copy stops at a return or NUL. Answers the leaf's length.
int16_t shortsplitnames(ConstStr255Param path, StringPtr folder, StringPtr leaf);
// 1 when some component of the NUL-terminated HFS path is 32 bytes or longer.
int16_t pathHasLongComponent(const char* path);
