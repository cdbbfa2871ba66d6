// The tag interface to character styles and paragraph formats: each property is an attribute named by
// a four-character tag with a value of a fixed size, read at an offset, set over a range, and matched
// against candidate values over a range.
//
// An attribute's index in `_weAttributeTable` selects its rule. A run's language is a locale string
// ("en", "zh_Hant", "pt_BR"): its reference names it in the engine's table of languages.
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Reads, sets and matches text attributes by tag, with one table giving each tag its value size
// and whether it belongs to a run or a paragraph. Reading fetches the run style or the paragraph
// format at an offset once and converts the asked fields to their tagged values. Setting gathers
// the whole list into one style and one ruler record with masks of what was given, and only then
// records undo, applies and redraws. Matching collects the distinct styles or formats of a range,
// reads each with the same conversion as a plain read, and compares bytes. Languages are kept as
// numbers into a shared list of locale names, so runs store only the number.
constexpr uint32_t kAttrSizeMask = 0xFF, kAttrParagraph = 0x100;
constexpr uint32_t kAttrAnySize = 0;
constexpr int32_t kAttrLastSettable = 57;  // "grup"; "cset" after it is listed only

// The attribute indexes the rules name.
enum AttrIndex : int32_t {
    // These numbers are positions in _weAttributeTable, so the two must keep the same order. The
    // ranges also have to stay unbroken, because bit numbers and measure fields come from
    // subtracting the first index of a range.
    aFont = 0,
    aSize = 1,
    aPlain = 2,
    aBold = 3,  // to aExpand: face bits 0 to 6
    aExpand = 9,
    aColor = 10,
    aBackColor = 11,
    aPattern = 12,
    aShift = 13,
    aStrike = 14,  // to aEngrave: extra face bits 0 to 7
    aEngrave = 21,
    aUnderline = 22,
    aJustify = 23,
    aDirection = 24,
    aLeading = 25,  // to aSpaceAfter: the six measures
    aLeftIndent = 26,
    aRightIndent = 27,
    aFirstIndent = 28,
    aSpaceBefore = 29,
    aSpaceAfter = 30,
    aTabs = 31,
    aBorder = 32,
    aFontOnly = 33,
    aAddSize = 34,
    aAddShift = 35,
    aEncoding = 36,
    aSuperscript = 37,
    aSubscript = 38,
    aFace = 39,
    aTextStyle = 40,
    aRightToLeft = 41,
    aAddLeading = 42,  // to aAddSpaceAfter: the relative measures
    aAddSpaceAfter = 47,
    aLanguage = 48,
    aUserValue = 49,
    aKeep = 50,  // to aNoHyphen: paragraph flags bits 0 to 6
    aNoHyphen = 56,
    aGroup = 57,
    aCharset = 58,
};

// A character descriptor is only its size, so the paragraph bit stays clear and the value is taken
// from the run's style.
constexpr uint32_t chr(uint32_t size) {
    return size;
}
// Packs the size in the low byte, the paragraph bit at 0x100 and the position from bit 16 up:
// par(4, 8) gives 0x80104. A size must fit in eight bits; the largest in the table, 164, does.
constexpr uint32_t par(uint32_t size, uint32_t position = 0) {
    return size | kAttrParagraph | (position << 16);
}

}  // namespace

