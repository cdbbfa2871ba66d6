// Giving memory back: the memory-pressure hook of the allocation wrappers and the evictions of the
// record cache, with the caches of other subsystems reached through hooks.
//
// `virnomemory` is told the size of every request that failed and of every growth a text or array
// routine asks about. Asking calls only add up: nothing is purged until 5,000,000 bytes have been asked
// for since the last purge. A request that really failed (the memory layer's last error is memFullErr)
// gives back what the caches hold before its retry, whatever the running total says.
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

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

// The memory the system says is available, within the address-space limit of the process, less 2 MB,
// read from /proc.
uint32_t readfreevmem() {
    uint64_t avail = 0;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kb;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                avail = uint64_t(kb) * 1024;
                break;
            }
        }
        std::fclose(f);
    }
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        uint64_t used = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long long pages;
            if (std::fscanf(f, "%llu", &pages) == 1) used = uint64_t(pages) * 4096;
            std::fclose(f);
        }
        uint64_t left = uint64_t(lim.rlim_cur) > used ? uint64_t(lim.rlim_cur) - used : 0;
        if (left < avail) avail = left;
    }
    constexpr uint64_t kSlack = 2u << 20;
    avail = avail > kSlack ? avail - kSlack : 0;
    return avail > 0x7FFFFFFF ? 0x7FFFFFFFu : uint32_t(avail);
}

// The figure of `readfreevmem`, read again only when the last reading is older than a second or a
// request really failed since: a run of large texts reaches the purge threshold often, and reading
// /proc each time would cost more than the texts.
uint32_t systemfreevmem() {
    constexpr int64_t kFreshNs = 1000000000;
    RecordStoreOwn& rs = recordstoreown();
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (rs.sysfreevmemat == 0 || now - rs.sysfreevmemat >= kFreshNs) {
        rs.sysfreevmem = readfreevmem();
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

int16_t virnomemory(uint32_t n) {
    if (n == 0) return 0;
    RecordStoreOwn& own = recordstoreown();
    // A purge does not allocate; a request made while one runs cannot be helped by another.
    if (own.mempurging) return 1;
    bool failed = n != virPurgeAll && MemError() == memFullErr;
    // The common ask: nothing failed and the running total stays under the threshold, so the total
    // only grows (the purging mark would be set and cleared around nothing).
    if (!failed && n != virPurgeAll && n < virPurgeThreshold && own.memrequested < virPurgeThreshold - n) {
        own.memrequested += n;
        return 0;
    }
    if (failed) own.sysfreevmemat = 0;  // what the system has changed
    own.mempurging = 1;
    if (failed) purgestep();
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
    const VirEvictHook evict = mainglobals.hooks.store.cleanhier;
    return evict ? evict() : 0;
}
int16_t cleanpicts() {
    const VirEvictHook evict = mainglobals.hooks.store.cleanpicts;
    return evict ? evict() : 0;
}

uint32_t FreeVMem() {
    const FreeVMemHook freevmem = mainglobals.hooks.store.freevmem;
    return freevmem ? freevmem() : systemfreevmem();
}

void xinit(ProjectContext* ctx) {
    ctx->xcount = 0;
    ctx->xtable = nilhandle;
}

void xdump(ProjectContext* ctx) {
    DebugForgetHandle(&ctx->xtable);
    ctx->xcount = 0;
}
