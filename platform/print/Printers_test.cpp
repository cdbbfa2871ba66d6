// The printer list and media sizes.
#include "platform/print/Printers.h"

#include <gtest/gtest.h>

// Checks fixed media names against exact sizes, then holds whatever printers the machine has to
// general rules, so the tests also pass where there are none.
TEST(Printers, MediaSizes) {
    struct Case {
        const char* media;
        bool known;
        int32_t width, height;
    } cases[] = {
        {"na_letter_8.5x11in", true, 612, 792},
        {"iso_a4_210x297mm", true, 595, 842},
        {"Letter", true, 612, 792},
        {"a4", true, 595, 842},
        {"na_legal_8.5x14in", true, 612, 1008},
        {"custom_min_1x1ft", false, 0, 0},
        {"iso_a4_210x", false, 0, 0},
        {"nonsense", false, 0, 0},
        {"x_y_0x5in", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(MediaSizeInPoints(c.media, &w, &h), c.known) << c.media;
        if (c.known) {
            // Sizes are rounded to the nearest point: 297 mm / 25.4 * 72 is 841.89, so A4 must
            // give 842, where truncation would give 841.
            EXPECT_EQ((std::pair{w, h}), (std::pair{c.width, c.height})) << c.media;
        }
    }
}

TEST(Printers, ListIsStableAndWellFormed) {
    const std::vector<PrinterEntry> a = ListPrinters(), b = ListPrinters();
    // Must stop the test on a mismatch, since the loop indexes b by a's size.
    ASSERT_EQ(a.size(), b.size());
    int defaults = 0;
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_FALSE(a[i].name.empty());
        EXPECT_EQ(a[i].name, b[i].name);
        defaults += a[i].isdefault;
    }
    // Zero is allowed: there may be no printers or no default.
    EXPECT_LE(defaults, 1);
    EXPECT_EQ(PrintingSystemVersion().rfind("CUPS ", 0), 0u);
}

// Each printer's papers have a keyword, a name and a size; a printer the scheduler does not know has
// none.
TEST(Printers, PapersOfEachPrinter) {
    for (const PrinterEntry& p : ListPrinters())
        for (const PrinterPaper& paper : PrinterPapers(p.name)) {
            EXPECT_FALSE(paper.keyword.empty()) << p.name;
            EXPECT_FALSE(paper.name.empty()) << p.name;
            EXPECT_GT(paper.width, 0) << paper.keyword;
            EXPECT_GT(paper.height, 0) << paper.keyword;
        }
    EXPECT_TRUE(PrinterPapers("no such printer here").empty());
    // An empty name does not stand for the default printer here, unlike in PrintFileToPrinter.
    EXPECT_TRUE(PrinterPapers("").empty());
}
