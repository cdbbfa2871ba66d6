// The property value names (see propnamesRT.h).
#include "runtime/getters/propnamesRT.h"

#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Mode names are found by walking this table, and no mode number occurs twice, so a code has one
// name wherever its row stands. The row order still counts for callers that go through modes(),
// which hands out the table as it is.
constexpr ModeName kModes[] = {
    {"ditherCopy", 64},  {"mask", -1},        {"srcCopy", 0},  {"srcOr", 1},     {"srcXor", 2},
    {"srcBic", 3},       {"notSrcCopy", 4},   {"notSrcOr", 5}, {"notSrcXor", 6}, {"notSrcBic", 7},
    {"blend", 32},       {"addPin", 33},      {"addOver", 34}, {"subPin", 35},   {"addMax", 37},
    {"subOver", 38},     {"transparent", 36}, {"addMin", 39},  {"alpha", 256},   {"alphaWhite", 257},
    {"alphaBlack", 258},
};
// Adding or dropping a row stops the build here, because the header promises 21 modes to its
// readers.
static_assert(std::size(kModes) == 21);

// Codes shorter than four characters are filled up with blanks, and the blanks belong to the code:
// '.-  ' is dotdash while '..- ' is dotdotdash. The "none" row carries a real code, 'deft', not
// zero.
constexpr UnderlineName kUnderlines[] = {
    {"none", FourCC("deft")},      {"single", FourCC("sngl")},       {"word", FourCC("word")},
    {"double", FourCC("dubl")},    {"thick", FourCC("thck")},        {"dash", FourCC("-   ")},
    {"dot", FourCC(".   ")},       {"dotdash", FourCC(".-  ")},      {"dotdotdash", FourCC("..- ")},
    {"wave", FourCC("wave")},      {"blackwave", FourCC("blkw")},    {"redwave", FourCC("redw")},
    {"greenwave", FourCC("grnw")}, {"graywave", FourCC("gryw")},     {"red", FourCC("rsng")},
    {"thickred", FourCC("rthk")},  {"dashred", FourCC("rdsh")},      {"thickdashred", FourCC("rthd")},
    {"heavydash", FourCC("hdsh")}, {"heavydashred", FourCC("hdrd")}, {"thickheavydashred", FourCC("thdr")},
};
static_assert(std::size(kUnderlines) == 21);

// The position of a row is its meaning: the kSerial...First and ...Last constants of the header
// index into this table, so a row put in the middle shifts each later range. Values and names
// repeat between and within ranges. "none" stands at 3 with value 0 and at 5 with value 2, and a
// search of the parity range 3 to 6 finds the one at 3.
constexpr SerialName kSerial[] = {
    {1, "stop10"}, {2, "stop15"}, {3, "stop20"}, {0, "none"},  {1, "odd"},   {2, "none"},    {3, "even"},
    {0, "5"},      {1, "7"},      {2, "6"},      {3, "8"},     {380, "300"}, {189, "600"},   {94, "1200"},
    {62, "1800"},  {46, "2400"},  {30, "3600"},  {22, "4800"}, {14, "7200"}, {10, "9600"},   {4, "19200"},
    {2, "28800"},  {1, "38400"},  {0, "57600"},  {1, "true"},  {0, "false"}, {1, "printer"}, {0, "modem"},
};
// This catches a changed count only; rows that swap places still pass, although the index ranges
// then pick other settings.
static_assert(std::size(kSerial) == 28);

// The rows run from the lowest bit up, and that fixes the order of the names in the text: 0x05
// reads "bold,underline" whichever style was set first.
constexpr StyleBitName kStyleBits[] = {
    {0x01, "bold"},   {0x02, "italic"},   {0x04, "underline"}, {0x08, "outline"},
    {0x10, "shadow"}, {0x20, "condense"}, {0x40, "extend"},    {0x80, "group"},
};

// The names come out in row order, not by bit value, so 0x82 gives "selOne,selFilled". Bit 0x08
// has no row and adds nothing to the text. selRedraw lies above the low byte, so these styles need
// more than eight bits.
constexpr StyleBitName kListStyleBits[] = {
    {0x80, "selOne"},  {0x40, "selExtend"}, {0x20, "selContig"},  {0x10, "selClick"},
    {0x04, "selFlip"}, {0x02, "selFilled"}, {0x100, "selRedraw"},
};

