// Object references against the spotted fixture: resolution by number, name and id, the errors of
// messages and history, references held in variables, and the release of exactly what was held.
#include "runtime/objectrefs/objrefRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/objrefs_testkit.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/projectbuilder.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using namespace reftest;

namespace {

struct Refs : ::testing::Test {
    World world;
    ProjectContext* ctx = nullptr;
    void SetUp() override {
        ctx = openspotted(world, "Main");
        world.variables["x"] = "button 1 of card 2";
    }
    void TearDown() override { undoinstalls(); }
};

struct RefCase {
    const char* source;
    int16_t err;
    uint16_t kind;
    int32_t consumed;
    int16_t spotindex;  // kind 3
    bool onback;        // kind 3: the spot is a background's
    int32_t carduser;   // kinds 3 and 4: the card reached
};

// Every row resolves through scanobj and is released with writeobj; afterwards every hold of the record
// caches is what it was before and no project was left open.
TEST_F(Refs, ResolutionTableReleasesExactlyWhatItHeld) {
    const RefCase cases[] = {
        {"card button 1", 0, kObjectSpot, 3, 0, false, 1001},
        {"button 2", 0, kObjectSpot, 2, 2, false, 1001},
        {"card field \"Name\"", 0, kObjectSpot, 3, 1, false, 1001},
        {"card graphic id 4", 0, kObjectSpot, 4, 3, false, 1001},
        {"part 4", 0, kObjectSpot, 2, 3, false, 1001},
        {"part 5", kErrNotASpot},
        {"part 0", kErrNotASpot},
        {"field \"Total\"", 0, kObjectSpot, 2, 0, true, 1001},
        {"field 2", 0, kObjectSpot, 2, 1, true, 1001},
        {"bkgnd field \"notes\"", 0, kObjectSpot, 3, 1, true, 1001},
        {"last button", 0, kObjectSpot, 2, 2, false, 1001},
        {"last part", 0, kObjectSpot, 2, 3, false, 1001},
        {"middle button", 0, kObjectSpot, 2, 2, false, 1001},
        {"first button 7", 0, kObjectSpot, 2, 0, false, 1001},
        {"button \"ok\"", 0, kObjectSpot, 2, 0, false, 1001},
        {"button \"Nope\"", kErrNotASpot},
        {"part id 4", kErrNotASpot},
        {"button 1 of card 2", 0, kObjectSpot, 5, 0, false, 1002},
        {"button \"Go\" of card \"two\"", 0, kObjectSpot, 5, 0, false, 1002},
        {"field 1 of card 2", 0, kObjectSpot, 5, 0, true, 1002},
        {"button 1 of card 1 of window 2", kErrNotASpot},
        {"button 1 of card 9", kErrNoSuchCard},
        {"card 3", 0, kObjectCard, 2, 0, false, 1003},
        {"the next card", 0, kObjectCard, 3, 0, false, 1002},
        {"card 1 of window 2", 0, kObjectCard, 5, 0, false, 2001},
        {"window 2", 0, kObjectWindow, 2},
        {"menu 1", 0, kObjectMenu, 2},
        {"item 1 of menu 1", kErrNoSuchMenuItem},
        {"sharedScript", 0, kObjectSharedProject, 1},
        {"msg", kErrMessageBoxObject},
        {"the message", kErrMessageBoxObject},
        {"recent card", kErrNoSuchCard},
        {"x", 0, kObjectSpot, 1, 0, false, 1002},
    };
    const Holds before = holds();
    const int32_t projects = openprojects();
    for (const RefCase& c : cases) {
        Lexed l(c.source);
        ObjectDescriptor desc{};
        int32_t consumed = -1;
        const int16_t err = scanobj(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &desc);
        EXPECT_EQ(err, c.err) << c.source;
        if (err == 0) {
            EXPECT_EQ(desc.kind, c.kind) << c.source;
            EXPECT_EQ(consumed, c.consumed) << c.source;
            if (c.kind == kObjectSpot) {
                EXPECT_EQ(desc.spotindex, c.spotindex) << c.source;
                EXPECT_EQ(desc.spotowner, c.onback ? desc.wind.backid : desc.wind.cardid) << c.source;
                EXPECT_EQ(desc.spotlist.id, (c.onback ? desc.wind.backspots : desc.wind.cardspots).id)
                    << c.source;
            }
            if (c.kind == kObjectSpot || c.kind == kObjectCard) {
                EXPECT_EQ(desc.wind.carduser, c.carduser) << c.source;
            }
            writeobj(&desc);
        }
        EXPECT_EQ(holds(), before) << c.source;
        EXPECT_EQ(openprojects(), projects) << c.source;
    }
}

// `the card` names no object to readobj (2); "the any card" neither; the object words by kind.
TEST_F(Refs, ObjectWords) {
    struct Case {
        const char* source;
        uint16_t kind;
        int32_t skipped;
    };
    const Case cases[] = {
        {"the next card", kObjectCard, 1},   {"the card", kObjectNothing, 0},
        {"first card", kObjectCard, 0},      {"any card", kObjectCard, 0},
        {"the any card", kObjectNothing, 0}, {"card field 1", kObjectSpot, 0},
        {"bkgnd part 2", kObjectSpot, 0},    {"bkgnd", kObjectBackground, 0},
        {"item 1", kObjectMenuItem, 0},      {"stack", kObjectProject, 0},
        {"object 1", kObjectEmbedded, 0},    {"the last window", kObjectWindow, 1},
    };
    for (const Case& c : cases) {
        Lexed l(c.source);
        int32_t skipped = -1;
        EXPECT_EQ(whichobj(l.atoms(), &skipped), c.kind) << c.source;
        EXPECT_EQ(skipped, c.skipped) << c.source;
    }
    Lexed l("the card");
    ObjectDescriptor desc{};
    int32_t n = 0;
    EXPECT_EQ(readobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), kErrBadParameter);
}

