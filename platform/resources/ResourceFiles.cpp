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

void put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    (*b)[at] = uint8_t(v >> 24), (*b)[at + 1] = uint8_t(v >> 16), (*b)[at + 2] = uint8_t(v >> 8),
    (*b)[at + 3] = uint8_t(v);
}
void put16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
    (*b)[at] = uint8_t(v >> 8), (*b)[at + 1] = uint8_t(v);
}

// The most bytes the data area may hold: a reference keeps a 24-bit offset into it.
constexpr size_t kMaxDataArea = size_t(1) << 24;

// One resource to write: its type, id, name and bytes.
struct Writing {
    ResType type;
    int16_t id;
    std::vector<uint8_t> name;
    const uint8_t* bytes;
    uint32_t length;
};

// A whole fork of the resources, grouped by type in the order the types first appear; false when the
// data would pass what the map's offsets reach.
bool buildfork(const std::vector<Writing>& all, std::vector<uint8_t>* out) {
    std::vector<ResType> types;
    for (const Writing& w : all)
        if (std::find(types.begin(), types.end(), w.type) == types.end()) types.push_back(w.type);
    std::vector<uint8_t> data, names;
    std::vector<uint8_t> refs;
    std::vector<uint8_t> typelist(2 + types.size() * kTypeEntry, 0);
    put16(&typelist, 0, uint16_t(types.size() - 1));  // 0xFFFF for none
    size_t refsat = typelist.size();
    for (size_t t = 0; t < types.size(); t++) {
        uint16_t count = 0;
        const size_t first = refs.size();
        for (const Writing& w : all) {
            if (w.type != types[t]) continue;
            if (data.size() + 4 + w.length >= kMaxDataArea || names.size() + 1 + w.name.size() > 0xFFFF)
                return false;
            refs.resize(refs.size() + kRefEntry, 0);
            const size_t r = refs.size() - kRefEntry;
            put16(&refs, r, uint16_t(w.id));
            if (w.name.empty()) {
                put16(&refs, r + 2, 0xFFFF);
            } else {
                put16(&refs, r + 2, uint16_t(names.size()));
                names.push_back(uint8_t(w.name.size()));
                names.insert(names.end(), w.name.begin(), w.name.end());
            }
            put32(&refs, r + 4, uint32_t(data.size()));  // attributes 0 in the top byte
            data.resize(data.size() + 4);
            put32(&data, data.size() - 4, w.length);
            data.insert(data.end(), w.bytes, w.bytes + w.length);
            count++;
        }
        uint8_t* e = &typelist[2 + t * kTypeEntry];
        e[0] = uint8_t(types[t] >> 24), e[1] = uint8_t(types[t] >> 16), e[2] = uint8_t(types[t] >> 8),
        e[3] = uint8_t(types[t]);
        e[4] = uint8_t((count - 1) >> 8), e[5] = uint8_t(count - 1);
        const size_t offset = refsat + first;
        e[6] = uint8_t(offset >> 8), e[7] = uint8_t(offset);
    }
    const size_t maplen = kMapFixed + typelist.size() + refs.size() + names.size();
    if (kMapFixed + typelist.size() + refs.size() > 0xFFFF) return false;
    out->assign(kHeader, 0);
    const size_t dataat = kHeader, mapat = kHeader + data.size();
    put32(out, 0, uint32_t(dataat));
    put32(out, 4, uint32_t(mapat));
    put32(out, 8, uint32_t(data.size()));
    put32(out, 12, uint32_t(maplen));
    out->insert(out->end(), data.begin(), data.end());
    std::vector<uint8_t> map(kMapFixed, 0);
    std::copy(out->begin(), out->begin() + long(kHeader), map.begin());
    put16(&map, 24, uint16_t(kMapFixed));
    put16(&map, 26, uint16_t(kMapFixed + typelist.size() + refs.size()));
    map.insert(map.end(), typelist.begin(), typelist.end());
    map.insert(map.end(), refs.begin(), refs.end());
    map.insert(map.end(), names.begin(), names.end());
    out->insert(out->end(), map.begin(), map.end());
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
    if (OSErr err = OpenResourceBytes(fork, refNum)) return err;
    OpenFile& f = chain().files.back();
    f.ref = *ref;
    f.writable =
        permission == fsWrPerm || permission == fsRdWrPerm || (permission == fsCurPerm && !FSIsLocked(ref));
    return noErr;
}

OSErr FSCreateResourceFork(const FSRef* ref) {
    std::vector<uint8_t> empty;
    buildfork({}, &empty);
    return FSWriteResourceFork(ref, empty);
}

void UpdateResFile(ResFileRefNum refNum) {
    OpenFile* f = find(refNum);
    if (!f) {
        SetResError(resFNotFound);
        return;
    }
    if (f->changed) {
        if (OSErr err = FSWriteResourceFork(&f->ref, f->fork)) {
            SetResError(err);
            return;
        }
        f->changed = false;
    }
    SetResError(noErr);
}

