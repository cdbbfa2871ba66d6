// The get-property dispatcher (the getter table as counted per getter, the cache, errors posted at the
// phrase), the value names, the constants and the result helpers.
#include "runtime/getters/propRT.h"

#include "runtime/getters/gettersown.h"
#include "testing/state/keepstate.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/userprops_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using comkit::CommandTest;
using comkit::posted;

namespace {

// A Pascal string keeps its length in byte 0 and its characters from byte 1, with no terminator,
// so the length is passed explicitly.
std::string pstring(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Uses up the cell: the text is copied out through a new handle, then both that handle and the
// cell are disposed, so a test reads a value once and must fill the cell again before the next
// call. The length comes from the handle's size, which lets a zero byte inside the text survive.
std::string celltext(fred* value) {
    Handle h{};
    EXPECT_EQ(fredtonewh(value, &h), 0);
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    disposfred(value);
    return s;
}

// The base set-up runs first, then the four start-up pieces that let a statement reach the
// getters. A failed install is fatal in SetUp, so the test body does not run on a half-built
// table.
class GetterTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "commandhooks"}), 0);
    }
};

}  // namespace

TEST(GetterTable, CountsPerGetterAsListed) {
    std::map<std::string, int> counts;
    // The names come from this library's own table and not from the dispatch table, so merged rows
    // cannot change the counts. The expected counts add up to 366, the size of the range
    // 4001..4366; moving one property to another getter therefore changes two of them.
    for (int32_t id = atom_firstproperty; id <= atom_lastproperty; ++id) counts[gettername(id)]++;
    const std::map<std::string, int> expected = {
        {"propglobal", 134},
        {"propspot", 72},
        {"propflags", 55},
        {"propcalendar", 20},
        {"proploc", 12},
        {"proptext", 11},
        {"propwind", 10},
        {"propsize", 5},
        {"propclut", 1},
        {"propcmdkey", 1},
        {"propcmdmodifiers", 1},
        {"propmonitor", 1},
        {"propcontents", 1},
        {"propid", 1},
        {"propkind", 1},
        {"proplaunchargs", 1},
        {"propmaxscroll", 1},
        {"propname", 1},
        {"propnumber", 1},
        {"proprops", 1},
        {"proprtf", 1},
        {"propscript", 1},
        {"propscroll", 1},
        {"propstyle", 1},
        {"proptitle", 1},
        {"propusers", 1},
        // the 28 listed, and expirationDate, which the table does not list
        {"neverproc", 29},
    };
    // Comparing whole maps also catches a getter name that is missing from the expected list or is
    // new to it.
    EXPECT_EQ(counts, expected);
    EXPECT_STREQ(gettername(atom_expirationdate), "neverproc");
    EXPECT_STREQ(gettername(atom_firstproperty + 108), "neverproc");  // the atom without a keyword
    // The form words lie outside the property range, so the loop above does not count them and
    // they need checks of their own.
    EXPECT_STREQ(gettername(atom_short), "propcase");
    EXPECT_STREQ(gettername(atom_abbreviated), "propcase");
    EXPECT_STREQ(gettername(atom_intl), "neverproc");
    EXPECT_STREQ(gettername(atom_textfont), "proptext");
    EXPECT_STREQ(gettername(atom_hilite), "propflags");
}

// Every property read through the evaluator answers a number (43 until its getter is built), the error
// is posted once at the phrase, and the getter is kept only for property atoms.
TEST_F(GetterTest, ReadsReachTheTableAndPostTheirErrorOnce) {
    struct Case {
        const char* statement;
        int32_t cached;  // the property atom that is kept afterwards, 0 none
        int32_t first;   // the phrase's first atom
        int16_t err = kErrNoSuchProperty;
    };
    const Case cases[] = {
        {"get the thin of card 1", atom_thin, atom_the},
        // The name and id getters are built: with no project open the reference does not resolve.
        {"get name of card 1", atom_name, atom_name, kErrFileNotFound},
        {"get the name of card 1", atom_name, atom_the, kErrFileNotFound},
        {"get the short name of button 1", 0, atom_the, kErrNoSuchCard},
        {"get the long id of field 2", 0, atom_the, kErrNoSuchCard},
        {"get the international name of card 1", 0, atom_the},
        {"get the rtfText of field 1", 0, atom_the, kErrNoSuchCard},
        // The clut getter is built: without "of" it wants one.
        {"get the clut", atom_clut, atom_the, kErrChunkNoOf},
    };
    for (const Case& c : cases) {
        // The posts gather in one shared list, so without this the first entry could belong to an
        // earlier statement.
        posted.clear();
        EXPECT_EQ(kit.call(c.statement), c.err) << c.statement;
        // The phrase's position is posted first; the command's post after it is the same error's.
        ASSERT_FALSE(posted.empty()) << c.statement;
        // The post lands on the first atom of the whole phrase: "the" when it is written, else the
        // property word, as the two "name of card 1" rows show.
        EXPECT_EQ(posted[0].atomid, c.first) << c.statement;
        if (c.cached) {
            EXPECT_EQ(cachedgetter(c.cached), getterproc(c.cached)) << c.statement;
        }
    }
    // Form words have a getter but no slot in the dispatch table, so nullptr here does not mean
    // that the word is unknown.
    EXPECT_EQ(cachedgetter(atom_short), nullptr);
    EXPECT_EQ(cachedgetter(atom_intl), nullptr);
}

