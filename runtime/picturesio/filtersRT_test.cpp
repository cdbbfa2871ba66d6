/*
 * Checks the filter list from the bytes of one entry up to a graphic's own list. Small helpers
 * build entries and length-prefixed names, and the expected sizes and offsets are written out as
 * sums of name length, fixed part and data length. The list tests run as one sequence of edits on
 * a single list, so each expectation depends on the steps before it. The effects are tried on a
 * tiny image whose results can be worked out by hand, and the last test reaches the list through a
 * spot record.
 */
#include "runtime/picturesio/filtersRT.h"

#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds an enabled filter with zeroed data; with the usual 4 data bytes its size is the name's
// length + 19. The data handle can go at once because the entry holds a copy. Names must stay
// below 256 characters to fit the length byte.
Handle entry(const char* name, OSType effect = FourCC("blur"), int32_t datalen = 4) {
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    Handle data = NewHandleClear(datalen);
    Handle e = flattenFilterInfo(effect, 1, n, data);
    DisposeHandle(data);
    return e;
}

// The "-" makes an entry without a readable name show up in the joined strings the tests compare.
std::string nameat(Handle list, int16_t i) {
    Str255 n{};
    if (!filteridxtoname(list, i, n)) return "-";
    return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
}

// A length-prefixed copy of a C string. A temporary of it lives until the end of the full
// expression, so PStr("x").s can be passed straight into a call.
struct PStr {
    Str255 s;
    explicit PStr(const char* text) {
        s[0] = uint8_t(std::strlen(text));
        std::memcpy(s + 1, text, s[0]);
    }
};

TEST(Filters, FlattenAndUnflatten) {
    // A 200-byte name survives: its length byte is unsigned.
    const std::string longname(200, 'n');
    Handle e = entry(longname.c_str(), FourCC("shrp"), 7);
    EXPECT_EQ(GetHandleSize(e), 200 + 15 + 7);
    OSType effect;
    uint8_t reserved;
    int16_t enabled;
    Str255 name;
    int32_t len;
    Handle data;
    ASSERT_TRUE(unFlattenFilterInfo(e, &effect, &reserved, &enabled, name, &len, &data));
    EXPECT_EQ(effect, FourCC("shrp"));
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(name[0], 200);
    EXPECT_EQ(len, 7);
    DisposeHandle(data);
    // Sizes that disagree, or no data, are refused with the outs cleared.
    int32_t wrong = 99;
    // The first four bytes are the entry's total size: 99 no longer agrees with the handle's 222
    // bytes, so reading stops before the effect type.
    std::memcpy(HandlePtr(e), &wrong, 4);
    EXPECT_FALSE(unFlattenFilterInfo(e, &effect, &reserved, &enabled, name, &len, &data));
    EXPECT_EQ(data, nilhandle);
    EXPECT_EQ(effect, 0u);
    DisposeHandle(e);
    Handle empty = entry("x", FourCC("blur"), 0);
    EXPECT_FALSE(unFlattenFilterInfo(empty, &effect, &reserved, &enabled, name, &len, &data));
    EXPECT_EQ(effect, FourCC("blur"));  // filled: the sizes agree, only the data is missing
    DisposeHandle(empty);
}

