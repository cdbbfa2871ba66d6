// Small shared routines: name lookups, depth words, file names and volumes, background tasks, field
// instances, polygon regions and postponed window flushes.
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/types/errors.h"

#include "platform/memory/MemoryRead.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/types/atomids.h"
#include "runtime/types/chartables.h"
#include "runtime/types/atom.h"
#include "runtime/types/varrecord.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr OSType kCreatorDAVA = kWindowPropertyCreator;
constexpr OSType kTagFTIM = kWindowPropertyFlushTime;

// The name compare of findprop and findvars: the lengths agree and every byte is equal directly or
// under the case rule.
bool samename(Handle stored, ConstStr255Param name) {
    // A stored name has no length byte, so its handle size is its length. Passing this test also
    // keeps the loop's reads of p inside the block.
    if (GetHandleSize(stored) != Size(name[0])) return false;
    if (name[0] == 0) return true;
    const uint8_t* p = HandlePtr(stored);
    if (!p) return false;
    for (int i = 0; i < name[0]; i++) {
        uint8_t a = p[i], b = name[i + 1];
        // The table is consulted only for bytes that differ, so 'T' and 't' pass when both map to
        // one lowertable value.
        if (a != b && lowertable[a] != lowertable[b]) return false;
    }
    return true;
}

}  // namespace

// Calls the hook without testing it, so the variables hook must be installed before findprop or
// findvars runs. A hook that writes nothing leaves the key 0.
uint32_t namekey(ConstStr255Param name) {
    uint32_t key = 0;
    mainglobals.hooks.variables.namekey(name, &key);
    return key;
}

int16_t keywordid(const uint8_t* text, int16_t length) {
    return mainglobals.hooks.lex.keyword(text, length);
}

// ---- names ----

bool findprop(Handle list, int16_t* index, ConstStr255Param name) {
    if (!validhandle(list)) return false;
    const uint32_t key = namekey(name);
    // The division drops a partial entry at the end, so the copy below stays within the handle.
    const int32_t n = GetHandleSize(list) / int32_t(sizeof(UserPropEntry));
    // The index goes out as 16 bits. Entry 32768 would come out negative, so the search stops
    // after 32767.
    for (int32_t i = 0; i < n && i <= INT16_MAX; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
        if (uint32_t(e.key) != key) continue;
        // An equal key only selects a candidate and the stored bytes decide. An empty name has no
        // bytes to compare, so the key alone settles it.
        if (name[0] != 0 && !samename(e.name, name)) continue;
        *index = int16_t(i);
        return true;
    }
    return false;
}

int16_t findvars(const Atom* token, const uint8_t* script, Handle table, VarRecord* out) {
    if (!validhandle(table)) return kErrNoSuchVariable;
    // The name's characters where they stand: the token's literal text, else its bytes in the script,
    // at most 255 (none for a negative length).
    Str255 name;
    if (token->text) {
        // The literal carries its length in byte 0, hence the one extra byte copied: "other" takes
        // 6 bytes.
        std::memcpy(name, token->text, size_t(token->text[0]) + 1);
    } else {
        const int32_t n = token->length;
        // The unsigned cast catches both bad ends in one test. 5 stays 5, 300 becomes 255, and -1
        // turns into a huge unsigned value, fails the test and ends as 0.
        name[0] = uint8_t(uint32_t(n) <= 255 ? n : n < 0 ? 0 : 255);
        if (name[0] && script) std::memcpy(name + 1, script + token->offset, name[0]);
        // With no script nothing was copied, so the length is cleared to keep the uninitialised
        // bytes of name from being used as a name.
        if (!script) name[0] = 0;
    }
    const uint32_t key = namekey(name);
    // Nothing below allocates, so the table is dereferenced once; the key is compared before the name.
    // A record without a cell is a handler's variable not made yet (varrecord.h): no variable.
    const uint8_t* records = HandleReadPtr(table);
    // Walking back makes the last match win: in a table of Total, other, Total the answer is entry
    // 2. The start is the whole-record count less one, so an empty table skips the loop.
    for (int32_t i = GetHandleSize(table) / int32_t(sizeof(VarRecord)) - 1; i >= 0; i--) {
        uint32_t k;
        // Only the key is copied at first; the full record is copied just for an entry whose key
        // agrees.
        std::memcpy(&k, records + size_t(i) * sizeof(VarRecord) + offsetof(VarRecord, key), sizeof k);
        if (k != key) continue;
        VarRecord v;
        std::memcpy(&v, records + size_t(i) * sizeof v, sizeof v);
        // A rejected record does not end the search, so an earlier record of the same name that
        // has a cell can still be found.
        if (v.cell == nilhandle || (name[0] != 0 && !samename(v.name, name))) continue;
        *out = v;
        return 0;
    }
    return kErrNoSuchVariable;
}

