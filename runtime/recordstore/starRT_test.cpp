#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/recordstore/starRT_io.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// Makes the runtime a standalone application for the scope's life.
struct Standalone {
    KeepState<Handle> keep{mainglobals.recordstore.settings};
    explicit Standalone(bool on = true) {
        int16_t word = on ? 1 : 0;
        mainglobals.recordstore.settings = NewHandleClear(36);
        std::memcpy(HandlePtr(mainglobals.recordstore.settings), &word, 2);
    }
    ~Standalone() { DisposeHandle(mainglobals.recordstore.settings); }
};

struct Store : ::testing::Test {
    ScratchFolder folder;
    PName name{"p.tv45"};
    ProjectContext* ctx = nullptr;
    std::mt19937 rng{7};

    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        close();
        EXPECT_EQ(FSCountOpenForks(), 0);
    }
    std::string path() const { return folder.file("p.tv45"); }
    void create() { ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0); }
    int16_t open() {
        close();
        ctx = new ProjectContext{};
        return openstar(folder.vrefnum, folder.dirid, name, ctx);
    }
    void close() {
        if (!ctx) return;
        if (ctx->forkref) closestar(ctx);
        delete ctx;
        ctx = nullptr;
    }
    int16_t verify() { return verifystar(folder.vrefnum, folder.dirid, name); }
    void flush() {
        ctx->headchanged = 1;
        ASSERT_EQ(flushstar(ctx), 0);
    }
    int32_t add(uint32_t size) { return add(rackrecord(rng, size)); }
    int32_t add(const std::vector<uint8_t>& host) {
        Handle h = fileorderhand(host);
        int32_t id = -1;
        EXPECT_EQ(addstar(ctx, &id, h), 0);
        DisposeHandle(h);
        return id;
    }
    std::vector<uint8_t> get(int32_t id) {
        Handle h = NewHandle(0);
        EXPECT_EQ(getstar(ctx, id, h), 0) << "id " << id;
        std::vector<uint8_t> b = handbytes(h);
        DisposeHandle(h);
        return b;
    }
    uint32_t offset(int32_t id) {
        uint32_t off = 0;
        EXPECT_EQ(idtoffset(ctx, id, &off), 0);
        return off;
    }
    void sound() { EXPECT_EQ(checkstar(ctx), ""); }
    // Makes the store three records of 40 bytes, ids 0 and 2 live and id 1 deleted, flushed and closed.
    void threewithonedeleted() {
        create();
        ASSERT_EQ(open(), 0);
        add(40);
        add(40);
        add(40);
        ASSERT_EQ(delstar(ctx, 1), 0);
        flush();
        close();
    }
    // Writes a header (host order, scrambled first when `scramble`) over the file's first 1024 bytes.
    void writeheader(StarHeader h, bool scramble = false) {
        if (scramble) dress(&h, h.stamp);
        std::vector<uint8_t> bytes = readfile(path());
        uint8_t head[kStarHeadSize];
        starheadtofile(&h, head);
        std::memcpy(bytes.data(), head, kStarHeadSize);
        writefile(path(), bytes);
    }
    StarHeader newheader() {
        StarHeader h{};
        h.version = kStarVersion;
        h.storesize = kStarNewSize;
        h.capacity = 128;
        h.writerversion = kStarWriterVersion;
        return h;
    }
};

// ---- file format and lifecycle ----

// A disk that fails reads with the I/O error a number of times before it reads again.
int32_t gFailingReads = 0;
int64_t failingread(int fd, void* buffer, uint64_t count, int64_t offset) {
    if (gFailingReads > 0) {
        gFailingReads--;
        errno = EIO;
        return -1;
    }
    return pread(fd, buffer, size_t(count), off_t(offset));
}

// A read that fails with the I/O error is tried again at once: 49 failures in a row still read the
// record, the 50th ends the read with that error. Other errors are not tried again.
TEST_F(Store, ReadsAreTriedAgainWhileTheDiskAnswersAnIOError) {
    create();
    ASSERT_EQ(open(), 0);
    const std::vector<uint8_t> record = rackrecord(rng, 40);
    const int32_t id = add(record);
    flush();
    close();
    ASSERT_EQ(open(), 0);
    const FSReadProc before = FSSetReadProc(failingread);
    gFailingReads = kStarReadAttempts - 1;
    uint8_t head[kStarHeadSize];
    EXPECT_EQ(starfileread(ctx, 0, head, kStarHeadSize), 0);
    EXPECT_EQ(gFailingReads, 0);
    gFailingReads = kStarReadAttempts;
    EXPECT_EQ(starfileread(ctx, 0, head, kStarHeadSize), ioErr);
    EXPECT_EQ(gFailingReads, 0);
    gFailingReads = kStarReadAttempts - 1;
    EXPECT_EQ(get(id), record);
    FSSetReadProc(before);
    uint32_t got = 0;
    EXPECT_EQ(starforkread(ctx->forkref, 1 << 20, 16, head, &got), eofErr);
    EXPECT_EQ(got, 0u);
}

TEST_F(Store, NewFileIsExactlyTheEmptyStore) {
    create();
    std::vector<uint8_t> b = readfile(path());
    ASSERT_EQ(b.size(), 1536u);
    std::vector<uint8_t> want(1536, 0);
    put32(want, 0, 0x20006);
    put32(want, 4, 1536);
    put32(want, 16, 128);
    put32(want, 48, 0x35000);
    EXPECT_EQ(b, want);
    EXPECT_EQ(createstar(folder.vrefnum, folder.dirid, name), dupFNErr);

    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->cantmodify, 0);
    EXPECT_EQ(ctx->pagecount, 0);
    EXPECT_EQ(ctx->repairedtail, 0u);
    EXPECT_EQ(ctx->shortname[0], 6);
    EXPECT_EQ(std::memcmp(ctx->shortname + 1, "p.tv45", 6), 0);
    std::vector<uint8_t> pathtext = handbytes(ctx->pathtext);
    std::string colon(pathtext.begin(), pathtext.end());
    EXPECT_EQ(colon.substr(colon.size() - 7), ":p.tv45");
    EXPECT_EQ(colon.find('/'), std::string::npos);
    sound();
    close();
    EXPECT_EQ(deletestar(folder.vrefnum, folder.dirid, name), 0);
    EXPECT_EQ(access(path().c_str(), F_OK), -1);
}

