// The resource compiler: what it generates, and the errors it reports with their file and line.
#include "tools/rezc/rezc_compile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the text to rezccompile under the fixed name res.txt, which is why the expected messages
// start with it. The error is cleared first because rezccompile sets it only on failure. A failure
// returns an empty string, so callers can check the result and the message separately.
std::string compile(const std::string& text, std::string* error) {
    std::string out;
    error->clear();
    if (!rezccompile({{"res.txt", text}}, &out, error)) return {};
    return out;
}

// The generated entry line of the first resource.
std::string entry(const std::string& out) {
    // The searched text is 20 characters long, its line feed included, so at + 20 is where the
    // first entry starts. It needs the output of a successful compile with the default table name.
    size_t at = out.find("kAppResources[] = {\n");
    size_t end = out.find('\n', at + 20);
    return out.substr(at + 20, end - at - 20);
}

// The bytes of the generated array kDataN.
std::vector<int> bytesof(const std::string& out, int n) {
    // The "[] = {" keeps kData1 from matching kData10 or the mention of kData1 in the table. Array
    // n must exist. A resource without data reads back as a single 0, since the generator writes
    // that filler.
    std::string head = "kData" + std::to_string(n) + "[] = {";
    size_t at = out.find(head) + head.size();
    std::istringstream list(out.substr(at, out.find("};", at) - at));
    std::vector<int> v;
    // Each word still carries its comma, as in "255,"; stoi stops there.
    for (std::string w; list >> w;) v.push_back(std::stoi(w));
    return v;
}

// Reads a C++ string literal as the compiler would (octal and simple escapes).
std::string unliteral(const std::string& line) {
    size_t i = line.find('"');
    std::string out;
    for (i++; i < line.size() && line[i] != '"'; i++) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        int v = 0, k = 0;
        // Takes at most three octal digits, as C++ does, and the check below insists on all three:
        // a shorter escape would swallow a digit after it. So \0001 gives a zero byte and then the
        // character 1.
        for (i++; k < 3 && line[i] >= '0' && line[i] <= '7'; k++, i++) v = v * 8 + (line[i] - '0');
        EXPECT_EQ(k, 3) << line;
        // The digit loop stops one past the escape, and the outer loop steps on again.
        i--;
        out += char(v);
    }
    return out;
}

TEST(ResourceCompiler, DataLinesAndNumbersAtTheirLimits) {
    std::string error;
    std::string out = compile("resource 'STAT' -32768 \"n\"\n"
                              "  hex 00Ff a0\n"
                              "  word -32768 65535 +7\n"
                              "  long -2147483648 4294967295\n"
                              "  pstring \"ab\"\n"
                              "end\n"
                              "resource 'STR#' 32767\n  \"x\\x41\"\nend\n",
                              &error);
    ASSERT_EQ(error, "");
    // By line: hex gives 0 255 160; word gives 128 0, 255 255 and 0 7; long gives 128 0 0 0 and
    // four times 255; pstring gives its length 2, then 97 98. That makes the 20 bytes in the entry
    // below.
    EXPECT_EQ(bytesof(out, 0), (std::vector<int>{0, 255, 160, 128, 0,   255, 255, 0, 7,  128,
                                                 0, 0,   0,   255, 255, 255, 255, 2, 97, 98}));
    // A string list starts with its 16-bit item count, here 0 1, then each item follows its length
    // byte.
    EXPECT_EQ(bytesof(out, 1), (std::vector<int>{0, 1, 2, 'x', 'A'}));
    // The type is its four characters as hexadecimal bytes in order: S, T, A, T are 53 54 41 54.
    EXPECT_NE(out.find("{0x53544154u, -32768, \"n\", kData0, 20}"), std::string::npos) << out;
    EXPECT_NE(out.find("{0x53545223u, 32767, \"\", kData1, 5}"), std::string::npos) << out;
}

