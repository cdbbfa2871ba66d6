#include "editor/store/starMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/resourcesMP.h"
#include "platform/resources/LayerState.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/types/errors.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace pellamy {
namespace {

int16_t gAnswer = 0;
int gAlerts = 0, gProgress = 0, gSteps = 0;
ButtonDialog gAlert;
std::string gProgressTitle;
int16_t answeralert(const ButtonDialog& alert) {
    gAlerts++;
    gAlert = alert;
    EXPECT_EQ(alert.buttons[0], "Cancel");
    EXPECT_EQ(alert.buttons[1], "Proceed");
    EXPECT_FALSE(alert.cancel);
    return gAnswer;
}
void countprogress(int32_t, int32_t, ConstStr255Param title) {
    gProgress++;
    gProgressTitle.assign(reinterpret_cast<const char*>(title + 1), title[0]);
}
int16_t countstep(int32_t) {
    gSteps++;
    return 0;
}
void noprogress() {}

struct EditorStore : ::testing::Test {
    ScratchFolder folder;
    EditorHooks saved = editorglobals.hooks;
    KeepState<const AppResource*, int> keepresources{platresources.program, platresources.programcount};
    void SetUp() override {
        // The store's alert and progress texts are the editor's.
        useeditorresources();
        setfatalhook(throwingfatalhook);
        editorglobals.hooks.store = EditorStoreHooks{answeralert, countprogress, countstep, noprogress};
        gAnswer = 0;
        gAlerts = gProgress = gSteps = 0;
    }
    void TearDown() override {
        editorglobals.hooks = saved;
        setfatalhook(nullptr);
    }
    std::unique_ptr<ProjectContext> context() {
        auto ctx = std::make_unique<ProjectContext>();
        std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
        return ctx;
    }
    int16_t open(ProjectContext* ctx, const char* name) {
        return pellamy::openstar(folder.vrefnum, folder.dirid, PName(name), ctx);
    }
    int16_t verify(const char* name) {
        return pellamy::verifystar(folder.vrefnum, folder.dirid, PName(name));
    }
    // Rewrites the file's header words: the version and, for a scrambled header, the key.
    void setversion(const char* name, int32_t version, uint32_t key = 0) {
        std::vector<uint8_t> bytes = readfile(folder.file(name));
        StarHeader h;
        starheadfromfile(bytes.data(), &h);
        h.version = version;
        if (key) {
            h.stamp = key;
            dress(&h, key);
        }
        starheadtofile(&h, bytes.data());
        writefile(folder.file(name), bytes);
    }
    FileInfo finderinfo(const char* name) {
        FSRef ref;
        EXPECT_EQ(FSMakeFSRef(folder.vrefnum, folder.dirid, name, &ref), noErr);
        FileInfo info{};
        FSGetFinderInfo(&ref, &info);
        return info;
    }
    void settype(const char* name, OSType type, OSType creator) {
        FSRef ref;
        ASSERT_EQ(FSMakeFSRef(folder.vrefnum, folder.dirid, name, &ref), noErr);
        FileInfo info{};
        FSGetFinderInfo(&ref, &info);
        info.fileType = type;
        info.fileCreator = creator;
        ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    }
};

std::vector<uint8_t> bytesof(Handle h) {
    return std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
}

// Builds a store of `n` rack records and deletes every third, leaving free blocks: the records kept.
StoreModel fillstore(ProjectContext* ctx, int n) {
    std::mt19937 rng(7);
    StoreModel model;
    for (int i = 0; i < n; i++) {
        std::vector<uint8_t> rec = rackrecord(rng, 40 + rng() % 300);
        Handle h = hand(rec);
        int32_t id = -1;
        EXPECT_EQ(addendianstar(ctx, &id, h), 0);
        EXPECT_EQ(bytesof(h), rec);  // host order again
        model.records[id] = rec;
        DisposeHandle(h);
    }
    for (int32_t id = 0; id < n; id += 3) {
        EXPECT_EQ(delstar(&ctx->store, id), 0);
        model.records.erase(id);
        model.deleted.push_back(id);
    }
    ctx->store.headchanged = 1;
    EXPECT_EQ(flushstar(ctx), 0);
    return model;
}

TEST_F(EditorStore, ANewStoreOpensAndKeepsItsRecords) {
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("new.tv45")), 0);
    EXPECT_EQ(readfile(folder.file("new.tv45")).size(), 1536u);
    auto ctx = context();
    ASSERT_EQ(open(ctx.get(), "new.tv45"), 0);
    EXPECT_EQ(ctx->store.head.version, kStarVersion);
    EXPECT_EQ(ctx->changed, 0);
    EXPECT_NE(ctx->modtime, 0u);
    Handle h = hand(std::vector<uint8_t>{});
    EXPECT_EQ(getstar(ctx.get(), 0, h), kStarWrongId);
    StoreModel model = fillstore(ctx.get(), 30);
    EXPECT_EQ(checkstar(&ctx->store), "");
    EXPECT_EQ(closestar(ctx.get()), 0);

    auto again = context();
    ASSERT_EQ(open(again.get(), "new.tv45"), 0);
    EXPECT_EQ(comparestar(&again->store, model), "");
    EXPECT_EQ(getstar(again.get(), 1, Handle{1}), memFullErr);
    // A handle the cache emptied gets a block of exactly the record's size again.
    ASSERT_EQ(getstar(again.get(), 1, h), 0);
    DebugHPurge(h);
    DebugEmptyHandle(h);
    ASSERT_EQ(getstar(again.get(), 1, h), 0);
    EXPECT_EQ(bytesof(h), model.records[1]);
    EXPECT_EQ(HandleCapacity(h), Size(model.records[1].size()));
    // Compacting shows the progress window and leaves a sound store without free blocks.
    ASSERT_GT(again->store.head.freecount, 0);
    EXPECT_EQ(compactstar(again.get()), 0);
    EXPECT_EQ(gProgress, 1);
    EXPECT_EQ(gProgressTitle, "Compacting the project\xC9");
    EXPECT_GT(gSteps, 0);
    EXPECT_EQ(again->store.head.freecount, 0);
    EXPECT_EQ(flushstar(again.get()), 0);
    EXPECT_EQ(checkstar(&again->store), "");
    EXPECT_EQ(comparestar(&again->store, model), "");
    // Without free blocks nothing is shown.
    gProgress = 0;
    EXPECT_EQ(compactstar(again.get()), 0);
    EXPECT_EQ(gProgress, 0);
    closestar(again.get());
    DisposeHandle(h);
    EXPECT_EQ(pellamy::deletestar(folder.vrefnum, folder.dirid, PName("new.tv45")), 0);
    EXPECT_EQ(verify("new.tv45"), kVerifyNotFound);
}

