#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct WholeFile : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/plat_wholefile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string write(const char* name, const std::string& bytes) {
        const std::string p = dir + "/" + name;
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        return p;
    }
};

TEST_F(WholeFile, ReadsARegularFileUpToItsBound) {
    const std::string p = write("ten", "0123456789");
    std::string s = "left over";
    EXPECT_EQ(FSReadWholeFile(p, 10, &s), noErr);
    EXPECT_EQ(s, "0123456789");
    std::vector<uint8_t> v{1, 2, 3};
    EXPECT_EQ(FSReadWholeFile(write("empty", ""), 0, &v), noErr);
    EXPECT_TRUE(v.empty());
    // One byte past the bound is refused before anything is read.
    EXPECT_EQ(FSReadWholeFile(p, 9, &s), fsDataTooBigErr);
    EXPECT_TRUE(s.empty());
    // A file that tells no length (those of /proc) is read to its end, and stopped at the bound.
    EXPECT_EQ(FSReadWholeFile("/proc/self/status", 1 << 20, &s), noErr);
    EXPECT_NE(s.find("Name:"), std::string::npos);
    EXPECT_EQ(FSReadWholeFile("/proc/self/status", 16, &s), fsDataTooBigErr);
    EXPECT_TRUE(s.empty());
}

// Whatever is no regular file is answered at once, never read and never waited for (a FIFO without a
// writer would hold the test).
TEST_F(WholeFile, AnswersEverythingElseWithoutWaiting) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = write("locked", "secret");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    struct Case {
        std::string path;
        OSErr err;
    } cases[] = {
        {dir, notAFileErr},
        {".", notAFileErr},
        {fifo, notAFileErr},
        {"/dev/zero", notAFileErr},
        {"/dev/urandom", notAFileErr},
        {"/dev/null", notAFileErr},
        {"/proc/self/mem", ioErr},  // a regular file whose read fails
        {dir + "/missing", fnfErr},
        {dir + "/missing/deeper", fnfErr},
        {"", fnfErr},
        {std::string("./\0x", 4), fnfErr},
        {geteuid() == 0 ? dir + "/missing" : locked, geteuid() == 0 ? fnfErr : permErr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{9};
        EXPECT_EQ(FSReadWholeFile(c.path, uint64_t(1) << 40, &bytes), c.err) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
}

}  // namespace
