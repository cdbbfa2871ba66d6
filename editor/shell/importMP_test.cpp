// A resource file converted into a project: its windows, menus and chosen resources become records
// listed in the project's directories, read back as the player's store reads them.
#include "editor/shell/importMP.h"

#include "editor/core/fatalMP_testkit.h"
#include "editor/pellamy/startupMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/convMP.h"
#include "editor/shell/import_testkit.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "editor/store/transMP.h"
#include "platform/files/Files.h"
#include "platform/resources/ResourceFork_testkit.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using resforktest::Res;

// Each int keeps just its low byte, so a caller splits a 16-bit value itself: the id 300 goes in
// as 300 >> 8, 300 & 255 and comes out as 1, 44.
std::string be(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(char(b));
    return s;
}
// A Pascal string: one length byte, then the text. The length must fit that byte, so s may hold at
// most 255 characters.
std::string pstr(const std::string& s) {
    return char(s.size()) + s;
}

// A 'WIND' resource: bounds, procID, visible, close box, refCon, title.
std::string wind(int procid, bool closebox, const std::string& title) {
    // The bounds are big-endian words in the order top, left, bottom, right: 40, 20, 1 * 256 + 44
    // = 300 and 1 * 256 + 164 = 420. The procID has a zero high byte, so it must stay below 256.
    // The title starts at offset 18.
    return be({0, 40, 0, 20, 1, 44, 1, 164, 0, procid, 1, 0, closebox ? 1 : 0, 0, 0, 0, 0, 0}) + pstr(title);
}
// A 'MENU' resource: id, size, procID and filler, enable flags, title, items (name, icon, key, mark,
// style), an empty name.
struct Item {
    std::string name;
    // For an item with key 0x1B, mark is the id of the submenu it opens, not a character.
    int key = 0, mark = 0, style = 0;
};
std::string menu(int id, uint32_t enable, const std::string& title, const std::vector<Item>& items) {
    // The fixed part is 14 bytes: the id, eight zero bytes and the enable flags, high byte first.
    // Bit 0 of the flags stands for the menu itself and bit n for item n, counted from 1.
    std::string s = be({id >> 8, id & 255, 0, 0, 0, 0, 0, 0, 0, 0, int(enable >> 24), int(enable >> 16 & 255),
                        int(enable >> 8 & 255), int(enable & 255)}) +
                    pstr(title);
    for (const Item& i : items) s += pstr(i.name) + be({0, i.key, i.mark, i.style});
    // The single zero is the length byte of an empty name; it ends the item list, which carries no
    // count.
    return s + be({0});
}
// A sound of a format word and a total size.
std::string sound(int format, size_t size) {
    // The filler 0x5A lets a test see where the bytes after a rewritten header begin. The size
    // must be at least 2, as the format word overwrites the first two bytes.
    std::string s(size, '\x5A');
    s[0] = 0, s[1] = char(format);
    return s;
}
// A colour table of n entries.
std::string clut(int n) {
    // The last word of the 8-byte header is the entry count less one, as a colour table stores it:
    // 256 entries give 0, 255.
    std::string s = be({0, 0, 0, 0, 0, 0, (n - 1) >> 8, (n - 1) & 255});
    // An entry takes 8 bytes, so clut(256) is 8 + 2048 = 2056 bytes long and clut(16) is 136.
    s.resize(8 + size_t(n) * 8, '\0');
    return s;
}

// Stands in the alert hook and answers item 1 at once, so that a message raised during an import
// does not wait for a person.
int16_t accept(int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*, const uint8_t*) {
    return 1;
}

