// The object getters over the reference project: numbers, kinds and styles by object kind, what has no
// such value, and the line reader of spot user properties.
#include "runtime/getters/objpropRT.h"

#include "runtime/getters/userpropRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/setters/objset_testkit.h"
#include "runtime/types/errors.h"

#include <cstring>

using objset::ObjectSetTest;

namespace {

class ObjectGetTest : public ObjectSetTest {};

// A property phrase and what it answers.
struct Phrase {
    const char* expression;
    const char* value;  // or "<error N>"
};

}  // namespace

TEST_F(ObjectGetTest, NumberKindAndStyle) {
    const Phrase cases[] = {
        {"the number of card 3", "3"},
        {"the number of button 2", "2"},  // the third spot, the second button
        {"the number of field 1", "1"},
        {"the number of this window", "1"},
        {"the number of this background", "1"},
        {"the kind of field 1", "field"},
        {"the kind of button 1", "button"},
        {"the kind of graphic 1", "graphic"},
        {"the kind of this window", "window"},
        {"the kind of card 2", "card"},
        {"the kind of this project", "project"},
        {"the style of this window", "standard"},
        {"the number of this project", "<error 2>"},
        {"the style of card 1", "<error 2>"},
        {"the script of card 2", ""},
        {"the contents of button 1", ""},
        {"the customProperties of card 1", ""},
        {"the commandChar of card 1", "<error 2>"},
        {"the number card 1", "<error 5>"},
    };
    for (const Phrase& c : cases) EXPECT_EQ(get(c.expression), c.value) << c.expression;
}

// A spot or card part a handler names by an ordinal or a literal is read once, in the handler's compiled
// form: the property it names answers what the same phrase answers parsed where it is met (through
// value), the same text or the same error, for buttons, fields, graphics and parts of either layer, named
// by number, by a number's text, by name, by id and by ordinal, on this card and another, beside parts
// named by a variable or an expression, which are read where they are met; likewise cards, backgrounds
// and windows by number, name, id, ordinal and relative word; a spot renamed by a set of the same
// handler is looked for by its new name; and a number names its part by its text under the numberFormat
// of the time.
TEST_F(ObjectGetTest, KeptPartsAnswerAsTheirParseDoes) {
    const Phrase cases[] = {
        {"the name of button 1", "card button \"OK\""},
        {"the short name of card button \"ok\"", "OK"},
        {"the id of card field \"Name\"", "2"},
        {"the name of field 1", "bkgnd field \"Total\""},
        {"the short name of bkgnd field \"2\"", "Notes"},
        {"the id of last button", "3"},
        {"the number of card button id 3", "2"},
        {"the short name of part 4", "Logo"},
        {"the id of graphic \"Logo\"", "4"},
        {"the short name of first card button of card 2", "Go"},
        {"the short name of button \"Go\" of card \"two\"", "Go"},
        {"the name of button 9", "<error 11>"},
        {"the name of button \"nothing\"", "<error 11>"},
        {"the name of card graphic id 99", "<error 11>"},
        {"the short name of button n", "OK"},
        {"the id of card field nm", "2"},
        {"the number of card button id k", "2"},
        {"the name of button (n + 8)", "<error 11>"},
        {"the short name of card 2", "two"},
        {"the short name of card \"Two\"", "two"},
        {"the short name of card \"2\"", "two"},
        {"the number of last card", "5"},
        {"the short name of next card", "two"},
        {"the short name of this card", "Intro"},
        {"the short name of card id 1001", "Intro"},
        {"the short name of bkgnd 1", "P"},
        {"the short name of background \"P\"", "P"},
        {"the number of this window", "1"},
        {"the short name of card 9", "<error 51>"},
        {"the short name of card \"nothing\"", "<error 51>"},
    };
    auto answer = [&](const std::string& call) {
        std::string value;
        const int16_t err = kit->callfunction(call, &value);
        return err ? "<error " + std::to_string(err) + ">" : value;
    };
    for (const Phrase& c : cases) {
        std::string quoted;
        for (const char* p = c.expression; *p; p++)
            quoted += *p == '"' ? std::string("\" & quote & \"") : std::string(1, *p);
        const std::string locals = "put 1 into n\rput \"Name\" into nm\rput 3 into k\r";
        kit->load("function kept\r" + locals + "return " + c.expression + "\rend kept\rfunction met\r" +
                  locals + "return value(\"" + quoted + "\")\rend met\r");
        EXPECT_EQ(answer("kept()"), c.value) << c.expression;
        EXPECT_EQ(answer("met()"), c.value) << c.expression;
    }
    kit->load("function renamed\rset the name of card button \"OK\" to \"Done\"\r"
              "return the id of card button \"Done\" && the id of button 1\rend renamed\r"
              "function old\rreturn the id of card button \"OK\"\rend old\r");
    EXPECT_EQ(answer("renamed()"), "1 1");
    EXPECT_EQ(answer("old()"), "<error 11>");
    // A number names a part as its text does under the numberFormat of the time, kept or parsed.
    for (const char* expression : {"the short name of button 1", "the short name of card 2",
                                   "the short name of bkgnd 1", "the id of button id 3"}) {
        std::string quoted;
        for (const char* p = expression; *p; p++)
            quoted += *p == '"' ? std::string("\" & quote & \"") : std::string(1, *p);
        for (const char* format : {"0", "00", "0.00"}) {
            const std::string set = std::string("set the numberFormat to \"") + format + "\"\r";
            kit->load("function kept\r" + set + "return " + expression + "\rend kept\rfunction met\r" + set +
                      "return value(\"" + quoted + "\")\rend met\r");
            EXPECT_EQ(answer("kept()"), answer("met()")) << expression << " " << format;
        }
    }
}

TEST_F(ObjectGetTest, MagicUserPropertyLinesAndPieces) {
    uint8_t spot[sizeof(SpotRecord)] = {};
    Handle list = DebugNewHandle(0);
    const char* value = "one\r\r two;x\r;;\r";
    UserPropEntry e{0, DebugNewHandle(0), DebugNewHandle(0)};
    PtrToXHand("popupData", e.name, 9);
    PtrToXHand(value, e.value, Size(std::strlen(value)));
    uint32_t key = 0;
    getkey(reinterpret_cast<ConstStr255Param>("\x09popupData"), &key);
    e.key = int32_t(key);
    PtrAndHand(&e, list, Size(sizeof e));
    pokehandle(spot, offsetof(SpotRecord, userprops), list);
    struct Case {
        int32_t line;
        const char* delimiters;
        const char* text;
    };
    const Case cases[] = {
        {1, nullptr, "one"}, {2, nullptr, " two;x"}, {2, ";", " two"},
        {3, ";", ""},        {4, nullptr, ""},       {0, nullptr, ""},
    };
    Str255 out;
    for (const Case& c : cases) {
        EXPECT_EQ(getmagicupropitem(spot, reinterpret_cast<ConstStr255Param>("\x09popupData"), c.line, out,
                                    c.delimiters),
                  0)
            << c.line;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text) << c.line;
    }
    EXPECT_EQ(getmagicupropitem(spot, reinterpret_cast<ConstStr255Param>("\x04none"), 1, out, nullptr), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(getmagicupropitem(nullptr, reinterpret_cast<ConstStr255Param>("\x04none"), 1, out, nullptr), 1);
    EXPECT_EQ(getwindowlatentvis(0), 0);
    dumprop(list);
}