TEST_F(Store, NamesStayInsideTheirFolder) {
    // A "/" is a character of a name, never a separator; "." and ".." are no names.
    PName sneaky("../x");
    EXPECT_EQ(createstar(folder.vrefnum, folder.dirid, sneaky), 0);
    EXPECT_EQ(access(folder.file("..:x").c_str(), F_OK), 0);
    for (const char* bad : {"", ".", ".."})
        EXPECT_EQ(createstar(folder.vrefnum, folder.dirid, PName(bad)), bdNamErr);
    ProjectContext c{};
    EXPECT_EQ(openstar(folder.vrefnum, folder.dirid, PName("none.tv45"), &c), fnfErr);
    EXPECT_EQ(c.forkref, 0);
}

TEST_F(Store, ApplicationFilesAreMarked) {
    create();
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(folder.vrefnum, folder.dirid, "p.tv45", &ref), 0);
    FileInfo info{};
    info.fileType = FourCC("APPL");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->appfile, 1);
}

TEST_F(Store, ScramblingTwiceRestoresTheHeader) {
    StarHeader h{};
    auto* bytes = reinterpret_cast<uint8_t*>(&h);
    for (size_t i = 0; i < sizeof h; i++) bytes[i] = uint8_t(i * 37 + 11);
    h.stamp = 0x12345678;
    StarHeader original = h;
    dress(&h, h.stamp);
    EXPECT_EQ(h.version, original.version);
    EXPECT_EQ(h.stamp, original.stamp);
    EXPECT_EQ(std::memcmp(bytes + 52, reinterpret_cast<uint8_t*>(&original) + 52, sizeof h - 52), 0);
    const uint32_t* w = reinterpret_cast<const uint32_t*>(bytes);
    const uint32_t* o = reinterpret_cast<const uint32_t*>(&original);
    for (int i = 1; i <= 12; i++) EXPECT_NE(w[i], o[i]) << "word at " << 4 * i;
    dress(&h, h.stamp);
    EXPECT_EQ(std::memcmp(&h, &original, sizeof h), 0);
    // Key 0 leaves a header as it is.
    dress(&h, 0);
    EXPECT_EQ(std::memcmp(&h, &original, sizeof h), 0);
}

TEST_F(Store, VerifyVersionsAndWriterVersions) {
    struct Case {
        int32_t version, writer;
        bool standalone;
        int16_t code;
    } cases[] = {
        {0x20006, 0x35000, false, 1000}, {0x20006, 0x7FFFFFFF, true, 1000}, {0x20006, 0x40000, false, 1000},
        {0x20008, 0x35000, false, 1003}, {0x20008, 0x35000, true, 1000},    {0x20008, 0x35001, true, 1005},
        {0x20008, -5, true, 1000},       {0x10000, 0x35000, true, 1004},    {0x10000, 0x35000, false, 1004},
        {0x30000, 0x35000, true, 1003},  {0x20003, 0x35000, false, 1003},   {0x20001, 0x35000, false, 1003},
        {0x20007, 0x35000, true, 1003},
    };
    create();
    for (const Case& c : cases) {
        StarHeader h = newheader();
        h.version = c.version;
        h.writerversion = c.writer;
        h.stamp = 0xCAFEF00D;
        writeheader(h, c.version == kStarVersionDressed);
        Standalone s(c.standalone);
        EXPECT_EQ(verify(), c.code) << std::hex << c.version << " " << c.writer << " " << c.standalone;
    }
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, PName("missing")), fnfErr);
}

TEST_F(Store, VerifyCodesToScriptErrors) {
    struct Case {
        int16_t code, error;
    } cases[] = {{1000, 0},   {1001, 70}, {1002, 70}, {1003, 57}, {1004, 69}, {1005, 189}, {1006, 203},
                 {1007, 216}, {1008, 57}, {1009, 57}, {1010, 57}, {-43, -43}, {-36, -36},  {999, 999}};
    for (const Case& c : cases) EXPECT_EQ(verifystr(c.code), c.error) << c.code;
}

TEST_F(Store, VerifyAFileOpenForWritingIsBusy) {
    create();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(verify(), kVerifyBusy);
    // A second opener gets it read-only.
    ProjectContext second{};
    ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, &second), 0);
    EXPECT_EQ(second.cantmodify, 1);
    closestar(&second);
}

// The dialog seam as the conversion alert asks it: what it was shown, and the button (or error) it
// answers.
struct ConvertAlert : fakes::BlankDialog {
    int16_t answer = kDialogItemDefault;
    int16_t error = 0;
    int shown = 0;
    ButtonDialog last;
    int16_t buttondialog(const ButtonDialog& dialog, int16_t* item) override {
        shown++;
        last = dialog;
        EXPECT_EQ(mainglobals.recordstore.modaldialog, 1);
        *item = answer;
        return error;
    }
};

