// Unicode at the engine's borders: a range of styled text as UTF-16 or UTF-8 ("utxt", "utf8"), each
// stretch of runs converted from the text encoding of its styles, the run arrays that came with it
// translated to offsets of the output; the two special characters' maps; and the run-array helpers.
//
// The stretches are decoded by the platform's encoders (platform/text/TextEncoding.h); the engine's
// encodings are stateless, so a stretch is decoded in cuts at the offsets to translate.
#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextEncoding.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/handlerecords.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char16_t kParagraphSeparator = 0x2029, kObjectReplacement = 0xFFFC, kByteOrderMark = 0xFEFF;
constexpr uint8_t kUTF8ByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

void setstart(Handle runs, int32_t i, int32_t start) {
    std::memcpy(HandlePtr(runs) + size_t(i) * sizeof(RunEntry), &start, 4);
}

// Bytes of one encoding as UTF-16; bytes the encoding cannot read are read as Mac Roman, which reads
// every byte, so that nothing of the text is dropped.
std::u16string decode(uint32_t encoding, const uint8_t* bytes, int32_t n) {
    std::u16string out;
    if (n <= 0) return out;
    if (!TextEncodingIsSupported(encoding) || !TextDecodeToUTF16(encoding, bytes, size_t(n), &out))
        TextDecodeToUTF16(kTextEncodingMacRoman, bytes, size_t(n), &out);
    return out;
}

// UTF-16 in the output format: the units themselves (host order), or UTF-8.
std::string encode(const std::u16string& units, int16_t format) {
    if (format == kWEUnicodeFormatUTF16)
        return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    const TextEncodeResult need =
        TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), '?', false, nullptr, 0);
    std::string out(need.bytesWritten, '\0');
    if (!out.empty())
        TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), '?', false,
                            reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}

// The units with the paragraph end and the object character of one side made those of the other.
int32_t mapcontrols(char16_t* units, int32_t count, char16_t paragraph, char16_t toparagraph, char16_t object,
                    char16_t toobject) {
    for (int32_t i = 0; i < count; i++) {
        if (units[i] == paragraph)
            units[i] = toparagraph;
        else if (units[i] == object)
            units[i] = toobject;
    }
    return count;
}

}  // namespace

int32_t _WEMapCCsMacToUnicode(char16_t* units, int32_t count) {
    return mapcontrols(units, count, kCarriageReturn, kParagraphSeparator, kWEObjectCharacter,
                       kObjectReplacement);
}

int32_t _WEMapCCsUnicodeToMac(char16_t* units, int32_t count) {
    return mapcontrols(units, count, kParagraphSeparator, kCarriageReturn, kObjectReplacement,
                       kWEObjectCharacter);
}

void _WEEndianSwap(const char16_t* source, char16_t* dest, int32_t count) {
    for (int32_t i = 0; i < count; i++) dest[i] = char16_t((source[i] >> 8) | (source[i] << 8));
}

int32_t _WEBumpRunArray(Handle runs, int32_t delta) {
    const int32_t n = handlecount<RunEntry>(runs);
    for (int32_t i = 0; i < n; i++) setstart(runs, i, handlerecord<RunEntry>(runs, i).runStart + delta);
    return n;
}

