#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <future>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TempFolder : ::testing::Test {
    std::string dir;
    int16_t vol = 0;
    int32_t dirid = 0;
    void SetUp() override {
        char tmpl[] = "/tmp/plat_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &dirid), noErr);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(FSCountOpenForks(), 0);
    }
    std::string path(const char* name) { return dir + "/" + name; }
    void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }
};

using Folders = TempFolder;
using Forks = TempFolder;
using FinderInfoTest = TempFolder;

TEST_F(Folders, FolderIdsAreStableAndReferencesResolve) {
    int16_t v2;
    int32_t d2;
    ASSERT_EQ(FSFolderForPath((dir + "/.").c_str(), &v2, &d2), noErr);
    EXPECT_EQ(v2, vol);
    EXPECT_EQ(d2, dirid);
    EXPECT_LT(vol, 0);

    FSRef ref;
    EXPECT_EQ(FSMakeFSRef(vol, dirid, "missing", &ref), fnfErr);
    EXPECT_EQ(FSFolderPath(vol, 12345678, nullptr), paramErr);
    std::string p;
    EXPECT_EQ(FSFolderPath(vol, 12345678, &p), dirNFErr);

    ASSERT_EQ(FSCreateFile(vol, dirid, "a.tv45", FourCC("????"), FourCC("????"), &ref), noErr);
    EXPECT_EQ(FSCreateFile(vol, dirid, "a.tv45", 0, 0, nullptr), dupFNErr);
    ASSERT_EQ(FSRefMakePath(&ref, &p), noErr);
    EXPECT_EQ(p, path("a.tv45"));
    std::string name;
    ASSERT_EQ(FSRefGetName(&ref, &name), noErr);
    EXPECT_EQ(name, "a.tv45");
    int16_t pv;
    int32_t pd;
    ASSERT_EQ(FSRefGetParent(&ref, &pv, &pd), noErr);
    EXPECT_EQ(pd, dirid);

    FSRef again;
    ASSERT_EQ(FSMakeFSRef(0, 0, path("a.tv45").c_str(), &again), noErr);  // absolute names ignore the folder
    EXPECT_TRUE(FSCompareFSRefs(&ref, &again));
    // No sidecar for the unknown type and creator.
    EXPECT_NE(access(FSSidecarPath(p).c_str(), F_OK), 0);

    EXPECT_EQ(FSDeleteFile(vol, dirid, "a.tv45"), noErr);
    EXPECT_EQ(FSMakeFSRef(vol, dirid, "a.tv45", &again), fnfErr);
    EXPECT_EQ(FSDeleteFile(vol, dirid, "a.tv45"), fnfErr);
}

TEST_F(Forks, ReadWritePositionsAndEndOfFile) {
    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "f", 0, 0, &ref), noErr);
    int16_t fork;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &fork), noErr);
    EXPECT_GT(fork, 0);
    EXPECT_TRUE(FSForkIsWritable(fork));
    uint32_t n;
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 0, 10, "0123456789", &n), noErr);
    EXPECT_EQ(n, 10u);
    ASSERT_EQ(FSWriteFork(fork, fsAtMark, 0, 2, "ab", &n), noErr);  // appends at the mark
    int64_t size, mark;
    ASSERT_EQ(FSGetForkSize(fork, &size), noErr);
    EXPECT_EQ(size, 12);

    char buf[16] = {};
    ASSERT_EQ(FSReadFork(fork, fsFromLEOF, -4, 4, buf, &n), noErr);
    EXPECT_EQ(std::string(buf, 4), "89ab");
    ASSERT_EQ(FSSetForkPosition(fork, fsFromStart, 3), noErr);
    ASSERT_EQ(FSReadFork(fork, fsFromMark, 1, 2, buf, &n), noErr);
    EXPECT_EQ(std::string(buf, 2), "45");
    ASSERT_EQ(FSGetForkPosition(fork, &mark), noErr);
    EXPECT_EQ(mark, 6);

    // A read past the end answers eofErr with what it got.
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 8, 10, buf, &n), eofErr);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(FSReadFork(fork, fsFromStart, -1, 1, buf, &n), posErr);

    ASSERT_EQ(FSSetForkSize(fork, fsFromStart, 5), noErr);
    ASSERT_EQ(FSGetForkSize(fork, &size), noErr);
    EXPECT_EQ(size, 5);
    ASSERT_EQ(FSGetForkPosition(fork, &mark), noErr);
    EXPECT_EQ(mark, 5);
    EXPECT_EQ(FSFlushFork(fork), noErr);
    EXPECT_EQ(FSCloseFork(fork), noErr);
    EXPECT_EQ(FSCloseFork(fork), rfNumErr);
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 0, 1, buf, &n), rfNumErr);
}

