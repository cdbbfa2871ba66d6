#include "runtime/valuecore/intlRT_chunks.h"

#include "platform/text/ScriptManager.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "runtime/valuecore/textstate_testkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
// Shift_JIS bytes of the characters the cases use.
#define HIRA_A "\x82\xA0"   // あ
#define HIRA_I "\x82\xA2"   // い
#define HIRA_U "\x82\xA4"   // う
#define KANJI_A "\x88\x9F"  // 亜

// A seeded source of random cases: whole numbers within bounds, and texts of 'x' in which about one
// byte in `density` is the delimiter.
struct Dice {
    std::mt19937 rng;
    explicit Dice(uint32_t seed) : rng(seed) {}
    int32_t pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
    std::string text(int32_t len, int32_t density, char d) {
        std::string t(size_t(len), 'x');
        for (char& c : t)
            if (pick(1, density) == 1) c = d;
        return t;
    }
};

// The offsets of the delimiters d in [s0, e0) of t, by the byte walk.
std::vector<int32_t> delimitersat(const std::string& t, int32_t s0, int32_t e0, char d) {
    std::vector<int32_t> at;
    for (int32_t i = s0; i < e0; i++)
        if (t[size_t(i)] == d) at.push_back(i);
    return at;
}

// What the byte walk finds for items first to last of the range [s0, e0) whose delimiters are at `at`:
// the narrowed range, and the delimiters the scanner must count as added (missing) and removed.
struct Walked {
    int32_t start, end, added, removed;
};
Walked walkrange(const std::vector<int32_t>& at, int32_t s0, int32_t e0, int32_t first, int32_t last) {
    Walked w{e0, e0, 0, 0};
    if (s0 >= e0) {
        w.added = first - 1;
    } else if (first - 1 > int32_t(at.size())) {
        w.added = first - 1 - int32_t(at.size());
    } else if (first == 1 || at[size_t(first) - 2] + 1 < e0) {
        w.start = first == 1 ? s0 : at[size_t(first) - 2] + 1;
        w.removed = -1;
        if (last >= first && last - 1 < int32_t(at.size())) {
            w.end = at[size_t(last) - 1];
            w.removed = 1;
        }
    }
    return w;
}

// The delimiters and the text mode, restored after each test.
struct Chunks : ::testing::Test {
    SavedTextState saved;
    std::vector<Handle> handles;
    KeepState<ChunkHooks> keephooks{mainglobals.hooks.chunk};
    // The text of a cell of either text form.
    static const uint8_t* bytes(const fred* c, int32_t* len) {
        if (c->type == kFredHandText) {
            *len = GetHandleSize(c->texthand);
            return HandlePtr(c->texthand);
        }
        *len = c->text[0];
        return c->text + 1;
    }
    // One-byte mode goes to the chunk evaluator's scanners (mainglobals.hooks.chunk); these tests check
    // the value layer's own, which those build on, so the slots are the bare scanners over the cell.
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        ASSERT_EQ(startupkit::install({"chunkhooks"}), 0);
        mainglobals.hooks.chunk.counter = [](fred* c, int32_t start, int32_t end, int16_t type) {
            int32_t len = 0;
            const uint8_t* t = bytes(c, &len);
            start = std::clamp<int32_t>(start, 0, len);
            return scancountchar(t, start, std::clamp<int32_t>(end, start, len), type, false);
        };
        mainglobals.hooks.chunk.locator = [](fred* c, int32_t first, int32_t last, int32_t* start,
                                             int32_t* end, int16_t type) {
            int32_t len = 0;
            const uint8_t* t = bytes(c, &len);
            *start = std::clamp<int32_t>(*start, 0, len);
            *end = std::clamp<int32_t>(*end, *start, len);
            scanchunkchar(t, first, last, start, end, type, false);
        };
    }
    void TearDown() override {
        for (Handle h : handles) DisposeHandle(h);
        setfatalhook(nullptr);
    }
    void mode(bool twobyte, int16_t script = smJapanese) {
        mainglobals.valuecore.twobyte = twobyte ? 1 : 0;
        mainglobals.valuecore.scriptcode = twobyte ? script : 0;
    }
    // A cell holding the text in a handle (the form long values take).
    fred cell(const std::string& t) {
        fred c{};
        c.kind = kFredOwner;
        c.type = kFredHandText;
        c.texthand = NewHandle(Size(t.size()));
        if (!t.empty()) std::memcpy(HandlePtr(c.texthand), t.data(), t.size());
        handles.push_back(c.texthand);
        return c;
    }
    Handle hand(const std::string& t) { return cell(t).texthand; }
};

