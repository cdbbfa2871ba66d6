// Property value names: the names scripts see for the small codes of properties (transfer modes, text
// style bits, underline styles, spot kinds and styles, list selection styles, serial-port settings), in
// both directions. The getters turn codes into these names; the setters parse the same tables back,
// without regard to case, in the tables' order.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <span>

struct ModeName {
    const char* name;
    int16_t mode;
};
struct UnderlineName {
    const char* name;
    OSType code;
};
struct SerialName {
    int16_t value;
    const char* name;
};

// The 21 transfer modes in their stored order ("ditherCopy" first, "mask" is -1).
std::span<const ModeName> modes();
// The 21 underline styles in table order ("none" first, code 'deft').
std::span<const UnderlineName> ustyles();
// The 28 serial-port settings in their order; the field ranges of serialControl index into them.
std::span<const SerialName> serial();
inline constexpr int16_t kSerialBaudFirst = 11, kSerialBaudLast = 23;
inline constexpr int16_t kSerialDataFirst = 7, kSerialDataLast = 10;
inline constexpr int16_t kSerialParityFirst = 3, kSerialParityLast = 6;
inline constexpr int16_t kSerialStopFirst = 0, kSerialStopLast = 2;
inline constexpr int16_t kSerialFlagFirst = 24, kSerialFlagLast = 25;
inline constexpr int16_t kSerialPortFirst = 26, kSerialPortLast = 27;
// The six items of the serialControl word, in the order its text lists them: the range of the serial
// names each takes its value from, and its bits of the word (shift and mask).
struct SerialItem {
    int16_t first, last;
    int32_t shift;
    uint32_t mask;
};
inline constexpr SerialItem kSerialItems[] = {
    {kSerialBaudFirst, kSerialBaudLast, 0, 0x3FF},       {kSerialDataFirst, kSerialDataLast, 10, 0xC00},
    {kSerialParityFirst, kSerialParityLast, 12, 0x3000}, {kSerialStopFirst, kSerialStopLast, 14, 0xC000},
    {kSerialFlagFirst, kSerialFlagLast, 16, 0x10000},    {kSerialPortFirst, kSerialPortLast, 17, 0x20000},
};

// The text style bits with their names, bold (0x01) to group (0x80).
struct StyleBitName {
    uint16_t bit;
    const char* name;
};

// The name of a transfer mode (flag 0: "unknown" for a mode without one) or its shaded form (flag not 0:
// "shad1".."shad10" for 0..9, "gray1".."gray5" for 10..14, error 2 otherwise), as a new cell.
int16_t modetonewfred(int16_t mode, int16_t shaded, fred* value);
// "plain" for no style, else the names of the set bits joined by commas; bits above 0x80 are ignored.
// The length of the text.
int16_t stylelist(int32_t style, StringPtr out);
// "graphic", "button", "field": 0, or 43 with the string not written.
int16_t spotkindstring(int16_t kind, StringPtr out);
// The name of a spot style code: 0, or 43 with the string not written.
int16_t spotstylestring(int16_t style, StringPtr out);
// Appends "selReset" for no bits, else the names of the set bits joined by commas.
void liststylenames(int32_t style, StringPtr out);
// The value of the first serial entry from first to last whose name begins with the text (any case), or
// -1 when none does.
int16_t getservalue(ConstStr255Param text, int16_t first, int16_t last);

// The names of small setting codes of native controls, fields and windows, with the keyword that names
// each in a set statement (the setters compare the value's first word by its atom) and the stored code.
struct CodeName {
    const char* name;
    int32_t atom;
    int32_t code;
};
// A bevel button's behaviour (0, 0x100, 0x200, 0x400) and a data browser's view ('lstv', 'clmv').
std::span<const CodeName> behaviornames();
std::span<const CodeName> browserviewnames();
// A bevel button's style, 0 small to 3 rounded.
std::span<const CodeName> bevelstylenames();
// A control's content type, 0 typeNone to 5 typeIconFamily.
std::span<const CodeName> contenttypenames();
// The orientations of a slider (209), tabs (210) and popup arrow (222); an empty table for other styles.
std::span<const CodeName> orientationnames(int16_t style);
// The control sizes: large and small, and the codes a progress or indeterminate bar takes for them.
std::span<const CodeName> controlsizenames(int16_t style);
// A scrolling field's scroll bar size, 0 large to 2 none; a field's ruler units, 0 default to 4 picas.
std::span<const CodeName> barsizenames();
std::span<const CodeName> rulerunitnames();
// The window styles 0 standard to 11 metal, and the named theme backgrounds 0 default to 8.
std::span<const CodeName> windowstylenames();
std::span<const CodeName> themebackgroundnames();
// The name of the code in the table, "unknown" when none has it.
const char* codename(std::span<const CodeName> names, int32_t code);
// The code of the keyword atom in the table: true with *code, false when none has it.
bool atomcode(std::span<const CodeName> names, int32_t atom, int32_t* code);
