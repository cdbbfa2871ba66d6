// Script system answered from the system-script setting, and the lead-byte tables.
#include "platform/text/ScriptManager.h"
#include "platform/text/LayerState.h"

#include <unicode/uchar.h>

#include <cstdlib>
#include <string>
#include <cstring>
#include <strings.h>

// Constant-initialised, so constructors of other globals may use it whatever order they run in.
constinit PlatTextState plattext;

namespace {

using ScriptState = PlatTextState::ScriptState;

ScriptState& state() {
    return plattext.script;
}

ScriptCode normalise(long v) {
    switch (v) {
    case smJapanese:
    case smTradChinese:
    case smKorean:
    case smSimpChinese:
        return ScriptCode(v);
    default:
        return smRoman;
    }
}

ScriptCode fromSetting(const char* text) {
    if (!text || !*text) return smRoman;
    static const struct {
        const char* name;
        ScriptCode code;
    } kNames[] = {{"roman", smRoman},
                  {"japanese", smJapanese},
                  {"tradchinese", smTradChinese},
                  {"korean", smKorean},
                  {"simpchinese", smSimpChinese}};
    for (const auto& n : kNames)
        if (strcasecmp(text, n.name) == 0) return n.code;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The whole text has to be a number: "25" gives simplified Chinese, "25x" gives Roman.
    return end && *end == 0 ? normalise(v) : smRoman;
}

void choose() {
    ScriptState& s = state();
    if (s.chosen) return;
    s.chosen = true;
    s.system = fromSetting(std::getenv("TOLVANE_SYSTEM_SCRIPT"));
    s.keyScript = s.system;
}

ScriptCode resolve(ScriptCode script) {
    if (script == smSystemScript || script == smCurrentScript) return GetSystemScript();
    return script;
}

}  // namespace

void SetSystemScript(ScriptCode script) {
    ScriptState& s = state();
    s.chosen = true;
    s.system = normalise(script);
    // Replaces any keyboard script stored earlier through SetScriptManagerVariable.
    s.keyScript = s.system;
}

ScriptCode GetSystemScript() {
    choose();
    return state().system;
}

bool ScriptIsTwoByte(ScriptCode script) {
    script = resolve(script);
    return script == smJapanese || script == smTradChinese || script == smKorean || script == smSimpChinese;
}

TextEncoding ScriptTextEncoding(ScriptCode script) {
    // Resolved before the cast, since -1 would otherwise turn into encoding 65535.
    return TextEncoding(uint16_t(resolve(script)));
}

bool ScriptIsLeadByte(ScriptCode script, uint8_t b) {
    switch (resolve(script)) {
    case smJapanese:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);  // Shift_JIS
    case smTradChinese:
        return b >= 0x81 && b <= 0xFE;  // Big5
    case smKorean:                      // EUC-KR
    case smSimpChinese:
        return b >= 0xA1 && b <= 0xFE;  // GB2312 (EUC-CN)
    default:
        return false;
    }
}

int16_t CharacterByteType(const void* textBuf, int16_t textOffset, ScriptCode script) {
    if (!textBuf || textOffset < 0) return smSingleByte;
    script = resolve(script);
    if (!ScriptIsTwoByte(script)) return smSingleByte;
    const uint8_t* p = static_cast<const uint8_t*>(textBuf);
    // Walks from the start because a byte alone does not tell its role: in Shift_JIS a second byte
    // may also lie in the lead-byte range. For 0x83 0x83 at offset 1 the walk jumps from 0 to 2,
    // past the offset, so that byte is the last of its pair.
    int32_t i = 0;
    while (i < textOffset) i += ScriptIsLeadByte(script, p[i]) ? 2 : 1;
    if (i > textOffset) return smLastByte;
    return ScriptIsLeadByte(script, p[i]) ? smFirstByte : smSingleByte;
}

int32_t GetScriptManagerVariable(int16_t selector) {
    choose();
    const ScriptState& s = state();
    bool twoByte = ScriptIsTwoByte(s.system);
    switch (selector) {
    case smVersion:
        return 0x0800;
    case smEnabled:
        // Roman counts as one, and a two-byte system script adds the second.
        return twoByte ? 2 : 1;
    case smFontForce:
        return s.fontForce;
    case smSysScript:
        return s.system;
    case smKeyScript:
        return s.keyScript;
    case smGenFlags:
        return s.genFlags;
    case smDoubleByte:
        return twoByte ? 1 : 0;
    case smRegionCode:
        // Follows the system script alone; storing another keyboard script does not change the
        // region.
        switch (s.system) {
        case smJapanese:
            return verJapan;
        case smTradChinese:
            return verTaiwan;
        case smKorean:
            return verKorea;
        case smSimpChinese:
            return verChina;
        default:
            return verUS;
        }
    default:
        return 0;
    }
}

