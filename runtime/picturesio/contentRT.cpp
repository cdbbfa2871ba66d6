// Content types and file content for fields (see contentRT.h).
#include "runtime/picturesio/contentRT.h"

#include "platform/documents/Documents.h"
#include "platform/files/Files.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct KindName {
    const char* name;
    int16_t kind;
};
// The whole table is scanned and a later match would replace an earlier one, so keep each name
// unique. Several names may share a kind.
constexpr KindName kKinds[] = {
    {"pict", kContentPicture},
    {"pic", kContentPicture},
    {"pct", kContentPicture},
    {"gif", kContentGIF},
    {"jpeg", kContentJPEG},
    {"jpg", kContentJPEG},
    {"text", kContentText},
    {"txt", kContentText},
    {"rtf", kContentRTF},
    {"rtfd", kContentRTFD},
    {"htm", kContentHTML},
    {"html", kContentHTML},
    {"utxt", kContentUTF16},
    {"utf8", kContentUTF8},
    {"doc", kContentWord},
    {"docx", kContentWordXML},
    {"webarchive", kContentWebArchive},
};

// The head of a UTF-16 clipping: two zero bytes, two more, "utxt", then a 4-byte big-endian length.
constexpr size_t kClippingHead = 12;
// The memory-pressure request of a read: three times the size and some room.
constexpr int64_t kReadSlack = 40000;

bool extensionis(const std::string& extension, const char* name) {
    return strcasecmp(extension.c_str(), name) == 0;
}

// A file missing from an existing folder also gives ENOENT, so it answers the same as a missing
// folder. Call this before anything else can change errno.
int16_t openerror(int err) {
    if (err == ENOENT || err == ENOTDIR) return kErrNoSuchVolume;
    if (err == EACCES || err == EPERM) return kErrAccessDenied;
    return kErrBadFileReference;
}

}  // namespace

// The kind is reset first, so an extension outside the table, the empty one included, ends as
// kContentUnknown. For kinds other than picture, the picture field keeps its value.
int16_t url_set_type(UrlContext* context, const std::string& extension) {
    context->kind = kContentUnknown;
    for (const KindName& k : kKinds)
        if (extensionis(extension, k.name)) context->kind = k.kind;
    if (context->kind == kContentPicture) context->picture = 0;
    return 0;
}

std::string typefromurlh(Handle text) {
    if (!HandleIsLive(text) || GetHandleSize(text) <= 1) return std::string();
    const std::string s(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text)));
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return std::string();
    return s.substr(dot + 1);
}

// The search covers the whole text, so a "." in a folder name counts: "/a.b/c" gives "b/c". Pass a
// bare file name.
std::string typefromurl(const std::string& text) {
    const size_t dot = text.rfind('.');
    if (text.size() <= 1 || dot == std::string::npos || dot + 1 == text.size()) return std::string();
    return text.substr(dot + 1);
}

// The buffer is not copied and must stay alive until url_decompress has run. Buffers of 100 and
// then 50 bytes bring the total to 150, which sizes the memory request when the decoder runs out.
void url_set_buf(UrlContext* context, const uint8_t* buffer, int32_t length) {
    context->buffer = buffer;
    context->length = length;
    context->total = length ? context->total + length : 0;
}

namespace {

// What a step of the RTF decoder answered: 0 for none; memFullErr asks for twice the bytes read so far
// and answers kErrNoMemory; any other error answers `failed`.
int16_t decoderanswer(const UrlContext* context, int16_t err, int16_t failed) {
    if (err == 0) return 0;
    if (err == memFullErr) {
        nomemory(context->total * 2);
        return kErrNoMemory;
    }
    return failed;
}

}  // namespace

int16_t url_decompress_init(UrlContext* context) {
    if (context->kind != kContentRTF) return 0;
    // Passing err twice hands back the decoder's own code for failures other than memory, where
    // url_decompress answers kErrRTFNotStreamed.
    const int16_t err = RTFInitialize(&context->output, &context->decoder);
    return decoderanswer(context, err, err);
}

int16_t url_decompress(UrlContext* context) {
    if (context->kind != kContentRTF) return 0;
    const int16_t err = RTFDecode(context->output, context->buffer, context->length, &context->decoder);
    return decoderanswer(context, err, kErrRTFNotStreamed);
}

