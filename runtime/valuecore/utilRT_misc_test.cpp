/*
 * Checks the shared routines against real name keys, keywords, files and regions, while windows,
 * fields and the text engine are fakes whose logs and tables the tests read. The fixture installs
 * the name-key and keyword hooks before each test and clears them after it, because the lookups
 * call through them. Tests that change global state, such as the current text, the volume list or
 * the bridge's task call, put it back or reset it themselves. Handles are built by small helpers
 * and mostly disposed by the test that made them.
 */
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/types/errors.h"

#include "platform/memory/MemoryRead.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/port_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using fredkit::hand;

// The fake seams are a member, so each test starts with fresh logs and window tables. The two
// installed hook sets are what findprop, findvars and stringtomode reach through namekey and
// keywordid.
struct MiscFixture : ::testing::Test {
    fakes::FakeSeams seams;
    void SetUp() override {
        fredkit::bridgeup();
        startupkit::install({"variablehooks", "lexhooks"});
    }
    void TearDown() override {
        mainglobals.hooks.variables.namekey = nullptr;
        mainglobals.hooks.lex = LexHooks{};
    }
};

void pstr(const char* text, Str255 out) {
    fredkit::tostr(text, out);
}

// A user-property list of the names (values empty), keys made by getkey.
Handle proplist(std::initializer_list<const char*> names) {
    Handle list = DebugNewHandle(0);
    for (const char* n : names) {
        Str255 s;
        pstr(n, s);
        UserPropEntry e{};
        uint32_t key;
        getkey(s, &key);
        e.key = int32_t(key);
        e.name = hand(n);
        e.value = DebugNewHandle(0);
        // The entry is appended as raw bytes, so the list now refers to the name and value
        // handles. Disposing of the list alone would leave them behind.
        DebugPtrAndHand(&e, list, sizeof e);
    }
    return list;
}

// Entries 0 and 2 both match "color", so index 0 shows that the search runs forward and stops at
// the first.
TEST_F(MiscFixture, FindPropFirstMatchAnyCase) {
    Handle list = proplist({"Color", "size", "COLOR"});
    Str255 name;
    int16_t index = -1;
    pstr("color", name);
    ASSERT_TRUE(findprop(list, &index, name));
    EXPECT_EQ(index, 0);
    pstr("colour", name);
    // A marker value that no match here could produce, to show that a failed search leaves the
    // index alone.
    index = 9;
    EXPECT_FALSE(findprop(list, &index, name));
    EXPECT_EQ(index, 9);
    EXPECT_FALSE(findprop(nilhandle, &index, name));
    for (Size at = 0; at < GetHandleSize(list); at += Size(sizeof(UserPropEntry))) {
        // Each entry begins with its 4-byte key; the name handle follows at 4 and the value handle
        // at 8. Both go before the list that holds them.
        DebugDisposeHandle(peekhandle(HandlePtr(list), size_t(at) + 4));
        DebugDisposeHandle(peekhandle(HandlePtr(list), size_t(at) + 8));
    }
    DebugDisposeHandle(list);
}

TEST_F(MiscFixture, FindVarsTakesTheLastMatch) {
    Handle table = DebugNewHandle(0);
    for (int i = 0; i < 3; i++) {
        VarRecord v{};
        Str255 s;
        pstr(i == 1 ? "other" : "Total", s);
        getkey(s, &v.key);
        // The flags -1, -2 and -3 tell the records apart, as entries 0 and 2 share a name.
        v.flag = int16_t(-1 - i);
        v.name = hand(i == 1 ? "other" : "Total");
        v.cell = NewHandleClear(Size(sizeof(fred)));
        ASSERT_EQ(addvars(table, &v), 0);
    }
    // A record without a cell is a variable not made: the search passes it.
    VarRecord unmade{};
    Str255 s;
    pstr("Total", s);
    getkey(s, &unmade.key);
    // This record stands last and has a matching key and name. Were it accepted, the search below
    // would answer -1 instead of -3.
    unmade.flag = -1;
    unmade.name = hand("total");
    ASSERT_EQ(addvars(table, &unmade), 0);
    const uint8_t script[] = "put total into x";
    // Searching only reads the table: its touch count stays.
    const uint32_t touches = HandleTouches(table);
    Atom token{};
    // Offset 4 and length 5 pick "total" out of the script, in another case than the stored
    // "Total".
    token.offset = 4;
    token.length = 5;
    VarRecord found{};
    ASSERT_EQ(findvars(&token, script, table, &found), 0);
    EXPECT_EQ(found.flag, -3);  // the one nearer the end
    const uint8_t literal[] = "\x05other";
    token.text = literal;  // the lexer's literal text wins over the script bytes
    ASSERT_EQ(findvars(&token, script, table, &found), 0);
    EXPECT_EQ(found.flag, -2);
    token.text = nullptr;
    token.offset = 0;
    token.length = 3;
    // The token now covers "put", which no record is named.
    EXPECT_EQ(findvars(&token, script, table, &found), kErrNoSuchVariable);
    EXPECT_EQ(HandleTouches(table), touches);
    dumpvars(table);
}

