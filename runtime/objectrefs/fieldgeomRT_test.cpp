// Field text geometry: the rectangles of a scrolling field with and without dontWrap, a scroll, a
// ruler, a short field, the bar sizes and a pen; list fields under the browse and text tools; and the
// stored scroll values' limits.
#include "runtime/objectrefs/fieldgeomRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/barwidths_testkit.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using SpotBytes98 = std::array<uint8_t, 98>;

// The kind is a field whatever style is passed. Everything else is zero, which means bar size code
// 0, no pen, no ruler and no scroll until a test sets them.
SpotBytes98 field(int16_t style, Rect bounds, int32_t flags = 0) {
    SpotBytes98 s{};
    poke16(s.data(), spottypeoff, style);
    poke16(s.data(), spotkindoff, spotfieldkind);
    poke32(s.data(), spotflagsoff, flags);
    std::memcpy(s.data() + spotboundsoff, &bounds, sizeof bounds);
    return s;
}

// Prints top, left, bottom, right, the order in which every expected string below is written.
std::string str(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}
std::string str(const LongRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// The cases fill these members by position, and all of them are strings, so a changed order would
// still compile but compare the wrong rectangles.
struct Geometry {
    std::string bar, view, dest, margins, ruler;
};
Geometry geometry(const SpotBytes98& s) {
    Geometry g;
    Rect r;
    controlrect(s.data(), &r);
    g.bar = str(r);
    rulercontrolrect(s.data(), &r);
    g.ruler = str(r);
    fldmargins(s.data(), &r);
    g.margins = str(r);
    LongRect d, v;
    ldestview(s.data(), &d, &v);
    g.dest = str(d), g.view = str(v);
    return g;
}

// The expected numbers rest on bar widths of 15 and 11. The member is built anew for each test,
// before its body runs.
class FieldGeometry : public ::testing::Test {
  protected:
    BarWidths widths;
};

TEST_F(FieldGeometry, TheRectanglesOfTextFields) {
    const Rect b{10, 20, 110, 220};
    struct Case {
        const char* what;
        SpotBytes98 spot;
        Geometry want;
    };
    SpotBytes98 scrolled = field(spotscrollingfield, b);
    poke32(scrolled.data(), spotfieldscrolloff, 40);
    SpotBytes98 ruler = field(spotscrollingfield, b);
    ruler[spotflags2off] = spotflag2showruler;
    SpotBytes98 rulerscrolled = ruler;
    poke32(rulerscrolled.data(), spotfieldscrolloff, 40);
    // Only 20 pixels high, less than the 31 of the ruler strip, so that the limits on the tops
    // come into play.
    SpotBytes98 shortruler = field(spotscrollingfield, Rect{10, 20, 30, 220});
    shortruler[spotflags2off] = spotflag2showruler;
    SpotBytes98 small = field(spotscrollingfield, b), none = field(spotscrollingfield, b);
    small[spotbarsizeoff] = 1, none[spotbarsizeoff] = 2;
    SpotBytes98 pen = field(spotscrollingfield, b);
    pen[spotshowpenoff] = 1;
    poke16(pen.data(), spotpenwidthoff, 2), poke16(pen.data(), spotpenheightoff, 3);
    // In the first case the bar starts at 220 - 15 = 205, the view ends at 219 - 15 = 204 and the
    // text at 216 - 15 = 201. The plain field still gets a bar rectangle, but its text keeps the
    // full width because it does not scroll.
    const Case cases[] = {
        {"scrolling",
         field(spotscrollingfield, b),
         {"10,205,110,220", "11,21,109,204", "12,24,110,201", "1,3,1,18", "0,0,0,0"}},
        {"dontWrap",
         field(spotscrollingfield, b, spotflagdontwrap),
         {"10,205,110,220", "11,21,109,204", "12,24,110,204", "1,3,1,19", "0,0,0,0"}},
        {"scrolled by 40",
         scrolled,
         {"10,205,110,220", "11,21,109,204", "-28,24,110,201", "1,3,1,18", "0,0,0,0"}},
        {"ruler", ruler, {"41,205,110,220", "42,21,109,204", "43,24,110,201", "1,3,1,18", "10,20,41,220"}},
        {"ruler scrolled",
         rulerscrolled,
         {"41,205,110,220", "42,21,109,204", "3,24,110,201", "1,3,1,18", "10,20,41,220"}},
        {"ruler on a short field",
         shortruler,
         {"30,205,30,220", "29,21,29,204", "30,24,30,201", "1,3,1,18", "10,20,41,220"}},
        {"small bar", small, {"10,209,110,220", "11,21,109,208", "12,24,110,205", "1,3,1,14", "0,0,0,0"}},
        {"no bar", none, {"10,220,110,220", "11,21,109,219", "12,24,110,216", "1,3,1,3", "0,0,0,0"}},
        {"pen 2 by 3", pen, {"13,203,107,218", "14,23,106,202", "15,26,107,199", "1,3,1,18", "0,0,0,0"}},
        {"rectangle",
         field(spotfield, b),
         {"10,205,110,220", "11,21,109,219", "12,24,110,216", "1,3,1,3", "0,0,0,0"}},
        {"wide margins",
         field(spotfield, b, spotflagwidemargins),
         {"10,205,110,220", "11,21,109,219", "15,29,110,213", "4,8,1,6", "0,0,0,0"}},
    };
    for (const Case& c : cases) {
        const Geometry g = geometry(c.spot);
        EXPECT_EQ(g.bar, c.want.bar) << c.what;
        EXPECT_EQ(g.view, c.want.view) << c.what;
        EXPECT_EQ(g.dest, c.want.dest) << c.what;
        EXPECT_EQ(g.margins, c.want.margins) << c.what;
        EXPECT_EQ(g.ruler, c.want.ruler) << c.what;
    }
}

// A scrolling list scrolls (and its text moves up a pixel) only under the text tool; its margins ignore
// wide margins, which its rectangles still take.
TEST_F(FieldGeometry, ListFieldsUnderTheBrowseAndTextTools) {
    // Captured before the seam pointer is replaced by the address of a local object, which must
    // not be used once the test has ended.
    KeepState keep(mainglobals.seams.window);
    reftest::TableSeam windows;
    mainglobals.seams.window = &windows;
    windows.hascurrent = true;
    const SpotBytes98 list = field(spotscrollinglist, Rect{10, 20, 110, 220}, spotflagwidemargins);
    // Stands for any tool other than the text tool.
    windows.current.thetool = 100;
    Geometry g = geometry(list);
    EXPECT_EQ(g.margins, "-1,3,3,3");
    // The wide margin flag shows here, with 10 + 5 and 20 + 9, though the margins just above
    // ignore it.
    EXPECT_EQ(g.dest, "15,29,110,213");
    EXPECT_EQ(g.view, "11,21,109,219");
    windows.current.thetool = kToolText;
    g = geometry(list);
    // The list now scrolls, so the bar's 15 pixels come off each right edge: margin 3 + 15 = 18,
    // text 213 - 15 = 198, view 219 - 15 = 204. The text also moves from 15 to 14 and the view's
    // top from 11 to 12.
    EXPECT_EQ(g.margins, "-1,3,3,18");
    EXPECT_EQ(g.dest, "14,29,109,198");
    EXPECT_EQ(g.view, "12,21,109,204");
    Rect h;
    hcontrolrect(list.data(), &h);
    EXPECT_EQ(str(h), "95,20,110,205");
}

TEST_F(FieldGeometry, TheStoredScrollValuesKeepTheirLimits) {
    SpotBytes98 text = field(spotfield, Rect{0, 0, 10, 10});
    SpotBytes98 list = field(spotlistfield, Rect{0, 0, 10, 10});
    SpotBytes98 button = field(spotrectbutton, Rect{0, 0, 10, 10});
    EXPECT_EQ(setfieldscroll(text.data(), -5), 0);
    EXPECT_EQ(getfieldscroll(text.data()), 0);
    // Far beyond what 16 bits can hold, which shows that a text field's scroll is neither cut off
    // nor held to the list limit.
    EXPECT_EQ(setfieldscroll(text.data(), 100000), 100000);
    EXPECT_EQ(getfieldscroll(text.data()), 100000);
    EXPECT_EQ(setfieldscroll(list.data(), 40000), 32000);
    EXPECT_EQ(getfieldscroll(list.data()), 32000);
    // Reads the stored word directly, so the limit is shown to hold in the record and not just in
    // the returned value.
    EXPECT_EQ(peek16(list.data(), spotlistscrolloff), 32000);
    // Comparing all 98 bytes proves that the setter writes nowhere in a spot that has no scroll.
    const SpotBytes98 before = button;
    setfieldscroll(button.data(), 7);
    EXPECT_EQ(button, before);
    EXPECT_EQ(getfieldscroll(button.data()), 0);
    // A list that is not a table has no horizontal scroll.
    EXPECT_EQ(setfieldhscroll(list.data(), 5), 0);
    // The multicolumn flag is the only difference from the list above, and it is what lets the
    // horizontal scroll be stored.
    SpotBytes98 table = field(spotlistfield, Rect{0, 0, 10, 10}, spotflagmulticolumn);
    EXPECT_EQ(setfieldhscroll(table.data(), 40000), 32000);
    EXPECT_EQ(getfieldhscroll(table.data()), 32000);
}

}  // namespace
