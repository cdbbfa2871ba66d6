// Fuzz target: the editor's verifystar and openstar on damaged project files (plain and scrambled),
// then a read of every id and, when it opened writable, a few changes, a compaction and a flush.
// Nothing may crash or read out of bounds; any answer is accepted.
//
// An input that begins with "RAW" is the file itself. Any other input damages a small sound store, read
// as 3-byte patches (16-bit offset, byte); the first patch's byte chooses how much of the file to keep
// (0: all of it) and, when odd, scrambles the header as a 0x20008 file.
#include "editor/core/mainglobalsMP.h"
#include "editor/store/starMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <cstring>

namespace {

ScratchFolder* gFolder;
std::vector<uint8_t> gBase;
const PName gName("f.tv45");

int16_t proceed(const ButtonDialog&) {
    return 2;
}
void noinit(int32_t, int32_t, ConstStr255Param) {}
int16_t nokick(int32_t) {
    return 0;
}
void nodump() {}

// An odd first patch byte scrambles the header as a 0x20008 file, its stamp made of the byte.
void scramblehead(std::vector<uint8_t>& file, uint8_t byte) {
    if (!(byte & 1)) return;
    StarHeader h;
    starheadfromfile(file.data(), &h);
    h.version = kStarVersionDressed;
    h.stamp = 0x5A17u * byte;
    dress(&h, h.stamp);
    starheadtofile(&h, file.data());
}

pellamy::ProjectContext* newcontext() {
    auto* ctx = new pellamy::ProjectContext;
    std::memset(static_cast<void*>(ctx), 0, sizeof *ctx);
    return ctx;
}

void buildbase() {
    std::mt19937 rng(5);
    pellamy::createstar(gFolder->vrefnum, gFolder->dirid, gName);
    pellamy::ProjectContext* ctx = newcontext();
    pellamy::openstar(gFolder->vrefnum, gFolder->dirid, gName, ctx);
    for (int i = 0; i < 12; i++) {
        Handle h = hand(rackrecord(rng, 10 + 37 * uint32_t(i)));
        int32_t id;
        pellamy::addendianstar(ctx, &id, h);
        DisposeHandle(h);
    }
    for (int32_t id : {3, 7, 8}) delstar(&ctx->store, id);
    ctx->store.headchanged = 1;
    pellamy::flushstar(ctx);
    pellamy::closestar(ctx);
    delete ctx;
    gBase = readfile(gFolder->file("f.tv45"));
}

void exercise(pellamy::ProjectContext* ctx) {
    Handle h = NewHandle(0);
    int32_t ids = ctx->store.head.idcount < 1024 ? ctx->store.head.idcount : 1024;
    for (int32_t id = -1; id <= ids; id++) pellamy::getstar(ctx, id, h);
    if (!ctx->store.cantmodify) {
        std::mt19937 rng(9);
        for (int i = 0; i < 3; i++) {
            Handle r = hand(rackrecord(rng, 40 + 300 * uint32_t(i)));
            int32_t id;
            pellamy::addendianstar(ctx, &id, r);
            DisposeHandle(r);
        }
        delstar(&ctx->store, 2);
        pellamy::compactstar(ctx);
        pellamy::flushstar(ctx);
    }
    DisposeHandle(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gFolder) {
        setfatalhook(throwingfatalhook);
        pellamy::editorglobals.hooks.store = pellamy::EditorStoreHooks{proceed, noinit, nokick, nodump};
        gFolder = new ScratchFolder;
        buildbase();
    }
    writefile(gFolder->file("f.tv45"), fuzzedfile(gBase, data, size, scramblehead));
    try {
        pellamy::verifystar(gFolder->vrefnum, gFolder->dirid, gName);
        pellamy::ProjectContext* ctx = newcontext();
        if (pellamy::openstar(gFolder->vrefnum, gFolder->dirid, gName, ctx) == 0) exercise(ctx);
        if (ctx->store.forkref) pellamy::closestar(ctx);
        delete ctx;
    } catch (const FatalError&) {
        __builtin_trap();
    }
    return 0;
}
