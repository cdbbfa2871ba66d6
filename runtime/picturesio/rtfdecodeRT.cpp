// The small RTF decoder (see rtfdecodeRT.h): a state machine over the bytes, a word table, and runs
// appended to the packed text as its style changes.
#include "runtime/picturesio/rtfdecodeRT.h"

#include "platform/quickdraw/QDText.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// This is one more than the highest RTF font number that has an entry in the font map. Font
// numbers come straight from the input, so each index into the map is first checked to lie in 0 to
// 32767.
constexpr int32_t kMapSize = 32768;
constexpr size_t kElement = sizeof(StyleElement), kTrailer = sizeof(TextTrailer);
// putext and textlength work out byte offsets from these two sizes, so a change to either struct
// has to stop the build rather than shift the stored text.
static_assert(kElement == 20 && kTrailer == 14);

// Face bits of a style element.
constexpr uint8_t kBold = 1, kItalic = 2, kUnderline = 4, kOutline = 8, kShadow = 0x10, kCondense = 0x20,
                  kExtend = 0x40, kDoubleUnderline = 0x80;

// Parser states.
enum : int32_t { kBetween = 0, kBackslash, kLiteral, kWord, kHex, kText, kExecute, kSkip };

// The word codes; 55 is any other word.
enum Code : int32_t {
    // Several words can share a code, as the skipped destinations do with cSkipGroup. RTFProcess
    // also stores the character set codes as they are in the state's charset, so for those the
    // number itself is kept.
    cHex = 0,
    cSkipGroup = 1,
    cDash = 2,
    cAnsi = 3,
    cBlue = 4,
    cBold = 5,
    cBullet = 6,
    cCaps = 7,
    cCb = 8,
    cCf = 9,
    cColortbl = 10,
    cDeff = 11,
    cEmdash = 12,
    cEndash = 13,
    cExpnd = 14,
    cExpndtw = 15,
    cF = 16,
    cFbidi = 17,
    cFcharset = 18,
    cFdecor = 19,
    cFmodern = 20,
    cFnil = 21,
    cFonttbl = 22,
    cFroman = 23,
    cFs = 24,
    cFswiss = 25,
    cFscript = 26,
    cFtech = 27,
    cGreen = 28,
    cItalic = 29,
    cLdblquote = 30,
    cLi = 31,
    cLquote = 32,
    cMac = 33,
    cOutl = 34,
    cPar = 35,
    cPard = 36,
    cPc = 37,
    cPca = 38,
    cPlain = 39,
    cPncf = 40,
    cPnf = 41,
    cPnfs = 42,
    cPnul = 43,
    cRdblquote = 44,
    cRed = 45,
    cRquote = 46,
    cRtf = 47,
    cShad = 48,
    cTab = 49,
    cUl = 50,
    cUld = 51,
    cUldb = 52,
    cUlnone = 53,
    cTilde = 54,
    cOther = 55
};

// The words are spelled without their backslash. The order of the rows carries no meaning, because
// lookup compares whole words: "b" does not catch "bullet".
const struct {
    const char* word;
    int32_t code;
} kWords[] = {
    {"'", cHex},
    {"*", cSkipGroup},
    {"-", cDash},
    {"ansi", cAnsi},
    {"blue", cBlue},
    {"b", cBold},
    {"bullet", cBullet},
    {"caps", cCaps},
    {"cb", cCb},
    {"cf", cCf},
    {"colortbl", cColortbl},
    {"deff", cDeff},
    {"emdash", cEmdash},
    {"endash", cEndash},
    {"expnd", cExpnd},
    {"expndtw", cExpndtw},
    {"f", cF},
    {"fbidi", cFbidi},
    {"fcharset", cFcharset},
    {"fdecor", cFdecor},
    {"field", cSkipGroup},
    {"filetbl", cSkipGroup},
    {"fmodern", cFmodern},
    {"fnil", cFnil},
    {"fonttbl", cFonttbl},
    {"footer", cSkipGroup},
    {"footnote", cSkipGroup},
    {"froman", cFroman},
    {"fs", cFs},
    {"fswiss", cFswiss},
    {"fscript", cFscript},
    {"ftech", cFtech},
    {"green", cGreen},
    {"header", cSkipGroup},
    {"i", cItalic},
    {"info", cSkipGroup},
    {"ldblquote", cLdblquote},
    {"li", cLi},
    {"lquote", cLquote},
    {"mac", cMac},
    {"object", cSkipGroup},
    {"outl", cOutl},
    {"par", cPar},
    {"pard", cPard},
    {"pc", cPc},
    {"pca", cPca},
    {"pict", cSkipGroup},
    {"plain", cPlain},
    {"pncf", cPncf},
    {"pnf", cPnf},
    {"pnfs", cPnfs},
    {"pntext", cSkipGroup},
    {"pnul", cPnul},
    {"rdblquote", cRdblquote},
    {"red", cRed},
    {"revtbl", cSkipGroup},
    {"rquote", cRquote},
    {"rtf", cRtf},
    {"shad", cShad},
    {"stylesheet", cSkipGroup},
    {"tab", cTab},
    {"ul", cUl},
    {"uld", cUld},
    {"uldb", cUldb},
    {"ulnone", cUlnone},
    {"~", cTilde},
};
static_assert(sizeof kWords / sizeof kWords[0] == 66);