// Save As opens the copy into the project's own context: a project stranded in a folder that takes no
// new file (which the tests, run as root, cannot make) must not pass that on to the writable copy.
TEST_F(EditorStore, AContextOpenedAgainKeepsNoReasonOfItsLastFileNotToWrite) {
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("old.tv45")), 0);
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("copy.tv45")), 0);
    auto ctx = context();
    ASSERT_EQ(open(ctx.get(), "old.tv45"), 0);
    ctx->store.readonlyerr = permErr;
    ctx->store.savefailed = permErr;
    EXPECT_EQ(closestar(ctx.get()), 0);
    ASSERT_EQ(open(ctx.get(), "copy.tv45"), 0);
    EXPECT_EQ(ctx->store.cantmodify, 0);
    EXPECT_EQ(ctx->store.readonlyerr, 0);
    EXPECT_EQ(ctx->store.savefailed, 0);
    std::mt19937 rng(7);
    Handle h = hand(rackrecord(rng, 40));
    int32_t id = -1;
    EXPECT_EQ(addendianstar(ctx.get(), &id, h), 0);
    EXPECT_EQ(flushstar(ctx.get()), 0);
    EXPECT_EQ(ctx->store.savefailed, 0);
    DisposeHandle(h);
    closestar(ctx.get());
}