TEST_F(MiscFixture, DepthWords) {
    const struct {
        const char* text;
        int16_t err, depth;
    } cases[] = {
        {"thousands", 0, 16}, {"BW", 0, 1}, {"millions", 0, 32}, {"256", 0, 8}, {" 16 ", 0, 4},
        {"4", 0, 2},          {"8", 2, -1}, {"left", 2, -1},     {"", 2, -1},   {"2.0", 2, -1},
    };
    for (const auto& c : cases) {
        Str255 s;
        pstr(c.text, s);
        // No accepted word gives -1, so the refused cases also prove that the depth was not
        // written.
        int16_t depth = -1;
        EXPECT_EQ(stringtomode(s, &depth), c.err) << c.text;
        EXPECT_EQ(depth, c.depth) << c.text;
    }
}

TEST_F(MiscFixture, AppendCharStopsAt255) {
    Str255 s;
    pstr("ab", s);
    appendchar('c', s);
    EXPECT_EQ(fredkit::pstr(s), "abc");
    // Fills bytes 1 to 255, the whole text area, so that the next append meets a full string.
    std::memset(s + 1, 'x', 255);
    s[0] = 255;
    appendchar('y', s);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(s[255], 'x');
}

TEST_F(MiscFixture, FileReferencesAndVolumes) {
    char path[] = "/tmp/tvmiscXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the file's existence matters, so the descriptor mkstemp opened is closed at once.
    close(fd);
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(path, &ref, nullptr), noErr);
    Str255 name;
    int16_t vol = 0;
    int32_t parent = 0;
    ASSERT_EQ(decomposefsref(&ref, name, &vol, &parent), noErr);
    // Skips the five characters of "/tmp/" to leave the bare file name.
    EXPECT_EQ(fredkit::pstr(name), std::string(path).substr(5));
    int16_t pvol;
    int32_t pdir;
    ASSERT_EQ(FSFolderForPath("/tmp", &pvol, &pdir), noErr);
    EXPECT_EQ(vol, pvol);
    EXPECT_EQ(parent, pdir);
    EXPECT_EQ(decomposefsref(&ref, nullptr, nullptr, &parent), noErr);  // outputs are optional
    EXPECT_EQ(FNNotifyByFolderID(pvol, pdir), noErr);
    Str255 p;
    cstrtopstr(path, p);
    EXPECT_EQ(FNNotifyByFilePath(p), noErr);
    EXPECT_EQ(FNNotifyByFolderPath(p), dirNFErr);  // a file is no folder
    Str255 leaf;
    cstrtopstr(path + 5, leaf);  // the name after "/tmp/"
    EXPECT_EQ(FNNotifyByFileFSSpec(pvol, pdir, leaf), noErr);
    cstrtopstr("no such file here", leaf);
    EXPECT_NE(FNNotifyByFileFSSpec(pvol, pdir, leaf), noErr);
    cstrtopstr("/tmp", p);
    EXPECT_EQ(FNNotifyByFolderPath(p), noErr);
    std::remove(path);
    cstrtopstr(path, p);
    // The same path passed before the file was removed, so the error comes from the missing file
    // and not from the form of the path.
    EXPECT_NE(FNNotifyByFilePath(p), noErr);  // gone
    EXPECT_NE(FNNotifyByFolderPath(p), noErr);
    FSRef none{};
    EXPECT_NE(decomposefsref(&none, name, &vol, &parent), noErr);

    KeepState keep(mainglobals.appshell.volumelist);
    // A valid but empty handle, so the size afterwards can be checked against exactly one entry,
    // 260 bytes, whatever is mounted on the machine.
    mainglobals.appshell.volumelist = DebugNewHandle(0);  // an empty list, built
    ASSERT_EQ(addVolumeToList(pvol, name), 1);
    EXPECT_GT(name[0], 0);
    ASSERT_EQ(GetHandleSize(mainglobals.appshell.volumelist), Size(sizeof(VolumeEntry)));
    VolumeEntry e;
    std::memcpy(&e, HandlePtr(mainglobals.appshell.volumelist), sizeof e);
    EXPECT_EQ(e.vrefnum, pvol);
    EXPECT_EQ(e.locked, FSVolumeIsLocked(pvol) ? 1 : 0);
    // Compares the length byte and the characters it counts; what follows them in the caller's
    // buffer is not set.
    EXPECT_EQ(std::memcmp(e.name, name, size_t(name[0]) + 1), 0);
    EXPECT_EQ(addVolumeToList(42, name), 0);  // no such volume
    EXPECT_EQ(fredkit::pstr(name), "Unknown");
    // The refused volume still set the name but added no entry, so the list keeps its one.
    EXPECT_EQ(GetHandleSize(mainglobals.appshell.volumelist), Size(sizeof(VolumeEntry)));
    DebugDisposeHandle(mainglobals.appshell.volumelist);
}

