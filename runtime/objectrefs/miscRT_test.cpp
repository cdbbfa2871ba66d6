// The small services: print-error masking, visual-effect descriptions, the decompiler run as a child
// program, and the print debug dump.
#include "runtime/objectrefs/miscRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/objectrefsown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using tvhandles::hand;
using tvhandles::text;

namespace {

TEST(MaskPrintError, NoPrinterBecomesAQuietSuccess) {
    KeepState keep(mainglobals.valuecore.resulttext);
    mainglobals.valuecore.resulttext = hand("old");
    // Zero and errors other than the two printer ones come back as they are and must leave the old
    // text in place.
    for (int16_t err : {int16_t(0), int16_t(-108), int16_t(123)}) EXPECT_EQ(maskBadOSVersionErr(err), err);
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "old");
    EXPECT_EQ(maskBadOSVersionErr(kErrNoDefaultPrinter), 0);
    // The new message is longer than the three bytes of "old", so an exact match also shows that
    // the handle was resized.
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "No printer is available.");
    DebugDisposeHandle(mainglobals.valuecore.resulttext);
    mainglobals.valuecore.resulttext = nilhandle;
    EXPECT_EQ(maskBadOSVersionErr(kErrNotSupported), 0);  // no result text: still 0
}

// Builds a flattened description by hand, high bytes first: order 1 and length 4 become 00 01 00
// 00 00 04 after the type. The length is passed apart from the parameters, so a test can claim
// more or fewer bytes than really follow.
Handle effect(const std::string& type, int16_t order, uint32_t length, const std::string& params) {
    std::vector<uint8_t> b(type.begin(), type.end());
    b.push_back(uint8_t(order >> 8));
    b.push_back(uint8_t(order));
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(length >> s));
    b.insert(b.end(), params.begin(), params.end());
    return hand(b);
}

