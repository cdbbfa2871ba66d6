// The project resources externals reach through their callbacks: add, read, replace, delete, count,
// describe, renumber and rename resources of the current card window's project, keeping the project's
// externals table in step for the external types. Every change is flushed before the request returns;
// every refusal is the block's result 1.
#include "runtime/externalhost/xresRT.h"

#include "runtime/commands/newRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/picturesio/importclutRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

constexpr const char* kModule = "xresRT";
constexpr int64_t kMemoryFactor = 3;  // the memory asked for, in multiples of the sizes involved

XCmdBlock& block() {
    return externalhostown().call.xcmd;
}
ProjectContext* current() {
    return mainglobals.appshell.currwind.path;
}
OSType argtype(int i) {
    return OSType(uint32_t(block().inArgs[i]));
}
const uint8_t* argname(int i) {
    return reinterpret_cast<const uint8_t*>(block().inArgs[i]);
}

bool externaltype(OSType type, uint8_t* kind, uint8_t* calltype) {
    if (type == kXCmdType) return *kind = kExternalCommand, *calltype = kCallCommand, true;
    if (type == kXFcnType) return *kind = kExternalFunction, *calltype = kCallFunction, true;
    if (type == kXRtnType) return *kind = kExternalNative, *calltype = kCallFunction, true;
    return false;
}

// The 1-based position of the first resource of the type with that name (byname) or id; 0 when none.
int32_t findresource(ProjectContext* p, Handle directory, OSType type, bool byname, const uint8_t* name,
                     int32_t id, BookEntry* out) {
    uint32_t key = 0;
    if (byname) getkey(name, &key);
    const int32_t total = bookcount(directory);
    for (int32_t n = 1; n <= total; n++) {
        BookEntry b{};
        if (getbook(p, directory, n, &b) != 0) break;
        if (b.restype != type) continue;
        if (byname) {
            if (uint32_t(b.namekey) != key) continue;
            Str255 stored{};
            checkerr(namevir(p, b.recordid, stored), kModule, "nametoindex", __LINE__);
            if (!myequalstring(stored, name)) continue;
        } else if (b.objectid != id) {
            continue;
        }
        *out = b;
        return n;
    }
    return 0;
}

// Removes the project's first table entry of the kind whose resource is named so, condemning its code.
void dropexternal(ProjectContext* p, uint8_t kind, const uint8_t* name) {
    const int32_t n =
        HandleIsLive(p->xtable) ? int32_t(GetHandleSize(p->xtable) / Size(sizeof(ExternalEntry))) : 0;
    for (int32_t i = 0; i < n; i++) {
        ExternalEntry e;
        std::memcpy(&e, HandlePtr(p->xtable) + size_t(i) * sizeof e, sizeof e);
        if (e.kind != kind) continue;
        Str255 stored{};
        checkerr(namevir(p, e.resid, stored), kModule, "dropexternal", __LINE__);
        if (!myequalstring(stored, name)) continue;
        if (e.code) condemnaway(&e);
        qdelete(p->xtable, i, int16_t(sizeof e));
        p->xcount--;
        return;
    }
}

void addstarx() {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    const OSType type = argtype(0);
    const uint8_t* name = argname(1);
    const int32_t id = p ? addres(type, name, hosthandle(TVHandle(b.inArgs[2])), p) : 0;
    if (!id) return;
    b.outArgs[0] = id;
    b.result = xresSucc;
    uint8_t kind = 0, calltype = 0;
    if (!externaltype(type, &kind, &calltype)) return;
    dropexternal(p, kind, name);
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "addstarx", __LINE__);
    BookEntry entry{};
    if (!findresource(p, directory, type, false, nullptr, id, &entry)) {
        b.result = xresFail;
    } else {
        ExternalEntry e{};
        e.kind = kind, e.calltype = calltype, e.namekey = entry.namekey, e.resid = entry.recordid,
        e.project = p;
        if (PtrAndHand(&e, p->xtable, Size(sizeof e)) == noErr)
            p->xcount++;
        else
            b.result = xresFail;
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "addstarx", __LINE__);
}

