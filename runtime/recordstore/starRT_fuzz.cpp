// Fuzz target: verifystar and openstar on damaged project files, then a read of every id and a few
// changes to whatever opened. Nothing may crash or read out of bounds; any answer is accepted.
//
// An input that begins with "RAW" is the file itself. Any other input damages a small sound store: it
// is read as 3-byte patches (16-bit offset, byte), the first patch's byte choosing how much of the file
// to keep (0: all of it), so the mutations land on headers, tables and slot headers.
#include "runtime/recordstore/starRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "testing/store/storecheck.h"

namespace {

ScratchFolder* gFolder;
std::vector<uint8_t> gBase;
const PName gName("f.tv45");

void buildbase() {
    std::mt19937 rng(5);
    createstar(gFolder->vrefnum, gFolder->dirid, gName);
    ProjectContext ctx{};
    openstar(gFolder->vrefnum, gFolder->dirid, gName, &ctx);
    for (int i = 0; i < 12; i++) {
        Handle h = fileorderhand(rackrecord(rng, 10 + 37 * uint32_t(i)));
        int32_t id;
        addstar(&ctx, &id, h);
        DisposeHandle(h);
    }
    delstar(&ctx, 3);
    delstar(&ctx, 7);
    delstar(&ctx, 8);
    ctx.headchanged = 1;
    flushstar(&ctx);
    closestar(&ctx);
    gBase = readfile(gFolder->file("f.tv45"));
}

void exercise(ProjectContext* ctx) {
    Handle h = NewHandle(0);
    uint8_t name[kStarNameBytes];
    uint32_t size;
    int32_t ids = ctx->head.idcount < 1024 ? ctx->head.idcount : 1024;
    for (int32_t id = -1; id <= ids; id++) {
        getstar(ctx, id, h);
        getstar(ctx, id, nilhandle);
        namestar(ctx, id, name);
        sizestar(ctx, id, &size);
    }
    totalstar(ctx, 20, &size);
    if (!ctx->cantmodify) {
        std::mt19937 rng(9);
        for (int i = 0; i < 3; i++) {
            Handle r = fileorderhand(rackrecord(rng, 40 + 300 * uint32_t(i)));
            int32_t id;
            addstar(ctx, &id, r);
            DisposeHandle(r);
        }
        Handle r = hand(rackrecord(rng, 90));
        savestar(ctx, 1, r);
        DisposeHandle(r);
        delstar(ctx, 2);
        compactstar(ctx);
        ctx->headchanged = 1;
        flushstar(ctx);
    }
    DisposeHandle(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gFolder) {
        setfatalhook(throwingfatalhook);
        gFolder = new ScratchFolder;
        buildbase();
    }
    writefile(gFolder->file("f.tv45"), fuzzedfile(gBase, data, size));
    try {
        for (int standalone = 0; standalone < 2; standalone++) {
            mainglobals.recordstore.settings = NewHandleClear(2);
            HandlePtr(mainglobals.recordstore.settings)[0] = uint8_t(standalone);
            verifystar(gFolder->vrefnum, gFolder->dirid, gName);
            ProjectContext* ctx = new ProjectContext{};
            if (openstar(gFolder->vrefnum, gFolder->dirid, gName, ctx) == 0) {
                exercise(ctx);
                closestar(ctx);
            }
            delete ctx;
            DisposeHandle(mainglobals.recordstore.settings);
            mainglobals.recordstore.settings = nilhandle;
        }
    } catch (const FatalError&) {
        // Only memory exhaustion ends the program; the store answers its own errors.
        __builtin_trap();
    }
    return 0;
}
