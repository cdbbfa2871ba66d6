// Opening resources, windows and menus from the project browser: the plug-in editors of the test's
// plug-ins folder (fixtures/plugineditor.c), the built-in editors' choice, the resource info dialog.
#include "editor/browsers/projMP_open.h"

#include "editor/browsers/cardMP_window.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/shell/windowsMP.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace pellamy {
namespace {

constexpr OSType kIcon = 0x49434F4E, kColourIcon = 0x6369636E, kCursor = 0x43555253, kText = 0x54455854,
                 kSound = 0x736E6420, kXCmd = 0x58436D64;

using Bytes = std::vector<uint8_t>;

// Writes each word high byte first, the order in which architecturetext reads its headers.
Bytes be(std::initializer_list<uint32_t> words) {
    Bytes b;
    for (uint32_t w : words)
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(w >> s));
    return b;
}
// Only ever lengthens, with zeros; most headers here need it to reach the 28 bytes below which the
// answer is "None".
Bytes padded(Bytes b, size_t n = 28) {
    b.resize(std::max(b.size(), n), 0);
    return b;
}

TEST(Architectures, CodeResourcesNameTheirParts) {
    // The first case is one byte short of the limit. In the two-part case the processor words 7
    // and 18 stand at bytes 8 and 28, 20 bytes apart. A part of type 12 gives "Other", and a count
    // of 0 gives "None".
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes(27, 0), "None"},
        {padded(be({0xFEEDFACE})), "ppc"},
        {padded(be({0xCEFAEDFE})), "i386"},
        {padded(be({0xCAFEBABE, 2, 7, 0, 0, 0, 0, 18, 0, 0, 0, 0}), 48), "i386,ppc"},
        {padded(be({0xCAFEBABE, 1, 12, 0, 0, 0, 0})), "Other"},
        {padded(be({0xCAFEBABE, 0})), "None"},
        {padded(be({0x12345678})), "Other"},
    };
    for (const auto& [data, text] : cases) EXPECT_EQ(architecturetext(data.data(), data.size()), text);
}

TEST(PluginEditors, OnlyABundleKeyedTvreLoads) {
    PluginEditorRecord r;
    EXPECT_EQ(LoadPluginEditor(kColourIcon, &r), 1);  // "tvr"
    // The record is cleared before the checks, so a refusal leaves no entry point behind.
    EXPECT_EQ(r.main, nullptr);
    EXPECT_EQ(LoadPluginEditor(kCursor, &r), 1);  // "tvrex"
    EXPECT_EQ(LoadPluginEditor(kText, &r), 1);    // no bundle
    EXPECT_EQ(LoadPluginEditor(kIcon, nullptr), 1);
    // Asserted, since the lines below read the filled record.
    ASSERT_EQ(LoadPluginEditor(kIcon, &r), 0);
    EXPECT_EQ(r.type, kIcon);
    EXPECT_NE(r.main, nullptr);
}