TEST(Filters, ListByIndexAndName) {
    Handle list = nilhandle;
    for (const char* n : {"a", "bb", "ccc"}) {
        Handle e = entry(n);
        ASSERT_EQ(addfilter(&list, e), 0);
        DisposeHandle(e);
    }
    EXPECT_EQ(countfilters(list), 3);
    EXPECT_EQ(getfilteroffsetbyidx(list, 0), 2);
    // The first entry has 1 + 15 + 4 = 20 bytes and starts behind the two-byte count, so the
    // second starts at 22.
    EXPECT_EQ(getfilteroffsetbyidx(list, 1), 2 + 1 + 15 + 4);
    // An index equal to the count gives the end of the list: 2 + 20 + 21 + 22 = 65.
    EXPECT_EQ(getfilteroffsetbyidx(list, 3), GetHandleSize(list));
    // Replacing the second keeps the third after it; an index past the end appends.
    Handle r = entry("Replaced");
    ASSERT_EQ(setfilterbyidx(&list, r, 1), 0);
    ASSERT_EQ(setfilterbyidx(&list, r, 9), 0);
    DisposeHandle(r);
    EXPECT_EQ(nameat(list, 0) + nameat(list, 1) + nameat(list, 2) + nameat(list, 3), "aReplacedcccReplaced");
    int16_t i;
    // "Replaced" now stands at 1 and 3; the first one is found.
    EXPECT_TRUE(filternametoidx(list, PStr("REPLACED").s, &i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(filternametoidx(list, PStr("zz").s, &i));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(getfilterbyidx(list, 4), nilhandle);
    // By name: a copy of the first entry of that name, letter case aside.
    Handle byname = getfilterbyname(list, PStr("replaced").s);
    ASSERT_TRUE(byname);
    EXPECT_EQ(GetHandleSize(byname), 8 + 15 + 4);
    EXPECT_EQ(std::memcmp(HandlePtr(byname), HandlePtr(list) + getfilteroffsetbyidx(list, 1), 8 + 15 + 4), 0);
    DisposeHandle(byname);
    EXPECT_EQ(getfilterbyname(list, PStr("zz").s), nilhandle);
    EXPECT_EQ(getfilterbyname(nilhandle, PStr("a").s), nilhandle);
    // The count alone is overwritten.
    const Size whole = GetHandleSize(list);
    // Two of the four entries are hidden while their bytes stay, and the count of 4 set further
    // down brings them back for the removals.
    setfiltercount(list, 2);
    EXPECT_EQ(countfilters(list), 2);
    EXPECT_EQ(GetHandleSize(list), whole);
    EXPECT_EQ(getfilterbyidx(list, 2), nilhandle);
    setfiltercount(list, 4);
    setfiltercount(nilhandle, 4);
    ObjectDescriptor card{};
    EXPECT_EQ(getfilters(&card), nilhandle);  // no spot
    PStr n("keep");
    // The name held "keep" before the call; an index past the end sets its length to 0.
    EXPECT_FALSE(filteridxtoname(list, 4, n.s));
    EXPECT_EQ(n.s[0], 0);
    // Removing the first moves the rest down; removing the last cuts the list.
    ASSERT_EQ(killfilterbyidx(list, 0), 0);
    // After the first removal the list is Replaced, ccc, Replaced, so index 2 is the last entry.
    ASSERT_EQ(killfilterbyidx(list, 2), 0);
    EXPECT_EQ(countfilters(list), 2);
    EXPECT_EQ(nameat(list, 0) + nameat(list, 1), "Replacedccc");
    EXPECT_EQ(GetHandleSize(list), 2 + (8 + 15 + 4) + (3 + 15 + 4));
    int16_t on;
    EXPECT_TRUE(enablefilterbyidx(list, 1, 0));
    EXPECT_TRUE(getfilterenablebyidx(list, 1, &on));
    EXPECT_EQ(on, 0);
    EXPECT_FALSE(enablefilterbyidx(list, 2, 1));
    Handle text = NewHandle(0);
    getfilterstring(text, 1, "filters", list);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))),
              "filters=Replaced,ccc\r");
    Handle none = NewHandleClear(2);
    getfilterstring(text, 0, "filters", none);  // nothing at all, not even the return
    // Still the 21 bytes of the line above: 8 for the key and "=", 8 + 1 + 3 for the names and
    // comma, 1 for the return.
    EXPECT_EQ(GetHandleSize(text), 21);
    DisposeHandle(none);
    DisposeHandle(text);
    DisposeHandle(list);
}

TEST(Filters, TheLimitOf128) {
    Handle list = nilhandle;
    Handle e = entry("f");
    for (int k = 0; k < kMaxFilters; k++) ASSERT_EQ(addfilter(&list, e), 0);
    const Size full = GetHandleSize(list);
    EXPECT_EQ(addfilter(&list, e), kErrTooManyFilters);
    // Index 128 lies past the end, so this call turns into an append and meets the same limit.
    EXPECT_EQ(setfilterbyidx(&list, e, kMaxFilters), kErrTooManyFilters);
    EXPECT_EQ(GetHandleSize(list), full);
    // One removal makes room for exactly one more entry.
    ASSERT_EQ(killfilterbyidx(list, 5), 0);
    EXPECT_EQ(addfilter(&list, e), 0);
    EXPECT_EQ(countfilters(list), kMaxFilters);
    DisposeHandle(e);
    DisposeHandle(list);
}