// The kind code is the index, so the order of these three must stay as it is.
constexpr const char* kSpotKinds[] = {"graphic", "button", "field"};

struct StyleName {
    int16_t code;
    const char* name;
};
// The codes have gaps (208, 224 and 227 have no row), so the table is searched by code and not
// indexed. Names are not unique: "rectangle" stands for 100, 200 and 300, and "polygon" for 104
// and 202, so a name leads back to one code only when the range is known too.
constexpr StyleName kSpotStyles[] = {
    {100, "rectangle"},    {101, "roundRect"},      {102, "oval"},          {103, "line"},
    {104, "polygon"},      {105, "bitmap"},         {106, "text"},          {107, "arc"},
    {108, "group"},        {200, "rectangle"},      {201, "roundRect"},     {202, "polygon"},
    {203, "radioButton"},  {204, "checkBox"},       {205, "bevel"},         {206, "popupMenu"},
    {207, "round"},        {209, "slider"},         {210, "tabs"},          {211, "imageWell"},
    {212, "disclosure"},   {213, "scrollBar"},      {214, "progressBar"},   {215, "indeterminateBar"},
    {216, "relevanceBar"}, {217, "littleArrows"},   {218, "chasingArrows"}, {219, "disclosureTriangle"},
    {220, "primaryGroup"}, {221, "secondaryGroup"}, {222, "popupArrow"},    {223, "placard"},
    {225, "windowHeader"}, {226, "listHeader"},     {228, "separator"},     {229, "dataBrowser"},
    {230, "segmented"},    {231, "combobox"},       {232, "searchfield"},   {300, "rectangle"},
    {301, "scrolling"},    {302, "list"},           {303, "scrollingList"},
};

// Each row ties the name that is shown to the atom a setter compares and the code that is stored;
// all three have to agree for a value to read back as it was set.
constexpr CodeName kBehaviors[] = {{"pushButton", atom_pushbutton, kBevelPush},
                                   {"toggleButton", atom_togglebutton, kBevelToggle},
                                   {"stickyButton", atom_stickybutton, kBevelSticky},
                                   {"popupButton", atom_popupbutton, kBevelPopup}};
constexpr CodeName kBrowserViews[] = {{"listView", atom_listview, int32_t(kBrowserListView)},
                                      {"columnView", atom_columnview, int32_t(kBrowserColumnView)}};
constexpr CodeName kBevelStyles[] = {{"small", atom_small, 0},
                                     {"medium", atom_medium, 1},
                                     {"large", atom_large, 2},
                                     {"rounded", atom_rounded, 3}};
constexpr CodeName kContentTypes[] = {
    {"typeNone", atom_typenone, 0}, {"typeIconSuite", atom_typeiconsuite, 1},
    {"typeCICN", atom_typecicn, 2}, {"typePICT", atom_typepict, 3},
    {"typeICON", atom_typeicon, 4}, {"typeIconFamily", atom_typeicns, 5}};
constexpr CodeName kSliderOrientations[] = {
    {"downRight", atom_downright, 0}, {"upLeft", atom_upleft, 1}, {"neutral", atom_neutral, 2}};
// The same words carry other codes for tabs than for popup arrows: "north" is 0 here and 2 in the
// next table. Take the table from orientationnames() with the style at hand.
constexpr CodeName kTabsOrientations[] = {
    {"north", atom_north, 0}, {"south", atom_south, 1}, {"east", atom_east, 2}, {"west", atom_west, 3}};
constexpr CodeName kArrowOrientations[] = {
    {"east", atom_east, 0}, {"west", atom_west, 1}, {"north", atom_north, 2}, {"south", atom_south, 3}};
