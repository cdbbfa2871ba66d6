// File URLs beside path texts and file references: URLs made from path texts, names in folders and
// references, files created by URL, and file URLs into and out of event descriptors with the coercions
// between a 'furl' descriptor and the other ways of naming a file.
//
// A file URL here is its text, "file:///home/ann/My%20Notes" (UTF-8, every byte outside the URL's own
// characters escaped), as the desktop passes it in drops, "open with" and its URI lists. A descriptor is
// a four-character type and its bytes, the form the event layer carries: 'furl' holds the URL's bytes,
// 'TEXT' text in the system text encoding, 'utxt' UTF-16 in host order, 'fsrf' an 80-byte file
// reference. The classic designators 'fss ', 'file', 'alis' and object specifiers ('obj ') name files
// by volume, folder id and alias record, which this file system does not keep: a coercion to or from
// them answers that it is not possible (-1700).
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

inline constexpr OSErr kErrFURLCoercion = -1700;       // the coercion is not possible
inline constexpr OSErr kErrFURLNotInPath = -2110;      // a name that cannot be put in a path
inline constexpr OSErr kErrFURLObjectNotMade = -4960;  // no URL (or its data) could be made
inline constexpr OSErr kErrFURLBadParameter = -50;

// One event descriptor: its type and bytes.
struct FileDesc {
    OSType type = 0;
    std::string data;
};

// ---- URLs ----
// The absolute form of a URL: a relative one ("notes/a%20b", "../x") resolved against the folder URL
// `base` (a file URL ending in "/"); an absolute one as it is. Empty when neither gives a file URL.
std::string furlresolve(const std::string& url, const std::string& base);
// The reference of the existing item a file URL names (relative ones resolved against `base`, which may
// be empty): 0, -43 when nothing is there, -50 for a text that is no file URL.
OSErr furltofsref(const std::string& url, const std::string& base, FSRef* ref);
// The file URL of a reference ("/" at the end for a folder); -50 for a reference never made.
OSErr FURLCreateFromFSRef(const FSRef* ref, std::string* url);
// The URL of a path text (system text encoding; a full or partial HFS path or a POSIX path, as the file
// commands read them) or of a name in the folder of the volume and folder id; a name ending in ":" is a
// folder. 0, or -43 when no URL results (a bad name, a folder that is not there).
OSErr FURLCreateFromComponents(Handle pathorname, int16_t vrefnum, int32_t dirid, std::string* url);
// Creates the empty file a URL names, with the type and creator: -50 without a URL, -43 when its folder
// is not there, else the file system's answer (dupFNErr when something has the name). `ref` may be null.
OSErr FURLCreateFileWithCFURL(const std::string& url, OSType type, OSType creator, FSRef* ref);

// ---- descriptors ----
// A 'furl' descriptor of the URL: -50 without a URL.
OSErr FURLCreateDescFromCFURL(const std::string& url, FileDesc* desc);
// The URL a descriptor holds: 'furl' its bytes; 'TEXT' and 'utxt' the text, escaped when it is no URL
// as it stands. 0; -1700 for any other type; -4960 when no URL results.
OSErr FURLCreateFromAEDesc(const FileDesc& desc, std::string* url);
// The 'furl' data given as another designator: 'TEXT' (system text encoding; -2110 when a character
// has no form there) and 'utxt' the URL's text, 'fsrf' the reference of the item (-43 when it does not
// exist). -4960 when the data is no URL, -1700 for any other wanted type.
OSErr FURLCoerceFURLPtrToDesc(const std::string& data, OSType wanted, FileDesc* out);
// Any designator as a 'furl' descriptor: 'fsrf' by its reference, 'furl', 'TEXT' and 'utxt' by their
// URL; -1700 for the others and for one that gives no URL.
OSErr FURLCoerceDescToFURL(const FileDesc& desc, FileDesc* out);

// ---- documents given to the program ----
// True when a program argument names a document to open: a file URL, or a path beginning with "/", "./",
// "../" or "~/" of an item that exists (the forms a desktop's "open with" and a shell give). *hfs is
// then the item's full HFS path in UTF-8.
bool documentargument(const char* argument, std::string* hfs);