TEST_F(Store, OlderVersionsAreConvertedOnlyAfterProceed) {
    create();
    ASSERT_EQ(open(), 0);
    int32_t id = add(40);
    std::vector<uint8_t> record = get(id);
    flush();
    close();
    StarHeader h;
    std::vector<uint8_t> file = readfile(path());
    starheadfromfile(file.data(), &h);
    h.version = kStarVersionOld3;
    h.reserved56 = 77;
    writeheader(h);
    std::vector<uint8_t> before = readfile(path());

    Standalone s;
    ConvertAlert alert;
    KeepState keep(mainglobals.seams.dialog);
    mainglobals.seams.dialog = &alert;
    EXPECT_EQ(verify(), kVerifyDeclined);  // the default button, "Cancel"
    EXPECT_EQ(alert.shown, 1);
    EXPECT_NE(alert.last.prompt.find("\"p.tv45\""), std::string::npos) << alert.last.prompt;
    EXPECT_FALSE(alert.last.explanation.empty());
    EXPECT_EQ(alert.last.count, 2);
    EXPECT_EQ(alert.last.buttons[0], "Cancel");
    EXPECT_EQ(alert.last.buttons[1], "Proceed");
    EXPECT_FALSE(alert.last.cancel);
    EXPECT_EQ(alert.last.icon, kDialogIconCaution);
    EXPECT_EQ(mainglobals.recordstore.modaldialog, 0);
    EXPECT_EQ(readfile(path()), before);

    {
        Standalone notstandalone(false);
        EXPECT_EQ(verify(), kVerifyUnknownVersion);
        EXPECT_EQ(alert.shown, 1);  // no alert outside a standalone
    }

    alert.answer = 2;
    EXPECT_EQ(verify(), kVerifyOK);
    std::vector<uint8_t> after = readfile(path());
    EXPECT_EQ(be32(after, 0), uint32_t(kStarVersionDressed));
    EXPECT_NE(be32(after, 52), 0u);
    EXPECT_NE(be32(after, 4), 1536u + 64u);  // the store size is scrambled now
    EXPECT_EQ(verify(), kVerifyOK);

    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.reserved56, 0);
    EXPECT_EQ(ctx->head.storesize, 1600u);
    EXPECT_EQ(get(id), record);
    sound();
}

// A dialog that cannot be shown declines, whatever item it names; so does a program without dialogs.
TEST_F(Store, WithoutAnAlertTheConversionIsDeclined) {
    create();
    StarHeader h = newheader();
    h.version = kStarVersionOld1;
    writeheader(h);
    std::vector<uint8_t> before = readfile(path());
    Standalone s;
    KeepState keep(mainglobals.seams.dialog);
    ConvertAlert failing;
    failing.answer = 2;
    failing.error = kErrDialogsNotAvailable;
    mainglobals.seams.dialog = &failing;
    EXPECT_EQ(verify(), kVerifyDeclined);
    EXPECT_EQ(failing.shown, 1);
    mainglobals.seams.dialog = nullptr;
    EXPECT_EQ(verify(), kVerifyDeclined);
    EXPECT_EQ(readfile(path()), before);
}

TEST_F(Store, FlushWithTheFlagClearWritesNothing) {
    create();
    ASSERT_EQ(open(), 0);
    add(52);
    ASSERT_EQ(ctx->pages[0].dirty, 1);
    std::vector<uint8_t> before = readfile(path());
    ctx->headchanged = 0;
    EXPECT_EQ(flushstar(ctx), 0);
    EXPECT_EQ(readfile(path()), before);
    EXPECT_EQ(ctx->pages[0].dirty, 1);

    flush();
    EXPECT_EQ(ctx->headchanged, 0);
    EXPECT_EQ(ctx->pages[0].dirty, 0);
    std::vector<uint8_t> after = readfile(path());
    EXPECT_EQ(be32(after, 4), 1600u);
    EXPECT_EQ(be32(after, 20), 1u);
    EXPECT_EQ(be32(after, 1024), 1536u);  // id 0's entry reached the table
}

TEST_F(Store, FlushWritesTheWriterVersion) {
    create();
    StarHeader h = newheader();
    h.writerversion = 0x20000;
    writeheader(h);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.writerversion, 0x20000);
    flush();
    EXPECT_EQ(be32(readfile(path()), 48), uint32_t(kStarWriterVersion));
}

TEST_F(Store, ScrambledHeaderWithoutStampGetsAFreshStampEachFlush) {
    create();
    StarHeader h = newheader();
    h.version = kStarVersionDressed;
    writeheader(h);  // stamp 0: scrambled and plain are the same bytes
    Standalone s;
    ASSERT_EQ(open(), 0);
    add(100);
    flush();
    EXPECT_EQ(ctx->head.stamp, 0u);
    std::vector<uint8_t> disk = readfile(path());
    uint32_t stamp1 = be32(disk, 52);
    EXPECT_NE(stamp1, 0u);
    StarHeader ondisk;
    starheadfromfile(disk.data(), &ondisk);
    EXPECT_NE(ondisk.storesize, ctx->head.storesize);
    dress(&ondisk, stamp1);
    ondisk.stamp = 0;
    EXPECT_EQ(std::memcmp(&ondisk, &ctx->head, sizeof ondisk), 0);

    flush();
    uint32_t stamp2 = be32(readfile(path()), 52);
    EXPECT_NE(stamp2, 0u);
    EXPECT_NE(stamp2, stamp1);
    close();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.stamp, stamp2);
    EXPECT_EQ(ctx->head.storesize, 1536u + 128u);
    sound();
}