constexpr CodeName kControlSizes[] = {{"large", atom_large, 0}, {"small", atom_small, 1}};
// Bars store 2 for large and 0 for small, where the other controls store 0 and 1. Code 0 therefore
// means opposite sizes in these two tables.
constexpr CodeName kBarControlSizes[] = {{"large", atom_large, 2}, {"small", atom_small, 0}};
constexpr CodeName kBarSizes[] = {{"large", atom_large, 0}, {"small", atom_small, 1}, {"none", atom_none, 2}};
constexpr CodeName kRulerUnits[] = {{"default", atom_default, 0},
                                    {"inches", atom_inches, 1},
                                    {"metric", atom_metric, 2},
                                    {"points", atom_points, 3},
                                    {"picas", atom_picas, 4}};
constexpr CodeName kWindowStyles[] = {{"standard", atom_standard, 0},
                                      {"scrolling", atom_scrolling, 1},
                                      {"roundRect", atom_roundrect, 2},
                                      {"dialog", atom_dialog, 3},
                                      {"plain", atom_plain, 4},
                                      {"shadow", atom_shadow, 5},
                                      {"palette", atom_palette, 6},
                                      {"movable", atom_movable, 7},
                                      {"customWindow", atom_customwindow, 8},
                                      {"customPalette", atom_custompalette, 9},
                                      {"customDialog", atom_customdialog, 10},
                                      {"metal", atom_metal, 11}};
constexpr CodeName kThemeBackgrounds[] = {{"default", atom_default, 0},
                                          {"documentWindow", atom_documentwindow, 1},
                                          {"dialogWindow", atom_dialogwindow, 2},
                                          {"alertWindow", atom_alertwindow, 3},
                                          {"utilityWindow", atom_utilitywindow, 4},
                                          {"finderWindow", atom_finderwindow, 5},
                                          {"listBackground", atom_listbackground, 6},
                                          {"listSortColumn", atom_listsortcolumn, 7},
                                          {"modelessDialogWindow", atom_modelessdialogwindow, 8}};

// Appends the C text to the short string, as far as it fits.
void append(StringPtr s, const char* text) {
    // Byte 0 holds the length, so it is raised first and the character lands at the new end: the
    // first one goes to s[1]. The test against 255 comes before that step, since one more would
    // wrap the length byte to 0 and lose the whole text.
    for (; *text && s[0] < 255; ++text) s[++s[0]] = uint8_t(*text);
}

// Appends "name," for each set bit of the table, then removes one trailing comma.
void appendbits(StringPtr s, uint32_t bits, std::span<const StyleBitName> names) {
    // Bits without a row are passed over silently.
    for (const StyleBitName& n : names)
        if (bits & n.bit) {
            append(s, n.name);
            append(s, ",");
        }
    // This also takes off a comma the caller put there: stylelist writes "plain," and relies on
    // this line to leave "plain" when no bit follows. An empty string is tested first, because
    // s[s[0]] would then read the length byte itself.
    if (s[0] && s[s[0]] == ',') --s[0];
}

}  // namespace

// The span refers to the static table, so it stays valid as long as the program runs and nobody
// has to free it.
std::span<const ModeName> modes() {
    return kModes;
}
std::span<const UnderlineName> ustyles() {
    return kUnderlines;
}
std::span<const SerialName> serial() {
    return kSerial;
}

int16_t modetonewfred(int16_t mode, int16_t shaded, fred* value) {
    char text[16];
    if (shaded) {
        // The check keeps the numbers below within 1 to 10 and 1 to 5; value is left alone when it
        // fails.
        if (mode < 0 || mode > 14) return kErrBadParameter;
        // Format and number must split at the same place. Mode 4 gives "shad5", 9 gives "shad10",
        // 10 gives "gray1" and 12 gives "gray3". The longest text is six characters and fits the
        // buffer.
        std::snprintf(text, sizeof text, mode <= 9 ? "shad%d" : "gray%d", mode <= 9 ? mode + 1 : mode - 9);
        return textonewfred(text, value);
    }
    for (const ModeName& m : kModes)
        if (m.mode == mode) return textonewfred(m.name, value);
    // A mode without a name is not an error: the caller gets a cell holding "unknown" and the
    // answer of textonewfred.
    return textonewfred("unknown", value);
}