// A higher library's rows take the place of this library's getters for their words, the phrases other
// getters hand the calendar reach the one merged for uid, and putting the own table back makes the
// properties pending again; a row outside the property range is refused.
TEST_F(GetterTest, MergedRowsTakeThePlaceOfTheOwnGetters) {
    // Both the merge and the reset below write the shared dispatch table, so its state is taken
    // before the first change.
    KeepState keep(gettersown().procs);
    constexpr GetterRow rows[] = {
        {atom_uid, [](HierSlot*, Atom*, const uint8_t*, Handle, int32_t*, fred*) { return kErrNotAUUID; },
         "standin"}};
    ASSERT_EQ(mergegetters(rows), 0);
    EXPECT_EQ(kit.call("get the uid of event 1"), kErrNotAUUID);
    // The name and loc getters pass calendar objects to propcalendarphrase, which looks up the
    // getter for uid; one merged row therefore answers these phrases too.
    EXPECT_EQ(kit.call("get the name of task 1"), kErrNotAUUID);
    EXPECT_EQ(kit.call("get the loc of event 1"), kErrNotAUUID);
    // The listing takes the linked rows as its argument and does not need them merged: the uid row
    // must carry the linked handler's name and no longer count as pending.
    for (const HandlerStatus& row : gettertable(std::vector<std::span<const GetterRow>>{rows}))
        if (row.id == atom_uid) {
            EXPECT_EQ(std::string(row.handler), "standin");
            EXPECT_FALSE(row.pending);
        }
    initgettertable();
    EXPECT_EQ(kit.call("get the uid of event 1"), kErrNotBuiltYet);
    // The getter itself is a valid one, so the refusal can come from the id alone.
    constexpr GetterRow outside[] = {{atom_calendar, neverproc, "neverproc"}};
    EXPECT_EQ(mergegetters(outside), kErrBadParameter);
}

TEST_F(GetterTest, GetOfAGlobalWordFallsBackToItsOwnText) {
    // No global getter is built: lowglobal answers 43 and get evaluates the word.
    fred v{};
    EXPECT_EQ(lowglobal(atom_lockscreen, &v), kErrNoSuchProperty);
    EXPECT_EQ(kit.call("get hello"), 0);
    EXPECT_EQ(kit.var("it"), "hello");
}

TEST(Constants, ValuesOfEveryKindOfConstant) {
    struct Case {
        int16_t id;
        std::string text;
    };
    const Case cases[] = {
        {atom_true, "true"},
        {atom_down, "down"},
        {atom_empty, ""},
        {atom_quote, "\""},
        {atom_return, "\r"},
        {atom_formfeed, "\f"},
        {atom_pagedown, "\f"},
        {atom_null, std::string(1, '\0')},
        {atom_pi, "3.141592653589793238462643383279502884"},
        {atom_ten, "10"},
        {atom_zero, "0"},
        {atom_escapekey, "\x1B"},
        {atom_homekey, "\x01"},
        {atom_forwarddelete, "\x7F"},
        {atom_colon, ":"},
    };
    for (const Case& c : cases) {
        // A single atom is enough, since a constant is one word and the count is 1.
        Atom a{};
        a.id = c.id;
        fred v{};
        int32_t count = 0;
        ASSERT_EQ(constant(&a, &count, &v), 0) << c.id;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(celltext(&v), c.text) << c.id;
    }
    Atom a{};
    a.id = atom_thin;
    fred v{};
    int32_t count = 0;
    EXPECT_EQ(constant(&a, &count, &v), kErrNotAConstant);
    // The word is counted as used even when it is no constant, so the count alone does not tell
    // success from failure.
    EXPECT_EQ(count, 1);
}