namespace {

// Rewrites the current file's fork with the handle's bytes added as a resource of the type, id and
// name, or in place of the resource of that type and id (`replace`, its name kept).
void rewritefork(Handle data, ResType type, int16_t id, ConstStr255Param name, bool replace) {
    OpenFile* f = find(chain().current);
    if (!f || !f->writable || !HandleIsLive(data)) {
        SetResError(addResFailed);
        return;
    }
    const std::vector<uint8_t> copy(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
    std::vector<Writing> all;
    bool replaced = false;
    for (const OneResource& r : f->resources) {
        if (replace && r.type == type && r.id == id) {
            all.push_back({r.type, r.id, r.name, copy.data(), uint32_t(copy.size())});
            replaced = true;
        } else {
            all.push_back({r.type, r.id, r.name, f->fork.data() + r.offset, r.length});
        }
    }
    if (replace && !replaced) {
        SetResError(resNotFound);
        return;
    }
    if (!replace)
        all.push_back({type, id, std::vector<uint8_t>(name + 1, name + 1 + name[0]), copy.data(),
                       uint32_t(copy.size())});
    std::vector<uint8_t> fork;
    OpenFile again;
    if (!buildfork(all, &fork) || !readmap(fork, &again)) {
        SetResError(addResFailed);
        return;
    }
    f->fork = std::move(fork);
    f->resources = std::move(again.resources);
    f->types = std::move(again.types);
    f->changed = true;
    SetResError(noErr);
}

}  // namespace

void AddResource(Handle data, ResType type, int16_t id, ConstStr255Param name) {
    rewritefork(data, type, id, name, false);
}

void Replace1ResourceData(Handle data, ResType type, int16_t id) {
    static constexpr uint8_t kNoName[1] = {0};
    rewritefork(data, type, id, kNoName, true);
}

void CloseResFile(ResFileRefNum refNum) {
    Chain& c = chain();
    auto it =
        std::find_if(c.files.begin(), c.files.end(), [&](const OpenFile& f) { return f.refnum == refNum; });
    if (it == c.files.end()) {
        SetResError(resFNotFound);
        return;
    }
    UpdateResFile(refNum);
    if (ResError()) return;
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

// A copy of the first resource of the current file that `match` takes; resNotFound where none does.
template <typename Match> Handle firstincurrent(Match match) {
    if (const OpenFile* f = find(chain().current))
        for (const OneResource& r : f->resources)
            if (match(r)) return copyof(*f, r);
    SetResError(resNotFound);
    return nilhandle;
}

// A copy of the first resource that `match` takes, from the top of the chain down, and its id in
// `foundid` (where given); resNotFound where none does.
template <typename Match> Handle firstinchain(Match match, int16_t* foundid) {
    const Chain& c = chain();
    for (size_t i = c.files.size(); i-- > 0;)
        for (const OneResource& r : c.files[i].resources)
            if (match(r)) {
                if (foundid) *foundid = r.id;
                return copyof(c.files[i], r);
            }
    SetResError(resNotFound);
    return nilhandle;
}

// Answers the id and name of the resource found by index.
bool answerinfo(const OneResource& r, int16_t* id, StringPtr name) {
    *id = r.id;
    name[0] = uint8_t(std::min<size_t>(r.name.size(), 255));
    if (name[0]) std::memcpy(name + 1, r.name.data(), name[0]);
    SetResError(noErr);
    return true;
}

}  // namespace

Handle Get1Resource(ResType type, int16_t id) {
    return firstincurrent([&](const OneResource& r) { return r.type == type && r.id == id; });
}

Handle Get1IndResource(ResType type, int16_t index) {
    int16_t n = 0;
    return firstincurrent([&](const OneResource& r) { return index >= 1 && r.type == type && ++n == index; });
}

Handle Get1NamedResource(ResType type, ConstStr255Param name) {
    return firstincurrent(
        [&](const OneResource& r) { return r.type == type && !r.name.empty() && samename(r.name, name); });
}

Handle GetChainResource(ResType type, int16_t id, int16_t* foundid) {
    return firstinchain([&](const OneResource& r) { return r.type == type && r.id == id; }, foundid);
}

Handle GetChainNamedResource(ResType type, ConstStr255Param name, int16_t* foundid) {
    return firstinchain(
        [&](const OneResource& r) { return r.type == type && !r.name.empty() && samename(r.name, name); },
        foundid);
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
            for (const OneResource& r : c.files[i].resources)
                if (r.type == type && ++n == index) return answerinfo(r, id, name);
    SetResError(resNotFound);
    return false;
}

bool Get1IndResInfo(ResType type, int16_t index, int16_t* id, StringPtr name) {
    const OpenFile* f = find(chain().current);
    int16_t n = 0;
    if (f && index >= 1)
        for (const OneResource& r : f->resources)
            if (r.type == type && ++n == index) return answerinfo(r, id, name);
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
