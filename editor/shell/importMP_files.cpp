// Batch imports of icon families, external bundles and AIFF sounds (see importMP_files.h).
#include "editor/shell/importMP_files.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/convMP.h"
#include "editor/shell/importMP.h"
#include "editor/store/starMP.h"
#include "editor/store/transMP.h"
#include "platform/cf/CFBundle.h"
#include "runtime/filesystem/navRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr ResType kIcons = FourCC("icns"), kSound = FourCC("snd ");
constexpr uint32_t kIcnsHeader = 8;
constexpr int32_t kSndHead = 14, kExtHeader = 64;
constexpr uint8_t kExtendedEncoding = 0xFF, kBaseFrequency = 60;
constexpr uint16_t kBufferCmd = 0x8050;
// The largest file imported whole as one resource.
constexpr uint64_t kMaxImportedFile = uint64_t(256) << 20;

#define CHECK(err, fn) checkerr(int16_t(err), "importMP", fn, __LINE__)

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
}

std::string cname(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void setpstring(const std::string& s, StringPtr out) {
    out[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(out + 1, s.data(), out[0]);
}

// The whole of a regular file; false when it is none, cannot be read or is larger than a resource
// imported from a file may be.
bool readwhole(const FSRef* file, std::vector<uint8_t>* bytes) {
    std::string path;
    if (FSRefMakePath(file, &path)) return false;
    return FSReadWholeFile(path, kMaxImportedFile, bytes) == noErr;
}

// The file's name without its last "." and what follows.
void resourcename(const FSRef* file, StringPtr out) {
    std::string path;
    FSRefMakePath(file, &path);
    std::string leaf = path.substr(path.rfind('/') + 1);
    if (const size_t dot = leaf.rfind('.'); dot != std::string::npos) leaf.resize(dot);
    setpstring(leaf, out);
    utf2legacystr(out);
}

void showalert(int16_t list, int16_t text, int16_t explanation) {
    Str255 t, e, none = {0};
    messagetext(list, text, t);
    messagetext(list, explanation, e);
    editorglobals.hooks.core.alert(kDialogIconCaution, t, e, 1, none, none);
}

// The first file of a batch: the project's name and place asked, the work file made and opened as the
// import's project. 0, or 1 when the batch must stop.
int16_t startbatch(const FSRef* file, int16_t count, uint64_t total, int16_t manyname, const char* fn) {
    EditorShellState& s = editorglobals.shell;
    s.batchid = kFirstObjectId;
    Str255 name;
    if (count == 1) {
        std::string path;
        FSRefMakePath(file, &path);
        Str255 leaf;
        setpstring(path.substr(path.rfind('/') + 1), leaf);
        importname(leaf, name);
    } else {
        editorstring(kImportErrors, manyname, name);
        static constexpr uint8_t kExtension[] = {4, 't', 'v', '4', '5'};
        appendstring(kExtension, name);
    }
    int16_t vol = 0;
    int32_t dir = 0;
    if (askimportplace(name, &vol, &dir)) return 1;
    if (FSVolumeIsLocked(vol)) {
        notemessage(kImportErrors, kVolumeLocked);
        return 1;
    }
    uint64_t freebytes = 0;
    if (FSGetVolumeFreeBytes(vol, &freebytes)) return 1;
    if (freebytes < total) {
        notemessage(kImportErrors, kNoRoom);
        return 1;
    }
    std::memcpy(s.batchname, name, size_t(name[0]) + 1);
    s.batchvol = vol;
    s.batchdir = dir;
    openimportwork(vol, dir, fn);
    s.importnextid = kFirstObjectId;
    s.importentries = 0;
    return 0;
}

// A batch stopped at a file it refuses: the work project is closed and its file deleted, so nothing of
// the batch is left. Answers 1, the batch's stop.
int16_t abandonbatch() {
    EditorShellState& s = editorglobals.shell;
    if (ProjectContext* ctx = s.importproject) {
        closestar(ctx);
        delete ctx;
        s.importproject = nullptr;
        Str255 work;
        importworkname(work);
        deletestar(s.batchvol, s.batchdir, work);
    }
    return 1;
}

// The file's message shown, then the batch abandoned: 1.
int16_t refusebatch(int16_t item) {
    showmessage(item);
    return abandonbatch();
}

// One file's resource added under the batch's next id; after the last file the project is finished
// and the file reference names it.
void addtobatch(Handle data, ConstStr255Param name, ResType type, FSRef* file, int16_t index, int16_t count,
                const char* fn) {
    EditorShellState& s = editorglobals.shell;
    Handle object = newxresobject(name, data);
    if (!object) CHECK(memFullErr, fn);
    addxres(object, name, s.batchid++, type);
    finishdirectory(kResourceDirectory, fn);
    if (index != count) return;
    ProjectContext* ctx = s.importproject;
    CHECK(flushstar(ctx), fn);
    CHECK(closestar(ctx), fn);
    delete ctx;
    s.importproject = nullptr;
    Str255 work;
    importworkname(work);
    FSRef workref{};
    CHECK(FSMakeFSRef(s.batchvol, s.batchdir, cname(work).c_str(), &workref), fn);
    std::string path;
    CHECK(FSRefMakePath(&workref, &path), fn);
    const std::string target = path.substr(0, path.rfind('/') + 1) + cname(s.batchname);
    FSDeleteFile(s.batchvol, s.batchdir, cname(s.batchname).c_str());
    CHECK(FSRenamePath(path.c_str(), target.c_str()), fn);
    CHECK(FSMakeFSRef(s.batchvol, s.batchdir, cname(s.batchname).c_str(), file), fn);
}

Handle handleof(const std::vector<uint8_t>& bytes) {
    Handle h = DebugNewHandle(Size(bytes.size()));
    if (h && !bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    return h;
}

}  // namespace

// ---- icon families ----

int16_t ReadIconFile(const std::vector<uint8_t>& b) {
    if (b.size() < kIcnsHeader || be32(b.data()) != kIcons || be32(b.data() + 4) != b.size())
        return kBadFileFormat;
    for (size_t at = kIcnsHeader; at < b.size();) {
        if (b.size() - at < kIcnsHeader) return kBadFileFormat;
        const uint32_t length = be32(b.data() + at + 4);
        if (length < kIcnsHeader || length > b.size() - at) return kBadFileFormat;
        at += length;
    }
    return 0;
}

int16_t importicns(FSRef* file, int16_t index, int16_t count, uint64_t total) {
    static constexpr const char* fn = "importicns";
    if (index == 1 && startbatch(file, count, total, kIconsName, fn)) return 1;
    // A file that cannot be read, or is no icon family, is refused with its message.
    std::vector<uint8_t> bytes;
    if (!readwhole(file, &bytes)) return refusebatch(kReadError);
    if (ReadIconFile(bytes)) return refusebatch(kPositionError);
    Str255 name;
    resourcename(file, name);
    Handle data = handleof(bytes);
    if (!data) CHECK(memFullErr, fn);
    addtobatch(data, name, kIcons, file, index, count, fn);
    return 0;
}

// ---- external bundles ----

bool bundleexternal(const FSRef* bundle, ResType* type, std::string* executable) {
    std::string folder;
    if (FSRefMakePath(bundle, &folder) || !FSRefIsFolder(bundle)) return false;
    CFInfoValue info;
    if (!CFReadInfoFile(folder + "/Info.plist", &info)) return false;
    const CFInfoValue* declared = nullptr;
    const CFInfoValue* exe = nullptr;
    for (const CFInfoEntry& e : info.entries) {
        if (e.key == "TVExternalType" && e.value.kind == CFInfoValue::kString) declared = &e.value;
        if (e.key == "CFBundleExecutable" && e.value.kind == CFInfoValue::kString) exe = &e.value;
    }
    if (!declared || !exe || declared->text.empty() || declared->text.size() > 4 || exe->text.empty() ||
        exe->text.size() > 255 || exe->text.find('/') != std::string::npos)
        return false;
    for (unsigned char ch : declared->text + exe->text)
        if (ch < 0x20 || ch > 0x7E) return false;
    std::string t = declared->text;
    t.resize(4, ' ');
    *type = OSType(uint8_t(t[0])) << 24 | OSType(uint8_t(t[1])) << 16 | OSType(uint8_t(t[2])) << 8 |
            uint8_t(t[3]);
    *executable = folder + "/" + exe->text;
    FSRef ref{};
    return executable->size() <= 2048 && FSPathMakeRef(executable->c_str(), &ref, nullptr) == noErr &&
           !FSRefIsFolder(&ref);
}

int16_t importbundlex(FSRef* file, int16_t index, int16_t count, uint64_t total) {
    static constexpr const char* fn = "importbundlex";
    if (index == 1 && startbatch(file, count, total, kBundlesName, fn)) return 1;
    ResType type = 0;
    std::string executable;
    if (!bundleexternal(file, &type, &executable)) {
        return refusebatch(kNotABundle);
    }
    FSRef exe{};
    std::vector<uint8_t> bytes;
    CHECK(FSPathMakeRef(executable.c_str(), &exe, nullptr), fn);
    if (!readwhole(&exe, &bytes)) return refusebatch(kReadError);
    Str255 name;
    setpstring(executable.substr(executable.rfind('/') + 1), name);
    Handle data = handleof(bytes);
    if (!data) CHECK(memFullErr, fn);
    addtobatch(data, name, type, file, index, count, fn);
    return 0;
}

// ---- AIFF and AIFF-C sounds ----

namespace {

// The seen-mask bits of the known chunks.
struct Chunk {
    OSType type;
    uint32_t bit;
};
constexpr Chunk kChunks[] = {{FourCC("FORM"), 1},    {FourCC("FVER"), 2},    {FourCC("COMM"), 4},
                             {FourCC("SSND"), 8},    {FourCC("MARK"), 16},   {FourCC("INST"), 32},
                             {FourCC("MIDI"), 64},   {FourCC("AESD"), 128},  {FourCC("APPL"), 256},
                             {FourCC("COMT"), 512},  {FourCC("NAME"), 1024}, {FourCC("AUTH"), 4096},
                             {FourCC("(c) "), 8192}, {FourCC("ANNO"), 16384}};
constexpr uint32_t kAIFCVersion1 = 0xA2805140;

// The compression types the editor knows: samples and bytes of one packet, bytes of a decoded sample
// (0: the chunk's own sample size).
struct Compression {
    OSType type;
    int16_t bytesperpacket;
    int16_t bytespersample;
};
constexpr Compression kCompressions[] = {
    {FourCC("NONE"), 0, 0},  {FourCC("twos"), 0, 0}, {FourCC("raw "), 1, 1}, {FourCC("ulaw"), 1, 2},
    {FourCC("ima4"), 34, 2}, {FourCC("MAC3"), 2, 1}, {FourCC("MAC6"), 1, 1}, {FourCC("ADPM"), 1, 2},
    {FourCC("cdx2"), 1, 2},  {FourCC("cdx4"), 1, 2}};

// An 80-bit extended number as 16.16 fixed point: 0 for 65536 and more (and for negative numbers).
uint32_t extendedtofixed(const uint8_t* p) {
    const int exponent = int(be16(p) & 0x7FFF) - 16383;
    if (be16(p) & 0x8000) return 0;
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; i++) mantissa = mantissa << 8 | p[2 + i];
    if (mantissa == 0 || exponent < -16) return 0;  // under 1/65536
    if (exponent >= 16) return 0;
    const int shift = 63 - exponent - 16;  // the mantissa's binary point sits after its top bit
    return uint32_t(mantissa >> shift);
}

}  // namespace

int16_t ASoundGetAIFFHeader(const std::vector<uint8_t>& f, SoundDescription* desc, uint32_t* offset,
                            uint32_t* length) {
    *offset = 0, *length = 0;
    uint32_t seen = 0;
    OSType form = 0;
    uint64_t at = 0;
    while (true) {
        if (at + 8 > f.size()) break;
        const uint8_t* c = f.data() + at;
        const OSType type = be32(c);
        const uint64_t size = be32(c + 4);
        uint32_t bit = 0;
        for (const Chunk& k : kChunks)
            if (k.type == type) bit = k.bit;
        if (bit && (seen & bit)) return kBadFileFormat;
        if (!seen && type != FourCC("FORM")) break;
        seen |= bit;
        if (type == FourCC("FORM")) {
            if (at + 12 > f.size()) break;
            form = be32(c + 8);
            at += 12;
        } else {
            const uint64_t avail = f.size() - at;
            if (type == FourCC("FVER")) {
                if (avail < 12) return kBadFileFormat;
                if (be32(c + 8) != kAIFCVersion1) return kBadAIFCVersion;
            } else if (type == FourCC("SSND")) {
                if (avail < 16 || size < 8) return kBadFileFormat;
                const uint64_t dataoffset = be32(c + 8);
                if (dataoffset > size - 8) return kBadFileFormat;
                *offset = uint32_t(at + 16 + dataoffset);
                *length = uint32_t(size - 8 - dataoffset);
            } else if (type == FourCC("COMM")) {
                if (avail < 26 || (form == FourCC("AIFC") && avail < 30)) return kBadFileFormat;
                const int16_t channels = int16_t(be16(c + 8));
                const int16_t bits = int16_t(be16(c + 14));
                const OSType compression = form == FourCC("AIFC") ? be32(c + 26) : FourCC("NONE");
                desc->channels = channels;
                desc->samplerate = extendedtofixed(c + 16);
                desc->format = compression;
                const Compression* known = nullptr;
                for (const Compression& k : kCompressions)
                    if (k.type == compression) known = &k;
                if (!known) {
                    notemessage(kSoundAlerts, kUnknownCompression);
                } else {
                    const int16_t bytes =
                        known->bytespersample ? known->bytespersample : int16_t((bits + 7) / 8);
                    const int16_t packet = known->bytesperpacket ? known->bytesperpacket : bytes;
                    desc->samplesize = int16_t(bytes * 8);
                    desc->bytesperframe = int16_t(packet * channels);
                }
            }
            at += 8 + size + (size & 1);
        }
        if ((seen & 4) && (seen & 8)) break;
    }
    return 0;
}

int16_t importaiff(FSRef* file, int16_t index, int16_t count, uint64_t total) {
    static constexpr const char* fn = "importaiff";
    if (index == 1 && startbatch(file, count, total, kSoundsName, fn)) return 1;
    // A file that cannot be read, or whose chunks do not make a sound, is refused with its message.
    std::vector<uint8_t> bytes;
    if (!readwhole(file, &bytes)) return refusebatch(kReadError);
    SoundDescription d;
    uint32_t offset = 0, length = 0;
    if (ASoundGetAIFFHeader(bytes, &d, &offset, &length)) return refusebatch(kPositionError);
    if (d.bytesperframe != 1 && d.bytesperframe != 2 && d.bytesperframe != 4) {
        showalert(kSoundAlerts, kFrameSizeText, kFrameSizeExplanation);
        return abandonbatch();
    }
    Handle data = DebugNewHandleClear(Size(kSndHead + kExtHeader) + Size(length));
    if (!data) {
        showalert(kSoundAlerts, kNoMemoryText, kNoMemoryExplanation);
        return abandonbatch();
    }
    // The sample data: a file that ends before it is refused.
    if (uint64_t(offset) + length > bytes.size()) {
        DebugDisposeHandle(data);
        return refusebatch(kPositionError);
    }
    uint8_t* p = HandlePtr(data);
    put16(p, 2);  // format 2, reference count 0, one command
    put16(p + 4, 1);
    put16(p + 6, kBufferCmd);
    put32(p + 10, kSndHead);  // parameter 2: the sound header's offset
    uint8_t* h = p + kSndHead;
    put32(h + 4, uint32_t(d.channels));
    put32(h + 8, d.samplerate);
    h[20] = kExtendedEncoding;
    h[21] = kBaseFrequency;
    put32(h + 22, length / uint32_t(d.bytesperframe));
    put16(h + 48, uint16_t(d.samplesize));
    // The samples keep the big-endian order of the file, which is the stored order of a sound; each
    // channel's sample stays in its place.
    if (length) std::memcpy(p + kSndHead + kExtHeader, bytes.data() + offset, length);
    const Size size = GetHandleSize(data);
    if (length >= 2) p[size - 1] = p[size - 2] = 0;
    Str255 name;
    resourcename(file, name);
    addtobatch(data, name, kSound, file, index, count, fn);
    return 0;
}

}  // namespace pellamy