int16_t url_decompress_done(UrlContext* context) {
    if (context->kind != kContentRTF) return 0;
    RTFDone(context->output, &context->decoder);
    // The handle is cleared so that the context keeps no reference to the output after the decoder
    // has ended.
    context->output = nilhandle;
    return 0;
}

int16_t getextdata(const std::string& path, int16_t* kind, Handle* out) {
    *out = nilhandle;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return openerror(errno);
    // Kept to restore the kind when the size check fails; later failures leave the updated kind in
    // place.
    const int16_t callerkind = *kind;
    // Without a "/", rfind gives npos, and adding 1 wraps to 0, so the whole path is used.
    const std::string extension = typefromurl(path.substr(path.rfind('/') + 1));
    // These two extensions override the caller's kind. Others only turn an unknown kind into text,
    // so an unknown .html file comes back as kContentText.
    if (extensionis(extension, "rtf"))
        *kind = kContentRTF;
    else if (extensionis(extension, "utxt"))
        *kind = kContentUTF16;
    else if (*kind == kContentUnknown)
        *kind = kContentText;
    std::fseek(f, 0, SEEK_END);
    int64_t size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A failed ftell gives -1 and lands here too, answered as unreadable rather than empty.
    if (size <= 0) {
        std::fclose(f);
        *kind = callerkind;
        return size == 0 ? int16_t(kErrFileEmpty) : int16_t(kErrBadFileReference);
    }
    int64_t offset = 0;
    bool plist = false;
    uint8_t head[kClippingHead] = {};
    if (size > 7 && extensionis(extension, "plist") && std::fread(head, 1, 8, f) == 8)
        plist = std::memcmp(head, "bplist00", 8) == 0;
    // A compiled script answers with its source text.
    if (size > 7 && extensionis(extension, "scpt") && std::fread(head, 1, 8, f) == 8 &&
        std::memcmp(head, "FasdUAS ", 8) == 0) {
        std::fclose(f);
        FSRef ref{};
        if (FSPathMakeRef(path.c_str(), &ref, nullptr) != noErr) return kErrBadFileReference;
        return decompilescript(&ref, out);
    }
    if (callerkind != kContentCaller && size > 11 && extensionis(extension, "txtn")) {
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(head, 1, kClippingHead, f) == kClippingHead && head[0] == 0 && head[1] == 0 &&
            std::memcmp(head + 4, "utxt", 4) == 0) {
            // The bytes are widened before shifting so that a first byte of 0x80 or more cannot
            // turn the length negative.
            const int64_t length =
                int64_t(head[8]) << 24 | int64_t(head[9]) << 16 | int64_t(head[10]) << 8 | head[11];
            offset = int64_t(kClippingHead);
            // The stored length is capped by what follows the head: an 18-byte file with length 4
            // yields min(4, 6) = 4 bytes.
            size = std::min(length, size - offset);
        }
    }
    // A longer file is cut without an error. Capping first also bounds the memory request at
    // 150,040,000 bytes.
    size = std::min(size, kContentMaxBytes);
    if (nomemoryfor(size * 3 + kReadSlack)) {
        std::fclose(f);
        return kErrNoMemory;
    }
    Handle h = NewHandle(Size(size));
    if (!HandleIsLive(h)) {
        std::fclose(f);
        return kErrNoMemory;
    }
    // The signature checks above moved the file position, so it is set again here.
    std::fseek(f, long(offset), SEEK_SET);
    const bool read = std::fread(HandlePtr(h), 1, size_t(size), f) == size_t(size);
    std::fclose(f);
    if (!read) {
        DisposeHandle(h);
        return kErrBadFileReference;
    }
    if (plist) {
        std::string xml;
        // If the conversion fails, the handle keeps the raw binary bytes and the call still
        // succeeds.
        if (DocumentBinaryPlistToXML(HandlePtr(h), size_t(size), &xml)) {
            SetHandleSize(h, Size(xml.size()));
            // The size is read back to detect a failed resize before the copy, and HandlePtr is
            // taken anew because resizing may move the block.
            if (GetHandleSize(h) != Size(xml.size())) {
                DisposeHandle(h);
                return kErrNoMemory;
            }
            std::memcpy(HandlePtr(h), xml.data(), xml.size());
        }
    }
    *out = h;
    return 0;
}