// The entry with tag 0 ends the table and stops the search, so it must stay last and no real tag
// may be 0. The size given here is what callers are held to, and the conversions copy just that
// many bytes.
const WEAttributeEntry _weAttributeTable[] = {
    {FourCC("font"), chr(2)},
    {FourCC("ptsz"), chr(4)},
    {FourCC("plan"), chr(1)},
    {FourCC("bold"), chr(1)},
    {FourCC("ital"), chr(1)},
    {FourCC("undl"), chr(1)},
    {FourCC("outl"), chr(1)},
    {FourCC("shad"), chr(1)},
    {FourCC("cond"), chr(1)},
    {FourCC("pexp"), chr(1)},
    {FourCC("colr"), chr(6)},
    {FourCC("pbcl"), chr(6)},
    {FourCC("pptm"), chr(2)},
    {FourCC("xshf"), chr(4)},
    {FourCC("strk"), chr(1)},
    {FourCC("dstr"), chr(1)},
    {FourCC("smcp"), chr(1)},
    {FourCC("alcp"), chr(1)},
    {FourCC("lowc"), chr(1)},
    {FourCC("hidn"), chr(1)},
    {FourCC("embo"), chr(1)},
    {FourCC("engr"), chr(1)},
    {FourCC("unds"), chr(4)},
    {FourCC("pjst"), par(4, 1)},
    {FourCC("LDIR"), par(4, 2)},
    {FourCC("ledg"), par(4, 8)},
    {FourCC("lein"), par(4, 5)},
    {FourCC("riin"), par(4, 6)},
    {FourCC("fidt"), par(4, 7)},
    {FourCC("spbe"), par(4, 9)},
    {FourCC("spaf"), par(4, 10)},
    {FourCC("tabs"), par(164)},
    {FourCC("BBRD"), par(4, 4)},
    {FourCC("ffnt"), chr(2)},
    {FourCC("+siz"), chr(4)},
    {FourCC("+shf"), chr(4)},
    {FourCC("ptxe"), chr(4)},
    {FourCC("spsc"), chr(1)},
    {FourCC("sbsc"), chr(1)},
    {FourCC("qdst"), chr(1)},
    {FourCC("tets"), chr(12)},
    {FourCC("rdir"), chr(1)},
    {FourCC("+led"), par(4, 8)},
    {FourCC("+lei"), par(4, 5)},
    {FourCC("+rii"), par(4, 6)},
    {FourCC("+fid"), par(4, 7)},
    {FourCC("+spb"), par(4, 9)},
    {FourCC("+spa"), par(4, 10)},
    {FourCC("lang"), chr(kAttrAnySize)},
    {FourCC("pusr"), par(4, 12)},
    {FourCC("keep"), par(1)},
    {FourCC("kepn"), par(1)},
    {FourCC("pbrb"), par(1)},
    {FourCC("wido"), par(1)},
    {FourCC("wdov"), par(1)},
    {FourCC("!ln#"), par(1)},
    {FourCC("!hyp"), par(1)},
    {FourCC("grup"), chr(1)},
    {FourCC("cset"), chr(4)},
    {0, 0},
};

// The stored underline code is the position in this list, so "deft" is 0 and "wave" is 9.
// Inserting or moving a tag would change the meaning of styles that already hold a code.
const OSType _weUnderlineTags[] = {
    FourCC("deft"), FourCC("sngl"),
    FourCC("word"), FourCC("dubl"),
    FourCC(".   "), FourCC("-   "),
    FourCC(".-  "), FourCC("..- "),
    FourCC("thck"), FourCC("wave"),
    FourCC("blkw"), FourCC("redw"),
    FourCC("grnw"), FourCC("gryw"),
    FourCC("rsng"), FourCC("rthk"),
    FourCC("rdsh"), FourCC("rthd"),
    FourCC("hdsh"), FourCC("hdrd"),
    FourCC("thdr"), 0,
};
// Alignment is stored as the position less 2, which puts "left" at -2, "deft" at 0 and "full" at
// 2.
const OSType _weAlignmentTags[] = {FourCC("left"), FourCC("rght"), FourCC("deft"),
                                   FourCC("cent"), FourCC("full"), 0};
// Direction is stored as the position less 1: "R->L" is -1, "L->R" is 0 and "deft" is 1. A zeroed
// format therefore reads as "L->R", not as the default.
const OSType _weDirectionTags[] = {FourCC("R->L"), FourCC("L->R"), FourCC("deft"), 0};
const OSType _weBorderStyleTags[] = {FourCC("NONE"), FourCC("SLDL"), FourCC("DTDL"), FourCC("THKL"), 0};

