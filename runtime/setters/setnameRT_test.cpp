// Names and ids set and read back: the keys that lookups by name use, the forms of the name and id
// texts, ids already in use, ids that name no object, and the window's id counter.
#include "runtime/setters/setnameRT.h"

#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/setters/objset_testkit.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <climits>
#include <vector>

using objset::ObjectSetTest;

namespace {

// The events the native externals are sent with no target.
struct ExternalsWatch : PendingExternals {
    std::vector<int32_t> codes;
    int16_t sendxrtnevent(uint32_t target, int32_t code, void*) override {
        if (!target) codes.push_back(code);
        return 0;
    }
};

class NameTest : public ObjectSetTest {
  protected:
    int32_t idcounter() {
        const WindRecord* w = world.windows.currentwindowrecord();
        return peek32(HandlePtr(w->windata), offsetof(WindObject, nextid));
    }
};

}  // namespace

TEST_F(NameTest, RenamedObjectsAreFoundByTheirNewName) {
    EXPECT_EQ(run("set the name of card 2 to \"Later\""), 0);
    EXPECT_EQ(get("the name of card 2"), "card \"Later\"");
    EXPECT_EQ(get("the short name of card 2"), "Later");
    // The card list's key was rewritten: the card is found by its name in any case.
    EXPECT_EQ(get("the number of card \"later\""), "2");
    EXPECT_EQ(run("put the number of card \"two\" into x"), kErrNoSuchCard);

    EXPECT_EQ(run("set the name of this window to \"Front\""), 0);
    EXPECT_EQ(get("the short name of window \"front\""), "Front");
    EXPECT_EQ(run("set the name of background 1 to \"Base\""), 0);
    EXPECT_EQ(get("the short name of background \"base\""), "Base");
    EXPECT_EQ(mainglobals.appshell.cardlistchanges, 3);

    EXPECT_EQ(run("set the name of button 1 to \"Cancel\""), 0);
    EXPECT_EQ(get("the short name of button \"Cancel\""), "Cancel");
    // An empty name leaves the spot without a name handle.
    EXPECT_EQ(run("set the name of button 1 to empty"), 0);
    const WindRecord* w = world.windows.currentwindowrecord();
    EXPECT_FALSE(HandleIsLive(peekhandle(HandlePtr(w->cardspots), offsetof(SpotRecord, name))));

    EXPECT_EQ(run("set the name of this project to X"), kErrReadOnlyProperty);
}

TEST_F(NameTest, NameAndIdForms) {
    EXPECT_EQ(get("the name of card 1"), get("the abbreviated name of card 1"));
    EXPECT_EQ(get("the short name of card 1"), "Intro");
    EXPECT_EQ(get("the id of button 1"), "1");
    EXPECT_EQ(get("the abbr id of button 1"), "card button ID 1");
    EXPECT_EQ(get("the id of card 1"), "card ID 1001");
    EXPECT_EQ(run("put the id of this project into x"), kErrBadParameter);
    EXPECT_EQ(run("put the name card 1 into x"), kErrChunkNoOf);
}

TEST_F(NameTest, IdsInUseAndIdsThatNameNoObject) {
    struct Case {
        const char* statement;
        int16_t err;
        bool inuse;  // result message 71
    };
    const Case cases[] = {
        {"set the id of card 1 to 1001", 0, true},   // its own id
        {"set the id of card 1 to 1002", 0, true},   // card 2's
        {"set the id of button 1 to 2", 0, true},    // the field's, on the same card
        {"set the id of button 1 to 10", 0, false},  // a background field's: another list
        {"set the id of window 1 to 5", kErrReadOnlyProperty, false},
        {"set the id of button 2 to 5 6", kErrExpectedEndOfLine, false},
        {"set the id of button 2 to 0", kErrNotInteger, false},
        {"set the id of button 2 to -4", kErrNotInteger, false},
        {"set the id of button 2 to 2147483647", kErrNotInteger, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.statement), c.err) << c.statement;
        EXPECT_EQ(kit->result(), c.inuse ? "That id is already in use." : "") << c.statement;
    }
    EXPECT_EQ(get("the id of card 1"), "card ID 1001");
    EXPECT_EQ(get("the short id of button 2"), "3");
    EXPECT_EQ(get("the short id of button 1"), "10");
}

TEST_F(NameTest, NewIdsRaiseTheCounter) {
    const int32_t before = idcounter();
    EXPECT_EQ(run("set the id of button 2 to " + std::to_string(before + 900)), 0);
    EXPECT_EQ(idcounter(), before + 901);
    EXPECT_EQ(get("the short id of button 2"), std::to_string(before + 900));
    EXPECT_EQ(run("set the id of button 2 to 7"), 0);  // a lower id leaves the counter
    EXPECT_EQ(idcounter(), before + 901);

    // A background's new id reaches every card of it; the current window record follows.
    const int32_t back = before + 2000;
    EXPECT_EQ(run("set the id of this background to " + std::to_string(back)), 0);
    EXPECT_EQ(kit->result(), "");
    EXPECT_EQ(get("the short id of background 1"), std::to_string(back));
    EXPECT_EQ(get("the short id of this background"), std::to_string(back));
    EXPECT_EQ(idcounter(), back + 1);
    EXPECT_EQ(run("set the id of card 2 to " + std::to_string(back + 50)), 0);
    EXPECT_EQ(get("the short id of card 2"), std::to_string(back + 50));
    EXPECT_EQ(idcounter(), back + 51);
}

// A spot of the current window's project that gets a new name or id is news to the native externals;
// a card, or an id already in use, is not.
TEST_F(NameTest, NewSpotNamesAndIdsAreSentToTheExternals) {
    KeepState<ExternalsSeam*> keep{mainglobals.seams.externals};
    ExternalsWatch externals;
    mainglobals.seams.externals = &externals;
    constexpr int32_t kObjectsChanged = 2034;
    EXPECT_EQ(run("set the name of button 1 to \"Renamed\""), 0);
    EXPECT_EQ(externals.codes, std::vector<int32_t>{kObjectsChanged});
    EXPECT_EQ(run("set the id of button 1 to 900"), 0);
    EXPECT_EQ(externals.codes.size(), 2u);
    EXPECT_EQ(run("set the name of card 2 to \"Later\""), 0);
    EXPECT_EQ(run("set the id of card 1 to 1002"), 0);  // card 2's: in use
    EXPECT_EQ(externals.codes, (std::vector<int32_t>{kObjectsChanged, kObjectsChanged}));
}

// An open window takes its new name as its title at once; without a name it is titled as the shell
// titles it.
TEST_F(NameTest, AnOpenWindowShowsItsNewName) {
    const Rect bounds{40, 40, 240, 340};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, -1, &bounds);
    ASSERT_TRUE(IsValidWindowRef(w));
    const WindowRef fake = world.windows.current.window;
    world.windows.current.window = w;
    for (WindRecord& r : world.windows.table)
        if (r.window == fake) r.window = w;
    EXPECT_EQ(run("set the name of this window to \"Front\""), 0);
    EXPECT_EQ(WindowTitle(w), "Front");
    EXPECT_EQ(get("the short name of this window"), "Front");
    EXPECT_EQ(run("set the name of this window to empty"), 0);
    EXPECT_EQ(WindowTitle(w), "Untitled");
    for (WindRecord& r : world.windows.table)
        if (r.window == w) r.window = fake;
    world.windows.current.window = fake;
    DisposeWindow(w);
}
