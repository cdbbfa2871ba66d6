// unmount, load and the line collector.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/types/atomids.h"

#include <cstring>
#include <string>

using comkit::CommandTest;

TEST_F(CommandTest, UnmountAnswersInTheResult) {
    struct Case {
        const char* statement;
        const char* result;
    } cases[] = {
        {"unmount \":\"", "The system volume cannot be unmounted."},
        {"unmount volume \":System:Library\"", "The system volume cannot be unmounted."},
        {"unmount \"/etc/passwd\"", "The system volume cannot be unmounted."},
        {"unmount \"No Such Volume Here:folder:file\"", "The volume could not be found."},
        {"unmount \"/no/such/path\"", "The volume could not be found."},
        // A volume the desktop's volume monitor does not offer for unmounting.
        {"unmount \"proc:self:status\"", "The volume could not be found."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit.call("put \"before\" into r"), 0);
        EXPECT_EQ(kit.call(c.statement), 0) << c.statement;
        EXPECT_EQ(kit.result(), c.result) << c.statement;
    }
    EXPECT_EQ(kit.call("unmount"), kErrNoExpression);
}

// With no external host, load, debug and trace only empty the result, whatever follows them.
TEST_F(CommandTest, LoadDebugAndTraceEmptyTheResult) {
    for (const char* s :
         {"load xcmd \"/tmp/x.bundle\"", "debug external \"/tmp/x.bundle\"", "trace anything at all"}) {
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 3);
        EXPECT_EQ(kit.call(s), 0) << s;
        EXPECT_EQ(kit.result(), "") << s;
    }
}

TEST(LineCollector, LinesEndAtReturnOrNul) {
    struct Case {
        std::string text;
        int16_t answer;
        size_t copied;
        int16_t truncated;
        size_t moved;
    } cases[] = {
        {std::string(10000, 'a') + "\rb", 1, 8192, 1, 10000},
        {"no return", 0, 9, 0, 9},
        {"\rnext", 1, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {std::string(8192, 'z'), 0, 8192, 0, 8192},
    };
    for (const Case& c : cases) {
        const uint8_t* start = reinterpret_cast<const uint8_t*>(c.text.c_str());
        const uint8_t* p = start;
        Handle line = nilhandle;
        int16_t truncated = -1;
        EXPECT_EQ(collectoreturnlong(&p, &line, &truncated), c.answer);
        ASSERT_TRUE(HandleIsLive(line));
        EXPECT_EQ(size_t(GetHandleSize(line)), c.copied);
        EXPECT_EQ(std::memcmp(HandlePtr(line), start, c.copied), 0);
        EXPECT_EQ(truncated, c.truncated);
        EXPECT_EQ(size_t(p - start), c.moved);
        DebugDisposeHandle(line);
    }
}
