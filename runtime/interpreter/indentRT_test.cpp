// Script auto-indentation: golden scripts at width 3 (testdata/indent: NAME.in and the expected
// NAME.w3, with LF for CR and UTF-8 "¬" for the continuation character), the width rules, the
// selection carried along, the callback entries, failures, and the live hook over a text engine.
#include "runtime/interpreter/indentRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/golden_testkit.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using tvhandles::hand;
using tvhandles::text;

namespace {

const std::filesystem::path kGolden = goldenfolder("indent");

// A golden file as script text: LF becomes CR and the UTF-8 not sign the continuation character.
std::string script(const std::filesystem::path& path) {
    std::string s = goldenbytes(path), out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\n') {
            out += '\r';
        } else if (uint8_t(s[i]) == 0xC2 && i + 1 < s.size() && uint8_t(s[i + 1]) == 0xAC) {
            out += char(kContinuationChar);
            i++;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string indented(const std::string& source, int16_t width, int32_t* start = nullptr,
                     int32_t* end = nullptr) {
    int32_t s = start ? *start : 0, e = end ? *end : 0;
    Handle h = hand(source);
    Handle out = indent(h, &s, &e, width, 0);
    EXPECT_EQ(text(h), source);  // without the replace flag the script is left alone
    std::string result = text(out);
    DisposeHandle(h);
    DisposeHandle(out);
    if (start) *start = s;
    if (end) *end = e;
    return result;
}

struct BeepCounter : fakes::BlankMessageBox {
    int beeps = 0;
    void TVBeep(int16_t) override { beeps++; }
};

TEST(Indent, GoldenScriptsAtWidthThree) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(kGolden))
        if (entry.path().extension() == ".in") inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 11u);
    for (const auto& in : inputs) {
        std::filesystem::path want = in;
        want.replace_extension(".w3");
        EXPECT_EQ(indented(script(in), 3), script(want)) << in.filename();
        // Indenting is stable: the indented text indents to itself.
        EXPECT_EQ(indented(script(want), 3), script(want)) << in.filename();
    }
}

TEST(Indent, WidthIsCappedAndNegativeStrips) {
    const std::string src = "on a\r  if x then\rbeep\rend if\rend a";
    EXPECT_EQ(indented(src, 12), "on a\r        if x then\r                beep\r        end if\rend a");
    EXPECT_EQ(indented(src, int16_t(0x8003)), "on a\rif x then\rbeep\rend if\rend a");
    EXPECT_EQ(indented(src, 0), "on a\rif x then\rbeep\rend if\rend a");
    // The text's first line is copied as it stands.
    EXPECT_EQ(indented("  on a\r  beep\rend a", 2), "  on a\r  beep\rend a");
}

TEST(Indent, SelectionFollowsTheSameCharacters) {
    const std::string src = "on a\r      beep\rend a";
    // A caret inside the leading spaces lands on the line's first character.
    int32_t start = 7, end = 7;
    std::string out = indented(src, 3, &start, &end);
    ASSERT_EQ(out, "on a\r   beep\rend a");
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 8);
    // A range over "beep" and "end" keeps covering them; offsets are clamped to the text.
    start = 11;
    end = 17;
    indented(src, 3, &start, &end);
    EXPECT_EQ(out.substr(size_t(start), size_t(end - start)), "beep\re");
    start = -5;
    end = 500;
    indented(src, 3, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, int32_t(out.size()));
}

TEST(Indent, CallbackEntriesIndentInPlace) {
    Handle h = hand("on a\rbeep\rend a");
    EXPECT_EQ(xtv4indent(h, 0, 0, 2), nilhandle);
    EXPECT_EQ(text(h), "on a\r  beep\rend a");
    DisposeHandle(h);
    h = hand("on a\r      beep\rend a");
    int16_t start = 11, end = 15;  // "beep"
    EXPECT_EQ(xtv3indent(h, &start, &end, 3), 12);
    EXPECT_EQ(text(h), "on a\r   beep\rend a");
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 12);
    DisposeHandle(h);
}

TEST(Indent, FailuresBeepAndChangeNothing) {
    KeepState keep(mainglobals.seams.messagebox);
    BeepCounter counter;
    mainglobals.seams.messagebox = &counter;
    int32_t start = 3, end = 4;
    EXPECT_EQ(indent(nilhandle, &start, &end, 3, 1), nilhandle);
    EXPECT_EQ(counter.beeps, 1);
    EXPECT_EQ(start, 3);
    // The output cannot be had.
    Handle h = hand("on a\rbeep\rend a");
    MemTestFailAllocation(1);
    EXPECT_EQ(indent(h, &start, &end, 3, 1), nilhandle);
    MemTestFailAllocation(0);
    EXPECT_EQ(counter.beeps, 2);
    EXPECT_EQ(text(h), "on a\rbeep\rend a");
    DisposeHandle(h);
    // The output cannot grow past its first 16,000 bytes: a beep, and without the replace flag what
    // was made so far.
    std::string big = "on a\r";
    while (big.size() < 40000) big += "beep\r";
    h = hand(big);
    MemTestFailAllocation(2, 1000);
    Handle partial = indent(h, &start, &end, 3, 0);
    MemTestFailAllocation(0);
    EXPECT_EQ(counter.beeps, 3);
    EXPECT_EQ(start, 3);
    ASSERT_TRUE(partial);
    EXPECT_LT(GetHandleSize(partial), Size(big.size()));
    EXPECT_EQ(text(partial).substr(0, 12), "on a\r   beep");
    DisposeHandle(partial);
    DisposeHandle(h);
}

// A text engine with a line table.
struct LineTable : fakes::BlankTextEngine {
    Handle text{};
    std::vector<int16_t> levels;
    int16_t width = 3;
    int invalidated = 0;
    Handle WEGetText(WEReference) override { return text; }
    int32_t WECountLines(WEReference) override { return int32_t(levels.size()); }
    int16_t WEGetLineLevel(int32_t line, WEReference) override { return levels.at(size_t(line)); }
    void WESetLineLevel(int32_t line, int16_t level, WEReference) override {
        levels.at(size_t(line)) = level;
    }
    int16_t WEGetAutoIndentSize(WEReference) override { return width; }
    void WEInvalidateView(WEReference) override { invalidated++; }
};

TEST(Indent, LiveHookSetsLineLevelsWithoutChangingText) {
    KeepState keep(mainglobals.seams.textengine, mainglobals.seams.messagebox);
    LineTable te;
    mainglobals.seams.textengine = &te;
    const std::string src = "on mouseUp\r  if x then\rbeep \xc2\rput 1\rend if\rend mouseUp";
    te.text = hand(src);
    te.levels.assign(6, 0);
    PscriRTautoindentproc(0, 0, 7);
    EXPECT_EQ(text(te.text), src);
    EXPECT_EQ(te.levels, (std::vector<int16_t>{0, 1, 2, 3, 1, 0}));
    EXPECT_EQ(te.invalidated, 1);
    // Nothing changed: no redraw.
    PscriRTautoindentproc(0, 0, 7);
    EXPECT_EQ(te.invalidated, 1);
    // A line table shorter than the text is filled as far as it goes.
    te.levels.assign(2, 5);
    PscriRTautoindentproc(0, 0, 7);
    EXPECT_EQ(te.levels, (std::vector<int16_t>{0, 1}));
    DisposeHandle(te.text);

    BeepCounter counter;
    mainglobals.seams.messagebox = &counter;
    te.text = nilhandle;
    PscriRTautoindentproc(0, 0, 7);
    EXPECT_EQ(counter.beeps, 1);
}

}  // namespace