TEST_F(Forks, SecondWriterIsRefusedAndReadersAreNot) {
    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "f", 0, 0, &ref), noErr);
    int16_t w, r, c;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &w), noErr);
    EXPECT_EQ(FSOpenFork(&ref, fsRdWrPerm, &c), opWrErr);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(FSOpenFork(&ref, fsCurPerm, &c), opWrErr);
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &r), noErr);
    EXPECT_FALSE(FSForkIsWritable(r));
    uint32_t n;
    EXPECT_EQ(FSWriteFork(r, fsFromStart, 0, 1, "x", &n), wrPermErr);
    EXPECT_EQ(FSSetForkSize(r, fsFromStart, 0), wrPermErr);
    FSCloseFork(r);
    FSCloseFork(w);
    ASSERT_EQ(FSOpenFork(&ref, fsCurPerm, &c), noErr);  // the lock went with the writer
    EXPECT_TRUE(FSForkIsWritable(c));
    FSCloseFork(c);
}

// Reads come from a mapping of the file: they see this fork's writes, another descriptor's writes, a
// file grown past the mapping and a file cut short (an end-of-file answer, never a fault).
TEST_F(Forks, MappedReadsFollowWritesGrowthAndCuts) {
    std::vector<uint8_t> base(8000);
    for (size_t i = 0; i < base.size(); i++) base[i] = uint8_t(i * 7);
    writeFile("m", base);
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "m", &ref), noErr);
    int16_t fork, reader;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &fork), noErr);
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &reader), noErr);
    std::vector<uint8_t> buf(16);
    uint32_t n;
    ASSERT_EQ(FSReadFork(fork, fsFromStart, 3000, 4, buf.data(), &n), noErr);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 4, base.begin() + 3000));
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 3001, 2, "XY", &n), noErr);
    int fd = open(path("m").c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(fd, "Z", 1, 3000), 1);
    close(fd);
    for (int16_t f : {fork, reader}) {
        ASSERT_EQ(FSReadFork(f, fsFromStart, 3000, 4, buf.data(), &n), noErr);
        EXPECT_EQ(std::string(buf.begin(), buf.begin() + 4), std::string("ZXY") + char(base[3003])) << f;
    }
    // Growth past the first mapping (a hole, then bytes 3 MB in), read through both forks.
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 3 << 20, 3, "end", &n), noErr);
    for (int16_t f : {fork, reader}) {
        ASSERT_EQ(FSReadFork(f, fsFromStart, (3 << 20) - 2, 5, buf.data(), &n), noErr);
        EXPECT_EQ(std::string(buf.begin(), buf.begin() + 5), std::string("\0\0end", 5));
    }
    // Cut through one fork: both read to the new end and no further.
    ASSERT_EQ(FSSetForkSize(fork, fsFromStart, 100), noErr);
    for (int16_t f : {fork, reader}) {
        EXPECT_EQ(FSReadFork(f, fsFromStart, 96, 8, buf.data(), &n), eofErr);
        EXPECT_EQ(n, 4u);
        EXPECT_EQ(FSReadFork(f, fsFromStart, 3000, 4, buf.data(), &n), eofErr);
        EXPECT_EQ(n, 0u);
    }
    FSCloseFork(reader);
    FSCloseFork(fork);
}