// Each test gets its own scratch folder, a scripted dialog terminal and the hooks set in SetUp. A
// test that needs other answers or another alert replaces them before it calls the importer.
struct Import : EditorStoreFixture {
    ScratchFolder folder;
    DialogAnswers answer;
    void SetUp() override {
        EditorStoreFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        answer("\n");  // the choice's default: the presets
        // Throwing leaves the failing call at once, and the test framework reports the exception,
        // with module, function and error number, as the failure of the running test.
        pellamy::setfatalhook([](int16_t err, const char* module, const char* function, int) {
            throw std::runtime_error(std::string(module) + " " + function + " " + std::to_string(err));
        });
        editorglobals.hooks.core.alert = accept;
    }
    // Writes a resource file into the scratch folder. An ASSERT that fails here returns from this
    // function but not from the calling test, which then goes on with the failure recorded.
    void source(const std::string& name, const std::vector<Res>& resources) {
        FSRef ref{};
        ASSERT_EQ(
            FSCreateFile(folder.vrefnum, folder.dirid, name.c_str(), FourCC("rsrc"), FourCC("RSED"), &ref),
            noErr);
        ASSERT_EQ(FSWriteResourceFork(&ref, resforktest::fork(resources)), noErr);
    }
    bool exists(const std::string& name) { return std::filesystem::exists(folder.file(name)); }
};

// A record of the project in host order.
struct Record {
    std::vector<uint8_t> b;
    // Copied with memcpy because the fields lie at offsets that need not be aligned, such as the
    // 32-bit value at 18. Nothing checks the offset: at + 2 must lie within b.
    int16_t s16(size_t at) const {
        int16_t v;
        std::memcpy(&v, &b[at], 2);
        return v;
    }
    int32_t s32(size_t at) const {
        int32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    }
    // The bytes in a new handle.
    Handle handle() const {
        // The caller gets a handle of its own, so unpack can change it in place while the record's
        // bytes stay as they were read.
        Handle h = NewHandle(Size(b.size()));
        std::memcpy(HandlePtr(h), b.data(), b.size());
        return h;
    }
};
// Starts from an empty handle and takes the length from what getstar left in it. A failed read is
// noted with its id by EXPECT, since ASSERT cannot be used in a function that returns a value.
Record read(ProjectContext* ctx, int32_t id) {
    Handle h = NewHandle(0);
    EXPECT_EQ(getstar(ctx, id, h), 0) << id;
    Record r{std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h))};
    DisposeHandle(h);
    return r;
}
struct Entry {
    int32_t record, object;
    OSType type;
};
// The entries of a directory, rack by rack.
std::vector<Entry> entries(ProjectContext* ctx, int32_t dir, std::vector<int16_t>* counts = nullptr) {
    // The directory holds its rack count at 14, then 6 bytes a rack from 16: a 16-bit entry count
    // and the 32-bit id of the rack's record. Rack 1 therefore has its count at 22 and its id at
    // 24.
    const Record d = read(ctx, dir);
    std::vector<Entry> out;
    for (int16_t r = 0; r < d.s16(14); r++) {
        const int16_t n = d.s16(16 + size_t(r) * 6);
        if (counts) counts->push_back(n);
        const Record rack = read(ctx, d.s32(18 + size_t(r) * 6));
        // Entries are 16 bytes each from offset 2 of the rack: record id, object id, four bytes
        // not read here, then the type. Entry 1 has these at 18, 22 and 30.
        for (int16_t i = 0; i < n; i++)
            out.push_back({rack.s32(2 + size_t(i) * 16), rack.s32(6 + size_t(i) * 16),
                           OSType(rack.s32(14 + size_t(i) * 16))});
    }
    return out;
}

