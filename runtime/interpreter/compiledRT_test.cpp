// The compiled form of a handler: its listing for one handler of every structure and for one of chains of
// chunks and object references (golden files), the forms going with their script's entry, an extent the
// compiler found that a block run inside a part does not take, and the rows of simple operands and the chains
// of chunks it keeps answering as the evaluator and the parse answer them.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/commands/commandsown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/functionsown.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/golden_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kTestData = goldenfolder("compiled");

// LF as the script's CR.
std::string scripttext(std::string s) {
    for (char& c : s)
        if (c == '\n') c = '\r';
    return s;
}

// The compiled forms kept for a live script cache entry, and the entry's text.
const CompiledScript* formsof(const uint8_t** text) {
    const HierSlot* entries =
        reinterpret_cast<const HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache));
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) {
        auto it = interpreterown().compiled.find(entries[i].atoms.id);
        if (it == interpreterown().compiled.end() || it->second.handlers.empty()) continue;
        *text = entries[i].text;
        return &it->second;
    }
    return nullptr;
}

TEST(Compiled, TheListingOfAHandlerOfEveryStructure) {
    ControlKit ck;
    ck.kit().load(scripttext(goldenbytes(kTestData / "structures.script")));
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("structures(9)", &value), 0);
    EXPECT_EQ(value, "1616 2");
    const uint8_t* text = nullptr;
    const CompiledScript* script = formsof(&text);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->handlers.size(), 1u);
    const std::string listing = dumpcompiled(*script->handlers[0], text);
    EXPECT_EQ(listing, goldenbytes(kTestData / "structures.compiled")) << listing;

    // Run again, the handler runs its form: no second one is made.
    ASSERT_EQ(ck.kit().callfunction("structures(12)", &value), 0);
    EXPECT_EQ(value, "1616 3");
    EXPECT_EQ(formsof(&text)->handlers.size(), 1u);
}

TEST(Compiled, AScriptsFormsGoWithItsEntry) {
    ControlKit ck;
    ck.kit().load("function t\rreturn 1\rend t\r");
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("t()", &value), 0);
    ASSERT_EQ(interpreterown().compiled.size(), 1u);
    const uint32_t first = interpreterown().compiled.begin()->first;
    // A new script for the same object: the entry of the old one, and its forms, go.
    ck.kit().load("function t\rreturn 2\rend t\r");
    ASSERT_EQ(ck.kit().callfunction("t()", &value), 0);
    EXPECT_EQ(value, "2");
    EXPECT_EQ(interpreterown().compiled.count(first), 0u);
}

// The if inside the try lines has no end if there (the try's block ends at its catch line): it answers
// its error there, caught by the try, though the compiler's crawl over the whole handler found an end if
// after the try.
TEST(Compiled, AnExtentPastTheBlockRunningIsNotTaken) {
    ControlKit ck;
    std::string value;
    EXPECT_EQ(ck.runbody("try\rif true then\rput \"then\" after out\rcatch e\rput \"caught \" & e after "
                         "out\rend try\rput \"!\" after out\rexit t\rend if",
                         &value),
              0);
    EXPECT_EQ(ck.kit().global("out"), "caught " + std::to_string(kErrNoEndIf) + "!");
}