// With write-behind, overwrites that follow one another wait as one run: every read (through this fork
// or another) sees them, a write that extends the file reaches it at once, and closing writes the rest.
TEST_F(Forks, WaitingWritesAreSeenEverywhereAndKeptOnClose) {
    writeFile("w", std::vector<uint8_t>(8192, '.'));
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "w", &ref), noErr);
    int16_t fork, reader;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &fork), noErr);
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &reader), noErr);
    ASSERT_EQ(FSSetForkWriteBehind(fork, 4096), noErr);
    uint32_t n;
    char buf[32] = {};
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 100, 3, "abc", &n), noErr);
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 105, 3, "def", &n), noErr);  // a gap of two bytes
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 101, 1, "B", &n), noErr);    // inside the run
    EXPECT_EQ(n, 1u);
    ASSERT_EQ(FSReadFork(fork, fsFromStart, 99, 10, buf, &n), noErr);
    EXPECT_EQ(std::string(buf, 10), ".aBc..def.");
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 1000, 2, "gh", &n), noErr);  // far off: the run goes out
    ASSERT_EQ(FSReadFork(reader, fsFromStart, 999, 4, buf, &n), noErr);
    EXPECT_EQ(std::string(buf, 4), ".gh.");
    ASSERT_EQ(FSReadFork(reader, fsFromStart, 100, 3, buf, &n), noErr);
    EXPECT_EQ(std::string(buf, 3), "aBc");
    // Extending the file is written at once: other readers of the file see its size.
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 8190, 4, "tail", &n), noErr);
    struct stat st;
    ASSERT_EQ(stat(path("w").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8194);
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 4000, 2, "ij", &n), noErr);
    int64_t size;
    ASSERT_EQ(FSGetForkSize(fork, &size), noErr);
    EXPECT_EQ(size, 8194);
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 5000, 2, "kl", &n), noErr);
    FSCloseFork(reader);
    ASSERT_EQ(FSCloseFork(fork), noErr);
    int fd = open(path("w").c_str(), O_RDONLY);
    for (auto [at, text] : {std::pair<off_t, std::string>{100, "aBc..def"},
                            {1000, "gh"},
                            {4000, "ij"},
                            {5000, "kl"},
                            {8190, "tail"}}) {
        std::string got(text.size(), 0);
        ASSERT_EQ(pread(fd, got.data(), got.size(), at), ssize_t(got.size()));
        EXPECT_EQ(got, text) << at;
    }
    close(fd);
}

// Whether the file is mapped into this process (a line of /proc/self/maps names it).
bool mapped(const std::string& file) {
    FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, file.c_str()) != nullptr;
    std::fclose(f);
    return found;
}