TEST_F(Import, AResourceFileBecomesAProjectOfItsWindowsMenusAndChosenResources) {
    source("Old Stack", {{FourCC("WIND"), 128, wind(1, true, "Main")},
                         {FourCC("MENU"), 7, menu(201, 0xFFFFFFFF, "\x14", {{"About"}})},
                         {FourCC("MENU"), 8,
                          menu(202, 5, "Edit", {{"Undo", 'Z'}, {"Cut", 'X'}, {"-"}, {"More", 0x1B, 3, 1}})},
                         {FourCC("CURS"), 128, std::string(68, '\x01'), "Hand"},
                         {FourCC("snd "), 50, sound(1, 1020), "Beep"},
                         {FourCC("snd "), 51, sound(5, 40)},
                         {FourCC("snd "), 300, sound(2, 60)},
                         {FourCC("XCMD"), 400, "code"},
                         {FourCC("clut"), 9, clut(256)}});
    // One untitled project made before: the new windows step down and right by 8.
    KeepState<int16_t> keepuntitled{editorglobals.shell.untitledcount};
    // The window places expected below, 128 and 68, include this step, so the count is set here
    // and not left to what ran earlier.
    editorglobals.shell.untitledcount = 1;
    ASSERT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("Old Stack"), folder.vrefnum,
                                  folder.dirid, PName("Old Stack.tv45")),
              0);
    // The work file must be gone after a success as well as after a cancel.
    EXPECT_FALSE(exists("Import Work"));
    ASSERT_TRUE(exists("Old Stack.tv45"));

    // The player's store opens it.
    ::ProjectContext player{};
    // The leading :: picks the player's own store and its own ProjectContext type; the calls with
    // pellamy:: below use the editor's.
    ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("Old Stack.tv45"), &player), 0);
    ::closestar(&player);

    auto ctx = std::make_unique<ProjectContext>();
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("Old Stack.tv45"), ctx.get()), 0);
    // The preset types only: the cursor and the two good sounds; the format-5 sound, the XCMD and the
    // colour table stay behind. The next free id follows the highest.
    const std::vector<Entry> res = entries(ctx.get(), kResourceDirectory);
    // ASSERT, not EXPECT, because the lines below index res[0] to res[2].
    ASSERT_EQ(res.size(), 3u);
    EXPECT_EQ(res[0].type, FourCC("CURS"));
    EXPECT_EQ(res[1].object, 50);
    EXPECT_EQ(res[2].object, 300);
    // In the directory record the 32-bit value at 2 is the number of entries over all racks, and
    // the one at 6 is the next free id, here 300 + 1.
    EXPECT_EQ(read(ctx.get(), kResourceDirectory).s32(2), 3);
    EXPECT_EQ(read(ctx.get(), kResourceDirectory).s32(6), 301);
    // The format-1 sound is stored as format 2 of 1,014 bytes whose command points at 14.
    Record snd = read(ctx.get(), res[1].record);
    ASSERT_EQ(snd.s16(0), kXresKind);
    Handle packed = snd.handle();
    // After unpacking, the name and data fields of the object hold handles of their own, which is
    // why they are read as Handle values from the copied struct.
    ASSERT_EQ(unpack(packed), 0);
    XresObject x;
    std::memcpy(&x, HandlePtr(packed), sizeof x);
    const Handle data{x.data};
    // The 20-byte header of format 1 gives way to the 14-byte header of format 2, and the 1,000
    // bytes after it stay: 1020 - 20 + 14 = 1014.
    ASSERT_EQ(GetHandleSize(data), 1014);
    const uint8_t* p = HandlePtr(data);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 14),
              (std::vector<uint8_t>{0, 2, 0, 0, 0, 1, 0x80, 0x50, 0, 0, 0, 0, 0, 14}));
    // The first byte after the new header is filler, so the sound's bytes moved up to the offset
    // the command names.
    EXPECT_EQ(p[14], 0x5A);

    // The window: style 3 for procID 1, its close box, its id and title.
    const std::vector<Entry> winds = entries(ctx.get(), kWindowDirectory);
    ASSERT_EQ(winds.size(), 1u);
    EXPECT_EQ(winds[0].object, 128);
    const Record w = read(ctx.get(), winds[0].record);
    EXPECT_EQ(w.s16(0), 4);
    EXPECT_EQ(w.s16(2), 3);
    EXPECT_EQ(w.s32(4), 1);
    EXPECT_EQ(w.s16(24), 40);                  // the resource's bounds
    EXPECT_EQ(w.s16(32), 128);                 // its place in the editor, stepped
    EXPECT_EQ(read(ctx.get(), 0).s16(2), 68);  // the project's header, stepped too
    // The next free window id, one above the highest window: 128 + 1.
    EXPECT_EQ(read(ctx.get(), kWindowDirectory).s32(6), 129);

    // The menus by their menu ids; the Apple menu named so.
    const std::vector<Entry> menus = entries(ctx.get(), kMenuDirectory);
    ASSERT_EQ(menus.size(), 2u);
    // The object ids are those inside the menu data, 201 and 202, not the resource ids 7 and 8.
    EXPECT_EQ(menus[0].object, 201);
    EXPECT_EQ(menus[1].object, 202);
    const Record apple = read(ctx.get(), menus[0].record);
    Handle mh = apple.handle();
    ASSERT_EQ(unpack(mh), 0);
    MenuObject mo;
    std::memcpy(&mo, HandlePtr(mh), sizeof mo);
    const Handle name{mo.name};
    // The source title is the single character 0x14, the Apple mark, and is stored as a word. The
    // stored name has no length byte: its length is the size of its handle.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(name)), size_t(GetHandleSize(name))), "Apple");
    EXPECT_EQ(closestar(ctx.get()), 0);
}