// `me` resolves the running handler's owner; a descriptor without one answers no card.
TEST_F(Refs, MeIsTheOwner) {
    HierSlot slot{};
    const std::string owner = "card button 2 of card 2";
    slot.owner = NewHandle(Size(owner.size()));
    std::memcpy(HandlePtr(slot.owner), owner.data(), owner.size());
    Lexed l("me");
    ObjectDescriptor desc{};
    int32_t n = 0;
    const Holds before = holds();
    ASSERT_EQ(scanobj(&slot, l.atoms(), l.script(), nilhandle, &n, &desc),
              kErrNotASpot);  // card 2 has one spot
    EXPECT_EQ(n, 1);
    EXPECT_EQ(holds(), before);
    const std::string first = "card button 1 of card 2";
    SetHandleSize(slot.owner, Size(first.size()));
    std::memcpy(HandlePtr(slot.owner), first.data(), first.size());
    ASSERT_EQ(scanobj(&slot, l.atoms(), l.script(), nilhandle, &n, &desc), 0);
    EXPECT_EQ(desc.wind.carduser, 1002);
    writeobj(&desc);
    EXPECT_EQ(holds(), before);
    DisposeHandle(slot.owner);
}

// Releasing a descriptor of another card of the open window gives the window's background fields back
// its own card's texts; the texts a script put there for the other card stay with that card.
TEST_F(Refs, ReleaseOfAnotherCardPutsBackTheWindowsTexts) {
    const WindRecord& w = world.windows.table[0];
    ASSERT_EQ(spottext(w.backspots, 0), "42");
    Lexed l("field \"Total\" of card 2");
    fred text{};
    int32_t n = 0;
    ASSERT_EQ(sourceobject(nullptr, l.atoms(), l.script(), nilhandle, &n, &text), 0);
    EXPECT_EQ(fredkit::celltext(text), "7");
    disposfred(&text);
    EXPECT_EQ(spottext(w.backspots, 0), "42");
}

// What a storing command puts into a background field of another card stays with that card after the
// release, and the window's own card keeps its text.
TEST_F(Refs, ReleaseKeepsWhatWasPutIntoAnotherCardsField) {
    Lexed l("field \"Total\" of card 2");
    ObjectDescriptor desc{};
    int32_t n = 0;
    ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0);
    const auto packed = tvproject::packedtext("8");
    Handle text = peekhandle(HandlePtr(desc.spotlist), offsetof(SpotRecord, contents));
    SetHandleSize(text, Size(packed.size()));
    std::memcpy(HandlePtr(text), packed.data(), packed.size());
    ASSERT_EQ(changevir(desc.wind.path, desc.spotowner), 0);  // as the storing command marks it
    writeobj(&desc);
    EXPECT_EQ(spottext(world.windows.table[0].backspots, 0), "42");
    fred value{};
    ASSERT_EQ(sourceobject(nullptr, l.atoms(), l.script(), nilhandle, &n, &value), 0);
    EXPECT_EQ(fredkit::celltext(value), "8");
    disposfred(&value);
}

