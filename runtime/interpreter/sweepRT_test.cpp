// A sweep over the whole vocabulary and the deepest forms: every word of the dictionary as a statement
// and as an operand cut short by a NUL, followed by the largest numbers, and blocks nested 40,000 deep,
// each lexed, linked and run as a handler's body. Each answers (an error or 0) with the queues and the
// try depth back where they were; nothing is read or written outside its lists (the sanitizer build
// runs this too).
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/tokenRT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kNul(1, '\0');

// Every word the dictionary names, once for each id.
std::vector<std::string> vocabulary() {
    std::vector<std::string> words;
    for (int32_t id = 1; id < INT16_MAX; id++) {
        ConstStringPtr w = tokentostring(int16_t(id));
        if (w && w[0] > 0) words.emplace_back(reinterpret_cast<const char*>(w + 1), size_t(w[0]));
    }
    return words;
}

void expectsettled(ControlKit& ck, const std::string& body) {
    std::string value;
    const int16_t answer = ck.runbody(body, &value);
    EXPECT_GE(answer, 0) << body.substr(0, 80);
    EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1) << body.substr(0, 80);
    EXPECT_EQ(mainglobals.interpreter.switchdepth, -1) << body.substr(0, 80);
    EXPECT_EQ(interpreterown().trydepth, 0) << body.substr(0, 80);
    mainglobals.interpreter.erroroffset = -1;
}

TEST(Sweep, EveryWordCutShortByANulAnswers) {
    ControlKit ck;
    const std::vector<std::string> words = vocabulary();
    ASSERT_GT(words.size(), 1000u);
    const char* numbers[] = {"9223372036854775807", "99999999999999999999999999999999999999999", "1e4000",
                             "-1e-4000", "4294967296"};
    for (size_t i = 0; i < words.size(); i++) {
        const std::string& w = words[i];
        const std::string n = numbers[i % std::size(numbers)];
        for (const std::string& body : {w + kNul + " 1", "put " + w + kNul, w + " " + n + kNul,
                                        "put " + w + " of " + n + " into out" + kNul + "end if",
                                        "if " + w + kNul + " then", w + "(" + n + kNul + ")"}) {
            expectsettled(ck, body);
        }
    }
}

TEST(Sweep, BlocksNested40000DeepAnswer) {
    ControlKit ck;
    constexpr int kDepth = 40000;
    struct Form {
        const char* open;
        const char* close;
    } forms[] = {{"repeat 1\r", "end repeat\r"},         {"if true then\r", "end if\r"},
                 {"switch 1\rcase 1\r", "end switch\r"}, {"try\r", "catch e\rend try\r"},
                 {"if false then\relse\r", "end if\r"},  {"repeat with i = 1 to 2\r", "end repeat\r"}};
    for (const Form& f : forms) {
        std::string body;
        for (int i = 0; i < kDepth; i++) body += f.open;
        body += "put 1 into out\r";
        for (int i = 0; i < kDepth; i++) body += f.close;
        expectsettled(ck, body);
        // Cut short by a NUL in the middle: the structures are left open.
        expectsettled(ck, body.substr(0, body.size() / 2) + kNul + body.substr(body.size() / 2));
    }
}

}  // namespace