// A row kept in the form (its words read at their slots, its literals' values and its operators' order
// read once) answers what the same row answers read where it is met (through value, whose text lies in
// no form) and with its operands in brackets (the operand stack): the same value or the same error, on
// numbers, numbers held as text, fractions, wide numbers and words, and on a global declared after the
// handler's first lines, whose record changes in place. A missing variable after an operator is 16 in
// the form as it is elsewhere (in brackets it would be its own text, and through value the call's name).
// The built-in commands and functions run as the player installs them.
TEST(Compiled, KeptRowsAnswerAsTheEvaluatorDoes) {
    KeepState<EvalHooks, InterpHooks, decltype(CommandsOwn::procs), decltype(FunctionsOwn::procs)> keep{
        mainglobals.hooks.eval, mainglobals.hooks.interp, commandsown().procs, functionsown().procs};
    // The kit of the control structures' tests, which leaves no error behind, with the built-ins.
    auto kitwithbuiltins = [] {
        auto ck = std::make_unique<ControlKit>();
        EXPECT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"}), 0);
        return ck;
    };
    struct Row {
        const char* plain;
        const char* bracketed;
        const char* value;  // what each answers; null for an error
    };
    const Row rows[] = {
        {"n * 2 + 1", "(n) * (2) + (1)", "11"},
        {"s * 2 + 1", "(s) * (2) + (1)", "15"},
        {"n - s * f", "(n) - (s) * (f)", "-12.5"},
        {"f * 4 div 3", "(f) * (4) div (3)", "3"},
        {"big * big - 1", "(big) * (big) - (1)", "1e40"},
        {"n ^ 2 ^ 2", "(n) ^ (2) ^ (2)", "625"},
        {"n mod 3 + s", "(n) mod (3) + (s)", "9"},
        {"n & s && w", "(n) & (s) && (w)", "57 abc"},
        {"n < s and s < 10", "(n) < (s) and (s) < (10)", "true"},
        {"n is not in w", "(n) is not in (w)", "true"},
        {"gl * 3 - n", "(gl) * (3) - (n)", "7"},
        {"w + 1", "(w) + (1)", nullptr},
        // One operator after a word and a whole literal, worked in its own steps, and those it leaves.
        {"n * 2", "(n) * (2)", "10"},
        {"n - 7", "(n) - (7)", "-2"},
        {"n < 6", "(n) < (6)", "true"},
        {"n >= 5", "(n) >= (5)", "true"},
        {"n = 5", "(n) = (5)", "true"},
        {"f * 2", "(f) * (2)", "5"},
        {"s * 2", "(s) * (2)", "14"},
        {"s < 8", "(s) < (8)", "true"},
        {"w < 2", "(w) < (2)", "false"},
        {"n div 2", "(n) div (2)", "2"},
        {"n * 2.5", "(n) * (2.5)", "12.5"},
    };
    auto handler = [](const char* name, const std::string& value) {
        return std::string("function ") + name +
               "\rput 5 into n\rput \"7\" into s\rput 2.5 into f\rput 99999999999999999999 into big\r"
               "put \"abc\" into w\rglobal gl\rput 4 into gl\rreturn " +
               value + "\rend " + name + "\r";
    };
    for (const Row& row : rows) {
        const auto ck = kitwithbuiltins();
        ScriptKit& kit = ck->kit();
        kit.load(handler("kept", row.plain) + handler("met", std::string("value(\"") + row.plain + "\")") +
                 handler("stacked", row.bracketed));
        std::string kept, met, stacked;
        const int16_t ekept = kit.callfunction("kept()", &kept);
        const int16_t emet = kit.callfunction("met()", &met);
        const int16_t estacked = kit.callfunction("stacked()", &stacked);
        if (row.value) {
            EXPECT_EQ(estacked, 0) << row.plain;
            EXPECT_EQ(stacked, row.value) << row.plain;
        } else {
            EXPECT_NE(estacked, 0) << row.plain;
        }
        EXPECT_EQ(ekept, estacked) << row.plain;
        EXPECT_EQ(emet, estacked) << row.plain;
        EXPECT_EQ(kept, stacked) << row.plain;
        EXPECT_EQ(met, stacked) << row.plain;
    }
    const auto ck = kitwithbuiltins();
    ck->kit().load(handler("missing", "n * 2 + nosuch"));
    std::string value;
    EXPECT_EQ(ck->kit().callfunction("missing()", &value), kErrNoSuchVariable);
}

