// The project resources externals reach through their callbacks: add, read, replace, delete, count,
// describe, renumber and rename resources of the current card window's project, keeping the project's
// externals table in step for the external types. Every change is flushed before the request returns;
// every refusal is the block's result 1.
#include "runtime/externalhost/xresRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/externalhost/xfieldRT.h"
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

// Serves the resource and picture requests of a running external on the project of the current
// card window. resourcerequest picks the handler, which takes its arguments from the shared call
// block and writes its answer there. The resource handlers work through the project's directory:
// they hold its record with getvir, find the entry with findresource and release the record with
// putvir on each way out. Changes to external types also reach the externals table, whose entries
// refer to resources by record id. Most handlers set the result to failure first and to success
// only once the work is done, so an early return reports a refusal.
constexpr const char* kModule = "xresRT";
constexpr int64_t kMemoryFactor = 3;  // the memory asked for, in multiples of the sizes involved
constexpr int16_t kColourDepth = 8, kMonoDepth = 1;  // a bitmap graphic's pixels, with and without colour

XCmdBlock& block() {
    return externalhostown().call.xcmd;
}
ProjectContext* current() {
    return mainglobals.appshell.currwind.path;
}
OSType argtype(int i) {
    return OSType(uint32_t(block().inArgs[i]));
}
// The slot holds the address of a length-prefixed string. The same slot carries a number in
// requests by id, so the result may be used only when the request passes a name.
const uint8_t* argname(int i) {
    return reinterpret_cast<const uint8_t*>(block().inArgs[i]);
}