TEST_F(EditorStore, TheFixtureProjectsOpenWithEveryRecord) {
    for (uint32_t seed : {1u, 2u}) {
        tvproject::Shape shape;
        shape.cards = 40;
        shape.seed = seed;
        tvproject::Project p = tvproject::makeproject(shape);
        ASSERT_EQ(tvproject::writeproject(p, folder.vrefnum, folder.dirid, PName("fixture.tv45")), 0);
        auto ctx = context();
        ASSERT_EQ(open(ctx.get(), "fixture.tv45"), 0) << seed;
        EXPECT_EQ(checkstar(&ctx->store), "");
        Handle h = hand(std::vector<uint8_t>{});
        for (size_t id = 0; id < p.records.size(); id++) {
            ASSERT_EQ(getstar(ctx.get(), int32_t(id), h), 0) << id;
            EXPECT_EQ(bytesof(h), p.records[id]) << id;
        }
        DisposeHandle(h);
        closestar(ctx.get());
        pellamy::deletestar(folder.vrefnum, folder.dirid, PName("fixture.tv45"));
    }
}

// A record whose kind word is right but whose sub-blocks do not fit it (a length past its end, or its
// blocks zeroed so that its lists have no count): getstar answers 105 for it, whatever its kind, and
// reads every other record of the project as it was stored. A resource has no list: zeroed, it is an
// empty resource, which the format allows.
TEST_F(EditorStore, ARecordWhoseBlocksDoNotFitIsRefused) {
    tvproject::Shape shape;
    shape.cards = 6;
    shape.seed = 3;
    const tvproject::Project p = tvproject::makeproject(shape);
    ASSERT_EQ(tvproject::writeproject(p, folder.vrefnum, folder.dirid, PName("blocks.tv45")), 0);
    const std::vector<uint8_t> good = readfile(folder.file("blocks.tv45"));
    // The first record of each kind with sub-blocks, and where its blocks begin in the file.
    struct Target {
        int32_t id = -1;
        uint32_t blocks = 0, end = 0;
    };
    std::map<int16_t, Target> targets;
    {
        auto ctx = context();
        ASSERT_EQ(open(ctx.get(), "blocks.tv45"), 0);
        for (size_t id = 0; id < p.records.size(); id++) {
            const std::vector<uint8_t>& r = p.records[id];
            const int16_t kind = int16_t(r[0] | r[1] << 8);
            uint32_t fixed = uint32_t(fixedpartsize(kind));
            if (kind == int16_t(RecordKind::wind)) fixed += 6 * uint32_t(r[64] | r[65] << 8);
            if (targets.count(kind) || fixed == 0 || r.size() < fixed + 4 || isdirectorykind(kind)) continue;
            uint32_t offset = 0;
            ASSERT_EQ(idtoffset(&ctx->store, int32_t(id), &offset), 0);
            const uint32_t at = ctx->store.head.base + offset + kStarDirSize;
            targets[kind] = Target{int32_t(id), at + fixed, at + uint32_t(r.size())};
        }
        closestar(ctx.get());
    }
    ASSERT_EQ(targets.size(), 6u);  // head, window, menu, resource, card, background
    for (const auto& [kind, t] : targets) {
        for (const char* how : {"a length past the end", "the blocks zeroed"}) {
            if (how[0] == 't' && kind == int16_t(RecordKind::xres)) continue;
            SCOPED_TRACE(std::string(how) + ", kind " + std::to_string(kind));
            std::vector<uint8_t> b = good;
            if (how[0] == 'a')
                b[t.blocks] = 0x7F;  // the first block's length word, file order
            else
                std::fill(b.begin() + t.blocks, b.begin() + t.end, 0);
            writefile(folder.file("blocks.tv45"), b);
            auto ctx = context();
            ASSERT_EQ(open(ctx.get(), "blocks.tv45"), 0);
            Handle h = hand(std::vector<uint8_t>{});
            for (size_t id = 0; id < p.records.size(); id++) {
                if (int32_t(id) == t.id) {
                    EXPECT_EQ(getstar(ctx.get(), t.id, h), kErrDamagedRecord);
                    continue;
                }
                ASSERT_EQ(getstar(ctx.get(), int32_t(id), h), 0) << id;
                EXPECT_EQ(bytesof(h), p.records[id]) << id;
            }
            DisposeHandle(h);
            closestar(ctx.get());
            EXPECT_EQ(readfile(folder.file("blocks.tv45")), b);
        }
    }
}

