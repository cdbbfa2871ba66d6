// The card sort's comparisons: the key order, reversed when descending, and the positions before the
// sort deciding between equal keys in both directions (so the sort keeps their order).
#include "runtime/commands/sortRT.h"

#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct TextKey {
    SortEntry e{};
    TextKey(int32_t position, const std::string& text) {
        e.position = position;
        Handle h = DebugNewHandle(Size(text.size()));
        if (!text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
        pokehandle(e.key, 0, h);
    }
    ~TextKey() { DebugDisposeHandle(peekhandle(e.key, 0)); }
};

template <typename T> SortEntry valuekey(int32_t position, T v) {
    SortEntry e{};
    e.position = position;
    std::memcpy(e.key, &v, sizeof v);
    return e;
}

int sign(int32_t v) {
    return (v > 0) - (v < 0);
}

TEST(SortCompare, TextIgnoresTheCaseOfAToZAndAShorterPrefixComesFirstUnlessDescending) {
    const struct {
        const char *a, *b;
        int ascending, descending;
    } cases[] = {
        {"A", "a", -1, -1},       // equal keys: the positions decide, in both directions
        {"a", "b", -1, 1},        //
        {"ab", "abc", -1, 1},     // the prefix first, last when descending
        {"\x8e", "f", 1, -1},     // an accented letter stands for its byte, after every ASCII letter
        {"\x8e", "\x83", 1, -1},  // and is not folded into its capital
    };
    for (const auto& c : cases) {
        TextKey a(0, c.a), b(1, c.b);
        EXPECT_EQ(sign(textcomp(&a.e, &b.e, false)), c.ascending) << c.a << " " << c.b;
        EXPECT_EQ(sign(textcomp(&a.e, &b.e, true)), c.descending) << c.a << " " << c.b;
    }
}

TEST(SortCompare, NumbersAndDatesOrderByValueThenPosition) {
    const SortEntry nine = valuekey(3, 9.0), ten = valuekey(1, 10.0), alsoten = valuekey(2, 10.0);
    EXPECT_LT(numcomp(&nine, &ten, false), 0);
    EXPECT_GT(numcomp(&nine, &ten, true), 0);
    EXPECT_LT(numcomp(&ten, &alsoten, true), 0);
    const SortEntry nan = valuekey(5, std::nan("")), zero = valuekey(4, 0.0);
    EXPECT_GT(numcomp(&nan, &zero, false), 0);  // not a number: the positions decide
    const SortEntry none = valuekey(2, INT64_MIN), then = valuekey(1, int64_t(3000000000));
    EXPECT_LT(datecomp(&none, &then, false), 0);
    EXPECT_GT(datecomp(&none, &then, true), 0);
    const SortEntry same = valuekey(0, int64_t(3000000000));
    EXPECT_GT(datecomp(&then, &same, true), 0);
}

}  // namespace