void getstarx(bool byname) {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    if (!p) return;
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "getstarx", __LINE__);
    BookEntry entry{};
    if (findresource(p, directory, argtype(0), byname, argname(1), int32_t(b.inArgs[1]), &entry)) {
        int32_t size = 0;
        checkerr(sizevir(p, entry.recordid, &size), kModule, "getstarx", __LINE__);
        if (!nomemoryfor(kMemoryFactor * size)) {
            Handle object{};
            checkerr(getvir(p, entry.recordid, &object), kModule, "getstarx", __LINE__);
            Handle copy = peekhandle(HandlePtr(object), offsetof(XresObject, data));
            if (validhandle(copy) && HandToHand(&copy) == noErr) {
                endianswapimportedxres(copy, entry.restype, 0);
                b.outArgs[0] = intptr_t(tvhandle(copy));
                b.result = xresSucc;
            }
            checkerr(putvir(p, entry.recordid), kModule, "getstarx", __LINE__);
        }
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "getstarx", __LINE__);
}

void altstarx(bool byname) {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    const Handle data = hosthandle(TVHandle(b.inArgs[2]));
    if (!p || islocked(p) || !HandleValid(data)) return;
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "altstarx", __LINE__);
    BookEntry entry{};
    if (findresource(p, directory, argtype(0), byname, argname(1), int32_t(b.inArgs[1]), &entry)) {
        int32_t size = 0;
        checkerr(sizevir(p, entry.recordid, &size), kModule, "altstarx", __LINE__);
        if (!nomemoryfor(kMemoryFactor * (int64_t(size) + GetHandleSize(data)))) {
            Handle object{};
            checkerr(getvir(p, entry.recordid, &object), kModule, "altstarx", __LINE__);
            const Handle stored = peekhandle(HandlePtr(object), offsetof(XresObject, data));
            if (validhandle(stored) && handtohand(data, stored) == noErr) {
                endianswapimportedxres(stored, entry.restype, 1);
                checkerr(changevir(p, entry.recordid), kModule, "altstarx", __LINE__);
                b.result = xresSucc;
            }
            checkerr(putvir(p, entry.recordid), kModule, "altstarx", __LINE__);
        }
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "altstarx", __LINE__);
    checkerr(flushstar(p), kModule, "altstarx", __LINE__);
}

void delstarx(bool byname) {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    if (!p || islocked(p)) return;
    const OSType type = argtype(0);
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "delstarx", __LINE__);
    BookEntry entry{};
    const int32_t position =
        findresource(p, directory, type, byname, argname(1), int32_t(b.inArgs[1]), &entry);
    if (!position) {
        checkerr(putvir(p, resourcesdirectoryid), kModule, "delstarx", __LINE__);
        return;
    }
    uint8_t kind = 0, calltype = 0;
    if (externaltype(type, &kind, &calltype)) {
        Str255 name{};
        checkerr(namevir(p, entry.recordid, name), kModule, "delstarx", __LINE__);
        dropexternal(p, kind, name);
    }
    const int16_t err = deletevir(p, entry.recordid);
    if (err == kErrDamagedRecord) {
        checkerr(putvir(p, resourcesdirectoryid), kModule, "delstarx", __LINE__);
        return;
    }
    checkerr(err, kModule, "delstarx", __LINE__);
    checkerr(removebookentry(p, directory, resourcesdirectoryid, position - 1), kModule, "delstarx",
             __LINE__);
    uint8_t* d = HandlePtr(directory);
    poke32(d, offsetof(LibRecord, entries), peek32(d, offsetof(LibRecord, entries)) - 1);
    checkerr(changevir(p, resourcesdirectoryid), kModule, "delstarx", __LINE__);
    checkerr(putvir(p, resourcesdirectoryid), kModule, "delstarx", __LINE__);
    checkerr(flushstar(p), kModule, "delstarx", __LINE__);
    b.result = xresSucc;
}

void countstars() {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    if (!p) {
        b.result = xresFail;
        return;
    }
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "countstars", __LINE__);
    b.outArgs[0] = bookcount(directory);
    checkerr(putvir(p, resourcesdirectoryid), kModule, "countstars", __LINE__);
}

void getstarinfo() {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    if (!p) return;
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "getstarinfo", __LINE__);
    const OSType type = argtype(1);
    int32_t position = b.inArgs[0] < 1 ? 1 : int32_t(b.inArgs[0]);
    BookEntry entry{};
    bool found = false;
    for (; position <= bookcount(directory); position++) {
        if (getbook(p, directory, position, &entry) != 0) break;
        if (type == 0 || entry.restype == type) {
            found = true;
            break;
        }
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "getstarinfo", __LINE__);
    if (!found) return;
    XResourceInfo& info = externalhostown().theinfo;
    info = XResourceInfo{};
    info.type = entry.restype;
    checkerr(sizevir(p, entry.recordid, &info.size), kModule, "getstarinfo", __LINE__);
    info.id = entry.objectid;
    info.position = position;
    checkerr(namevir(p, entry.recordid, info.name), kModule, "getstarinfo", __LINE__);
    b.outArgs[0] = reinterpret_cast<intptr_t>(&info);
    b.result = xresSucc;
}

