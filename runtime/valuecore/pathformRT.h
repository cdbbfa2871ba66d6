// The one converter of path texts between the two path styles (HFS colon paths and POSIX slash paths)
// and the script's encodings, which every path of the runtime goes through, and the two-byte script
// state that every text conversion asks.
//
// An HFS path here names a POSIX path by its components: "home:ann:Notes" is /home/ann/Notes (the root's
// own name is empty, so a full path begins with its top folder), a text that begins with ":" counts from
// a folder (the working directory), every further empty component ("a::b") goes one folder up, and a
// folder's path ends in ":". A "/" inside an HFS name is a ":" in the POSIX name and the other way round.
// The components "." and "..", which no HFS name can spell, make a path that maps to nothing. The root
// itself, which has no name to give, is the text "/" alone (so an item named ":" at the top cannot be
// named by its path).
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

// The HFS path of the root folder.
inline constexpr char kRootPathText[] = "/";

// Path styles by the URL path-style numbers.
inline constexpr int16_t kCFURLPOSIXPathStyle = 0;
inline constexpr int16_t kCFURLHFSPathStyle = 1;

// ---- the two-byte script state ----
int16_t in_two_byte_world();               // the two-byte mode flag
int16_t two_byte_script();                 // the two-byte script code, whatever the flag
int16_t two_byte_script_is_active();       // both the flag and the script code are set
CFStringEncoding current_text_encoding();  // the script code while active, else MacRoman
CFStringEncoding current_path_encoding();  // UTF-8 while a two-byte script is active, else MacRoman

// ---- conversions ----
// The bytes in one encoding re-encoded in another; false when they are not valid in the first or a
// character has no form in the second.
bool recodetext(const uint8_t* bytes, size_t length, CFStringEncoding from, CFStringEncoding to,
                std::string* out);
// The absolute POSIX path (UTF-8) of an HFS path given in UTF-8, a relative one counted from `base` (an
// absolute POSIX folder path). bdNamErr for a component longer than 255 bytes, ".", "..", or "::" past
// the root; a folder path's final ":" is dropped.
OSErr hfsutf8toposix(const std::string& hfs, const std::string& base, std::string* posix);
// The HFS path (UTF-8) of an absolute POSIX path (UTF-8); "." components are dropped and ".." ones
// climb; a path that ends in "/" gives a folder path ending in ":", and the root gives "/". A relative
// path counts from the working directory.
std::string posixtohfsutf8(const std::string& posix);
// "~" at the start of a POSIX path becomes $HOME (only the "~": "~joe/x" is $HOME followed by "joe/x").
std::string tildexpanded(const std::string& posix);
// Rewrites the path text in place from one style and encoding to another; leaves it as it was when it
// cannot be converted. A POSIX source's leading "~" is the home folder.
void convertPathTypeAndEncoding(Handle path, int16_t fromstyle, CFStringEncoding fromenc, int16_t tostyle,
                                CFStringEncoding toenc);

// A POSIX path as volume, folder and name (a bare name is in the working folder): false when it names no
// file in a folder the file system knows.
bool splitposixpath(const std::string& path, int16_t* vrefnum, int32_t* dirid, Str255 name);