TEST_F(Store, AFileLongerThanItsStoreIsRolledBackOrOpenedWithTheTailCut) {
    create();
    ASSERT_EQ(open(), 0);
    std::vector<uint8_t> a = rackrecord(rng, 300);
    int32_t ida = add(a);
    flush();
    // Records appended after the flush and written (a read of one writes what the adds gathered), then
    // a crash: the header on disk still has the old size.
    const int32_t idb = add(500);
    add(70);
    EXPECT_EQ(readfile(path()).size(), 1536u + 320u);  // gathered, not written yet
    get(idb);
    EXPECT_GT(readfile(path()).size(), 1536u + 320u);
    close();

    // The journal named the flushed end before the tail was written: its rollback takes the tail off,
    // and the store finds nothing past its end.
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->repairedtail, 0u);
    EXPECT_EQ(readfile(path()).size(), 1536u + 320u);
    EXPECT_EQ(ctx->head.idcount, 1);
    EXPECT_EQ(get(ida), a);
    sound();
    close();

    // One stray byte: cut as well; a file without tail reports no repair.
    std::vector<uint8_t> b = readfile(path());
    b.push_back(0);
    writefile(path(), b);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->repairedtail, 1u);
    close();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->repairedtail, 0u);
    close();

    // Read-only: opened, the tail left where it is.
    b = readfile(path());
    b.push_back(0);
    writefile(path(), b);
    ASSERT_EQ(chmod(path().c_str(), 0444), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->cantmodify, 1);
    EXPECT_EQ(ctx->repairedtail, 1u);
    EXPECT_EQ(readfile(path()).size(), b.size());
    EXPECT_EQ(get(ida), a);
}

// A caller may open the fork itself (the editor asks the user first) and may refuse a tail instead of
// having it cut.
TEST_F(Store, AnOpenOverTheCallersForkTakesItsModeAndMayRefuseATail) {
    create();
    std::vector<uint8_t> b = readfile(path());
    b.push_back(0);
    writefile(path(), b);
    auto overfork = [&](int8_t permission, int16_t refusetail) {
        close();
        ctx = new ProjectContext{};
        EXPECT_EQ(FSMakeFSRef(folder.vrefnum, folder.dirid, "p.tv45", &ctx->fsref), noErr);
        EXPECT_EQ(FSOpenFork(&ctx->fsref, permission, &ctx->forkref), noErr);
        ctx->refusetail = refusetail;
        return openstar(folder.vrefnum, folder.dirid, name, ctx);
    };
    for (int8_t permission : {fsRdWrPerm, fsRdPerm}) {
        // Refused, the fork closed with the rest and the file as it was, writable or not.
        EXPECT_EQ(overfork(permission, 1), kErrBadFile);
        EXPECT_EQ(ctx->forkref, 0);
        EXPECT_EQ(FSCountOpenForks(), 0);
        EXPECT_EQ(readfile(path()), b);
    }
    // Read-only because the caller opened it so, though the file may be written: the tail stays.
    ASSERT_EQ(overfork(fsRdPerm, 0), 0);
    EXPECT_EQ(ctx->cantmodify, 1);
    EXPECT_EQ(ctx->repairedtail, 1u);
    EXPECT_EQ(readfile(path()), b);
    // Read-write: the tail is cut as by an open of the name.
    ASSERT_EQ(overfork(fsRdWrPerm, 0), 0);
    EXPECT_EQ(ctx->cantmodify, 0);
    EXPECT_EQ(ctx->repairedtail, 1u);
    EXPECT_EQ(readfile(path()).size(), b.size() - 1);
}

// ---- damaged files ----

// A small store: ids 0 and 2 live (64-byte slots at 1536 and 1664), id 1 deleted (a free block at 1600).
struct BadFile {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int16_t open, verify;
};

TEST_F(Store, DamagedHeadersAreRefused) {
    ASSERT_NO_FATAL_FAILURE(threewithonedeleted());
    const std::vector<uint8_t> good = readfile(path());
    ASSERT_EQ(good.size(), 1728u);

    const BadFile cases[] = {
        {"truncated in the header", [](auto& b) { b.resize(100); }, eofErr, kVerifyReadFailed},
        {"empty file", [](auto& b) { b.clear(); }, eofErr, kVerifyReadFailed},
        {"truncated in the table", [](auto& b) { b.resize(1200); }, kErrBadFile, kVerifyReadFailed},
        {"truncated in a slot", [](auto& b) { b.resize(1700); }, kErrBadFile, kVerifyReadFailed},
        {"store size past the end", [](auto& b) { put32(b, 4, 1792); }, kErrBadFile, kVerifyReadFailed},
        {"store size below the table", [](auto& b) { put32(b, 4, 1500); }, kErrBadFile, kVerifyReadFailed},
        {"capacity past the end", [](auto& b) { put32(b, 16, 128 * 40); }, kErrBadFile, kVerifyReadFailed},
        {"capacity not whole pages", [](auto& b) { put32(b, 16, 100); }, kErrBadFile, kVerifyReadFailed},
        {"capacity zero", [](auto& b) { put32(b, 16, 0); }, kErrBadFile, kVerifyReadFailed},
        {"capacity negative", [](auto& b) { put32(b, 16, 0x80000000u); }, kErrBadFile, kVerifyReadFailed},
        {"ids above capacity", [](auto& b) { put32(b, 20, 129); }, kErrBadFile, kVerifyReadFailed},
        {"deleted above issued", [](auto& b) { put32(b, 24, 4); }, kErrBadFile, kVerifyReadFailed},
        {"chain head out of range", [](auto& b) { put32(b, 28, 3); }, kErrBadFile, kVerifyReadFailed},
        {"free count 65", [](auto& b) { put32(b, 12, 65); }, kErrBadFile, kVerifyReadFailed},
        {"free total wrong", [](auto& b) { put32(b, 8, 128); }, kErrBadFile, kVerifyReadFailed},
        {"free block in the table", [](auto& b) { put32(b, 512, 1024); }, kErrBadFile, kVerifyReadFailed},
        {"free block past the end",
         [](auto& b) {
             put32(b, 516, 4096);
             put32(b, 8, 4096);
         },
         kErrBadFile, kVerifyReadFailed},
        {"free block of size 0",
         [](auto& b) {
             put32(b, 516, 0);
             put32(b, 8, 0);
         },
         kErrBadFile, kVerifyReadFailed},
        {"free blocks touching",
         [](auto& b) {
             put32(b, 12, 2);
             put32(b, 8, 128);
             put32(b, 520, 1664);
             put32(b, 524, 64);
         },
         kErrBadFile, kVerifyReadFailed},
        {"free blocks unsorted",
         [](auto& b) {
             put32(b, 12, 2);
             put32(b, 8, 128);
             put32(b, 520, 1536);
             put32(b, 524, 32);
         },
         kErrBadFile, kVerifyReadFailed},
        // The deleted-id chain is not walked at open (see DeletedIdChainIsTestedAsItIsUsed); its last link
        // may hold any value.
        {"chain end looks like an offset", [](auto& b) { put32(b, 1024 + 4, 1536); }, 0, kVerifyOK},
        {"unknown version", [](auto& b) { put32(b, 0, 0x20005); }, 0, kVerifyUnknownVersion},
    };
    for (const BadFile& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        writefile(path(), b);
        EXPECT_EQ(verify(), c.verify) << c.what;
        EXPECT_EQ(open(), c.open) << c.what;
        if (c.open) {
            EXPECT_EQ(ctx->forkref, 0) << c.what;  // nothing left open
        }
        close();
        EXPECT_EQ(FSCountOpenForks(), 0) << c.what;
    }
}