TEST(EffectInfo, FieldsAndParameters) {
    OSType type = 0;
    int16_t order = -1;
    int32_t length = -1;
    // A non-nil start value shows that a length of 0 really sets the handle to nil. The second
    // variable keeps the stale handle so that it can still be freed.
    Handle params = hand("stale");
    Handle params0 = params;
    Handle flat = effect("dslv", 1, 0, "");
    EXPECT_EQ(unFlattenEffectInfo(flat, &type, &order, &length, &params), 0);
    EXPECT_EQ(type, FourCC("dslv"));
    EXPECT_EQ(order, 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(params, nilhandle);
    DebugDisposeHandle(flat);

    // Nine bytes follow but the length says 4, so the surplus is ignored and does not count as
    // damage.
    flat = effect("smpt", 0, 4, "ABCDextra");
    EXPECT_EQ(unFlattenEffectInfo(flat, &type, &order, &length, &params), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(text(params), "ABCD");
    DebugDisposeHandle(params);
    DebugDisposeHandle(flat);

    // Nil: nothing is set.
    type = 7;
    // The stale handle is passed here and disposed afterwards, which relies on the call leaving it
    // in place.
    EXPECT_EQ(unFlattenEffectInfo(nilhandle, &type, &order, &length, &params0), 0);
    EXPECT_EQ(type, 7u);
    DebugDisposeHandle(params0);
}

TEST(EffectInfo, LengthsPastTheEndAreRefused) {
    OSType type = 0;
    int16_t order = 0;
    int32_t length = -1;
    Handle params{};
    // The first length is one more than the four bytes present, the second would be -1 if read as
    // signed, and the last description is only 5 bytes long, less than the 10-byte header.
    const struct {
        Handle flat;
    } cases[] = {{effect("smpt", 0, 5, "ABCD")}, {effect("smpt", 0, 0xFFFFFFFFu, "AB")}, {hand("short")}};
    for (const auto& c : cases) {
        EXPECT_EQ(unFlattenEffectInfo(c.flat, &type, &order, &length, &params), kErrDamagedRecord);
        EXPECT_EQ(params, nilhandle);
        // The length starts at -1, so the first case proves that the refusal writes the 0.
        EXPECT_EQ(length, 0);
        DebugDisposeHandle(c.flat);
    }
}

// A temporary folder with a stand-in decompiler program.
class Decompile : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char templ[] = "/tmp/tvdecompileXXXXXX";
        // mkdtemp fills in the X characters of the local array and returns a pointer to it, so the
        // name is copied into dir before the array goes away.
        dir = mkdtemp(templ);
    }
    void TearDown() override {
        DebugDisposeHandle(mainglobals.objectrefs.decompilerpath);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void write(const std::string& path, const std::string& body, bool executable = false) {
        // The unnamed stream is closed at the end of this statement, so the program is fully
        // written and no longer open for writing when it is run.
        std::ofstream(path, std::ios::binary) << body;
        if (executable) chmod(path.c_str(), 0755);
    }
    void usetool(const std::string& script) {
        write(dir + "/decompiler", "#!/bin/sh\n" + script, true);
        // Frees the path of an earlier call, so one test can change its tool more than once.
        DebugDisposeHandle(mainglobals.objectrefs.decompilerpath);
        mainglobals.objectrefs.decompilerpath = hand(dir + "/decompiler");
    }
    FSRef ref(const std::string& path) {
        FSRef r{};
        EXPECT_EQ(FSPathMakeRef(path.c_str(), &r, nullptr), 0);
        return r;
    }
    KeepState<Handle> keep{mainglobals.objectrefs.decompilerpath};
};

TEST_F(Decompile, PathsReachTheToolAsOneArgument) {
    // The tool prints the file its one argument names, and refuses more than one argument.
    usetool("[ $# -eq 1 ] || exit 3\ncat -- \"$1\"\n");
    // A shell would split or expand these names, so they work only if the path reaches the tool
    // unchanged. Each name is also the last line of its file, which shows that the right file was
    // read.
    for (const std::string name :
         {"my script.scpt", "it's \"quoted\".scpt", "$HOME and $(id).scpt", "`id`;x.scpt"}) {
        std::string path = dir + "/" + name;
        write(path, "on run\n  beep\nend run\n" + name);
        FSRef file = ref(path);
        Handle out{};
        ASSERT_EQ(decompilescript(&file, &out), 0) << name;
        EXPECT_EQ(text(out), "on run\r  beep\rend run\r" + name);
        DebugDisposeHandle(out);
    }
}

TEST_F(Decompile, WaitsForSlowOutputAndConvertsIt) {
    // Silent for longer than a few ticks, then UTF-8 text: all of it arrives, in MacRoman.
    usetool("sleep 0.5\nprintf 'caf\\303\\251\\nend'\n");
    write(dir + "/s.scpt", "");
    FSRef file = ref(dir + "/s.scpt");
    Handle out{};
    ASSERT_EQ(decompilescript(&file, &out), 0);
    // The é takes two bytes in UTF-8 and the single byte 8E in MacRoman, so the text gets shorter
    // as it is converted. The half second of silence is far below the 20-second limit.
    EXPECT_EQ(text(out), "caf\x8e\rend");
    DebugDisposeHandle(out);
    // A tool that prints nothing and ends: an empty text.
    usetool("exit 0\n");
    ASSERT_EQ(decompilescript(&file, &out), 0);
    // No output is still a success with a handle of its own, which keeps an empty script apart
    // from a failed run.
    EXPECT_EQ(text(out), "");
    DebugDisposeHandle(out);
}

TEST_F(Decompile, NoToolIsTheFailureAnswer) {
    write(dir + "/s.scpt", "");
    FSRef file = ref(dir + "/s.scpt");
    Handle out{};
    DebugDisposeHandle(mainglobals.objectrefs.decompilerpath);
    // Set to nil after the disposal, so that the global does not keep a freed handle.
    mainglobals.objectrefs.decompilerpath = nilhandle;  // the default: no decompiler
    EXPECT_EQ(decompilescript(&file, &out), kDecompileFailed);
    // A path to a program that does not exist fails at the start and gives the same answer as no
    // path at all.
    mainglobals.objectrefs.decompilerpath = hand(dir + "/missing");
    EXPECT_EQ(decompilescript(&file, &out), kDecompileFailed);
    EXPECT_EQ(out, nilhandle);
}

// The player's row writes each picture to the next numbered PICT file of the default folder, led by
// its 512 zero bytes.
TEST(DebugDump, NumberedPictFilesInTheDefaultFolder) {
    ScratchFolder folder;
    KeepState keep(mainglobals.hooks.refs, objectrefsown().debugfilecount, mainglobals.appshell.defvol,
                   mainglobals.appshell.defdir);
    // DumpDebugFile writes through the newimagefile hook, so the hooks must be in place before the
    // first dump.
    ASSERT_EQ(startupkit::install({"refhooks"}), 0);
    mainglobals.appshell.defvol = folder.vrefnum;
    mainglobals.appshell.defdir = folder.dirid;
    // The counter runs on through the whole process, so it is reset to make the first file number
    // 1.
    objectrefsown().debugfilecount = 0;
    Handle pict = hand("pict");
    for (int i = 0; i < 3; i++) DumpDebugFile(pict);
    DebugDisposeHandle(pict);
    // Each file should be 516 bytes long: 512 zeros and then the four bytes of the picture.
    std::vector<uint8_t> expected(512, 0);
    expected.insert(expected.end(), {'p', 'i', 'c', 't'});
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(readfile(folder.file("PrintCard " + std::to_string(i) + ".PICT")), expected) << i;
    EXPECT_EQ(objectrefsown().debugfilecount, 3);
}

}  // namespace