// ---- words ----

int16_t stringtomode(ConstStr255Param s, int16_t* depth) {
    const int16_t id = keywordid(s + 1, s[0]);
    // A word the lexer knows but that is none of these three fails here and is never tried as a
    // number.
    if (id != atom_unknown) {
        if (id == atom_bw)
            *depth = 1;
        else if (id == atom_thousands)
            *depth = 16;
        else if (id == atom_millions)
            *depth = 32;
        else
            return kErrBadParameter;
        return 0;
    }
    if (s[0] == 0 || stringisnumber(s) != 1) return kErrBadParameter;
    int32_t colours = 0;
    if (stringtolong(s, &colours) != 0) return kErrBadParameter;
    // The number counts colours, and the depth is its power of two: 4 is 2 bits, 16 is 4, 256 is
    // 8. The number 8 would need 3 bits and is refused.
    switch (colours) {
    case 4:
        *depth = 2;
        return 0;
    case 16:
        *depth = 4;
        return 0;
    case 256:
        *depth = 8;
        return 0;
    default:
        return kErrBadParameter;
    }
}

void appendchar(uint8_t c, StringPtr s) {
    // One more step would wrap the length byte from 255 to 0 and lose the whole string, so a full
    // string is left as it is.
    if (s[0] == 255) return;
    s[++s[0]] = c;
}

// ---- files and volumes ----

OSErr decomposefsref(const FSRef* ref, StringPtr name, int16_t* vrefnum, int32_t* parent) {
    std::string n;
    OSErr err = FSRefGetName(ref, &n);
    int16_t vol = 0;
    int32_t dir = 0;
    if (!err) err = FSRefGetParent(ref, &vol, &dir);
    // Both lookups fill locals and the outputs are written only after this test, so a failure in
    // the second one leaves the caller's name untouched too.
    if (err) return err;
    if (name) cstrtopstr(n.c_str(), name);
    if (vrefnum) *vrefnum = vol;
    if (parent) *parent = dir;
    return noErr;
}

OSErr FNNotifyByFolderID(int16_t vrefnum, int32_t dirid) {
    std::string path;
    // The path is dropped; the lookup serves only for the error it answers.
    return FSFolderPath(vrefnum, dirid, &path);
}

OSErr FNNotifyByFolderPath(ConstStr255Param path) {
    // A short string has no terminating zero, so it is copied by its length byte to give the path
    // call a C string.
    const std::string p(reinterpret_cast<const char*>(path + 1), path[0]);
    FSRef ref{};
    Boolean folder = false;
    if (OSErr err = FSPathMakeRef(p.c_str(), &ref, &folder)) return err;
    return folder ? OSErr(noErr) : OSErr(dirNFErr);
}

OSErr FNNotifyByFilePath(ConstStr255Param path) {
    const std::string p(reinterpret_cast<const char*>(path + 1), path[0]);
    FSRef ref{};
    Boolean folder = false;
    // The folder flag is not looked at here, so a path that names a folder is accepted and the
    // folder holding it is the one checked.
    if (OSErr err = FSPathMakeRef(p.c_str(), &ref, &folder)) return err;
    int16_t vol = 0;
    int32_t dir = 0;
    if (OSErr err = FSRefGetParent(&ref, &vol, &dir)) return err;
    return FNNotifyByFolderID(vol, dir);
}

