// The card history's list operations (the moves themselves: testing/scripts/history.vdztest).
#include "runtime/commands/recentRT.h"

#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

Handle text(const std::string& s) {
    Handle h = DebugNewHandle(Size(s.size()));
    std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

std::string cut(Handle list) {
    Handle t{};
    handcut(list, &t);
    if (!validhandle(t)) return "<none>";
    std::string s(reinterpret_cast<const char*>(HandlePtr(t)), size_t(GetHandleSize(t)));
    DebugDisposeHandle(t);
    return s;
}

TEST(CardHistory, ListsKeepTheNewestFirstAndDropTheOldestPastTheLimit) {
    Handle list{};
    for (const char* s : {"card 1", "card 2", "card 3"}) {
        Handle t = text(s);
        handinsert(&list, t);
        DebugDisposeHandle(t);
    }
    EXPECT_EQ(cut(list), "card 3");
    EXPECT_EQ(cut(list), "card 2");
    // Past 10000 bytes one entry, the oldest, goes before each addition.
    const std::string big(999, 'x');
    for (int i = 0; i < 11; i++) {
        Handle t = text(std::to_string(i % 10) + big);  // entries of 1002 bytes
        trimlist(list);
        handinsert(&list, t);
        DebugDisposeHandle(t);
    }
    // The tenth took the list past the limit (8 + 10 x 1002); the eleventh went in after "card 1" left.
    EXPECT_EQ(GetHandleSize(list), 11 * 1002);
    Handle t = text("newest");
    trimlist(list);
    handinsert(&list, t);
    DebugDisposeHandle(t);
    EXPECT_EQ(GetHandleSize(list), 10 * 1002 + 8);  // the oldest of 1002 bytes out, 8 in
    EXPECT_EQ(cut(list), "newest");
    // A text of 65536 bytes or more is not kept.
    Handle huge = DebugNewHandle(65536);
    const Size before = GetHandleSize(list);
    handinsert(&list, huge);
    EXPECT_EQ(GetHandleSize(list), before);
    DebugDisposeHandle(huge);
    DebugDisposeHandle(list);
}

TEST(CardHistory, ADamagedListIsEmptiedByCut) {
    const struct {
        std::string bytes;
        const char* first;
    } cases[] = {
        {std::string("\x03\x00"
                     "abc",
                     5),
         "abc"},
        {std::string("\x09\x00"
                     "abc",
                     5),
         "<none>"},                          // the length runs past the end
        {std::string("\x01", 1), "<none>"},  // smaller than a length
        {std::string(), "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Handle list = text(c.bytes);
        EXPECT_EQ(cut(list), c.first);
        EXPECT_EQ(GetHandleSize(list), 0);
        DebugDisposeHandle(list);
    }
}

}  // namespace
