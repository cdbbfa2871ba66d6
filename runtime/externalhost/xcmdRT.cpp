// The externals table: built from the resource directory when a project opens, searched by name for
// a message, linked on first use, unloaded (or kept for the idle step) when the project closes.
#include "runtime/externalhost/xcmdRT.h"

#include "platform/loader/Consent.h"
#include "runtime/core/fatalRT.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xrtnRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/handlerecords.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr const char* kModule = "xcmdRT";

uint8_t* pagealloc(size_t size) {
    void* p = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}
void pagefree(uint8_t* p, size_t size) {
    if (p) munmap(p, size ? size : 1);
}

void putentryat(Handle table, int32_t i, const ExternalEntry& e) {
    std::memcpy(HandlePtr(table) + size_t(i) * sizeof e, &e, sizeof e);
}

// The data handle of a resource record held by the caller.
Handle resourcedata(Handle object) {
    if (!HandleIsLive(object) || GetHandleSize(object) < Size(sizeof(XresObject))) return nilhandle;
    return peekhandle(HandlePtr(object), offsetof(XresObject, data));
}

// The project's path as the preferences key its consent is remembered under.
std::string projectpath(ProjectContext* ctx) {
    if (!HandleIsLive(ctx->pathtext))
        return std::string(reinterpret_cast<const char*>(ctx->shortname + 1), ctx->shortname[0]);
    return std::string(reinterpret_cast<const char*>(HandlePtr(ctx->pathtext)),
                       size_t(GetHandleSize(ctx->pathtext)));
}

// Whether the project's native code may run: the digest covers every external of its table, in order.
bool consented(ProjectContext* ctx) {
    ExternalsDigest digest;
    ExternalsDigestStart(&digest);
    for (int32_t i = 0; i < ctx->xcount; i++) {
        const ExternalEntry e = handlerecord<ExternalEntry>(ctx->xtable, i);
        Handle object{};
        checkerr(getvir(ctx, e.resid, &object), kModule, "lowfind", __LINE__);
        const Handle data = resourcedata(object);
        if (validhandle(data)) ExternalsDigestAdd(&digest, HandlePtr(data), size_t(GetHandleSize(data)));
        checkerr(putvir(ctx, e.resid), kModule, "lowfind", __LINE__);
    }
    uint8_t sum[32];
    ExternalsDigestEnd(&digest, sum);
    const std::string path = projectpath(ctx);
    const std::string name(reinterpret_cast<const char*>(ctx->shortname + 1), ctx->shortname[0]);
    return ExternalsConsent(path.c_str(), name.c_str(), sum, externalhostown().consentasker, nullptr) ==
           kConsentRun;
}

bool sameentry(const ExternalEntry& a, const ExternalEntry& b) {
    if (a.namekey != b.namekey || a.project != b.project || a.kind != b.kind || a.code != b.code ||
        a.resid != b.resid)
        return false;
    return a.module == b.module && a.codesize == b.codesize && a.entry == b.entry && a.image == b.image;
}

// Appends the record to the list unless an equal entry is there: 0 or 37.
int16_t keep(Handle* list, const void* record, size_t size) {
    if (HandleIsLive(*list)) {
        const size_t n = size_t(GetHandleSize(*list)) / size;
        for (size_t i = 0; i < n; i++) {
            ExternalEntry there;
            std::memcpy(&there, HandlePtr(*list) + i * size, sizeof there);
            if (sameentry(there, *static_cast<const ExternalEntry*>(record))) return 0;
        }
    } else {
        *list = NewHandle(0);
        if (!HandleIsLive(*list)) return kErrNoMemory;
    }
    return PtrAndHand(record, *list, Size(size)) == noErr ? int16_t(0) : kErrNoMemory;
}