// A fork maps its file only once it has read it often; from then on its reads come from the mapping,
// follow the file's growth, and, once told the file changed, stop at an end another process cut (an
// end-of-file answer, never a fault). A read larger than the mapping serves is read as it is.
TEST_F(Forks, TheMappingComesWithRepeatedReadsAndFollowsTheFile) {
    std::vector<uint8_t> base(300000);
    for (size_t i = 0; i < base.size(); i++) base[i] = uint8_t(i * 13);
    writeFile("r", base);
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "r", &ref), noErr);
    int16_t fork;
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &fork), noErr);
    std::vector<uint8_t> buf(200000);
    uint32_t n;
    for (int i = 0; i < 8; i++) ASSERT_EQ(FSReadFork(fork, fsFromStart, 512 * i, 512, buf.data(), &n), noErr);
    EXPECT_FALSE(mapped(path("r")));  // a few reads, as an open makes: no mapping
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(FSReadFork(fork, fsFromStart, 997 * i, 64, buf.data(), &n), noErr);
        ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + 64, base.begin() + 997 * i)) << i;
    }
    EXPECT_TRUE(mapped(path("r")));
    ASSERT_EQ(FSReadFork(fork, fsFromStart, 1000, 150000, buf.data(), &n), noErr);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 150000, base.begin() + 1000));
    // Grown by another descriptor past the reservation, then cut by it.
    int fd = open(path("r").c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(fd, "far", 3, 5 << 20), 3);
    ASSERT_EQ(FSReadFork(fork, fsFromStart, (5 << 20) - 1, 4, buf.data(), &n), noErr);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 4), std::string("\0far", 4));
    ASSERT_EQ(ftruncate(fd, 5000), 0);
    close(fd);
    ASSERT_EQ(FSForkFileChanged(fork), noErr);
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 4990, 64, buf.data(), &n), eofErr);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 200000, 64, buf.data(), &n), eofErr);
    EXPECT_EQ(n, 0u);
    FSCloseFork(fork);
    EXPECT_FALSE(mapped(path("r")));
}

// The shares in one process: a fork opened for writing starts with the write share, which keeps
// readers out until it lets go; a reader's share keeps the writer out. Waits that could never end (the
// share is this process's own) are refused instead.
TEST_F(Forks, SharesKeepReadersAndTheWriterApart) {
    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "s", 0, 0, &ref), noErr);
    int16_t w, r;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &w), noErr);
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &r), noErr);
    EXPECT_TRUE(FSForkWriterElsewhere(r));
    EXPECT_FALSE(FSForkWriterElsewhere(w));  // its own lock is no other writer
    EXPECT_EQ(FSSetForkShare(r, fsShareRead), fBsyErr);
    ASSERT_EQ(FSSetForkShare(w, fsShareNone), noErr);
    ASSERT_EQ(FSSetForkShare(r, fsShareRead), noErr);
    EXPECT_EQ(FSSetForkShare(r, fsShareRead), noErr);  // held already
    EXPECT_EQ(FSSetForkShare(w, fsShareWrite), fBsyErr);
    EXPECT_EQ(FSSetForkShare(r, fsShareWrite), paramErr);  // let go first
    ASSERT_EQ(FSSetForkShare(r, fsShareNone), noErr);
    EXPECT_EQ(FSSetForkShare(r, fsShareWrite), wrPermErr);
    EXPECT_EQ(FSSetForkShare(r, 7), paramErr);
    ASSERT_EQ(FSSetForkShare(w, fsShareWrite), noErr);
    // A second opener for writing is refused at once, whatever the first holds.
    int16_t c = 0;
    EXPECT_EQ(FSOpenFork(&ref, fsCurPerm, &c), opWrErr);
    FSCloseFork(w);
    EXPECT_FALSE(FSForkWriterElsewhere(r));
    ASSERT_EQ(FSSetForkShare(r, fsShareRead), noErr);  // the writer's close let everything go
    FSCloseFork(r);
}

