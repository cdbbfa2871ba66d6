// The field and user-property requests, made by the sample external command from the shared project
// while the spotted reference project is the current card window's.
#include "runtime/externalhost/xfieldRT.h"

#include "platform/cf/CFPreferences.h"
#include "platform/loader/Consent.h"
#include "runtime/externalhost/hostRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/setters/objset_testkit.h"
#include "testing/project/resourceproject.h"
#include "testing/state/keepenv.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using tvproject::Bytes;
using tvproject::OpenResourceProject;

// Runs the two sample externals as a script would and compares their printed answers with expected
// strings, so each check covers the whole way from script text through the external's callback
// into the host and back. SetUp puts both samples into a temporary shared project, and TearDown
// takes that project and the installed hooks out again. The xsample helper drives the command
// through the block requests, and the native helper drives the function through the procedure
// table. Rows of a case table run in order on the same project, so a later row often depends on
// what an earlier one stored.
class ExternalFields : public objset::ObjectSetTest {
  protected:
    fs::path home = fs::path(::testing::TempDir()) / ("tvxfields" + std::to_string(getpid()));
    KeepEnv env;
    std::unique_ptr<OpenResourceProject> shared;
    ProjectContext* savedshared = nullptr;

    // The base fixture comes first because the rest builds on its project and kit. The
    // configuration directory is moved to an empty one under the test's temporary directory, named
    // with the process id so that parallel runs don't share it.
    void SetUp() override {
        ObjectSetTest::SetUp();
        fs::remove_all(home);
        fs::create_directories(home);
        env.set("XDG_CONFIG_HOME", home);
        SetTrustAllExternals(true);
        ASSERT_EQ(startupkit::install({"externalsseam", "recordtexthooks", "spotpicturehooks",
                                       "spotlivehooks", "picturesetterhooks"}),
                  0);
        // Binary mode keeps the code bytes unchanged. A file that can't be opened gives an empty
        // vector, not an error, because the stream iterators start at their end.
        auto read = [](const char* path) {
            std::ifstream in(path, std::ios::binary);
            return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        };
        // The resource names "xsample" and "native" are the words the two helpers below put in
        // their script text, so names and helpers must change together.
        shared = std::make_unique<OpenResourceProject>(
            std::vector<tvproject::ProjectResource>{{kXCmdType, 100, read(TV_XCMD_SAMPLE), "xsample"},
                                                    {kXRtnType, 101, read(TV_XRTN_SAMPLE), "native"}},
            "shared.tv");
        ASSERT_NE(shared->ctx, nullptr);
        // The earlier shared project is kept before the pointer is replaced, so that TearDown can
        // put it back.
        savedshared = mainglobals.recordstore.sharedproject;
        mainglobals.recordstore.sharedproject = shared->ctx;
    }
    // The global pointer goes back before the shared project is destroyed, so it doesn't refer to
    // a project that is gone. The hooks are then set back to their empty state, and the base
    // fixture, set up first, is torn down last.
    void TearDown() override {
        mainglobals.recordstore.sharedproject = savedshared;
        shared.reset();
        mainglobals.seams.externals = nullptr;
        mainglobals.hooks.recordtext = RecordTextHooks{};
        mainglobals.hooks.picturesetter = PictureSetterHooks{};
        mainglobals.hooks.spotpicture = SpotPictureHooks{};
        mainglobals.hooks.spotlive = SpotLiveHooks{};
        SetTrustAllExternals(false);
        CFPreferencesResetForTests();
        env.restore();
        fs::remove_all(home);
        ObjectSetTest::TearDown();
    }
    // The arguments as quoted literals separated by commas.
    static std::string quoted(std::initializer_list<std::string> args) {
        // The arguments a and b become "a", "b" with their quotes. Nothing is escaped, so an
        // argument that contains a quote would end its literal early.
        std::string list;
        const char* sep = "";
        for (const std::string& a : args) {
            list += sep + ("\"" + a + "\"");
            sep = ", ";
        }
        return list;
    }
    // The sample's answer to its arguments, each passed as a quoted literal.
    std::string xsample(std::initializer_list<std::string> args) {
        // Without arguments the bare command word is sent. A failed call comes back as "error N",
        // which matches none of the expected answers and so shows the error number in the failure
        // message.
        const int16_t err = kit->call(args.size() ? "xsample " + quoted(args) : std::string("xsample"));
        return err ? "error " + std::to_string(err) : kit->result();
    }
    // The sample native external's answer to its arguments, each a quoted literal.
    std::string native(std::initializer_list<std::string> args) {
        // A function hands its value back through the out parameter, where the command above
        // leaves its answer in the result.
        std::string value;
        const int16_t err = kit->callfunction("native(" + quoted(args) + ")", &value);
        return err ? "error " + std::to_string(err) : value;
    }
};

