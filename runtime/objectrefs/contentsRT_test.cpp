// Stored text blocks as values, whatever their style count claims, and the raw source text of the rest
// of a line.
#include "runtime/objectrefs/contentsRT.h"

#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/project/projectbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Handle handof(const std::vector<uint8_t>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    if (!bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    return h;
}

// A block with the given count word, `elements` style elements of 20 bytes, the text and a trailer.
std::vector<uint8_t> block(int16_t count, int elements, const std::string& text) {
    std::vector<uint8_t> b(2 + 20 * size_t(elements), 0);
    poke16(b.data(), 0, count);
    b.insert(b.end(), text.begin(), text.end());
    b.insert(b.end(), 14, 0);
    return b;
}

TEST(DataToText, StyleCountsAreCheckedAgainstTheBlock) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t err;
        std::string text;
    };
    const Case cases[] = {
        {"two styles", block(2, 2, "styled"), 0, "styled"},
        {"count 0", block(0, 0, "plain"), 0, "plain"},
        {"negative count", block(-3, 0, "plain"), 0, "plain"},
        {"empty text", block(1, 1, ""), 0, ""},
        {"count beyond the block", block(30000, 0, "short"), kErrDamagedRecord, ""},
        {"no room for the trailer", {0, 0, 'a'}, kErrDamagedRecord, ""},
        {"empty block", {}, 0, ""},
    };
    for (const Case& c : cases) {
        Handle h = handof(c.bytes);
        fred cell{};
        EXPECT_EQ(datatotext(h, &cell), c.err) << c.what;
        EXPECT_EQ(fredkit::celltext(cell), c.text) << c.what;
        disposfred(&cell);
        DisposeHandle(h);
    }
    const auto built = tvproject::packedtext("from the builder", {{0, 3, 12, 0}, {5, 3, 12, 1}});
    Handle h = handof(built);
    fred cell{};
    EXPECT_EQ(datatotext(h, &cell), 0);
    EXPECT_EQ(fredkit::celltext(cell), "from the builder");
    disposfred(&cell);
    DisposeHandle(h);
}

TEST(GrabText, KeepsTheSpacesAsWritten) {
    reftest::Lexed l("hello   world  -- a comment\rnext");
    Str255 s;
    int32_t n = 0;
    ASSERT_EQ(grabstring(l.atoms(), l.script(), &n, s), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 1), s[0]).substr(0, 13), "hello   world");
    Handle h{};
    ASSERT_EQ(grabytes(l.atoms() + 1, l.script(), &n, &h), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), 5), "world");
    DisposeHandle(h);

    std::string longline;
    for (int i = 0; i < 60; i++) longline += "word ";
    reftest::Lexed big(longline);
    EXPECT_EQ(grabstring(big.atoms(), big.script(), &n, s), kErrDoLineTooLong);
    ASSERT_EQ(grabytes(big.atoms(), big.script(), &n, &h), 0);
    EXPECT_EQ(n, 60);
    EXPECT_GE(GetHandleSize(h), 295);
    DisposeHandle(h);
}

}  // namespace