void unloadlist(Handle* list, size_t size) {
    if (!HandleIsLive(*list)) {
        *list = nilhandle;
        return;
    }
    const size_t n = size_t(GetHandleSize(*list)) / size;
    for (size_t i = 0; i < n; i++) {
        ExternalEntry e;
        std::memcpy(&e, HandlePtr(*list) + i * size, sizeof e);
        unloadexternal(&e);
    }
    DisposeHandle(*list);
    *list = nilhandle;
}

}  // namespace

// Creates the image from the page copy and links it: 0, 231 or 232, everything undone on failure.
int16_t linkexternalcode(ExternalEntry* e, uint8_t* code, size_t size, const char* modulename,
                         uint32_t options) {
    NSObjectFileImage image = 0;
    if (NSCreateObjectFileImageFromMemory(code, size, &image) != NSObjectFileImageSuccess)
        return kErrExternalImage;
    const NSModule module = NSLinkModule(image, modulename, options);
    if (!module) {
        NSDestroyObjectFileImage(image);
        return kErrExternalLink;
    }
    const NSSymbol symbol = NSLookupSymbolInModule(module, "_main");
    const void* address = symbol ? NSAddressOfSymbol(symbol) : nullptr;
    if (!address) {
        NSUnLinkModule(module, NSLINKMODULE_OPTION_NONE);
        NSDestroyObjectFileImage(image);
        return kErrExternalLink;
    }
    e->image = image;
    e->module = module;
    e->entry = reinterpret_cast<ExternalMain>(const_cast<void*>(address));
    return 0;
}

void hostxinit(ProjectContext* ctx) {
    fillcarbonprocs();
    Handle table = NewHandle(0);
    int32_t count = 0;
    Handle lib{};
    checkerr(getvir(ctx, resourcesdirectoryid, &lib), kModule, "xinit", __LINE__);
    const int32_t total = bookcount(lib);
    for (int32_t n = 1; n <= total; n++) {
        BookEntry b{};
        if (getbook(ctx, lib, n, &b) != 0) break;
        ExternalEntry e{};
        if (b.restype == kXCmdType) {
            e.kind = kExternalCommand, e.calltype = kCallCommand;
        } else if (b.restype == kXFcnType) {
            e.kind = kExternalFunction, e.calltype = kCallFunction;
        } else if (b.restype == kXRtnType) {
            e.kind = kExternalNative, e.calltype = kCallFunction;
        } else {
            continue;
        }
        e.namekey = b.namekey;
        e.resid = b.recordid;
        e.project = ctx;
        if (PtrAndHand(&e, table, Size(sizeof e)) != noErr) break;
        count++;
    }
    checkerr(putvir(ctx, resourcesdirectoryid), kModule, "xinit", __LINE__);
    ctx->xtable = table;
    ctx->xcount = count;
}

void unloadexternal(ExternalEntry* e) {
    if (e->kind < kExternalCommand || e->kind > kExternalNative) return;
    if (e->module) NSUnLinkModule(e->module, NSLINKMODULE_OPTION_NONE);
    if (e->image) NSDestroyObjectFileImage(e->image);
    pagefree(e->code, e->codesize);
    e->module = 0, e->image = 0, e->code = nullptr, e->entry = nullptr;
}

void hostxdump(ProjectContext* ctx) {
    ExternalHostOwn& own = externalhostown();
    for (int32_t i = 0; i < handlecount<ExternalEntry>(ctx->xtable); i++) {
        ExternalEntry e = handlerecord<ExternalEntry>(ctx->xtable, i);
        if (!e.code) continue;
        if (own.externaldepth) {
            condemnaway(&e);
        } else {
            if (e.kind == kExternalNative) {
                sendxrtneventoxrtn(0, xevUnload, nullptr, e.code);
                killxrtnevents(e.project, e.code);
            }
            unloadexternal(&e);
        }
    }
    const int32_t debugs = HandleIsLive(ctx->debugxtable)
                               ? int32_t(GetHandleSize(ctx->debugxtable) / Size(sizeof(DebugExternalEntry)))
                               : 0;
    for (int32_t i = 0; i < debugs; i++) {
        DebugExternalEntry d;
        std::memcpy(&d, HandlePtr(ctx->debugxtable) + size_t(i) * sizeof d, sizeof d);
        if (!d.entry.code) continue;
        if (own.externaldepth)
            condemndebugaway(&d);
        else
            unloadexternal(&d.entry);
    }
    if (HandleIsLive(ctx->xtable)) DisposeHandle(ctx->xtable);
    if (HandleIsLive(ctx->debugxtable)) DisposeHandle(ctx->debugxtable);
    ctx->xtable = nilhandle;
    ctx->debugxtable = nilhandle;
}

