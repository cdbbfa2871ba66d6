/*
 * Looks up resources by type and id in tables held in memory: the program's table first, when one
 * is set, then the application's. A lookup also records the calling thread's result for ResError,
 * and the string-list calls then walk the bytes it found. The byte pointers handed out lead into
 * the tables themselves, and SetProgramResources keeps only a pointer, so a table has to outlive
 * its use.
 */
#include "platform/resources/Resources.h"

#include "platform/resources/AppResources.h"
#include "platform/resources/LayerState.h"

#include <cstring>

constinit PlatResourcesState platresources;
constinit thread_local PlatResourcesThreadState platresourcesthread;

namespace {

// The first match wins, so a later entry with the same type and id is never found. A count of 0
// leaves the table unread, which lets it be null.
const AppResource* findin(const AppResource* table, int count, ResType type, int16_t id) {
    for (int i = 0; i < count; i++)
        if (table[i].type == type && table[i].id == id) return &table[i];
    return nullptr;
}

const AppResource* findapplication(ResType type, int16_t id) {
    return findin(kAppResources, kAppResourceCount, type, id);
}

const AppResource* find(ResType type, int16_t id) {
    const AppResource* r = findin(platresources.program, platresources.programcount, type, id);
    return r ? r : findapplication(type, id);
}

const uint8_t* answer(const AppResource* r, Size* length) {
    platresourcesthread.reserr = r ? noErr : resNotFound;
    if (length) *length = r ? Size(r->length) : 0;
    return r ? r->data : nullptr;
}

}  // namespace

void GetIndStringOf(StringPtr out, const uint8_t* p, Size n, int16_t index) {
    // Set before the checks, so each early return leaves the empty string.
    out[0] = 0;
    if (!p || n < 2 || index < 1) return;
    int count = (p[0] << 8) | p[1];
    if (index > count) return;
    Size at = 2;
    for (int i = 1; i < index; i++) {
        if (at >= n) return;
        at += 1 + p[at];
    }
    // With the bytes 0 3 2 'a' 'b' 9 'c' (n = 7), item 1 starts at 2 and ends at 5, so it is
    // copied; item 2 starts at 5 and would end at 15, so it stays empty.
    if (at >= n || at + 1 + p[at] > n) return;
    std::memcpy(out, p + at, size_t(p[at]) + 1);
}

int16_t CountIndStringsOf(const uint8_t* p, Size n) {
    return (p && n >= 2) ? int16_t((p[0] << 8) | p[1]) : 0;
}

void SetProgramResources(const AppResource* table, int count) {
    platresources.program = table;
    platresources.programcount = table ? count : 0;
}

const uint8_t* GetAppResource(ResType type, int16_t id, Size* length) {
    return answer(find(type, id), length);
}

const uint8_t* GetTableResource(const AppResource* table, int count, ResType type, int16_t id, Size* length) {
    const AppResource* r = findin(table, table ? count : 0, type, id);
    return answer(r ? r : find(type, id), length);
}

Handle GetAppResourceHandle(ResType type, int16_t id) {
    Size n = 0;
    const uint8_t* p = GetAppResource(type, id, &n);
    if (!p) return nilhandle;
    Handle h{};
    // The lookup has already recorded noErr, so a failed copy must overwrite it.
    if (PtrToHand(p, &h, n) != noErr) {
        platresourcesthread.reserr = memFullErr;
        return nilhandle;
    }
    return h;
}

void GetIndString(StringPtr out, int16_t listID, int16_t index) {
    Size n = 0;
    const uint8_t* p = GetAppResource(FourCC("STR#"), listID, &n);
    GetIndStringOf(out, p, n, index);
}

void GetApplicationIndString(StringPtr out, int16_t listID, int16_t index) {
    const AppResource* r = findapplication(FourCC("STR#"), listID);
    platresourcesthread.reserr = r ? noErr : resNotFound;
    GetIndStringOf(out, r ? r->data : nullptr, r ? Size(r->length) : 0, index);
}

int16_t CountIndStrings(int16_t listID) {
    Size n = 0;
    const uint8_t* p = GetAppResource(FourCC("STR#"), listID, &n);
    return CountIndStringsOf(p, n);
}

OSErr ResError() {
    return platresourcesthread.reserr;
}

void SetResError(OSErr err) {
    platresourcesthread.reserr = err;
}