int16_t stylelist(int32_t style, StringPtr out) {
    // The old content of out is thrown away here, unlike in liststylenames, which adds to what it
    // is given.
    out[0] = 0;
    // Only the low 16 bits decide, so anything in the upper half does not prevent "plain". The
    // comma is dropped by appendbits.
    if ((style & 0xFFFF) == 0) append(out, "plain,");
    appendbits(out, uint32_t(style), kStyleBits);
    // The length byte doubles as the answer: style 5 writes "bold,underline" and returns 14.
    return out[0];
}

int16_t spotkindstring(int16_t kind, StringPtr out) {
    // The kind is used as an index below, so both ends are checked before the table or the string
    // is touched.
    if (kind < 0 || kind >= int16_t(std::size(kSpotKinds))) return kErrNoSuchProperty;
    cstrtopstr(kSpotKinds[kind], out);
    return 0;
}

int16_t spotstylestring(int16_t style, StringPtr out) {
    for (const StyleName& s : kSpotStyles)
        if (s.code == style) {
            cstrtopstr(s.name, out);
            return 0;
        }
    return kErrNoSuchProperty;
}

// The string must hold a valid length before the call, zero for a fresh one, because the names are
// added after its present content.
void liststylenames(int32_t style, StringPtr out) {
    if ((style & 0xFFFF) == 0) append(out, "selReset,");
    appendbits(out, uint32_t(style), kListStyleBits);
}

int16_t getservalue(ConstStr255Param text, int16_t first, int16_t last) {
    if (first < 0) first = 0;
    // With both ends pulled into the table, each index in the loop is valid. A range whose first
    // lies past its last is simply empty and answers -1.
    if (last >= int16_t(std::size(kSerial))) last = int16_t(std::size(kSerial) - 1);
    for (int16_t i = first; i <= last; ++i) {
        const char* name = kSerial[i].name;
        const size_t len = std::strlen(name);
        // A text longer than the name cannot be its beginning, and skipping it here keeps the loop
        // below inside the name.
        if (text[0] > len) continue;
        bool same = true;
        // Only the characters of the text are compared, so the first name that starts with it
        // wins. In the baud range "1" meets "1200" before the other names with a 1 and gives 94,
        // while "19" gives 4 for "19200". An empty text compares nothing and takes the first row
        // of the range. The cast keeps tolower's argument from being negative.
        for (size_t k = 0; k < text[0] && same; ++k)
            same = std::tolower(text[k + 1]) == std::tolower(uint8_t(name[k]));
        if (same) return kSerial[i].value;
    }
    // No row has a negative value, so -1 cannot be mistaken for a setting.
    return -1;
}

std::span<const CodeName> behaviornames() {
    return kBehaviors;
}
std::span<const CodeName> browserviewnames() {
    return kBrowserViews;
}
std::span<const CodeName> bevelstylenames() {
    return kBevelStyles;
}
std::span<const CodeName> contenttypenames() {
    return kContentTypes;
}
std::span<const CodeName> orientationnames(int16_t style) {
    switch (style) {
    case buttonslider:
        return kSliderOrientations;
    case buttontabs:
        return kTabsOrientations;
    case buttonpopuparrow:
        return kArrowOrientations;
    default:
        // With an empty table codename answers "unknown" and atomcode answers false, so callers
        // need no test of their own for styles without an orientation.
        return {};
    }
}
std::span<const CodeName> controlsizenames(int16_t style) {
    if (style == buttonprogressbar || style == buttonindeterminatebar) return kBarControlSizes;
    return kControlSizes;
}
std::span<const CodeName> barsizenames() {
    return kBarSizes;
}
std::span<const CodeName> rulerunitnames() {
    return kRulerUnits;
}
std::span<const CodeName> windowstylenames() {
    return kWindowStyles;
}
std::span<const CodeName> themebackgroundnames() {
    return kThemeBackgrounds;
}

// The first row with the code wins. The pointer is the row's own text or a literal, so the caller
// must not free it.
const char* codename(std::span<const CodeName> names, int32_t code) {
    for (const CodeName& n : names)
        if (n.code == code) return n.name;
    return "unknown";
}

// *code is written only on a match; a caller that presets it keeps its value when the answer is
// false.
bool atomcode(std::span<const CodeName> names, int32_t atom, int32_t* code) {
    for (const CodeName& n : names)
        if (n.atom == atom) {
            *code = n.code;
            return true;
        }
    return false;
}
