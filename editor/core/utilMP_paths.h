// The editor's file-system helpers: file references from a folder and a name or from a POSIX path,
// path texts between the HFS and POSIX styles and between encodings, a path split into volume, folder
// and name, a leading "~", text between encodings, folders tested and deleted, the open dialog's type
// list, preference values as handles and the order of file names.
//
// Path texts are zero-ended texts in handles unless said otherwise; names are short strings (UTF-8
// where they name files). An HFS path "home:ann:Notes" names /home/ann/Notes (runtime/valuecore/
// pathformRT.h). Where the runtime has a routine of the same name, the editor's form is the one here;
// a call that sees both (a handle or a record among its arguments brings the runtime's in) names it
// pellamy::NAME. Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/files/Files.h"
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "runtime/objectrefs/convertRT.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The errors of these helpers.
inline constexpr OSErr kErrUnreadable = -41;  // memory, or text that can't be read
inline constexpr OSErr kErrNotFound = -43;
inline constexpr OSErr kErrParameter = -50;
inline constexpr OSErr kErrNoMemory = -108;
inline constexpr OSErr kErrNotAFolder = -120;
// The text-encoding hint that asks for the system's encoding.
inline constexpr TextEncoding kSystemEncodingHint = 0xFFFF;

// The reference of the item `name` (UTF-8; empty: the folder itself) in the folder.
OSErr FSMakeFSRef(int16_t vrefnum, int32_t dirid, ConstStr255Param name, FSRef* ref);
// Whether the reference names an item that is there.
bool myFSIsFSRefValid(const FSRef* ref);
// The reference of a POSIX path (Mac Roman, made absolute from the working folder): 0 or -43.
int16_t posixpath2fsref(const char* path, FSRef* ref);
// The absolute file URL of a POSIX path (Mac Roman): 0 or -43.
int16_t posixpath2url(const char* path, std::string* url);
// Converts the path text in place from one style (kCFURLPOSIXPathStyle, kCFURLHFSPathStyle) and
// encoding to another, made absolute from the working folder and zero-ended; a text that can't be read
// is left. 0, or the error of adding the zero.
int16_t convertPathTypeAndEncoding(Handle path, int16_t fromstyle, CFStringEncoding fromenc, int16_t tostyle,
                                   CFStringEncoding toenc);
// HFS style in Mac Roman to POSIX style in UTF-8.
int16_t hfs2posixutf(Handle path);
// The volume, folder and name (UTF-8) of an HFS path, or of a bare name in the given folder (0: the
// default folder's volume and folder, written back): 0 when found, else 1. `ref` may be null.
int16_t decomposepath(Handle path, StringPtr name, int16_t* vrefnum, int32_t* dirid, FSRef* ref);
// "~" at the start becomes $HOME: 0, or -41 for an invalid handle, no HOME or no memory.
int16_t tildexpand(Handle path);
// The name as UTF-8: true when it fits in 255 bytes.
bool hfsunistr255tostring(const HFSUniStr255* name, StringPtr out);
// The name (in the encoding; kSystemEncodingHint the system's) as a decomposed Unicode name: 0, -50
// without an out, or the converter's error.
OSErr HFSNameGetUnicodeName(ConstStr255Param name, TextEncoding encoding, HFSUniStr255* out);
// The handle's text from one encoding to another in place, CR LF and LF made CR, "?" for what the
// target lacks: 0, -41 for text that can't be read, or the memory error.
OSErr cfconvertextencoding(Handle h, CFStringEncoding from, CFStringEncoding to);
// The handle's text from one Unicode format to another in place: 0, the converter's error, or -108.
OSErr convertextencoding(Handle h, int32_t from, int32_t to);
// Deleting a folder with all it holds is the runtime's FSDeleteContainer (runtime/filesystem/
// fileopsRT.h), which answers -120 for an item that is no folder.

// True while the editor's two-byte encoding is set and a byte of the string belongs to a two-byte
// character of it.
bool stringismultibyte(ConstStr255Param s);
// Whether the reference names a folder, or an item that is no folder (false when it can't be read).
bool fsisfolder(const FSRef* ref);
bool fsisfile(const FSRef* ref);
// True when the full HFS path names a folder, with its folder id and volume.
bool dirthere(ConstStr255Param path, int32_t* dirid, int16_t* vrefnum);
// Closes the file and makes its writes durable: the close's error.
OSErr fsclose(int16_t refnum);
// The open dialog's type list: the creator, a reserved word, the count, the types and 4 spare bytes;
// none without types or memory.
Handle NavCreateOpenHandle(OSType creator, int16_t count, const OSType* types);
// A new handle of the bytes of the data value of the key; none otherwise (a value of another kind is
// removed from the domain).
Handle CFPreferencesGetAppHandleValue(CFStringRef key, CFStringRef application);
// The order of two file names, capitals and small letters alike: -1, 0 or 1.
int32_t FastUnicodeCompare(const UniChar* a, int32_t alength, const UniChar* b, int32_t blength);

}  // namespace pellamy