// The match is exact and case-sensitive. A word cut at kDecodeWordMax letters is longer than any
// row here, so it falls through to cOther and has no effect.
int32_t lookup(const char* word) {
    for (const auto& w : kWords)
        if (std::strcmp(w.word, word) == 0) return w.code;
    return cOther;
}

// Compares a C string with a Pascal string, whose byte 0 is the length and whose text starts at
// byte 1, hence the i + 1. The casts to uint8_t keep bytes above 127 from reaching tolower as
// negative values.
bool equalsnocase(const char* a, ConstStr255Param b) {
    const size_t n = std::strlen(a);
    if (n != b[0]) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(uint8_t(a[i])) != std::tolower(b[i + 1])) return false;
    return true;
}

// The installed font of a name, font 0 for the system font's name, else `otherwise`.
int16_t fontnamed(const char* name, int16_t otherwise) {
    Str255 p;
    const size_t n = std::min<size_t>(std::strlen(name), 255);
    p[0] = uint8_t(n);
    std::memcpy(p + 1, name, n);
    int16_t id = 0;
    // GetFNum gives 0 both for the system font and for a name it does not find. Only the
    // comparison with the system font's own name below tells the two apart.
    GetFNum(p, &id);
    if (id != 0) return id;
    Str255 system;
    GetFontName(GetSysFont(), system);
    return equalsnocase(name, system) ? int16_t(0) : otherwise;
}

// Sets the element's ascent and line height from its font's metrics.
void RTFfixStyle(StyleElement* s) {
    FontInfo info{};
    // When the metrics can't be had, the element keeps the ascent and line height it had before.
    if (FetchFontInfo(s->font, s->size, s->face, &info) != noErr) return;
    s->ascent = info.ascent;
    s->lineheight = int16_t(info.ascent + info.descent + info.leading);
}

int32_t elementcount(Handle out) {
    int16_t n = 0;
    std::memcpy(&n, HandlePtr(out), 2);
    return n;
}

// The text length isn't stored; it is what remains of the handle after the count, the elements and
// the trailer. An empty packed text is 16 bytes: 16 - 2 - 0 - 14 = 0. With one run "abc" it is 39
// bytes: 39 - 2 - 20 - 14 = 3. The result holds only while the handle's size and its count agree,
// so putext reads it before growing the handle.
int32_t textlength(Handle out) {
    return int32_t(GetHandleSize(out)) - 2 - elementcount(out) * int32_t(kElement) - int32_t(kTrailer);
}

