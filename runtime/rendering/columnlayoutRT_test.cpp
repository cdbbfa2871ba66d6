// The column layout parser: its tables from well-formed texts, its errors from malformed ones,
// and the rows it builds from arrays.
#include "runtime/rendering/columnlayoutRT.h"

#include "platform/quickdraw/QDText.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The text with "|" for the carriage returns between lines.
std::string layouttext(std::string s) {
    for (char& c : s)
        if (c == '|') c = '\r';
    return s;
}

// Parses on construction and disposes of the table on destruction, so a test only has to keep the
// object in scope. The destructor also runs after a failed parse, when table is still nilhandle.
// Keep each object in place: a copy would share the handle, and both destructors would dispose of
// it.
struct Parsed {
    Handle table = nilhandle;
    std::string message;
    int16_t err = 0;
    explicit Parsed(const std::string& text) {
        const std::string s = layouttext(text);
        err = parsecolumnlayout(reinterpret_cast<const uint8_t*>(s.data()), s.size(), &table, &message);
    }
    ~Parsed() { disposecolumntable(table); }
    ColumnTable* t() { return tabptr(table); }
    // k counts from 0 and is not checked here, so a test must know that the column exists, from
    // its text or from an ASSERT on numCols.
    ColumnEntry& col(int k) { return tabcolumns(t())[k]; }
};

