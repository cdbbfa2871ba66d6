// Field printing: the margins' limits and the text rectangle, and a 20-page text printed into a PDF
// whose pages, read back with pdftotext, break between lines, cut none and hold every line once; page
// ranges clamped to the text, and a cancel keystroke that ends the job after the page being drawn.
#include "platform/print/PrintSession.h"
#include "runtime/fieldext/fieldextown.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldprintRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "testing/handles/handles.h"
#include "testing/shell/shelloutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wetest;

TEST(PrintMargins, ComeWithinTheEdgeAndHalfThePaperLessTheLeastExtent) {
    const Rect paper{0, 0, 792, 612}, page{18, 20, 770, 600};
    struct Case {
        int32_t asked, top, bottom, left, right;
    } cases[] = {
        {0, 18, 22, 20, 12},        // below the unprintable edges: the edges
        {72, 72, 72, 72, 72},       // within the limits: kept
        {500, 378, 378, 288, 288},  // above (extent - 36) / 2: the limit
    };
    for (const Case& c : cases) {
        PrintMargins m{c.asked * kFixedOne, c.asked * kFixedOne, c.asked * kFixedOne, c.asked * kFixedOne};
        ValidateMargins(&paper, &page, &m);
        EXPECT_EQ(m.top, c.top * kFixedOne) << c.asked;
        EXPECT_EQ(m.bottom, c.bottom * kFixedOne) << c.asked;
        EXPECT_EQ(m.left, c.left * kFixedOne) << c.asked;
        EXPECT_EQ(m.right, c.right * kFixedOne) << c.asked;
    }
    // A paper shorter than the least extent: the limit is negative and wins over a zero margin; an
    // unprintable edge wins over the limit.
    const Rect tiny{0, 0, 20, 612}, tinypage{0, 0, 20, 612};
    PrintMargins m{0, 0, 0, 0};
    ValidateMargins(&tiny, &tinypage, &m);
    EXPECT_EQ(m.top, -8 * kFixedOne);
    const Rect edged{2, 0, 20, 612};
    PrintMargins e{0, 0, 0, 0};
    ValidateMargins(&tiny, &edged, &e);
    EXPECT_EQ(e.top, 2 * kFixedOne);
    // Without unprintable edges the text has the whole paper; margins round to whole points.
    PrintMargins none{0, 0, 0, 0};
    ValidateMargins(&paper, &paper, &none);
    Rect r{};
    CalculatePageRect(&paper, &none, &r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 612);
    const PrintMargins half{kFixedOne / 2, 3 * kFixedOne + 0x4000, 10 * kFixedOne, kFixedOne};
    CalculatePageRect(&paper, &half, &r);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.bottom, 789);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 611);
}

struct FieldPrint : EngineFixture {
    std::string dir;
    void SetUp() override {
        EngineFixture::SetUp();
        char tmpl[] = "/tmp/tvfieldprintXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        FlushEvents(everyEvent);
    }
    void TearDown() override {
        FlushEvents(everyEvent);
        std::system(("rm -rf '" + dir + "'").c_str());
        EngineFixture::TearDown();
    }
    // A field of `count` numbered lines, as wide as the printed text.
    WEReference lines(int32_t count, int32_t width) {
        std::string text;
        for (int32_t i = 1; i <= count; i++) {
            char line[64];
            std::snprintf(line, sizeof line, "Line %04d of the printed field\r", int(i));
            text += line;
        }
        return make(text, width);
    }
    // The pages of the PDF as pdftotext reads them: each page's lines.
    static bool havepdftotext() { return std::system("command -v pdftotext > /dev/null 2>&1") == 0; }
    std::vector<std::vector<int>> pages(const std::string& pdf) {
        const std::string text = shelltest::output("pdftotext -layout '" + pdf + "' -");
        std::vector<std::vector<int>> out(1);
        const std::regex line("Line ([0-9]{4}) of the printed field");
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find_first_of("\n\f", at);
            if (end == std::string::npos) end = text.size();
            std::smatch m;
            const std::string l = text.substr(at, end - at);
            if (std::regex_search(l, m, line)) out.back().push_back(std::stoi(m[1]));
            if (end < text.size() && text[end] == '\f') out.emplace_back();
            at = end + 1;
        }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
};

