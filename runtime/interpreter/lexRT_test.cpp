// The lexer: golden atom dumps of script texts, bounds, long texts, growth and the list makers.
#include "runtime/interpreter/lexRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT_dump.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using tvhandles::hand;
// A stop handle: the text, CR, NUL.
Handle stophandle(const std::string& text) {
    // The count of 2 is needed: taken as a plain C string, the literal would end at its own NUL
    // and only the CR would be appended.
    return hand(text + std::string("\r\0", 2));
}

// Copies the atoms out, so that a test can go on using them after the handle is disposed. The
// number comes from the handle's size alone: a finished list is cut to its end atom, but a list
// filled by addatom also counts its unused places.
std::vector<Atom> atomsof(Handle list) {
    std::vector<Atom> out(size_t(GetHandleSize(list)) / sizeof(Atom));
    if (!out.empty()) std::memcpy(out.data(), HandlePtr(list), out.size() * sizeof(Atom));
    return out;
}

// Lexes the script as a stop handle with a fresh slot and answers the dump.
std::string lexdump(const std::string& script) {
    Handle stop = stophandle(script);
    // Room for 16 atoms, fewer than several of the goldens give, so their lists also have to grow
    // on the way.
    Handle list = NewHandle(Size(16 * sizeof(Atom)));
    HierSlot slot{};
    // -1 marks an empty chain. Zero cannot, because 0 is the index of the first atom.
    slot.firstcommand = slot.firstfunction = -1;
    EXPECT_EQ(atomize(stop, list, &slot), 0);
    // The dump quotes source bytes from the stop handle, so it has to be made before the handles
    // are disposed.
    std::string dump = dumpatoms(list, stop, &slot);
    DisposeHandle(stop);
    DisposeHandle(list);
    return dump;
}

// A script and the exact listing it must give. The listing is compared as one string, so a change
// in an id, an offset, a length or a link shows up as a difference.
struct Golden {
    const char* name;
    // The script's bytes without a stop; lexdump adds the CR and NUL, which is why each listing
    // closes with an end-of-line atom and an end atom beyond the script.
    std::string script;
    // A raw string, so \r, \0 and \xNN in it are the characters the dump prints, not control
    // bytes. The fifth number of a row is the link. In the handler golden the name atoms carry it:
    // 1 to 19 to 40 for on, 9 to 33 for function, with -1 at the end of each chain. In the nested
    // try golden, the outer try at atom 0 leads to its catch at 15 and that to its end at 18,
    // while the inner one runs 2, 6, 12.
    const char* dump;
};