bool samecolor(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// An ArrayRecord of text or integer fields.
Handle makearray(int32_t planes, int32_t rows, int32_t fields, int32_t length, uint8_t kind,
                 const std::vector<std::string>& cells) {
    // The block is cleared, so a text shorter than its field is followed by zeros: "a" in a 4-byte
    // field leaves three. Two planes of three rows of two 4-byte fields need 2 * 3 * 2 * 4 = 48
    // bytes after the header. The caller disposes of the handle.
    Handle h = NewHandleClear(Size(kArrayHeaderSize + planes * rows * fields * length));
    uint8_t* b = HandlePtr(h);
    std::memcpy(b, &kArrayTag, 4);
    std::memcpy(b + kArrayPlanesOffset, &planes, 4);
    std::memcpy(b + kArrayRowsOffset, &rows, 4);
    std::memcpy(b + kArrayFieldsOffset, &fields, 4);
    std::memcpy(b + kArrayFieldLengthOffset, &length, 4);
    b[kArrayKindOffset] = kind;
    // Cells run field by field within a row, row by row within a plane. With 2 planes of 3 rows of
    // 2 fields, cell 10 is field 0 of row 2 in plane 1. A text longer than its field is cut, and
    // there must be no more cells than planes * rows * fields.
    for (size_t i = 0; i < cells.size(); i++)
        std::memcpy(b + kArrayHeaderSize + i * size_t(length), cells[i].data(),
                    std::min(cells[i].size(), size_t(length)));
    return h;
}

TEST(ColumnSpec, MalformedLayoutsFailWithTheirMessage) {
    // A live array lets the ARRAY cases get past the handle check and fail on what follows it. Its
    // records have only fields 0 and 1, which is why field 5, and field 3 of the lookup, are
    // refused.
    const Handle array = makearray(1, 2, 2, 4, kArrayText, {"a", "b", "c", "d"});
    const std::string arr = std::to_string(array.id);
    // Each text is paired with its exact message, so a change of wording in the parser fails here.
    // The case with two widths asks for 30000 + 30000 = 60000 columns in all.
    struct Case {
        std::string text, message;
    } cases[] = {
        {"", "Bad colSpec"},
        {"   ", "Bad colSpec"},
        {"WIDTH", "Bad colSpec"},
        {"=100", "Bad colSpec"},
        {"SIZE=12", "Width MUST be the FIRST colSpec parameter!"},
        {"WIDTHS=12", "Width MUST be the FIRST colSpec parameter!"},
        {"WIDTH=100|FOO=1", "Unknown formatting command -> FOO"},
        {"WIDTH=100|=5", "Unknown formatting command -> "},
        {"WIDTH=100|HILITE=257", "Hilight color out of range"},
        {"WIDTH=100|HILITE=-1", "Hilight color out of range"},
        {"WIDTH=100|HILITE=!x", "Hilight color out of range"},
        {"WIDTH=100|ROUND=x", "Invalid direction code: use 'U', 'D', 'B', or 'P' (default)"},
        {"WIDTH=100|ROUND=", "Invalid direction code: use 'U', 'D', 'B', or 'P' (default)"},
        {"WIDTH=100|ARRAYPLANE=1", "You cannot assign an arrayPlane without an array"},
        {"WIDTH=100|ARRAY=7", "Invalid array handle"},
        {"WIDTH=100|ARRAY=", "Invalid array handle"},
        {"WIDTH=100|ARRAY=" + arr + "x", "Invalid array handle"},
        {"WIDTH=100|ARRAY=" + arr + " 0^", "Invalid lookup specifier"},
        {"WIDTH=100|ARRAY=" + arr + " 0^1:2", "Invalid lookup specifier"},
        {"WIDTH=100|ARRAY=" + arr + " 5", "Invalid lookup specifier"},  // no field 5 in the records
        {"WIDTH=100|ARRAY=" + arr + " x", "Invalid lookup specifier"},
        {"WIDTH=100|ARRAY=" + arr + " 0^0:0:1", "Bad lookup array specifier -> 0"},
        {"WIDTH=100|ARRAY=" + arr + " 0^9:0:1", "Bad lookup array specifier -> 9"},
        {"WIDTH=100|ARRAY=" + arr + " 0^" + arr + ":0:3", "Bad lookup array specifier -> " + arr},
        // Every number is checked.
        {"WIDTH=abc", "Bad colSpec -> WIDTH=abc"},
        {"WIDTH=40000", "Bad colSpec -> WIDTH=40000"},
        {"WIDTH=10:x", "Bad colSpec -> WIDTH=10:x"},
        {"WIDTH=10:2:3", "Bad colSpec -> WIDTH=10:2:3"},
        {"WIDTH=1:30000,1:30000", "Bad colSpec"},
        {"WIDTH=100|SIZE=big", "Bad colSpec -> SIZE=big"},
        {"WIDTH=100|SIZE=-2", "Bad colSpec -> SIZE=-2"},
        {"WIDTH=100|COLOR=red", "Bad colSpec -> COLOR=red"},
        {"WIDTH=100|CELLHEIGHT=-", "Bad colSpec -> CELLHEIGHT=-"},
        {"WIDTH=100|VLINE=1:2:3:4", "Bad colSpec -> VLINE=1:2:3:4"},
        {"WIDTH=100|HLINE=a:2", "Bad colSpec -> HLINE=a"},
        {"WIDTH=100|GRAYBAR=3:5:maybe", "Bad colSpec -> GRAYBAR=3:5:maybe"},
        {"WIDTH=100|ARRAY=" + arr + "|ARRAYPLANE=-1", "Bad colSpec -> ARRAYPLANE=-1"},
    };
    // A fresh Parsed for each case keeps a message or handle of one case from reaching the next.
    // The error must be exactly 1, and the table must stay nilhandle so that a caller has nothing
    // to dispose of.
    for (const Case& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(p.err, 1) << c.text;
        EXPECT_EQ(p.table, nilhandle) << c.text;
        EXPECT_EQ(p.message, c.message) << c.text;
    }
    // Disposed of last, because the case texts name this array by its id.
    DisposeHandle(array);
}

TEST(ColumnSpec, ColumnCountAndWidths) {
    {
        Parsed p("width=50:3|TYPE=text,money,sdate,ldate");  // lower case WIDTH, four items elsewhere
        ASSERT_EQ(p.err, 0) << p.message;
        // WIDTH gives three columns and TYPE lists four items, so the longer list sets the count.
        // The fourth column repeats the last width, which makes the total 4 * 50 = 200.
        ASSERT_EQ(p.t()->numCols, 4);
        for (int k = 0; k < 4; k++) EXPECT_EQ(p.col(k).width, 50);
        EXPECT_EQ(p.t()->totalWidth, 200);
    }
    {
        // A negative width makes a stretching column: the size goes into width without its sign,
        // and stretch is set. The total counts every column, 100 + 40 + 40 = 180, while fixedWidth
        // counts only the 100.
        Parsed p("WIDTH=100,-40,-40");
        ASSERT_EQ(p.err, 0);
        EXPECT_EQ(p.t()->totalWidth, 180);
        EXPECT_EQ(p.t()->fixedWidth, 100);
        EXPECT_EQ(p.t()->stretchCount, 2);
        EXPECT_EQ(p.col(1).width, 40);
        EXPECT_EQ(p.col(1).stretch, 1);
        EXPECT_EQ(p.col(0).stretch, 0);
    }
    {
        Parsed p("WIDTH=30:0,20|SIZE=1,2,3");  // w:0 gives no column; the last width repeats
        ASSERT_EQ(p.err, 0);
        ASSERT_EQ(p.t()->numCols, 3);
        EXPECT_EQ(p.col(0).width, 20);
        EXPECT_EQ(p.col(2).width, 20);
    }
    {
        // A trailing carriage return adds no line; the table's size is the header and its columns.
        Parsed a("WIDTH=10,20|SIZE=9"), b("WIDTH=10,20|SIZE=9|");
        ASSERT_EQ(a.err, 0);
        ASSERT_EQ(b.err, 0);
        EXPECT_EQ(GetHandleSize(a.table), GetHandleSize(b.table));
        // Four bytes from flags onward are compared, so the trailing carriage return must not set
        // a flag either.
        EXPECT_EQ(std::memcmp(HandlePtr(a.table) + offsetof(ColumnTable, flags),
                              HandlePtr(b.table) + offsetof(ColumnTable, flags), 4),
                  0);
        EXPECT_TRUE(isListTabHandle(a.table));
    }
}

TEST(ColumnSpec, ListValuesRepeatTheLastOne) {
    // Four columns are made, and each shorter list fills up with its last item: SIZE=9,12 gives 9,
    // 12, 12, 12. The mixed case and the blanks in "M b" and "c, r" are deliberate input, as both
    // must be accepted.
    Parsed p("WIDTH=10:4|SIZE=9,12|STYLE=BIP,U,M b|JUST=c, r|TRUNC=m,Cut|INDENT=-3,6|TYPE=Money,foo,PAT#");
    ASSERT_EQ(p.err, 0) << p.message;
    EXPECT_EQ(p.col(0).size, 9);
    EXPECT_EQ(p.col(1).size, 12);
    EXPECT_EQ(p.col(3).size, 12);
    EXPECT_EQ(p.col(0).style, 0);  // P clears B and I
    EXPECT_EQ(p.col(1).style, underline);
    // In "M b" the M sets cellFormat and adds nothing to style, which must come out as bold alone.
    EXPECT_EQ(p.col(2).style, bold);
    EXPECT_EQ(p.col(2).cellFormat, kCellFormatFlag);
    EXPECT_EQ(p.col(3).cellFormat, kCellFormatFlag);
    EXPECT_EQ(p.col(0).just, kJustCenter);
    EXPECT_EQ(p.col(1).just, kJustRight);
    EXPECT_EQ(p.col(0).trunc, kTruncMiddle);
    EXPECT_EQ(p.col(3).trunc, kTruncSqueeze);
    // A negative indent becomes 0 instead of failing the parse, unlike a negative SIZE.
    EXPECT_EQ(p.col(0).indent, 0);
    EXPECT_EQ(p.col(3).indent, 6);
    EXPECT_EQ(p.col(0).type, kColMoney);
    EXPECT_EQ(p.col(1).type, kColText);  // unknown names are text
    EXPECT_EQ(p.col(3).type, kColPattern);
    const uint16_t given = kTabSize | kTabStyle | kTabIndent | kTabType;
    // The mask picks out four of the flags, so others that this text may set do not matter here.
    EXPECT_EQ(p.t()->flags & given, given);
    ASSERT_NE(p.t()->formatRec, nilhandle);  // a money column keeps the formats
    // The first byte of a format is its length, so the character after it is the first one shown.
    EXPECT_EQ(HandlePtr(p.t()->formatRec)[kMoneyFormatOffset + 1], '$');
}

TEST(ColumnSpec, ColoursDividersAndBars) {
    Parsed p("WIDTH=10:3|COLOR=0,300|HILITE=!5|VLINE=3:5,7|HLINE=2::9|GRAYBAR=3:5:true,4:6|CELLHEIGHT=250");
    ASSERT_EQ(p.err, 0) << p.message;
    ColumnTable* t = p.t();
    const Handle lp = t->listPalette, gp = t->grayPalette;
    // Colour numbers outside the palette are moved to its ends: 0 gives entry 1 and 300 gives
    // entry 256.
    EXPECT_TRUE(samecolor(p.col(0).color, palettecolor(lp, 1)));
    EXPECT_TRUE(samecolor(p.col(1).color, palettecolor(lp, 256)));
    EXPECT_TRUE(samecolor(t->hiliteColor, palettecolor(lp, 5)));
    EXPECT_EQ(t->flags & (kTabHilite | kTabHiliteBang), kTabHilite | kTabHiliteBang);
    EXPECT_EQ(t->flags2 & kTab2Theme, 0);  // COLOR and HILITE switch the theme look off
    EXPECT_EQ(p.col(0).vlinePattern, 3);
    EXPECT_TRUE(samecolor(p.col(0).vlineFore, palettecolor(lp, 5)));
    EXPECT_EQ(p.col(1).vlinePattern, 7);  // the colour given earlier on the line carries on
    EXPECT_TRUE(samecolor(p.col(2).vlineFore, palettecolor(lp, 5)));
    EXPECT_TRUE(samecolor(p.col(2).vlineBack, palettecolor(lp, 1)));
    // The empty part in "2::9" leaves the fore colour as it was when the table was made and sets
    // only the back colour.
    EXPECT_EQ(t->hlinePattern, 2);
    EXPECT_TRUE(samecolor(t->hlineFore, palettecolor(lp, 256)));  // as made
    EXPECT_TRUE(samecolor(t->hlineBack, palettecolor(lp, 9)));
    // The first GRAYBAR item colours the bars of the whole table and the second those of the
    // columns. Both take their numbers from the gray palette, not from the list palette that the
    // other tags use.
    EXPECT_TRUE(samecolor(t->barColorA, palettecolor(gp, 3)));
    EXPECT_TRUE(samecolor(t->barColorB, palettecolor(gp, 5)));
    EXPECT_EQ(t->flags2 & (kTab2Graybar | kTab2BarsFromTop), kTab2Graybar | kTab2BarsFromTop);
    EXPECT_TRUE(t->flags & kTabColumnBars);
    EXPECT_TRUE(samecolor(p.col(2).barColorA, palettecolor(gp, 4)));
    EXPECT_TRUE(samecolor(p.col(2).barColorB, palettecolor(gp, 6)));
    EXPECT_EQ(t->cellHeight, kMaxCellHeight);
    EXPECT_EQ(t->dlinePattern, -1);

    // Colour 0 means something else for HILITE than for COLOR: it switches highlighting off
    // instead of choosing entry 1.
    Parsed h("WIDTH=10|HILITE=0|DLINE=");
    ASSERT_EQ(h.err, 0);
    EXPECT_TRUE(h.t()->flags2 & kTab2NoHilite);
    EXPECT_FALSE(h.t()->flags & kTabHilite);
    EXPECT_EQ(h.t()->dlinePattern, 12);  // DLINE alone switches the section divider on
    EXPECT_TRUE(samecolor(h.t()->dlineFore, palettecolor(h.t()->listPalette, 251)));
}

TEST(ColumnSpec, SingleValuedTags) {
    Parsed p("WIDTH=10,10|ITEMDEL=;|NUMBERS=#,##0.00|ROUND=down|LEDGER=7|FONT= Courier |TYPE=numbers");
    ASSERT_EQ(p.err, 0) << p.message;
    // The semicolon here and the font below are given once and hold for the whole table or for all
    // its columns, unlike the comma lists of the other tags.
    EXPECT_EQ(p.t()->itemDelimiter, ';');
    ASSERT_NE(p.t()->formatRec, nilhandle);
    const uint8_t* f = HandlePtr(p.t()->formatRec);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f + 1), f[0]), "#");  // the value ends at the comma
    EXPECT_TRUE(p.t()->flags & kTabLedger);
    int16_t courier = 0;
    // The name needs its length in front, as GetFNum takes a Pascal string. The literal is split
    // because C is a hexadecimal digit and would otherwise be read as part of the \x07 escape.
    GetFNum(reinterpret_cast<const uint8_t*>("\x07"
                                             "Courier"),
            &courier);
    EXPECT_EQ(p.col(0).font, courier);
    EXPECT_EQ(p.col(1).font, courier);

    Parsed nofont("WIDTH=10|FONT=");  // an empty name is font 0
    ASSERT_EQ(nofont.err, 0);
    EXPECT_EQ(nofont.col(0).font, 0);

    Parsed none("WIDTH=10|TYPE=text|NUMBERS=0");
    ASSERT_EQ(none.err, 0);
    EXPECT_EQ(none.t()->formatRec, nilhandle);  // no numbers or money column: no formats kept
}