// Calls menufromresource directly on a handle, with no file or project, to check each item's entry
// field by field.
TEST_F(Import, MenuItemsTakeTheirFlagsKeysAndMarks) {
    Handle res = NewHandle(0);
    const std::string m = menu(202, 5, "Edit", {{"Undo", 'Z'}, {"Cut", 'X'}, {"-"}, {"More", 0x1B, 3, 1}});
    PtrAndHand(m.data(), res, Size(m.size()));
    Handle obj = menufromresource(res);
    ASSERT_TRUE(obj);
    MenuObject mo;
    std::memcpy(&mo, HandlePtr(obj), sizeof mo);
    // The records are packed: their fields are read into values of their own.
    const int32_t menuflags = mo.flags;
    EXPECT_EQ(menuflags, 0);  // enabled: bit 0 of 5
    const Handle items{mo.items};
    // Four packed entries of 42 bytes, 168 in all. The loop below copies at i * 42, so a wrong
    // size must stop the test here.
    ASSERT_EQ(GetHandleSize(items), 4 * 42);
    struct Want {
        int16_t key;
        int32_t id, flags;
    };
    // Ids count up from 100 in item order. In the flags, 1 means disabled, 2 a separator and 8 a
    // submenu. The enable value 5 is binary 101, so Cut alone of the four items is enabled; the
    // separator gives 1 + 2 = 3 and More gives 1 + 8 = 9.
    const Want want[] = {{'Z', 100, 1},          // bit 1 of 5 clear: disabled
                         {'X', 101, 0},          // bit 2 set
                         {0, 102, 3},            // bit 3 clear, a separator
                         {0, 103, 1 | 1 << 3}};  // a submenu: neither key nor mark
    for (int i = 0; i < 4; i++) {
        MenuItemEntry e;
        std::memcpy(&e, HandlePtr(items) + i * 42, sizeof e);
        // The check macros take their arguments by reference, which cannot bind to a packed field,
        // so each field is first copied.
        const auto key = e.cmdchar;
        const auto id = e.itemid;
        const auto flags = e.flags;
        EXPECT_EQ(key, want[i].key) << i;
        EXPECT_EQ(id, want[i].id) << i;
        EXPECT_EQ(flags, want[i].flags) << i;
    }
    DisposeHandle(res);
}

TEST_F(Import, TheDefaultNameEndsInTheProjectExtension) {
    // Just the part after the last dot is replaced, so a.b.c keeps its first dot. A name without a
    // dot gets the extension added, and a dot at the end counts as an empty extension and is not
    // doubled.
    for (const auto& [source, want] : {std::pair<std::string, std::string>{"Old Stack", "Old Stack.tv45"},
                                       {"Old.rsrc", "Old.tv45"},
                                       {"a.b.c", "a.b.tv45"},
                                       {"Dot.", "Dot.tv45"}}) {
        Str255 out;
        importname(PName(source), out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), want) << source;
    }
}