OSErr FNNotifyByFileFSSpec(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    FSRef ref{};
    if (OSErr err = FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref)) return err;
    int16_t vol = 0;
    int32_t dir = 0;
    if (OSErr err = FSRefGetParent(&ref, &vol, &dir)) return err;
    return FNNotifyByFolderID(vol, dir);
}

int16_t addVolumeToList(int16_t vrefnum, StringPtr name) {
    static const char kUnknown[] = "Unknown";
    std::string utf8;
    if (FSGetVolumeName(vrefnum, &utf8) != noErr) {
        cstrtopstr(kUnknown, name);
        return 0;
    }
    // Emptied before the conversion, so a string that cannot be made or that converts to nothing
    // falls through to "Unknown" below.
    name[0] = 0;
    CFStringRef s =
        CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(utf8.data()),
                                CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
    if (s) {
        cfstringtostring(s, name);
        CFRelease(s);
    }
    if (name[0] == 0) cstrtopstr(kUnknown, name);
    // Zeroed first, because only the used part of the name is copied and the whole 260 bytes go
    // into the list.
    VolumeEntry entry{};
    entry.vrefnum = vrefnum;
    entry.locked = FSVolumeIsLocked(vrefnum) ? 1 : 0;
    std::memcpy(entry.name, name, size_t(name[0]) + 1);
    const Handle list = volumelist();
    if (!validhandle(list)) return 0;
    int32_t at = 0;
    if (qadd(list, &at, int16_t(sizeof entry)) != noErr) return 0;
    // The pointer is taken after qadd because growing a handle can move its block. The slot
    // answered is an entry index: entry 2 starts at byte 520.
    std::memcpy(HandlePtr(list) + size_t(at) * sizeof entry, &entry, sizeof entry);
    return 1;
}

int32_t buildbkgndtasks(Handle h) {
    // Emptied before the bridge is tested, so a missing task list leaves no text of an earlier
    // call behind.
    if (validhandle(h)) DebugSetHandleSize(h, 0);
    if (!nsd() || !nsd()->list_tasks) return 0;
    CFStringRef tasks = nullptr;
    const int32_t count = nsd()->list_tasks(&tasks);
    if (tasks) {
        cfstrtohand(tasks, h);
        // The string belongs to this routine once the bridge has handed it over. The count is
        // answered even when no string came.
        CFRelease(tasks);
    }
    return count;
}

// ---- fields ----

WEReference makefieldinstance(uint8_t* spot) {
    TextEngineSeam& te = textengine();
    const int16_t style = peek16(spot, 0);
    Handle contents = peekhandle(spot, 62);
    // Must come before createwerec, which is handed the same spot. Contents of 16 bytes go through
    // fixtext, those of 17 do not.
    if (validhandle(contents) && GetHandleSize(contents) < 17) fixtext(contents);
    LongRect dest, view;
    fieldseam().ldestview(spot, &dest, &view);
    const WEReference we = mainglobals.hooks.recordtext.createwerec(spot, &dest, &view);
    if (!we) return 0;
    // The wrap flag and the break hook are set before WECalText so that the lines are computed
    // with both in force.
    if (peek32(spot, 10) & 0x800) {
        te.SetDontWrapFlag(we, true);
        te.WEInstallCrOnlyHook(we);
        te.WECalText(we);
    }
    // Only styles 300 and 301 with a 2 at offset 2 store the reference at offset 78, where
    // loadfield looks for it. In other cases the returned value is the sole one this routine hands
    // out.
    if (peek16(spot, 2) == 2 && (style == 300 || style == 301)) {
        const int32_t ref = int32_t(we);
        std::memcpy(spot + 78, &ref, 4);
    }
    return we;
}

