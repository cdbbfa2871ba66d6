// Resource files read from resource forks (see ResourceFiles.h).
//
// The fork: a 16-byte header (offsets and lengths of the data area and the map), the data area (each
// resource a 32-bit length and its bytes) and the map: a copy of the header, 6 bytes kept for the
// platform (a handle and a reference number), the 16-bit file attributes, the offsets (from the map) of
// the type list and the name list;
// the type list a 16-bit count less one and 8-byte entries (type, count less one, offset of its
// reference list from the type list); each reference 12 bytes (id, name offset, attributes and a
// 24-bit data offset, 4 bytes kept for a handle). All big-endian.
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/LayerState.h"

#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstring>

namespace {

using OneResource = PlatResourcesState::OneResource;
using OpenFile = PlatResourcesState::OpenFile;
using Chain = PlatResourcesState::Chain;
Chain& chain() {
    return platresources.chain;
}

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

constexpr size_t kHeader = 16;
constexpr size_t kMapFixed = 28;
constexpr size_t kTypeEntry = 8;
constexpr size_t kRefEntry = 12;

// Reads the map; false when any part of it lies outside the fork.
bool readmap(const std::vector<uint8_t>& b, OpenFile* f) {
    if (b.size() < kHeader) return false;
    const uint64_t data = get32(&b[0]), map = get32(&b[4]), datalen = get32(&b[8]), maplen = get32(&b[12]);
    if (data + datalen > b.size() || map + maplen > b.size() || maplen < kMapFixed) return false;
    const uint8_t* m = &b[size_t(map)];
    const uint64_t typelist = map + get16(m + 24);
    const uint64_t namelist = map + get16(m + 26);
    if (typelist + 2 > map + maplen) return false;
    const int32_t ntypes = int32_t(get16(&b[size_t(typelist)])) + 1;
    // An empty map stores 0xFFFF: no types.
    if (get16(&b[size_t(typelist)]) == 0xFFFF) return true;
    if (typelist + 2 + uint64_t(ntypes) * kTypeEntry > map + maplen) return false;
    for (int32_t t = 0; t < ntypes; t++) {
        const uint8_t* e = &b[size_t(typelist + 2 + uint64_t(t) * kTypeEntry)];
        const ResType type = get32(e);
        const int32_t count = int32_t(get16(e + 4)) + 1;
        const uint64_t refs = typelist + get16(e + 6);
        if (refs + uint64_t(count) * kRefEntry > map + maplen) return false;
        f->types.push_back(type);
        for (int32_t r = 0; r < count; r++) {
            const uint8_t* ref = &b[size_t(refs + uint64_t(r) * kRefEntry)];
            const uint64_t at = data + (get32(ref + 4) & 0xFFFFFF);
            if (at + 4 > data + datalen) return false;
            const uint32_t length = get32(&b[size_t(at)]);
            if (at + 4 + length > data + datalen) return false;
            OneResource one{type, int16_t(get16(ref)), uint32_t(at + 4), length, {}};
            // A name that lies outside the map is no name; the resource itself is sound.
            if (const uint16_t nameat = get16(ref + 2); nameat != 0xFFFF) {
                const uint64_t n = namelist + nameat;
                if (n < map + maplen && n + 1 + b[size_t(n)] <= map + maplen)
                    one.name.assign(&b[size_t(n) + 1], &b[size_t(n) + 1] + b[size_t(n)]);
            }
            f->resources.push_back(std::move(one));
        }
    }
    return true;
}

OpenFile* find(ResFileRefNum refnum) {
    for (OpenFile& f : chain().files)
        if (f.refnum == refnum) return &f;
    return nullptr;
}

}  // namespace

OSErr OpenResourceBytes(const std::vector<uint8_t>& fork, ResFileRefNum* refNum) {
    *refNum = -1;
    if (fork.empty()) {
        SetResError(eofErr);
        return eofErr;
    }
    OpenFile f;
    if (!readmap(fork, &f)) {
        SetResError(mapReadErr);
        return mapReadErr;
    }
    Chain& c = chain();
    f.refnum = c.next++;
    if (c.next <= 0) c.next = 1;
    f.fork = fork;
    c.files.push_back(std::move(f));
    c.current = c.files.back().refnum;
    *refNum = c.current;
    SetResError(noErr);
    return noErr;
}

OSErr FSOpenResourceFile(const FSRef* ref, int8_t permission, ResFileRefNum* refNum) {
    *refNum = -1;
    if (permission == fsWrPerm || permission == fsRdWrPerm) {
        if (FSIsLocked(ref)) {
            SetResError(permErr);
            return permErr;
        }
    }
    std::vector<uint8_t> fork;
    if (OSErr err = FSReadResourceFork(ref, &fork)) {
        SetResError(err);
        return err;
    }
    return OpenResourceBytes(fork, refNum);
}

