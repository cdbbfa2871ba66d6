// Text encodings: bytes in a legacy or Unicode encoding to UTF-16 and back.
//
// Encodings carry the desktop platform's text-encoding numbers. The two-byte script encodings and the
// Windows code pages go through ICU converters; UTF-8, UTF-16 and UTF-32 in both byte orders are
// converted here directly. The Mac script encodings of the two-byte scripts are read through their
// standard counterparts: MacJapanese as Shift_JIS, MacKorean as EUC-KR, MacChineseSimp as GB2312 and
// MacChineseTrad as Big5. MacRoman (the platform's own table, as ICU's "macos-0_2-10.2": 0xDB is the
// euro sign, 0xF0 U+F8FF), MacSymbol and MacDingbats, which ICU lacks, and the regional encodings
// (MacGreek, MacTurkish, MacCroatian, MacIcelandic, MacRomanian) are read through tables of their
// own (TextEncodingTables.inc); a few of the symbol bytes stand for two UTF-16 units.
//
// The unmarked Unicode forms (kTextEncodingUnicodeDefault, kTextEncodingUTF32Default) are in host byte
// order; when decoding, a leading byte-order mark chooses the order and is dropped, and when encoding
// as an external representation a mark is written first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

using TextEncoding = uint32_t;

inline constexpr TextEncoding kTextEncodingMacRoman = 0;
inline constexpr TextEncoding kTextEncodingMacJapanese = 1;
inline constexpr TextEncoding kTextEncodingMacChineseTrad = 2;
inline constexpr TextEncoding kTextEncodingMacKorean = 3;
inline constexpr TextEncoding kTextEncodingMacChineseSimp = 25;
inline constexpr TextEncoding kTextEncodingUnicodeDefault = 0x00000100;  // UTF-16, host order
inline constexpr TextEncoding kTextEncodingUTF16BE = 0x10000100;
inline constexpr TextEncoding kTextEncodingUTF16LE = 0x14000100;
inline constexpr TextEncoding kTextEncodingUTF32Default = 0x0C000100;  // UTF-32, host order
inline constexpr TextEncoding kTextEncodingUTF32BE = 0x18000100;
inline constexpr TextEncoding kTextEncodingUTF32LE = 0x1C000100;
inline constexpr TextEncoding kTextEncodingUTF8 = 0x08000100;
inline constexpr TextEncoding kTextEncodingASCII = 0x00000600;
inline constexpr TextEncoding kTextEncodingISOLatin1 = 0x00000201;
inline constexpr TextEncoding kTextEncodingWindowsLatin1 = 0x00000500;
inline constexpr TextEncoding kTextEncodingWindowsLatin2 = 0x00000501;
inline constexpr TextEncoding kTextEncodingWindowsCyrillic = 0x00000502;
inline constexpr TextEncoding kTextEncodingWindowsBalticRim = 0x00000507;
inline constexpr TextEncoding kTextEncodingMacCyrillic = 7;
inline constexpr TextEncoding kTextEncodingMacCentralEurRoman = 29;
inline constexpr TextEncoding kTextEncodingMacSymbol = 33;
inline constexpr TextEncoding kTextEncodingMacDingbats = 34;
inline constexpr TextEncoding kTextEncodingMacVT100 = 252;  // not converted: no table for it yet
// The regional variants of MacRoman and MacArabic that a script's region selects.
inline constexpr TextEncoding kTextEncodingMacGreek = 6;
inline constexpr TextEncoding kTextEncodingMacTurkish = 35;
inline constexpr TextEncoding kTextEncodingMacCroatian = 36;
inline constexpr TextEncoding kTextEncodingMacIcelandic = 37;
inline constexpr TextEncoding kTextEncodingMacRomanian = 38;
// Regional encodings not converted: no table for them yet.
inline constexpr TextEncoding kTextEncodingMacFarsi = 140;
inline constexpr TextEncoding kTextEncodingMacCeltic = 39;
inline constexpr TextEncoding kTextEncodingMacGaelic = 40;
inline constexpr TextEncoding kTextEncodingMacUkrainian = 152;
inline constexpr TextEncoding kTextEncodingMacInuit = 236;
inline constexpr TextEncoding kTextEncodingGB2312 = 0x00000630;
inline constexpr TextEncoding kTextEncodingEUC_CN = 0x00000930;
inline constexpr TextEncoding kTextEncodingEUC_KR = 0x00000940;
inline constexpr TextEncoding kTextEncodingShiftJIS = 0x00000A01;
inline constexpr TextEncoding kTextEncodingBig5 = 0x00000A03;

// The converter's errors.
inline constexpr int32_t kTextUnsupportedEncodingErr = -8738;  // the text cannot be read in the encoding
inline constexpr int32_t kTextMalformedInputErr = -8739;       // the input is not valid in its encoding
inline constexpr int32_t kTECOutputBufferFullStatus = -8785;   // the output did not fit
// What a converter's fallback handler answers: no room for its output, or nothing it can map.
inline constexpr int32_t kTECFallbackBufferFullErr = -8750;
inline constexpr int32_t kTECUnmappableElementErr = -8754;

// True when the encoding can be converted.
bool TextEncodingIsSupported(TextEncoding encoding);

// The most bytes one UTF-16 unit can need in the encoding (0 for an encoding that is not supported).
// Non-BMP characters take two units and never more than twice this, so `units * max` always suffices
// (plus the byte-order mark of an external representation).
int32_t TextEncodingMaxBytesPerUnit(TextEncoding encoding);

// Reads `length` bytes in the encoding into UTF-16 units (NUL bytes included). False, with `out`
// emptied, when the bytes are not valid in the encoding or the encoding is not supported.
bool TextDecodeToUTF16(TextEncoding encoding, const uint8_t* bytes, size_t length, std::u16string* out);

struct TextEncodeResult {
    size_t unitsConverted = 0;  // UTF-16 units consumed (a surrogate pair counts two)
    size_t bytesWritten = 0;    // bytes written (or needed, when measuring)
    bool lost = false;          // some character was replaced by the loss byte
};

// Writes UTF-16 units in the encoding, one whole character at a time. A character the encoding cannot
// hold (an unpaired surrogate included) becomes `lossByte`; with `lossByte` 0 the conversion stops
// before it. The conversion also stops before a character whose bytes do not fit in `capacity`.
// `buffer` nullptr measures without writing (no capacity limit). `external` writes a byte-order mark
// first for the unmarked Unicode forms.
TextEncodeResult TextEncodeFromUTF16(TextEncoding encoding, const char16_t* units, size_t count,
                                     uint8_t lossByte, bool external, uint8_t* buffer, size_t capacity);

// The bytes in `from` rewritten in `to`, a character `to` cannot hold becoming "?"; the bytes as they
// are when they are not valid in `from` or `from` is not supported.
std::string TextConvert(TextEncoding from, TextEncoding to, const uint8_t* bytes, size_t length);