namespace {

// The index of a tag in the attribute table, -1 when it is not there.
int32_t lookup(OSType tag) {
    // The loop ends at tag 0 before comparing it, so asking for tag 0 gives -1 too.
    for (int32_t i = 0; _weAttributeTable[i].tag; i++)
        if (_weAttributeTable[i].tag == tag) return i;
    return -1;
}

// The tag's index, or the error of a missing tag or a wrong size.
OSErr find(OSType tag, int32_t size, int32_t* index) {
    *index = lookup(tag);
    if (*index < 0) return paramErr;
    // A size of 0 in the table means the caller chooses the length, which only "lang" does; for
    // it, zero or negative sizes pass here and have to be handled by the code that uses them.
    const uint32_t want = _weAttributeTable[*index].descriptor & kAttrSizeMask;
    if (want != kAttrAnySize && uint32_t(size) != want) return kErrWEAttributeSize;
    return noErr;
}

// Takes an index that was already found; -1 would read before the table.
bool paragraphattr(int32_t index) {
    return (_weAttributeTable[index].descriptor & kAttrParagraph) != 0;
}

// The stored code of a tag in a zero-ended tag table, -1 when it is not there.
int32_t codeof(const OSType* table, OSType tag) {
    for (int32_t i = 0; table[i]; i++)
        if (table[i] == tag) return i;
    return -1;
}

// Walks the list instead of indexing it, so a stored code that is negative or past the end gives 0
// rather than a read outside the table.
OSType tagof(const OSType* table, int32_t code) {
    for (int32_t i = 0; table[i]; i++)
        if (i == code) return table[i];
    return 0;
}

// The field of a paragraph measure (absolute or relative form) and its ruler-copy bit.
Fixed* measure(RulerRecord* ruler, int32_t index, uint32_t* bit) {
    // Both forms of a measure land on the same slot: "lein" is 26 - 25 = 1 and "+lei" is 43 - 42 =
    // 1, both the left indent. Sharing the field and the bit is what makes giving both in one list
    // a duplicate.
    const int32_t k = index >= aAddLeading ? index - aAddLeading : index - aLeading;
    Fixed* const fields[] = {&ruler->lineSpacing, &ruler->leftIndent,  &ruler->rightIndent,
                             &ruler->firstIndent, &ruler->spaceBefore, &ruler->spaceAfter};
    // The order must follow the fields above, since one k picks from both lists.
    const uint32_t bits[] = {weDoLineSpacing,     weDoLeftIndent,  weDoRightIndent,
                             weDoFirstLineIndent, weDoSpaceBefore, weDoSpaceAfter};
    *bit = bits[k];
    return fields[k];
}

// The extra ruler-copy bits of the relative measures, in the order of the measures.
constexpr uint32_t kRelativeBits[] = {0x80000, 0x10000, 0x20000, 0x40000, 0x100000, 0x200000};

// Writes exactly 1 or 0, which the byte comparison in matching relies on: a candidate of 2 does
// not equal a true value.
void putbool(void* value, bool b) {
    *static_cast<uint8_t*>(value) = b ? 1 : 0;
}

// Copies bytes because the caller's buffer has no promised alignment.
void put32(void* value, int32_t v) {
    std::memcpy(value, &v, 4);
}

// Writes the value of an attribute of a style and a paragraph format; false for one that reads nothing.
bool readvalue(int32_t index, const RunStyle& ts, const RulerRecord& ruler, void* value, int32_t size) {
    switch (index) {
    case aFont:
        std::memcpy(value, &ts.fontFamily, 2);
        return true;
    case aSize:
        // Sizes are stored in whole points and handed out as fixed-point numbers, so 12 points
        // reads as 12 * kFixedOne.
        put32(value, int32_t(ts.pointSize) * kFixedOne);
        return true;
    case aPlain:
        // Plain means that no face bit at all is set, including bit 7, which "grup" uses, and the
        // extra faces.
        putbool(value, ts.faceBits == 0 && ts.extraFaceBits == 0);
        return true;
    case aColor:
        std::memcpy(value, &ts.textColor, 6);
        return true;
    case aBackColor:
        std::memcpy(value, &ts.backColor, 6);
        return true;
    case aPattern:
        std::memcpy(value, &ts.patternCode, 2);
        return true;
    case aShift:
        put32(value, int32_t(ts.baselineShift) * kFixedOne);
        return true;
    case aUnderline:
        put32(value, int32_t(tagof(_weUnderlineTags, ts.underlineStyle)));
        return true;
    case aJustify:
        // Adding 2 turns the stored -2 to 2 into a list position from 0 to 4; a value outside that
        // reads as tag 0.
        put32(value, int32_t(tagof(_weAlignmentTags, ruler.alignment + 2)));
        return true;
    case aDirection:
        put32(value, int32_t(tagof(_weDirectionTags, ruler.paraDirection + 1)));
        return true;
    case aBorder:
        put32(value, int32_t(tagof(_weBorderStyleTags, ruler.borderStyle)));
        return true;
    case aEncoding:
        std::memcpy(value, &ts.textEncoding, 4);
        return true;
    case aSuperscript:
        // Superscript and subscript are not stored. They are the sign of the baseline shift, so a
        // shift set through "xshf" shows up here as well.
        putbool(value, ts.baselineShift > 0);
        return true;
    case aSubscript:
        putbool(value, ts.baselineShift < 0);
        return true;
    case aFace:
        *static_cast<uint8_t*>(value) = ts.faceBits;
        return true;
    case aTextStyle:
        // Copies the first 12 bytes of the style record as they lie in memory, so the order of its
        // leading fields is part of what callers of "tets" receive.
        std::memcpy(value, &ts, 12);
        return true;
    case aRightToLeft:
        putbool(value, (ts.runFlags & 0x80) != 0);
        return true;
    case aLanguage:
        // The buffer is made an empty string first, so a run without a language reads as "". The
        // result of the lookup is not passed on: a buffer too small for the name also reads as
        // empty.
        if (size > 0) *static_cast<uint8_t*>(value) = 0;
        if (ts.languageRef != 0 && size > 0) _WEGetLanguage(ts.languageRef, static_cast<char*>(value), size);
        return true;
    case aUserValue:
        std::memcpy(value, &ruler.rulerUserValue, 4);
        return true;
    case aGroup:
        putbool(value, (ts.faceBits & 0x80) != 0);
        return true;
    default:
        break;
    }
    if (index >= aBold && index <= aExpand) {
        // The distance from the first index is the bit number: "bold" is bit 0 and "ital", one
        // further, is bit 1.
        putbool(value, (ts.faceBits >> (index - aBold)) & 1);
        return true;
    }
    if (index >= aStrike && index <= aEngrave) {
        putbool(value, (ts.extraFaceBits >> (index - aStrike)) & 1);
        return true;
    }
    if (index >= aLeading && index <= aSpaceAfter) {
        // measure returns a writable pointer, so it is given a copy and the const format stays
        // untouched.
        RulerRecord copy = ruler;
        uint32_t bit = 0;
        put32(value, *measure(&copy, index, &bit));
        return true;
    }
    if (index >= aKeep && index <= aNoHyphen) {
        putbool(value, (ruler.paraFlags >> (index - aKeep)) & 1);
        return true;
    }
    return false;  // "tabs", the set-only attributes, "cset"
}

// Whether WEMatchAttributes compares an attribute's values.
bool matched(int32_t index) {
    // What is refused here also bounds the value size: every attribute that passes is at most 6
    // bytes wide. The 8-byte buffers in WEMatchAttributes depend on this, so a wider attribute let
    // through would overrun them.
    if (index == aTabs || index == aFontOnly || index == aAddSize || index == aAddShift ||
        index == aLanguage || index == aCharset)
        return false;
    // Between "ptxe" and "rdir" only the two shift flags are compared; this also keeps out the
    // 12-byte "tets".
    if (index >= aEncoding && index <= aRightToLeft) return index == aSuperscript || index == aSubscript;
    if (index >= aAddLeading && index <= aAddSpaceAfter) return false;
    if (index >= aKeep && index <= aNoHyphen) return false;
    return true;
}

}  // namespace