// Across processes the shares wait: a reader waits for a writer in another process to let go of the
// write share, and a writer waits for a reader there.
TEST_F(Forks, SharesWaitForEachOtherAcrossProcesses) {
    writeFile("x", std::vector<uint8_t>(64, '.'));
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "x", &ref), noErr);
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The writer: opened with the write share; it marks the file, then lets readers in. Told to, it
        // waits for the write share again and marks the file a second time.
        alarm(60);
        int16_t w;
        char go;
        if (FSOpenFork(&ref, fsRdWrPerm, &w)) _exit(2);
        if (write(up[1], "r", 1) != 1) _exit(3);
        usleep(200000);
        if (FSWriteFork(w, fsFromStart, 0, 1, "A", nullptr)) _exit(4);
        if (FSSetForkShare(w, fsShareNone)) _exit(5);
        if (read(down[0], &go, 1) != 1) _exit(6);
        if (FSSetForkShare(w, fsShareWrite)) _exit(7);
        if (FSWriteFork(w, fsFromStart, 1, 1, "B", nullptr)) _exit(8);
        _exit(FSCloseFork(w) ? 9 : 0);
    }
    char ready;
    ASSERT_EQ(read(up[0], &ready, 1), 1);
    int16_t r;
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &r), noErr);
    EXPECT_TRUE(FSForkWriterElsewhere(r));
    ASSERT_EQ(FSSetForkShare(r, fsShareRead), noErr);  // waits for the mark
    char b[2];
    uint32_t n;
    ASSERT_EQ(FSReadFork(r, fsFromStart, 0, 2, b, &n), noErr);
    EXPECT_EQ(std::string(b, 2), "A.");
    ASSERT_EQ(write(down[1], "w", 1), 1);
    usleep(200000);  // the writer now waits for this reader
    ASSERT_EQ(FSReadFork(r, fsFromStart, 0, 2, b, &n), noErr);
    EXPECT_EQ(std::string(b, 2), "A.");
    ASSERT_EQ(FSSetForkShare(r, fsShareNone), noErr);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(FSReadFork(r, fsFromStart, 0, 2, b, &n), noErr);
    EXPECT_EQ(std::string(b, 2), "AB");
    FSCloseFork(r);
    for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

TEST_F(Forks, LockedFilesOpenReadOnly) {
    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "f", 0, 0, &ref), noErr);
    EXPECT_FALSE(FSIsLocked(&ref));
    ASSERT_EQ(chmod(path("f").c_str(), 0444), 0);
    EXPECT_TRUE(FSIsLocked(&ref));
    int16_t fork;
    EXPECT_EQ(FSOpenFork(&ref, fsRdWrPerm, &fork), permErr);
    ASSERT_EQ(FSOpenFork(&ref, fsCurPerm, &fork), noErr);
    EXPECT_FALSE(FSForkIsWritable(fork));
    FSCloseFork(fork);
    EXPECT_FALSE(FSVolumeIsLocked(vol));
    uint64_t freeb = 0;
    EXPECT_EQ(FSGetFreeBytes(&ref, &freeb), noErr);
    EXPECT_GT(freeb, 0u);
    EXPECT_EQ(FSGetVolumeFreeBytes(vol, &freeb), noErr);
    EXPECT_EQ(FSGetVolumeFreeBytes(1, &freeb), nsvErr);
    // The test switch answers for every volume found (0 too), and a volume that is not there still fails.
    FSTestFreeBytes(uint64_t(1) << 40);
    EXPECT_EQ(FSGetVolumeFreeBytes(vol, &freeb), noErr);
    EXPECT_EQ(freeb, uint64_t(1) << 40);
    EXPECT_EQ(FSGetVolumeFreeBytes(1, &freeb), nsvErr);
    FSTestFreeBytes(0);
    EXPECT_EQ(FSGetFreeBytes(&ref, &freeb), noErr);
    EXPECT_EQ(freeb, 0u);
    FSTestFreeBytes(std::nullopt);
    EXPECT_EQ(FSGetFreeBytes(&ref, &freeb), noErr);
    EXPECT_GT(freeb, 0u);
}

