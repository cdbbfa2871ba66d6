// Find: the Boyer-Moore-Horspool search of an instance's text for a key, both sides passed through a
// 256-byte character map that folds case and diacritical marks when asked; a match never splits a
// two-byte character and, with the whole-words option, is a word range.
#include "platform/text/ScriptManager.h"
#include "platform/text/TextCase.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"

#include <algorithm>

// Fills the table with how far each folded byte lies from the key's last position. For "abd", a
// gets 2, b gets 1, and d, like bytes not in the key, keeps the full length 3. Entries are indexed
// through the map, so the search must be given the same one.
void _WEInitBoyerMooreSearch(const uint8_t* key, int32_t keyLength, const uint8_t* map, int32_t* shifts) {
    for (int32_t m = 0; m < kWEFindMapSize; m++) shifts[m] = keyLength;
    // A later position overrides an earlier one; the key's last byte counts only where it occurs before.
    for (int32_t i = 0; i + 1 < keyLength; i++) shifts[map[key[i]]] = keyLength - 1 - i;
}

OSErr _WEDoBoyerMooreSearch(const uint8_t* text, int32_t textLength, const uint8_t* key, int32_t keyLength,
                            const uint8_t* map, const int32_t* shifts, int32_t* matchStart,
                            int32_t* matchEnd) {
    *matchStart = *matchEnd = -1;
    if (keyLength <= 0) return kErrWENotFound;
    // w is the exclusive end of the window being compared, kept in 64 bits so that adding a shift
    // near the top of the int32_t range cannot overflow.
    int64_t w = keyLength;
    while (w <= textLength) {
        int32_t k = keyLength - 1;
        while (k >= 0 && map[text[w - keyLength + k]] == map[key[k]]) k--;
        if (k < 0) {
            *matchStart = int32_t(w - keyLength);
            *matchEnd = int32_t(w);
            return noErr;
        }
        const int64_t a = w - keyLength + k;
        // The shift lines the mismatched text byte up with its place in the key; keyLength - k
        // puts w at least one past its old value, so the loop always advances. For "abd" in
        // "xxabdxx", the first window fails on the a at 2, and w becomes 2 + 1 + 2 = 5, the end of
        // the match.
        w = a + 1 + std::max<int64_t>(shifts[map[text[a]]], keyLength - k);
    }
    return kErrWENotFound;
}

void _WEBuildFindMap(uint32_t options, ScriptCode script, uint8_t* map) {
    // Starts as the identity, so that folding the table as if it were text leaves at each index
    // the folded form of that byte.
    for (int32_t b = 0; b < kWEFindMapSize; b++) map[b] = uint8_t(b);
    switch (options & (kWEFindIgnoreCase | kWEFindIgnoreDiacritics)) {
    case kWEFindIgnoreCase:
        UppercaseText(map, kWEFindMapSize, script);
        break;
    case kWEFindIgnoreDiacritics:
        StripDiacritics(map, kWEFindMapSize, script);
        break;
    case kWEFindIgnoreCase | kWEFindIgnoreDiacritics:
        UppercaseStripDiacritics(map, kWEFindMapSize, script);
        break;
    default:
        break;
    }
}

OSErr WEFind(const uint8_t* key, int32_t keyLength, int16_t script, uint32_t options, int32_t rangeStart,
             int32_t rangeEnd, int32_t* matchStart, int32_t* matchEnd, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !key || keyLength <= 0) return paramErr;
    rangeStart = _WEPinInRange(rangeStart, 0, r->textByteCount);
    rangeEnd = _WEPinInRange(rangeEnd, 0, r->textByteCount);
    // Tested after pinning; equal ends pass and give kErrWENotFound.
    if (rangeEnd < rangeStart) return paramErr;
    if (script < 0 || script >= kWEScriptLimit || !ScriptIsEnabled(script)) return kErrWEEncoding;
    auto answer = [&](int32_t s, int32_t e) {
        if (matchStart) *matchStart = s;
        if (matchEnd) *matchEnd = e;
    };
    uint8_t map[kWEFindMapSize];
    int32_t shifts[kWEFindMapSize];
    _WEBuildFindMap(options, script, map);
    _WEInitBoyerMooreSearch(key, keyLength, map, shifts);
    const uint8_t* text = _WEText(r);
    for (int32_t from = rangeStart; from < rangeEnd;) {
        int32_t s = -1, e = -1;
        if (rangeEnd - from < keyLength ||
            _WEDoBoyerMooreSearch(text + from, rangeEnd - from, key, keyLength, map, shifts, &s, &e) != noErr)
            break;
        // The search reports offsets from the start of the slice it was given.
        s += from;
        e += from;
        const bool whole = WECharByte(s, we) != smLastByte && WECharByte(e - 1, we) != smFirstByte;
        if (whole && (!(options & kWEFindWholeWords) || _WEIsWordRange(s, e, we))) {
            answer(s, e);
            return noErr;
        }
        // Resumes one byte past the rejected start, not at its end, so an overlapping match is
        // still found.
        from = s + 1;
    }
    answer(-1, -1);
    return kErrWENotFound;
}