// A scrambled 0x20008 file (and a 0x20004 or 0x20007 one) is converted in place only after the user's
// "Proceed" ("Cancel" leaves it as it was): it opens as a compacted plain 0x20006 file with the key cleared
// and the editor's type and creator.
TEST_F(EditorStore, ScrambledVersionsConvertWhenOpened) {
    struct {
        int32_t version;
        OSType type, creator, wanttype, wantcreator;
    } cases[] = {
        {kStarVersionDressed, kOldProjectType, kOldProjectCreator, kProjectFileType, kProjectFileCreator},
        {kStarVersionDressed, 0x54455854, kOldProjectCreator3, 0x54455854, kProjectFileCreator},
        {kStarVersionOld4, 0x54455854, 0x41424344, kProjectFileType, kProjectFileCreator},
        {kStarVersionOld7, kOldProjectType3, kOldProjectCreator3, kProjectFileType, kProjectFileCreator}};
    for (const auto& c : cases) {
        ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("old.tv45")), 0);
        auto ctx = context();
        ASSERT_EQ(open(ctx.get(), "old.tv45"), 0);
        StoreModel model = fillstore(ctx.get(), 20);
        closestar(ctx.get());
        setversion("old.tv45", c.version, 0x7A3B1C2Du);
        settype("old.tv45", c.type, c.creator);
        const std::vector<uint8_t> before = readfile(folder.file("old.tv45"));
        gAnswer = 1;
        EXPECT_EQ(verify("old.tv45"), kVerifyOldVersion);
        auto declined = context();
        EXPECT_EQ(open(declined.get(), "old.tv45"), kVerifyOldVersion);
        EXPECT_EQ(readfile(folder.file("old.tv45")), before);
        gAnswer = 2;
        EXPECT_EQ(verify("old.tv45"), kVerifyOK);

        auto conv = context();
        ASSERT_EQ(open(conv.get(), "old.tv45"), 0);
        EXPECT_EQ(conv->changed, 1);
        EXPECT_EQ(conv->store.head.freecount, 0);
        EXPECT_EQ(comparestar(&conv->store, model), "");
        closestar(conv.get());
        std::vector<uint8_t> bytes = readfile(folder.file("old.tv45"));
        StarHeader h;
        starheadfromfile(bytes.data(), &h);
        EXPECT_EQ(h.version, kStarVersion);
        EXPECT_EQ(h.stamp, 0u);
        EXPECT_EQ(h.freecount, 0);
        EXPECT_EQ(bytes.size(), size_t(h.base) + h.storesize);
        FileInfo info = finderinfo("old.tv45");
        EXPECT_EQ(info.fileType, c.wanttype);
        EXPECT_EQ(info.fileCreator, c.wantcreator);
        pellamy::deletestar(folder.vrefnum, folder.dirid, PName("old.tv45"));
    }
}