void CloseResFile(ResFileRefNum refNum) {
    Chain& c = chain();
    auto it =
        std::find_if(c.files.begin(), c.files.end(), [&](const OpenFile& f) { return f.refnum == refNum; });
    if (it == c.files.end()) {
        SetResError(resFNotFound);
        return;
    }
    c.files.erase(it);
    if (c.current == refNum) c.current = c.files.empty() ? 0 : c.files.back().refnum;
    SetResError(noErr);
}

void UseResFile(ResFileRefNum refNum) {
    if (!find(refNum)) {
        SetResError(resFNotFound);
        return;
    }
    chain().current = refNum;
    SetResError(noErr);
}

ResFileRefNum CurResFile() {
    return chain().current;
}

ResFileRefNum GetTopResourceFile() {
    const Chain& c = chain();
    return c.files.empty() ? 0 : c.files.back().refnum;
}

ResFileRefNum GetNextResourceFile(ResFileRefNum refNum) {
    const Chain& c = chain();
    for (size_t i = c.files.size(); i-- > 0;)
        if (c.files[i].refnum == refNum) return i == 0 ? 0 : c.files[i - 1].refnum;
    return 0;
}

int16_t Count1Resources(ResType type) {
    const OpenFile* f = find(chain().current);
    if (!f) return 0;
    return int16_t(std::count_if(f->resources.begin(), f->resources.end(),
                                 [&](const OneResource& r) { return r.type == type; }));
}

namespace {

Handle copyof(const OpenFile& f, const OneResource& r) {
    Handle h{};
    if (PtrToHand(f.fork.data() + r.offset, &h, Size(r.length)) != noErr) {
        SetResError(memFullErr);
        return nilhandle;
    }
    SetResError(noErr);
    return h;
}

bool samename(const std::vector<uint8_t>& a, ConstStr255Param b) {
    if (a.size() != b[0]) return false;
    for (size_t i = 0; i < a.size(); i++) {
        const uint8_t x = a[i], y = b[i + 1];
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

}  // namespace

Handle Get1Resource(ResType type, int16_t id) {
    const OpenFile* f = find(chain().current);
    if (f)
        for (const OneResource& r : f->resources)
            if (r.type == type && r.id == id) return copyof(*f, r);
    SetResError(resNotFound);
    return nilhandle;
}

Handle Get1NamedResource(ResType type, ConstStr255Param name) {
    const OpenFile* f = find(chain().current);
    if (f)
        for (const OneResource& r : f->resources)
            if (r.type == type && !r.name.empty() && samename(r.name, name)) return copyof(*f, r);
    SetResError(resNotFound);
    return nilhandle;
}

Handle GetChainResource(ResType type, int16_t id, int16_t* foundid) {
    const Chain& c = chain();
    for (size_t i = c.files.size(); i-- > 0;)
        for (const OneResource& r : c.files[i].resources)
            if (r.type == type && r.id == id) {
                if (foundid) *foundid = r.id;
                return copyof(c.files[i], r);
            }
    SetResError(resNotFound);
    return nilhandle;
}

Handle GetChainNamedResource(ResType type, ConstStr255Param name, int16_t* foundid) {
    const Chain& c = chain();
    for (size_t i = c.files.size(); i-- > 0;)
        for (const OneResource& r : c.files[i].resources)
            if (r.type == type && !r.name.empty() && samename(r.name, name)) {
                if (foundid) *foundid = r.id;
                return copyof(c.files[i], r);
            }
    SetResError(resNotFound);
    return nilhandle;
}

int16_t CountResources(ResType type) {
    int32_t n = 0;
    for (const OpenFile& f : chain().files)
        n += int32_t(std::count_if(f.resources.begin(), f.resources.end(),
                                   [&](const OneResource& r) { return r.type == type; }));
    return int16_t(std::min<int32_t>(n, INT16_MAX));
}

bool GetIndResInfo(ResType type, int16_t index, int16_t* id, StringPtr name) {
    const Chain& c = chain();
    int32_t n = 0;
    if (index >= 1)
        for (size_t i = c.files.size(); i-- > 0;)
            for (const OneResource& r : c.files[i].resources) {
                if (r.type != type || ++n != index) continue;
                *id = r.id;
                name[0] = uint8_t(std::min<size_t>(r.name.size(), 255));
                if (name[0]) std::memcpy(name + 1, r.name.data(), name[0]);
                SetResError(noErr);
                return true;
            }
    SetResError(resNotFound);
    return false;
}

std::vector<ResType> Get1ResourceTypes() {
    const OpenFile* f = find(chain().current);
    return f ? f->types : std::vector<ResType>();
}

int16_t CountResourceFiles() {
    return int16_t(chain().files.size());
}