void loadfield(uint8_t* spot) {
    TextEngineSeam& te = textengine();
    const int16_t style = peek16(spot, 0);
    const bool list = style == 302 || style == 303;
    const WEReference kept = WEReference(peek32(spot, 78));
    // A list style (302 or 303) ignores whatever stands at offset 78 and gets a new instance on
    // each call.
    if (!list && kept) {
        fieldseam().resyncwerects(spot);
        mainglobals.appshell.curtext = kept;
        te.WESetPort(windowseam().GetPort(), kept);
        return;
    }
    if (mainglobals.appshell.openfield < 0) {
        mainglobals.appshell.curtext = 0;
        mainglobals.appshell.openfieldchanged = 0;
    }
    // When no instance can be made this is 0, so curtext never goes on naming the previous field's
    // text.
    mainglobals.appshell.curtext = makefieldinstance(spot);
}

// ---- regions ----

RgnHandle polytorgn(Handle polygon) {
    // Made before any test, so each way out gives the caller a region to dispose of.
    RgnHandle region = DebugNewRgn();
    const Size have = GetHandleSize(polygon);
    if (have < 10) return region;
    int16_t size;
    std::memcpy(&size, HandlePtr(polygon), 2);
    // The size counts the 10 header bytes: 22 gives 3 points. A claim of 400 in an 18-byte handle
    // gives 97, cut to 2 below. A negative size ends under 2 and is refused.
    int32_t points = (int32_t(size) - 10) / 4;
    if (points > (have - 10) / 4) points = (have - 10) / 4;  // never read past the handle
    if (points < 2) return region;
    auto point = [&](int32_t i) {
        Point p;
        // The handle is dereferenced again for each point, so a block that moves during the
        // drawing calls does no harm.
        std::memcpy(&p, HandlePtr(polygon) + 10 + size_t(i) * 4, 4);
        return p;
    };
    // Recording starts only after the last early return; leaving between OpenRgn and CloseRgn
    // would keep it open. MoveTo and LineTo take h first although the point stores v first.
    OpenRgn();
    const Point first = point(0);
    MoveTo(first.h, first.v);
    for (int32_t i = 1; i < points; i++) {
        Point p = point(i);
        LineTo(p.h, p.v);
    }
    LineTo(first.h, first.v);
    CloseRgn(region);
    return region;
}

// ---- postponed flushes ----

void EconomyFlush(GrafPtr port, RgnHandle region) {
    WindowSeam& w = windowseam();
    const WindowRef window = w.GetWindowFromPort(port);
    if (!window || w.StillDown()) {
        w.QDFlushPortBuffer(port, region);
        return;
    }
    if (w.QDIsPortBuffered(port)) {
        const int16_t kind = w.GetWindowKind(window);
        // A hidden window, or one of a kind outside 100 to 134, gets neither a stamp nor a flush.
        if (!w.IsWindowVisible(window) || kind < 100 || kind > 134) return;
        uint8_t stamp[8] = {};
        const bool has = w.GetWindowProperty(window, kCreatorDAVA, kTagFTIM, 8, stamp) == 0;
        bool zero = true;
        for (uint8_t b : stamp) zero = zero && b == 0;
        // A missing property and an all-zero one both mean nothing is waiting. An existing stamp
        // is kept, so the delay counts from the first postponed drawing and steady drawing cannot
        // push it back.
        if (!has || zero) {
            const uint64_t now = w.UpTime();
            std::memcpy(stamp, &now, 8);
            w.SetWindowProperty(window, kCreatorDAVA, kTagFTIM, 8, stamp);
            mainglobals.appshell.flushpending = 1;
        }
        return;
    }
    if (!validregion(region)) return;
    // The scratch region is made on first use and kept in the record for the run.
    RgnHandle& scratch = valuecoreown().dirtyscratch;
    if (!validregion(scratch)) scratch = DebugNewRgn();
    w.QDGetDirtyRegion(port, scratch);
    // The port's dirty region is read, widened and written back, so areas gathered by earlier
    // calls survive.
    UnionRgn(scratch, region, scratch);
    w.QDSetDirtyRegion(port, scratch);
    mainglobals.appshell.flushpending = 1;
}