TEST_F(ExternalFields, FieldTextByNameNumberAndId) {
    // The argument lists point at arrays that live as long as the table only because Case is an
    // aggregate initialized in place. With a constructor that stored the list, the arrays would be
    // gone before the loop reads them.
    struct Case {
        std::initializer_list<std::string> args;
        const char* answer;  // result:text:size of the handle (its NUL counted)
    };
    // The size shows the NUL the request adds: "card text" has 9 characters and answers 10, "42"
    // answers 3, and an empty field 1. A field that isn't found answers result 1 with size -1.
    const Case cases[] = {
        {{"field", "get", "card", "name", "NAME"}, "0:card text:10"},
        {{"field", "get", "card", "num", "1"}, "0:card text:10"},
        {{"field", "get", "card", "id", "2"}, "0:card text:10"},
        {{"field", "get", "bg", "name", "Total"}, "0:42:3"},
        {{"field", "get", "bg", "id", "11"}, "0::1"},          // empty: just the NUL
        {{"field", "get", "card", "name", "Total"}, "1::-1"},  // a background field, asked of the card
        {{"field", "get", "card", "id", "1"}, "1::-1"},        // a button's id
        {{"field", "get", "card", "num", "2"}, "1::-1"},
        {{"field", "set", "card", "name", "nothing", "x"}, "1"},
    };
    // The fifth argument, the field's name, number or id, labels a failure, so a row needs at
    // least five arguments.
    for (const Case& c : cases) EXPECT_EQ(xsample(c.args), c.answer) << *(c.args.begin() + 4);
}

TEST_F(ExternalFields, SettingAFieldStoresTheTextBeforeItsNul) {
    // The doubled backslash sends a backslash and a zero to the sample as two characters. The next
    // check shows what was stored: "abc", which with its NUL makes size 4.
    EXPECT_EQ(xsample({"field", "set", "card", "name", "Name", "abc\\0more"}), "0");
    EXPECT_EQ(xsample({"field", "get", "card", "id", "2"}), "0:abc:4");
    EXPECT_EQ(get("card field 1"), "abc") << "scripts see the stored text";
    EXPECT_EQ(xsample({"field", "set", "bg", "num", "1", "7"}), "0");
    EXPECT_EQ(get("field \"Total\""), "7");
    // Empty text is a valid value: setting it succeeds, and the field then reads back as the NUL
    // alone.
    EXPECT_EQ(xsample({"field", "set", "bg", "id", "11", ""}), "0");
    EXPECT_EQ(xsample({"field", "get", "bg", "id", "11"}), "0::1");
}

