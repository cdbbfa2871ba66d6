// Stored text blocks as values, whatever their style count claims, and the raw source text of the rest
// of a line.
#include "runtime/objectrefs/contentsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/objrefs_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Handle handof(const std::vector<uint8_t>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    // An empty vector may have a null data pointer, so the copy is skipped for it.
    if (!bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    return h;
}

// A block with the given count word, `elements` style elements of 20 bytes, the text and a trailer.
std::vector<uint8_t> block(int16_t count, int elements, const std::string& text) {
    std::vector<uint8_t> b(2 + 20 * size_t(elements), 0);
    // The count word is independent of the number of elements really present, which lets a case
    // claim more styles than its block holds.
    poke16(b.data(), 0, count);
    b.insert(b.end(), text.begin(), text.end());
    // The trailer is 14 bytes, so block(1, 1, "") is 2 + 20 + 0 + 14 = 36 bytes long.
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
    // A count of 30000 claims 2 + 30000 * 20 = 600002 bytes, while that block has only 2 + 5 + 14
    // = 21. The three-byte block has a valid count of 0 but cannot hold a trailer. A block of no
    // bytes at all is empty text and not an error.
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
        // The cell is disposed after the error cases as well, since datatotext gives it an empty
        // text then.
        disposfred(&cell);
        DisposeHandle(h);
    }
    // This block comes from the project builder and not from block() above, so the reader is also
    // checked against a layout this file did not make itself.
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
    // "hello", three spaces and "world" make 13 characters. Only these are compared, so the test
    // does not fix what follows the last word.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 1), s[0]).substr(0, 13), "hello   world");
    Handle h{};
    // Starting at the second atom moves the start of the copy to that atom's offset, so the text
    // begins at "world" and one atom is counted.
    ASSERT_EQ(grabytes(l.atoms() + 1, l.script(), &n, &h), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), 5), "world");
    DisposeHandle(h);

    std::string longline;
    // Sixty times five characters make 300, which is over the 254 that grabstring accepts but no
    // obstacle to grabytes.
    for (int i = 0; i < 60; i++) longline += "word ";
    reftest::Lexed big(longline);
    EXPECT_EQ(grabstring(big.atoms(), big.script(), &n, s), kErrDoLineTooLong);
    ASSERT_EQ(grabytes(big.atoms(), big.script(), &n, &h), 0);
    EXPECT_EQ(n, 60);
    // The last word starts at offset 59 * 5 = 295, so the copied text has to reach at least that
    // far. The exact end is left open.
    EXPECT_GE(GetHandleSize(h), 295);
    DisposeHandle(h);
}

// Chunks of a field counted where the field keeps its text: the same counts as of a copy of the text,
// for the empty text, a text ending in a return, empty lines and items, and two-byte characters in both
// modes; and the reference's errors.
struct FieldChunks : ::testing::Test {
    reftest::World world;
    void SetUp() override {
        reftest::openspotted(world, "Main");
        ASSERT_EQ(startupkit::install({"chunkhooks"}), 0);
    }
    void TearDown() override {
        // The tests switch these globals, which outlive the fixture, so they are put back to
        // one-byte mode for whatever runs next.
        mainglobals.valuecore.twobyte = 0;
        mainglobals.valuecore.scriptcode = 0;
        reftest::undoinstalls();
    }
    // Card field 1's stored text becomes `text`, in the handle the spot already owns.
    void settext(const std::string& text) {
        reftest::Lexed l("card field 1");
        ObjectDescriptor desc{};
        int32_t n = 0;
        // scanobj leaves the descriptor held, and the writeobj at the end of this method releases
        // it once the block has been replaced.
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &n, &desc), 0);
        const uint8_t* spot = HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord);
        const Handle h = peekhandle(spot, offsetof(SpotRecord, contents));
        const std::vector<uint8_t> b = block(1, 1, text);
        // Resizing the existing handle keeps the spot's reference to it valid. The address is
        // taken only afterwards, because a handle's data may move when its size changes.
        SetHandleSize(h, Size(b.size()));
        std::memcpy(HandlePtr(h), b.data(), b.size());
        writeobj(&desc);
    }
    int16_t count(const char* source, int16_t type, int32_t* n, int32_t* consumed = nullptr) {
        reftest::Lexed l(source);
        // The lexed source lives only for this call, so the results are handed out as plain
        // numbers. A caller that does not need the atom count may leave `consumed` null.
        int32_t used = 0;
        const int16_t err = countfieldchunks(nullptr, l.atoms(), l.script(), nilhandle, &used, type, n);
        if (consumed) *consumed = used;
        return err;
    }
};

TEST_F(FieldChunks, CountAsACopyOfTheTextCounts) {
    // The last entry is written in pieces because a hex escape takes in every hex digit after it:
    // an "a" straight after \xa0 would become part of the escape.
    const std::string texts[] = {"",
                                 "card text",
                                 "a\rb\r",
                                 "\r",
                                 "one, two,\r\r three ",
                                 "\x82\xa0"
                                 "a\x95\x5c"
                                 ",\x82\xa0\r\x95\x5c \x82\xa0\r"};
    for (const std::string& t : texts) {
        settext(t);
        for (int two = 0; two < 2; two++) {
            mainglobals.valuecore.twobyte = uint8_t(two);
            mainglobals.valuecore.scriptcode = two;  // Japanese
            for (int16_t type :
                 {int16_t(atom_line), int16_t(atom_item), int16_t(atom_word), int16_t(atom_char)}) {
                fred copy{};
                charstonewfred(t.empty() ? nullptr : reinterpret_cast<const uint8_t*>(t.data()),
                               int32_t(t.size()), &copy);
                // The expected number comes from countchar on a copy in the same mode, so the test
                // holds the two ways of counting equal and fixes no numbers of its own.
                const int32_t expected = countchar(&copy, 0, int32_t(t.size()), type);
                disposfred(&copy);
                // Starting at -1 makes sure that an expected 0 was really written by the call.
                int32_t n = -1, used = 0;
                EXPECT_EQ(count("card field 1", type, &n, &used), 0);
                EXPECT_EQ(n, expected) << "type " << type << " two-byte " << two << " of \"" << t << "\"";
                EXPECT_EQ(used, 3);
            }
        }
    }
    // A return at the end opens no further line, so "x\ry\r" has two lines. The ordinal form of
    // the reference is read here as well.
    settext("x\ry\r");
    int32_t n = 0;
    EXPECT_EQ(count("first card field", atom_line, &n), 0);
    EXPECT_EQ(n, 2);
}

TEST_F(FieldChunks, ReferenceErrorsCountNothing) {
    // The -1 shows that a failing call still writes 0 to the count.
    int32_t n = -1;
    EXPECT_EQ(count("card field 9", atom_line, &n), kErrNotASpot);
    EXPECT_EQ(n, 0);
    // A button is a spot but not a field, so the error differs from that for a field number that
    // does not exist.
    EXPECT_EQ(count("card button 1", atom_line, &n), kErrNotAField);
    EXPECT_EQ(n, 0);
}

}  // namespace