TEST(ValueNames, ModesStylesAndListStyles) {
    // Unshaded, a mode without a name still succeeds as "unknown" (40). Shaded, the number picks a
    // pattern name one higher than the mode, 0 giving shad1 and 9 giving shad10, with 12 already
    // among the grays as gray3; 15 and -1 are errors.
    struct ModeCase {
        int16_t mode, shaded;
        int16_t err;
        const char* text;
    };
    const ModeCase modecases[] = {
        {36, 0, 0, "transparent"},     {-1, 0, 0, "mask"},
        {64, 0, 0, "ditherCopy"},      {40, 0, 0, "unknown"},
        {12, 1, 0, "gray3"},           {0, 1, 0, "shad1"},
        {9, 1, 0, "shad10"},           {15, 1, kErrBadParameter, ""},
        {-1, 1, kErrBadParameter, ""},
    };
    for (const ModeCase& c : modecases) {
        fred v{};
        ASSERT_EQ(modetonewfred(c.mode, c.shaded, &v), c.err) << c.mode;
        // A refused mode yields no value, so there is no text to read.
        if (!c.err) {
            EXPECT_EQ(celltext(&v), c.text) << c.mode;
        }
    }
    Str255 s;
    // The same bits are read by two naming schemes. 0x05 is bits 0 and 2: bold and underline as a
    // style, but just selFlip as a list style, because bits 0 and 3 have no list name (0x09 gives
    // an empty list). Styles are written from the low bit up. 0x100 is not "plain": that word is
    // for zero, and bit 8 has no style name.
    struct BitsCase {
        int32_t bits;
        const char* style;  // stylelist
        const char* list;   // liststylenames
    };
    const BitsCase bitcases[] = {
        {0, "plain", "selReset"},
        {0x05, "bold,underline", "selFlip"},
        {0xA0, "condense,group", "selOne,selContig"},
        {0x09, "bold,outline", ""},
        {0xFF, "bold,italic,underline,outline,shadow,condense,extend,group",
         "selOne,selExtend,selContig,selClick,selFlip,selFilled"},
        {0x100, "", "selRedraw"},
    };
    for (const BitsCase& c : bitcases) {
        EXPECT_EQ(stylelist(c.bits, s), int16_t(std::strlen(c.style)));
        EXPECT_EQ(pstring(s), c.style) << c.bits;
        // The buffer still holds the style text. For 0x09 the list is empty, and a stale
        // "bold,outline" must not be taken for its result.
        s[0] = 0;
        liststylenames(c.bits, s);
        EXPECT_EQ(pstring(s), c.list) << c.bits;
    }
    s[0] = 0;
    EXPECT_EQ(spotstylestring(301, s), 0);
    EXPECT_EQ(pstring(s), "scrolling");
    for (int16_t none : {208, 224, 227, 99, 304}) {
        // The 3 is a marker: a style number without a name must leave the caller's string as it
        // was.
        s[0] = 3;
        EXPECT_EQ(spotstylestring(none, s), kErrNoSuchProperty) << none;
        EXPECT_EQ(s[0], 3) << none;
    }
    EXPECT_EQ(spotkindstring(2, s), 0);
    EXPECT_EQ(pstring(s), "field");
    EXPECT_EQ(spotkindstring(3, s), kErrNoSuchProperty);
    EXPECT_EQ(modes().size(), 21u);
    EXPECT_EQ(ustyles().size(), 21u);
    EXPECT_STREQ(ustyles()[5].name, "dash");
    // The code has four characters, so the one-character dash is padded with three spaces.
    EXPECT_EQ(ustyles()[5].code, FourCC("-   "));
}

TEST(ValueNames, SerialLookupByPrefixWithinAField) {
    // The text must be a prefix of an entry, not the reverse: "96" finds 10, "9601" finds nothing.
    // Case is ignored, and the search stays between first and last, so a range whose first lies
    // beyond its last (10, 7) is empty. Since 0 is a real value ("none"), a miss is -1.
    struct Case {
        const char* text;
        int16_t first, last, value;
    };
    const Case cases[] = {
        {"96", kSerialBaudFirst, kSerialBaudLast, 10},    {"EVEN", kSerialParityFirst, kSerialParityLast, 3},
        {"9601", kSerialBaudFirst, kSerialBaudLast, -1},  {"none", kSerialParityFirst, kSerialParityLast, 0},
        {"stop15", kSerialStopFirst, kSerialStopLast, 2}, {"8", kSerialDataFirst, kSerialDataLast, 3},
        {"Mod", kSerialPortFirst, kSerialPortLast, 0},    {"300", kSerialBaudFirst, kSerialBaudLast, 380},
        {"true", kSerialBaudFirst, kSerialBaudLast, -1},  {"5", 10, 7, -1},
    };
    for (const Case& c : cases) {
        Str255 s;
        fredkit::tostr(c.text, s);
        EXPECT_EQ(getservalue(s, c.first, c.last), c.value) << c.text;
    }
}

namespace {

using userpropskit::PropList;

// The result is one static buffer that the next call overwrites, so use it before calling again
// and never hold two names at once.
Str255& name(const char* text) {
    static Str255 s;
    fredkit::tostr(text, s);
    return s;
}

}  // namespace