// A replacement has the model's bits exactly, whatever the umask, and a model that a rename would not
// replace whole (a name of several, a link) is refused with nothing left.
TEST_F(Forks, AReplacementTakesTheModelsPlaceWhole) {
    writeFile("p.tv45", {1, 2, 3});
    ASSERT_EQ(chmod(path("p.tv45").c_str(), 0664), 0);
    FSRef model, made;
    ASSERT_EQ(FSPathMakeRef(path("p.tv45").c_str(), &model, nullptr), noErr);
    mode_t mask = umask(022);
    OSErr err = FSCreateReplacement(path("p.new").c_str(), &model, &made);
    umask(mask);
    ASSERT_EQ(err, noErr);
    struct stat st {};
    ASSERT_EQ(stat(path("p.new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(FSCreateReplacement(path("p.new").c_str(), &model, nullptr), dupFNErr);

    // The new file's fork goes by the model's name after the rename, and the name holds its bytes.
    int16_t fork = 0;
    ASSERT_EQ(FSOpenFork(&made, fsRdWrPerm, &fork), noErr);
    const uint8_t bytes[] = {9, 8, 7, 6};
    ASSERT_EQ(FSWriteFork(fork, fsFromStart, 0, 4, bytes, nullptr), noErr);
    ASSERT_EQ(FSRenameOver(&made, &model), noErr);
    FSRef now;
    ASSERT_EQ(FSGetForkRef(fork, &now), noErr);
    std::string name;
    ASSERT_EQ(FSRefGetName(&now, &name), noErr);
    EXPECT_EQ(name, "p.tv45");
    EXPECT_EQ(now.inode, made.inode);
    EXPECT_EQ(FSCloseFork(fork), noErr);
    FSRef after;
    ASSERT_EQ(FSPathMakeRef(path("p.tv45").c_str(), &after, nullptr), noErr);
    EXPECT_TRUE(FSCompareFSRefs(&after, &made));
    EXPECT_NE(access(path("p.new").c_str(), F_OK), 0);

    ASSERT_EQ(link(path("p.tv45").c_str(), path("second").c_str()), 0);
    ASSERT_EQ(symlink("second", path("link.tv45").c_str()), 0);
    FSRef linked, symlinked;
    ASSERT_EQ(FSPathMakeRef(path("p.tv45").c_str(), &linked, nullptr), noErr);
    ASSERT_EQ(FSPathMakeRef(path("link.tv45").c_str(), &symlinked, nullptr), noErr);
    EXPECT_EQ(FSCreateReplacement(path("x").c_str(), &linked, nullptr), permErr);
    ASSERT_EQ(unlink(path("second").c_str()), 0);
    ASSERT_EQ(symlink("p.tv45", path("link2.tv45").c_str()), 0);
    ASSERT_EQ(FSPathMakeRef(path("link2.tv45").c_str(), &symlinked, nullptr), noErr);
    EXPECT_EQ(FSCreateReplacement(path("x").c_str(), &symlinked, nullptr), permErr);
    EXPECT_NE(access(path("x").c_str(), F_OK), 0);
}

TEST_F(FinderInfoTest, TypeFromExtensionWithoutSidecar) {
    struct Case {
        const char* name;
        OSType type;
    } cases[] = {{"a.tv45", FourCC("ZIRi")},
                 {"B.PROJ", FourCC("ZIRi")},
                 {"x.project", FourCC("ZIRi")},
                 {"n.txt", FourCC("TEXT")},
                 {"noext", 0},
                 {"odd.", 0},
                 {"a.b.tp4", FourCC("ZIRi")},
                 {"dir.tv45/file", 0}};
    for (const Case& c : cases) EXPECT_EQ(FSTypeForName(c.name), c.type) << c.name;

    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "s.tv45", 0, 0, &ref), noErr);
    FileInfo info;
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("ZIRi"));
    EXPECT_EQ(info.fileCreator, 0u);
}