namespace {

// The ascending distinct offsets of both run arrays.
OSErr splice(Handle a, Handle b, std::vector<int32_t>* offsets) {
    offsets->clear();
    const int32_t na = handlecount<RunEntry>(a), nb = handlecount<RunEntry>(b);
    offsets->reserve(size_t(na + nb));
    int32_t i = 0, j = 0;
    while (i < na || j < nb) {
        const int32_t x = i < na ? handlerecord<RunEntry>(a, i).runStart : INT32_MAX,
                      y = j < nb ? handlerecord<RunEntry>(b, j).runStart : INT32_MAX;
        const int32_t v = std::min(x, y);
        if (x == v) i++;
        if (y == v) j++;
        if (offsets->empty() || offsets->back() != v) offsets->push_back(v);
    }
    return noErr;
}

// Gives every entry of both arrays the translated value of its offset.
void remap(Handle a, Handle b, const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
    for (Handle runs : {a, b}) {
        const int32_t n = handlecount<RunEntry>(runs);
        for (int32_t i = 0; i < n; i++) {
            const auto at =
                std::lower_bound(from.begin(), from.end(), handlerecord<RunEntry>(runs, i).runStart);
            if (at != from.end() && *at == handlerecord<RunEntry>(runs, i).runStart)
                setstart(runs, i, to[size_t(at - from.begin())]);
        }
    }
}

}  // namespace

OSErr WEGetTextRangeAsUnicode(int32_t start, int32_t end, Handle out, Handle runsA, Handle runsB,
                              int16_t variant, int16_t format, uint32_t flags, WEReference we) {
    (void)variant;  // the engine's Unicode forms have one variant each
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(out)) return nilHandleErr;
    if (OSErr err = _WEPinRange(r, &start, &end)) return err;
    const bool translate = HandleIsLive(runsA) && HandleIsLive(runsB);
    std::vector<int32_t> offsets, translated;
    if (translate) splice(runsA, runsB, &offsets);
    translated.assign(offsets.size(), 0);
    // Cut the range where the encoding changes and at every offset to translate; each cut is
    // converted on its own and the output length before it is the translated offset.
    std::vector<int32_t> cuts;
    for (int32_t run = _WEOffsetToRun(r, start); run < r->styleRunTotal; run++) {
        const int32_t s = std::max(_WEStyleRun(r, run)->runStart, start);
        if (s >= end) break;
        cuts.push_back(s);
    }
    for (int32_t o : offsets)
        if (o > 0 && start + int64_t(o) < end) cuts.push_back(start + o);
    cuts.push_back(end);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::string bytes;
    std::vector<int32_t> outat(cuts.size(), 0);
    for (size_t k = 0; k + 1 < cuts.size(); k++) {
        outat[k] = int32_t(bytes.size());
        const int32_t from = cuts[k], to = cuts[k + 1];
        const uint32_t encoding =
            _WEStyleEntry(r, _WEStyleRun(r, _WEOffsetToRun(r, from))->index)->style.ts.textEncoding;
        std::u16string units = decode(encoding, _WEText(r) + from, to - from);
        if (format == kWEUnicodeFormatUTF16) _WEMapCCsMacToUnicode(units.data(), int32_t(units.size()));
        bytes += encode(units, format);
    }
    if (!cuts.empty()) outat.back() = int32_t(bytes.size());
    for (size_t i = 0; i < offsets.size(); i++) {
        const int64_t at = std::clamp<int64_t>(int64_t(start) + offsets[i], start, end);
        const auto c = std::lower_bound(cuts.begin(), cuts.end(), int32_t(at));
        translated[i] = c == cuts.end() ? int32_t(bytes.size()) : outat[size_t(c - cuts.begin())];
    }
    if (translate) remap(runsA, runsB, offsets, translated);
    int32_t shift = 0;
    if (flags & kWEUnicodeByteOrderMark) {
        if (format == kWEUnicodeFormatUTF8) {
            bytes.insert(0, reinterpret_cast<const char*>(kUTF8ByteOrderMark), 3);
            shift = 3;
        } else if (format == kWEUnicodeFormatUTF16) {
            const char16_t mark = kByteOrderMark;
            bytes.insert(0, reinterpret_cast<const char*>(&mark), 2);
            shift = 2;
        }
    }
    if (shift) {
        if (HandleIsLive(runsA)) _WEBumpRunArray(runsA, shift);
        if (HandleIsLive(runsB)) _WEBumpRunArray(runsB, shift);
    }
    if ((flags & kWEUnicodeSwapped) && format == kWEUnicodeFormatUTF16)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    if (OSErr err = DebugSetHandleSize(out, Size(bytes.size()))) return err;
    if (!bytes.empty()) std::memcpy(HandlePtr(out), bytes.data(), bytes.size());
    return noErr;
}