// The outputs are written only for the three external types. A false answer tells the callers that
// the externals table isn't concerned.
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
        // An entry that can't be read ends the search, and the resource then counts as not found.
        if (getbook(p, directory, n, &b) != 0) break;
        if (b.restype != type) continue;
        if (byname) {
            // Comparing keys first avoids reading a name from its record for most entries.
            // Different names can share a key, so the stored name still decides.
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
    // The entries hold only a key and a record id, so the name is read from the resource's record.
    // That record must still exist when this runs, which is why delstarx calls it before deleting.
    for (int32_t i = 0; i < n; i++) {
        ExternalEntry e;
        std::memcpy(&e, HandlePtr(p->xtable) + size_t(i) * sizeof e, sizeof e);
        if (e.kind != kind) continue;
        Str255 stored{};
        checkerr(namevir(p, e.resid, stored), kModule, "dropexternal", __LINE__);
        if (!myequalstring(stored, name)) continue;
        // The code is condemned while the entry copy still refers to it. An entry without code has
        // nothing to condemn.
        if (e.code) condemnaway(&e);
        // Removing an entry shifts the later ones, so the loop's index and count are out of date
        // from here on. The function returns after this one removal.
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
    // addres answers the new resource's id, with 0 for a refusal. The same 0 is used when there is
    // no project.
    const int32_t id = p ? addres(type, name, hosthandle(TVHandle(b.inArgs[2])), p) : 0;
    if (!id) return;
    b.outArgs[0] = id;
    b.result = xresSucc;
    uint8_t kind = 0, calltype = 0;
    if (!externaltype(type, &kind, &calltype)) return;
    // An older external of this kind and name leaves the table first. The new resource has no
    // entry there yet, so it can't be the one removed.
    dropexternal(p, kind, name);
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "addstarx", __LINE__);
    BookEntry entry{};
    // addres gives back only the id, so the directory entry is looked up again for the record id
    // and name key that the table needs.
    if (!findresource(p, directory, type, false, nullptr, id, &entry)) {
        b.result = xresFail;
    } else {
        ExternalEntry e{};
        e.kind = kind, e.calltype = calltype, e.namekey = entry.namekey, e.resid = entry.recordid,
        e.project = p;
        // xcount rises only when the entry was really appended, which keeps it equal to the number
        // of entries in the table.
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
    // Argument 1 is passed both as a name and as an id, and byname decides which of the two
    // findresource looks at.
    if (findresource(p, directory, argtype(0), byname, argname(1), int32_t(b.inArgs[1]), &entry)) {
        int32_t size = 0;
        checkerr(sizevir(p, entry.recordid, &size), kModule, "getstarx", __LINE__);
        // The check asks for three times the resource's size, so 1000 bytes need room for 3000.
        // When it fails, the result stays a failure and the record is never loaded.
        if (!nomemoryfor(kMemoryFactor * size)) {
            Handle object{};
            checkerr(getvir(p, entry.recordid, &object), kModule, "getstarx", __LINE__);
            Handle copy = peekhandle(HandlePtr(object), offsetof(XresObject, data));
            // HandToHand replaces the handle in copy with a new one holding the same bytes. The
            // external therefore gets data of its own, and the byte swap below leaves the stored
            // resource as it was.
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
    // A locked project can't be changed, and the new data must be a valid handle. Both are checked
    // before any record is held, so returning here leaves nothing to release.
    if (!p || islocked(p) || !HandleValid(data)) return;
    // The new data, and what the store may grow by, must fit on the volume with room to spare.
    uint32_t grow = 0;
    if (totalstar(p, kAddResRecords, &grow) != 0 ||
        nodiskspace(p, uint32_t(GetHandleSize(data)) + grow + kAddResRoom))
        return;
    Handle directory{};
    checkerr(getvir(p, resourcesdirectoryid, &directory), kModule, "altstarx", __LINE__);
    BookEntry entry{};
    if (findresource(p, directory, argtype(0), byname, argname(1), int32_t(b.inArgs[1]), &entry)) {
        int32_t size = 0;
        checkerr(sizevir(p, entry.recordid, &size), kModule, "altstarx", __LINE__);
        // Old and new sizes both count: 1000 stored bytes and 500 new ones ask for 4500. The sum
        // is made in 64 bits so that two large sizes can't overflow it.
        if (!nomemoryfor(kMemoryFactor * (int64_t(size) + GetHandleSize(data)))) {
            Handle object{};
            checkerr(getvir(p, entry.recordid, &object), kModule, "altstarx", __LINE__);
            const Handle stored = peekhandle(HandlePtr(object), offsetof(XresObject, data));
            // The new data goes into the handle the record already has, so the record's reference
            // to it stays valid. The bytes are then swapped in place, with 1 as the last argument
            // where getstarx passes 0 for the way out.
            if (validhandle(stored) && handtohand(data, stored) == noErr) {
                endianswapimportedxres(stored, entry.restype, 1);
                // The record is marked changed while it is still held, so that the flush at the
                // end writes it.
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
        // A request by id brings no name, so it is read from the record. This has to happen before
        // deletevir, after which neither this call nor dropexternal could read it.
        Str255 name{};
        checkerr(namevir(p, entry.recordid, name), kModule, "delstarx", __LINE__);
        dropexternal(p, kind, name);
    }
    const int16_t err = deletevir(p, entry.recordid);
    // A damaged record is the one error answered as a refusal. The directory entry stays, and the
    // directory is released as on the other ways out.
    if (err == kErrDamagedRecord) {
        checkerr(putvir(p, resourcesdirectoryid), kModule, "delstarx", __LINE__);
        return;
    }
    checkerr(err, kModule, "delstarx", __LINE__);
    // findresource counts from 1 and dropbookentry from 0, hence the subtraction. The entry goes
    // only after its record was deleted.
    checkerr(dropbookentry(p, directory, resourcesdirectoryid, position - 1), kModule, "delstarx", __LINE__);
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
    // Entries of all types are counted. These are the positions getstarinfo walks through, so 1 up
    // to this number covers the whole directory.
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
    // The search starts at the given position, with anything below 1 taken as 1, and type 0
    // accepts any type. An external can list one type by asking again from the answered position
    // plus 1: with types A, B, A, asking for A from 2 answers 3, and from 4 fails.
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
    // The directory can be released here because entry is a copy. The size and name below come
    // from the resource's own record.
    checkerr(putvir(p, resourcesdirectoryid), kModule, "getstarinfo", __LINE__);
    if (!found) return;
    // The answer is one record owned by the host, and the external gets its address. The next
    // successful request of this kind overwrites it, so the external must copy what it wants to
    // keep.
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
    // An id already used within the type gives position 0 and so a refusal. That includes
    // renumbering a resource to the id it has now.
    const int32_t position =
        findresource(p, directory, type, false, nullptr, newid, &entry)
            ? 0
            : findresource(p, directory, type, false, nullptr, int32_t(b.inArgs[1]), &entry);
    if (position) {
        entry.objectid = newid;
        checkerr(putbook(p, directory, position, &entry), kModule, "setstarid", __LINE__);
        uint8_t* d = HandlePtr(directory);
        // The directory's next id must stay above the ids in use, or a later add could give out
        // the same one. With a next id of 40, renumbering to 50 raises it to 51, while renumbering
        // to 12 leaves it alone.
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
    // name[0] is the length byte of the new name, so the memory check covers the stored resource
    // together with the name's characters.
    if (position && !nomemoryfor(kMemoryFactor * (int64_t(size) + name[0]))) {
        Handle object{};
        checkerr(getvir(p, entry.recordid, &object), kModule, "setstarname", __LINE__);
        const Handle stored = peekhandle(HandlePtr(object), offsetof(XresObject, name));
        if (validhandle(stored) && stringtohand(name, stored) == noErr) {
            uint32_t key = 0;
            // findresource compares keys before names, so the directory entry must get the new key
            // along with the new name. With the old key the resource could no longer be found by
            // name.
            getkey(name, &key);
            entry.namekey = int32_t(key);
            checkerr(changevir(p, entry.recordid), kModule, "setstarname", __LINE__);
            checkerr(putbook(p, directory, position, &entry), kModule, "setstarname", __LINE__);
            b.result = xresSucc;
            const int32_t n = int32_t(GetHandleSize(p->xtable) / Size(sizeof(ExternalEntry)));
            for (int32_t i = 0; i < n; i++) {
                ExternalEntry e;
                std::memcpy(&e, HandlePtr(p->xtable) + size_t(i) * sizeof e, sizeof e);
                // The table entry is found by record id, which a rename doesn't change. A resource
                // that isn't an external matches nothing here, and the table stays as it is.
                if (e.resid != entry.recordid) continue;
                e.namekey = int32_t(key);
                // e is only a copy, so the new key takes effect when the entry is written back
                // into the table.
                std::memcpy(HandlePtr(p->xtable) + size_t(i) * sizeof e, &e, sizeof e);
                break;
            }
        }
        checkerr(putvir(p, entry.recordid), kModule, "setstarname", __LINE__);
    }
    checkerr(putvir(p, resourcesdirectoryid), kModule, "setstarname", __LINE__);
    // The flush waits until both records are released, and it is skipped when nothing was renamed.
    if (b.result == xresSucc) checkerr(flushstar(p), kModule, "setstarname", __LINE__);
}

// ---- pictures ----

static_assert(sizeof(XPictureInfo) == 22, "the picture record of requests 5000 to 5002");

// Requests 5000 to 5002: the pixels of a bitmap graphic of the current card (inArgs 0 non-zero) or of
// its background, found by name, id or number among the graphics; the answer record's address.
void lowpix(int16_t request) {
    XCmdBlock& b = block();
    b.result = xresFail;
    const WindRecord* w = windowseam().currentwindowrecord();
    if (!w) return;
    const bool card = b.inArgs[0] != 0;
    const Handle spots = card ? w->cardspots : w->backspots;
    if (!validhandle(spots)) return;
    // Missing starts as 1, and a by-name request without a name keeps it there, so that request is
    // refused without searching the spots.
    int16_t index = 0, missing = 1;
    if (request == xreqPictureByName)
        missing = argname(1) ? getspotbyname(spots, spotgraphic, argname(1), &index) : 1;
    else if (request == xreqPictureByID)
        missing = getspotbyid(spots, spotgraphic, int32_t(b.inArgs[1]), &index);
    else
        missing = getspotbynum(spots, spotgraphic, int16_t(b.inArgs[1]), &index);
    if (missing) return;
    ObjectDescriptor d{};
    d.spotlist = spots;
    d.spotindex = index;
    SpotBytes spot;
    // A graphic of another style, such as a rectangle, has no pixels to give and is refused even
    // though the search found it.
    if (!readspot(&d, &spot) || spot.style() != spotbitmap) return;
    XPictureInfo& pix = externalhostown().pix;
    Handle data{};
    std::memcpy(&data, spot.b + spotdataoff, sizeof data);
    const Rect r = spot.bounds();
    const int16_t colour = spot.w16(offsetof(SpotRecord, depth70));
    int32_t bytes = 0;
    int16_t rowbytes = 0;
    // Colour graphics count 8 bits a pixel and the others 1. A row of 20 one-bit pixels, for
    // example, takes 4 bytes. Only the row length goes into the answer; the total isn't used.
    calcsizewidth(&r, &bytes, &rowbytes, colour ? kColourDepth : kMonoDepth);
    // This is the graphic's own pixel handle and not a copy, so what the external writes shows up
    // in the graphic. The answer record itself is shared and is overwritten by the next picture
    // request.
    pix.data = tvhandle(data);
    pix.clut = tvhandle(card ? w->cardclut : w->backclut);
    pix.bounds[0] = r.top, pix.bounds[1] = r.left, pix.bounds[2] = r.bottom, pix.bounds[3] = r.right;
    pix.colour = colour;
    pix.rowbytes = rowbytes;
    pix.mode = spot.w16(spotmodeoff);
    // The external may write into the pixels: the card's (or background's) record is changed.
    checkerr(changevir(w->path, card ? w->cardid : w->backid), kModule, "lowpix", __LINE__);
    b.outArgs[0] = reinterpret_cast<intptr_t>(&pix);
    b.result = xresSucc;
}

// Requests 4503 and 4505: the picture (the external's 'PICT' data) installed into the graphic or image
// well the reference names, resolved in the calling handler's context; the picture is the runtime's
// once it is handed on.
void installpdata(bool longform) {
    XCmdBlock& b = block();
    b.result = xresFail;
    const Handle picture = hosthandle(TVHandle(b.inArgs[1]));
    // The picture is checked before the reference is resolved, so this return leaves no objects
    // held.
    if (!HandleValid(picture)) return;
    ObjectDescriptor d{};
    if (requestobject(longform, &d) != 0) return;
    // Resolving succeeded, so the descriptor's objects are held. A card or window can't take a
    // picture, and its descriptor is handed to writeobj before the refusal.
    if (d.kind != kObjectSpot) {
        fieldseam().writeobj(&d);
        return;
    }
    // A frame turned inside out is closed at its right and bottom edge.
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    // A frame with left 50 and right 30 gets left 30 and so has width 0. The corrected frame is
    // written back into the picture before it is installed.
    if (frame.left > frame.right) frame.left = frame.right;
    if (frame.top > frame.bottom) frame.top = frame.bottom;
    QDSetPictureBounds(picture, &frame);
    if (lowsetpicturedata(&d, picture, 1) == 0) b.result = xresSucc;
}

}  // namespace

// True means the request belongs to this group, not that it worked; success or failure is in the
// block's result. False leaves the block untouched, so the caller can offer the request elsewhere.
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
    case xreqPictureByName:
    case xreqPictureByID:
    case xreqPictureByNumber:
        lowpix(request);
        return true;
    case xreqInstallPictureData:
    case xreqInstallPictureDataLong:
        installpdata(request == xreqInstallPictureDataLong);
        return true;
    default:
        return false;
    }
}