// A table entry, or a slot beside a free block or at the store's end, that does not fit the store is
// refused at the open, the file left as it was; an id that names no record answers 100.
TEST_F(Store, DamagedSlotsAnswer100) {
    ASSERT_NO_FATAL_FAILURE(threewithonedeleted());
    const std::vector<uint8_t> good = readfile(path());

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t id;
        int16_t open;
    } cases[] = {
        {"deleted id: its chain link is no offset", [](auto&) {}, 1, 0},
        {"entry inside the header", [](auto& b) { put32(b, 1024, 8); }, 0, kErrBadFile},
        {"entry inside the id table", [](auto& b) { put32(b, 1024, 1028); }, 0, kErrBadFile},
        {"entry past the store", [](auto& b) { put32(b, 1024, 1728); }, 0, kErrBadFile},
        {"entry at the last bytes", [](auto& b) { put32(b, 1024, 1720); }, 0, kErrBadFile},
        {"entry in a free block", [](auto& b) { put32(b, 1024, 1600); }, 0, kErrBadFile},
        {"slot names another id", [](auto& b) { put32(b, 1024, 1664); }, 0, kErrBadFile},
        {"last slot's size 0", [](auto& b) { put32(b, 1664 + 8, 0); }, 2, kErrBadFile},
        {"last slot past the store", [](auto& b) { put32(b, 1664 + 8, 128); }, 2, kErrBadFile},
        {"last slot short of the store",
         [](auto& b) {
             put32(b, 1664 + 4, 8);
             put32(b, 1664 + 8, 32);
         },
         2, kErrBadFile},
        {"data longer than the last slot", [](auto& b) { put32(b, 1664 + 4, 53); }, 2, kErrBadFile},
        {"the slot below a free block names another id", [](auto& b) { put32(b, 1536, 2); }, 0, kErrBadFile},
        {"the slot below a free block of size 0", [](auto& b) { put32(b, 1536 + 8, 0); }, 0, kErrBadFile},
        {"negative id", [](auto&) {}, -1, 0},
        {"id not issued", [](auto&) {}, 3, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        writefile(path(), b);
        ASSERT_EQ(open(), c.open) << c.what;
        if (c.open) {
            EXPECT_EQ(readfile(path()), b) << c.what;
            continue;
        }
        Handle h = NewHandle(0);
        uint8_t name260[260];
        uint32_t size;
        EXPECT_EQ(getstar(ctx, c.id, h), kErrBadId) << c.what;
        EXPECT_EQ(GetHandleSize(h), 0) << c.what;
        EXPECT_EQ(getstar(ctx, c.id, nilhandle), kErrBadId) << c.what;
        EXPECT_EQ(sizestar(ctx, c.id, &size), kErrBadId) << c.what;
        EXPECT_EQ(namestar(ctx, c.id, name260), kErrBadId) << c.what;
        Handle record = hand(rackrecord(rng, 40));
        EXPECT_EQ(savestar(ctx, c.id, record), kErrBadId) << c.what;
        EXPECT_EQ(delstar(ctx, c.id), kErrBadId) << c.what;
        DisposeHandle(record);
        DisposeHandle(h);
        close();
    }
}

TEST_F(Store, WalksStopAtDamagedSlots) {
    // A slot of size 0 must not make compaction, table growth or totalstar loop.
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 128; i++) add(40);
    ASSERT_EQ(delstar(ctx, 0), 0);
    flush();
    close();
    std::vector<uint8_t> b = readfile(path());
    put32(b, 1600 + 8, 0);  // id 1's slot
    writefile(path(), b);
    ASSERT_EQ(open(), 0);
    uint32_t bytes;
    EXPECT_EQ(totalstar(ctx, 2000, &bytes), kErrBadId);
    EXPECT_EQ(compactstar(ctx), kErrBadId);
    close();

    // No free block and no deleted id: then id 0, whose table entry is a chain link, would be live. The
    // open's count of the table refuses it (the file as it was), where the growth that the next new id
    // makes would have met the stale slot at 1536.
    put32(b, 8, 0);
    put32(b, 12, 0);
    put32(b, 24, 0);
    writefile(path(), b);
    EXPECT_EQ(open(), kErrBadFile);
    EXPECT_EQ(readfile(path()), b);
}

// ---- records ----