namespace {

// One character of UTF-16 (a surrogate pair together) in an encoding: true with its bytes when the
// encoding holds it.
bool encodeone(TextEncoding encoding, const char16_t* units, size_t n, std::string* out) {
    uint8_t bytes[16];
    const TextEncodeResult r = TextEncodeFromUTF16(encoding, units, n, 0, false, bytes, sizeof bytes);
    if (r.lost || r.unitsConverted != n || r.bytesWritten == 0) return false;
    out->assign(reinterpret_cast<const char*>(bytes), r.bytesWritten);
    return true;
}

size_t charlength(const char16_t* units, size_t at, size_t count) {
    return at + 1 < count && units[at] >= 0xD800 && units[at] < 0xDC00 && units[at + 1] >= 0xDC00 &&
                   units[at + 1] < 0xE000
               ? 2
               : 1;
}

void appendrun(Handle runs, int32_t offset, uint32_t encoding) {
    const int32_t n = handlecount<RunEntry>(runs);
    if (n > 0 && uint32_t(handlerecord<RunEntry>(runs, n - 1).index) == encoding) return;
    const RunEntry e{offset, int32_t(encoding)};
    _WESplice(runs, &e, int32_t(sizeof e), n * int32_t(sizeof e));
}

// The Unicode text in the first encoding of the list that holds each character, with the runs of the
// encodings used; a character none holds becomes a question mark in the first.
OSErr tomultiple(const char16_t* units, int32_t count, const std::vector<TextEncoding>& encodings,
                 Handle text, Handle runs) {
    if (!HandleIsLive(text) || !HandleIsLive(runs)) return nilHandleErr;
    std::u16string mapped(units, size_t(count));
    _WEMapCCsUnicodeToMac(mapped.data(), count);
    std::string out, one;
    DebugSetHandleSize(runs, 0);
    for (size_t i = 0; i < mapped.size();) {
        const size_t n = charlength(mapped.data(), i, mapped.size());
        TextEncoding used = encodings.front();
        bool held = false;
        for (TextEncoding e : encodings)
            if (encodeone(e, mapped.data() + i, n, &one)) {
                used = e;
                held = true;
                break;
            }
        if (!held) one = "?";
        appendrun(runs, int32_t(out.size()), used);
        out += one;
        i += n;
    }
    if (OSErr err = DebugSetHandleSize(text, Size(out.size()))) return err;
    if (!out.empty()) std::memcpy(HandlePtr(text), out.data(), out.size());
    return noErr;
}

}  // namespace

OSErr _WEConvertUnicodeToCurrentScriptText(const char16_t* units, int32_t count, Handle text, Handle runs) {
    // Mac Roman, then the system script's encoding when that is another.
    std::vector<TextEncoding> encodings{kTextEncodingMacRoman};
    const TextEncoding current = ScriptTextEncoding(GetSystemScript());
    if (current != kTextEncodingMacRoman) encodings.push_back(current);
    return tomultiple(units, count, encodings, text, runs);
}

OSErr _WEConvertUnicodeToMultiScriptText(const char16_t* units, int32_t count, Handle text, Handle runs) {
    std::vector<TextEncoding> encodings{kTextEncodingMacRoman};
    for (ScriptCode s : {smJapanese, smTradChinese, smKorean, smSimpChinese})
        if (ScriptIsEnabled(s)) encodings.push_back(ScriptTextEncoding(s));
    return tomultiple(units, count, encodings, text, runs);
}