// A field's text found where it lives: the bytes there are the field's text and the field stays held
// until the descriptor is written back; a reference that names no field holds nothing.
TEST_F(Refs, HeldFieldText) {
    const Holds before = holds();
    Lexed l("field \"Total\" of card 2");
    ObjectDescriptor desc{};
    HeldText text{};
    int32_t n = 0;
    ASSERT_EQ(holdfieldtext(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc, &text), 0);
    EXPECT_NE(holds(), before);
    ASSERT_TRUE(validhandle(text.home));
    const char* bytes = reinterpret_cast<const char*>(HandlePtr(text.home));
    EXPECT_EQ(std::string(bytes + text.start, size_t(text.end - text.start)), "7");
    writeobj(&desc);
    EXPECT_EQ(holds(), before);
    for (const auto& [source, err] :
         {std::pair{"button 1 of card 2", kErrNotAField}, {"card 2", kErrNotASpot}}) {
        Lexed m(source);
        ObjectDescriptor d{};
        HeldText t{};
        EXPECT_EQ(holdfieldtext(nullptr, m.atoms(), m.script(), nilhandle, &n, &d, &t), err) << source;
        EXPECT_EQ(holds(), before) << source;
        EXPECT_FALSE(validhandle(t.home)) << source;
    }
}

// safewriteobj with the descriptor's own stamps releases the other card's records, also once the
// window has gone on to show that very card.
TEST_F(Refs, SafeReleaseFreesTheDescriptorsOwnRecords) {
    const Holds before = holds();
    for (bool moved : {false, true}) {
        Lexed l("button 1 of card 2");
        ObjectDescriptor desc{};
        int32_t n = 0;
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0);
        EXPECT_NE(holds(), before);
        const int32_t cardflip = desc.wind.cardflip, windflip = desc.wind.windflip,
                      cardnum = desc.wind.cardnum;
        WindRecord& entry = world.windows.table[0];
        const WindRecord saved = entry;
        if (moved) entry.cardnum = 2, entry.cardflip++;
        safewriteobj(&desc, cardflip, windflip, cardnum);
        entry = saved;
        EXPECT_EQ(holds(), before) << moved;
        writeobj(&desc);  // a second release finds nothing to release
        EXPECT_EQ(holds(), before) << moved;
    }
}

// Field contents: the stored text, the on-screen text of the field being edited, a changed live text
// of a shown card, and the errors of spots that are no fields and references that are no spots.
TEST_F(Refs, FieldContents) {
    reftest::FakeTextSeams seams;
    fakes::FakeTextEngine& engine = seams.engine;
    fakes::FakeField& field = seams.field;
    auto contents = [&](const char* source, std::string* out) {
        Lexed l(source);
        fred text{};
        int32_t n = 0;
        const int16_t err = sourceobject(nullptr, l.atoms(), l.script(), nilhandle, &n, &text);
        *out = err ? "" : fredkit::celltext(text);
        disposfred(&text);
        return err;
    };
    std::string s;
    EXPECT_EQ(contents("card field \"Name\"", &s), 0);
    EXPECT_EQ(s, "card text");
    EXPECT_EQ(contents("field 1", &s), 0);
    EXPECT_EQ(s, "42");
    EXPECT_EQ(contents("button 1", &s), kErrNotAField);
    EXPECT_EQ(contents("card 2", &s), kErrNotASpot);

    // A live instance of the shown card's field answers only once it changed.
    const WEReference live = engine.make("live text", engine.defaultstyle);
    uint8_t* spot = HandlePtr(world.windows.table[0].cardspots) + sizeof(SpotRecord);
    poke32(spot, offsetof(SpotRecord, runtime78), int32_t(live));
    EXPECT_EQ(contents("card field 1", &s), 0);
    EXPECT_EQ(s, "card text");
    engine.at(live).userinfo[FourCC("DIRT")] = 1;
    EXPECT_EQ(contents("card field 1", &s), 0);
    EXPECT_EQ(s, "live text");
    poke32(spot, offsetof(SpotRecord, runtime78), 0);

    // The field being edited answers what is on the screen.
    const WEReference edited = engine.make("on screen", engine.defaultstyle);
    mainglobals.appshell.openfieldtext = edited;
    field.isedited = true;
    EXPECT_EQ(contents("card field \"Name\"", &s), 0);
    EXPECT_EQ(s, "on screen");
    field.isedited = false;
    mainglobals.appshell.openfieldtext = 0;
}