int32_t GetScriptVariable(ScriptCode, int16_t) {
    return 0;
}

int16_t SetScriptManagerVariable(int16_t selector, int32_t value) {
    // The setting has to be read before anything is stored, or the first later read would run
    // choose() and overwrite a keyboard script set here.
    choose();
    ScriptState& s = state();
    switch (selector) {
    case smFontForce:
        s.fontForce = value;
        return 0;
    case smKeyScript:
        s.keyScript = value;
        return 0;
    case smGenFlags:
        s.genFlags = value;
        return 0;
    default:
        return -1;
    }
}

namespace {
constexpr int32_t kFirstScriptFont = 0x4000;
constexpr int32_t kScriptFontBlock = 0x200;
}  // namespace

ScriptCode FontToScript(int16_t fontID) {
    // Read as unsigned, so font numbers from 0x8000 up, negative as int16_t, land above the first
    // block and not in Roman.
    const int32_t id = uint16_t(fontID);
    if (id < kFirstScriptFont) return smRoman;
    // For 0x7000 this is 0x3000 / 0x200 + 1 = 25, simplified Chinese.
    const ScriptCode script = ScriptCode((id - kFirstScriptFont) / kScriptFontBlock + 1);
    return ScriptIsEnabled(script) ? script : smRoman;
}

int16_t ScriptFirstFont(ScriptCode script) {
    // Block 32 starts at 0x7E00 and is the last whose numbers fit a positive int16_t; block 33
    // would start at 0x8000.
    if (script <= smRoman || script > 32) return 0;
    return int16_t(kFirstScriptFont + (script - 1) * kScriptFontBlock);
}

bool ScriptIsEnabled(ScriptCode script) {
    return script == smRoman || script == GetSystemScript();
}

int16_t CharacterType(const void* textBuf, int16_t textOffset, ScriptCode script) {
    if (!textBuf || textOffset < 0) return smCharPunct;
    script = resolve(script);
    const uint8_t* p = static_cast<const uint8_t*>(textBuf);
    int32_t at = textOffset, n = 1;
    if (ScriptIsTwoByte(script)) {
        // A last byte is at offset 1 or later, so stepping back to its lead byte stays inside the
        // buffer.
        if (CharacterByteType(textBuf, textOffset, script) == smLastByte) at--;
        // The byte after a lead byte is decoded with it, so the buffer must hold that one too.
        if (ScriptIsLeadByte(script, p[at])) n = 2;
    }
    std::u16string u;
    if (!TextDecodeToUTF16(ScriptTextEncoding(script), p + at, size_t(n), &u) || u.empty())
        return smCharPunct;
    const UChar32 c = u[0];
    const int16_t width = n == 2 ? smChar2byte : int16_t(0);
    // Control codes below 0x20 count as blanks, whether or not ICU calls them spaces.
    if (u_isspace(c) || c < 0x20) return int16_t(smCharPunct | smPunctBlank | width);
    if (u_isdigit(c)) return int16_t(smCharPunct | smPunctNumber | width);
    if (u_isalpha(c)) {
        const int16_t upper = u_isupper(c) ? smCharUpper : int16_t(0);
        const int32_t block = ublock_getCode(c);
        // The tests below run from general to specific and the last match wins, so the block or
        // the ideographic property replaces this default. A one-byte É keeps smCharEuro and adds
        // smCharUpper, giving 0x4007.
        int16_t type = c < 0x80 ? smCharAscii : smCharEuro;
        if (block == UBLOCK_KATAKANA || block == UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS) type = smCharKatakana;
        if (block == UBLOCK_HIRAGANA) type = smCharHiragana;
        if (u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC)) type = smCharIdeographic;
        return int16_t(type | upper | width);
    }
    const int8_t category = int8_t(u_charType(c));
    const bool symbol = category == U_MATH_SYMBOL || category == U_CURRENCY_SYMBOL ||
                        category == U_MODIFIER_SYMBOL || category == U_OTHER_SYMBOL;
    // A one-byte '+' is a mathematical symbol and gives 0x0200, while a comma gives 0.
    return int16_t(smCharPunct | (symbol ? smPunctSymbol : smPunctNormal) | width);
}
