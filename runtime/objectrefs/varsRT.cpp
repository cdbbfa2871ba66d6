// Variable tables, the variable "it" and variables' own value cells.
#include "runtime/objectrefs/varsRT.h"

#include "runtime/types/chartables.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

namespace {
constexpr Size kRecSize = Size(sizeof(VarRecord));

int32_t countvars(Handle table) {
    return validhandle(table) ? GetHandleSize(table) / kRecSize : 0;
}

VarRecord recordat(Handle table, int32_t i) {
    VarRecord r;
    std::memcpy(&r, HandlePtr(table) + size_t(i) * kRecSize, sizeof r);
    return r;
}

bool nameisit(Handle name) {
    if (!validhandle(name) || GetHandleSize(name) != 2) return false;
    const uint8_t* p = HandlePtr(name);
    return lowertable[p[0]] == 'i' && lowertable[p[1]] == 't';
}

Handle itcell(Handle table) {
    VarRecord r;
    getitvars(table, &r);
    return r.cell;
}
}  // namespace

Handle newvarcell(bool readonly) {
    Handle h = DebugNewHandleClear(Size(sizeof(fred)));
    fred* c = handfred(h);
    if (!c) return nilhandle;
    c->kind = readonly ? kFredConstant : kFredBound;
    c->type = kFredShortText;
    c->target = h;
    return h;
}

void getitvars(Handle table, VarRecord* out) {
    static const uint8_t kIt[] = {2, 'i', 't'};
    static uint32_t itkey = [] {
        uint32_t k;
        getkey(kIt, &k);
        return k;
    }();
    int32_t n = countvars(table);
    for (int32_t i = 0; i < n; i++) {
        VarRecord r = recordat(table, i);
        if (r.key == itkey && nameisit(r.name)) {
            *out = r;
            return;
        }
    }
    VarRecord r{};
    r.flag = -1;
    r.key = itkey;
    if (nomemory(2) == 0) {
        r.name = DebugNewHandle(2);
        if (uint8_t* p = HandlePtr(r.name)) std::memcpy(p, kIt + 1, 2);
    }
    if (!validhandle(r.name)) {
        // A record without its name would never be found again: each call would add another "it".
        *out = VarRecord{};
        return;
    }
    r.cell = newvarcell(false);
    if (addvars(table, &r) != 0) {
        // Not recorded: nothing would own the variable, so it is not handed out.
        DebugDisposeHandle(r.name);
        killfred(r.cell);
        r.name = r.cell = nilhandle;
    }
    *out = r;
}

int16_t addvars(Handle table, const VarRecord* rec) {
    if (!validhandle(table)) return nilHandleErr;
    if (int16_t refused = nomemory(kRecSize)) return refused;
    Size old = GetHandleSize(table);
    SetHandleSize(table, old + kRecSize);
    if (OSErr err = MemError()) return err;
    std::memcpy(HandlePtr(table) + old, rec, sizeof *rec);
    return 0;
}

void dumpvars(Handle table) {
    int32_t n = countvars(table);
    for (int32_t i = 0; i < n; i++) {
        VarRecord r = recordat(table, i);
        if (r.flag == -2) continue;
        DebugDisposeHandle(r.name);
        if (!r.byref) killfred(r.cell);
    }
    DebugDisposeHandle(table);
}

void initvarsRT() {
    setitcellfinder(itcell);
    setnamekeyhook(getkey);
}