TEST(ColumnSpec, ArraysAndLookups) {
    // Two planes of three rows of (code, name) and a sorted lookup of code -> long name.
    const Handle main = makearray(2, 3, 2, 4, kArrayText,
                                  {"b", "one", "a", "two", "zz", "thr", "x", "p1", "y", "p2", "z", "p3"});
    const Handle look = makearray(1, 2, 2, 6, kArrayText, {"a", "Alpha", "b", "Bravo"});
    const std::string m = std::to_string(main.id), l = std::to_string(look.id);
    std::string row;
    {
        Parsed p("WIDTH=40|ARRAY=" + m + "|ARRAYPLANE=9");
        ASSERT_EQ(p.err, 0) << p.message;
        // Planes count from 0, so in an array of two planes the 9 comes down to 1. Row 2 of that
        // plane holds "z" and "p3", and with no field list each field becomes a column ended by a
        // tab.
        EXPECT_EQ(p.t()->arrayPlane, 1u);  // at most the last plane
        ASSERT_TRUE(arrayrowtext(p.t(), 2, &row));
        EXPECT_EQ(row, "z\tp3\t");
        EXPECT_FALSE(arrayrowtext(p.t(), 3, &row));
    }
    {
        // Field 1 then field 0 translated, in one column (a space), then field 0 alone in the next (a
        // tab); "zz" has no entry in the lookup and stays.
        Parsed p("WIDTH=40|ARRAY=" + m + " 1:1 0^" + l + ":0:1\t0;2");
        ASSERT_EQ(p.err, 0) << p.message;
        ASSERT_TRUE(arrayrowtext(p.t(), 0, &row));
        // Without ARRAYPLANE the rows come from plane 0. Row 0 holds "b" and "one": field 1 gives
        // "one", the lookup turns "b" into "Bravo", and ";2" puts two spaces after the plain "b".
        // The zeros that fill up the fields do not appear.
        EXPECT_EQ(row, "one Bravo\tb  \t");
        ASSERT_TRUE(arrayrowtext(p.t(), 2, &row));
        EXPECT_EQ(row, "thr zz\tzz  \t");
    }
    // The tables only refer to the arrays by id, so the test disposes of them itself, once the
    // tables are gone.
    DisposeHandle(main);
    DisposeHandle(look);

    // Integer fields: kind 2 shows 2-byte fields unsigned, kind 1 signed.
    const Handle ints =
        makearray(1, 1, 2, 2, kArrayUnsigned, {std::string("\xff\xff", 2), std::string("\x05\x00", 2)});
    // The cells were built with an explicit length because "\x05\x00" contains a zero. The low
    // byte comes first, so it reads as 5.
    Parsed p("WIDTH=40|ARRAY=" + std::to_string(ints.id) + " 0\t1");
    ASSERT_EQ(p.err, 0) << p.message;
    ASSERT_TRUE(selectColumns(p.t(), 0, &row));
    EXPECT_EQ(row, "65535\t5\t");
    // The kind is changed in the array after the parse, and the same table then shows -1 for the
    // same two bytes. The header is therefore read again for each row, not remembered by the
    // table.
    HandlePtr(ints)[kArrayKindOffset] = kArraySigned;
    ASSERT_TRUE(selectColumns(p.t(), 0, &row));
    EXPECT_EQ(row, "-1\t5\t");
    // An array whose counts claim more data than its block holds is no array.
    int32_t rows = 1000;
    // A thousand rows of two 2-byte fields claim 4000 bytes, while the block holds 4. Even row 0,
    // whose data is present, must then be refused.
    std::memcpy(HandlePtr(ints) + kArrayRowsOffset, &rows, 4);
    EXPECT_FALSE(selectColumns(p.t(), 0, &row));
    DisposeHandle(ints);
}