struct Span {
    int32_t start, end, delcount, addcount;
    bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Span& s) {
    return o << "[" << s.start << "," << s.end << ") del " << s.delcount << " add " << s.addcount;
}
constexpr int32_t kUnset = -99;  // addcount is written only for chunks beyond the text

Span locate(fred* c, int32_t first, int32_t last, int16_t type) {
    int32_t s = 0, e = int32_t(c->type == kFredHandText ? GetHandleSize(c->texthand) : c->text[0]);
    mainglobals.valuecore.addcount = kUnset;
    chunkchar(c, first, last, &s, &e, type);
    return {s, e, mainglobals.valuecore.delcount, mainglobals.valuecore.addcount};
}

const std::string kLines = "ab cd,ef\rgh\r";
const std::string kItems = "ab cd,ef\rgh  \"ij kl\" mn,\r";                           // 25 bytes
const std::string kJapanese = "a" HIRA_A " " KANJI_A HIRA_A "," HIRA_A "\r" KANJI_A;  // 14 bytes, 9 chars
}  // namespace

TEST_F(Chunks, CountsInBothModes) {
    ASSERT_EQ(kItems.size(), 25u);
    ASSERT_EQ(kJapanese.size(), 14u);
    struct Case {
        std::string text;
        int16_t type;
        int32_t onebyte, twobyte;
    } cases[] = {
        {kLines, atom_line, 2, 2},    {kLines + "x", atom_line, 3, 3},
        {"\r", atom_line, 1, 1},      {"", atom_line, 0, 0},
        {kItems, atom_item, 2, 2},  // after the last comma only a return
        {"a,b,", atom_item, 2, 2},    {"a,,b", atom_item, 3, 3},
        {",", atom_item, 1, 1},       {"  \r ", atom_item, 0, 0},  // blanks only
        {"", atom_item, 0, 0},        {kItems, atom_word, 5, 5},
        {"  \r ", atom_word, 0, 0},   {"\"ab cd\ref", atom_word, 2, 2},
        {kLines, atom_char, 12, 12},  {kJapanese, atom_char, 14, 9},
        {"a\x82", atom_char, 2, 1},  // a lone lead byte at the end counts with the character it starts
        {kJapanese, atom_item, 2, 2}, {kJapanese, atom_line, 2, 2},
        {"", atom_char, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' type " << c.type);
        fred f = cell(c.text);
        const int32_t n = int32_t(c.text.size());
        mode(false);
        EXPECT_EQ(countchar(&f, 0, n, c.type), c.onebyte);
        mode(true);
        EXPECT_EQ(countchar(&f, 0, n, c.type), c.twobyte);
    }
}

TEST_F(Chunks, LocatesLinesItemsAndWords) {
    struct Case {
        const std::string* text;
        int16_t type;
        int32_t first, last;
        Span want;
    } cases[] = {
        {&kLines, atom_line, 1, 1, {0, 8, 1, kUnset}},
        {&kLines, atom_line, 2, 2, {9, 11, 1, kUnset}},
        {&kLines, atom_line, 2, 4, {9, 12, -1, kUnset}},  // runs to the end
        {&kLines, atom_line, 3, 3, {12, 12, 0, 0}},       // the empty line after the final return
        {&kLines, atom_line, 9, 9, {12, 12, 0, 6}},
        {&kLines, atom_line, 2, 1, {9, 12, -1, kUnset}},  // last below first: to the end
        {&kLines, atom_line, 0, 3, {0, 0, 0, kUnset}},
        {&kItems, atom_item, 1, 1, {0, 5, 1, kUnset}},
        {&kItems, atom_item, 3, 3, {24, 25, -1, kUnset}},  // the final return
        {&kItems, atom_item, 5, 5, {25, 25, 0, 2}},
        {&kItems, atom_word, 2, 2, {3, 8, 0, kUnset}},    // cd,ef
        {&kItems, atom_word, 3, 3, {9, 11, 2, kUnset}},   // gh and two spaces
        {&kItems, atom_word, 4, 4, {13, 20, 1, kUnset}},  // the quoted word with its quotes
        {&kItems, atom_word, 2, 4, {3, 20, 1, kUnset}},
        {&kItems, atom_word, 5, 5, {21, 24, 0, kUnset}},  // mn, (the return is no word delimiter)
        {&kItems, atom_word, 6, 6, {25, 25, 0, kUnset}},
        {&kItems, atom_word, 4, 2, {13, 25, 0, kUnset}},  // last below first: to the end
        {&kItems, atom_word, 5, 9, {21, 25, 0, kUnset}},
    };
    for (bool two : {false, true}) {
        mode(two);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << two << " type " << c.type << " " << c.first << ".." << c.last);
            fred f = cell(*c.text);
            EXPECT_EQ(locate(&f, c.first, c.last, c.type), c.want);
        }
    }
}