namespace {

// A locale string in its stored form: a language of two or three letters (lower case), then parts of
// letters and digits each after an underscore or a hyphen: a four-letter script (title case), a region
// of two letters (upper case) or three digits, a variant (upper case). False for anything else.
bool canonicallocale(const char* s, int32_t length, std::string* out) {
    // Each turn takes one run of letters and digits, fixes its case and appends it after an
    // underscore. "zh-hant-tw" becomes "zh_Hant_TW". The length never changes, so a name within
    // the 31-byte limit stays within it.
    out->clear();
    int32_t i = 0, part = 0;
    while (i < length) {
        int32_t j = i;
        while (j < length && std::isalnum(uint8_t(s[j]))) j++;
        const int32_t n = j - i;
        // An empty part means a doubled separator, as in "en--us", a leading one, or some other
        // character where a part should start.
        if (n == 0) return false;
        std::string p(s + i, size_t(n));
        if (part == 0) {
            if (n < 2 || n > 3) return false;
            for (char c : p)
                if (!std::isalpha(uint8_t(c))) return false;
            for (char& c : p) c = char(std::tolower(uint8_t(c)));
        } else if (n == 4 && std::isalpha(uint8_t(p[0]))) {
            // Four characters that begin with a letter are taken as a script, "HANT" becoming
            // "Hant". Four that begin with a digit, such as "1994", fall to the next branch, where
            // upper case leaves digits alone.
            for (char& c : p) c = char(std::tolower(uint8_t(c)));
            p[0] = char(std::toupper(uint8_t(p[0])));
        } else {
            for (char& c : p) c = char(std::toupper(uint8_t(c)));
        }
        if (part > 0) *out += '_';
        *out += p;
        part++;
        if (j == length) break;
        if (s[j] != '_' && s[j] != '-') return false;
        i = j + 1;
        // The string ended right after a separator, as in "en_"; without this check the loop would
        // stop and accept it.
        if (i == length) return false;
    }
    return part > 0;
}

}  // namespace