// The fixture's project with five resources: two icons (ids 128 and 129), a colour icon, a code
// resource of two parts and a text.
struct Resources : BrowserFixture {
    std::unique_ptr<ProjectContext> res;
    // Static because the hook lambdas capture nothing and can reach only static members. They
    // outlive a test, so SetUp clears them.
    static inline int32_t editor = 0, cards = 0;
    void SetUp() override {
        BrowserFixture::SetUp();
        using namespace tvproject;
        Project p = sample();
        p.records[3] = librecord(7, 301, {{7, 13}});
        // The entries' order gives the rows: row i holds record 14 + i, so row 0 is record 14 and
        // row 6 is record 20. The stored records below follow the same order.
        p.records.push_back(rackrecord({{14, 128, namekey("icon"), kIcon},
                                        {15, 129, namekey("odd"), kIcon},
                                        {16, 200, namekey("c"), kColourIcon},
                                        {17, 300, namekey("x"), kXCmd},
                                        {18, 5, namekey("t"), kText},
                                        {19, 6, namekey("arrow"), kCursor},
                                        {20, 8, namekey("beep"), kSound}}));
        p.records.push_back(stored(xresrecord("icon", Bytes(128, 1))));
        p.records.push_back(stored(xresrecord("odd", Bytes(128, 1))));
        p.records.push_back(stored(xresrecord("c", Bytes(8, 0))));
        p.records.push_back(
            stored(xresrecord("x", padded(be({0xCAFEBABE, 2, 7, 0, 0, 0, 0, 18, 0, 0, 0, 0}), 48))));
        p.records.push_back(stored(xresrecord("t", Bytes{'h', 'i'})));
        p.records.push_back(stored(xresrecord("arrow", Bytes(68, 0))));
        p.records.push_back(stored(xresrecord("beep", padded(Bytes{0, 1}, 40))));  // format 1
        ASSERT_EQ(writeproject(p, folder.vrefnum, folder.dirid, PName("r.tv")), 0);
        res = open("r.tv");
        browseproject(res.get());
        // Makes the rows resources; a test of another list switches again.
        switchsee(kListResources);
        editor = cards = 0;
        editorglobals.hooks.editors.editicon = [](Handle) {
            ++editor;
            return int16_t(1);
        };
        editorglobals.hooks.editors.editcursor = [](Handle, int16_t) {
            ++editor;
            return int16_t(1);
        };
        editorglobals.hooks.editors.editclut = [](Handle) {
            ++editor;
            return int16_t(1);
        };
    }
    void TearDown() override {
        // The project is closed before the base fixture is torn down.
        closevir(res.get());
        pellamy::closestar(res.get());
        BrowserFixture::TearDown();
    }
    int16_t state(int32_t id) {
        const auto* e = reinterpret_cast<const EditorVirEntry*>(HandlePtr(res->vircache));
        for (int32_t i = 0; i < res->vircount; i++)
            if (e[i].id == id) return e[i].state;
        // No cache entry has this id; the tests expect named states, so a missing record does not
        // pass unnoticed.
        return -1;
    }
};

// Laid out to match the counters that the plug-in fixture hands out by address; the two must
// change together.
struct FixtureCalls {
    int32_t calls, lastid;
    uint8_t lastname[256];
};

TEST_F(Resources, APluginEditorComesBeforeTheBuiltInAndLoadsOnce) {
    DialogLines lines("");
    // This first opening loads the plug-in and adds its record to the list.
    EXPECT_EQ(openxres(1), 1);  // the odd id answers "unchanged"
    EXPECT_EQ(state(15), kVirStored);
    ASSERT_EQ(GetHandleSize(editorglobals.browsers.pluginlist), Size(sizeof(PluginEditorRecord)));
    const auto* r = reinterpret_cast<const PluginEditorRecord*>(HandlePtr(editorglobals.browsers.pluginlist));
    // Looked up through the bundle held in the list, so these are the counters of the very plug-in
    // that openxres calls.
    const auto* calls = reinterpret_cast<FixtureCalls* (*)()>(dlsym(r->bundle, "fixturecalls"))();
    // The counters live in the shared object and already include the opening above, so only the
    // difference is tested.
    const int32_t before = calls->calls;
    EXPECT_EQ(openxres(0), 0);
    EXPECT_EQ(state(14), kVirChanged);
    EXPECT_EQ(editor, 0);
    // A second icon leaves the list at one record: the plug-in was found there, not loaded again.
    EXPECT_EQ(GetHandleSize(editorglobals.browsers.pluginlist), Size(sizeof(PluginEditorRecord)));
    EXPECT_EQ(calls->calls, before + 1);
    EXPECT_EQ(calls->lastid, 128);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calls->lastname + 1), calls->lastname[0]), "icon");
    EXPECT_EQ(editorglobals.browsers.pluginbusy, 0);
}

TEST_F(Resources, WithoutAPluginTheBuiltInEditorChangesTheResource) {
    // Keeps the id it was given and reports a change only for 68 bytes, so the checks below prove
    // that both the id and the data arrived.
    editorglobals.hooks.editors.editcursor = [](Handle data, int16_t id) {
        editor = id;
        return int16_t(GetHandleSize(data) == 68 ? 1 : 0);
    };
    EXPECT_EQ(openxres(5), 1);  // the 'CURS' bundle's key is not "tvre"
    EXPECT_EQ(editor, 6);
    EXPECT_EQ(state(19), kVirChanged);
}