TEST(ColumnSpec, ParseAndSetEverythingSetsTheResultOnFailure) {
    // The text has no terminator, so the size of the handle is its length and must match the
    // characters exactly: 7 here and 21 for the second text.
    Handle text = NewHandle(7);
    std::memcpy(HandlePtr(text), "SIZE=12", 7);
    Handle table = nilhandle;
    int16_t height = -1;
    ListDefProcPtr def = nullptr;
    EXPECT_FALSE(parseAndSetEverything(text, &table, &height, &def));
    EXPECT_EQ(table, nilhandle);
    ASSERT_NE(mainglobals.valuecore.resulttext, nilhandle);
    // The result text has no terminator either, so its length is taken from the handle.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(mainglobals.valuecore.resulttext)),
                          size_t(GetHandleSize(mainglobals.valuecore.resulttext))),
              "Width MUST be the FIRST colSpec parameter!");
    SetHandleSize(text, 21);
    // HandlePtr is asked again because a resize may move the block.
    std::memcpy(HandlePtr(text), "WIDTH=9\rCELLHEIGHT=20", 21);
    ASSERT_TRUE(parseAndSetEverything(text, &table, &height, &def));
    EXPECT_EQ(height, 20);
    EXPECT_NE(def, nullptr);
    disposecolumntable(table);
    DisposeHandle(text);
}

}  // namespace
