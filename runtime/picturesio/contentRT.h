// Content types and file content for fields: the content kind of a file name's extension
// (`url_set_type`, `typefromurlh`, `typefromurl`), the reading of a file's data with the few formats that
// need treatment of their own (`getextdata`), and the streaming front end that runs the RTF decoder over
// a buffer (`url_set_buf`, `url_decompress_init`, `url_decompress`, `url_decompress_done`).
//
// Files of this system carry no type codes: every file is read as an untyped one, its kind and its
// treatment coming from its name's extension. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/picturesio/rtfdecodeRT.h"

#include <cstdint>
#include <string>

// The content kinds (`ContentKind`).
inline constexpr int16_t kContentPicture = 1, kContentGIF = 2, kContentJPEG = 3, kContentText = 9,
                         kContentRTF = 10, kContentRTFD = 11, kContentHTML = 13, kContentUTF16 = 14,
                         kContentUTF8 = 15, kContentCaller = 17, kContentWord = 18, kContentWordXML = 19,
                         kContentWebArchive = 20, kContentUnknown = 25;
// The most bytes getextdata reads of a file.
inline constexpr int64_t kContentMaxBytes = 50000000;

// The caller's working record of one content transfer, zero-filled before use.
struct UrlContext {
    int16_t kind = 0;
    int16_t picture = 0;  // cleared when the kind becomes a picture
    const uint8_t* buffer = nullptr;
    int32_t length = 0;
    int32_t total = 0;  // the bytes passed so far; an empty buffer resets it
    Handle output = nilhandle;
    RTFState decoder;
};

// Sets the context's kind from the extension (any case); 0.
int16_t url_set_type(UrlContext* context, const std::string& extension);
// The extension of a name or path text: the bytes after its last ".", when that "." is neither the first
// byte nor the last; else empty.
std::string typefromurlh(Handle text);
// The same for a short text, except that a "." in the first position counts too.
std::string typefromurl(const std::string& text);
void url_set_buf(UrlContext* context, const uint8_t* buffer, int32_t length);
// RTF (kind 10): starts, feeds and ends the decoder on the context's output; other kinds do nothing and
// answer 0. 37 when memory runs out, 191 when the decoder fails. Done disposes the output: the caller
// copies it first.
int16_t url_decompress_init(UrlContext* context);
int16_t url_decompress(UrlContext* context);
int16_t url_decompress_done(UrlContext* context);

// Reads the file's content into a new handle (*out), updating *kind: .rtf files are RTF, .utxt UTF-16,
// an unknown kind plain text; a binary property list (.plist) comes as its XML text, a UTF-16 clipping
// (.txtn, unless the kind is 17) as its text. At most kContentMaxBytes are read. 0, or 37 no memory, 163
// the file is empty (the kind as it was), 183 the file cannot be read, 186 no such folder, 235 access
// denied. A failure hands back no handle.
int16_t getextdata(const std::string& path, int16_t* kind, Handle* out);
