// Resource files: a fork built byte by byte is read by type and id, the chain of open files, damaged
// maps refused, and a file's resource fork read from its sidecar.
#include "platform/resources/ResourceFiles.h"

#include "platform/files/AppleDouble_testkit.h"
#include "platform/resources/ResourceFork_testkit.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using resforktest::fork;

std::string text(Handle h) {
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return s;
}

TEST(ResourceFiles, ReadsResourcesByTypeAndId) {
    const std::vector<uint8_t> f = fork({{FourCC("STR "), 128, "hello"},
                                         {FourCC("PICT"), 200, std::string("\x00\x01\x02", 3)},
                                         {FourCC("STR "), 129, ""}});
    ResFileRefNum ref = 0;
    ASSERT_EQ(OpenResourceBytes(f, &ref), noErr);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Count1Resources(FourCC("STR ")), 2);
    EXPECT_EQ(Count1Resources(FourCC("snd ")), 0);
    EXPECT_EQ(text(Get1Resource(FourCC("STR "), 128)), "hello");
    EXPECT_EQ(text(Get1Resource(FourCC("PICT"), 200)), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(Get1Resource(FourCC("STR "), 130), nilhandle);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(Get1ResourceTypes(), (std::vector<ResType>{FourCC("STR "), FourCC("PICT")}));
    CloseResFile(ref);
    EXPECT_EQ(CurResFile(), 0);
}

TEST(ResourceFiles, TheChainFromTheTop) {
    const int16_t before = CountResourceFiles();
    ResFileRefNum a = 0, b = 0;
    ASSERT_EQ(OpenResourceBytes(fork({{FourCC("TEXT"), 1, "a"}}), &a), noErr);
    ASSERT_EQ(OpenResourceBytes(fork({{FourCC("TEXT"), 1, "b"}}), &b), noErr);
    EXPECT_EQ(CountResourceFiles(), before + 2);
    EXPECT_EQ(GetTopResourceFile(), b);
    EXPECT_EQ(GetNextResourceFile(b), a);
    EXPECT_EQ(text(Get1Resource(FourCC("TEXT"), 1)), "b");
    UseResFile(a);
    EXPECT_EQ(text(Get1Resource(FourCC("TEXT"), 1)), "a");
    UseResFile(9999);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), a);
    // Closing the current file makes the top one current.
    CloseResFile(a);
    EXPECT_EQ(CurResFile(), b);
    CloseResFile(a);
    EXPECT_EQ(ResError(), resFNotFound);
    CloseResFile(b);
    EXPECT_EQ(CountResourceFiles(), before);
}

// The n-th resource of a type counts through the whole chain from the top, each file in its map's
// order, whichever file is current; other types and indexes outside the count are not found.
TEST(ResourceFiles, TheResourcesOfATypeAcrossTheChain) {
    const ResType snd = FourCC("snd ");
    const int16_t before = CountResources(snd);
    ResFileRefNum a = 0, b = 0;
    ASSERT_EQ(
        OpenResourceBytes(fork({{snd, 5, "x", "Zap"}, {FourCC("STR "), 1, "", "Text"}, {snd, 9, "y"}}), &a),
        noErr);
    ASSERT_EQ(OpenResourceBytes(fork({{snd, 7, "z", "Beep"}}), &b), noErr);
    UseResFile(a);
    ASSERT_EQ(CountResources(snd), before + 3);
    EXPECT_EQ(Count1Resources(snd), 2);
    struct Want {
        int16_t id;
        std::string name;
    };
    const Want wants[] = {{7, "Beep"}, {5, "Zap"}, {9, ""}};
    for (int16_t k = 1; k <= 3; k++) {
        int16_t id = 0;
        Str255 name = {0xFF};
        ASSERT_TRUE(GetIndResInfo(snd, k, &id, name)) << k;
        EXPECT_EQ(id, wants[k - 1].id);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), wants[k - 1].name);
    }
    int16_t id = 0;
    Str255 name;
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(before + 4)}) {
        EXPECT_FALSE(GetIndResInfo(snd, bad, &id, name)) << bad;
        EXPECT_EQ(ResError(), resNotFound);
    }
    EXPECT_EQ(CountResources(FourCC("ICON")), 0);
    CloseResFile(b);
    EXPECT_EQ(CountResources(snd), before + 2);
    CloseResFile(a);
}

TEST(ResourceFiles, DamagedMapsAreRefused) {
    const std::vector<uint8_t> good = fork({{FourCC("STR "), 128, "hello"}});
    ResFileRefNum ref = 0;
    // Cut anywhere, the fork is refused or read within its bytes, never past them.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        std::vector<uint8_t> part(good.begin(), good.begin() + long(cut));
        const OSErr err = OpenResourceBytes(part, &ref);
        EXPECT_NE(err, noErr) << cut;
        EXPECT_EQ(ref, -1);
    }
    // A resource whose length passes the data area.
    std::vector<uint8_t> bad = good;
    bad[256 + 3] = 0x7F;
    EXPECT_EQ(OpenResourceBytes(bad, &ref), mapReadErr);
    EXPECT_EQ(OpenResourceBytes({}, &ref), eofErr);
    // An empty map opens as a file with no resources.
    ASSERT_EQ(OpenResourceBytes(fork({}), &ref), noErr);
    EXPECT_TRUE(Get1ResourceTypes().empty());
    CloseResFile(ref);
}

