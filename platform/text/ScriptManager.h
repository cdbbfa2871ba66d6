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

int32_t GetScriptManagerVariable(int16_t selector);
// Stores a variable the runtime changes (font forcing, keyboard script, general flags); answers 0, or
// -1 for a selector that is answered from the setting only.
int16_t SetScriptManagerVariable(int16_t selector, int32_t value);
