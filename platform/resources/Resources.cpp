#include "platform/resources/Resources.h"

#include "platform/resources/AppResources.h"
#include "platform/resources/LayerState.h"

#include <cstring>

constinit PlatResourcesState platresources;
constinit thread_local PlatResourcesThreadState platresourcesthread;

namespace {

const AppResource* findapplication(ResType type, int16_t id) {
    for (int i = 0; i < kAppResourceCount; i++)
        if (kAppResources[i].type == type && kAppResources[i].id == id) return &kAppResources[i];
    return nullptr;
}

const AppResource* find(ResType type, int16_t id) {
    for (int i = 0; i < platresources.programcount; i++)
        if (platresources.program[i].type == type && platresources.program[i].id == id)
            return &platresources.program[i];
    return findapplication(type, id);
}

// Item `index` of the stored string list `p` of `n` bytes into `out` (the empty string when missing).
void indstring(const uint8_t* p, Size n, int16_t index, StringPtr out) {
    out[0] = 0;
    if (!p || n < 2 || index < 1) return;
    int count = (p[0] << 8) | p[1];
    if (index > count) return;
    Size at = 2;
    for (int i = 1; i < index; i++) {
        if (at >= n) return;
        at += 1 + p[at];
    }
    if (at >= n || at + 1 + p[at] > n) return;
    std::memcpy(out, p + at, size_t(p[at]) + 1);
}
}  // namespace

void SetProgramResources(const AppResource* table, int count) {
    platresources.program = table;
    platresources.programcount = table ? count : 0;
}

const uint8_t* GetAppResource(ResType type, int16_t id, Size* length) {
    const AppResource* r = find(type, id);
    platresourcesthread.reserr = r ? noErr : resNotFound;
    if (length) *length = r ? Size(r->length) : 0;
    return r ? r->data : nullptr;
}

Handle GetAppResourceHandle(ResType type, int16_t id) {
    Size n = 0;
    const uint8_t* p = GetAppResource(type, id, &n);
    if (!p) return nilhandle;
    Handle h{};
    if (PtrToHand(p, &h, n) != noErr) {
        platresourcesthread.reserr = memFullErr;
        return nilhandle;
    }
    return h;
}

void GetIndString(StringPtr out, int16_t listID, int16_t index) {
    Size n = 0;
    const uint8_t* p = GetAppResource(FourCC("STR#"), listID, &n);
    indstring(p, n, index, out);
}

void GetApplicationIndString(StringPtr out, int16_t listID, int16_t index) {
    const AppResource* r = findapplication(FourCC("STR#"), listID);
    platresourcesthread.reserr = r ? noErr : resNotFound;
    indstring(r ? r->data : nullptr, r ? Size(r->length) : 0, index, out);
}

int16_t CountIndStrings(int16_t listID) {
    Size n = 0;
    const uint8_t* p = GetAppResource(FourCC("STR#"), listID, &n);
    return (p && n >= 2) ? int16_t((p[0] << 8) | p[1]) : 0;
}

OSErr ResError() {
    return platresourcesthread.reserr;
}

void SetResError(OSErr err) {
    platresourcesthread.reserr = err;
}
