// Script system: which writing systems are installed, the system script, and the lead-byte tests of
// the two-byte scripts.
//
// The installed scripts come from a setting: Roman is always there, and the system script (Roman,
// Japanese, traditional Chinese, Korean or simplified Chinese) is read once from the environment
// variable TOLVANE_SYSTEM_SCRIPT (a script code or one of the names roman, japanese, tradchinese,
// korean, simpchinese) unless `SetSystemScript` chose it first. Script Manager variables are answered
// from that setting; the few that the runtime sets (font forcing, the keyboard script) are kept.
#pragma once
#include <cstdint>

#include "platform/text/TextEncoding.h"

using ScriptCode = int16_t;

inline constexpr ScriptCode smRoman = 0;
inline constexpr ScriptCode smJapanese = 1;
inline constexpr ScriptCode smTradChinese = 2;
inline constexpr ScriptCode smKorean = 3;
inline constexpr ScriptCode smSimpChinese = 25;
inline constexpr ScriptCode smSystemScript = -1;
inline constexpr ScriptCode smCurrentScript = -2;

// Answers of CharacterByteType.
inline constexpr int16_t smSingleByte = 0;
inline constexpr int16_t smFirstByte = -1;
inline constexpr int16_t smLastByte = 1;
inline constexpr int16_t smMiddleByte = 2;

// Selectors of GetScriptManagerVariable.
inline constexpr int16_t smVersion = 0;
inline constexpr int16_t smEnabled = 4;  // number of enabled scripts
inline constexpr int16_t smFontForce = 8;
inline constexpr int16_t smSysScript = 18;  // the system script
inline constexpr int16_t smKeyScript = 22;  // the keyboard script
inline constexpr int16_t smGenFlags = 30;
inline constexpr int16_t smDoubleByte = 36;  // non-zero when a two-byte script is installed
inline constexpr int16_t smRegionCode = 40;

// Region codes answered for smRegionCode.
inline constexpr int32_t verUS = 0;
inline constexpr int32_t verJapan = 14;
inline constexpr int32_t verKorea = 51;
inline constexpr int32_t verChina = 52;
inline constexpr int32_t verTaiwan = 53;

// The setting: the system script (one of the five script codes above; anything else is Roman).
void SetSystemScript(ScriptCode script);
ScriptCode GetSystemScript();

// True for Japanese, traditional Chinese, Korean and simplified Chinese.
bool ScriptIsTwoByte(ScriptCode script);
// The text encoding of a script: its number equals the script code.
TextEncoding ScriptTextEncoding(ScriptCode script);
// True when the byte starts a two-byte character of the script (smSystemScript and smCurrentScript
// name the system script).
bool ScriptIsLeadByte(ScriptCode script, uint8_t byte);

// The kind of the byte at `textOffset` of a run that starts at a character boundary: smSingleByte,
// smFirstByte or smLastByte of a two-byte character of the script. A negative offset or a nil buffer
// answers smSingleByte.
int16_t CharacterByteType(const void* textBuf, int16_t textOffset, ScriptCode script);

// The script of a font family number: Roman below 0x4000; from there the two-byte scripts number
// their fonts in blocks of 0x200 (0x4000 Japanese, 0x4200 traditional Chinese, 0x4400 Korean, 0x7000
// simplified Chinese). A font of a script that is not enabled counts as Roman, as it would on a system
// without that script.
ScriptCode FontToScript(int16_t fontID);
// The first font number of a script's block (0 for Roman).
int16_t ScriptFirstFont(ScriptCode script);
// True when the script is enabled: Roman always, the system script, nothing else.
bool ScriptIsEnabled(ScriptCode script);

// The type of the character at `textOffset` (the character whose byte that is), as CharacterType
// answers it: the type in the low bits, the punctuation class or the case above it, and smChar2byte for
// a two-byte character. Classified by the character's Unicode category.
inline constexpr int16_t smCharPunct = 0x0000;
inline constexpr int16_t smCharAscii = 0x0001;
inline constexpr int16_t smCharKatakana = 0x0002;
inline constexpr int16_t smCharHiragana = 0x0003;
inline constexpr int16_t smCharIdeographic = 0x0004;
inline constexpr int16_t smCharEuro = 0x0007;
inline constexpr int16_t smPunctNormal = 0x0000;
inline constexpr int16_t smPunctNumber = 0x0100;
inline constexpr int16_t smPunctSymbol = 0x0200;
inline constexpr int16_t smPunctBlank = 0x0300;
inline constexpr int16_t smCharUpper = 0x4000;
inline constexpr int16_t smChar2byte = int16_t(0x8000);
int16_t CharacterType(const void* textBuf, int16_t textOffset, ScriptCode script);

int32_t GetScriptManagerVariable(int16_t selector);
// Bit of the general flags (smGenFlags) by which the system asks for a dual caret in mixed-direction text.
inline constexpr int32_t smfDualCaret = 30;

// Selectors of GetScriptVariable.
inline constexpr int16_t smScriptRight = 6;  // non-zero for a script written right to left
// A variable of one installed script: every script this system installs runs left to right, so
// smScriptRight answers 0; any other selector answers 0 too.
int32_t GetScriptVariable(ScriptCode script, int16_t selector);
// Stores a variable the runtime changes (font forcing, keyboard script, general flags); answers 0, or
// -1 for a selector that is answered from the setting only.
int16_t SetScriptManagerVariable(int16_t selector, int32_t value);
