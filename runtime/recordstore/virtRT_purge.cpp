// Giving memory back: the memory-pressure hook of the allocation wrappers and the evictions of the
// record cache, with the caches of other subsystems reached through hooks.
//
// `virnomemory` is told the size of every request that failed and of every growth a text or array
// routine asks about. Every call only adds up, a failed request's as well: nothing is purged until
// 5,000,000 bytes have been asked for since the last purge. A request that really failed (the memory
// layer's last error is memFullErr) makes the next purge read the system's free memory afresh.
#include "platform/sysinfo/VMStats.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <ctime>

namespace {

const char kModule[] = "virtRT";
constexpr int32_t kEntry = sizeof(VirEntry);

VirEntry entryat(ProjectContext* ctx, int32_t i) {
    VirEntry e;
    std::memcpy(&e, HandlePtr(ctx->vircache) + size_t(i) * kEntry, kEntry);
    return e;
}

bool hasentries(ProjectContext* ctx) {
    return ctx->vircount > 0 && validhandle(ctx->vircache);
}

// Takes the entry out of the table, then releases its object; a failed release ends the program,
// reported from `fn`.
void evict(ProjectContext* ctx, int32_t i, const char* fn, int line) {
    Handle obj = entryat(ctx, i).object;
    killvir(ctx, i);
    if (int16_t err = dump(obj)) checkerr(err, kModule, fn, line);
}

// Every unheld entry of one project, last to first.
bool cleanproject(ProjectContext* ctx, const char* fn) {
    bool any = false;
    for (int32_t i = ctx->vircount - 1; i >= 0; i--) {
        if (!hasentries(ctx)) break;
        if (i >= ctx->vircount) i = ctx->vircount - 1;
        VirEntry e = entryat(ctx, i);
        if (e.hold > 0 || !validhandle(e.object)) continue;
        evict(ctx, i, fn, __LINE__);
        any = true;
    }
    return any;
}

// The memory the system has for the process (the platform's figure) less virMemorySlack, at most
// 0x7FFFFFFF. It is read again only when the last reading is older than a second or a request really
// failed since: a run of large texts reaches the purge threshold often, and reading /proc each time
// would cost more than the texts. The age is read on the coarse monotonic clock (a few milliseconds
// fine), which costs a fraction of the precise one: a text that grows past a megabyte asks here every
// few appends.
uint32_t systemfreevmem() {
    constexpr int64_t kFreshNs = 1000000000;
    RecordStoreOwn& rs = recordstoreown();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    const int64_t now = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    if (rs.sysfreevmemat == 0 || now - rs.sysfreevmemat >= kFreshNs) {
        const uint64_t avail = TaskAvailableMemory();
        const uint64_t left = avail > virMemorySlack ? avail - virMemorySlack : 0;
        rs.sysfreevmem = left > 0x7FFFFFFF ? 0x7FFFFFFFu : uint32_t(left);
        rs.sysfreevmemat = now > 0 ? now : 1;
    }
    return rs.sysfreevmem;
}

// One step of each cache: one compiled script, one decoded picture, every unheld record.
bool purgestep() {
    bool scripts = cleanhier() != 0;
    bool pictures = cleanpicts() != 0;
    bool records = cleanobjects();
    return scripts || pictures || records;
}

}  // namespace

namespace {

// virnomemory's steps for every ask but the common one. Out of line, so that the common ask keeps no
// registers for the purge, nor for the making of the library's record.
[[gnu::noinline]] int16_t nomemorysteps(uint32_t n) {
    RecordStoreOwn& own = recordstoreown();
    // A purge does not allocate; a request made while one runs cannot be helped by another.
    if (own.mempurging) return 1;
    // What the system has changed after a request that failed.
    if (n != virPurgeAll && MemError() == memFullErr) own.sysfreevmemat = 0;
    // The common ask: the running total stays under the threshold, so the total only grows (the
    // purging mark would be set and cleared around nothing).
    if (n != virPurgeAll && n < virPurgeThreshold && own.memrequested < virPurgeThreshold - n) {
        own.memrequested += n;
        return 0;
    }
    own.mempurging = 1;
    uint32_t target;
    if (n != virPurgeAll) {
        own.memrequested += n;
        if (own.memrequested < virPurgeThreshold) {
            own.mempurging = 0;
            return 0;
        }
        target = n + own.memrequested;
        own.memrequested = 0;
    } else {
        target = virPurgeAll;
    }
    target &= 0x7FFFFFFFu;
    for (int pass = 0; pass < 2; pass++) {
        for (;;) {
            if (target != virPurgeAll && FreeVMem() >= target) {
                own.mempurging = 0;
                return 0;
            }
            if (!purgestep()) break;
        }
    }
    own.mempurging = 0;
    return 1;
}

}  // namespace

int16_t virnomemory(uint32_t n) {
    if (n == 0) return 0;
    // The common ask, as the steps take it, read where the record is made already: no purge runs, the
    // memory layer's last request did not fail, and the running total stays under the threshold.
    if (RecordStoreOwn* own = mainglobals.own.recordstore.get();
        own && !own->mempurging && n != virPurgeAll && MemError() != memFullErr && n < virPurgeThreshold &&
        own->memrequested < virPurgeThreshold - n) {
        own->memrequested += n;
        return 0;
    }
    return nomemorysteps(n);
}

bool cleanobjects() {
    bool any = false;
    for (ProjectContext* ctx = mainglobals.recordstore.projects; ctx; ctx = ctx->next)
        if (hasentries(ctx) && cleanproject(ctx, "cleanobjects")) any = true;
    return any;
}

bool cleanvir(ProjectContext* ctx) {
    if (!validcontext(ctx) || !hasentries(ctx)) return false;
    return cleanproject(ctx, "cleanvir");
}

bool cleanold(ProjectContext* ctx) {
    if (!validcontext(ctx) || !hasentries(ctx)) return false;
    int32_t best = -1, stamp = 0;
    for (int32_t i = 0; i < ctx->vircount; i++) {
        VirEntry e = entryat(ctx, i);
        if (e.hold > 0) continue;
        if (best < 0 || e.stamp < stamp) {
            best = i;
            stamp = e.stamp;
        }
    }
    if (best < 0) return false;
    evict(ctx, best, "cleanold", __LINE__);
    return true;
}

bool killold(ProjectContext* ctx) {
    if (!validcontext(ctx) || !hasentries(ctx)) return false;
    for (int32_t i = 0; i < ctx->vircount; i++) {
        VirEntry e = entryat(ctx, i);
        if (e.hold > 0) continue;
        if (e.stamp == 0x7FFFFFFF) return false;
        evict(ctx, i, "killold", __LINE__);
        return true;
    }
    return false;
}

// ---- what the cache asks of other subsystems ----

int16_t cleanhier() {
    return mainglobals.hooks.store.cleanhier();
}
int16_t cleanpicts() {
    return mainglobals.hooks.store.cleanpicts();
}

uint32_t FreeVMem() {
    return systemfreevmem();
}

void xinit(ProjectContext* ctx) {
    ctx->xcount = 0;
    ctx->xtable = nilhandle;
    ctx->debugxcount = 0;
    ctx->debugxtable = nilhandle;
    externalsseam().xinit(ctx);
}

void xdump(ProjectContext* ctx) {
    externalsseam().xdump(ctx);
    DebugForgetHandle(&ctx->xtable);
    DebugForgetHandle(&ctx->debugxtable);
    ctx->xcount = 0;
    ctx->debugxcount = 0;
}