TEST_F(ExternalFields, UserPropertiesDefinedSetAndListed) {
    struct Case {
        std::initializer_list<std::string> args;
        const char* answer;
    };
    // Positions count from 0, so after one, two and three are defined, position 1 is "two" and
    // position 3 is past the end. Undefining "one" moves the others down, which makes position 1
    // "three". The rows build on each other and can't be reordered freely.
    const Case cases[] = {
        {{"uprop", "count", "button 1"}, "0:0"},
        {{"uprop", "define", "button 1", "one"}, "0"},
        {{"uprop", "define", "button 1", "two"}, "0"},
        {{"uprop", "define", "button 1", "three"}, "0"},
        {{"uprop", "define", "button 1", "TWO"}, "0"},  // there already: nothing changes
        {{"uprop", "count", "button 1"}, "0:3"},
        {{"uprop", "name", "button 1", "1"}, "0:two"},
        {{"uprop", "name", "button 1", "3"}, "1:?"},
        {{"uprop", "name", "button 1", "-1"}, "1:?"},
        {{"uprop", "index", "button 1", "Three"}, "0:2"},
        {{"uprop", "index", "button 1", "four"}, "1:-1"},
        {{"uprop", "set", "button 1", "one", "abc"}, "0"},
        {{"uprop", "get", "button 1", "one"}, "0:abc:3"},  // no NUL
        {{"uprop", "getidx", "button 1", "0"}, "0:abc:3"},
        {{"uprop", "setidx", "button 1", "1", "2nd"}, "0"},
        {{"uprop", "get", "button 1", "two"}, "0:2nd:3"},
        {{"uprop", "getidx", "button 1", "3"}, "1::-1"},
        {{"uprop", "setidx", "button 1", "3", "x"}, "1"},
        {{"uprop", "set", "button 1", "four", "x"}, "1"},  // setting never defines
        {{"uprop", "get", "button 1", "four"}, "1::-1"},
        {{"uprop", "undefine", "button 1", "one"}, "0"},
        {{"uprop", "name", "button 1", "1"}, "0:three"},
        {{"uprop", "undefine", "button 1", "one"}, "0"},  // not there: nothing changes
        {{"uprop", "count", "button 1"}, "0:2"},
        {{"uprop", "count", "card 1"}, "0:0"},
        {{"uprop", "count", "button 99"}, "1:777"},  // no such object: nothing written
        {{"uprop", "get", "card 1", "one"}, "1::-1"},
    };
    // Many rows share their first words, so the failure message carries the whole argument list.
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        EXPECT_EQ(xsample(c.args), c.answer) << what;
    }
    // The list still has the spelling "two", which shows that defining "TWO" found the existing
    // property and left its name alone.
    EXPECT_EQ(get("the customProperties of button 1"), "two,three") << "as scripts see them";
}

TEST_F(ExternalFields, AValueWithANulKeepsIt) {
    EXPECT_EQ(xsample({"uprop", "define", "card field 1", "tail"}), "0");
    // Property values carry their own length, unlike field text, which ends at its first NUL. The
    // four bytes therefore go in and come out whole.
    EXPECT_EQ(xsample({"uprop", "set", "card field 1", "tail", "abc\\0"}), "0");
    EXPECT_EQ(xsample({"uprop", "get", "card field 1", "tail"}), "0:abc:4") << "four bytes, the NUL kept";
    EXPECT_EQ(get("length(the tail of card field \"Name\")"), "4");
}

TEST_F(ExternalFields, LongReferencesNeedTheLongForms) {
    // The reference is 6 + 300 + 1 = 307 characters long. A length-prefixed string holds 255,
    // which is "button" and 249 spaces, so the short form loses the number at the end.
    const std::string reference = "button" + std::string(300, ' ') + "1";
    EXPECT_EQ(xsample({"uprop", "long", "define", reference, "wide"}), "0");
    EXPECT_EQ(xsample({"uprop", "long", "count", reference}), "0:1");
    EXPECT_EQ(xsample({"uprop", "long", "name", reference, "0"}), "0:wide");
    EXPECT_EQ(xsample({"uprop", "count", reference}), "1:777") << "cut at 255 bytes it names no button";
}