// A list of two rows of three cells; loading it puts the reference 5 into the spot unless it fails.
class Lists : public fakes::BlankList {
  public:
    bool fail = false;
    int32_t loads = 0;  // background texts going back into list fields reload them too
    void forcelistload(uint8_t* spot, int16_t flag) override {
        loads++;
        if (!fail) poke32(spot, offsetof(SpotRecord, runtime78), 5);
    }
    bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) override {
        static const std::string cells[2][3] = {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}};
        if (list != 5 || v < 0 || v > 1 || h < 0 || h > 2) return false;
        *text = reinterpret_cast<const uint8_t*>(cells[v][h].data());
        *length = int32_t(cells[v][h].size());
        return true;
    }
};

// Cells of list fields: the card field "Name" and the background field "Notes" made lists.
TEST_F(Refs, ListCells) {
    Lists lists;
    KeepState keep(mainglobals.seams.list);
    mainglobals.seams.list = &lists;
    const WindRecord& w = world.windows.table[0];
    poke16(HandlePtr(w.cardspots) + sizeof(SpotRecord), offsetof(SpotRecord, style), spotlistfield);
    poke16(HandlePtr(w.backspots) + sizeof(SpotRecord), offsetof(SpotRecord, style), spotscrollinglist);
    struct Case {
        const char* source;
        int16_t err;
        std::string text;
    };
    const Case cases[] = {
        {"cell 3,1 of card field 1", 0, "c1"},
        {"cell 1,2 of card field \"Name\"", 0, "a2"},
        {"cell 9,9 of card field 1", 0, ""},
        {"cell 0,1 of card field 1", kErrColourRange, ""},
        {"cell 1,32001 of card field 1", kErrColourRange, ""},
        {"cell 1,1 card field 1", kErrChunkNoOf, ""},
        {"cell 1,1 of button 1", kErrNotAField, ""},
        {"cell 1,1 of card 2", kErrNotASpot, ""},
        {"cell 1,1 of field \"Total\"", kErrNotAListField, ""},
        {"cell 2,1 of field 2", 0, "b1"},
        {"cell 1,1 of field 2 of card 2", kErrListNotShown, ""},
    };
    const Holds before = holds();
    for (const Case& c : cases) {
        Lexed l(c.source);
        fred text{};
        int32_t n = 0;
        EXPECT_EQ(sourcecell(nullptr, l.atoms(), l.script(), nilhandle, &n, &text), c.err) << c.source;
        if (c.err == 0) {
            EXPECT_NE(text.kind, 0) << c.source;  // an answer is a value, also an empty one
        }
        EXPECT_EQ(text.kind == 0 ? std::string() : fredkit::celltext(text), c.text) << c.source;
        disposfred(&text);
        EXPECT_EQ(holds(), before) << c.source;
    }
    EXPECT_GE(lists.loads, 1);
    poke32(HandlePtr(w.cardspots) + sizeof(SpotRecord), offsetof(SpotRecord, runtime78), 0);
    lists.fail = true;
    Lexed l("cell 1,1 of card field 1");
    fred text{};
    int32_t n = 0;
    EXPECT_EQ(sourcecell(nullptr, l.atoms(), l.script(), nilhandle, &n, &text), kErrUnknownCommand);
    EXPECT_EQ(holds(), before);
    poke32(HandlePtr(w.backspots) + sizeof(SpotRecord), offsetof(SpotRecord, runtime78), 0);
}