// A chain of chunks kept in the form (its constants read once, its words read at their slots) answers what
// the same chain answers parsed where it is met (through value and do, whose text lies in no form) and
// with its numbers in brackets (expressions evaluated where they are met): the same text or the same
// error, for chunks read and chunks written, on numbers, numbers held as text, fractions, zero, ordinals,
// rows, brackets and calls, backward ranges, words that are no number or below zero, a global declared
// after the handler's first lines, and a variable not made.
TEST(Compiled, KeptChunksAnswerAsTheParseDoes) {
    KeepState<EvalHooks, InterpHooks, decltype(CommandsOwn::procs), decltype(FunctionsOwn::procs)> keep{
        mainglobals.hooks.eval, mainglobals.hooks.interp, commandsown().procs, functionsown().procs};
    struct Row {
        const char* plain;
        const char* bracketed;
        const char* value;  // what each answers; null for an error
    };
    const Row rows[] = {
        {"item 3 of line n of t", "item (3) of line (n) of t", "z"},
        {"item s of line 2 of t", "item (s) of line (2) of t", ""},
        {"char 2 to n of w", "char (2) to (n) of w", "bcd"},
        {"char n to 2 of w", "char (n) to (2) of w", ""},
        {"word n to 2 of v", "word (n) to (2) of v", "d"},
        {"line f of t", "line (f) of t", "p,q,r"},
        {"the last item of line 2 of t", "the last item of line (2) of t", "r"},
        {"middle word of v", "middle word of v", "c"},
        {"any item of line gl of t", "any item of line (gl) of t", "one"},
        {"char 3 to 9 of word 2 to 4 of v", "char (3) to (9) of word (2) to (4) of v", "c d"},
        {"char n - 2 to n + 0 of w", "char (n - 2) to (n + 0) of w", "bcd"},
        {"item (n - 2) of line (1) of t", "item ((n - 2)) of line ((1)) of t", "y"},
        {"char abs(neg * 2) to s of w", "char (abs(neg * 2)) to (s) of w", "bcdefg"},
        {"item 0 to 1.5 of t", "item (0) to (1.5) of t", ""},
        {"item neg of t", "item (neg) of t", nullptr},
        {"item w of t", "item (w) of t", nullptr},
        {"char 1 to w of t", "char (1) to (w) of t", nullptr},
    };
    auto handler = [](const char* name, const std::string& body) {
        return std::string("function ") + name +
               "\rput \"x,y,z\" & return & \"p,q,r\" & return & \"one\" & return & \"x,y,z,w\" into t\r"
               "put 4 into n\rput \"7\" into s\rput 2.5 into f\rput -1 into neg\rput \"abcdefgh\" into w\r"
               "put \"a b c d e\" into v\rglobal gl\rput 3 into gl\r" +
               body + "\rend " + name + "\r";
    };
    auto quoted = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '"' ? std::string("\" & quote & \"") : std::string(1, c);
        return "\"" + out + "\"";
    };
    for (const Row& row : rows) {
        for (const bool written : {false, true}) {
            const auto ck = std::make_unique<ControlKit>();
            ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"}), 0);
            ScriptKit& kit = ck->kit();
            auto body = [&](const std::string& chain, bool met) {
                if (!written) return "return " + (met ? "value(" + quoted(chain) + ")" : chain);
                const std::string put = "put \"Q\" into " + chain;
                return (met ? "do " + quoted(put) : put) + "\rreturn t";
            };
            kit.load(handler("kept", body(row.plain, false)) + handler("met", body(row.plain, true)) +
                     handler("stacked", body(row.bracketed, false)));
            std::string kept, met, stacked;
            const int16_t ekept = kit.callfunction("kept()", &kept);
            const int16_t emet = kit.callfunction("met()", &met);
            const int16_t estacked = kit.callfunction("stacked()", &stacked);
            if (!row.value) {
                EXPECT_NE(estacked, 0) << row.plain;
            } else if (!written) {
                EXPECT_EQ(stacked, row.value) << row.plain;
            }
            EXPECT_EQ(ekept, estacked) << row.plain << (written ? " written" : "");
            EXPECT_EQ(emet, estacked) << row.plain << (written ? " written" : "");
            EXPECT_EQ(kept, stacked) << row.plain << (written ? " written" : "");
            EXPECT_EQ(met, stacked) << row.plain << (written ? " written" : "");
        }
    }
    // A variable not made is the look-up's error, kept or parsed (the variable named by a word spelt
    // nowhere else is made by nothing before the chain is read).
    const auto ck = std::make_unique<ControlKit>();
    ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"}), 0);
    ck->kit().load(handler("missing", "return item nosuch of t") +
                   handler("missingparsed", "return value(\"item nosuch of t\")"));
    std::string value;
    const int16_t missing = ck->kit().callfunction("missing()", &value);
    EXPECT_NE(missing, 0);
    EXPECT_EQ(ck->kit().callfunction("missingparsed()", &value), missing);
}

// A handler's chains of chunks and spot parts as the compiler keeps them: constants, words at their slots,
// expressions of a known extent, ordinals and ranges, and none for a chain with a number whose extent only
// its evaluation finds; spots by number, name, id and ordinal, and none for one named by a variable.
TEST(Compiled, TheListingOfAHandlersPhrases) {
    ControlKit ck;
    ck.kit().load(scripttext(goldenbytes(kTestData / "phrases.script")));
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("phrases(2)", &value), 0);
    EXPECT_EQ(value, "b,ce1ghiy");
    const uint8_t* text = nullptr;
    const CompiledScript* script = formsof(&text);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->handlers.size(), 1u);
    const std::string listing = dumpcompiled(*script->handlers[0], text);
    EXPECT_EQ(listing, goldenbytes(kTestData / "phrases.compiled")) << listing;
}