TEST(ResourceCompiler, BadNumbersAndDigitsAreErrorsAtTheirLine) {
    const struct {
        const char* line;  // the second line of a resource
        const char* error;
    } cases[] = {
        {"hex 0G", "res.txt:2: not a hex digit in '0G'"},
        {"hex -1", "res.txt:2: not a hex digit in '-1'"},
        {"hex 123", "res.txt:2: odd number of hex digits"},
        {"word 1 two 3", "res.txt:2: word 'two' is not a number from -32768 to 65535"},
        {"word 65536", "res.txt:2: word '65536' is not a number from -32768 to 65535"},
        {"word -32769", "res.txt:2: word '-32769' is not a number from -32768 to 65535"},
        {"word 12abc", "res.txt:2: word '12abc' is not a number from -32768 to 65535"},
        {"word +-1", "res.txt:2: word '+-1' is not a number from -32768 to 65535"},
        {"long 4294967296", "res.txt:2: long '4294967296' is not a number from -2147483648 to 4294967295"},
        {"long 99999999999999999999999",
         "res.txt:2: long '99999999999999999999999' is not a number from -2147483648 to 4294967295"},
        {"long -2147483649", "res.txt:2: long '-2147483649' is not a number from -2147483648 to 4294967295"},
        {"text \"\\x4\"", "res.txt:2: bad \\x escape"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(compile(std::string("resource 'STAT' 1\n") + c.line + "\nend\n", &error), "") << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ResourceCompiler, ResourceLinesAreCheckedWhole) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"resource 'STAT'", "res.txt:1: resource id '' is not a number from -32768 to 32767"},
        {"resource 'STAT' x", "res.txt:1: resource id 'x' is not a number from -32768 to 32767"},
        {"resource 'STAT' 32768", "res.txt:1: resource id '32768' is not a number from -32768 to 32767"},
        {"resource 'STAT' 99999999999",
         "res.txt:1: resource id '99999999999' is not a number from -32768 to 32767"},
        {"resource 'STAT' 12x \"n\"", "res.txt:1: resource id '12x' is not a number from -32768 to 32767"},
        {"resource 'STAT' 12 \"n\" more", "res.txt:1: unexpected text after the resource's name"},
        {"resource 'STAT' 12 junk", "res.txt:1: unexpected text after the resource's id"},
        {"resource 'ST' 12", "res.txt:1: type must be four characters in single quotes"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The result is ignored, as only the message matters here.
        compile(std::string(c.line) + "\nend\n", &error);
        EXPECT_EQ(error, c.error) << c.line;
    }
    std::string error, out;
    EXPECT_FALSE(rezccompile(
        {{"a.txt", "resource 'STAT' 5\nend\n"}, {"b.txt", "\n\nresource 'STAT' 5\nend\n"}}, &out, &error));
    EXPECT_EQ(error, "rezc:0: duplicate resource 'STAT' 5");
    EXPECT_EQ(out, "");
}

// A name may hold any byte: the generated literal gives back exactly those bytes and holds no byte a
// C++ string literal cannot carry as it is.
TEST(ResourceCompiler, NamesAreEscapedForTheGeneratedSource) {
    const std::string names[] = {
        "line\\nfeed",     "carriage\\rreturn",  "nul\\x00byte",
        "\\x01\\x7F\\xFF", "quote\\\" and \\\\", "digit\\x001",
    };
    // Same order as names. Texts with a zero byte need an explicit length, and "digit\0" is split
    // from "1" because \01 would be one escape.
    const std::string bytes[] = {
        "line\nfeed",
        "carriage\rreturn",
        std::string("nul\0byte", 8),
        "\x01\x7F\xFF",
        "quote\" and \\",
        std::string("digit\0"
                    "1",
                    7),
    };
    for (size_t i = 0; i < std::size(names); i++) {
        std::string error;
        std::string out = compile("resource 'STAT' 1 \"" + names[i] + "\"\nend\n", &error);
        // Must stop the test here: entry would throw on the empty output of a failed compile.
        ASSERT_EQ(error, "") << names[i];
        std::string line = entry(out);
        for (char c : line) EXPECT_TRUE(uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F) << names[i];
        EXPECT_EQ(unliteral(line), bytes[i]) << names[i];
    }
}

}  // namespace