TEST_F(Chunks, QuotedWordEndsAtAReturn) {
    fred f = cell("\"ab cd\ref gh");
    EXPECT_EQ(locate(&f, 1, 1, atom_word), (Span{0, 6, 0, kUnset}));
    EXPECT_EQ(locate(&f, 2, 2, atom_word), (Span{7, 9, 1, kUnset}));
    int32_t s = 0, e = 0;
    const uint8_t* t = reinterpret_cast<const uint8_t*>("  \"a b\" c");
    EXPECT_EQ(oneword(t, 9, &e, &s), 1);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 7);
    EXPECT_EQ(oneword(reinterpret_cast<const uint8_t*>(" \r "), 3, &e, &s), 0);
    EXPECT_EQ(e, 3);
}

// The next word of a text: its start and end past the blanks and returns before it, a quoted word
// running to its closing quote (which it takes) or to the end of its line, under the word delimiter
// in force.
TEST_F(Chunks, TheNextWordEndsAtADelimiterOrItsClosingQuote) {
    struct Case {
        uint16_t word;
        std::string text;
        int16_t found;
        int32_t start, end;
    } cases[] = {
        {32, "abc def", 1, 0, 3},
        {32, " \r  abc", 1, 4, 7},
        {32, "abc", 1, 0, 3},
        {32, "a\rb", 1, 0, 1},
        {32, "\"a b\"c d", 1, 0, 5},
        {32, "x \"a\rb\"", 1, 0, 1},
        {32, "\"a\rb\"", 1, 0, 2},
        {32, "  \"a b", 1, 2, 6},
        {32, "", 0, 0, 0},
        {32, "  \r", 0, 0, 3},
        {44, "a b,c", 1, 0, 3},
        {44, ",,a\rb", 1, 2, 3},
        {0x8140,
         "ab\x81\x40"
         "cd",
         1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mainglobals.valuecore.worddelimiter = c.word;
        int32_t s = -1, e = -1;
        EXPECT_EQ(
            scanoneword(reinterpret_cast<const uint8_t*>(c.text.data()), int32_t(c.text.size()), &e, &s),
            c.found);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}

TEST_F(Chunks, CharactersInBothModes) {
    struct Case {
        std::string text;
        int32_t first, last;
        Span one, two;
    } cases[] = {
        {kJapanese, 2, 2, {1, 2, 0, kUnset}, {1, 3, 0, kUnset}},    // あ
        {kJapanese, 3, 5, {2, 5, 0, kUnset}, {3, 8, 0, kUnset}},    // space, 亜, あ
        {kJapanese, 9, 9, {8, 9, 0, kUnset}, {12, 14, 0, kUnset}},  // the last 亜
        {kJapanese, 10, 10, {9, 10, 0, kUnset}, {14, 14, 0, kUnset}},
        {kJapanese, 20, 20, {14, 14, 0, kUnset}, {14, 14, 0, kUnset}},
        {kJapanese, 1, 20, {0, 14, 0, kUnset}, {0, 14, 0, kUnset}},
        {kJapanese, 4, 2, {3, 4, 0, kUnset}, {4, 6, 0, kUnset}},  // last below first: the first char
        {"a\x82", 2, 2, {1, 2, 0, kUnset}, {1, 2, 0, kUnset}},    // the lone lead byte
        {"a\x82", 1, 5, {0, 2, 0, kUnset}, {0, 2, 0, kUnset}},
        {"abc", 0, 2, {0, 0, 0, kUnset}, {0, 0, 0, kUnset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        fred f = cell(c.text);
        mode(false);
        EXPECT_EQ(locate(&f, c.first, c.last, atom_char), c.one);
        mode(true);
        EXPECT_EQ(locate(&f, c.first, c.last, atom_char), c.two);
    }
}

TEST_F(Chunks, NestedRangesAndClamping) {
    // char 2 of item 2 of line 2, narrowing one level at a time in the same range.
    mode(true);
    fred f = cell("x\r" KANJI_A "," HIRA_A HIRA_I "\r");
    int32_t s = 0, e = int32_t(GetHandleSize(f.texthand));
    chunkchar(&f, 2, 2, &s, &e, atom_line);
    chunkchar(&f, 2, 2, &s, &e, atom_item);
    chunkchar(&f, 2, 2, &s, &e, atom_char);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 9);  // い
    // A range past the text is cut to it.
    s = 2;
    e = 5000;
    EXPECT_EQ(countchar(&f, s, e, atom_char), 5);
    chunkchar(&f, 1, 1, &s, &e, atom_line);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 9);
    // Inline text reads the same way.
    fred small{};
    small.type = kFredShortText;
    small.text[0] = 5;
    std::memcpy(small.text + 1, "ab,cd", 5);
    EXPECT_EQ(countchar(&small, 0, 5, atom_item), 2);
}

TEST_F(Chunks, TwoByteDelimiters) {
    mode(true);
    struct Case {
        uint16_t* delimiter;
        uint16_t value;
        std::string text;
        int16_t type;
        int32_t count, first;
        Span want;
    } cases[] = {
        // 全角 space (0x81 0x40) as the item delimiter; a lone 0x81 does not match
        {&mainglobals.valuecore.itemdelimiter,
         0x8140,
         "a\x81\x40"
         "b\x81\x41\x81\x40"
         "c",
         atom_item,
         3,
         2,
         {3, 6, 1, kUnset}},
        {&mainglobals.valuecore.itemdelimiter, 0x8140, "a\x81\x40", atom_item, 1, 2, {3, 3, 0, 0}},
        {&mainglobals.valuecore.linedelimiter,
         0x8140,
         "a\x81\x40"
         "b\x81\x40",
         atom_line,
         2,
         3,
         {6, 6, 0, 0}},
        {&mainglobals.valuecore.worddelimiter,
         0x8140,
         "ab\x81\x40\x81\x40"
         "cd",
         atom_word,
         2,
         1,
         {0, 2, 2, kUnset}},
        // a one-byte delimiter equal to a second byte splits the character, as in one-byte mode
        {&mainglobals.valuecore.itemdelimiter,
         0x5C,
         "a\x83\x5C"
         "b",
         atom_item,
         2,
         2,
         {3, 4, -1, kUnset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint16_t old = *c.delimiter;
        *c.delimiter = c.value;
        fred f = cell(c.text);
        EXPECT_EQ(countchar(&f, 0, int32_t(c.text.size()), c.type), c.count);
        EXPECT_EQ(locate(&f, c.first, c.first, c.type), c.want);
        *c.delimiter = old;
    }
}

TEST_F(Chunks, LongTextsAcrossVectorBlocks) {
    // Lines of 0 to 6 bytes: delimiters at every position of the 64-byte blocks and across the spans that
    // are counted whole (from 256 bytes, doubling up to 4096).
    std::string t;
    const int lines = 4000;
    for (int i = 0; i < lines; i++) t += std::string(size_t(i % 7), 'x') + "\r";
    fred f = cell(t);
    const int32_t n = int32_t(t.size());
    ASSERT_GT(n, 3 * 4096);
    EXPECT_EQ(countchar(&f, 0, n, atom_line), lines);
    EXPECT_EQ(countchar(&f, 1, n, atom_line), lines - 1);  // the first line is empty
    int32_t pos = 0;
    for (int k = 1; k <= lines; k++) {
        int32_t s = 0, e = n;
        chunkchar(&f, k, k, &s, &e, atom_line);
        ASSERT_EQ(s, pos) << k;
        ASSERT_EQ(e - s, (k - 1) % 7) << k;
        pos = e + 1;
    }
    int32_t s = 0, e = n;
    mainglobals.valuecore.addcount = kUnset;
    chunkchar(&f, lines + 5, lines + 5, &s, &e, atom_line);
    EXPECT_EQ(mainglobals.valuecore.addcount, 4);
    EXPECT_EQ(s, n);
}

// The n-th delimiter of random texts, sparse and dense, from every offset class of the 16-byte steps
// and the 64-byte blocks: each search must answer the plain byte walk, found or not.
TEST_F(Chunks, RandomDelimiterSearchesAnswerAsTheWalk) {
    Dice dice(1618);
    for (int round = 0; round < 400; round++) {
        const int32_t len = dice.pick(0, 1) ? dice.pick(0, 80) : dice.pick(0, 9000);
        const int32_t density = dice.pick(1, 200);
        const std::string t = dice.text(len, density, '\r');
        const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
        std::vector<int32_t> after;  // the offset after each delimiter, by the walk
        for (int32_t i = 0; i < len; i++)
            if (t[size_t(i)] == '\r') after.push_back(i + 1);
        ASSERT_EQ(countdelimiters(bytes, 0, len, '\r'), int32_t(after.size()));
        for (int probe = 0; probe < 20; probe++) {
            const int32_t k = dice.pick(0, 3) ? dice.pick(1, 4) : dice.pick(1, int32_t(after.size()) + 2);
            const int32_t want = k <= int32_t(after.size()) ? after[size_t(k) - 1] : -1;
            ASSERT_EQ(afterdelimiters(len ? bytes : nullptr, len, '\r', k), want) << len << " " << k;
        }
    }
}

// Line ranges of random texts from random places: the locator's first look reads 16 bytes and hands
// the rest to the long walk, so each narrowing must answer the plain byte walk at every distance from the
// range's start, with its delimiter counts.
TEST_F(Chunks, RandomLineRangesAnswerAsTheWalk) {
    Dice dice(2718);
    for (int round = 0; round < 300; round++) {
        const int32_t len = dice.pick(0, 3) ? dice.pick(0, 70) : dice.pick(0, 3000);
        const int32_t density = dice.pick(1, 40);
        const std::string t = dice.text(len, density, '\r');
        const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
        for (int probe = 0; probe < 20; probe++) {
            const int32_t s0 = dice.pick(0, len), e0 = dice.pick(s0, len);
            const std::vector<int32_t> at = delimitersat(t, s0, e0, '\r');
            const int32_t first = dice.pick(1, int32_t(at.size()) + 3), last = first + dice.pick(-1, 3);
            const Walked w = walkrange(at, s0, e0, first, last);
            int32_t s = s0, e = e0;
            mainglobals.valuecore.addcount = 0;
            scanchunkchar(len ? bytes : nullptr, first, last, &s, &e, atom_line, false);
            ASSERT_EQ(s, w.start) << len << " " << s0 << " " << e0 << " " << first << " " << last;
            ASSERT_EQ(e, w.end) << len << " " << s0 << " " << e0 << " " << first << " " << last;
            ASSERT_EQ(mainglobals.valuecore.addcount, w.added) << first;
            ASSERT_EQ(mainglobals.valuecore.delcount, w.removed) << first;
        }
    }
}

TEST_F(Chunks, LongTwoByteTextsCountAsTheWalk) {
    // Long ranges count two-byte characters by runs of lead bytes; the answer must be the walk's.
    mode(true);
    std::mt19937 rng(9);
    const uint8_t bytes[] = {'a', ' ', 0x82, 0x88, 0xE0, 0x40, 0x9F, 0xA0};  // leads and trails mixed
    for (int round = 0; round < 40; round++) {
        std::string t(size_t(200 + rng() % 2000), ' ');
        for (char& c : t) c = char(bytes[rng() % 8]);
        int32_t walk = 0;
        for (size_t p = 0; p < t.size(); walk++) {
            const uint8_t b = uint8_t(t[p]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (lead && p + 1 == t.size()) break;  // a lone lead byte at the end is not counted on its own
            p += lead ? 2 : 1;
        }
        fred f = cell(t);
        ASSERT_EQ(countchar(&f, 0, int32_t(t.size()), atom_char), walk) << round;
    }
}

TEST_F(Chunks, OneByteModeUsesTheEvaluatorsChunkersWhenInstalled) {
    static int calls;
    calls = 0;
    mainglobals.hooks.chunk =
        ChunkHooks{.counter = [](fred*, int32_t, int32_t, int16_t) -> int32_t { return ++calls, 77; }};
    fred f = cell("a,b");
    mode(false);
    EXPECT_EQ(countchar(&f, 0, 3, atom_item), 77);
    mode(true);
    EXPECT_EQ(countchar(&f, 0, 3, atom_item), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(Chunks, GlyphCountsAndOffsets) {
    mode(true);
    EXPECT_EQ(getglyphcount(hand(kJapanese)), 9);
    EXPECT_EQ(getglyphcount(hand("")), 0);
    EXPECT_EQ(getglyphcount(nilhandle), 0);
    auto offsets = [](const std::string& t) {
        Handle h = getglyphoffsets(reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size()));
        std::vector<int32_t> v(size_t(GetHandleSize(h)) / 4);
        if (!v.empty()) std::memcpy(v.data(), HandlePtr(h), v.size() * 4);
        DisposeHandle(h);
        return v;
    };
    EXPECT_EQ(offsets(""), std::vector<int32_t>{});
    EXPECT_EQ(offsets("a" HIRA_A), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(offsets(HIRA_A "b\x82"), (std::vector<int32_t>{0, 2, 3}));
    mode(false);
    EXPECT_EQ(getglyphcount(hand(kJapanese)), 14);
    EXPECT_EQ(offsets("a" HIRA_A), (std::vector<int32_t>{0, 1, 2}));

    // Growing the table fails: no table, and the result text says so.
    mainglobals.valuecore.resulttext = hand("before");
    const std::string big(20000, 'z');
    MemTestFailAllocation(2);
    EXPECT_EQ(getglyphoffsets(reinterpret_cast<const uint8_t*>(big.data()), int32_t(big.size())), nilhandle);
    MemTestFailAllocation(0);
    EXPECT_NE(std::string(reinterpret_cast<char*>(HandlePtr(mainglobals.valuecore.resulttext)),
                          size_t(GetHandleSize(mainglobals.valuecore.resulttext))),
              "before");
    EXPECT_GT(GetHandleSize(mainglobals.valuecore.resulttext), 0);
}

TEST_F(Chunks, LengthsAndClickOffsets) {
    fred f = cell("a" HIRA_A "b");
    mode(false);
    EXPECT_EQ(readlength(&f), 4);
    mode(true);
    EXPECT_EQ(readlength(&f), 3);
    Handle t = hand("a" HIRA_A HIRA_I "b");
    int32_t s = 3, e = 6;
    adjustclickchunk(&s, &e, t);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 4);
    mode(false);
    s = 3;
    e = 6;
    adjustclickchunk(&s, &e, t);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 6);
}

TEST_F(Chunks, SelectedChunkText) {
    static const std::string field = HIRA_A HIRA_I HIRA_U;
    static int32_t selstart, selend;
    mainglobals.hooks.chunk.getselection = [](OpenFieldSelection* out) {
        *out = {selstart, selend, reinterpret_cast<const uint8_t*>(field.data()), int32_t(field.size())};
        return true;
    };
    mainglobals.hooks.chunk.setselection = [](int32_t a, int32_t b) {
        selstart = a;
        selend = b;
    };
    char buf[256];
    struct Case {
        bool two;
        int32_t s, e;
        const char* want;
    } cases[] = {
        {true, 2, 6, "char 2 to 3 of "},
        {true, 2, 2, "char 2 to 1 of "},
        {false, 2, 6, "char 3 to 6 of "},
    };
    for (const Case& c : cases) {
        mode(c.two);
        selstart = c.s;
        selend = c.e;
        EXPECT_EQ(selectedchunkstr(buf), int32_t(strlen(c.want)));
        EXPECT_STREQ(buf, c.want);
    }
    selectext(1, 5, 10001);
    EXPECT_EQ(selstart, 5);
    EXPECT_EQ(selend, 5);
    selectext(1, 5, 10003);
    EXPECT_EQ(selstart, 1);
    EXPECT_EQ(selend, 1);
    selectext(1, 5, 0);
    EXPECT_EQ(selend, 5);
    // No field is open.
    mainglobals.hooks.chunk.getselection = [](OpenFieldSelection*) { return false; };
    EXPECT_EQ(selectedchunkstr(buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(Chunks, KeystrokeTexts) {
    struct Step {
        uint8_t typed;
        std::string want;
    };
    struct Case {
        bool two;
        int16_t script;
        std::vector<Step> steps;
    } cases[] = {
        {true, smJapanese, {{0x82, ""}, {0xA0, "keyStroke \"" HIRA_A "\""}}},
        {true,
         smJapanese,
         {{0x82, ""},
          {0x61, "keyStroke \"\x82"
                 "a\""}}},
        {true, smJapanese, {{0x82, ""}, {0x0D, "keyStroke \"\r\""}, {0xA0, "keyStroke \"\xA0\""}}},
        {true, smJapanese, {{0x82, ""}, {0x88, "keyStroke \"\x82\x88\""}}},
        // Korean: its own lead bytes (0xB0 starts a syllable, 0x82 does not) and trail bytes
        {true, smKorean, {{0xB0, ""}, {0xA1, "keyStroke \"\xB0\xA1\""}}},
        {true, smKorean, {{0x82, "keyStroke \"\x82\""}}},
        {true, smKorean, {{0xB0, ""}, {0x61, "keyStroke \"a\""}}},
        {true, smSimpChinese, {{0xD6, ""}, {0xD0, "keyStroke \"\xD6\xD0\""}}},
        {true, smTradChinese, {{0xA4, ""}, {0x40, "keyStroke \"\xA4\x40\""}}},
        {false, 0, {{0x82, "keyStroke \"\x82\""}, {0xA0, "keyStroke \"\xA0\""}}},
    };
    char buf[256];
    for (const Case& c : cases) {
        mode(c.two, c.script);
        valuecoreown().firstchar = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "script " << c.script << " byte " << int(s.typed));
            EXPECT_EQ(keystrokestr(buf, s.typed), int32_t(s.want.size()));
            EXPECT_EQ(std::string(buf), s.want);
        }
    }
    // The keyInField text holds its own lead byte.
    mode(true);
    valuecoreown().firstchar = valuecoreown().firstcharf = 0;
    EXPECT_EQ(keystrokestr(buf, 0x82), 0);
    EXPECT_EQ(keyinfieldstr(buf, 0x61), int32_t(strlen("keyInField \"a\"")));
    EXPECT_STREQ(buf, "keyInField \"a\"");
    keystrokestr(buf, 0xA0);
    EXPECT_STREQ(buf, "keyStroke \"" HIRA_A "\"");
}

// Short line and item ranges within a longer text, located with the text's length as the limit (the
// locator then reads such a range 16 bytes at once, leaving out the bytes beyond it): each narrowing
// must answer the byte walk of the range alone, delimiters just beyond the range's end included in the
// text, at the text's end too.
TEST_F(Chunks, ShortRangesWithinALongerTextAnswerAsTheWalk) {
    Dice dice(1618);
    for (const int16_t type : {int16_t(atom_line), int16_t(atom_item)}) {
        const char d = type == atom_line ? '\r' : ',';
        for (int round = 0; round < 400; round++) {
            const int32_t len = dice.pick(1, 60);
            const std::string t = dice.text(len, 3, d);
            const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
            for (int probe = 0; probe < 20; probe++) {
                const int32_t s0 = dice.pick(0, len - 1), e0 = std::min(len, s0 + dice.pick(1, 17));
                const std::vector<int32_t> at = delimitersat(t, s0, e0, d);
                const int32_t first = dice.pick(1, int32_t(at.size()) + 2), last = first + dice.pick(-1, 2);
                const Walked w = walkrange(at, s0, e0, first, last);  // the range is never empty here
                int32_t s = s0, e = e0;
                mainglobals.valuecore.addcount = 0;
                scanchunkchar(bytes, first, last, &s, &e, type, false, len);
                const std::string where = t + " " + std::to_string(s0) + " " + std::to_string(e0) + " " +
                                          std::to_string(first) + " " + std::to_string(last);
                ASSERT_EQ(s, w.start) << where;
                ASSERT_EQ(e, w.end) << where;
                ASSERT_EQ(mainglobals.valuecore.addcount, w.added) << where;
                ASSERT_EQ(mainglobals.valuecore.delcount, w.removed) << where;
            }
        }
    }
}
