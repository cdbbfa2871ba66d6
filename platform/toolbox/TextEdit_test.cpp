#include "platform/toolbox/TextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string textof(TEHandle te) {
    const Handle h = TEGetText(te);
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

// (start, font) of each element of the selection's scrap.
std::vector<std::pair<int32_t, int16_t>> runs(TEHandle te) {
    const Handle scrap = TEGetStyleScrapHandle(te);
    int16_t n = 0;
    std::memcpy(&n, HandlePtr(scrap), 2);
    std::vector<std::pair<int32_t, int16_t>> out;
    for (int16_t k = 0; k < n; k++) {
        ScrpSTElement e;
        std::memcpy(&e, HandlePtr(scrap) + 2 + sizeof e * size_t(k), sizeof e);
        out.push_back({e.scrpStartChar, e.scrpFont});
    }
    DisposeHandle(scrap);
    return out;
}

using Runs = std::vector<std::pair<int32_t, int16_t>>;

// A record's styles split, merge and travel with inserted text; the continuous style says which parts
// the selection shares.
TEST(TextEdit, StylesSplitMergeAndTravelWithInsertedText) {
    const Rect r{0, 0, 100, 150};
    TEHandle te = TEStyleNew(&r, &r);
    ASSERT_NE(te, 0u);
    EXPECT_EQ(TEGetAlignment(te), teFlushDefault);
    EXPECT_EQ(TEGetLineHeight(te), -1);
    // Each setter changes its own field alone.
    TESetAlignment(teCenter, te);
    EXPECT_EQ(TEGetAlignment(te), teCenter);
    EXPECT_EQ(TEGetLineHeight(te), -1);
    TESetLineHeight(17, te);
    EXPECT_EQ(TEGetAlignment(te), teCenter);
    EXPECT_EQ(TEGetLineHeight(te), 17);
    TESetText("Hello world", 11, te);
    EXPECT_EQ(textof(te), "Hello world");
    const TextStyle palatino{21, 1, 0, 18, {0xFFFF, 0, 0}};
    TESetSelect(0, 5, te);
    TESetStyle(doAll, &palatino, te);
    TESetSelect(0, 11, te);
    EXPECT_EQ(runs(te).size(), 2u);
    EXPECT_EQ(runs(te)[0], (std::pair<int32_t, int16_t>{0, 21}));
    EXPECT_EQ(runs(te)[1].first, 5);
    int16_t mode = doAll;
    TextStyle got;
    EXPECT_FALSE(TEContinuousStyle(&mode, &got, te));
    EXPECT_EQ(mode, 0);  // font, face, size and colour all differ
    TESetSelect(1, 3, te);
    mode = doAll;
    EXPECT_TRUE(TEContinuousStyle(&mode, &got, te));
    EXPECT_EQ(got.tsFont, 21);
    EXPECT_EQ(got.tsSize, 18);
    // The same style again over the rest merges the runs.
    TESetSelect(5, 11, te);
    TESetStyle(doAll, &palatino, te);
    TESetSelect(0, 11, te);
    EXPECT_EQ(runs(te), (Runs{{0, 21}}));
    // An insertion with a scrap of two runs replaces the selection.
    TESetSelect(6, 11, te);
    ScrpSTElement e[2] = {{0, 0, 0, 3, 0, 0, 12, {}}, {2, 0, 0, 4, 0, 0, 9, {}}};
    Handle scrap = NewHandle(2 + sizeof e);
    const int16_t two = 2;
    std::memcpy(HandlePtr(scrap), &two, 2);
    std::memcpy(HandlePtr(scrap) + 2, e, sizeof e);
    ASSERT_EQ(TEStyleInsert("abcd", 4, scrap, te), noErr);
    DisposeHandle(scrap);
    EXPECT_EQ(textof(te), "Hello abcd");
    int32_t a = 0, b = 0;
    TEGetSelection(te, &a, &b);
    EXPECT_EQ(a, 10);
    TESetSelect(0, 10, te);
    EXPECT_EQ(runs(te), (Runs{{0, 21}, {6, 3}, {8, 4}}));
    // Emptied, the record keeps a typing style.
    TESetText(nullptr, 0, te);
    TESetStyle(doFont, &palatino, te);
    EXPECT_EQ(runs(te), (Runs{{0, 21}}));
    TEDispose(te);
}

}  // namespace