TEST_F(ExternalFields, ObjectReadsHoldTheirRecordsUntilGivenBack) {
    // The holds are counted before the first read and compared after two complete reads. A record
    // that was resolved but not given back would make the two counts differ.
    const reftest::Holds before = reftest::holds();
    EXPECT_EQ(xsample({"read", "card field 1", "3", "3"}), "0:0:3 0:0") << "a card field is a spot";
    EXPECT_EQ(xsample({"read", "card 2", "3", "3"}), "0:0:4 0:0");
    EXPECT_EQ(reftest::holds(), before) << "given back, nothing stays held";
    EXPECT_EQ(xsample({"read", "this window", "4", "3"}), "0:0:6 0:0") << "form 4: a handle";
    EXPECT_EQ(xsample({"read", "x", "-1", "-1"}), "0:3:-4370 0:3") << "the form queries";
    EXPECT_EQ(xsample({"read", "button 99", "3"}), "1:0:-4370") << "unresolved: the record untouched";
    // A form that is neither known nor the query answers 3 and leaves the record as it was. In the
    // next check the read in form 3 succeeds and only the return, in form 4, is answered with 3.
    EXPECT_EQ(xsample({"read", "card 1", "7"}), "3:0:-4370");
    EXPECT_EQ(xsample({"read", "card 1", "3", "4"}), "0:0:4 3:0");
}