TEST_F(Import, RefusalsAndCancelsLeaveNoFile) {
    // An empty resource fork; a file without one.
    source("Empty", {});
    FSRef ref{};
    // This file is created but gets no resource fork, while Missing in the loop below is never
    // created; both must answer 1.
    ASSERT_EQ(FSCreateFile(folder.vrefnum, folder.dirid, "Plain", FourCC("TEXT"), FourCC("ttxt"), &ref),
              noErr);
    for (const char* name : {"Plain", "Missing"})
        EXPECT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName(name), folder.vrefnum, folder.dirid,
                                      PName("New.tv45")),
                  1)
            << name;
    // A damaged fork: its map placed past its end.
    FSRef damaged{};
    ASSERT_EQ(FSCreateFile(folder.vrefnum, folder.dirid, "Damaged", FourCC("rsrc"), FourCC("RSED"), &damaged),
              noErr);
    std::vector<uint8_t> bytes = resforktest::fork({{FourCC("ICON"), 1, std::string(128, 'i')}});
    // Bytes 4 to 7 of the fork header are the map's offset, high byte first. Setting the low byte
    // moves the map by at most 255, which passes the end just because this fork's map is short; a
    // test fork with many resources would need a higher byte changed.
    bytes[7] = 0xFF;  // the map starts past the fork's end
    ASSERT_EQ(FSWriteResourceFork(&damaged, bytes), noErr);
    editorglobals.hooks.core.alert = [](int16_t, const uint8_t* text, const uint8_t*, int16_t, const uint8_t*,
                                        const uint8_t*) {
        EXPECT_NE(std::string(reinterpret_cast<const char*>(text + 1), text[0]).find("damaged"),
                  std::string::npos);
        return int16_t(1);
    };
    EXPECT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("Damaged"), folder.vrefnum,
                                  folder.dirid, PName("New.tv45")),
              1);
    // The hook above expects the word "damaged" in every message, so it is taken out before the
    // next import.
    editorglobals.hooks.core.alert = accept;
    EXPECT_FALSE(exists("New.tv45"));
    // A cancel of the choice leaves nothing, not even the work file.
    source("Stack", {{FourCC("WIND"), 128, wind(0, false, "W")}});
    // The first line typed answers the choice dialog, so the import stops after the source file
    // has been accepted.
    answer("Cancel\n");
    EXPECT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("Stack"), folder.vrefnum, folder.dirid,
                                  PName("New.tv45")),
              1);
    EXPECT_FALSE(exists("New.tv45"));
    EXPECT_FALSE(exists("Import Work"));
}

TEST_F(Import, OtherTypesOnlyLeaveTheTypedAndNeverCarriedOnesAndSmallColourTables) {
    std::vector<Res> resources = {{FourCC("XCMD"), 1, "x"},        {FourCC("MENU"), 2, menu(2, 1, "M", {})},
                                  {FourCC("vers"), 1, "v"},        {FourCC("clut"), 20, clut(16)},
                                  {FourCC("clut"), 30, clut(256)}, {FourCC("PICT"), 40, "pict"}};
    // 401 'STR ' resources fill one rack and start another.
    for (int i = 0; i < 401; i++) resources.push_back({FourCC("STR "), int16_t(1000 + i), "s"});
    source("Many", resources);
    auto ctx = std::make_unique<ProjectContext>();
    // This test runs the steps of an import itself, so that it can set the mask directly. The
    // project must be open and stored in importproject before addnewproj and grabxres are called.
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("p")), 0);
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("p"), ctx.get()), 0);
    editorglobals.shell.importproject = ctx.get();
    addnewproj();
    initxres(PName("Many"), folder.vrefnum, folder.dirid);
    // Set after initxres and before grabxres, which takes the resources this mask chooses.
    editorglobals.shell.importmask = kMaskOtherTypes;
    ASSERT_EQ(grabxres(), 0);
    // The source file opened by initxres stays open after grabxres, so the test closes it here.
    CloseResFile(editorglobals.shell.importsourcefile);
    std::vector<int16_t> counts;
    const std::vector<Entry> res = entries(ctx.get(), kResourceDirectory, &counts);
    // The 401 strings, the 256-entry colour table and the picture: 403. The XCMD, MENU and vers
    // resources and the 16-entry table are left behind.
    ASSERT_EQ(res.size(), 403u);
    // A rack takes 400 entries; the remaining 3 go into a second one.
    EXPECT_EQ(counts, (std::vector<int16_t>{400, 3}));
    EXPECT_EQ(res[0].type, FourCC("clut"));
    EXPECT_EQ(res[0].object, 30);
    EXPECT_EQ(res[1].type, FourCC("PICT"));
    EXPECT_EQ(read(ctx.get(), kResourceDirectory).s32(2), 403);
    // The strings have ids 1000 to 1400, so the next free id is 1401.
    EXPECT_EQ(read(ctx.get(), kResourceDirectory).s32(6), 1401);
    // The global must not go on pointing at ctx, which is freed when the test ends.
    editorglobals.shell.importproject = nullptr;
    EXPECT_EQ(closestar(ctx.get()), 0);
}