OSErr _WETextEncodingToFontFamily(uint32_t encoding, int16_t* family) {
    // The engine's text encodings number their scripts; a script's application font is its family.
    const ScriptCode script = encoding < uint32_t(kWEScriptLimit) ? ScriptCode(encoding) : smRoman;
    *family = script == smRoman || !ScriptIsEnabled(script) ? GetAppFont() : ScriptFirstFont(script);
    return noErr;
}

OSErr _WEApplyEncodingScrap(int32_t start, int32_t end, Handle runs, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(runs)) return nilHandleErr;
    const uint32_t base = _WEFontFamilyToTextEncoding(
        _WEStyleEntry(r, _WEStyleRun(r, _WEOffsetToRun(r, start))->index)->style.ts.fontFamily);
    const int32_t n = handlecount<RunEntry>(runs);
    for (int32_t k = 0; k < n; k++) {
        const RunEntry e = handlerecord<RunEntry>(runs, k);
        if (uint32_t(e.index) == base) continue;
        int16_t family = 0;
        if (OSErr err = _WETextEncodingToFontFamily(uint32_t(e.index), &family)) return err;
        const int64_t s = int64_t(start) + e.runStart;
        const int64_t next =
            k + 1 < n ? int64_t(start) + handlerecord<RunEntry>(runs, k + 1).runStart : int64_t(end);
        const int64_t to = std::min<int64_t>(end, next);
        if (s < start || s >= to) continue;
        RunStyle ts{};
        ts.fontFamily = family;
        if (OSErr err = _WESetStyleRange(int32_t(s), int32_t(to), weDoFontFamily, &ts, we)) return err;
    }
    return noErr;
}

OSErr _WEConvertStyledUnicode(const char16_t* units, int32_t count, Handle styleRuns, Handle paraRuns,
                              Handle styles, Handle text) {
    if (!HandleIsLive(styleRuns) || !HandleIsLive(styles) || !HandleIsLive(text)) return nilHandleErr;
    std::u16string mapped(units, size_t(count));
    _WEMapCCsUnicodeToMac(mapped.data(), count);
    const int32_t nstyles = int32_t(GetHandleSize(styles) / Size(sizeof(RunStyle)));
    std::vector<int32_t> offsets;
    splice(styleRuns, paraRuns, &offsets);
    std::vector<int32_t> translated(offsets.size(), 0);
    std::string out, one;
    // Each character in the encoding of the style whose run holds it (a run's offsets count UTF-16
    // bytes); the run offsets follow to the converted text.
    const int32_t nruns = handlecount<RunEntry>(styleRuns);
    int32_t run = 0;
    size_t next = 0;
    for (size_t i = 0; i <= mapped.size();) {
        const int32_t byteat = int32_t(i * 2);
        while (next < offsets.size() && offsets[next] <= byteat) translated[next++] = int32_t(out.size());
        if (i == mapped.size()) break;
        while (run + 1 < nruns && handlerecord<RunEntry>(styleRuns, run + 1).runStart <= byteat) run++;
        const int32_t index = nruns > 0 ? handlerecord<RunEntry>(styleRuns, run).index : -1;
        TextEncoding encoding = kTextEncodingMacRoman;
        if (index >= 0 && index < nstyles) {
            RunStyle ts;
            std::memcpy(&ts, HandlePtr(styles) + size_t(index) * sizeof ts, sizeof ts);
            if (TextEncodingIsSupported(ts.textEncoding)) encoding = ts.textEncoding;
        }
        const size_t n = charlength(mapped.data(), i, mapped.size());
        if (!encodeone(encoding, mapped.data() + i, n, &one)) one = "?";
        out += one;
        i += n;
    }
    for (; next < offsets.size(); next++) translated[next] = int32_t(out.size());
    remap(styleRuns, paraRuns, offsets, translated);
    if (OSErr err = DebugSetHandleSize(text, Size(out.size()))) return err;
    if (!out.empty()) std::memcpy(HandlePtr(text), out.data(), out.size());
    return noErr;
}