TEST_F(MiscFixture, BackgroundTasksFromTheBridge) {
    ASSERT_NE(nsd(), nullptr);
    KeepState keep(nsd()->list_tasks);
    using ListTasks = int32_t (*)(CFStringRef*);
    // The lambda captures nothing, which is what lets it convert to the plain function pointer the
    // bridge record holds.
    ListTasks fake = [](CFStringRef* out) {
        *out = CFStringCreateWithCString(nullptr, "12\t0\t/bin/ls\r13\t1\t/bin/caf\xc3\xa9",
                                         kCFStringEncodingUTF8);
        return 2;
    };
    nsd()->list_tasks = fake;
    // Old text in the handle shows that each call replaces the contents and does not append to
    // them.
    Handle h = hand("stale");
    EXPECT_EQ(buildbkgndtasks(h), 2);
    // The two UTF-8 bytes of the accented letter arrive as the single byte 8E.
    EXPECT_EQ(fredkit::text(h), "12\t0\t/bin/ls\r13\t1\t/bin/caf\x8e");  // MacRoman
    nsd()->list_tasks = nullptr;
    // Without the call the count is 0, and the text of the previous run must be gone as well.
    EXPECT_EQ(buildbkgndtasks(h), 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    DebugDisposeHandle(h);
}

// ---- fields ----

WEReference gCreated = 0;
// Ignores the spot and the rectangles and answers the reference the test prepared, so the test
// knows which instance to expect.
WEReference createdinstance(uint8_t*, const LongRect*, const LongRect*) {
    return gCreated;
}

TEST_F(MiscFixture, LoadFieldMakesAndKeepsTheInstance) {
    RecordTextHooks hooks{};
    hooks.createwerec = createdinstance;
    mainglobals.hooks.recordtext = hooks;
    PortOfItsOwn port;
    uint8_t spot[98] = {};
    poke16(spot, 0, 300);
    // Style 300 with a 2 here meets the condition under which makefieldinstance stores the
    // reference in the spot.
    poke16(spot, 2, 2);
    poke32(spot, 10, 0x800);  // don't wrap
    // Two zero bytes and a 14-byte trailer make 16 bytes, short enough for makefieldinstance to
    // pass them to fixtext.
    std::string empty(2, '\0');
    empty += std::string("\0\0\0\0\x15\0\x0c\0\0\0\0\0\0\0", 14);  // trailer: font 21 (host order)
    Handle contents = hand(empty);
    pokehandle(spot, 62, contents);
    gCreated = seams.te.make("", seams.te.defaultstyle);
    // Negative, so loadfield also takes the branch that clears the current text before making the
    // instance.
    mainglobals.appshell.openfield = -1;
    loadfield(spot);
    EXPECT_EQ(mainglobals.appshell.curtext, gCreated);
    EXPECT_EQ(peek32(spot, 78), int32_t(gCreated));
    EXPECT_EQ(port.style(), "21 12 0");  // an empty field starts in its own font
    EXPECT_TRUE(fakes::logged(seams.te.log, "SetDontWrapFlag 1"));
    EXPECT_TRUE(fakes::logged(seams.te.log, "WEInstallCrOnlyHook"));

    // Next time the kept instance is made current again.
    mainglobals.appshell.curtext = 0;
    // A distinctive port number, so the log line proves that the port came from the window seam.
    seams.window.port = 77;
    loadfield(spot);
    EXPECT_EQ(mainglobals.appshell.curtext, gCreated);
    EXPECT_TRUE(fakes::logged(seams.field.log, "resyncwerects"));
    EXPECT_TRUE(fakes::logged(seams.te.log, "WESetPort 77"));

    // A list field never keeps one.
    poke16(spot, 0, 302);
    // The slot is cleared first; it would fill again if a list field stored its instance.
    poke32(spot, 78, 0);
    loadfield(spot);
    EXPECT_EQ(peek32(spot, 78), 0);
    // The hook still answers the same reference, so curtext is set although the spot stays empty.
    EXPECT_EQ(mainglobals.appshell.curtext, gCreated);
    mainglobals.appshell.curtext = 0;
    mainglobals.hooks.recordtext = RecordTextHooks{};
    DebugDisposeHandle(contents);
}

// ---- regions ----

Handle polygon(std::initializer_list<Point> pts, int16_t claimed = -1) {
    // Ten header bytes, then four for each point. The bounding box stays zero because polytorgn
    // does not read it. A claimed size of 0 or more replaces the true one, so that the header can
    // lie.
    std::vector<uint8_t> bytes(10 + 4 * pts.size());
    int16_t size = claimed >= 0 ? claimed : int16_t(bytes.size());
    std::memcpy(bytes.data(), &size, 2);
    size_t at = 10;
    for (Point p : pts) {
        std::memcpy(bytes.data() + at, &p, 4);
        at += 4;
    }
    return tvhandles::hand(bytes);
}

TEST_F(MiscFixture, PolygonRegionsFollowTheEvenOddRule) {
    // A triangle: the pixels below its slanted edge.
    Handle tri = polygon({{0, 0}, {0, 10}, {10, 0}});
    RgnHandle r = polytorgn(tri);
    EXPECT_TRUE(PtInRgn(Point{1, 1}, r));
    EXPECT_TRUE(PtInRgn(Point{0, 9}, r));
    EXPECT_FALSE(PtInRgn(Point{9, 9}, r));
    DebugDisposeRgn(r);
    // A bow tie crosses itself: the two triangles left and right of the crossing, nothing above or below.
    Handle bow = polygon({{0, 0}, {20, 20}, {0, 20}, {20, 0}});
    r = polytorgn(bow);
    EXPECT_TRUE(PtInRgn(Point{10, 2}, r));
    EXPECT_TRUE(PtInRgn(Point{10, 17}, r));
    EXPECT_FALSE(PtInRgn(Point{2, 10}, r));
    EXPECT_FALSE(PtInRgn(Point{17, 10}, r));
    DebugDisposeRgn(r);
    // No points, or a size that claims more points than the handle holds: nothing past it is read.
    for (Handle bad : {polygon({}), polygon({{0, 0}, {0, 10}}, 400), polygon({{5, 5}})}) {
        r = polytorgn(bad);
        EXPECT_TRUE(EmptyRgn(r));
        DebugDisposeRgn(r);
        DebugDisposeHandle(bad);
    }
    DebugDisposeHandle(tri);
    DebugDisposeHandle(bow);
}

TEST_F(MiscFixture, EconomyFlushPostponesAndKeepsTheFirstStamp) {
    const GrafPtr port = 103;  // window 3
    // Kind 101 lies within the accepted 100 to 134; together with the visible and buffered
    // settings it leads to the stamping branch.
    seams.window.kinds[3] = 101;
    seams.window.visible[3] = true;
    seams.window.buffered[port] = true;
    mainglobals.appshell.flushpending = 0;
    EconomyFlush(port, nilhandle);
    EXPECT_EQ(mainglobals.appshell.flushpending, 1);
    // The clock moves on before the second call, so a stamp that was rewritten would read 5000.
    seams.window.now = 5000;
    EconomyFlush(port, nilhandle);
    uint64_t stamp = 0;
    ASSERT_EQ(seams.window.GetWindowProperty(3, FourCC("DAVA"), FourCC("FTIM"), 8, &stamp), 0);
    EXPECT_EQ(stamp, 1000u);  // the first unflushed drawing's time
    EXPECT_FALSE(fakes::logged(seams.window.log, "QDFlushPortBuffer"));

    seams.window.mousedown = true;  // drawing that follows the mouse shows at once
    EconomyFlush(port, nilhandle);
    EXPECT_TRUE(fakes::logged(seams.window.log, "QDFlushPortBuffer 103"));
    seams.window.mousedown = false;
    EconomyFlush(7, nilhandle);  // an offscreen port
    EXPECT_TRUE(fakes::logged(seams.window.log, "QDFlushPortBuffer 7"));

    seams.window.kinds[3] = 2;  // not one of the runtime's windows: left alone
    // The stamp from the earlier calls is removed, so a new one would show that the window kind
    // was not respected.
    seams.window.properties.clear();
    EconomyFlush(port, nilhandle);
    EXPECT_TRUE(seams.window.properties.empty());

    // An unbuffered port gathers the regions into its dirty region.
    seams.window.buffered[port] = false;
    RgnHandle a = NewRgn(), b = NewRgn(), want = NewRgn();
    // The two rectangles overlap without either holding the other, so the result equals their
    // union only if the second call kept what the first one gathered.
    SetRectRgn(a, 0, 0, 10, 10);
    SetRectRgn(b, 5, 5, 20, 20);
    EconomyFlush(port, a);
    EconomyFlush(port, b);
    UnionRgn(a, b, want);
    EXPECT_TRUE(EqualRgn(seams.window.dirty[port], want));
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(want);
    // The flag is global and outlives the fixture, so it is cleared by hand for the tests that
    // follow.
    mainglobals.appshell.flushpending = 0;
}

}  // namespace