TEST_F(Store, SlotSizesAndTheFirstRecord) {
    struct Case {
        uint32_t data, slot;
    } cases[] = {{0, 64}, {2, 64}, {52, 64}, {53, 128}, {116, 128}, {117, 192}, {4084, 4096}, {4085, 4160}};
    for (const Case& c : cases) EXPECT_EQ(starslotsize(c.data), c.slot) << c.data;

    create();
    ASSERT_EQ(open(), 0);
    std::vector<uint8_t> r = rackrecord(rng, 52);
    EXPECT_EQ(add(r), 0);
    EXPECT_EQ(offset(0), 1536u);
    EXPECT_EQ(ctx->head.storesize, 1600u);
    flush();  // what an add appends reaches the file by the next flush at the latest
    std::vector<uint8_t> file = readfile(path());
    ASSERT_EQ(file.size(), 1600u);
    EXPECT_EQ(be32(file, 1536), 0u);
    EXPECT_EQ(be32(file, 1540), 52u);
    EXPECT_EQ(be32(file, 1544), 64u);
    EXPECT_EQ(get(0), r);
    uint32_t size = 0;
    EXPECT_EQ(sizestar(ctx, 0, &size), 0);
    EXPECT_EQ(size, 52u);

    EXPECT_EQ(add(53), 1);
    EXPECT_EQ(offset(1), 1600u);
    EXPECT_EQ(ctx->head.storesize, 1728u);
    sound();
}

TEST_F(Store, DeletedIdsAreReusedLastDeletedFirst) {
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 12; i++) add(40);
    ASSERT_EQ(delstar(ctx, 5), 0);
    ASSERT_EQ(delstar(ctx, 9), 0);
    EXPECT_EQ(ctx->head.delcount, 2);
    EXPECT_EQ(ctx->head.delfirst, 9);
    sound();
    EXPECT_EQ(add(40), 9);
    EXPECT_EQ(add(40), 5);
    EXPECT_EQ(add(40), 12);
    EXPECT_EQ(ctx->head.delcount, 0);
    sound();
}

TEST_F(Store, NeighboursFreedBecomeOneBlock) {
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 5; i++) add(100);  // 128-byte slots
    ASSERT_EQ(delstar(ctx, 3), 0);
    ASSERT_EQ(delstar(ctx, 1), 0);
    EXPECT_EQ(ctx->head.freecount, 2);
    ASSERT_EQ(delstar(ctx, 2), 0);
    ASSERT_EQ(ctx->head.freecount, 1);
    EXPECT_EQ(ctx->head.freelist[0].offset, 1536u + 128u);
    EXPECT_EQ(ctx->head.freelist[0].size, 3 * 128u);
    EXPECT_EQ(ctx->head.freetotal, 3 * 128u);
    sound();
    // Best fit: a 64-byte record takes the front of that block; an exact fit removes a block.
    EXPECT_EQ(add(40), 2);
    EXPECT_EQ(offset(2), 1536u + 128u);
    EXPECT_EQ(ctx->head.freelist[0].offset, 1536u + 192u);
    sound();
}

TEST_F(Store, BestFitTakesTheSmallestBlockThatHolds) {
    create();
    ASSERT_EQ(open(), 0);
    // Slots: 0:256 1:64 2:128 3:64 4:128 5:64; freeing 0, 2 and 4 gives blocks of 256, 128, 128.
    for (uint32_t size : {200u, 40u, 100u, 40u, 100u, 40u}) add(size);
    for (int32_t id : {0, 2, 4}) ASSERT_EQ(delstar(ctx, id), 0);
    uint32_t second = ctx->head.freelist[1].offset;
    int32_t id = add(90);  // 128: the first of the two 128-byte blocks
    EXPECT_EQ(offset(id), second);
    EXPECT_EQ(ctx->head.freecount, 2);
    id = add(150);  // 192: only the 256-byte block holds it
    EXPECT_EQ(offset(id), 1536u);
    EXPECT_EQ(ctx->head.freelist[0].size, 64u);
    id = add(500);  // nothing holds it: the store's end
    EXPECT_EQ(offset(id), ctx->head.storesize - 512u);
    sound();
}

TEST_F(Store, SaveInPlaceOrMoved) {
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 3; i++) add(100);
    auto save = [&](int32_t id, const std::vector<uint8_t>& host) {
        Handle h = hand(host);
        EXPECT_EQ(savestar(ctx, id, h), 0);
        DisposeHandle(h);
    };
    // Same size: written over the old data, nothing else changes.
    StarHeader before = ctx->head;
    std::vector<uint8_t> same = rackrecord(rng, 100);
    save(1, same);
    EXPECT_EQ(std::memcmp(&before, &ctx->head, sizeof before), 0);
    EXPECT_EQ(get(1), same);
    // Smaller: the old slot is freed first, so the record stays and the rest of its slot is free.
    std::vector<uint8_t> small = rackrecord(rng, 30);
    save(1, small);
    EXPECT_EQ(offset(1), 1536u + 128u);
    ASSERT_EQ(ctx->head.freecount, 1);
    EXPECT_EQ(ctx->head.freelist[0].offset, 1536u + 192u);
    EXPECT_EQ(get(1), small);
    sound();
    // Larger: moves to the store's end, its old place joins the free block.
    std::vector<uint8_t> big = rackrecord(rng, 1000);
    save(1, big);
    EXPECT_EQ(offset(1), 1536u + 3 * 128u);
    EXPECT_EQ(ctx->head.freelist[0].offset, 1536u + 128u);
    EXPECT_EQ(ctx->head.freelist[0].size, 128u);
    EXPECT_EQ(get(1), big);
    sound();
    // A nil handle does nothing.
    EXPECT_EQ(savestar(ctx, 1, nilhandle), 0);
    int32_t id = 99;
    EXPECT_EQ(addstar(ctx, &id, nilhandle), 0);
    EXPECT_EQ(id, 99);
}