// Appends the pending text as one run in the current style.
void putext(Handle out, RTFState* s) {
    // With nothing pending no element is added, so a row of style changes with no text between
    // them leaves one run and not several empty ones.
    if (s->pending.empty() || s->full) {
        s->pending.clear();
        return;
    }
    RTFfixStyle(&s->style);
    const int32_t have = textlength(out);
    int32_t n = int32_t(s->pending.size());
    // The sum is taken in 64 bits so that it can't overflow. With 999,998 bytes stored and 5
    // pending, n becomes 2 and full is set, which also ends the loop in RTFDecode.
    if (int64_t(have) + n > kDecodeTextMax) {
        n = kDecodeTextMax - have;
        s->full = true;
        Handle& result = mainglobals.valuecore.resulttext;
        if (!validhandle(result)) result = NewHandle(0);
        stringtohand(resultstr(kResultTooLong), result);
    }
    if (n > 0) {
        const Size old = GetHandleSize(out);
        if (DebugSetHandleSize(out, old + n + Size(kElement)) != noErr) {
            s->pending.clear();  // that text is lost; decoding goes on
            return;
        }
        // The pointer is taken only after the resize, since growing a handle may move its block.
        // The count is still the old one here, so the offsets below describe the layout before the
        // insertion.
        uint8_t* p = HandlePtr(out);
        const int32_t count = elementcount(out);
        const size_t elements = 2 + size_t(count) * kElement;
        // [count][elements][text][trailer] becomes [count][elements + 1][text + new][trailer].
        std::memmove(p + elements + kElement + have + n, p + elements + have, kTrailer);
        // The new text lands 20 bytes further on than the old end of the text, because the new
        // element will push the old text up by that much.
        std::memcpy(p + elements + kElement + have, s->pending.data(), size_t(n));
        // This shift runs over the place where the trailer used to be, so the trailer has to be
        // moved before it. It also opens the 20-byte gap after the last element, which the new
        // element then fills.
        std::memmove(p + elements + kElement, p + elements, size_t(have));
        StyleElement e = s->style;
        // An element's start is the offset of its run in the text, so it equals the text length
        // before this run was added.
        e.start = have;
        std::memcpy(p + elements, &e, kElement);
        const int16_t c = int16_t(count + 1);
        std::memcpy(p, &c, 2);
        s->style.start = have + n;
    }
    s->pending.clear();
}

// The destination test here lets callers pass characters without checking it themselves: a dash or
// a tab inside a font or colour table adds nothing to the text.
void appendtext(RTFState* s, const char* bytes, size_t n) {
    if (s->destination == 1 && !s->full) s->pending.append(bytes, n);
}

// A family whose font isn't installed falls back to the default text font. The default case uses
// the map entry of the document's default font number, which holds that same text font until the
// font table changes it.
int16_t familyfont(RTFState* s, int32_t code) {
    switch (code) {
    case cFbidi:
        return fontnamed("geneva", s->defaultfont);
    case cFdecor:
        return fontnamed("chancery", s->defaultfont);
    case cFmodern:
        return fontnamed("courier", s->defaultfont);
    case cFroman:
        return fontnamed("times", s->defaultfont);
    case cFswiss:
        return fontnamed("helvetica", s->defaultfont);
    case cFscript:
        return fontnamed("script", s->defaultfont);
    case cFtech:
        return fontnamed("symbol", s->defaultfont);
    default:  // fnil
        return s->defaultfontnumber >= 0 && s->defaultfontnumber < kMapSize
                   ? s->fontmap[size_t(s->defaultfontnumber)]
                   : s->defaultfont;
    }
}

// The pending text is written out before the bit changes, so it keeps the style it was read in;
// the other style words do the same. A word with no parameter arrives as -99, which is not 0, so
// "\b" turns bold on and "\b0" turns it off.
void setface(Handle out, RTFState* s, uint8_t bit, int32_t n) {
    if (s->destination != 1) return;
    putext(out, s);
    if (n != 0)
        s->style.face |= bit;
    else
        s->style.face &= uint8_t(~bit);
}