void setstarid() {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    if (!p || islocked(p)) return;
    const OSType type = argtype(0);
    const int32_t newid = int32_t(b.inArgs[2]);
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "setstarid", __LINE__);
    BookEntry entry{};
    const int32_t position =
        findresource(p, directory, type, false, nullptr, newid, &entry)
            ? 0
            : findresource(p, directory, type, false, nullptr, int32_t(b.inArgs[1]), &entry);
    if (position) {
        entry.objectid = newid;
        checkerr(putbook(p, directory, position, &entry), kModule, "setstarid", __LINE__);
        uint8_t* d = HandlePtr(directory);
        if (newid >= peek32(d, offsetof(LibRecord, nextid))) {
            poke32(d, offsetof(LibRecord, nextid), newid + 1);
            checkerr(changevir(p, resourcesdirectoryid), kModule, "setstarid", __LINE__);
        }
        b.result = xresSucc;
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "setstarid", __LINE__);
    if (position) checkerr(flushstar(p), kModule, "setstarid", __LINE__);
}

void setstarname() {
    XCmdBlock& b = block();
    ProjectContext* p = current();
    b.result = xresFail;
    if (!p || islocked(p)) return;
    const OSType type = argtype(0);
    const uint8_t* name = argname(2);
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "setstarname", __LINE__);
    BookEntry entry{};
    const int32_t position = findresource(p, directory, type, false, nullptr, int32_t(b.inArgs[1]), &entry);
    int32_t size = 0;
    if (position) checkerr(sizevir(p, entry.recordid, &size), kModule, "setstarname", __LINE__);
    if (position && !nomemoryfor(kMemoryFactor * (int64_t(size) + name[0]))) {
        Handle object{};
        checkerr(getvir(p, entry.recordid, &object), kModule, "setstarname", __LINE__);
        const Handle stored = peekhandle(HandlePtr(object), offsetof(XresObject, name));
        if (validhandle(stored) && stringtohand(name, stored) == noErr) {
            uint32_t key = 0;
            getkey(name, &key);
            entry.namekey = int32_t(key);
            checkerr(changevir(p, entry.recordid), kModule, "setstarname", __LINE__);
            checkerr(putbook(p, directory, position, &entry), kModule, "setstarname", __LINE__);
            b.result = xresSucc;
            const int32_t n = int32_t(GetHandleSize(p->xtable) / Size(sizeof(ExternalEntry)));
            for (int32_t i = 0; i < n; i++) {
                ExternalEntry e;
                std::memcpy(&e, HandlePtr(p->xtable) + size_t(i) * sizeof e, sizeof e);
                if (e.resid != entry.recordid) continue;
                e.namekey = int32_t(key);
                std::memcpy(HandlePtr(p->xtable) + size_t(i) * sizeof e, &e, sizeof e);
                break;
            }
        }
        checkerr(putvir(p, entry.recordid), kModule, "setstarname", __LINE__);
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "setstarname", __LINE__);
    if (b.result == xresSucc) checkerr(flushstar(p), kModule, "setstarname", __LINE__);
}

}  // namespace

bool resourcerequest(int16_t request) {
    switch (request) {
    case xreqAddResource:
        addstarx();
        return true;
    case xreqGetResourceByName:
        getstarx(true);
        return true;
    case xreqGetResourceByID:
        getstarx(false);
        return true;
    case xreqDeleteResourceByName:
        delstarx(true);
        return true;
    case xreqDeleteResourceByID:
        delstarx(false);
        return true;
    case xreqReplaceResourceByName:
        altstarx(true);
        return true;
    case xreqReplaceResourceByID:
        altstarx(false);
        return true;
    case xreqCountResources:
        countstars();
        return true;
    case xreqDescribeResource:
        getstarinfo();
        return true;
    case xreqRenumberResource:
        setstarid();
        return true;
    case xreqRenameResource:
        setstarname();
        return true;
    default:
        return false;
    }
}