TEST_F(Store, NameAreaIsTheRecordsTail) {
    create();
    ASSERT_EQ(open(), 0);
    std::vector<uint8_t> shortrec = rackrecord(rng, 10), longrec = rackrecord(rng, 1000);
    add(shortrec);
    add(longrec);
    uint8_t buf[260];
    std::memset(buf, 0xEE, sizeof buf);
    ASSERT_EQ(namestar(ctx, 0, buf), 0);
    for (int i = 0; i < 250; i++) ASSERT_EQ(buf[i], 0xEE) << i;
    Handle shortfile = fileorderhand(shortrec);
    EXPECT_EQ(std::memcmp(buf + 250, HandlePtr(shortfile), 10), 0);
    DisposeHandle(shortfile);
    ASSERT_EQ(namestar(ctx, 1, buf), 0);
    Handle file = fileorderhand(longrec);
    EXPECT_EQ(std::memcmp(buf, HandlePtr(file) + 740, 260), 0);
    DisposeHandle(file);
}

TEST_F(Store, RecordsOfNoKnownKindAreNotWritten) {
    create();
    ASSERT_EQ(open(), 0);
    add(40);
    StarHeader before = ctx->head;
    std::vector<uint8_t> bad(60, 0);
    bad[0] = 9;  // kind 9 in host order
    Handle h = hand(bad);
    EXPECT_EQ(savestar(ctx, 0, h), kErrDamagedRecord);
    EXPECT_EQ(handbytes(h), bad);
    EXPECT_EQ(std::memcmp(&before, &ctx->head, sizeof before), 0);
    // Stored as it is, such a record reads back as 105 (with its bytes as stored).
    std::vector<uint8_t> stored(60, 0);
    stored[1] = 9;  // kind 9 in file order
    DisposeHandle(h);
    h = hand(stored);
    int32_t id = -1;
    ASSERT_EQ(addstar(ctx, &id, h), 0);
    EXPECT_EQ(getstar(ctx, id, h), kErrDamagedRecord);
    EXPECT_EQ(handbytes(h), stored);
    DisposeHandle(h);
}

TEST_F(Store, TheTableGrowsAtThe129thId) {
    create();
    ASSERT_EQ(open(), 0);
    StoreModel model;
    // 192-byte slots: clearing 512 bytes takes three slots, and the 64 left over become a free block.
    for (int i = 0; i < 128; i++) {
        std::vector<uint8_t> r = rackrecord(rng, 180);
        model.records[add(r)] = r;
    }
    EXPECT_EQ(ctx->head.freecount, 0);
    std::vector<uint8_t> r = rackrecord(rng, 180);
    int32_t id = add(r);
    model.records[id] = r;
    EXPECT_EQ(id, 128);
    EXPECT_EQ(ctx->head.capacity, 256);
    EXPECT_EQ(ctx->head.idcount, 129);
    ASSERT_EQ(ctx->head.freecount, 1);
    EXPECT_EQ(ctx->head.freelist[0].offset, 2048u);
    EXPECT_EQ(ctx->head.freelist[0].size, 64u);
    for (int i = 0; i < 3; i++) EXPECT_GE(offset(i), 2048u) << i;
    sound();
    EXPECT_EQ(comparestar(ctx, model), "");
    flush();
    close();
    ASSERT_EQ(open(), 0);
    sound();
    EXPECT_EQ(comparestar(ctx, model), "");
    // totalstar: no ids are missing while the table has room.
    uint32_t bytes = 1;
    EXPECT_EQ(totalstar(ctx, 20, &bytes), 0);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(Store, SixtyFourFreeBlocksMergeAroundTheNarrowestGap) {
    create();
    ASSERT_EQ(open(), 0);
    StoreModel model;
    for (int i = 0; i < 200; i++) {
        std::vector<uint8_t> r = rackrecord(rng, 40);
        model.records[add(r)] = r;
    }
    // Every third id freed gives gaps of two slots; freeing 32 instead of 33 leaves one gap of one slot
    // (id 31) between the blocks of 30 and 32.
    std::vector<int32_t> freed;
    for (int k = 0; k < 64; k++) freed.push_back(k == 11 ? 32 : 3 * k);
    uint32_t at30 = offset(30);
    ASSERT_EQ(offset(31), at30 + 64);
    ASSERT_EQ(offset(32), at30 + 128);
    for (int32_t id : freed) {
        ASSERT_EQ(delstar(ctx, id), 0);
        model.records.erase(id);
        model.deleted.push_back(id);
    }
    ASSERT_EQ(ctx->head.freecount, 64);
    sound();

    ASSERT_EQ(delstar(ctx, 195), 0);
    model.records.erase(195);
    model.deleted.push_back(195);
    EXPECT_EQ(ctx->head.freecount, 64);
    EXPECT_EQ(offset(31), at30);  // moved down into the block of 30
    bool merged = false;
    for (int i = 0; i < ctx->head.freecount; i++)
        merged |= ctx->head.freelist[i].offset == at30 + 64 && ctx->head.freelist[i].size == 128u;
    EXPECT_TRUE(merged);
    sound();
    EXPECT_EQ(comparestar(ctx, model), "");
}

TEST_F(Store, CompactingCutsTheEndAndSlidesTheRest) {
    create();
    ASSERT_EQ(open(), 0);
    StoreModel model;
    for (int i = 0; i < 6; i++) {
        std::vector<uint8_t> r = rackrecord(rng, 100);
        model.records[add(r)] = r;
    }
    // Only free block at the end: the file is just cut.
    ASSERT_EQ(delstar(ctx, 5), 0);
    ASSERT_EQ(delstar(ctx, 4), 0);
    model.records.erase(5);
    model.records.erase(4);
    ASSERT_EQ(compactstar(ctx), 0);
    EXPECT_EQ(ctx->bytesmoved, 0u);
    EXPECT_EQ(ctx->head.storesize, 1536u + 4 * 128u);
    EXPECT_EQ(readfile(path()).size(), 1536u + 4 * 128u);
    EXPECT_EQ(ctx->head.freecount, 0);
    EXPECT_EQ(ctx->head.freetotal, 0u);
    sound();
    // Blocks in the middle: the slots slide down in order.
    ASSERT_EQ(delstar(ctx, 0), 0);
    ASSERT_EQ(delstar(ctx, 2), 0);
    model.records.erase(0);
    model.records.erase(2);
    ASSERT_EQ(compactstar(ctx), 0);
    EXPECT_EQ(ctx->head.storesize, 1536u + 2 * 128u);
    EXPECT_EQ(offset(1), 1536u);
    EXPECT_EQ(offset(3), 1536u + 128u);
    EXPECT_EQ(ctx->bytesmoved, 2 * 128u);
    sound();
    EXPECT_EQ(comparestar(ctx, model), "");
    EXPECT_EQ(compactstar(ctx), 0);  // nothing left to do
}

TEST_F(Store, TotalstarCountsTheBytesThatWouldMove) {
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 128; i++) add(40);
    uint32_t bytes = 7;
    // 128 ids issued, none deleted: 20 more ids need 80 bytes of table; the walk covers two 64-byte slots.
    ASSERT_EQ(totalstar(ctx, 20, &bytes), 0);
    EXPECT_EQ(bytes, 128u);
    // Waiting deleted ids cover the request.
    for (int32_t id = 0; id < 20; id++) ASSERT_EQ(delstar(ctx, id), 0);
    ASSERT_EQ(totalstar(ctx, 20, &bytes), 0);
    EXPECT_EQ(bytes, 0u);
    // A request larger than the store reaches its end and adds 500000.
    ASSERT_EQ(totalstar(ctx, 100000, &bytes), 0);
    EXPECT_EQ(bytes, ctx->head.storesize - 1536u + 500000u);
}

