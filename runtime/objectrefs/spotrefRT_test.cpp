// The spot lookups one form at a time over small spot lists.
#include "runtime/objectrefs/spotrefRT.h"

#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A spot list of the kinds in order; spot i has the id 10 + i.
Handle spots(const std::vector<int16_t>& kinds) {
    // Cleared storage leaves every field other than the kind and id zero. The caller disposes the
    // handle.
    Handle h = NewHandleClear(Size(kinds.size() * sizeof(SpotRecord)));
    for (size_t i = 0; i < kinds.size(); i++) {
        uint8_t* s = HandlePtr(h) + i * sizeof(SpotRecord);
        poke16(s, offsetof(SpotRecord, kind), kinds[i]);
        poke32(s, offsetof(SpotRecord, id), int32_t(10 + i));
    }
    return h;
}

constexpr int16_t B = spotbutton, F = spotfieldkind, G = spotgraphic;

// The list has ids 10 to 14 at indexes 0 to 4. `index` carries over from one check to the next, so
// it is compared only after a lookup that answers 0.
TEST(SpotLookups, OneFormAtATime) {
    Handle list = spots({B, F, B, G, F});
    int16_t index = -1;
    EXPECT_EQ(countspots(list, B), 2);
    EXPECT_EQ(countspots(list, filterallspots), 5);
    // The fields lie at indexes 1 and 4: number 2 gives index 4, and number 3 runs off the end.
    EXPECT_EQ(getspotbynum(list, F, 2, &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(getspotbynum(list, F, 3, &index), kErrNotASpot);
    EXPECT_EQ(getspotbynum(list, filterallspots, 0, &index), kErrNotASpot);
    EXPECT_EQ(getspotbyid(list, G, 13, &index), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(getspotbyid(list, B, 13, &index), kErrNotASpot) << "the id of a spot of another kind";
    EXPECT_EQ(getlastspotoff(list, B, 5, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(getlastspotoff(list, G, 3, &index), kErrNotASpot) << "the graphic lies at position 4";
    // With every kind counted the answer is plain arithmetic, 3 - 1 = 2; position 0 would give -1
    // and is refused.
    EXPECT_EQ(getlastspotoff(list, filterallspots, 3, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(getlastspotoff(list, filterallspots, 0, &index), kErrNotASpot);
    EXPECT_EQ(spotid2offset(list, 14, &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(spotid2offset(list, 99, &index), kErrNotASpot);
    DisposeHandle(list);
    // No kinds makes a handle of zero bytes, not a nil one.
    Handle empty = spots({});
    EXPECT_EQ(spotid2offset(empty, 10, &index), kErrNotASpot);
    DisposeHandle(empty);
}

// The middle of five, four, one and no fields; the last button before a trailing field.
TEST(SpotLookups, MiddleAndLast) {
    // `err` and `index` are the expected results; an index of -1 means the lookup must leave it
    // unwritten.
    struct Case {
        std::vector<int16_t> kinds;
        int16_t how, filter, err, index;
    };
    // The middle is index count / 2 among the matches: 5 / 2 and 4 / 2 both give 2, so an even
    // count takes the later of its two middle spots.
    const Case cases[] = {
        {{F, F, F, F, F}, howmiddle, F, 0, 2},
        {{F, F, F, F}, howmiddle, F, 0, 2},
        {{F}, howmiddle, F, 0, 0},
        {{B, G}, howmiddle, F, kErrNotASpot, -1},
        {{B, G, B, F}, howlast, B, 0, 2},
        {{G, F}, howlast, B, kErrNotASpot, -1},
        {{G, F}, howlast, filterallspots, 0, 1},
        {{}, howlast, filterallspots, kErrNotASpot, -1},
    };
    for (const Case& c : cases) {
        Handle list = spots(c.kinds);
        // An ordinal needs no number or name, so the rest of the form stays zero. Neither ordinal
        // is `hownumber`, so `getspotoff` passes each case to `spotofform`.
        FormPart form{};
        form.how = c.how;
        int16_t index = -1;
        EXPECT_EQ(getspotoff(list, c.filter, &form, &index), c.err) << c.kinds.size() << " " << c.how;
        EXPECT_EQ(index, c.index) << c.kinds.size() << " " << c.how;
        DisposeHandle(list);
    }
}

}  // namespace