TEST_F(Import, TheChoiceDialogsFillTheThreeMasks) {
    // The custom dialog's rows: 1 to 13 the project's, 14 to 26 a separate file's, 27 to 39 the shared
    // project's. Defaults restores the first state; the end of the input cancels.
    struct Case {
        // One line for each dialog: the first answers the choice, and after "Custom…" the next
        // ones answer the custom dialog. An empty line takes the default button.
        const char* typed;
        int16_t preset, result;
        // Row k of a column sets bit k of its mask, with k counted from 1. For the rows 3 13 16
        // 39, rows 3 and 13 give 0x0008 + 0x2000 = 0x2008; row 16 is 16 - 13 = 3 in the file
        // column, 0x0008; row 39 is 39 - 26 = 13 in the shared column, 0x2000.
        uint16_t project, file, shared;
    } cases[] = {
        {"\n", 0, 0, kPresetProjectMask, 0, 0},
        {"\n", 1, 0, kPresetProjectMask, 0, kMaskOtherTypes},
        {"Cancel\n", 0, 1, kPresetProjectMask, 0, 0},
        {"Custom…\n\n", 0, 0, kCustomProjectMask, 0, 0},
        {"Custom…\n\n", 1, 0, kCustomProjectMask, 0, kMaskOtherTypes},
        {"Custom…\n3 13 16 39\n", 0, 0, 0x2008, 0x0008, 0x2000},
        {"Custom…\nDefaults\n\n", 0, 0, kCustomProjectMask, 0, 0},
        {"Custom…\nCancel\n", 0, 1, kPresetProjectMask, 0, 0},
        {"Custom…\n", 0, 1, kPresetProjectMask, 0, 0},
    };
    for (const Case& c : cases) {
        answer(c.typed);
        EXPECT_EQ(getflags(c.preset), c.result) << c.typed;
        const EditorShellState& s = editorglobals.shell;
        // A cancelled choice is checked by its result alone; the masks in its row are not
        // compared.
        if (c.result) continue;
        EXPECT_EQ(s.importmask, c.project) << c.typed;
        EXPECT_EQ(s.importfilemask, c.file) << c.typed;
        EXPECT_EQ(s.importsharedmask, c.shared) << c.typed;
    }
}