// The hidden extension is a flag of its own: hiding it keeps the type the name gives and the Finder
// information a sidecar had, showing it clears only the flag.
TEST_F(FinderInfoTest, ExtensionHiddenKeepsTheFinderInformation) {
    FSRef ref;
    ASSERT_EQ(FSCreateFile(vol, dirid, "e.txt", 0, 0, &ref), noErr);
    bool hidden = true;
    ASSERT_EQ(FSGetExtensionHidden(&ref, &hidden), noErr);
    EXPECT_FALSE(hidden);
    ASSERT_EQ(FSSetExtensionHidden(&ref, true), noErr);
    ASSERT_EQ(FSGetExtensionHidden(&ref, &hidden), noErr);
    EXPECT_TRUE(hidden);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("TEXT"));
    info.finderFlags = 0x2000;
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    ASSERT_EQ(FSGetExtensionHidden(&ref, &hidden), noErr);
    EXPECT_TRUE(hidden);
    ASSERT_EQ(FSSetExtensionHidden(&ref, false), noErr);
    ASSERT_EQ(FSGetExtensionHidden(&ref, &hidden), noErr);
    EXPECT_FALSE(hidden);
    FileInfo back{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &back), noErr);
    EXPECT_EQ(back.finderFlags, 0x2000);
    EXPECT_EQ(back.fileType, FourCC("TEXT"));
    FSRef gone;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "e.txt", &gone), noErr);
    ASSERT_EQ(unlink(path("e.txt").c_str()), 0);
    EXPECT_NE(FSSetExtensionHidden(&gone, true), noErr);
}

TEST_F(FinderInfoTest, SidecarRoundTripKeepsOtherEntries) {
    // A sidecar with only a resource-fork entry (id 2, 5 bytes).
    std::vector<uint8_t> sidecar = {0, 5, 0x16, 7, 0, 2, 0, 0};
    sidecar.resize(24, ' ');
    sidecar.insert(sidecar.end(), {0, 1, 0, 0, 0, 2, 0, 0, 0, 38, 0, 0, 0, 5});
    sidecar.insert(sidecar.end(), {'h', 'e', 'l', 'l', 'o'});
    writeFile("doc", {1, 2, 3});
    writeFile("._doc", sidecar);
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "doc", &ref), noErr);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, 0u);

    info.fileType = FourCC("APPL");
    info.fileCreator = FourCC("DAVa");
    info.finderFlags = 0x2000;
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    FileInfo back{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &back), noErr);
    EXPECT_EQ(back.fileType, FourCC("APPL"));
    EXPECT_EQ(back.fileCreator, FourCC("DAVa"));
    EXPECT_EQ(back.finderFlags, 0x2000);

    // The resource-fork entry survived the rewrite.
    std::vector<uint8_t> bytes(4096);
    int fd = open(path("._doc").c_str(), O_RDONLY);
    ssize_t n = read(fd, bytes.data(), bytes.size());
    close(fd);
    ASSERT_GT(n, 0);
    bytes.resize(size_t(n));
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), sidecar.end() - 5, sidecar.end()), bytes.end());
    EXPECT_EQ(bytes[25], 2);  // two entries

    // Deleting the file takes its sidecar along.
    ASSERT_EQ(FSDeleteObject(&ref), noErr);
    EXPECT_NE(access(path("._doc").c_str(), F_OK), 0);
}

