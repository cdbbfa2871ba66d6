#include "runtime/interpreter/chunkRT.h"

#include "runtime/interpreter/chunkRT_testkit.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_put.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace chunkkit;

namespace {

class ChunkExpressions : public ::testing::Test {
  protected:
    KeepLexHooks keep;
    Vars vars;
    void SetUp() override { setup(); }

    // Evaluates the chunk expression at the start of `source`: the error, and the text in *out.
    int16_t eval(const std::string& source, std::string* out, int32_t* count = nullptr) {
        Line l(source);
        fred value{};
        int32_t n = 0;
        int16_t err = sourcechunk(nullptr, l.atoms(), l.script(), vars.table, &n, &value);
        if (err == 0) {
            *out = text(value);
            if (count) *count = n;
            disposfred(&value);
        }
        return err;
    }
    std::string chunk(const std::string& source) {
        std::string out = "<error>";
        int16_t err = eval(source, &out);
        EXPECT_EQ(err, 0) << source;
        return out;
    }
};

TEST_F(ChunkExpressions, ValuesOfChunks) {
    vars.set("t", "a,b,c");
    vars.set("w", "one two three");
    vars.set("q", "one \"two three\" four");
    vars.set("lines4", "l1\rl2\rl3\rl4");
    vars.set("lines5", "l1\rl2\rl3\rl4\rl5");
    vars.set("mixed", "a,b c,d");
    vars.set("oneret", "one\r");
    vars.set("twolines", "x\ra bcd e");
    struct Case {
        const char* source;
        const char* want;
    } cases[] = {
        {"item 2 of t", "b"},
        {"item 2 to 3 of t", "b,c"},
        {"item 5 of t", ""},
        {"item 0 of t", ""},
        {"char 5 to 3 of \"abcdef\"", ""},
        {"word 5 to 3 of \"a b c d e f\"", "e"},
        {"char 0 to 3 of \"abc\"", ""},
        {"char 1 to 100 of \"abc\"", "abc"},
        {"char 4 of \"abc\"", ""},
        {"word 2 of w", "two"},
        {"word 2 of q", "\"two three\""},
        {"word 3 of q", "four"},
        {"last item of \"a,b, \"", "b"},
        {"middle line of lines4", "l3"},
        {"middle line of lines5", "l3"},
        {"last char of \"abc\"", "c"},
        {"first word of w", "one"},
        {"third word of w", "three"},
        {"line 2 of oneret", ""},
        // the fixed order line, item, word, char
        {"item 2 of word 1 of mixed", "b"},
        {"word 1 of item 2 of mixed", "b"},
        {"word 1 of word 3 of \"a b c d\"", "c"},
        {"char 2 of word 2 of line 2 of twolines", "c"},
        // a chunk of a chunk in parentheses narrows the inner value
        {"char 1 of (word 2 of w)", "t"},
        // a number source is read as its text
        {"char 2 of 345", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(chunk(c.source), c.want) << c.source;
}

TEST_F(ChunkExpressions, CountsCoverTheChunkAndItsSource) {
    std::string out;
    int32_t n = 0;
    ASSERT_EQ(eval("char 1 to 2 of \"abc\" & \"x\"", &out, &n), 0);
    EXPECT_EQ(out, "ab");  // the source is one primary: & is left to the caller
    EXPECT_EQ(n, 6);
    ASSERT_EQ(eval("last item of \"a,b\"", &out, &n), 0);
    EXPECT_EQ(n, 4);
}

TEST_F(ChunkExpressions, ErrorsOfChunkParsing) {
    vars.set("n", "-1");
    vars.set("x", "abc");
    struct Case {
        const char* source;
        int16_t err;
    } cases[] = {
        {"char n of x", kErrChunkNegative}, {"char 1 to n of x", kErrChunkNegative},
        {"char 1 x", kErrChunkBadIndex},    {"char 1 to 2 x", kErrChunkNoOf},
        {"last char x", kErrChunkNoOf},     {"x", kErrChunkNoType},
        {"first x of x", kErrChunkNoType},  {"char x of x", 13},  // a chunk number that is no whole number
        {"char 1 of nosuch", 16},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(eval(c.source, &out), c.err) << c.source;
    }
}

TEST_F(ChunkExpressions, AnyChunkFollowsTheRandomSource) {
    vars.set("t", "a,b,c,d,e,f,g");
    for (unsigned seed : {1u, 7u, 42u}) {
        srandom(seed);
        const int64_t r = random();
        const char want = char('a' + int((r * 7) >> 31));
        srandom(seed);
        EXPECT_EQ(chunk("any item of t"), std::string(1, want)) << seed;
    }
}

TEST_F(ChunkExpressions, ALiteralIndexTheFormKeepsIsReadWithoutTheEvaluator) {
    Line l("char 2 to 3 of \"abcd\"");
    // A frame whose form keeps the two numbers' values (the atoms 1 and 3 of the line).
    std::vector<CompiledAtom> notes(7);
    std::vector<NSDecimal> literals(2);
    NSDecimalFromInt64(&literals[0], 2);
    NSDecimalFromInt64(&literals[1], 3);
    notes[1].literal = 0;
    notes[3].literal = 1;
    VarFrame frame{};
    frame.first = l.atoms();
    frame.bytes = notes.size() * sizeof(Atom);
    frame.notes = notes.data();
    frame.literals = literals.data();
    for (const bool kept : {false, true}) {
        interpreterown().frame = kept ? &frame : &kNoFrame;
        fred value{};
        int32_t n = 0;
        gFactorCalls = 0;
        const int16_t err = sourcechunk(nullptr, l.atoms(), l.script(), vars.table, &n, &value);
        interpreterown().frame = &kNoFrame;
        ASSERT_EQ(err, 0);
        EXPECT_EQ(text(value), "bc");
        disposfred(&value);
        // Only the source is evaluated where the form keeps the numbers.
        EXPECT_EQ(gFactorCalls, kept ? 1 : 3) << kept;
    }
}

TEST_F(ChunkExpressions, CountingAndNarrowingSetTheDelimiterCounts) {
    fred c{};
    ASSERT_EQ(textonewfred("a,b,c", &c), 0);
    int32_t s = 0, e = 5;
    mainglobals.valuecore.addcount = 0;
    domestchunkchar(&c, 5, 5, &s, &e, atom_item);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(mainglobals.valuecore.addcount, 2);  // two commas missing before item 5
    s = 0, e = 5;
    domestchunkchar(&c, 2, 2, &s, &e, atom_item);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(mainglobals.valuecore.delcount, 1);
    s = 0, e = 5;
    domestchunkchar(&c, 3, 3, &s, &e, atom_item);
    EXPECT_EQ(mainglobals.valuecore.delcount, -1);  // runs to the end
    disposfred(&c);

    struct Count {
        const char* text;
        int16_t type;
        int32_t n;
    } counts[] = {
        {"one\r", atom_line, 1}, {"a\rb", atom_line, 2}, {"", atom_line, 0},     {"a,b, ", atom_item, 2},
        {"a,b,", atom_item, 2},  {" \r ", atom_item, 0}, {"a,,b", atom_item, 3}, {" a  b ", atom_word, 2},
        {"a\tb", atom_word, 1},  {"abc", atom_char, 3},
    };
    for (const Count& k : counts) {
        fred t{};
        ASSERT_EQ(textonewfred(k.text, &t), 0);
        EXPECT_EQ(domestcountchar(&t, 0, getfredsize(&t), k.type), k.n) << k.text << " " << k.type;
        EXPECT_EQ(countchar(&t, 0, getfredsize(&t), k.type), k.n) << k.text;
        disposfred(&t);
    }
}

// Puts through the put core into a chunk of a variable, resolving the chunk as a destination does.
class PutIntoChunks : public ChunkExpressions {
  protected:
    std::string put(const std::string& initial, const std::string& chain, const std::string& value,
                    int16_t prep, int32_t* missinglines = nullptr) {
        Handle cell = vars.set("v", initial);
        Line l(chain + " v");
        ChunkChain parsed;
        int32_t n = 0;
        EXPECT_EQ(buildchunkchain(nullptr, l.atoms(), l.script(), vars.table, &n, &parsed), 0) << chain;
        ObjectDescriptor d{};
        d.destkind = destvariable;
        d.chunkflag = 1;
        d.cell = *handfred(cell);
        formatfred(&d.cell, kFredShortText);
        d.start = 0;
        d.end = getfredsize(&d.cell);
        int32_t missing[2] = {0, 0};
        chainset(&d.cell, &parsed, &d.start, &d.end, missing);
        d.linestoadd = missing[0];
        d.itemstoadd = missing[1];
        if (d.start != 0 || mainglobals.valuecore.delcount >= 1) d.delcount = mainglobals.valuecore.delcount;
        if (missinglines) *missinglines = missing[0];
        fred v{};
        EXPECT_EQ(textonewfred(value.c_str(), &v), 0);
        EXPECT_EQ(pututil(&d, &v, prep), 0) << chain;
        return vars.get("v");
    }
};

TEST_F(PutIntoChunks, IntoLineFiveOfTwoLinesAddsTheMissingReturns) {
    int32_t missing = 0;
    EXPECT_EQ(put("a\rb", "line 5 of", "x", atom_into, &missing), "a\rb\r\r\rx");
    EXPECT_EQ(missing, 3);
    EXPECT_EQ(put("a,b", "item 4 of", "x", atom_into), "a,b,,x");
    // characters and words are never padded
    EXPECT_EQ(put("abc", "char 10 of", "x", atom_into), "abcx");
    EXPECT_EQ(put("abc", "word 10 of", "x", atom_into), "abcx");
}

TEST_F(PutIntoChunks, BeforeAfterAndIntoEveryKind) {
    struct Case {
        const char* initial;
        const char* chain;
        int16_t prep;
        const char* want;
    } cases[] = {
        {"a\rb\rc", "line 2 of", atom_into, "a\rX\rc"},
        {"a\rb\rc", "line 2 of", atom_before, "a\rXb\rc"},
        {"a\rb\rc", "line 2 of", atom_after, "a\rbX\rc"},
        {"a,b,c", "item 3 of", atom_into, "a,b,X"},
        {"a,b,c", "item 1 of", atom_before, "Xa,b,c"},
        {"a,b,c", "item 2 of", atom_after, "a,bX,c"},
        {"one two three", "word 2 of", atom_into, "one X three"},
        {"one two three", "word 2 of", atom_before, "one Xtwo three"},
        {"one two three", "word 3 of", atom_after, "one two threeX"},
        {"abc", "char 2 of", atom_into, "aXc"},
        {"abc", "char 2 of", atom_before, "aXbc"},
        {"abc", "char 2 to 3 of", atom_after, "abcX"},
        {"a b,c d\re f", "word 2 of item 2 of line 1 of", atom_into, "a b,c X\re f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(put(c.initial, c.chain, "X", c.prep), c.want) << c.chain << " " << c.prep;
}

// Two-byte text: the value layer's two-byte scanners count a two-byte character once.
TEST_F(ChunkExpressions, TwoByteCharactersCountOnce) {
    mainglobals.valuecore.twobyte = 1;
    mainglobals.valuecore.scriptcode = 1;  // Japanese: Shift_JIS lead bytes 0x81..0x9F, 0xE0..0xFC
    // "A", the two-byte character 0x82 0xA0, "B"
    vars.set("t", std::string("A\x82\xA0"
                              "B"));
    EXPECT_EQ(chunk("char 2 of t"), std::string("\x82\xA0"));
    EXPECT_EQ(chunk("char 3 of t"), "B");
    EXPECT_EQ(chunk("last char of t"), "B");
    EXPECT_EQ(chunk("char 3 to 2 of t"), "");
    mainglobals.valuecore.twobyte = 0;
    mainglobals.valuecore.scriptcode = 0;
}

}  // namespace

// Lines of long texts are found through the line index: every result (range, delimiter and missing
// counts) must be the plain scan's, in any order of look-ups, and a text written in place, resized or
// read with another delimiter must never be answered from an index made before.
TEST_F(ChunkExpressions, LongTextsLocateTheSameLinesThroughTheIndex) {
    struct Located {
        int32_t start, end, delcount, addcount;
        bool operator==(const Located&) const = default;
    };
    auto scanned = [](const std::string& t, int32_t first, int32_t last, int16_t type) {
        int32_t s = 0, e = int32_t(t.size());
        mainglobals.valuecore.addcount = 0;
        scanchunkchar(reinterpret_cast<const uint8_t*>(t.data()), first, last, &s, &e, type, false);
        // The evaluator reports a line or item found at the range's end as running to it.
        const int32_t n = int32_t(t.size());
        if (mainglobals.valuecore.addcount == 0 && first >= 1 && s == n && (first == 1 || n > 0))
            mainglobals.valuecore.delcount = -1;
        return Located{s, e, mainglobals.valuecore.delcount, mainglobals.valuecore.addcount};
    };
    auto located = [](fred* c, int32_t first, int32_t last, int16_t type) {
        int32_t s = 0, e = getfredsize(c);
        mainglobals.valuecore.addcount = 0;
        domestchunkchar(c, first, last, &s, &e, type);
        return Located{s, e, mainglobals.valuecore.delcount, mainglobals.valuecore.addcount};
    };
    auto bytesof = [](const fred& c) {
        return std::string(reinterpret_cast<const char*>(HandlePtr(c.texthand)),
                           size_t(GetHandleSize(c.texthand)));
    };
    const int32_t picks[][2] = {{200, 200}, {70, 70},     {65, 66},         {64, 65},   {129, 300},
                                {300, 1},   {1000, 1000}, {301, 301},       {302, 305}, {128, 128},
                                {65, 64},   {250, 252},   {66, 2000000000}, {140, -5},  {3, 3},
                                {40, 40},   {41, 41},     {39, 39},         {2, 5}};
    for (const bool trailing : {false, true}) {
        std::string t;
        for (int i = 1; i <= 301; i++) {
            if (i % 7) t += "L" + std::to_string(i) + ",x";
            if (i < 301 || trailing) t += '\r';
        }
        fred c{};
        ASSERT_EQ(textonewfred(t.c_str(), &c), 0);
        ASSERT_EQ(c.type, kFredHandText);
        for (int round = 0; round < 2; round++)
            for (const auto& p : picks)
                EXPECT_EQ(located(&c, p[0], p[1], atom_line), scanned(t, p[0], p[1], atom_line))
                    << p[0] << " to " << p[1] << (trailing ? " (trailing return)" : "");

        // Written in place: a return early in the text shifts every line after it.
        HandlePtr(c.texthand)[1] = '\r';
        EXPECT_EQ(located(&c, 200, 200, atom_line), scanned(bytesof(c), 200, 200, atom_line));
        // Resized without a write through an address taken since.
        SetHandleSize(c.texthand, GetHandleSize(c.texthand) - 40);
        EXPECT_EQ(located(&c, 290, 290, atom_line), scanned(bytesof(c), 290, 290, atom_line));
        // Items between line look-ups leave the index in use and the answers the scan's.
        EXPECT_EQ(located(&c, 150, 150, atom_item), scanned(bytesof(c), 150, 150, atom_item));
        EXPECT_EQ(located(&c, 180, 180, atom_line), scanned(bytesof(c), 180, 180, atom_line));
        // Another line delimiter.
        mainglobals.valuecore.linedelimiter = ',';
        EXPECT_EQ(located(&c, 100, 100, atom_line), scanned(bytesof(c), 100, 100, atom_line));
        mainglobals.valuecore.linedelimiter = 13;
        EXPECT_EQ(located(&c, 100, 100, atom_line), scanned(bytesof(c), 100, 100, atom_line));
        disposfred(&c);
    }

    // Through the evaluator, with the variable changed by a put between two reads.
    std::string t;
    for (int i = 1; i <= 200; i++) t += "r" + std::to_string(i) + "\r";
    vars.set("big", t);
    EXPECT_EQ(chunk("line 150 of big"), "r150");
    EXPECT_EQ(chunk("item 1 of line 151 of big"), "r151");
    vars.set("big", "\r" + t);
    EXPECT_EQ(chunk("line 150 of big"), "r149");
}

// Random walks through the lines of random long texts, mostly ascending one line at a time (the walk the
// remembered line serves), with jumps back, ranges, lines past the end, items between and texts written
// between reads: each answer must be the plain scan's, and a single line's range the one a split of the
// text by returns gives.
TEST_F(ChunkExpressions, RandomLineWalksAnswerAsThePlainScan) {
    std::mt19937 rng(81);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    for (int text = 0; text < 12; text++) {
        std::string t;
        std::vector<int32_t> starts;  // the start of each line, by a split of the text
        const int32_t lines = pick(70, 900);
        for (int32_t i = 0; i < lines; i++) {
            starts.push_back(int32_t(t.size()));
            const int32_t len = pick(0, 3) == 0 ? 0 : pick(1, 90);
            for (int32_t k = 0; k < len; k++) t += pick(0, 5) == 0 ? ',' : char('a' + pick(0, 25));
            if (i + 1 < lines || pick(0, 1)) t += '\r';
        }
        fred c{};
        ASSERT_EQ(textonewfred(t.c_str(), &c), 0);
        ASSERT_EQ(c.type, kFredHandText);
        const int32_t n = int32_t(t.size());
        int32_t line = 1;
        for (int step = 0; step < 1500; step++) {
            const int32_t r = pick(0, 99);
            int32_t first = 0, last = 0;
            int16_t type = atom_line;
            if (r < 70) {
                first = last = line++;
            } else if (r < 80) {
                first = last = line = pick(1, lines + 3);
            } else if (r < 85) {
                first = pick(1, lines + 2);
                last = first + pick(-2, 40);
            } else if (r < 92) {
                type = atom_item;
                first = last = pick(1, 40);
            } else if (r < 96) {
                // Written in place, or resized, between two reads.
                const int32_t at = pick(0, n - 1);
                if (r < 94)
                    HandlePtr(c.texthand)[at] = HandlePtr(c.texthand)[at] == '\r' ? 'q' : '\r';
                else
                    SetHandleSize(c.texthand, GetHandleSize(c.texthand) - 1);
                t = std::string(reinterpret_cast<const char*>(HandlePtr(c.texthand)),
                                size_t(GetHandleSize(c.texthand)));
                starts.clear();
                for (int32_t i = 0; i <= int32_t(t.size()); i++)
                    if (i == 0 || t[size_t(i) - 1] == '\r') starts.push_back(i);
                if (!t.empty() && t.back() == '\r') starts.pop_back();
                continue;
            } else {
                mainglobals.valuecore.itemdelimiter = r < 98 ? 'e' : ',';
                continue;
            }
            const int32_t size = int32_t(t.size());
            int32_t s = 0, e = size;
            mainglobals.valuecore.addcount = 0;
            domestchunkchar(&c, first, last, &s, &e, type);
            const int32_t got[] = {s, e, mainglobals.valuecore.delcount, mainglobals.valuecore.addcount};
            int32_t ps = 0, pe = size;
            mainglobals.valuecore.addcount = 0;
            scanchunkchar(reinterpret_cast<const uint8_t*>(t.data()), first, last, &ps, &pe, type, false);
            if (mainglobals.valuecore.addcount == 0 && first >= 1 && ps == size && (first == 1 || size > 0))
                mainglobals.valuecore.delcount = -1;
            const int32_t want[] = {ps, pe, mainglobals.valuecore.delcount, mainglobals.valuecore.addcount};
            ASSERT_TRUE(std::equal(got, got + 4, want))
                << "text " << text << " step " << step << ": " << first << " to " << last << " type " << type;
            if (type == atom_line && first == last && first <= int32_t(starts.size())) {
                const int32_t a = starts[size_t(first) - 1];
                const size_t cr = t.find('\r', size_t(a));
                ASSERT_EQ(s, a) << first;
                ASSERT_EQ(e, cr == std::string::npos ? size : int32_t(cr)) << first;
            }
        }
        mainglobals.valuecore.itemdelimiter = ',';
        disposfred(&c);
    }
}

// Random chunk chains over random texts, each read as a chunk expression, with its numbers as converted
// literals and as variables, and made step by step as chainset's general dispatch makes it (the chain
// parsed, its source read by factor, narrowed by chainset): every answer, error, count, cell text and
// the delimiter counts left must agree, and a chunk value is inline exactly when it has 1 to 31 bytes
// and no tab. Walks up the lines of long texts keep the line index in play between the reads.
TEST_F(ChunkExpressions, RandomChainsAnswerAsTheGeneralPath) {
    std::mt19937 rng(2718);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    struct Outcome {
        int16_t err;
        std::string text;
        int32_t type, count, delcount, addcount;
        bool operator==(const Outcome&) const = default;
    };
    auto show = [](const Outcome& o) {
        return std::to_string(o.err) + " [" + o.text + "] type " + std::to_string(o.type) + " count " +
               std::to_string(o.count) + " del " + std::to_string(o.delcount) + " add " +
               std::to_string(o.addcount);
    };
    auto run = [&](Line& l, unsigned seed) {
        srandom(seed);
        fred value{};
        int32_t n = 0;
        Outcome o{};
        o.err = sourcechunk(nullptr, l.atoms(), l.script(), vars.table, &n, &value);
        if (o.err == 0) {
            o.text = fredkit::celltext(value);
            o.type = value.type;
            o.count = n;
            disposfred(&value);
        }
        o.delcount = mainglobals.valuecore.delcount;
        o.addcount = mainglobals.valuecore.addcount;
        return o;
    };
    // The same read made step by step: the chain, the source read by factor, the range narrowed by
    // chainset, and the bytes as chunktonewfred answers them (inline when 1 to 31 bytes and no tab).
    auto general = [&](Line& l, unsigned seed) {
        srandom(seed);
        Outcome o{};
        ChunkChain chain{};
        int32_t n = 0, used = 0;
        fred source{};
        o.err = buildchunkchain(nullptr, l.atoms(), l.script(), vars.table, &n, &chain);
        if (o.err == 0)
            o.err = mainglobals.hooks.interpreter.chunkfactor(nullptr, l.atoms() + n, l.script(), vars.table,
                                                              &used, &source);
        if (o.err == 0) {
            // The size first: a number's text is made then.
            int32_t start = 0, end = int32_t(getfredsize(&source));
            const std::string all = fredkit::celltext(source);
            chainset(&source, &chain, &start, &end, nullptr);
            start = std::clamp<int32_t>(start, 0, int32_t(all.size()));
            end = std::clamp<int32_t>(end, start, int32_t(all.size()));
            o.text = all.substr(size_t(start), size_t(end - start));
            const bool inl = !o.text.empty() && o.text.size() <= size_t(kFredInlineMax) &&
                             o.text.find('\t') == std::string::npos;
            o.type = inl ? kFredShortText : kFredHandText;
            o.count = n + used;
        }
        disposfred(&source);
        o.delcount = mainglobals.valuecore.delcount;
        o.addcount = mainglobals.valuecore.addcount;
        return o;
    };
    const char* const alphabet[] = {"a", "b", "7", ",", ",", "\r", "\r", " ", "\t", "x,y", "\"", "-"};
    auto randomtext = [&](int32_t lines) {
        std::string t;
        for (int32_t i = 0; i < lines; i++) {
            for (int32_t k = pick(0, 14); k > 0; k--) t += alphabet[pick(0, 11)];
            if (i + 1 < lines || pick(0, 1)) t += '\r';
        }
        return t;
    };
    const char* const numbers[] = {"1", "2", "3", "07", "0", "12", "999999999", "1000000000", "2147483647"};
    auto number = [&](std::string* literal, const std::string& var) {
        const int32_t r = pick(0, 9);
        *literal = r < 9 ? numbers[r] : std::to_string(pick(1, 400));
        vars.set(var, *literal);
        return var;
    };
    // One chunk: an ordinal, or a number or a range, as literals and as the variables named by the
    // type's initial and a or b.
    auto chunk = [&](const char* type, std::string* withvars) {
        static const char* const ordinals[] = {"first", "third", "last", "middle", "any"};
        if (pick(0, 5) == 0) {
            const std::string o = std::string(ordinals[pick(0, 4)]) + " " + type + " of ";
            *withvars += o;
            return o;
        }
        std::string a, b;
        std::string lit = std::string(type) + " ", var = lit;
        var += number(&a, type[0] + std::string("a"));
        lit += a;
        if (pick(0, 3) == 0) {
            var += " to " + number(&b, type[0] + std::string("b"));
            lit += " to " + b;
        }
        *withvars += var + " of ";
        return lit + " of ";
    };
    int32_t fastpaths = 0;
    for (int text = 0; text < 40; text++) {
        const bool walk = text % 4 == 0;
        vars.set("t", randomtext(walk ? pick(100, 400) : pick(0, 12)));
        int32_t line = 1;
        for (int step = 0; step < 150; step++) {
            if (pick(0, 40) == 0) mainglobals.valuecore.itemdelimiter = pick(0, 1) ? 'a' : ',';
            if (pick(0, 60) == 0) mainglobals.valuecore.linedelimiter = pick(0, 1) ? ',' : 13;
            std::string lit, var;
            if (walk && pick(0, 3) != 0) {
                vars.set("la", std::to_string(line));
                lit = "item " + std::to_string(pick(1, 4)) + " of line " + std::to_string(line) + " of t";
                var = "item " + lit.substr(5, lit.find(" of") - 5) + " of line la of t";
                line += pick(0, 9) == 0 ? pick(-30, 30) : 1;
                line = std::max(line, 1);
            } else {
                const int32_t r = pick(0, 9);
                if (r < 4) {
                    lit = chunk("item", &var) + chunk("line", &var);
                } else if (r < 6) {
                    lit = chunk("line", &var);
                } else if (r < 8) {
                    lit = chunk("item", &var);
                } else {
                    lit = chunk(r == 8 ? "word" : "char", &var) + chunk("item", &var);
                }
                const char* const sources[] = {"t", "t", "t", "\"a,b\tc,d\"", "345"};
                const std::string src = sources[pick(0, 4)];
                lit += src;
                var += src;
            }
            Line literal(lit), variables(var);
            const unsigned seed = unsigned(pick(1, 1000));
            run(literal, seed);  // converts the literals
            const Outcome made = general(literal, seed);
            const Outcome fast = run(literal, seed);
            const Outcome byvars = run(variables, seed);
            ASSERT_EQ(fast, made) << lit << ": " << show(fast) << " / " << show(made);
            ASSERT_EQ(byvars, made) << var << ": " << show(byvars) << " / " << show(made);
            fastpaths += lit.find("word") == std::string::npos && lit.find("char") == std::string::npos;
        }
        mainglobals.valuecore.itemdelimiter = ',';
        mainglobals.valuecore.linedelimiter = 13;
    }
    EXPECT_GT(fastpaths, 2000);
}

// A chunk number a word of the handler names is the whole number of its variable's value: a whole number
// read from its words, a whole fraction, a fraction rounded half to even, a text read as a number; a
// value that is no whole number is the parse's error, and the variable keeps its value.
TEST(KeptChunkNumbers, AWordIsItsVariablesWholeNumber) {
    ControlKit kit;
    const std::string rows = "put \"a,b,c\" & return & \"d,e,f\" & return & \"g,h,i\" into t\r";
    std::string value;
    std::string body = rows;
    for (const char* n : {"2", "5/2", "7/2", "6/2", "\"3\"", "-1+3"})
        body += std::string("put ") + n + " into n\rput item n of line n of t & \"|\" after out\r";
    body += "put 7/2 into n\rput line n of t into x\rput n after out";
    ASSERT_EQ(kit.runbody(body, &value), 0);
    EXPECT_EQ(value, "e|e||i|i|e|3.5");
    EXPECT_EQ(kit.runbody(rows + "put \"x\" into n\rput line n of t into out", &value), kErrNotInteger);
}

// A chunk answered inline is its bytes after a length byte and nothing beyond them, wherever it lies in
// its text: far from the text's end (read 32 bytes at a time) and within 32 bytes of it, of each length
// 1 to 31, with a tab (then a handle text) and without; 32 bytes are a handle text too.
TEST_F(ChunkExpressions, InlineChunksHoldTheirBytesAlone) {
    for (int32_t size = 1; size <= 32; size++) {
        for (const bool tab : {false, true}) {
            std::string item(size_t(size), 'q');
            for (int32_t i = 0; i < size; i++) item[size_t(i)] = char('a' + i % 26);
            if (tab) item[size_t(size - 1) / 2] = '\t';
            // Item 2 of line 1 and of line 3: the first followed by 64 more bytes, the last at the end.
            vars.set("t", "x," + item + ",y\r" + std::string(64, 'z') + "\rx," + item);
            for (const char* source : {"item 2 of line 1 of t", "item 2 of line 3 of t"}) {
                Line l(source);
                fred value{};
                int32_t n = 0;
                ASSERT_EQ(sourcechunk(nullptr, l.atoms(), l.script(), vars.table, &n, &value), 0) << source;
                EXPECT_EQ(text(value), item) << source << " size " << size;
                const bool inl = size <= kFredInlineMax && !tab;
                EXPECT_EQ(value.type, inl ? kFredShortText : kFredHandText) << source << " size " << size;
                if (inl) {
                    EXPECT_EQ(value.text[0], size);
                    for (int32_t i = size + 1; i < 32; i++)
                        EXPECT_EQ(value.text[i], 0) << source << " size " << size << " byte " << i;
                }
                disposfred(&value);
            }
        }
    }
}
