// Column layouts of multi-column lists: the text format (lines of TAG=value,value,... such as
// WIDTH=120,-60,80 or TYPE=text,money,sdate), the parser that turns it into a `ColumnTable`, and the
// `ArrayRecord` blocks whose fixed-length fields can supply a list's rows instead of its text, with the
// `ArrayLookup` entries that pick and translate fields of such an array.
//
// A table is one handle: a `ColumnTable` header followed by `numCols` `ColumnEntry` records. It lives in
// memory only (it is never stored), so its fields keep their natural alignment. Every value of the text
// is checked: a malformed one fails the parse with its message and leaves no table. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Lists.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Column types: what a column's items are and how they are drawn.
inline constexpr int16_t kColText = 0;
inline constexpr int16_t kColIcxx = -99;
inline constexpr int16_t kColPattern = -98;
inline constexpr int16_t kColPicture = -97;
inline constexpr int16_t kColFont = -96;
inline constexpr int16_t kColShortDate = -92;
inline constexpr int16_t kColLongDate = -91;
inline constexpr int16_t kColAbbrDate = -90;
inline constexpr int16_t kColIntlDate = -89;
inline constexpr int16_t kColLedger = -88;
inline constexpr int16_t kColNumbers = -87;
inline constexpr int16_t kColMoney = -86;
inline constexpr int16_t kColPercent = -85;
inline constexpr int16_t kColScientific = -84;
inline constexpr int16_t kColWords = -83;
inline constexpr int16_t kColOutline = -82;
inline constexpr int16_t kColIcon = -81;
inline constexpr int16_t kColCicn = -80;

// Alignments of a column (`just`) and its text fitting (`trunc`).
inline constexpr int16_t kJustDefault = 0, kJustCenter = 1, kJustRight = -1, kJustLeft = -2;
inline constexpr int16_t kTruncEnd = 0, kTruncMiddle = 0x4000, kTruncSqueeze = 1;

// `flags` of the table: what the layout gave.
inline constexpr uint16_t kTabHilite = 0x0001, kTabHiliteBang = 0x0002, kTabHLine = 0x0008,
                          kTabVLine = 0x0010, kTabFont = 0x0080, kTabSize = 0x0100, kTabStyle = 0x0200,
                          kTabColor = 0x0400, kTabIndent = 0x0800, kTabType = 0x1000, kTabGreenbar = 0x2000,
                          kTabColumnBars = 0x4000, kTabLedger = 0x8000;
// `flags2`: no highlight of selected pictures, GRAYBAR given, bars counted from the first visible row,
// and the theme look (selection and bars drawn with the theme's colours).
inline constexpr uint16_t kTab2NoHilite = 0x0010, kTab2Graybar = 0x0040, kTab2BarsFromTop = 0x0080,
                          kTab2Theme = 0x0100;
// The cell-format flag of a column (STYLE letter M) and the bold to extend style bits it sits above.
inline constexpr uint8_t kCellFormatFlag = 0x80;

// The palettes: the list palette (colour n is entry n - 1) and the grey palette of the row bars.
inline constexpr int16_t kListPaletteId = 1000;
inline constexpr int16_t kGrayPaletteId = 32671;
// The 'PAT#' of dividers and pattern swatches (1000 is the new projects' paint patterns).
inline constexpr int16_t kListPatternsId = 1001;
inline constexpr int16_t kPaletteColors = 256;

// The most rows a list made from an array shows, the most a cell height may be, and the default height.
inline constexpr int32_t kArrayMaxRows = 16000;
inline constexpr int16_t kMaxCellHeight = 100;
inline constexpr int16_t kDefaultCellHeight = 16;

struct ColumnEntry {
    int32_t width;       // pixels (the magnitude of the WIDTH value)
    int16_t just;        // kJust...
    int16_t font;        // family number
    int16_t size;        // points
    uint8_t style;       // face bits
    RGBColor color;      // text colour (COLOR)
    uint8_t cellFormat;  // kCellFormatFlag: items may begin with a format header
    uint8_t stretch;     // 1: the width was negative (the column takes spare width)
    int16_t indent;      // text margin (INDENT)
    RGBColor vlineFore, vlineBack;
    int16_t vlinePattern;
    int16_t type;   // kCol...
    int16_t trunc;  // kTrunc...
    RGBColor barColorA, barColorB;
};