// Carries out one control word with its parameter (-99 when it had none).
void RTFProcess(int32_t code, int32_t n, Handle out, RTFState* s) {
    const bool text = s->destination == 1;
    switch (code) {
    case cHex:
        if (text) {
            const char c = char(n);
            appendtext(s, &c, 1);
        }
        return;
    case cSkipGroup:
        s->state = kSkip;
        // The depth starts at 1 because the group's opening brace was already read, and its style
        // and destination saved, before this word was reached.
        s->skipdepth = 1;
        return;
    case cDash:
    case cEmdash:
    case cEndash:
        appendtext(s, "-", 1);
        return;
    case cTilde:
        appendtext(s, "~", 1);
        return;
    case cBullet:
        // 0xA5 is the bullet in the Mac Roman character set.
        appendtext(s, "\xA5", 1);
        return;
    case cLdblquote:
    case cRdblquote:
        appendtext(s, "\"", 1);
        return;
    case cLquote:
    case cRquote:
        appendtext(s, "'", 1);
        return;
    case cPar:
        appendtext(s, "\r", 1);
        return;
    case cTab:
        appendtext(s, "\t", 1);
        return;
    case cLi:
        // The indent becomes one space for each 288 units, rounded up: 288 gives 1 space and 720
        // gives (720 + 287) / 288 = 3. The test for n > 0 also drops the -99 of a missing
        // parameter.
        if (text && n > 0)
            for (int32_t k = 0; k < (n + 287) / 288; k++) appendtext(s, " ", 1);
        return;
    case cAnsi:
    case cMac:
    case cPc:
    case cPca:
        // Only the code is noted. Text bytes are appended as they come, whichever set was named.
        s->charset = code;
        return;
    case cRed:
    case cGreen:
    case cBlue:
        // Components from 0 to 255 are widened to 16 bits by 257, so 255 becomes exactly 65535 and
        // 128 becomes 32896. The entry being filled moves on only at a ";", so a table that opens
        // with ";" leaves entry 0 black and puts its first colour in entry 1.
        if (s->destination == 2 && s->colourindex >= 0 && s->colourindex < 256)
            s->colours[s->colourindex][code == cRed     ? 0
                                       : code == cGreen ? 1
                                                        : 2] = uint16_t(uint32_t(n) * 257u);
        return;
    case cColortbl:
        s->destination = 2;
        s->colourindex = 0;
        return;
    case cFonttbl:
        s->destination = 3;
        s->fontindex = 0;
        return;
    case cDeff:
        s->defaultfontnumber = n;
        return;
    case cBold:
        setface(out, s, kBold, n);
        return;
    case cItalic:
        setface(out, s, kItalic, n);
        return;
    case cOutl:
        setface(out, s, kOutline, n);
        return;
    case cShad:
        setface(out, s, kShadow, n);
        return;
    case cUl:
    case cPnul:
        setface(out, s, kUnderline, n);
        return;
    case cUldb:
        setface(out, s, kDoubleUnderline, n);
        return;
    case cUlnone:
        setface(out, s, kUnderline, 0);
        return;
    case cCb:
    case cCf:
    case cPncf:
        if (!text) return;
        putext(out, s);
        // An index outside the table, or a missing one (-99), keeps the current colour. An entry
        // the colour table never set is black.
        if (n >= 0 && n < 256) {
            s->style.red = s->colours[n][0];
            s->style.green = s->colours[n][1];
            s->style.blue = s->colours[n][2];
        }
        return;
    case cExpnd:
    case cExpndtw:
        if (!text) return;
        putext(out, s);
        // Both bits are cleared first so that condensed and extended are never set together, and a
        // parameter of 0 leaves neither.
        s->style.face &= uint8_t(~(kCondense | kExtend));
        if (n > 0 && n != -99)
            s->style.face |= kExtend;
        else if (n < 0)
            s->style.face |= kCondense;
        return;
    case cF:
    case cPnf:
        if (s->destination == 3) {
            // Within the font table the word picks the entry to fill and changes no style. The
            // family word and the name that follow are stored under this number.
            s->fontindex = n;
        } else if (text) {
            putext(out, s);
            if (n >= 0 && n < kMapSize) s->style.font = s->fontmap[size_t(n)];
        }
        return;
    case cFs:
    case cPnfs:
        if (!text) return;
        putext(out, s);
        // The parameter counts half points, so 24 gives size 12. The cap keeps the result within
        // 16 bits.
        if (n > 0) s->style.size = int16_t(std::min(n / 2, 32767));
        return;
    case cFbidi:
    case cFdecor:
    case cFmodern:
    case cFnil:
    case cFroman:
    case cFswiss:
    case cFscript:
    case cFtech: {
        const int16_t font = familyfont(s, code);
        if (s->destination == 3) {
            if (s->fontindex >= 0 && s->fontindex < kMapSize) s->fontmap[size_t(s->fontindex)] = font;
        } else if (text) {
            putext(out, s);
            s->style.font = font;
        }
        return;
    }
    case cPlain:
        if (!text) return;
        putext(out, s);
        // Face, size and font are reset here, while the colour stays as it was.
        s->style.face = 0;
        s->style.size = 12;
        if (s->defaultfontnumber >= 0 && s->defaultfontnumber < kMapSize)
            s->style.font = s->fontmap[size_t(s->defaultfontnumber)];
        return;
    case cRtf:
        s->version = n;
        // Until this word is met the destination is 0 and text is dropped, so input without it
        // decodes to an empty text.
        s->destination = 1;
        return;
    default:  // caps, fcharset, pard, uld and every other word
        return;
    }
}