// Some results are easy to misread. In the first script the CR at 20 ends a line with a statement
// and becomes atom 4, while the CR at 31 ends a line that is all comment and gives nothing. In the
// second, the continuation swallows its CR, so the + at 22 is followed directly by the 2 at 41;
// the repeated CRs at 50 to 52 give no atoms, but the line holding one space does, at 59. In the
// operator script 5--3 is the number 5 and a comment, not a subtraction.
const Golden goldens[] = {
    {"a comment after a statement keeps its line end; one on its own line leaves nothing",
     "put 1 into x -- note\r-- comment\rbeep",
     R"(slot on=-1 function=-1
0 2166 0 3 -1 put
1 3 4 1 -1 1
2 10016 6 4 -1 into
3 4 11 1 -1 x
4 0 20 1 -1 \r
5 2009 32 4 -1 beep
6 0 36 1 -1 \r
7 1 37 1 -1 \0
)"},
    {"a leading comment, a continuation, blank lines and a line of spaces",
     "-- head comment\rput 1 + \xC2 trailing words\r2 into x\r\r\r\rbeep\r \rbeep",
     R"(slot on=-1 function=-1
0 0 15 1 -1 \r
1 2166 16 3 -1 put
2 3 20 1 -1 1
3 1008 22 1 -1 +
4 3 41 1 -1 2
5 10016 43 4 -1 into
6 4 48 1 -1 x
7 0 49 1 -1 \r
8 2009 53 4 -1 beep
9 0 57 1 -1 \r
10 0 59 1 -1 \r
11 2009 60 4 -1 beep
12 0 64 1 -1 \r
13 1 65 1 -1 \0
)"},
    {"if then else on one line: else gets a line end made from the atom before it", "if a then b else c",
     R"(slot on=-1 function=-1
0 10015 0 2 -1 if
1 11003 3 1 -1 a
2 10025 5 4 -1 then
3 4 10 1 -1 b
4 0 10 1 -1 b
5 10010 12 4 -1 else
6 4 17 1 -1 c
7 0 18 1 -1 \r
8 1 19 1 -1 \0
)"},
    {"if then else on several lines: a leading then takes the place of the line end",
     "if a\rthen b\relse c\rif a then\rb\relse if d then e",
     R"(slot on=-1 function=-1
0 10015 0 2 -1 if
1 11003 3 1 -1 a
2 10025 5 4 -1 then
3 4 10 1 -1 b
4 0 11 1 -1 \r
5 10010 12 4 -1 else
6 4 17 1 -1 c
7 0 18 1 -1 \r
8 10015 19 2 -1 if
9 11003 22 1 -1 a
10 10025 24 4 -1 then
11 0 28 1 -1 \r
12 4 29 1 -1 b
13 0 30 1 -1 \r
14 10010 31 4 -1 else
15 10015 36 2 -1 if
16 4 39 1 -1 d
17 10025 41 4 -1 then
18 4 46 1 -1 e
19 0 47 1 -1 \r
20 1 48 1 -1 \0
)"},
    {"numbers, exponents and words with digits and periods",
     "1e5 2.5E-3 .5 1e+5 3x 1.2.3 . 1e 7e-x x.y card1 x.",
     R"(slot on=-1 function=-1
0 3 0 3 -1 1e5
1 3 4 6 -1 2.5E-3
2 3 11 2 -1 .5
3 3 14 1 -1 1
4 4 15 1 -1 e
5 1008 16 1 -1 +
6 3 17 1 -1 5
7 3 19 1 -1 3
8 4 20 1 -1 x
9 3 22 5 -1 1.2.3
10 3 28 1 -1 .
11 3 30 1 -1 1
12 4 31 1 -1 e
13 3 33 1 -1 7
14 4 34 1 -1 e
15 1001 35 1 -1 -
16 4 36 1 -1 x
17 4 38 3 -1 x.y
18 4 42 5 -1 card1
19 4 48 2 -1 x.
20 0 50 1 -1 \r
21 1 51 1 -1 \0
)"},
    {"quoted literals: MacRoman bytes inside, no closing quote, no escapes",
     "put \"caf\x8E \xC2 \xAD\xB2\xB3\" into x\rput \"abc\rput \"\" & \"a\"\"b\"",
     R"(slot on=-1 function=-1
0 2166 0 3 -1 put
1 2 4 12 -1 "caf\x8E \xC2 \xAD\xB2\xB3"
2 10016 17 4 -1 into
3 4 22 1 -1 x
4 0 23 1 -1 \r
5 2166 24 3 -1 put
6 2 28 4 -1 "abc
7 0 32 1 -1 \r
8 2166 33 3 -1 put
9 2 37 2 -1 ""
10 1009 40 1 -1 &
11 2 42 3 -1 "a"
12 2 45 3 -1 "b"
13 0 48 1 -1 \r
14 1 49 1 -1 \0
)"},
    {"every operator, the two-character ones without spaces, and a comment after a number",
     "a - b ( ) , ^ * / + = \xAD \xB2 \xB3 && & <= <> < >= >\ra<>b a<=b a&&b a>=b a>b 5--3",
     R"(slot on=-1 function=-1
0 11003 0 1 -1 a
1 1001 2 1 -1 -
2 4 4 1 -1 b
3 5 6 1 -1 (
4 6 8 1 -1 )
5 5024 10 1 -1 ,
6 1003 12 1 -1 ^
7 1004 14 1 -1 *
8 1005 16 1 -1 /
9 1008 18 1 -1 +
10 1018 20 1 -1 =
11 1019 22 1 -1 \xAD
12 1013 24 1 -1 \xB2
13 1014 26 1 -1 \xB3
14 1010 28 2 -1 &&
15 1009 31 1 -1 &
16 1013 33 2 -1 <=
17 1019 36 2 -1 <>
18 1011 39 1 -1 <
19 1014 41 2 -1 >=
20 1012 44 1 -1 >
21 0 45 1 -1 \r
22 11003 46 1 -1 a
23 1019 47 2 -1 <>
24 4 49 1 -1 b
25 11003 51 1 -1 a
26 1013 52 2 -1 <=
27 4 54 1 -1 b
28 11003 56 1 -1 a
29 1010 57 2 -1 &&
30 4 59 1 -1 b
31 11003 61 1 -1 a
32 1014 62 2 -1 >=
33 4 64 1 -1 b
34 11003 66 1 -1 a
35 1012 67 1 -1 >
36 4 68 1 -1 b
37 3 70 1 -1 5
38 0 74 1 -1 \r
39 1 75 1 -1 \0
)"},
    {"punctuation gives one-character words; card window reads as this window",
     "x : ; \x08 ! ? @ [ \\ ` \xA5\rthe card window\rcard window",
     R"(slot on=-1 function=-1
0 4 0 1 -1 x
1 4 2 1 -1 :
2 4 4 1 -1 ;
3 4 6 1 -1 \x08
4 4 8 1 -1 !
5 4 10 1 -1 ?
6 4 12 1 -1 @
7 4 14 1 -1 [
8 4 16 1 -1 \x5C
9 4 18 1 -1 `
10 4 20 1 -1 \xA5
11 0 21 1 -1 \r
12 10022 22 3 -1 the
13 11390 26 4 -1 card
14 11443 31 6 -1 window
15 0 37 1 -1 \r
16 11390 38 4 -1 card
17 11443 43 6 -1 window
18 0 49 1 -1 \r
19 1 50 1 -1 \0
)"},
    {"handler chains: first-handler fields and links; on inside a line is no handler head",
     "on mouseUp\rbeep\rend mouseUp\rfunction length s\rreturn 1\rend length\r\ron foo x\rpass foo\rend foo\r"
     "put on bar\rfunction twice n\rend twice\ron mouseUp\rend mouseUp",
     R"(slot on=1 function=9
0 11264 0 2 -1 on
1 2126 3 7 19 mouseUp
2 0 10 1 -1 \r
3 2009 11 4 -1 beep
4 0 15 1 -1 \r
5 10011 16 3 -1 end
6 2126 20 7 -1 mouseUp
7 0 27 1 -1 \r
8 11150 28 8 -1 function
9 3112 37 6 33 length
10 4 44 1 -1 s
11 0 45 1 -1 \r
12 5007 46 6 -1 return
13 3 53 1 -1 1
14 0 54 1 -1 \r
15 10011 55 3 -1 end
16 3112 59 6 -1 length
17 0 65 1 -1 \r
18 11264 67 2 -1 on
19 4 70 3 40 foo
20 4 74 1 -1 x
21 0 75 1 -1 \r
22 2155 76 4 -1 pass
23 4 81 3 -1 foo
24 0 84 1 -1 \r
25 10011 85 3 -1 end
26 4 89 3 -1 foo
27 0 92 1 -1 \r
28 2166 93 3 -1 put
29 11264 97 2 -1 on
30 4 100 3 -1 bar
31 0 103 1 -1 \r
32 11150 104 8 -1 function
33 4 113 5 -1 twice
34 4 119 1 -1 n
35 0 120 1 -1 \r
36 10011 121 3 -1 end
37 4 125 5 -1 twice
38 0 130 1 -1 \r
39 11264 131 2 -1 on
40 2126 134 7 -1 mouseUp
41 0 141 1 -1 \r
42 10011 142 3 -1 end
43 2126 146 7 -1 mouseUp
44 0 153 1 -1 \r
45 1 154 1 -1 \0
)"},
    {"nested try and switch, the text beginning with try: forward links from each opener to its end;\n"
     "exit try and exit switch unlinked",
     "try\rtry\rbeep\rcatch e\rexit try\rend try\rcatch f\rend try\rswitch x\rcase 1\rswitch y\rcase 2\r"
     "exit switch\rend switch\rcase 3\rend switch",
     R"(slot on=-1 function=-1
0 10024 0 3 15 try
1 0 3 1 -1 \r
2 10024 4 3 6 try
3 0 7 1 -1 \r
4 2009 8 4 -1 beep
5 0 12 1 -1 \r
6 10005 13 5 12 catch
7 4 19 1 -1 e
8 0 20 1 -1 \r
9 10013 21 4 -1 exit
10 10024 26 3 -1 try
11 0 29 1 -1 \r
12 10011 30 3 -1 end
13 10024 34 3 -1 try
14 0 37 1 -1 \r
15 10005 38 5 18 catch
16 4 44 1 -1 f
17 0 45 1 -1 \r
18 10011 46 3 -1 end
19 10024 50 3 -1 try
20 0 53 1 -1 \r
21 10021 54 6 24 switch
22 4 61 1 -1 x
23 0 62 1 -1 \r
24 10004 63 4 39 case
25 3 68 1 -1 1
26 0 69 1 -1 \r
27 10021 70 6 30 switch
28 4 77 1 -1 y
29 0 78 1 -1 \r
30 10004 79 4 36 case
31 3 84 1 -1 2
32 0 85 1 -1 \r
33 10013 86 4 -1 exit
34 10021 91 6 -1 switch
35 0 97 1 -1 \r
36 10011 98 3 -1 end
37 10021 102 6 -1 switch
38 0 108 1 -1 \r
39 10004 109 4 42 case
40 3 114 1 -1 3
41 0 115 1 -1 \r
42 10011 116 3 -1 end
43 10021 120 6 -1 switch
44 0 126 1 -1 \r
45 1 127 1 -1 \0
)"},
    {"an unclosed switch: links stay backwards and the innermost member ends at -1",
     "switch x\rcase 1\rswitch y\rcase 2\rcase 3",
     R"(slot on=-1 function=-1
0 10021 0 6 -1 switch
1 4 7 1 -1 x
2 0 8 1 -1 \r
3 10004 9 4 0 case
4 3 14 1 -1 1
5 0 15 1 -1 \r
6 10021 16 6 3 switch
7 4 23 1 -1 y
8 0 24 1 -1 \r
9 10004 25 4 6 case
10 3 30 1 -1 2
11 0 31 1 -1 \r
12 10004 32 4 -1 case
13 3 37 1 -1 3
14 0 38 1 -1 \r
15 1 39 1 -1 \0
)"},
    {"the empty text", "", R"(slot on=-1 function=-1
0 0 0 1 -1 \r
1 1 1 1 -1 \0
)"},
};

// Lexing with a slot sets handler flags in interpreterown(), which outlives a single test. The
// fixture clears them, so that the flags a test finds come from its own scripts.
class Lexer : public ::testing::Test {
  protected:
    void SetUp() override {
        tokenhashtable();  // the dictionary is built on first use; build it outside the allocation counts
        std::memset(interpreterown().comhandlerflags, 0, sizeof interpreterown().comhandlerflags);
        std::memset(interpreterown().funhandlerflags, 0, sizeof interpreterown().funhandlerflags);
    }
};

// Expects instead of asserting, so one changed listing does not hide the results of the scripts
// after it.
TEST_F(Lexer, GoldenDumps) {
    for (const Golden& g : goldens) EXPECT_EQ(lexdump(g.script), g.dump) << g.name;
}

// Three names set a flag: mouseUp, length and value. The others must not: foo is no builtin, the
// on after put does not begin its line, and in "on on" the name is itself the keyword on, whose id
// 11264 lies outside the command ids.
TEST_F(Lexer, HandlerFlagsMarkOnlyBuiltinsThatScriptsHandle) {
    lexdump("on mouseUp\rend mouseUp\rfunction length s\rend length\ron foo\rend foo\rput on beep\r"
            "on on\rfunction value\r");
    std::vector<int> commands, functions;
    // Flag i belongs to the command id 2001 + i, so the loop covers 2001 to 2246. For mouseUp, id
    // 2126, that is flag 125.
    for (int i = 0; i < 246; i++)
        if (interpreterown().comhandlerflags[i]) commands.push_back(2001 + i);
    // Function ids count from 3001 in the same way: length, 3112, is flag 111, and value, 3271, is
    // flag 270.
    for (int i = 0; i < 281; i++)
        if (interpreterown().funhandlerflags[i]) functions.push_back(3001 + i);
    EXPECT_EQ(commands, std::vector<int>{2126});
    EXPECT_EQ(functions, (std::vector<int>{3112, 3271}));

    // Without a slot no handler chain is built and no flag is set.
    std::memset(interpreterown().comhandlerflags, 0, sizeof interpreterown().comhandlerflags);
    // The same handler that set a flag above, so the null slot is what makes the difference.
    Handle stop = stophandle("on mouseUp\rend mouseUp");
    Handle list = NewHandle(0);
    ASSERT_EQ(atomize(stop, list, nullptr), 0);
    // Atom 1 is the handler's name, the atom that carries the chain link; atom 0 is the word on.
    EXPECT_EQ(atomsof(list)[1].link, -1);
    EXPECT_EQ(interpreterown().comhandlerflags[2126 - 2001], 0);
    DisposeHandle(stop);
    DisposeHandle(list);
}

// The atoms are on, a, CR, function, b, CR, on, c, numbered 0 to 7. An empty command chain would
// get its head at a, atom 1, but the preset 7 has to stay, while the empty function chain takes b,
// atom 4. The finished list needs 10 places and starts with 4; links are indices, not pointers, so
// they stay right when the list grows.
TEST_F(Lexer, SlotChainHeadsAlreadySetAreKept) {
    Handle stop = stophandle("on a\rfunction b\ron c");
    Handle list = NewHandle(Size(4 * sizeof(Atom)));
    HierSlot slot{};
    slot.firstcommand = 7;
    slot.firstfunction = -1;
    ASSERT_EQ(atomize(stop, list, &slot), 0);
    EXPECT_EQ(slot.firstcommand, 7);
    EXPECT_EQ(slot.firstfunction, 4);
    EXPECT_EQ(atomsof(list)[1].link, 7);  // the chain itself is still linked
    DisposeHandle(stop);
    DisposeHandle(list);
}

// The text handle holds exactly the text, no stop: every scan that runs to a line end meets the end of
// the handle instead, which the sanitizer would report as a read past the block.
TEST_F(Lexer, NeverReadsPastTheTextItIsGiven) {
    // Each text but the plain ones breaks off where a scan would look for more: an open literal, a
    // comment or continuation without its CR, an exponent without digits, the first half of a
    // possible two-character operator, an on without a name.
    const char* endings[] = {
        "put \"abc", "put 1 -- a comment", "put 1 + \xC2", "put 1e", "put 1e-", "a <", "a &", "a -",
        "put abc",   "put 12.5",           "on",           "\r\r"};
    for (const char* text : endings) {
        Handle h = hand(text);
        Handle list = NewHandle(0);
        // The size is passed in because the bytes hold no stop that could mark the end.
        ASSERT_EQ(atomizetext(h, GetHandleSize(h), list, nullptr), 0) << text;
        std::vector<Atom> atoms = atomsof(list);
        ASSERT_FALSE(atoms.empty());
        EXPECT_EQ(atoms.back().id, atom_endofhand) << text;
        EXPECT_EQ(atoms.back().offset, int32_t(strlen(text))) << text;
        // The end atom, id 1, stands behind the last byte and yet has length 1, so its length is
        // left out of the bound.
        for (const Atom& a : atoms) EXPECT_LE(a.offset + (a.id == 1 ? 0 : a.length), int32_t(strlen(text)));
        // atomize over the same handle stops at its end as well
        ASSERT_EQ(atomize(h, list, nullptr), 0);
        // The list handle is used a second time, so an equal count also shows that the new atoms
        // replaced the old ones and were not added behind them.
        EXPECT_EQ(atomsof(list).size(), atoms.size()) << text;
        DisposeHandle(h);
        DisposeHandle(list);
    }
}

TEST_F(Lexer, AScriptIsLexedWithoutItsTrailer) {
    // A script handle: the text, then a 24-byte trailer whose bytes would lex as words and a literal.
    std::string text = "on mouseUp\rbeep\rend mouseUp";
    std::string trailer = "zz \"open literal zzzzzzz";
    // The 24 is subtracted again below; a trailer of another length would move the place where the
    // text ends.
    ASSERT_EQ(trailer.size(), 24u);
    Handle script = hand(text + trailer);
    Handle list = NewHandle(Size(16 * sizeof(Atom)));
    HierSlot slot{};
    slot.firstcommand = slot.firstfunction = -1;
    ASSERT_EQ(atomizetext(script, GetHandleSize(script) - 24, list, &slot), 0);
    // The text ends at 27. The line end there covers no byte, since no CR stands in the handle,
    // and the end atom shows a z only because the dump reads on into the trailer's first byte.
    EXPECT_EQ(dumpatoms(list, script, &slot), R"(slot on=1 function=-1
0 11264 0 2 -1 on
1 2126 3 7 -1 mouseUp
2 0 10 1 -1 \r
3 2009 11 4 -1 beep
4 0 15 1 -1 \r
5 10011 16 3 -1 end
6 2126 20 7 -1 mouseUp
7 0 27 0 -1 
8 1 27 1 -1 z
)");
    // A length past the handle is cut to it; a negative one lexes an empty text, which is one line.
    ASSERT_EQ(atomizetext(script, 1 << 30, list, nullptr), 0);
    // 27 + 24 = 51, the end of the handle and not the length asked for; the literal opened in the
    // trailer finds no closing quote and runs up to there.
    EXPECT_EQ(atomsof(list).back().offset, int32_t(text.size() + trailer.size()));
    ASSERT_EQ(atomizetext(script, -5, list, nullptr), 0);
    EXPECT_EQ(atomsof(list).size(), 2u);
    DisposeHandle(script);
    DisposeHandle(list);
}

// A NUL ends the text where it stands, inside its line or not: the list ends there with the end atom
// alone. Lexed as a message, a line the text leaves open still ends before the list does.
TEST_F(Lexer, ANulInsideTheTextEndsIt) {
    struct Case {
        // Texts with a NUL are built with an explicit byte count, because a plain literal would be
        // cut at the NUL.
        std::string text;
        std::vector<int32_t> ids;   // of the stop handle of the text
        // Differs from ids only where the stop handle leaves the last line open: "beep", NUL, "put
        // 1" gives beep and the end there, but beep, a line end and the end here.
        std::vector<int32_t> sent;  // of the text lexed as a message
        // Where the end atom of the stop handle's list stands. For the literal that holds a NUL,
        // the text has 9 bytes, so the stop's CR is at 9 and its NUL at 10. For the last case the
        // continuation takes the CR at 7 and the end stands at 8.
        int32_t at;
    } cases[] = {
        {std::string("beep\0put 1", 10),
         {atom_beep, atom_endofhand},
         {atom_beep, atom_endofline, atom_endofhand},
         4},
        {std::string("beep\r\0put 1", 11),
         {atom_beep, atom_endofline, atom_endofhand},
         {atom_beep, atom_endofline, atom_endofhand},
         5},
        {std::string("put \"a\0b\"", 9),
         {atom_put, atom_strdata, atom_endofline, atom_endofhand},
         {atom_put, atom_strdata, atom_endofline, atom_endofhand},
         10},  // a literal holds it
        {std::string("\0beep", 5), {atom_endofhand}, {atom_endofline, atom_endofhand}, 0},  // an empty line
        {"put 1 \xC2",
         {atom_put, atom_numdata, atom_endofhand},
         {atom_put, atom_numdata, atom_endofline, atom_endofhand},
         8},  // a continuation takes the stop's CR
    };
    // Compares ids only, since the places are checked separately through the offset of the end
    // atom.
    auto idsof = [](Handle list) {
        std::vector<int32_t> ids;
        for (const Atom& a : atomsof(list)) ids.push_back(a.id);
        return ids;
    };
    for (const Case& c : cases) {
        Handle stop = stophandle(c.text);
        Handle list = NewHandle(0);
        ASSERT_EQ(atomize(stop, list, nullptr), 0);
        EXPECT_EQ(idsof(list), c.ids) << c.text;
        EXPECT_EQ(atomsof(list).back().offset, c.at) << c.text;
        DisposeHandle(list);
        DisposeHandle(stop);

        // The same text as a message, by two of the three ways: the atoms before the NUL, their line's
        // end, and the end, both standing at the NUL when it cut the line short.
        Handle text = hand(c.text), tokens = nilhandle;
        ASSERT_EQ(tokenize(text, &tokens), 0);
        EXPECT_EQ(idsof(tokens), c.sent) << c.text;
        Handle messagestop = nilhandle, message = nilhandle;
        // tokenize has by now put CR and NUL behind this same text, so this call starts from bytes
        // that already carry a stop. The list still ends at the first NUL outside a literal, which
        // is why both end offsets must agree.
        buildlongmess(text, &messagestop, &message);
        EXPECT_EQ(idsof(message), c.sent) << c.text;
        EXPECT_EQ(atomsof(message).back().offset, atomsof(tokens).back().offset) << c.text;
        DisposeHandle(text);
        DisposeHandle(tokens);
        DisposeHandle(messagestop);
        DisposeHandle(message);
    }
}

// The two entry points are one lexer: bare bytes give the atoms of the stop handle of the same text,
// but that the end-of-line atom of the stop's CR covers no byte and the end atom stands at the text's
// end. A continuation takes the stop's CR in both, and the line it leaves open ends with the end atom.
TEST_F(Lexer, BareTextLexesAsItsStopHandle) {
    struct Case {
        std::string text;
        // The ids of the bare bytes, to which the stop handle's list is then held as well. A last
        // line made of one space gives a second end-of-line atom, a last line that is all comment
        // gives none, and neither does the nothing after a final CR; the wholly empty text still
        // counts as one line.
        std::vector<int32_t> ids;
    } cases[] = {
        {"put 1 \xC2 junk", {atom_put, atom_numdata, atom_endofhand}},
        {"beep \xC2", {atom_beep, atom_endofhand}},
        {"put 1 + \xC2\r2",
         {atom_put, atom_numdata, atom_plus, atom_numdata, atom_endofline, atom_endofhand}},
        {"beep", {atom_beep, atom_endofline, atom_endofhand}},
        {"beep\r", {atom_beep, atom_endofline, atom_endofhand}},
        {"beep\r ", {atom_beep, atom_endofline, atom_endofline, atom_endofhand}},
        {"beep\r-- note", {atom_beep, atom_endofline, atom_endofhand}},
        {"put \"open", {atom_put, atom_strdata, atom_endofline, atom_endofhand}},
        {"", {atom_endofline, atom_endofhand}},
        {std::string("beep\0\xC2", 6), {atom_beep, atom_endofhand}},
    };
    for (const Case& c : cases) {
        // Taken from the string and not by searching for a NUL, since one text holds a NUL with a
        // byte after it.
        const int32_t size = int32_t(c.text.size());
        Handle stop = stophandle(c.text), bare = hand(c.text);
        Handle fromstop = NewHandle(0), frombare = NewHandle(0);
        ASSERT_EQ(atomize(stop, fromstop, nullptr), 0);
        ASSERT_EQ(atomizetext(bare, size, frombare, nullptr), 0);
        const std::vector<Atom> a = atomsof(fromstop), b = atomsof(frombare);
        std::vector<int32_t> ids;
        for (const Atom& x : b) ids.push_back(x.id);
        EXPECT_EQ(ids, c.ids) << c.text;
        // Must stop the test when it fails, because the loop below uses one index for both lists.
        ASSERT_EQ(a.size(), b.size()) << c.text;
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i].id, b[i].id) << c.text << " atom " << i;
            EXPECT_EQ(a[i].link, b[i].link) << c.text << " atom " << i;
            // Atoms standing at the text's end are left out, as they differ by design. For "beep"
            // the stop handle gives a line end at 4 of length 1 and the end at 5; the bare bytes
            // give a line end at 4 of length 0 and the end at 4.
            if (b[i].offset < size) {
                EXPECT_EQ(a[i].offset, b[i].offset) << c.text << " atom " << i;
                EXPECT_EQ(a[i].length, b[i].length) << c.text << " atom " << i;
            }
            // With a line end of length 1 at the text's end, "beep" would reach 5 and fail against
            // its size of 4.
            EXPECT_LE(b[i].offset + (b[i].id == atom_endofhand ? 0 : b[i].length), size) << c.text;
        }
        // Without a NUL the list ends at the text's size; "beep", NUL, \xC2 has 6 bytes but ends
        // at 4.
        EXPECT_EQ(b.back().offset,
                  c.text.find('\0') == std::string::npos ? size : int32_t(c.text.find('\0')));
        DisposeHandle(stop);
        DisposeHandle(bare);
        DisposeHandle(fromstop);
        DisposeHandle(frombare);
    }
}

// Both lengths are beyond a signed 16-bit number, and the literal's is beyond an unsigned one too,
// so an atom that kept its length in 16 bits would fail here.
TEST_F(Lexer, LongLiteralsAndWords) {
    std::string literal = "\"" + std::string(100000, 'x') + "\"";
    std::string word = "w" + std::string(40000, 'o');
    Handle stop = stophandle("put " + literal + " into " + word);
    Handle list = NewHandle(Size(2 * sizeof(Atom)));
    ASSERT_EQ(atomize(stop, list, nullptr), 0);
    std::vector<Atom> atoms = atomsof(list);
    ASSERT_EQ(atoms.size(), 6u);
    EXPECT_EQ(atoms[1].id, atom_strdata);
    EXPECT_EQ(atoms[1].offset, 4);
    // 100000 letters and the two quotes, which belong to the atom.
    EXPECT_EQ(atoms[1].length, 100002);
    EXPECT_EQ(atoms[2].id, atom_into);
    EXPECT_EQ(atoms[3].id, atom_unknown);  // longer than any keyword
    EXPECT_EQ(atoms[3].length, 40001);
    // The line end follows 4 bytes of "put ", the literal, 6 bytes of " into " and the word, which
    // puts it at 140013.
    EXPECT_EQ(atoms[4].offset, 4 + 100002 + 6 + 40001);
    DisposeHandle(stop);
    DisposeHandle(list);
}

// Each line gives five atoms, add, 1, to, x and the line end, so 1500 lines give 7500 and the end
// atom makes 7501. The script already ends with a CR, so the stop's own CR closes an empty line
// and adds nothing.
TEST_F(Lexer, ListsGrowAndEndSizedExactly) {
    std::string script;
    for (int i = 0; i < 1500; i++) script += "add 1 to x\r";  // 7,500 atoms
    Handle stop = stophandle(script);
    Handle list = NewHandle(Size(16 * sizeof(Atom)));
    ASSERT_EQ(atomize(stop, list, nullptr), 0);
    // The size must be exact, because readers such as atomsof take the number of atoms from it and
    // would otherwise count spare places as atoms.
    ASSERT_EQ(GetHandleSize(list), Size(7501 * sizeof(Atom)));
    std::vector<Atom> atoms = atomsof(list);
    EXPECT_EQ(atoms[7495].id, atom_add);
    // Atom 7495 opens the last line, number 1499 counted from 0, and each line is 11 bytes long
    // with its CR.
    EXPECT_EQ(atoms[7495].offset, 1499 * 11);
    EXPECT_EQ(atoms[7499].id, atom_endofline);
    EXPECT_EQ(atoms[7500].id, atom_endofhand);
    for (const Atom& a : atoms) {
        // A lexed atom gives its place by offset and length; its text pointer stays null.
        EXPECT_EQ(a.text, nullptr);
    }
    DisposeHandle(stop);
    DisposeHandle(list);
}

// A list that cannot grow: the fatal path is taken over by a hook that returns, so the lexer goes on
// with the wrappers' failure answers. It must stop, keep the list ended and answer 37.
int16_t fatalcalls = 0;
// Returns to its caller, which is what lets the test see the answer of atomize after the failure.
void returninghook(int16_t, const char*, const char*, int, const char*) {
    fatalcalls++;
}

// The 400 lines need 801 places and the list has 8, so the growth that is made to fail is certain
// to be asked for.
TEST_F(Lexer, AListThatCannotGrowIsEndedAndAnswers37) {
    std::string script;
    for (int i = 0; i < 400; i++) script += "beep\r";
    Handle stop = stophandle(script);
    Handle list = NewHandle(Size(8 * sizeof(Atom)));
    FatalHook old = setfatalhook(returninghook);
    fatalcalls = 0;
    // Armed after the handles are made, so that the first allocation to fail is the list's growth;
    // the fixture has built the dictionary beforehand for the same reason.
    MemTestFailAllocation(1, 2);  // the growth and its retry
    int16_t err = atomize(stop, list, nullptr);
    MemTestFailAllocation(0);
    // Put back before the checks, because a failing ASSERT_EQ leaves the function and later tests
    // would then run with the counting hook.
    setfatalhook(old);
    EXPECT_EQ(err, 37);
    // Two allocations failed, the growth and its retry, but they are reported once.
    EXPECT_EQ(fatalcalls, 1);
    // The 8 places hold four lines of two atoms, beep and its line end, and leave none for the end
    // atom. So the fourth line is given up: three lines and the end make 7.
    std::vector<Atom> atoms = atomsof(list);
    // Cut after its last whole line that leaves room for the end.
    ASSERT_EQ(atoms.size(), 7u);
    EXPECT_EQ(atoms[6].id, atom_endofhand);
    EXPECT_EQ(atoms[5].id, atom_endofline);
    EXPECT_EQ(atoms[4].id, atom_beep);
    DisposeHandle(stop);
    DisposeHandle(list);
}

// The text is a good one, so the 37 comes from the list. It is the same answer as for a list that
// cannot grow.
TEST_F(Lexer, AListThatIsNoHandleAnswers37) {
    Handle stop = stophandle("beep");
    EXPECT_EQ(atomize(stop, nilhandle, nullptr), 37);
    DisposeHandle(stop);
}

TEST(AtomLists, AddatomGrowsAndClearsLinkAndText) {
    Handle list = NewHandle(0);
    // Both are counted in atoms and kept by the caller; addatom updates them through the pointers,
    // here from 0 and 0 to 1 and atomgrowth.
    int32_t count = 0, capacity = 0;
    Atom a{};
    a.id = 2009;
    a.length = 4;
    a.offset = 12;
    // The link and the text pointer are set to values that must not arrive in the list, so that -1
    // and null below show they were cleared.
    a.link = 99;
    a.text = reinterpret_cast<const uint8_t*>("\x01x");
    addatom(list, &a, &count, &capacity);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(capacity, atomgrowth);
    // The list grows by a whole step at once, so only the first of its places has been written at
    // this point.
    EXPECT_EQ(GetHandleSize(list), Size(atomgrowth * sizeof(Atom)));
    Atom got = atomsof(list)[0];
    EXPECT_EQ(got.id, 2009);
    EXPECT_EQ(got.offset, 12);
    EXPECT_EQ(got.length, 4);
    EXPECT_EQ(got.link, -1);
    EXPECT_EQ(got.text, nullptr);
    // A capacity larger than the handle is not trusted.
    count = atomgrowth;
    // The handle has atomgrowth places, so a write at index atomgrowth would land behind the block
    // although this capacity claims five more. The count that stays as it was shows that no atom
    // was added.
    capacity = atomgrowth + 5;
    addatom(list, &a, &count, &capacity);
    EXPECT_EQ(count, atomgrowth);
    DisposeHandle(list);
}

// The text handle is changed in place: it grows from 12 to 14 bytes and the offsets in the list
// refer to it, so the caller needs it for as long as the atoms are read.
TEST(AtomLists, TokenizeAppendsTheStopToTheCallersText) {
    Handle text = hand("put 1 into x");
    Handle list = nilhandle;
    ASSERT_EQ(tokenize(text, &list), 0);
    ASSERT_EQ(GetHandleSize(text), 14);
    EXPECT_EQ(HandlePtr(text)[12], 13);
    EXPECT_EQ(HandlePtr(text)[13], 0);
    EXPECT_EQ(dumpatoms(list, text), R"(0 2166 0 3 -1 put
1 3 4 1 -1 1
2 10016 6 4 -1 into
3 4 11 1 -1 x
4 0 12 1 -1 \r
5 1 13 1 -1 \0
)");
    DisposeHandle(list);
    DisposeHandle(text);
    // The variable still holds the handle disposed above, so the nilhandle expected next shows
    // that a failing call overwrites the result instead of leaving an old handle in it.
    EXPECT_EQ(tokenize(nilhandle, &list), 37);
    EXPECT_EQ(list, nilhandle);
}

// Ignores its argument and answers 1; installed as the nomemory hook, it makes buildlongmess fail
// to get its text handle.
int16_t refusinghook(int32_t) {
    return 1;
}

TEST(AtomLists, BuildmessAndBuildlongmess) {
    Handle stop = nilhandle, list = nilhandle;
    // The text is given with its length in the first byte, here 10, and needs no NUL of its own.
    buildmess(reinterpret_cast<const uint8_t*>("\x0a"
                                               "go next cd"),
              &stop, &list);
    // The 10 letters, the CR and the NUL.
    ASSERT_EQ(GetHandleSize(stop), 12);
    // Comparing 12 bytes takes in the literal's own closing NUL, which stands for the stop's NUL.
    EXPECT_EQ(std::memcmp(HandlePtr(stop), "go next cd\r", 12), 0);
    EXPECT_EQ(dumpatoms(list, stop), R"(0 2091 0 2 -1 go
1 10018 3 4 -1 next
2 11040 8 2 -1 cd
3 0 10 1 -1 \r
4 1 11 1 -1 \0
)");
    // Both handles made by the call belong to the caller, who disposes them one by one.
    DisposeHandle(stop);
    DisposeHandle(list);

    Handle text = hand("beep 3");
    // Writes new handles over both variables, so the earlier pair had to be disposed first.
    buildlongmess(text, &stop, &list);
    EXPECT_EQ(GetHandleSize(text), 6);  // the caller's text is left alone
    ASSERT_EQ(GetHandleSize(stop), 8);
    EXPECT_EQ(atomsof(list).size(), 4u);
    EXPECT_EQ(atomsof(list)[0].id, atom_beep);
    DisposeHandle(stop);
    DisposeHandle(list);

    // No memory for the text: no stop handle, and a list that holds only its end.
    {
        // Made before the hook is replaced, and gone with the closing brace, so the refusal is
        // confined to this one call.
        KeepState keep(mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.memory.nomemory = refusinghook;
        buildlongmess(text, &stop, &list);
    }
    EXPECT_EQ(stop, nilhandle);
    // Even after the failure the list is a real handle with an end atom, so code that reads up to
    // the end atom finds one, and the caller still has to dispose it.
    ASSERT_EQ(atomsof(list).size(), 1u);
    EXPECT_EQ(atomsof(list)[0].id, atom_endofhand);
    DisposeHandle(list);
    DisposeHandle(text);
}

}  // namespace