struct ColumnTable {
    int16_t numCols;
    int16_t hScroll;   // first column drawn
    int16_t baseline;  // cell top to text baseline (set by the init message)
    int16_t margin;    // text margin of each column; negative: the list's horizontal indent
    RGBColor hiliteColor;
    RGBColor hlineFore, hlineBack;
    int16_t hlinePattern;
    RGBColor dlineFore, dlineBack;
    int16_t dlinePattern;  // -1: no section divider
    uint16_t flags;
    uint16_t flags2;
    Handle listPalette;  // a CTabHandle
    RGBColor barColorA, barColorB;
    RGBColor ledgerColor;
    Handle formatRec;    // the numberFormatRec, or nil
    Handle arrayHandle;  // the ArrayRecord that supplies the rows, or nil
    uint32_t arrayPlane;
    Handle lookups;  // ArrayLookup entries, or nil
    int32_t totalWidth;
    int32_t fixedWidth;
    int16_t stretchCount;
    int16_t cellHeight;
    uint8_t itemDelimiter;
    Handle grayPalette;  // a CTabHandle
    int32_t* measuredWidths;
    ListDefProcPtr listDefProc;
};

// The column entries that follow the header.
inline ColumnEntry* tabcolumns(ColumnTable* t) {
    return reinterpret_cast<ColumnEntry*>(reinterpret_cast<uint8_t*>(t) + sizeof(ColumnTable));
}
inline ColumnTable* tabptr(Handle h) {
    return reinterpret_cast<ColumnTable*>(HandlePtr(h));
}

// The number and money formats of "numbers" and "money" columns: two short strings.
inline constexpr Size kNumberFormatRecSize = 512;
inline constexpr Size kMoneyFormatOffset = 256;

// ---- arrays ----
// An ArrayRecord: 'ARRY', then planes, rows, fields and field length (32-bit, host order), three bytes
// not read, the element kind, and the data from byte 24: plane after plane, row after row, field after
// field.
inline constexpr uint32_t kArrayTag = 0x41525259;  // 'ARRY'
inline constexpr Size kArrayHeaderSize = 24;
inline constexpr size_t kArrayPlanesOffset = 4, kArrayRowsOffset = 8, kArrayFieldsOffset = 12,
                        kArrayFieldLengthOffset = 16, kArrayKindOffset = 23;
inline constexpr uint8_t kArrayText = 0, kArraySigned = 1, kArrayUnsigned = 2;

struct ArrayGeometry {
    const uint8_t* record;  // the block
    const uint8_t* data;    // byte 24
    int32_t fieldLength, planes, rows, fields;
    int64_t recordSize, planeSize;
    uint8_t kind;
};
// The geometry of an ArrayRecord handle; false when it is no valid handle, lacks the tag, has a count
// below 0 (a field length below 1), or its block is shorter than its data.
bool prepArray(Handle array, ArrayGeometry* g);

struct ArrayLookup {
    int32_t field;   // field of the main array's record
    int32_t column;  // list column it goes to
    int32_t pad;     // spaces written after the value
    uint8_t padAlways;
    Handle lookupArray;  // translating ArrayRecord, or nil
    const uint8_t* lookupRecord;
    const uint8_t* lookupData;
    int64_t recordSize;
    int64_t planeSize;
    int32_t keyField;
    int16_t resultField;
};

// The value translated through the entry's lookup array (its working fields set): the result field of
// the lookup record whose key field equals the key (binary search, strncmp order over the lookup's field
// length), *length its bytes before a NUL; the key itself, *length untouched, when none is found.
const uint8_t* doColumnLookup(const ArrayLookup* entry, const uint8_t* key, int32_t* length);

// ---- parsing ----
// Parses the text into a new table: 0 and *table, or 1 with *message saying what is wrong and no table.
// "Memory allocation failure: ..." in *message with 0 answered means the number formats could not be
// kept (numbers and money are then shown as they stand).
int16_t parsecolumnlayout(const uint8_t* text, size_t length, Handle* table, std::string* message);
// The list dialog's entry: parses the layout handle; true with the table, its cell height and
// the drawing definition, false with the message in the result text.
bool parseAndSetEverything(Handle columnlayout, Handle* table, int16_t* cellHeight, ListDefProcPtr* defproc);
// Releases a table and everything it owns (palettes, number formats, lookups; not the arrays).
void disposecolumntable(Handle table);
// True when the handle is a column table: valid, and its size the header plus numCols entries.
bool isListTabHandle(Handle h);

// The parts of a text split at a character (one part more than it holds of the character; an empty text
// is one empty part). The parts view the text.
std::vector<std::string_view> splitat(std::string_view s, char at);

// The colour n (brought into 1 to 256) of a palette: entry n - 1; black when the palette lacks it.
RGBColor palettecolor(Handle palette, int32_t n);
// Pattern n (brought into 1 to the count) of the list patterns.
void listpattern(int32_t n, Pattern* out);

// ---- rows from an array ----
// Row r of the table's array as text: its fields, or through the lookups the list columns, each
// followed by the item delimiter. False when the row is outside the array or there is no array.
bool arrayrowtext(const ColumnTable* t, int32_t row, std::string* out);
// The same through the lookups (the caller appends the terminating NUL).
bool selectColumns(const ColumnTable* t, int32_t row, std::string* out);