// The ";" of the font and colour tables.
void semicolon(RTFState* s) {
    if (s->destination == 2) {
        s->colourindex++;
    } else if (s->destination == 3) {
        // The name is at most kDecodeNameMax (255) bytes long, which leaves room for this zero and
        // lets the length fit the single length byte of the Pascal string below.
        s->name[s->namelength] = 0;
        if (s->fontindex >= 0 && s->fontindex < kMapSize) {
            Str255 p;
            p[0] = uint8_t(s->namelength);
            std::memcpy(p + 1, s->name, size_t(s->namelength));
            int16_t id = 0;
            GetFNum(p, &id);
            Str255 system;
            GetFontName(GetSysFont(), system);
            // An installed name replaces what the family word put in the entry. A name that isn't
            // found leaves the family's font there: "\f2\fswiss Foo;" keeps the Helvetica entry
            // for font 2 when no Foo is installed.
            if (id != 0)
                s->fontmap[size_t(s->fontindex)] = id;
            else if (equalsnocase(s->name, system))
                s->fontmap[size_t(s->fontindex)] = 0;
        }
        s->namelength = 0;
        s->fontindex++;
    }
}

// Runs the gathered word and then empties the buffers for the next one. The base goes back to 10
// because a hex escape sets it to 16.
void execute(Handle out, RTFState* s) {
    s->word[s->wordlength] = 0;
    s->number[s->numberlength] = 0;
    const int32_t n = s->numberlength ? int32_t(std::strtol(s->number, nullptr, s->base)) : -99;
    // The state is set before RTFProcess runs, because a word that skips its group sets kSkip
    // there and this line would otherwise undo it.
    s->state = kBetween;
    RTFProcess(lookup(s->word), n, out, s);
    s->wordlength = s->numberlength = 0;
    s->base = 10;
}

// The bytes with line breaks taken out; a line break after a backslash is a paragraph break.
std::string withoutlinebreaks(const uint8_t* bytes, int32_t length) {
    std::string out;
    out.reserve(size_t(length));
    for (int32_t i = 0; i < length; i++) {
        const uint8_t c = bytes[i];
        const bool brk = c == '\r' || c == '\n' || c == '\f';
        if (brk) {
            if (!out.empty() && out.back() == '\\') {
                // An escaped backslash before it is text, not an escape of the line break.
                size_t slashes = 0;
                for (size_t k = out.size(); k > 0 && out[k - 1] == '\\'; k--) slashes++;
                if (slashes % 2 == 1) out.back() = '\r';
            }
            continue;
        }
        out += char(c);
    }
    return out;
}

}  // namespace

// Has to run before RTFDecode, which relies on the full-size font map and on a packed text that
// already has its count and trailer.
int16_t RTFInitialize(Handle* out, RTFState* s) {
    *s = RTFState{};
    s->defaultfont = mainglobals.rendering.textfont;
    try {
        // Each font number starts out as the default text font, so a number the font table never
        // defines still gives a usable font. The allocation may throw, and that is turned into an
        // error code here.
        s->fontmap.assign(kMapSize, s->defaultfont);
    } catch (...) {
        return memFullErr;
    }
    s->style.font = s->defaultfont;
    s->style.size = mainglobals.rendering.textsize;
    s->style.face = uint8_t(mainglobals.rendering.textstyle);
    // The cleared block of 16 bytes is a complete empty text: a count of 0, then the trailer
    // straight after it.
    Handle h = NewHandleClear(Size(2 + kTrailer));
    if (!validhandle(h)) return memFullErr;
    TextTrailer t{};
    t.just = mainglobals.appshell.textalign;
    t.word2 = mainglobals.appshell.textheight;
    t.font = mainglobals.rendering.textfont;
    t.size = mainglobals.rendering.textsize;
    t.face = mainglobals.rendering.textstyle;
    t.color = 0;
    std::memcpy(HandlePtr(h) + 2, &t, kTrailer);
    *out = h;
    return 0;
}