int16_t linkexternal(ExternalEntry* e, ConstStr255Param name) {
    ProjectContext* ctx = e->project;
    if (!consented(ctx)) return kErrExternalRefused;
    Handle object{};
    checkerr(getvir(ctx, e->resid, &object), kModule, "lowfind", __LINE__);
    const Handle data = resourcedata(object);
    const size_t size = validhandle(data) ? size_t(GetHandleSize(data)) : 0;
    int16_t err = 0;
    uint8_t* code = size ? pagealloc(size) : nullptr;
    if (!size) {
        err = kErrExternalImage;
    } else if (!code) {
        err = kErrNoMemory;
    } else {
        std::memcpy(code, HandlePtr(data), size);
        char modulename[256];
        std::memcpy(modulename, name + 1, name[0]);
        modulename[name[0]] = 0;
        ExternalEntry linked = *e;
        err = linkexternalcode(&linked, code, size, modulename,
                               NSLINKMODULE_OPTION_PRIVATE | NSLINKMODULE_OPTION_RETURN_ON_ERROR);
        if (!err) {
            linked.code = code;
            linked.codesize = uint32_t(size);
            *e = linked;
        } else {
            pagefree(code, size);
        }
    }
    checkerr(putvir(ctx, e->resid), kModule, "lowfind", __LINE__);
    return err;
}

int16_t lowfind(ConstStr255Param name, uint32_t namekey, ProjectContext* project, uint8_t calltype,
                ExternalEntry* out) {
    if (!project || project->xcount <= 0) return 0;
    const int32_t n = handlecount<ExternalEntry>(project->xtable);
    for (int32_t i = 0; i < n; i++) {
        ExternalEntry e = handlerecord<ExternalEntry>(project->xtable, i);
        if (uint32_t(e.namekey) != namekey || e.calltype != calltype) continue;
        Str255 stored{};
        checkerr(namevir(project, e.resid, stored), kModule, "lowfind", __LINE__);
        if (!myequalstring(stored, name)) continue;
        if (!e.code) {
            // A refusal is kept for the caller, so that the message answers it instead of
            // going on to the built-ins as a word nothing knows.
            if (const int16_t err = linkexternal(&e, name)) {
                if (err == kErrExternalRefused) externalhostown().refusedlink = true;
                return 0;
            }
            putentryat(project->xtable, i, e);
        }
        *out = e;
        return 1;
    }
    return 0;
}

int16_t condemnaway(const ExternalEntry* entry) {
    ExternalHostOwn& own = externalhostown();
    const Handle before = own.condemnedaways;
    const Size had = HandleIsLive(before) ? GetHandleSize(before) : 0;
    const int16_t err = keep(&own.condemnedaways, entry, sizeof *entry);
    const bool added = !err && GetHandleSize(own.condemnedaways) > had;
    if (added && entry->kind == kExternalNative) {
        sendxrtneventoxrtn(0, xevUnload, nullptr, entry->code);
        killxrtnevents(entry->project, entry->code);
    }
    return err;
}

int16_t condemndebugaway(const DebugExternalEntry* entry) {
    ExternalHostOwn& own = externalhostown();
    return keep(&own.condemneddebugaways, entry, sizeof *entry);
}

void killcondemnedaways() {
    ExternalHostOwn& own = externalhostown();
    unloadlist(&own.condemnedaways, sizeof(ExternalEntry));
    unloadlist(&own.condemneddebugaways, sizeof(DebugExternalEntry));
}