TEST_F(Resources, TypesWithoutAnEditorSayLittleOrNothing) {
    DialogLines lines("\n");
    // The silent types come first, because written() gathers the output and must still be empty
    // after each of them.
    EXPECT_EQ(openxres(2), 1);  // a colour icon: nothing at all
    EXPECT_EQ(lines.written(), "");
    EXPECT_EQ(openxres(6), 1);  // a sound of format 1 is not played
    EXPECT_EQ(lines.written(), "");
    EXPECT_EQ(openxres(4), 1);  // a text: the message
    EXPECT_NE(lines.written().find("There is no editor"), std::string::npos);
    EXPECT_EQ(editor, 0);
}

TEST_F(Resources, TheInfoDialogChangesTheIdWithoutMarkingTheResource) {
    {
        // Typing goes to the name at first; the tab moves it to the id, and item 1 is OK.
        DialogLines lines("tab\ntype 999\n1\n");
        EXPECT_EQ(lowxres(3), 0);
        EXPECT_NE(lines.written().find("Architecture: i386,ppc"), std::string::npos);
    }
    BookEntry e{};
    ASSERT_EQ(getbook(3, &e), 0);
    EXPECT_EQ(e.objectid, 999);
    // The name was left alone, so its key must be too.
    EXPECT_EQ(uint32_t(e.namekey), uint32_t(tvproject::namekey("x")));
    EXPECT_EQ(state(17), kVirStored);
    {
        // Without the tab the text replaces the name, which changes the row's key and marks the
        // record.
        DialogLines lines("type shown\n1\n");
        EXPECT_EQ(lowxres(4), 0);
        EXPECT_NE(lines.written().find("hidden"), std::string::npos);  // no architecture line
    }
    ASSERT_EQ(getbook(4, &e), 0);
    EXPECT_EQ(uint32_t(e.namekey), uint32_t(tvproject::namekey("shown")));
    EXPECT_EQ(state(18), kVirChanged);
    Str255 name;
    ASSERT_EQ(namevir(res.get(), 18, name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "shown");
}

TEST_F(Resources, TheInfoDialogsOpenButtonOpensTheResource) {
    // Item 3 is kXresOpen. The name is not edited, so the changed state below can come only from
    // opening the resource.
    DialogLines lines("3\n");
    EXPECT_EQ(lowxres(0), 1);
    EXPECT_EQ(state(14), kVirChanged);  // the plug-in changed it
}

// The fields are copied here because the request lives on openwind's stack and is gone once it
// returns.
int32_t lastcardrequest[3];
int32_t opencards(int16_t message, intptr_t parameter, WindowRef) {
    const auto* open = reinterpret_cast<const BrowserOpenRequest*>(parameter);
    const auto* r = static_cast<const CardBrowserRequest*>(open->request);
    lastcardrequest[0] = r->windrecord, lastcardrequest[1] = r->windnumber, lastcardrequest[2] = r->windid;
    return message == kMsgOpen ? 0 : 0;
}

TEST_F(Resources, AnOpenCardBrowserIsBroughtForwardInsteadOfASecond) {
    switchsee(kListWindows);
    editorglobals.hooks.windows.runcard = opencards;
    // No card browser is open yet, so the request is sent: row 1 becomes number 2.
    EXPECT_EQ(openwind(1), 0);
    EXPECT_EQ((std::vector<int32_t>{lastcardrequest, lastcardrequest + 3}),
              (std::vector<int32_t>{kWindB, 2, 2}));

    // Cleared so that a second request would show as a record id other than 0.
    lastcardrequest[0] = 0;
    DeskEntry e{};
    e.kind = kCardBrowser;
    e.window = 91;
    e.project = res.get();
    e.privatedata = myNewHandleClear(16);
    // The window's record id goes into the private data, by which the open card browser is
    // recognised as showing kWindA.
    poke32(HandlePtr(e.privatedata), kBrowserWindowIdOffset, kWindA);
    ASSERT_EQ(addwind(&e), 0);
    EXPECT_EQ(openwind(0), 0);
    EXPECT_EQ(lastcardrequest[0], 0);  // no second card browser asked for
    DisposeHandle(e.privatedata);
}

}  // namespace
}  // namespace pellamy