TEST(UserProps, LookupsByNameAndIndex) {
    fredkit::bridgeup();
    // Indexes count from 0 and include the "__textFont" entry, so "color" is 1 and 3 is past the
    // end. The joined list of names leaves that entry out and keeps the stored capitals.
    PropList p({{"__textFont", "Geneva"}, {"color", "red"}, {"Size", ""}});
    fred v{};
    ASSERT_EQ(proputil(p.list, name("color"), &v), 0);
    EXPECT_EQ(celltext(&v), "red");
    // A null value pointer turns the lookup into a test of presence; an empty value still counts
    // as present.
    EXPECT_EQ(proputil(p.list, name("size"), nullptr), 0);  // lower case finds a stored capital
    EXPECT_EQ(proputil(p.list, name("colour"), nullptr), kErrNoSuchUserProperty);
    EXPECT_EQ(proputil(nilhandle, name("color"), nullptr), kErrNoSuchUserProperty);
    ASSERT_EQ(proputilidx(p.list, 1, &v), 0);
    EXPECT_EQ(celltext(&v), "red");
    EXPECT_EQ(proputilidx(p.list, 3, &v), kErrNoSuchUserProperty);
    EXPECT_EQ(proputilidx(p.list, -1, &v), kErrNoSuchUserProperty);
    Handle h{};
    ASSERT_EQ(prophandutil(p.list, name("color"), &h), 0);
    UserPropEntry e;
    // The list's handle is an array of entries, so one entry's size past the start is index 1,
    // "color".
    std::memcpy(&e, HandlePtr(p.list) + sizeof e, sizeof e);
    EXPECT_EQ(h, e.value);  // the list's own handle
    // The entry left out of the joined names can still be reached by index.
    EXPECT_EQ(prophandutilidx(p.list, 0, &h), 0);
    EXPECT_EQ(prophandutilidx(p.list, 9, &h), kErrNoSuchUserProperty);
    ASSERT_EQ(propuserutil(p.list, &v), 0);
    EXPECT_EQ(celltext(&v), "color,Size");
    // A nil list fails a lookup by name but counts as empty here, giving success and empty text.
    ASSERT_EQ(propuserutil(nilhandle, &v), 0);
    EXPECT_EQ(celltext(&v), "");
}

TEST(UserProps, KillIfEmptyRemovesOnlyAnEmptyValue) {
    fredkit::bridgeup();
    PropList p({{"color", "red"}, {"size", ""}, {"name", "x"}});
    // Zero means the name was found, not that anything was removed: a property with text stays and
    // the count remains 3.
    EXPECT_EQ(propkillifempty(p.list, name("color")), 0);
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(propkillifempty(p.list, name("size")), 0);
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(proputil(p.list, name("size"), nullptr), kErrNoSuchUserProperty);
    fred v{};
    ASSERT_EQ(proputilidx(p.list, 1, &v), 0);
    EXPECT_EQ(celltext(&v), "x");  // the later entry moved down
    EXPECT_EQ(propkillifempty(p.list, name("size")), kErrNoSuchUserProperty);
    EXPECT_EQ(propkillifempty(nilhandle, name("size")), kErrNoSuchUserProperty);
}

TEST(RectResult, TwelvePropertiesOfOneRectangle) {
    fredkit::bridgeup();
    const Rect r{20, 10, 60, 31};  // top, left, bottom, right
    struct Case {
        int16_t id;
        const char* text;
    };
    // Points are written horizontal first, unlike the order of the Rect fields. The loc is the
    // centre: (10 + 31) / 2 is 20.5, cut to 20, and (20 + 60) / 2 is 40. Width is 31 - 10 = 21.
    const Case cases[] = {
        {atom_rect, "10,20,31,60"}, {atom_loc, "20,40"},        {atom_left, "10"},
        {atom_top, "20"},           {atom_right, "31"},         {atom_bottom, "60"},
        {atom_width, "21"},         {atom_height, "40"},        {atom_topleft, "10,20"},
        {atom_topright, "31,20"},   {atom_bottomleft, "10,60"}, {atom_botright, "31,60"},
    };
    for (const Case& c : cases) {
        fred v{};
        ASSERT_EQ(rectoresult(c.id, &r, &v), 0);
        EXPECT_EQ(celltext(&v), c.text) << c.id;
    }
    const Rect neg{-3, -3, 0, 0};
    fred v{};
    // (-3 + 0) / 2 is -1.5, which plain integer division would turn into -1.
    ASSERT_EQ(rectoresult(atom_loc, &neg, &v), 0);
    EXPECT_EQ(celltext(&v), "-2,-2");  // the halving rounds towards minus infinity
    fred untouched{};
    // An atom that is no rectangle property also answers 0, so a caller can tell it from the cell,
    // which stays blank.
    EXPECT_EQ(rectoresult(atom_thin, &r, &untouched), 0);
    EXPECT_EQ(untouched.kind, kFredBlank);
}