TEST_F(FinderInfoTest, DamagedSidecarsCountAsMissing) {
    writeFile("p.tv45", {});
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "p.tv45", &ref), noErr);
    std::vector<std::vector<uint8_t>> bad = {
        {},                           // empty
        {0, 5, 0x16, 7},              // cut in the header
        {0, 5, 0x16, 7, 0, 2, 0, 0},  // entry count missing
    };
    // An entry that points past the end of the sidecar.
    std::vector<uint8_t> past = {0, 5, 0x16, 7, 0, 2, 0, 0};
    past.resize(24, 0);
    past.insert(past.end(), {0, 1, 0, 0, 0, 9, 0, 0, 0, 38, 0, 0, 0, 32});
    bad.push_back(past);
    // Too many entries for the file.
    std::vector<uint8_t> many = {0, 5, 0x16, 7, 0, 2, 0, 0};
    many.resize(24, 0);
    many.insert(many.end(), {0xFF, 0xFF});
    bad.push_back(many);
    // Entries whose data overlap: each entry may lie inside the file and still the entries together
    // would ask for far more than the file holds.
    auto sidecar = [](std::vector<std::array<uint32_t, 3>> table, size_t size) {
        // The header (magic, version, filler) written into a vector of its size: GCC 12 at -O3 takes the
        // growth of a shorter vector for a copy out of bounds (-Warray-bounds).
        const uint8_t head[] = {0, 5, 0x16, 7, 0, 2, 0, 0};
        std::vector<uint8_t> b(24, 0);
        std::copy(std::begin(head), std::end(head), b.begin());
        b.push_back(uint8_t(table.size() >> 8));
        b.push_back(uint8_t(table.size()));
        for (const auto& e : table)
            for (uint32_t v : e)
                for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
        b.resize(size, 0);
        std::memcpy(&b[b.size() - 32], "TEXTttxt", 8);  // a Finder entry would read as TEXT
        return b;
    };
    bad.push_back(sidecar({{9, 62, 32}, {2, 70, 10}}, 94));  // the second lies inside the first
    bad.push_back(sidecar({{2, 62, 32}, {9, 62, 32}}, 94));  // both at one place
    bad.push_back(sidecar({{9, 20, 74}}, 94));               // over the header and the table
    std::vector<std::array<uint32_t, 3>> same(1000, {9, 26 + 1000 * 12, 32});
    bad.push_back(sidecar(same, 26 + 1000 * 12 + 32));  // a thousand entries of the same bytes
    for (const auto& b : bad) {
        writeFile("._p.tv45", b);
        FileInfo info;
        ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
        EXPECT_EQ(info.fileType, FourCC("ZIRi"));
    }
}

TEST_F(FinderInfoTest, SoundEntriesAndAFifoSidecar) {
    writeFile("q.tv45", {});
    FSRef ref;
    ASSERT_EQ(FSMakeFSRef(vol, dirid, "q.tv45", &ref), noErr);
    // Entries side by side, one of them empty and placed anywhere, are sound.
    std::vector<uint8_t> b = {0, 5, 0x16, 7, 0, 2, 0, 0};
    b.resize(24, 0);
    b.insert(b.end(), {0, 3, 0,  0, 0, 2, 0,  0, 0, 62, 0, 0, 0, 4, 0, 0, 0, 9, 0,
                       0, 0, 66, 0, 0, 0, 32, 0, 0, 0,  3, 0, 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), {'r', 's', 'r', 'c', 'T', 'E', 'X', 'T', 't', 't', 'x', 't'});
    b.resize(98, 0);
    writeFile("._q.tv45", b);
    FileInfo info;
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("TEXT"));
    EXPECT_EQ(info.fileCreator, FourCC("ttxt"));

    // With two Finder entries, the one that is read is the one that is written.
    std::vector<uint8_t> two = {0, 5, 0x16, 7, 0, 2, 0, 0};
    two.resize(24, 0);
    two.insert(two.end(), {0, 2, 0, 0, 0, 9, 0, 0, 0, 50, 0, 0, 0, 32, 0, 0, 0, 9, 0, 0, 0, 82, 0, 0, 0, 1});
    two.resize(83, 0);
    writeFile("._q.tv45", two);
    info.fileType = FourCC("APPL");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    FileInfo back;
    ASSERT_EQ(FSGetFinderInfo(&ref, &back), noErr);
    EXPECT_EQ(back.fileType, FourCC("APPL"));

    // A FIFO in the sidecar's place is passed over at once; it is never opened for reading.
    ASSERT_EQ(unlink(path("._q.tv45").c_str()), 0);
    ASSERT_EQ(mkfifo(path("._q.tv45").c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        FileInfo fifo;
        return FSGetFinderInfo(&ref, &fifo) == noErr ? fifo.fileType : 0u;
    });
    bool finished = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) close(open(path("._q.tv45").c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go
    ASSERT_TRUE(finished) << "the call waited on the FIFO";
    EXPECT_EQ(read.get(), FourCC("ZIRi"));
}

}  // namespace