TEST(ResourceFiles, TheForkOfAFileIsItsSidecarsEntry) {
    char tmpl[] = "/tmp/tvresXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/Project";
    std::ofstream(path) << "data fork";
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(path.c_str(), &ref, nullptr), noErr);
    ResFileRefNum r = 0;
    EXPECT_EQ(FSOpenResourceFile(&ref, fsRdPerm, &r), eofErr);
    // An AppleDouble sidecar whose entry 2 is the fork.
    const std::vector<uint8_t> f = fork({{FourCC("STR "), 5, "in the sidecar"}});
    appledoubletest::writeforksidecar(path, f);
    ASSERT_EQ(FSOpenResourceFile(&ref, fsRdPerm, &r), noErr);
    EXPECT_EQ(text(Get1Resource(FourCC("STR "), 5)), "in the sidecar");
    CloseResFile(r);
    // A locked file's fork opens only for reading.
    ASSERT_EQ(FSSetLocked(&ref, true), noErr);
    if (geteuid() != 0) {
        EXPECT_EQ(FSOpenResourceFile(&ref, fsRdWrPerm, &r), permErr);
    }
    ASSERT_EQ(FSOpenResourceFile(&ref, fsRdPerm, &r), noErr);
    CloseResFile(r);
    FSSetLocked(&ref, false);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ResourceFiles, ResourcesAddedReachTheFileWhenItCloses) {
    char tmpl[] = "/tmp/tvresXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/Sequence";
    FSRef ref{};
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    ASSERT_EQ(FSCreateFile(vol, folder, "Sequence", FourCC("PICS"), FourCC("????"), &ref), noErr);
    ASSERT_EQ(FSCreateResourceFork(&ref), noErr);
    ResFileRefNum r = 0;
    // Read-only, nothing is added.
    ASSERT_EQ(FSOpenResourceFile(&ref, fsRdPerm, &r), noErr);
    EXPECT_EQ(Count1Resources(FourCC("PICT")), 0);
    Handle h = NewHandle(3);
    std::memcpy(HandlePtr(h), "abc", 3);
    AddResource(h, FourCC("PICT"), 128, reinterpret_cast<const uint8_t*>("\0"));
    EXPECT_EQ(ResError(), addResFailed);
    CloseResFile(r);
    // Three frames and a named one, in the order they were added; the type and creator are kept.
    ASSERT_EQ(FSOpenResourceFile(&ref, fsCurPerm, &r), noErr);
    for (int16_t id : {int16_t(130), int16_t(128), int16_t(129)}) {
        std::memcpy(HandlePtr(h), "xyz", 3);
        HandlePtr(h)[0] = uint8_t('0' + id % 10);
        AddResource(h, FourCC("PICT"), id, reinterpret_cast<const uint8_t*>("\0"));
        EXPECT_EQ(ResError(), noErr);
    }
    AddResource(h, FourCC("STR "), 5, reinterpret_cast<const uint8_t*>("\x04name"));
    EXPECT_EQ(text(Get1IndResource(FourCC("PICT"), 2)), "8yz");  // readable before the close
    // A resource's bytes replaced keep its name; a missing one is not added.
    std::memcpy(HandlePtr(h), "new", 3);
    Replace1ResourceData(h, FourCC("STR "), 5);
    EXPECT_EQ(ResError(), noErr);
    Replace1ResourceData(h, FourCC("STR "), 6);
    EXPECT_EQ(ResError(), resNotFound);
    int16_t id = 0;
    Str255 name{};
    ASSERT_TRUE(Get1IndResInfo(FourCC("STR "), 1, &id, name));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "name");
    EXPECT_FALSE(Get1IndResInfo(FourCC("STR "), 2, &id, name));
    EXPECT_EQ(text(Get1Resource(FourCC("STR "), 5)), "new");
    CloseResFile(r);
    EXPECT_EQ(ResError(), noErr);
    DisposeHandle(h);
    ASSERT_EQ(FSOpenResourceFile(&ref, fsRdPerm, &r), noErr);
    EXPECT_EQ(Count1Resources(FourCC("PICT")), 3);
    EXPECT_EQ(text(Get1IndResource(FourCC("PICT"), 1)), "0yz");
    EXPECT_EQ(text(Get1IndResource(FourCC("PICT"), 3)), "9yz");
    EXPECT_EQ(Get1IndResource(FourCC("PICT"), 4), nilhandle);
    EXPECT_EQ(Get1IndResource(FourCC("PICT"), 0), nilhandle);
    EXPECT_EQ(text(Get1NamedResource(FourCC("STR "), reinterpret_cast<const uint8_t*>("\x04NAME"))), "new");
    CloseResFile(r);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("PICS"));
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