// The calls whose arguments the compiler reads once (CompiledCall): lists of lone simple operands, text
// literals, simple operands and their rows and variables passed, each ended by a comma or the call's
// bracket; none for a list with an argument whose extent only its evaluation finds, nor for one that is
// no list. The call inside such an argument is read once on its own.
TEST(Compiled, TheCallsWhoseArgumentsAreReadOnce) {
    ControlKit ck;
    ck.kit().load(
        scripttext("function t\nreturn 1\nget fa(x)\nget fb(1, \"a\")\nget fc(x + 1 * y, @y)\nget fd()\n"
                   "get fe(x,)\nget ff(gg(x))\nget fh((x))\nget fi(1 2)\nget fj(-1)\nget fk(x, y z)\n"
                   "end t\n"));
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("t()", &value), 0);
    const uint8_t* text = nullptr;
    const CompiledScript* script = formsof(&text);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->handlers.size(), 1u);
    const CompiledHandler& form = *script->handlers[0];
    const struct {
        const char* name;
        int16_t arguments;  // -1: not read once
    } cases[] = {{"fa", 1}, {"fb", 2},  {"fc", 2},  {"fd", 0},  {"fe", 1}, {"ff", -1},
                 {"gg", 1}, {"fh", -1}, {"fi", -1}, {"fj", -1}, {"fk", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t d = 0;
        while (d < form.atoms.size() && std::string(reinterpret_cast<const char*>(text) + form.name[d].offset,
                                                    size_t(form.name[d].length)) != c.name)
            d++;
        ASSERT_LT(d, form.atoms.size());
        const int16_t call = form.atoms[d].call;
        EXPECT_EQ(call < 0 ? -1 : form.calls[size_t(call)].count, c.arguments);
    }
    // In atom order: fa's lone word is read at its slot, fc's row is the evaluator's and its second
    // argument a variable passed.
    ASSERT_GE(form.calls.size(), 3u);
    EXPECT_GE(form.arguments[size_t(form.calls[0].first)].slot, 0);
    const CompiledCall& third = form.calls[2];
    EXPECT_EQ(form.arguments[size_t(third.first)].slot, -1);
    EXPECT_TRUE(form.arguments[size_t(third.first) + 1].byref);
    // The listing shows each argument as the sender binds it.
    std::string calls;
    std::istringstream lines(dumpcompiled(form, text));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("call ", 0) == 0) calls += line + "\n";
    EXPECT_EQ(calls, "call @7 span=4 handler=none args @8 slot 1\n"
                     "call @13 span=6 handler=none args @14, @16\n"
                     "call @21 span=11 handler=none args @22 row, @28 byref\n"
                     "call @34 span=3 handler=none args none\n"
                     "call @39 span=5 handler=none args @40 slot 1\n"
                     "call @46 span=7 handler=none\n"
                     "call @48 span=4 handler=none args @49 slot 1\n"
                     "call @55 span=6 handler=none\n"
                     "call @56 span=4 handler=none\n"
                     "call @63 span=5 handler=none\n"
                     "call @70 span=5 handler=none\n"
                     "call @77 span=7 handler=none\n")
        << calls;
}

// The return and if lines whose value is a simple operand and its row (of up to kRowPairs operators), to
// the end of the line or to the then, have the row resolved (CompiledStatement::valuerow); a value of any
// other form has none.
TEST(Compiled, TheReturnsAndConditionsOfARow) {
    ControlKit ck;
    ck.kit().load(
        scripttext("function t n\nif n < 2 then return n * 2 + 1\nif n > 2 and n < 9 then return 0\n"
                   "if (n = 3) then return n\nreturn n - 1 & \"x\"\nend t\n"));
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("t(1)", &value), 0);
    EXPECT_EQ(value, "3");
    const uint8_t* text = nullptr;
    const CompiledScript* script = formsof(&text);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->handlers.size(), 1u);
    std::string resolved;
    for (const CompiledStatement& r : script->handlers[0]->records)
        if (r.kind == CompiledKind::routine)
            resolved +=
                std::string(reinterpret_cast<const char*>(text) + r.atom->offset, size_t(r.atom->length)) +
                (r.valuerow >= 0 ? "+ " : "- ");
    EXPECT_EQ(resolved, "if+ return+ if+ return- if- return- return- ");
}

}  // namespace