// Fields as destinations through the evaluator's hooks as the shell installs them: the stored text's
// range, the errors of spots that are no fields (released at once), and loweval's closed window.
TEST_F(Refs, FieldDestinations) {
    ASSERT_EQ(startupkit::install({"evalhooks"}), 0);
    const Holds before = holds();
    struct Case {
        const char* source;
        int16_t err;
        std::string range;
    };
    const Case cases[] = {
        {"card field \"Name\"", 0, "card text"},
        {"field 1 of card 2", 0, "7"},
        {"button 1", kErrNotAField, ""},
        {"card 2", kErrNotASpot, ""},
    };
    for (const Case& c : cases) {
        Lexed l(c.source);
        ObjectDescriptor dest{};
        int32_t n = 0;
        EXPECT_EQ(destobject(nullptr, l.atoms(), l.script(), nilhandle, &n, &dest), c.err) << c.source;
        if (c.err == 0) {
            EXPECT_EQ(dest.destkind, destspot) << c.source;
            const std::string all = fredkit::celltext(dest.cell);
            EXPECT_EQ(all.substr(size_t(dest.start), size_t(dest.end - dest.start)), c.range) << c.source;
            fieldseam().writeobj(&dest);  // the storing command's release
        }
        EXPECT_EQ(holds(), before) << c.source;
    }
    Lexed l("button 1 of card 2");
    ObjectDescriptor desc{};
    int32_t n = 0;
    ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0);
    fred value{};
    EXPECT_EQ(loweval(l.atoms(), l.script(), nilhandle, &value, &desc), kErrWindowNotOpen);
    writeobj(&desc);
    EXPECT_EQ(holds(), before);
    mainglobals.hooks.eval = EvalHooks{};
}

// The spot drag flavour is taken back only from this process and this run.
TEST(Ziri, OnlyThisProcessAndRun) {
    ObjectDescriptor desc{};
    desc.kind = kObjectSpot;
    desc.spotindex = 3;
    Handle data{};
    ASSERT_EQ(packziri(&desc, &data), 0);
    ObjectDescriptor back{};
    ASSERT_EQ(unpackziri(data, &back), 0);
    EXPECT_EQ(back.kind, kObjectSpot);
    EXPECT_EQ(back.spotindex, 3);

    auto tampered = [&](size_t offset) {
        ZiriFlavour f;
        std::memcpy(&f, HandlePtr(data), sizeof f);
        uint8_t* p = reinterpret_cast<uint8_t*>(&f) + offset;
        *p ^= 0x5A;
        Handle h = NewHandle(Size(sizeof f));
        std::memcpy(HandlePtr(h), &f, sizeof f);
        ObjectDescriptor out{};
        const int16_t err = unpackziri(h, &out);
        DisposeHandle(h);
        return err;
    };
    EXPECT_EQ(tampered(offsetof(ZiriFlavour, pid)), kErrBadParameter) << "another process";
    EXPECT_EQ(tampered(offsetof(ZiriFlavour, nonce)), kErrBadParameter) << "another run";
    SetHandleSize(data, Size(sizeof(ObjectDescriptor)));  // the bare descriptor
    EXPECT_EQ(unpackziri(data, &back), kErrBadParameter);
    DisposeHandle(data);
}

}  // namespace