TEST_F(FieldPrint, TwentyPagesBreakBetweenLinesAndHoldEveryLineOnce) {
    if (!havepdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const PMPageFormatRecord format = PMLetterPageFormat(18, 18, 18, 18);
    const int32_t width = 612 - 36, height = 792 - 36;
    WEReference probe = lines(1, width);
    const int32_t lineheight = WEGetHeight(0, 1, probe);
    ASSERT_GT(lineheight, 0);
    const int32_t perpage = height / lineheight;
    const int32_t count = 19 * perpage + perpage / 2;  // twenty pages, the last half full
    WEReference we = lines(count, width);
    const std::string pdf = dir + "/field.pdf";
    ASSERT_EQ(printfieldtopdf(we, pdf, &format, 1, kPMPrintAllPages), 0);
    EXPECT_EQ(fieldextown().printingfield, 0);

    const std::vector<std::vector<int>> got = pages(pdf);
    ASSERT_EQ(got.size(), 20u);
    int expected = 1;
    for (size_t p = 0; p < got.size(); p++) {
        ASSERT_FALSE(got[p].empty()) << "page " << p + 1;
        EXPECT_LE(int32_t(got[p].size()), perpage) << "page " << p + 1;
        for (int n : got[p]) EXPECT_EQ(n, expected++) << "page " << p + 1;  // in order, none twice
    }
    EXPECT_EQ(expected, count + 1);  // none missing
    EXPECT_EQ(int32_t(got[0].size()), perpage);

    // No line is cut: every word of every page lies inside the text rectangle.
    const std::string boxes = shelltest::output("pdftotext -bbox '" + pdf + "' -");
    const std::regex word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\"");
    int32_t words = 0;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
        EXPECT_GE(std::stod((*it)[1]), 18.0 - 3);
        EXPECT_LE(std::stod((*it)[2]), 792 - 18 + 3);
        words++;
    }
    EXPECT_EQ(words, count * 6);
    // The engine's own page breaks: no page is taller than the text rectangle.
    WEPrintOptions options{};
    options.pageRect = Rect{18, 18, int16_t(792 - 18), int16_t(612 - 18)};
    WEPrintSessionRef session = nilhandle;
    ASSERT_EQ(WENewPrintSession(&options, we, &session), noErr);
    EXPECT_EQ(WECountPages(session), 20);
    for (int32_t p = 0; p < WECountPages(session); p++) EXPECT_LE(WEGetPageHeight(p, session), height) << p;
    WEDisposePrintSession(session);
}

TEST_F(FieldPrint, PageRangesAreClampedToTheTextAndACancelStopsTheJob) {
    const PMPageFormatRecord format = PMLetterPageFormat(0, 0, 0, 0);
    WEReference probe = lines(1, 612);
    const int32_t perpage = 792 / WEGetHeight(0, 1, probe);
    WEReference we = lines(3 * perpage, 612);  // three pages
    auto printed = [&](uint32_t first, uint32_t last) {
        PMPrintSession job = 0;
        EXPECT_EQ(PMCreatePDFSession(dir + "/range.pdf", &job), 0);
        const PMPrintSettingsRecord settings{first, last};
        const FieldPrintRequest request{we, FourCC("TEXT"), job, &format, &settings};
        EXPECT_EQ(DoPrint(&request), 0);
        const int32_t n = PMSessionPageCount(job);
        EXPECT_EQ(PMRelease(job), 0);
        return n;
    };
    EXPECT_EQ(printed(1, kPMPrintAllPages), 3);
    EXPECT_EQ(printed(2, 9), 2);  // beyond the text: up to its last page
    EXPECT_EQ(printed(2, 2), 1);
    EXPECT_EQ(printed(5, 9), 0);  // the first page after the last to print
    EXPECT_EQ(printed(3, 2), 0);
    // The user's cancel keystroke waiting: no page is begun.
    EventRecord escape{};
    escape.what = keyDown;
    escape.message = kEscapeCharacter;
    PostHeadlessEvent(&escape);
    EXPECT_EQ(printed(1, kPMPrintAllPages), 0);
    EXPECT_EQ(fieldextown().printingfield, 0);
    // The keystroke arriving while the first page is drawn: that page is finished, no other begun.
    FlushEvents(everyEvent);
    ASSERT_EQ(HeadlessEventCount(), 0);
    WERec* r = rec(we);
    r->drawTextHook = [](const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference e) {
        if (HeadlessEventCount() == 0) {
            EventRecord key{};
            key.what = keyDown;
            key.message = kEscapeCharacter;
            PostHeadlessEvent(&key);
        }
        _WEStdDrawText(text, length, slop, position, e);
    };
    EXPECT_EQ(printed(1, kPMPrintAllPages), 1);
    FlushEvents(everyEvent);
    // A job that cannot be written answers its error.
    EXPECT_NE(printfieldtopdf(we, "/nonexistent/dir/x.pdf", &format, 1, 1), 0);
}

}  // namespace