TEST_F(Store, PageCacheKeepsFourPagesLeastRecentlyUsedOut) {
    create();
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 128 * 6; i++) add(2);
    flush();
    close();
    ASSERT_EQ(open(), 0);
    uint32_t off;
    for (int32_t id : {0, 128, 256, 384}) ASSERT_EQ(idtoffset(ctx, id, &off), 0);
    EXPECT_EQ(ctx->pagecount, 4);
    EXPECT_EQ(ctx->pagereads, 4u);
    ASSERT_EQ(idtoffset(ctx, 5, &off), 0);    // a hit makes page 0 the most recent
    ASSERT_EQ(newoffset(ctx, 130, off), 0);   // page 1: dirty now (no file change until replaced)
    ASSERT_EQ(idtoffset(ctx, 512, &off), 0);  // replaces page 2, the least recently used
    EXPECT_EQ(ctx->pagereads, 5u);
    EXPECT_EQ(ctx->pagewrites, 0u);
    bool has256 = false;
    for (int i = 0; i < 4; i++) has256 |= ctx->pages[i].firstid == 256;
    EXPECT_FALSE(has256);
    ASSERT_EQ(idtoffset(ctx, 640, &off), 0);  // replaces page 3
    ASSERT_EQ(idtoffset(ctx, 700, &off), 0);
    ASSERT_EQ(idtoffset(ctx, 256, &off), 0);  // replaces page 0 (used before page 1)
    EXPECT_EQ(ctx->pagewrites, 0u);
    uint32_t before = be32(readfile(path()), 1024 + 4 * 130);
    ASSERT_EQ(idtoffset(ctx, 384, &off), 0);  // replaces page 1, which is dirty: written first
    EXPECT_EQ(ctx->pagewrites, 1u);
    // The written page is what the store reads, but it reaches the file only with the next flush.
    EXPECT_EQ(startable(ctx)[130], offset(5));
    EXPECT_EQ(be32(readfile(path()), 1024 + 4 * 130), before);
    flush();
    EXPECT_EQ(be32(readfile(path()), 1024 + 4 * 130), offset(5));
}

TEST_F(Store, DeletedIdChainIsTestedAsItIsUsed) {
    // Ids 0 and 2 live, id 1 deleted. Opening walks the chain for as many ids as the header counts: a chain
    // that loops, runs into a live id or leaves the issued ids is refused there, the file as it was. Its
    // last link is not followed and may hold anything.
    ASSERT_NO_FATAL_FAILURE(threewithonedeleted());
    const std::vector<uint8_t> good = readfile(path());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int16_t open, first, second;  // the open, the first and the second addstar
    } cases[] = {
        {"sound", [](auto&) {}, 0, 0, 0},
        {"last link holds an offset", [](auto& b) { put32(b, 1024 + 4, 1664); }, 0, 0, 0},
        {"loop",
         [](auto& b) {
             put32(b, 24, 2);
             put32(b, 1024 + 4, 1);
         },
         kErrBadFile, 0, 0},
        {"into a live id",
         [](auto& b) {
             put32(b, 24, 2);
             put32(b, 1024 + 4, 0);
         },
         kErrBadFile, 0, 0},
        {"link not issued",
         [](auto& b) {
             put32(b, 24, 2);
             put32(b, 1024 + 4, 7);
         },
         kErrBadFile, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        writefile(path(), b);
        ASSERT_EQ(open(), c.open) << c.what;
        if (c.open) {
            EXPECT_EQ(readfile(path()), b) << c.what;
            continue;
        }
        int16_t got[2];
        for (int16_t& g : got) {
            Handle h = fileorderhand(rackrecord(rng, 40));
            int32_t id = -1;
            g = addstar(ctx, &id, h);
            DisposeHandle(h);
        }
        EXPECT_EQ(got[0], c.first) << c.what;
        EXPECT_EQ(got[1], c.second) << c.what;
        close();
    }
}

}  // namespace