namespace {

// A field whose text holds a picture, then the scriptable objects 7 "Chart" and 3 (unnamed).
struct Embedded : Refs {
    fakes::FakeTextEngine engine;
    fakes::FakeField field;
    KeepState<TextEngineSeam*, FieldSeam*> keepseams{mainglobals.seams.textengine, mainglobals.seams.field};
    std::vector<Handle> blocks;
    WEReference we = 0;
    void SetUp() override {
        Refs::SetUp();
        mainglobals.seams.textengine = &engine;
        mainglobals.seams.field = &field;
        we = engine.make("a picture and two objects", engine.defaultstyle);
        auto object = [&](OSType type, int32_t id, const char* name) {
            Handle data = NewHandleClear(Size(sizeof(IotaHeader)));
            poke32(HandlePtr(data), offsetof(IotaHeader, objectid), id);
            if (*name) {
                Handle n = NewHandle(Size(std::strlen(name)));
                std::memcpy(HandlePtr(n), name, std::strlen(name));
                pokehandle(HandlePtr(data), offsetof(IotaHeader, name), n);
                blocks.push_back(n);
            }
            blocks.push_back(data);
            engine.at(we).objects.push_back({type, data});
        };
        object(FourCC("PICT"), 99, "");
        object(iotatype, 7, "Chart");
        object(legacyiotatype, 3, "");
        keep(we);
    }
    void keep(WEReference instance) {
        uint8_t* spot = HandlePtr(world.windows.table[0].cardspots) + sizeof(SpotRecord);
        poke32(spot, offsetof(SpotRecord, runtime78), int32_t(instance));
    }
    void TearDown() override {
        keep(0);
        for (Handle h : blocks) DisposeHandle(h);
        Refs::TearDown();
    }
    int16_t resolve(const char* source, ObjectDescriptor* desc, int32_t* consumed) {
        Lexed l(source);
        return readobj(nullptr, l.atoms(), l.script(), nilhandle, consumed, desc);
    }
};

TEST_F(Embedded, PositionsCountEveryObject) {
    struct Case {
        const char* source;
        int16_t err;
        int16_t index;
        int32_t consumed;
    };
    const Case cases[] = {
        {"object 2 of card field 1", 0, 2, 6},
        {"object id 7 of card field 1", 0, 1, 7},
        {"object \"chart\" of card field \"Name\"", 0, 1, 6},
        {"object 3 of card field 1", kErrNoSuchObject},
        {"object id 99 of card field 1", kErrNoSuchObject},
        {"object 1 card field 1", kErrChunkNoOf},
        {"object 1 of card field 2", kErrNotASpot},
        {"object 1 of button 5 of card 2", kErrNotASpot},
    };
    const Holds before = holds();
    for (const Case& c : cases) {
        ObjectDescriptor desc{};
        int32_t n = 0;
        EXPECT_EQ(resolve(c.source, &desc, &n), c.err) << c.source;
        if (c.err == 0) {
            EXPECT_EQ(desc.kind, kObjectEmbedded) << c.source;
            EXPECT_EQ(desc.index, c.index) << c.source;
            EXPECT_EQ(desc.flag, 1) << c.source;
            EXPECT_EQ(n, c.consumed) << c.source;
            writeobj(&desc);
        }
        EXPECT_EQ(holds(), before) << c.source;
    }
    ObjectDescriptor desc{};
    int32_t n = 0;
    ASSERT_EQ(resolve("object 1 of card field 1", &desc, &n), 0);
    EXPECT_EQ(countiotas(&desc), 2);
    writeobj(&desc);
}

// A field with no kept instance is looked up through a temporary one, which is disposed of again.
TEST_F(Embedded, TemporaryInstanceIsDisposed) {
    keep(0);
    ObjectDescriptor desc{};
    int32_t n = 0;
    const size_t known = engine.instances.size();
    EXPECT_EQ(resolve("object 1 of card field 1", &desc, &n), kErrNoSuchObject);
    ASSERT_GT(engine.instances.size(), known) << "a temporary instance";
    for (const auto& [ref, instance] : engine.instances) {
        if (ref == we) continue;
        EXPECT_TRUE(instance.disposed) << ref;
    }
}

TEST_F(Embedded, ReferenceTexts) {
    auto text = [&](int16_t index, Builder b, int16_t form) {
        ObjectDescriptor desc{};
        int32_t n = 0;
        EXPECT_EQ(resolve("object 1 of card field 1", &desc, &n), 0);
        desc.index = index;
        return builtreference(b, &desc, form);
    };
    const std::string chain = "card ID 1001 of window ID 100 of project \"Main\"";
    EXPECT_EQ(text(1, buildiotaid, atom_abbr), "object id 7 of card field ID 2");
    EXPECT_EQ(text(1, buildiotaid, atom_short), "7");
    EXPECT_EQ(
        text(1, buildiotaname, atom_intl),
        "object \"Chart\" of card field \"Name\" of card \"Intro\" of window \"Main\" of project \"Main\"");
    EXPECT_EQ(text(1, buildiotaname, atom_abbr), "object \"Chart\" of card field \"Name\"");
    EXPECT_EQ(text(2, buildiotaname, atom_intl), "object id 3 of card field ID 2 of " + chain);
    EXPECT_EQ(text(2, buildiotaname, atom_short), "");
    EXPECT_EQ(text(0, buildiotaid, atom_intl), "") << "a picture is no scriptable object";
    EXPECT_EQ(text(5, buildiotaid, atom_short), "") << "beyond the chain";
    EXPECT_EQ(text(5, buildiotaname, atom_short), "");
}

}  // namespace