TEST_F(Import, EveryResourceChosenArrivesOneForOne) {
    // One resource of each typed kind and a few of other kinds, with names and bytes that show any
    // reordering; all thirteen boxes of the project's column chosen.
    std::vector<Res> resources;
    // The ids rise by one from resource to resource across both loops, so each is unique and the
    // list is already in the id order used for comparing below.
    int16_t id = 128;
    // The sound is of format 2 because a format 1 sound gets a new header on import and would not
    // compare equal. The braces evaluate from left to right, so the name is made after id++:
    // resource 128 is called "Name 129".
    for (const ResType type : kMaskTypes)
        resources.push_back({type, id++, type == FourCC("snd ") ? sound(2, 40) : "\x01\x02\x03\x04 of a kind",
                             "Name " + std::to_string(id)});
    for (const ResType other : {FourCC("PICT"), FourCC("STR "), FourCC("icns"), FourCC("ppat")})
        resources.push_back({other, id++, "\x10\x20\x30" + std::to_string(other), std::to_string(other)});
    source("All", resources);
    // Row 13 is the box for every other type, which brings in the four resources of the second
    // loop.
    answer("Custom\u2026\n1 2 3 4 5 6 7 8 9 10 11 12 13\n");
    ASSERT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("All"), folder.vrefnum, folder.dirid,
                                  PName("All.tv45")),
              0);
    auto ctx = std::make_unique<ProjectContext>();
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("All.tv45"), ctx.get()), 0);
    std::vector<Res> stored;
    for (const Entry& e : entries(ctx.get(), kResourceDirectory)) {
        const Record r = read(ctx.get(), e.record);
        Handle h = r.handle();
        ASSERT_EQ(unpack(h), 0);
        XresObject x;
        std::memcpy(&x, HandlePtr(h), sizeof x);
        const Handle name{x.name}, data{x.data};
        // The stored object is turned back into the test kit's own resource form, so that type,
        // id, name and bytes can be compared with the source one by one.
        stored.push_back(
            {e.type, int16_t(e.object),
             std::string(reinterpret_cast<char*>(HandlePtr(data)), size_t(GetHandleSize(data))),
             std::string(reinterpret_cast<char*>(HandlePtr(name)), size_t(GetHandleSize(name)))});
    }
    auto order = [](const Res& a, const Res& b) { return a.id < b.id; };
    // The directory need not list the resources in the order of the source file, so they are
    // matched by id.
    std::sort(stored.begin(), stored.end(), order);
    ASSERT_EQ(stored.size(), resources.size());
    for (size_t i = 0; i < stored.size(); i++) {
        EXPECT_EQ(stored[i].type, resources[i].type) << i;
        EXPECT_EQ(stored[i].id, resources[i].id) << i;
        EXPECT_EQ(stored[i].name, resources[i].name) << i;
        EXPECT_EQ(stored[i].bytes, resources[i].bytes) << i;
    }
    EXPECT_EQ(closestar(ctx.get()), 0);
}