TEST_F(ExternalFields, NativeFieldsByReference) {
    struct Case {
        std::initializer_list<std::string> args;
        const char* answer;  // both forms' errors:the string form's text:the handle's size
    };
    // These handles carry no NUL, so "card text" has size 9 here and 10 through the block
    // requests. The rows with "long" pass the reference as a handle. Each set row changes what
    // later reads see.
    const Case cases[] = {
        {{"getfield", "card field 1"}, "0,0:card text:9"}, {{"getfield", "bg field 1"}, "0,0:42:2"},
        {{"getfield", "card button 1"}, "10,10::-1"},  // a spot that is no field
        {{"getfield", "this card"}, "11,11::-1"},      // no spot at all
        {{"setfield", "card field 1", "abc"}, "0"},        {{"getfield", "card field 1"}, "0,0:abc:3"},
        {{"setfield", "bg field 1", "9", "long"}, "0"},    {{"setfield", "card button 1", "x"}, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(native(c.args), c.answer) << *(c.args.begin() + 1);
    EXPECT_EQ(get("field \"Total\""), "9");
    // 300 characters are more than a length-prefixed string can hold, so the two read forms must
    // differ: the string stops at 255 and the handle has all 300.
    const std::string longtext(300, 'x');
    EXPECT_EQ(native({"setfield", "card field 1", longtext, "long"}), "0");
    EXPECT_EQ(native({"getfield", "card field 1"}), "0,0:" + std::string(255, 'x') + ":300")
        << "the string form cut at 255 bytes, the handle whole";
}

TEST_F(ExternalFields, NativeSendsReachTheirTarget) {
    // The message no handler of the button takes reaches the externals on its path: both forms ran.
    EXPECT_EQ(native({"send", "xsample setglobal, gsent, 7", "card button 1"}), "0,0");
    // The two sends store different numbers, so the second check can't pass on the value the first
    // one left behind.
    EXPECT_EQ(kit->global("gsent"), "7");
    EXPECT_EQ(native({"send", "xsample setglobal, gsent, 8"}), "0,0") << "to the current card";
    EXPECT_EQ(kit->global("gsent"), "8");
    // Only the start is compared: whatever the error number is, the first form must not report 0.
    EXPECT_NE(native({"send", "x", "card button 99"}).substr(0, 2), "0,") << "no such target";
}

TEST_F(ExternalFields, CardWindowIdsAndTheOpenFieldInstance) {
    const WindRecord& w = world.windows.table[0];
    // The first 12 characters are the result, the colon and the words "window ID ". The id that
    // follows depends on the run and isn't compared.
    EXPECT_EQ(native({"windowid", std::to_string(w.window)}).substr(0, 12), "0:window ID ");
    EXPECT_EQ(native({"windowid", "12345"}), "-9996:") << "no card window";
    EXPECT_EQ(native({"te"}), "-9987,0") << "no field is open";
}

TEST_F(ExternalFields, PicturesOfBitmapsAndInstalledPictures) {
    // A bitmap graphic "Pic" of 20 by 10 one-bit pixels, id 30, after the card's "Logo".
    SpotBytes spot{};
    spot.set16(spottypeoff, spotbitmap);
    spot.set16(spotkindoff, spotgraphic);
    spot.set32(offsetof(SpotRecord, id), 30);
    // The rectangle's order is top, left, bottom, right, so this is 20 wide and 10 high. At one
    // bit a pixel a row needs 3 bytes and takes 4, which explains the 4 * 10 bytes of pixels and
    // the row bytes of 4 expected below.
    spot.setbounds(Rect{10, 20, 20, 40});
    spot.set16(spotmodeoff, 3);
    Handle pixels = NewHandleClear(4 * 10);
    Handle name{};
    ASSERT_EQ(PtrToHand("Pic", &name, 3), noErr);
    // The spot record holds its handles as raw bytes, so they are copied into place. The local
    // copy of the pixel handle stays usable for looking at the same memory later.
    std::memcpy(spot.b + spotdataoff, &pixels, sizeof pixels);
    std::memcpy(spot.b + spotnameoff, &name, sizeof name);
    // Appending the record to the card's spot list makes it the second graphic, which is why
    // number 2 finds it and number 3 finds nothing.
    ASSERT_EQ(PtrAndHand(spot.b, world.windows.table[0].cardspots, Size(sizeof spot.b)), noErr);

    struct Case {
        std::initializer_list<std::string> args;
        const char* answer;  // result:rectangle:colour:row bytes:mode:first pixel byte
    };
    const Case cases[] = {
        {{"pict", "card", "name", "PIC"}, "0:10,20,20,40:0:4:3:0"},
        {{"pict", "card", "id", "30", "7"},
         "0:10,20,20,40:0:4:3:7"},  // written into the graphic's own pixels
        {{"pict", "card", "num", "2"}, "0:10,20,20,40:0:4:3:7"},
        {{"pict", "card", "name", "Logo"}, "1"},  // a rectangle, no bitmap
        {{"pict", "bg", "name", "Pic"}, "1"},
        {{"pict", "card", "num", "3"}, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(xsample(c.args), c.answer) << *(c.args.begin() + 3);
    // The 7 that the external wrote is in the handle made above, so the request gave out the
    // graphic's own pixels and not a copy.
    EXPECT_EQ(HandlePtr(pixels)[0], 7);

    // A picture (its frame's left beyond its right) installed into a graphic, in both forms.
    for (const char* form : {"short", "long"})
        EXPECT_EQ(xsample({"install", "card graphic 1", form}).substr(0, 2), "0:") << form;
    // The reference resolves, but to a spot that can't hold a picture. The next check fails
    // earlier, since there is no such button.
    EXPECT_EQ(xsample({"install", "card field 1"}).substr(0, 2), "1:") << "a field shows no picture";
    EXPECT_EQ(xsample({"install", "card button 99"}).substr(0, 2), "1:");
}

// The look-up the native externals' globals use: by key and name in any case, the first of two.
TEST_F(ExternalFields, FindNamedVarTakesTheFirstOfTheNameInAnyCase) {
    VarRecord out{};
    EXPECT_EQ(findnamedvar(PName("x"), nilhandle, &out), 0);
    Handle table = newvartable(0);
    EXPECT_EQ(findnamedvar(PName("x"), table, &out), 0) << "an empty table";
    for (const char* name : {"Total", "other", "total"}) {
        VarRecord rec{};
        ASSERT_EQ(lowcreate(PName(name), &rec, 0), 0);
        // The flag marks which record was found: "total" gets 7, while "Total" and "other" get
        // kVarFlagGlobal. Both spellings match the search for "TOTAL", so the flag tells them
        // apart.
        rec.flag = name[0] == 't' ? int16_t(7) : kVarFlagGlobal;
        ASSERT_EQ(addvars(table, &rec), 0);
    }
    ASSERT_EQ(findnamedvar(PName("TOTAL"), table, &out), 1);
    EXPECT_EQ(out.flag, kVarFlagGlobal) << "the first in table order";
    // The beginning of a name is not a match; the whole name has to agree.
    EXPECT_EQ(findnamedvar(PName("tota"), table, &out), 0);
    dumpvars(table);
}

}  // namespace