TEST(Filters, EffectsDrawnAndSkipped) {
    // A 3 x 3 image, a white dot in black: blur spreads it, edge keeps it bright, an unknown effect
    // changes nothing.
    auto image = [] {
        std::string px(3 * 3 * 4, '\0');
        // The dot is pixel (1, 1), at byte 16 with rows of 12 bytes; its three colour channels are
        // set and its alpha stays 0.
        px[(1 * 3 + 1) * 4 + 0] = px[(1 * 3 + 1) * 4 + 1] = px[(1 * 3 + 1) * 4 + 2] = char(0xFF);
        return px;
    };
    std::string px = image();
    ASSERT_TRUE(applyfiltereffect(FourCC("blur"), reinterpret_cast<uint8_t*>(px.data()), 3, 3, 12));
    // The dot itself has weight 4 of 16: 1020 / 16 = 63.
    EXPECT_EQ(uint8_t(px[(1 * 3 + 1) * 4]), 255 * 4 / 16);
    // Seen from the corner the dot is the diagonal neighbour with weight 1: 255 / 16 = 15.
    EXPECT_EQ(uint8_t(px[0]), 255 / 16);
    px = image();
    ASSERT_TRUE(applyfiltereffect(FourCC("solr"), reinterpret_cast<uint8_t*>(px.data()), 3, 3, 12));
    EXPECT_EQ(uint8_t(px[(1 * 3 + 1) * 4]), 0);
    px = image();
    EXPECT_FALSE(applyfiltereffect(FourCC("lens"), reinterpret_cast<uint8_t*>(px.data()), 3, 3, 12));
    EXPECT_EQ(px, image());
    for (OSType t : {FourCC("blur"), FourCC("shrp"), FourCC("edge"), FourCC("embs"), FourCC("solr")})
        EXPECT_TRUE(filterdrawn(t)) << t;
    EXPECT_FALSE(filterdrawn(FourCC("brco")));
}

// The disabled of one filter of a graphic, by number and by name: read, switched, and 59 for a filter the
// graphic has not (none at all, a number out of the list, a name it does not have).
TEST(Filters, OneFilterOfAGraphicByNumberAndName) {
    SpotRecord s{};
    setspottype(&s, spotrectangle);
    setspotkind(&s, spotgraphic);
    // The filters are stored as alternate data of the picture, so the spot needs its picture
    // information before SetPictFilterHandle can attach them.
    ASSERT_EQ(makepictinfo(spotbytes(&s)), 1);
    int16_t on = -1;
    bool changed = true;
    EXPECT_EQ(filterenabled(spotbytes(&s), 1, nullptr, &on), kErrMessageBoxObject);  // no filters yet
    EXPECT_EQ(enablefilter(spotbytes(&s), 1, nullptr, 0, &changed), kErrMessageBoxObject);
    EXPECT_FALSE(changed);
    Handle filters = nilhandle;
    for (const char* n : {"Soft", "Edges"}) {
        Handle e = entry(n);
        ASSERT_EQ(addfilter(&filters, e), 0);
        DisposeHandle(e);
    }
    // From here the spot's alternate data holds the list; the test does not dispose of `filters`
    // itself but ends with dumpalt.
    SetPictFilterHandle(spotpictalt(&s), filters);
    // With a name given the number is ignored, so 0 does no harm here.
    EXPECT_EQ(enablefilter(spotbytes(&s), 0, PStr("edges").s, 0, &changed), 0);
    EXPECT_TRUE(changed);
    // "Edges" was just switched off and "Soft" was not touched. In the failing rows -1 stands for
    // an `on` that the call must leave alone; number -4 is clamped to index -1 and refused.
    const struct {
        int32_t number;
        const char* name;
        int16_t err, on;
    } cases[] = {{1, nullptr, 0, 1},
                 {2, nullptr, 0, 0},
                 {0, "SOFT", 0, 1},
                 {0, "Edges", 0, 0},
                 {0, nullptr, kErrMessageBoxObject, -1},
                 {3, nullptr, kErrMessageBoxObject, -1},
                 {-4, nullptr, kErrMessageBoxObject, -1},
                 {0, "Blur", kErrMessageBoxObject, -1}};
    for (const auto& c : cases) {
        // Set anew for each case, so that a value left by the case before cannot pass for an
        // answer.
        on = -1;
        PStr name(c.name ? c.name : "");
        EXPECT_EQ(filterenabled(spotbytes(&s), c.number, c.name ? name.s : nullptr, &on), c.err) << c.number;
        EXPECT_EQ(on, c.err ? -1 : c.on) << c.number << " " << (c.name ? c.name : "");
    }
    EXPECT_EQ(enablefilter(spotbytes(&s), 3, nullptr, 1, &changed), kErrMessageBoxObject);
    EXPECT_FALSE(changed);
    dumpalt(spotpictalt(&s));
}

}  // namespace