// The shared project's column goes into the shared project's resource file, except a type and id the
// editor holds itself, which is named in a note and left out.
TEST_F(Import, TheSharedColumnGoesIntoTheSharedResourceFileButNotTheEditorsOwn) {
    // STR# 1002 is the one the editor holds itself and must be left out; the picture and the icon
    // must go through.
    source("Kit", {{FourCC("STR#"), 1002, "theirs", "Errors"},
                   {FourCC("PICT"), 9, "a picture", "Logo"},
                   {FourCC("ICON"), 5, std::string(128, '\x11'), "Dot"}});
    FSRef sharedref{};
    ASSERT_EQ(
        FSCreateFile(folder.vrefnum, folder.dirid, "Shared", FourCC("ZIRi"), FourCC("DAVa"), &sharedref),
        noErr);
    // The resource already in the shared file shows later that an import adds to the file and does
    // not replace its contents.
    ASSERT_EQ(FSWriteResourceFork(&sharedref, resforktest::fork({{FourCC("TEXT"), 1, "kept"}})), noErr);
    KeepState<int16_t> keepshared{editorglobals.shell.sharedresfile};
    ResFileRefNum shared = 0;
    ASSERT_EQ(FSOpenResourceFile(&sharedref, fsRdWrPerm, &shared), noErr);
    // The importer finds the shared project's file through this global, so it must be open for
    // writing before the import starts.
    editorglobals.shell.sharedresfile = shared;
    // Another resource file current when the import starts, as the editor's are.
    FSRef otherref{};
    ASSERT_EQ(FSCreateFile(folder.vrefnum, folder.dirid, "Other", FourCC("rsrc"), FourCC("RSED"), &otherref),
              noErr);
    ASSERT_EQ(FSWriteResourceFork(&otherref, resforktest::fork({{FourCC("TEXT"), 2, "other"}})), noErr);
    ResFileRefNum other = 0;
    // A resource file becomes the current one when it is opened, so this must come after the
    // shared file: an import that wrote to the current file would then put its resources in the
    // wrong place.
    ASSERT_EQ(FSOpenResourceFile(&otherref, fsRdWrPerm, &other), noErr);
    // Static, because a lambda that captures nothing is needed for the hook's plain function
    // pointer. It outlives the test, hence the clear before use.
    static std::string noted;
    noted.clear();
    editorglobals.hooks.core.alert = [](int16_t, const uint8_t* text, const uint8_t*, int16_t, const uint8_t*,
                                        const uint8_t*) {
        noted += std::string(reinterpret_cast<const char*>(text + 1), text[0]) + "\n";
        return int16_t(1);
    };
    // Rows 28 and 39: the shared project's icons and every other type; nothing into the project.
    answer("Custom\u2026\n28 39\n");
    ASSERT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("Kit"), folder.vrefnum, folder.dirid,
                                  PName("Kit.tv45")),
              0);
    CloseResFile(other);
    // Closing writes the added resources to the file; the fork is read back from there afterwards,
    // not from the open map.
    CloseResFile(shared);
    EXPECT_NE(noted.find("STR# 1002"), std::string::npos) << noted;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(FSReadResourceFork(&sharedref, &bytes), noErr);
    ResFileRefNum reread = 0;
    ASSERT_EQ(OpenResourceBytes(bytes, &reread), noErr);
    UseResFile(reread);
    // Looks in the current resource file alone, so UseResFile must come first; otherwise the
    // editor's own STR# 1002 could answer. A resource that is not there gives an empty string.
    auto held = [](ResType type, int16_t id) {
        Handle h = Get1Resource(type, id);
        std::string b = h ? std::string(reinterpret_cast<char*>(HandlePtr(h)), size_t(GetHandleSize(h))) : "";
        if (h) DisposeHandle(h);
        return b;
    };
    EXPECT_EQ(held(FourCC("TEXT"), 1), "kept");
    EXPECT_EQ(held(FourCC("PICT"), 9), "a picture");
    EXPECT_EQ(held(FourCC("ICON"), 5), std::string(128, '\x11'));
    EXPECT_EQ(held(FourCC("STR#"), 1002), "");
    CloseResFile(reread);
    auto ctx = std::make_unique<ProjectContext>();
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("Kit.tv45"), ctx.get()), 0);
    // The conversion still makes a project, with an empty resource directory, as no row of the
    // project's column was chosen.
    EXPECT_TRUE(entries(ctx.get(), kResourceDirectory).empty());
    EXPECT_EQ(closestar(ctx.get()), 0);
}

TEST_F(Import, APlainResourceFileConvertsFromItsDataFork) {
    // The bytes of a resource fork are written as the ordinary contents of the file, and no
    // resource fork is made for it.
    const std::vector<uint8_t> bytes =
        resforktest::fork({{FourCC("ICON"), 128, std::string(128, '\x3C'), "Dot"}});
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before the import reads it.
    std::ofstream(folder.file("Plain.rsrc"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(convertresourcefile(folder.vrefnum, folder.dirid, PName("Plain.rsrc"), folder.vrefnum,
                                  folder.dirid, PName("Plain.tv45")),
              0);
    auto ctx = std::make_unique<ProjectContext>();
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("Plain.tv45"), ctx.get()), 0);
    const std::vector<Entry> res = entries(ctx.get(), kResourceDirectory);
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].type, FourCC("ICON"));
    EXPECT_EQ(res[0].object, 128);
    EXPECT_EQ(closestar(ctx.get()), 0);
}

}  // namespace
}  // namespace pellamy