// Turns a name into its reference, adding it to the list the first time it is seen. The length
// leaves out the ending zero, and an empty name succeeds with reference 0, meaning no language.
// Above 31 bytes the call fails before writing the reference.
OSErr _WESetLanguage(const char* string, int32_t length, uint32_t* locale) {
    if (length > 31) return kErrWEAttributeSize;
    *locale = 0;
    if (length <= 0) return noErr;
    std::string name;
    if (!canonicallocale(string, length, &name)) return paramErr;
    std::vector<std::string>& table = textengineown().locales;
    // The search uses the canonical form, so "pt-br" and "pt_BR" share one entry and runs can be
    // compared by reference alone.
    const auto at = std::find(table.begin(), table.end(), name);
    if (at != table.end()) {
        *locale = uint32_t(at - table.begin()) + 1;
        return noErr;
    }
    // References are positions plus one, so new names may only go at the end: removing or sorting
    // entries would make stored references name another language.
    table.push_back(name);
    *locale = uint32_t(table.size());
    return noErr;
}

// Gives back the name for a reference. Once the size is known to be positive, the buffer holds an
// empty string on every path that does not copy a name.
OSErr _WEGetLanguage(uint32_t locale, char* buffer, int32_t size) {
    if (size <= 0) return kErrWEAttributeSize;
    buffer[0] = 0;
    if (locale == 0) return noErr;
    const std::vector<std::string>& table = textengineown().locales;
    if (locale > table.size()) return paramErr;
    const std::string& name = table[locale - 1];
    // The ending zero counts: "pt_BR" needs 6 bytes. A name is never cut short.
    if (int32_t(name.size()) + 1 > size) return kErrWEAttributeSize;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return noErr;
}

// A result of 0 has two meanings: the tag is unknown, or its value has no fixed size, as with
// "lang".
int32_t _WEGetAttributeSize(OSType tag) {
    const int32_t i = lookup(tag);
    return i < 0 ? 0 : int32_t(_weAttributeTable[i].descriptor & kAttrSizeMask);
}

// Fills the values in list order and stops at the first bad tag or size, so the values before it
// have already been written. The format and the style are each fetched on first need and then
// reused for the rest of the list.
OSErr WEGetAttributes(int32_t offset, int32_t count, const OSType* tags, void* const* values,
                      const int32_t* sizes, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    const bool typing = offset == kWEOffsetTypingStyle;
    // Both special offsets become the start of the selection, so the request for the typing style
    // has to be remembered beforehand.
    if (offset == kWEOffsetSelection || typing) offset = r->selFrom;
    bool havestyle = false, haveruler = false;
    RunStyle ts{};
    RulerRecord ruler{};
    for (int32_t i = 0; i < count; i++) {
        int32_t index = 0;
        if (OSErr err = find(tags[i], sizes[i], &index)) return err;
        if (paragraphattr(index)) {
            if (!haveruler) {
                WEParaInfo info{};
                WEGetParaInfo(offset, &info, we);
                ruler = info.ruler;
                haveruler = true;
            }
        } else if (!havestyle) {
            // The typing style counts only at an insertion point. With characters selected, the
            // run at the start of the selection answers instead.
            if (typing && r->selFrom == r->selTo) {
                _WESynchNullStyle(we);
                ts = r->typingStyle.ts;
            } else {
                WEExtRunInfo info{};
                _WEGetExtRunInfo(offset, &info, we);
                ts = info.style.ts;
            }
            havestyle = true;
        }
        // The result is ignored: for an attribute that reads nothing, such as "tabs", the buffer
        // stays as it was and the call still succeeds.
        readvalue(index, ts, ruler, values[i], sizes[i]);
    }
    return noErr;
}

OSErr WEGetOneAttribute(int32_t offset, OSType tag, void* value, int32_t size, WEReference we) {
    void* const values[] = {value};
    return WEGetAttributes(offset, 1, &tag, values, &size, we);
}

