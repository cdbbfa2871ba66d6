// User properties set and read back on every kind of object, the names the runtime keeps for itself,
// names longer than 31 bytes, and the objects that cannot hold one.
#include "runtime/setters/setupropRT.h"

#include "runtime/getters/userpropRT.h"
#include "runtime/setters/objset_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"

using objset::ObjectSetTest;

namespace {

class UserPropTest : public ObjectSetTest {};

}  // namespace

TEST_F(UserPropTest, DefineSetGetOnEveryObjectKind) {
    const char* objects[] = {"button 1",     "card field \"Name\"", "card 2",
                             "background 1", "this window",         "this project"};
    for (const char* object : objects) {
        define(object, "myColour");
        EXPECT_EQ(get(std::string("the myColour of ") + object), "") << object;
        EXPECT_EQ(run(std::string("set the myColour of ") + object + " to red"), 0) << object;
        EXPECT_EQ(get(std::string("the myColour of ") + object), "red") << object;
        // A name in capitals finds the property defined in lower case, for the setter as for the getter.
        EXPECT_EQ(run(std::string("set the MYCOLOUR of ") + object + " to 3 + 4"), 0) << object;
        EXPECT_EQ(get(std::string("the mycolour of ") + object), "7") << object;
        // Empty keeps the property, empty.
        EXPECT_EQ(run(std::string("set the myColour of ") + object + " to empty"), 0) << object;
        EXPECT_EQ(get(std::string("the myColour of ") + object), "") << object;
        EXPECT_EQ(get(std::string("the customProperties of ") + object), "myColour") << object;
    }
    // The values survive the records' release: another card's property is read back after the set.
    EXPECT_EQ(run("set the myColour of card 2 to blue"), 0);
    EXPECT_EQ(get("the myColour of card \"two\""), "blue");
}

TEST_F(UserPropTest, UndefinedHiddenAndNamelessProperties) {
    define("button 1", "__textFont");
    define("button 1", "price");
    struct Case {
        const char* statement;
        int16_t err;
    };
    const Case cases[] = {
        {"set the myColour of button 1 to red", kErrNoSuchUserProperty},       // never defined
        {"set the __textFont of button 1 to Geneva", kErrNoSuchUserProperty},  // the runtime's own
        {"put the __textFont of button 1 into x", kErrNoSuchUserProperty},
        {"put the price of card 1 into x", kErrNoSuchUserProperty},  // the card has no list at all
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.statement), c.err) << c.statement;
    EXPECT_EQ(get("the customProperties of button 1"), "price");
    // The evaluator's test sees defined properties only, never the runtime's own.
    EXPECT_EQ(get("there is a property \"price\" of button 1"), "true");
    EXPECT_EQ(get("there is a property \"__textFont\" of button 1"), "false");
    EXPECT_EQ(get("there is a property \"cost\" of button 1"), "false");
    // A variable holding a name supplies the name.
    EXPECT_EQ(run("set the price of button 1 to 12"), 0);
    kit->setvar("which", "price");
    EXPECT_EQ(get("the which of button 1"), "12");
}

// A property is set by any name up to 255 bytes, but read by a short one only (at most 31 bytes).
TEST_F(UserPropTest, NamesOfThirtyTwoBytesAndMoreAreSetButNotRead) {
    const std::string longname(40, 'p'), shortname(31, 's');
    define("button 1", longname);
    define("button 1", shortname);
    EXPECT_EQ(run("set the " + longname + " of button 1 to long"), 0);
    EXPECT_EQ(run("set the " + shortname + " of button 1 to short"), 0);
    EXPECT_EQ(get("the " + longname + " of button 1"), "<error 68>");
    EXPECT_EQ(get("the " + shortname + " of button 1"), "short");
    EXPECT_EQ(get("there is a property \"" + longname + "\" of button 1"), "true");
}

TEST_F(UserPropTest, ObjectsThatCannotHoldProperties) {
    ObjectDescriptor desc{};
    fred value{};
    Str255 name = "\x05price";
    for (uint16_t kind : {kObjectSharedProject, kObjectApplication, kObjectEmbedded}) {
        desc.kind = kind;
        EXPECT_EQ(lowsetuserprop(&desc, name, &value), kErrBadParameter) << kind;
        EXPECT_EQ(lowuserprop(&desc, name, nullptr), kErrBadParameter) << kind;
    }
}

TEST_F(UserPropTest, ByIndexAndMovedBetweenSpots) {
    define("button 1", "a");
    define("button 1", "b");
    reftest::Lexed l("button 1");
    ObjectDescriptor desc{};
    int32_t used = 0;
    ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &used, &desc), 0);
    fred value{};
    ASSERT_EQ(textonewfred("second", &value), 0);
    EXPECT_EQ(lowsetuserpropidx(&desc, 1, &value), 0);
    EXPECT_EQ(lowsetuserpropidx(&desc, 2, &value), kErrNoSuchUserProperty);
    EXPECT_EQ(lowsetuserpropidx(&desc, -1, &value), kErrNoSuchUserProperty);
    disposfred(&value);
    writeobj(&desc);
    EXPECT_EQ(get("the b of button 1"), "second");
    // The card's spot 0 gives its list to spot 2 and is left with none.
    reftest::Lexed c("this card");
    desc = ObjectDescriptor{};
    ASSERT_EQ(scanobj(nullptr, c.atoms(), c.script(), nilhandle, &used, &desc), 0);
    EXPECT_EQ(shuffleuprops(&desc, 0, 2), 0);
    EXPECT_EQ(get("the customProperties of button 1"), "");
    EXPECT_EQ(get("the b of button 2"), "second");
}

// A spot that receives a list starts its control's values again when its kind reads its content from
// user properties; another kind keeps them.
TEST_F(UserPropTest, AControlThatReceivesAListStartsItsValuesAgain) {
    struct Row {
        const char* style;
        const char* values;  // currentValue, minimumValue, maximumValue afterwards
    } rows[] = {{"bevel", "0 0 10"}, {"tabs", "0 0 0"}, {"slider", "60 0 100"}};
    reftest::Lexed c("this card");
    int32_t used = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        define("button 1", "popupData");
        ASSERT_EQ(run(std::string("set the style of button 2 to ") + row.style), 0);
        ASSERT_EQ(run("set the maximumValue of button 2 to 100"), 0);
        ASSERT_EQ(run("set the currentValue of button 2 to 60"), 0);
        ObjectDescriptor desc{};
        ASSERT_EQ(scanobj(nullptr, c.atoms(), c.script(), nilhandle, &used, &desc), 0);
        EXPECT_EQ(shuffleuprops(&desc, 0, 2), 0);
        EXPECT_EQ(get("the currentValue of button 2 && the minimumValue of button 2 && "
                      "the maximumValue of button 2"),
                  row.values);
    }
}
