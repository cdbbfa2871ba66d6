// Path texts: the two path styles (HFS colon paths and POSIX slash paths) in the script's encodings,
// file URLs, the two-byte script tests every conversion asks, and the small splitters and tests of path
// texts.
//
// An HFS path here names a POSIX path by its components: "home:ann:Notes" is /home/ann/Notes (the root's
// own name is empty, so a full path begins with its top folder), a text that begins with ":" counts from
// a folder, every further empty component ("a::b") goes one folder up, and a folder's path ends in ":".
// A "/" inside an HFS name is a ":" in the POSIX name and the other way round. The components "." and
// "..", which no HFS name can spell, make a path that maps to nothing. Texts are in the system text
// encoding (MacRoman, or the two-byte script's while one is active) unless an operation says otherwise.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

// Path styles by the URL path-style numbers.
inline constexpr int16_t kCFURLPOSIXPathStyle = 0;
inline constexpr int16_t kCFURLHFSPathStyle = 1;

// ---- the two-byte script state ----
int16_t in_two_byte_world();               // the two-byte mode flag
int16_t two_byte_script();                 // the two-byte script code, whatever the flag
int16_t two_byte_script_is_active();       // both the flag and the script code are set
CFStringEncoding current_text_encoding();  // the script code while active, else MacRoman
CFStringEncoding current_path_encoding();  // UTF-8 while a two-byte script is active, else MacRoman
// Kept for the bridge bundles' text services, which call it.
int16_t allowUnixCallbacks();

// ---- conversions ----
// The bytes in one encoding re-encoded in another; false when they are not valid in the first or a
// character has no form in the second.
bool recodetext(const uint8_t* bytes, size_t length, CFStringEncoding from, CFStringEncoding to,
                std::string* out);
// Bytes in an encoding as text of the system text encoding (current_text_encoding) with returns for line
// ends (a return and line feed pair, or a line feed alone, becomes one return); characters it cannot spell
// become "?". Bytes not valid in the encoding are read as MacRoman.
std::string systemtext(const uint8_t* bytes, size_t n, CFStringEncoding from);

// The absolute POSIX path (UTF-8) of an HFS path given in UTF-8, a relative one counted from `base` (an
// absolute POSIX folder path). bdNamErr for a component longer than 255 bytes, ".", "..", or "::" past
// the root; a folder path's final ":" is dropped.
OSErr hfsutf8toposix(const std::string& hfs, const std::string& base, std::string* posix);
// The HFS path (UTF-8) of an absolute POSIX path (UTF-8); "." components are dropped and ".." ones
// climb; a path that ends in "/" gives a folder path ending in ":". A relative path counts from the
// working directory.
std::string posixtohfsutf8(const std::string& posix);
// "~" at the start of a POSIX path becomes $HOME (only the "~": "~joe/x" is $HOME followed by "joe/x").
std::string tildexpanded(const std::string& posix);
// A file URL ("file:///a%20b") of an absolute POSIX path, and back; the way back is false for a URL of
// another scheme or host, a malformed escape, or an escaped NUL.
std::string posixtofileurl(const std::string& posix);
bool fileurltoposix(const std::string& url, std::string* posix);

// Rewrites the path text in place from one style and encoding to another; leaves it as it was when it
// cannot be converted. A POSIX source's leading "~" is the home folder.
void convertPathTypeAndEncoding(Handle path, int16_t fromstyle, CFStringEncoding fromenc, int16_t tostyle,
                                CFStringEncoding toenc);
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