TEST_F(EditorStore, VersionsAndDamagedFilesAnswerTheirCodes) {
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("v.tv45")), 0);
    const std::vector<uint8_t> plain = readfile(folder.file("v.tv45"));
    EXPECT_EQ(verify("missing.tv45"), kVerifyNotFound);
    for (auto [version, want] :
         {std::pair{kStarVersionMajor1, kVerifyOldVersion}, std::pair{0x20002, kVerifyUnknownVersion},
          std::pair{0x12345678, kVerifyUnknownVersion}}) {
        setversion("v.tv45", version);
        EXPECT_EQ(verify("v.tv45"), want) << std::hex << version;
        auto ctx = context();
        EXPECT_EQ(open(ctx.get(), "v.tv45"), want);
    }
    // A file too short for a header, and one whose length is not its header's.
    writefile(folder.file("v.tv45"), std::vector<uint8_t>(plain.begin(), plain.begin() + 600));
    EXPECT_EQ(verify("v.tv45"), kVerifyUnknownVersion);
    writefile(folder.file("v.tv45"), std::vector<uint8_t>(plain.begin(), plain.end() - 64));
    auto ctx = context();
    EXPECT_EQ(open(ctx.get(), "v.tv45"), kErrBadFile);
    closestar(ctx.get());
    // Bytes past the store's end are refused as well, the file left as it was, writable or not.
    std::vector<uint8_t> longer = plain;
    longer.resize(plain.size() + 64, 0xA5);
    writefile(folder.file("v.tv45"), longer);
    auto cut = context();
    EXPECT_EQ(open(cut.get(), "v.tv45"), kErrBadFile);
    closestar(cut.get());
    EXPECT_EQ(readfile(folder.file("v.tv45")), longer);
    EXPECT_EQ(gAlerts, 0);
}

// An 0x20001 or 0x20003 file asks once: "Cancel" leaves it as it was, "Proceed" rewrites the version word
// and the type and creator only.
TEST_F(EditorStore, OlderVersionsConvertOnlyAfterProceed) {
    for (int32_t version : {kStarVersionOld1, kStarVersionOld3}) {
        ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("o.tv45")), 0);
        setversion("o.tv45", version);
        const std::vector<uint8_t> before = readfile(folder.file("o.tv45"));
        gAlerts = 0;
        gAnswer = 1;
        EXPECT_EQ(verify("o.tv45"), kVerifyOldVersion);
        EXPECT_EQ(gAlerts, 1);
        // The question names the file where its message holds "%#s".
        EXPECT_EQ(gAlert.prompt.rfind("\"o.tv45\" ", 0), 0u) << gAlert.prompt;
        EXPECT_FALSE(gAlert.explanation.empty());
        EXPECT_EQ(readfile(folder.file("o.tv45")), before);
        gAnswer = 2;
        EXPECT_EQ(verify("o.tv45"), kVerifyOK);
        std::vector<uint8_t> after = readfile(folder.file("o.tv45"));
        std::vector<uint8_t> want = before;
        want[0] = 0, want[1] = 2, want[2] = 0, want[3] = 6;
        EXPECT_EQ(after, want);
        EXPECT_EQ(finderinfo("o.tv45").fileType, kProjectFileType);
        EXPECT_EQ(finderinfo("o.tv45").fileCreator, kProjectFileCreator);
        pellamy::deletestar(folder.vrefnum, folder.dirid, PName("o.tv45"));
    }
}

// Every single bit of the header flipped: the editor's open (and its verify) refuses the file, asks before
// converting a version that would be written (declined here), or opens it whole; the file is the same bytes
// afterwards whichever it did.
TEST_F(EditorStore, EveryFlippedHeaderBitLeavesTheFileAsItWas) {
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("f.tv45")), 0);
    {
        auto ctx = context();
        ASSERT_EQ(open(ctx.get(), "f.tv45"), 0);
        fillstore(ctx.get(), 24);
        closestar(ctx.get());
    }
    const std::vector<uint8_t> good = readfile(folder.file("f.tv45"));
    gAnswer = 1;  // "Cancel"
    int refused = 0;
    for (size_t at = 0; at < kStarHeadSize; at++) {
        for (int bit = 0; bit < 8; bit++) {
            std::vector<uint8_t> b = good;
            b[at] ^= uint8_t(1 << bit);
            writefile(folder.file("f.tv45"), b);
            auto ctx = context();
            const int16_t err = open(ctx.get(), "f.tv45");
            if (err == 0) {
                ASSERT_EQ(checkstar(&ctx->store), "") << "byte " << at << " bit " << bit;
            }
            refused += err != 0;
            if (ctx->store.forkref) closestar(ctx.get());
            ASSERT_EQ(readfile(folder.file("f.tv45")), b) << "byte " << at << " bit " << bit << ": " << err;
        }
    }
    EXPECT_GT(refused, 8 * (4 * 6 + 8 * 2));
}

}  // namespace
}  // namespace pellamy