// Works in two passes: the loop fills ts and ruler and marks in s and rm what was given, then the
// end of the method applies them. A refused attribute returns from the loop, when neither text nor
// undo has been touched.
OSErr WESetAttributes(int32_t start, int32_t end, int32_t count, const OSType* tags,
                      const void* const* values, const int32_t* sizes, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (OSErr err = _WEPinRange(r, &start, &end)) return err;
    RunStyle ts{};
    RulerRecord ruler{};
    uint32_t s = 0, rm = 0;
    uint8_t flagsgiven = 0;
    // Every attribute is checked and gathered before anything changes.
    for (int32_t i = 0; i < count; i++) {
        int32_t index = 0;
        if (OSErr err = find(tags[i], sizes[i], &index)) return err;
        if (index > kAttrLastSettable) return paramErr;
        const uint8_t* v = static_cast<const uint8_t*>(values[i]);
        // The three conversions look at the size first because a value may be a single byte, and
        // that of "lang" may be empty.
        const bool on = sizes[i] > 0 && v[0] != 0;
        int32_t v32 = 0;
        if (sizes[i] >= 4) std::memcpy(&v32, v, 4);
        int16_t v16 = 0;
        if (sizes[i] >= 2) std::memcpy(&v16, v, 2);
        // Answers an error when one of the bits was already given in this list. Attributes that
        // share a bit thus exclude each other: "ptsz" with "+siz", "xshf" with "spsc".
        auto once = [&](uint32_t given, uint32_t bits) {
            return (given & bits) ? kErrWEDuplicateAttribute : noErr;
        };
        switch (index) {
        case aFont:
        case aFontOnly:
            if (OSErr err = once(s, weDoFontFamily)) return err;
            ts.fontFamily = v16;
            // "font" and "ffnt" differ only in the smart-font modes, which later decide whether
            // the font may be fitted to the scripts in the text or is set on all of it.
            s |= index == aFont ? weDoFontFamily | kWEModeSmartFont | kWEModeSmartFontExtend : weDoFontFamily;
            continue;
        case aSize:
        case aAddSize:
            if (OSErr err = once(s, weDoPointSize)) return err;
            // Keeps the whole part: 12.5 points becomes 12. The same shift on a negative amount
            // rounds down, so a baseline shift of -0.5 becomes -1.
            ts.pointSize = int16_t(v32 >> 16);
            s |= index == aSize ? weDoPointSize : weDoPointSize | weDoAddSize;
            continue;
        case aPlain:
            if (OSErr err = once(s, weDoMaskedFace | weDoMaskedExtraFace)) return err;
            if (on) {
                ts.faceBits = 0;
                // While gathering, runFlags is the mask of face bits that were given, not the
                // flags of a run. Filling both masks clears every face, and makes any face
                // attribute later in the list a duplicate. A false "plan" leaves the masks empty,
                // so "bold" may follow it.
                ts.runFlags = 0xFF;
                ts.extraFaceBits = 0;
                ts.extraFaceMask = 0xFF;
                s |= weDoMaskedFace | weDoMaskedExtraFace;
            }
            continue;
        case aColor:
            if (OSErr err = once(s, weDoTextColor)) return err;
            std::memcpy(&ts.textColor, v, 6);
            s |= weDoTextColor;
            continue;
        case aBackColor:
            if (OSErr err = once(s, weDoBackColor)) return err;
            std::memcpy(&ts.backColor, v, 6);
            s |= weDoBackColor;
            continue;
        case aPattern:
            if (OSErr err = once(s, weDoPatternCode)) return err;
            ts.patternCode = v16;
            s |= weDoPatternCode;
            continue;
        case aShift:
        case aAddShift:
            if (OSErr err = once(s, weDoSetShift)) return err;
            ts.baselineShift = int16_t(v32 >> 16);
            s |= index == aShift ? weDoSetShift : weDoSetShift | weDoAddShift;
            continue;
        case aSuperscript:
        case aSubscript: {
            if (OSErr err = once(s, weDoSetShift)) return err;
            WERunInfo info{};
            WEGetRunInfo(start, &info, we);
            // The shift is a third of the size of the run at the start, and at least 1: 12 points
            // gives 4, 2 points gives 1. That one height goes over the whole range, and a new size
            // in the same list does not affect it, since nothing has been applied yet.
            const int16_t h = info.pointSize <= 3 ? int16_t(1) : int16_t(info.pointSize / 3);
            ts.baselineShift = on ? (index == aSuperscript ? h : int16_t(-h)) : int16_t(0);
            s |= weDoSetShift;
            continue;
        }
        case aUnderline: {
            if (OSErr err = once(s, weDoUnderlineStyle)) return err;
            const int32_t code = codeof(_weUnderlineTags, OSType(v32));
            if (code < 0) return kErrWEBadTagValue;
            ts.underlineStyle = uint16_t(code);
            s |= weDoUnderlineStyle;
            continue;
        }
        case aLanguage: {
            if (OSErr err = once(s, weDoLanguage)) return err;
            // A name that does not convert is ignored; longer than 31 bytes, the value is too.
            if (sizes[i] > 31) continue;
            const char* name = reinterpret_cast<const char*>(v);
            // The size may or may not count an ending zero; the name stops at the first zero or at
            // the size, whichever comes first.
            const int32_t length = int32_t(strnlen(name, size_t(sizes[i])));
            uint32_t locale = 0;
            if (_WESetLanguage(name, length, &locale) == noErr) {
                // An empty name gives reference 0 with the bit set, which takes the language away.
                // A name that fails leaves the bit clear, so the run keeps the language it had.
                ts.languageRef = locale;
                s |= weDoLanguage;
            }
            continue;
        }
        case aEncoding:
        case aFace:
        case aTextStyle:
        case aRightToLeft:
            return kErrWEReadOnlyAttribute;
        case aJustify:
        case aDirection:
        case aBorder: {
            const OSType* table = index == aJustify     ? _weAlignmentTags
                                  : index == aDirection ? _weDirectionTags
                                                        : _weBorderStyleTags;
            const uint32_t bit = index == aJustify     ? weDoAlignment
                                 : index == aDirection ? weDoDirection
                                                       : weDoBorderStyle;
            if (OSErr err = once(rm, bit)) return err;
            const int32_t code = codeof(table, OSType(v32));
            if (code < 0) return kErrWEBadTagValue;
            // The offsets mirror those in readvalue: "cent" is position 3 and is stored as 1.
            if (index == aJustify) ruler.alignment = int8_t(code - 2);
            if (index == aDirection) ruler.paraDirection = int8_t(code - 1);
            if (index == aBorder) ruler.borderStyle = uint8_t(code);
            rm |= bit;
            continue;
        }
        case aUserValue:
            if (OSErr err = once(rm, weDoUserValue)) return err;
            std::memcpy(&ruler.rulerUserValue, v, 4);
            rm |= weDoUserValue;
            continue;
        case aTabs:
            continue;
        default:
            break;
        }
        if ((index >= aBold && index <= aExpand) || index == aGroup) {
            const uint8_t bit = uint8_t(1u << (index == aGroup ? 7 : index - aBold));
            if (ts.runFlags & bit) return kErrWEDuplicateAttribute;
            // The mask is marked whether the value is true or false. A false "bold" thus gives
            // mask bit 0 with a clear face bit, which turns bold off and leaves the other faces
            // alone.
            ts.runFlags |= bit;
            if (on) ts.faceBits |= bit;
            s |= weDoMaskedFace;
        } else if (index >= aStrike && index <= aEngrave) {
            const uint8_t bit = uint8_t(1u << (index - aStrike));
            if (ts.extraFaceMask & bit) return kErrWEDuplicateAttribute;
            ts.extraFaceMask |= bit;
            if (on) ts.extraFaceBits |= bit;
            s |= weDoMaskedExtraFace;
        } else if ((index >= aLeading && index <= aSpaceAfter) ||
                   (index >= aAddLeading && index <= aAddSpaceAfter)) {
            uint32_t bit = 0;
            Fixed* field = measure(&ruler, index, &bit);
            if (OSErr err = once(rm, bit)) return err;
            *field = v32;
            rm |= bit;
            // The extra bit tells the ruler setter that the value is an amount to add to each
            // paragraph's own measure, not a replacement.
            if (index >= aAddLeading) rm |= kRelativeBits[index - aAddLeading];
        } else if (index >= aKeep && index <= aNoHyphen) {
            const uint8_t bit = uint8_t(1u << (index - aKeep));
            if (flagsgiven & bit) return kErrWEDuplicateAttribute;
            flagsgiven |= bit;
            if (on) ruler.paraFlags |= bit;
            // The given flags also travel in the upper part of the mask, so clearing "keep" can be
            // told from not mentioning it, and the flags not named keep their values.
            rm |= weDoParaFlags | uint32_t(bit) << weParaFlagsGivenShift;
        }
    }
    // An empty range has no characters to style, so the character part goes to the typing style
    // and is then dropped. A paragraph part in the same list still goes on, and without one the
    // call ends with no undo entry and no redraw.
    if (s != 0 && start == end) {
        if (OSErr err = _WESetNullStyle(s, &ts, we)) return err;
        s = 0;
    }
    if (s == 0 && rm == 0) return noErr;
    int32_t ps = start, pe = end;
    if (rm != 0) {
        // Formats belong to whole paragraphs, so the range for undo, setting and redraw grows to
        // their edges, while the style below keeps the range the caller gave.
        _WEExtendToParaBoundaries(&ps, &pe, r);
        // The undo step comes before the change, and one step covers both kinds, so a single undo
        // brings back styles and formats together.
        _WEModify(ps, pe, pe - ps, weAKSetRuler, uint16_t(kUndoRulers | (s ? kUndoStyles : 0)), we);
    } else {
        _WEModify(start, end, end - start, weAKSetStyle, kUndoStyles, we);
    }
    if (s != 0) {
        if ((r->statusWord & statusManyScripts) && (s & weDoFontFamily) && (s & kWEModeSmartFont)) {
            if (OSErr err = _WESmartSetFont(start, end, true, &ts, we)) return err;
            // The font is already placed script by script. Leaving its bit in would let the next
            // call put the one font over the whole range again.
            s &= ~weDoFontFamily;
        }
        if (OSErr err = _WESetStyleRange(start, end, s, &ts, we)) return err;
    }
    if (rm != 0)
        if (OSErr err = _WESetRulerRange(ps, pe, rm, &ruler, we)) return err;
    return _WERedraw(ps, pe, we);
}

OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                        WEReference we) {
    const void* const values[] = {value};
    return WESetAttributes(start, end, 1, &tag, values, &size, we);
}

// Sets matches[i] when candidate i occurs anywhere in the range, and continuous when the value is
// the same throughout. Candidates lie one after another, each exactly size bytes wide.
OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                        const void* values, bool* matches, bool* continuous, WEReference we) {
    // Cleared before any check, so a call that fails leaves no old answers behind; continuous is
    // not written in that case.
    for (int32_t i = 0; i < count; i++) matches[i] = false;
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (OSErr err = _WEPinRange(r, &start, &end)) return err;
    int32_t index = 0;
    if (OSErr err = find(tag, size, &index)) return err;
    if (!matched(index)) {
        if (continuous) *continuous = true;
        return noErr;
    }
    // The distinct styles or formats that meet the range (the run at start for an empty range).
    std::vector<RunStyle> styles;
    std::vector<RulerRecord> rulers;
    // An empty range is widened to the byte at start: 3 to 3 becomes 3 to 4. At the end of the
    // text this stays empty, and the calls below raise it to start + 1 so that they are always
    // asked about one byte.
    const int32_t to = std::max(end, std::min(start + 1, r->textByteCount));
    if (paragraphattr(index)) {
        Handle list = DebugNewHandle(0);
        if (!list) return memFullErr;
        int32_t n = 0;
        const OSErr err = _WEGetUniqueRulers(start, std::max(to, start + 1), list, &n, we);
        for (int32_t k = 0; err == noErr && k < n; k++) {
            WEUniqueRuler u;
            std::memcpy(&u, HandlePtr(list) + size_t(k) * sizeof u, sizeof u);
            rulers.push_back(u.ruler);
        }
        DebugDisposeHandle(list);
        if (err) return err;
        // readvalue takes a style and a format together, so the list not in use is filled with
        // blank records to keep both the same length.
        styles.assign(rulers.size(), RunStyle{});
    } else if (start == end && start == r->selFrom && end == r->selTo) {
        _WESynchNullStyle(we);
        styles.push_back(r->typingStyle.ts);
        rulers.assign(1, RulerRecord{});
    } else {
        Handle list = DebugNewHandle(0);
        if (!list) return memFullErr;
        int32_t n = 0;
        const OSErr err = _WEGetUniqueStyles(start, std::max(to, start + 1), list, &n, we);
        for (int32_t k = 0; err == noErr && k < n; k++) {
            WEUniqueStyle u;
            std::memcpy(&u, HandlePtr(list) + size_t(k) * sizeof u, sizeof u);
            styles.push_back(u.style.ts);
        }
        // Freed before the error is looked at, so a failing call does not leave the handle behind.
        DebugDisposeHandle(list);
        if (err) return err;
        rulers.assign(styles.size(), RulerRecord{});
    }
    const size_t width = size_t(size);
    bool same = true;
    uint8_t first[8] = {}, v[8] = {};
    for (size_t k = 0; k < styles.size(); k++) {
        // Clears what the previous, equally wide value left, so a style that writes nothing cannot
        // repeat the one before it.
        std::memset(v, 0, sizeof v);
        readvalue(index, styles[k], rulers[k], v, size);
        if (k == 0) std::memcpy(first, v, sizeof v);
        // Comparing with the first value is enough: when all equal the first, all are equal. An
        // empty list leaves same true with no match.
        if (std::memcmp(first, v, width) != 0) same = false;
        for (int32_t i = 0; i < count; i++)
            if (std::memcmp(static_cast<const uint8_t*>(values) + size_t(i) * width, v, width) == 0)
                matches[i] = true;
    }
    if (continuous) *continuous = same;
    return noErr;
}