// Each state either consumes bytes or hands the same byte to another state, so a "continue"
// without i++ means the byte is read again. Groups, style and destination live in the state, while
// text gathers in pending until a style change, a brace or the end of the input writes it out
// through putext.
int16_t RTFDecode(Handle out, const uint8_t* bytes, int32_t length, RTFState* s) {
    const std::string in = withoutlinebreaks(bytes, std::max(length, 0));
    const size_t n = in.size();
    size_t i = 0;
    while (i < n && !s->full) {
        const uint8_t c = uint8_t(in[i]);
        switch (s->state) {
        case kBetween:
            if (c == '{') {
                if (s->destination == 1) putext(out, s);
                // The destination is saved along with the style, so the end of a font or colour
                // table goes back to the text without a word to say so.
                s->groups.push_back({s->style, int16_t(s->destination)});
            } else if (c == '}') {
                // This has to come before the pop, which changes the style and may set the
                // destination back to 0, after which the text would not be written.
                if (s->destination == 1) putext(out, s);
                if (!s->groups.empty()) {
                    // The start follows the growing text and not the group, so it is carried over
                    // the restored style. A closing brace with no open group changes nothing.
                    const int32_t start = s->style.start;
                    s->style = s->groups.back().style;
                    s->style.start = start;
                    s->destination = s->groups.back().destination;
                    s->groups.pop_back();
                }
            } else if (c == '\\') {
                s->state = kBackslash;
            } else {
                s->state = kText;
                continue;  // the byte is read again as text
            }
            i++;
            continue;
        case kBackslash:
            // Punctuation after a backslash stands for itself, as in "\{" or "\\". The apostrophe
            // starts a hex byte and the asterisk is handled as a word, so both are left out.
            if (c >= 0x21 && c <= 0x7E && !std::isalnum(c) && c != '\'' && c != '*') {
                s->state = kLiteral;
                continue;
            }
            if (c == '\'') {
                s->state = kHex;
                s->base = 16;
                s->word[0] = '\'';
                s->wordlength = 1;
                i++;
                continue;
            }
            s->state = kWord;
            continue;
        case kLiteral:
            appendtext(s, reinterpret_cast<const char*>(&c), 1);
            s->state = kBetween;
            i++;
            continue;
        case kWord: {
            const bool lower = (c >= 'a' && c <= 'z') || c == '*';
            const bool digit = std::isdigit(c) || c == '-';
            // Letters belong to the word only until its number begins: "\fs24b" is the word fs
            // with 24, and the b is then read as text.
            if (lower && s->numberlength == 0) {
                // Letters past the limit are still consumed, so the rest of an overlong word
                // doesn't turn up in the text.
                if (s->wordlength < kDecodeWordMax) s->word[s->wordlength++] = char(c);
                i++;
                continue;
            }
            if (digit) {
                if (s->numberlength < kDecodeNumberMax) s->number[s->numberlength++] = char(c);
                i++;
                continue;
            }
            if (c == ' ') i++;  // a space ends the word and is consumed
            execute(out, s);
            continue;
        }
        case kHex:
            // At most two digits are taken, so "\'e91" gives the byte 0xE9 and then the text "1".
            for (int k = 0; k < 2 && i < n && std::isxdigit(uint8_t(in[i])); k++)
                s->number[s->numberlength++] = in[i++];
            execute(out, s);
            continue;
        case kText: {
            size_t j = i;
            while (j < n && in[j] != '{' && in[j] != '}' && in[j] != '\\') j++;
            // Outside the text the run is still consumed, but only the two tables look at it: a
            // ";" ends an entry, and in the font table the other characters build the name.
            if (s->destination == 1) {
                appendtext(s, in.data() + i, j - i);
            } else if (s->destination == 2 || s->destination == 3) {
                for (size_t k = i; k < j; k++) {
                    if (in[k] == ';')
                        semicolon(s);
                    else if (s->destination == 3 && s->namelength < kDecodeNameMax)
                        s->name[s->namelength++] = in[k];
                }
            }
            i = j;
            s->state = kBetween;
            continue;
        }
        case kSkip:
            // Groups nested in a skipped one are only counted, not saved. In "{\info{a}b}" the
            // depth goes 1, 2, 1, 0, and only the last brace leaves this state.
            if (c == '{') s->skipdepth++;
            if (c == '}' && --s->skipdepth == 0) {
                s->state = kBetween;
                continue;  // the closing brace pops the skipped group
            }
            i++;
            continue;
        default:
            s->state = kBetween;
            continue;
        }
    }
    // A word or hex escape is normally run when a later byte ends it. At the end of the input
    // there may be none, so a closing "\par" is run here, before the last text is written out.
    if (s->state == kWord || s->state == kHex) execute(out, s);
    if (s->destination == 1) putext(out, s);
    return 0;
}

// The handle is passed by value, so the caller's own variable still holds the disposed handle and
// must not be used again.
int16_t RTFDone(Handle out, RTFState* s) {
    if (validhandle(out)) DisposeHandle(out);
    s->groups.clear();
    s->pending.clear();
    s->fontmap.clear();
    // clear() alone keeps the vector's memory; this asks for the map's 64 KB to be given back.
    s->fontmap.shrink_to_fit();
    return 0;
}
