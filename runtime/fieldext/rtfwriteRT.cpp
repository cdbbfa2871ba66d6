// The RTF writer and the five entry points of the RTF reader and writer (see rtfwriteRT.h).
#include "runtime/fieldext/rtfwriteRT.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <exception>
#include <vector>

namespace {

// Line breaks in the output only lay out the file, since RTF readers skip them; one also ends the
// control word before it. A paragraph end in the text is written as "\par".
constexpr char kEOL = '\n';
constexpr OSType kInfoCreator = FourCC("Info");
// The feature bit the document writes as "\notabind".
constexpr int16_t kFeatureNoTabIndent = 28;

// Indexed by the class that ClassifyFont returns, 0 to 6, so the order here and the numbers in
// kFontMap must change together.
const char* const kFamilyWords[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech"};

const struct {
    const char* name;
    // An index into kFamilyWords: Times has 1 and becomes "froman", Symbol has 6 and becomes
    // "ftech".
    int32_t cls;
} kFontMap[] = {
    {"New York", 1},    {"Palatino", 1},      {"Times", 1},          {"Times New Roman", 1}, {"Arial", 2},
    {"Arial Black", 2}, {"Geneva", 2},        {"Helvetica", 2},      {"Impact", 2},          {"Courier", 3},
    {"Courier New", 3}, {"Monaco", 3},        {"Apple Chancery", 4}, {"Zapf Chancery", 4},   {"Symbol", 6},
    {"Wingdings", 6},   {"Zapf Dingbats", 6},
};

const struct {
    OSType tag;
    const char* word;
    // A starred group opens with "\*", which tells a reader that does not know the word to skip
    // the group instead of taking its contents as text.
    bool starred;
} kInfoProperties[] = {
    {FourCC("Titl"), "title", false},    {FourCC("Subj"), "subject", false},
    {FourCC("Auth"), "author", false},   {FourCC("Mngr"), "manager", true},
    {FourCC("Cmpy"), "company", true},   {FourCC("Ctgy"), "category", true},
    {FourCC("Keyw"), "keywords", false}, {FourCC("Cmnt"), "doccomm", false},
    {FourCC("Oper"), "operator", false}, {FourCC("Hlnk"), "hlinkbase", true},
};

const struct {
    OSType code;
    const char* words;
} kUnderlineWords[] = {
    {0x2D202020, "\\uldash"},     {0x2E202020, "\\uld"},      {0x2E2D2020, "\\uldashd"},
    {0x2E2E2D20, "\\uldashdd"},   {FourCC("dubl"), "\\uldb"}, {FourCC("thck"), "\\ulth"},
    {FourCC("wave"), "\\ulwave"}, {FourCC("word"), "\\ulw"},
};

// Errors leave the writer as exceptions, so the methods below need no return codes; guarded turns
// them back into a code at the entry points.
void check(int32_t err) {
    RTFException::ThrowIfError(err);
}

// The style runs from the one holding `start`, by their starts while before `end`; at least one.
template <typename F> void eachrun(int32_t start, int32_t end, WEReference we, F visit) {
    int32_t run = WEOffsetToRun(start, we);
    int32_t at = start;
    const int32_t runs = WECountRuns(we);
    for (;;) {
        // The visit comes before any test of the range, so an empty range still yields one run and
        // the font and colour tables get an entry for it.
        visit(at);
        int32_t s = 0, e = 0;
        WEGetRunRange(run, &s, &e, we);
        run++;
        // The last test stops the walk when a run does not advance. With runs 0 to 5 and 5 to 12
        // and a range of 3 to 10, the visits are at 3 and at 5.
        if (run >= runs || e >= end || e <= at) return;
        at = e;
    }
}

}  // namespace

// ---- output streams ----

void RTFOutputStream::PutCString(const char* s) {
    Put(s, uint32_t(std::strlen(s)));
}

void RTFOutputStream::PutInt(int32_t n) {
    // Twelve characters are enough: the longest value, -2147483648, takes eleven.
    char digits[12];
    // Negating as unsigned is defined for the smallest integer too, whose positive value does not
    // fit in int32_t.
    uint32_t v = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    int i = int(sizeof digits);
    // Digits are filled in from the end. The loop runs once even for zero, which therefore prints
    // as "0".
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (n < 0) digits[--i] = '-';
    Put(digits + i, uint32_t(int(sizeof digits) - i));
}

void RTFOutputStream::PutHexChar(int32_t b) {
    static const char kHex[] = "0123456789abcdef";
    // Only the low eight bits count: 0xE9 gives "e9".
    const char two[2] = {kHex[(b >> 4) & 0xF], kHex[b & 0xF]};
    Put(two, 2);
}

// Writes no delimiter. The caller must go on with a number, another control word, a space or a
// line break, or following letters would become part of the word.
void RTFOutputStream::PutKeyword(const char* name) {
    Put("\\", 1);
    PutCString(name);
}

// Two capital digits for each byte. A handle that is invalid or empty writes nothing, so the
// caller's group simply has no data.
void RTFOutputStream::PutHandleAsHexScalar(Handle h) {
    static const char kHex[] = "0123456789ABCDEF";
    const Size n = validhandle(h) ? GetHandleSize(h) : 0;
    if (n <= 0) return;
    // The digits are gathered first and sent in one Put, because a handle stream enlarges its
    // handle at every call.
    std::vector<char> digits(size_t(n) * 2);
    const uint8_t* p = HandlePtr(h);
    for (Size i = 0; i < n; i++) {
        digits[size_t(i) * 2] = kHex[p[i] >> 4];
        digits[size_t(i) * 2 + 1] = kHex[p[i] & 0xF];
    }
    Put(digits.data(), uint32_t(digits.size()));
}

// At least one byte of capacity is kept even when zero is asked for. With none, Put could copy
// nothing and its loop would not end.
RTFBufferedOutputStream::RTFBufferedOutputStream(uint32_t size)
    : buffer(std::make_unique<uint8_t[]>(std::max<uint32_t>(size, 1))),
      capacity(std::max<uint32_t>(size, 1)) {}

void RTFBufferedOutputStream::Put(const void* data, uint32_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (length) {
        // With 8 bytes of capacity, 6 in use and 5 arriving, 2 are copied, the full 8 are written
        // out and the remaining 3 start the next round.
        const uint32_t n = std::min(length, capacity - count);
        std::memcpy(buffer.get() + count, p, n);
        count += n;
        p += n;
        length -= n;
        // A full buffer goes out at once, so after a normal return there is room for at least one
        // more byte.
        if (count == capacity) {
            // The count is cleared only after WriteOut returns; when it throws, the bytes still
            // count as unwritten.
            WriteOut(buffer.get(), count);
            count = 0;
        }
    }
}

// Also called with nothing buffered; the file stream ignores a write of length zero.
void RTFBufferedOutputStream::Flush() {
    WriteOut(buffer.get(), count);
    count = 0;
}

// Empties the caller's handle right away, so its former contents are gone even if the writing
// fails later. The handle stays the caller's to dispose of.
RTFHandleOutputStream::RTFHandleOutputStream(Handle h) : target(h) {
    check(DebugSetHandleSize(target, 0));
}

void RTFHandleOutputStream::Put(const void* data, uint32_t length) {
    // PtrAndHand appends, so the handle holds exactly what has been put so far.
    if (length) check(PtrAndHand(data, target, Size(length)));
}

RTFFileOutputStream::RTFFileOutputStream(int16_t refnum, uint32_t bufferSize)
    : RTFBufferedOutputStream(bufferSize), fork(refnum) {}

// Runs during an exception as well, so nothing may be thrown from here. After a Flush the count is
// zero and the write does nothing.
RTFFileOutputStream::~RTFFileOutputStream() {
    // The last write: while another failure is being reported, a failure here is dropped.
    try {
        WriteOut(buffer.get(), count);
    } catch (...) {
    }
    count = 0;
    // Cuts the fork at the current position. Without this, a document shorter than the fork's old
    // contents would be followed by their remains.
    FSSetForkSize(fork, fsFromMark, 0);
}

void RTFFileOutputStream::WriteOut(const void* data, uint32_t length) {
    // Writes at the fork's mark, so the output begins wherever the caller left it and is not moved
    // to the start.
    if (length) check(FSWriteFork(fork, fsAtMark, 0, length, data, nullptr));
}

// ---- the writer ----

RTFWriter::RTFWriter(int32_t start, int32_t end, WEReference we)
    : rangeStart(start), rangeEnd(end), engine(we) {
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    // -1 stands for the matching end of the selection, and each end can be given or defaulted on
    // its own.
    if (rangeStart == -1) rangeStart = s;
    if (rangeEnd == -1) rangeEnd = e;
    // The end is limited first and the start then follows it. A reversed range is not swapped but
    // becomes empty: start 20 and end 8 in a text of 14 characters give 8 and 8.
    rangeEnd = std::min(rangeEnd, WEGetTextLength(we));
    rangeStart = std::min(rangeStart, rangeEnd);
    rangeStart = std::max(rangeStart, 0);
    rangeEnd = std::max(rangeEnd, rangeStart);
    // A scratch handle owned by the writer and reused for the text of one style run after another.
    runText = NewHandle(0);
    // A failed allocation that left no error code is still reported, as a full memory.
    if (!validhandle(runText)) throw RTFException(MemError() ? MemError() : memFullErr);
}

RTFWriter::~RTFWriter() {
    if (validhandle(runText)) DisposeHandle(runText);
}

// Compares the whole name, case included. An unlisted font gets class 0, written as "fnil".
int32_t RTFWriter::ClassifyFont(const char* name) {
    for (const auto& row : kFontMap)
        if (std::strcmp(row.name, name) == 0) return row.cls;
    return 0;
}

// Looks up the number that WriteFontTable assigned, so the table must be written first. A family
// that is not in it is entered as 0 and refers to the first font, which keeps the reference within
// the table.
int32_t RTFWriter::fontnumber(int16_t family) {
    return fontIndex.emplace(family, 0).first->second;
}

// Works like fontnumber on the map filled by WriteColorTable: an unlisted colour falls back to
// entry 0.
int32_t RTFWriter::colournumber(const RGBColor& c) {
    return colorIndex.emplace(RGB48To24(c), 0).first->second;
}

// In whole points; callers shift it left by 16 before converting it to twips.
int32_t RTFWriter::tabsize() const {
    return WEGetTabSize(engine);
}

// Bytes from 0x80 up are escaped but not translated, which fits the "\mac" header that Write puts
// first. The bytes 61 7B 8E come out as a\{\'8e.
void RTFWriter::WriteText(RTFOutputStream& out, const uint8_t* bytes, uint32_t length) {
    // Runs of plain bytes go out in one Put.
    uint32_t from = 0;
    auto plain = [&](uint32_t to) {
        if (to > from) out.Put(bytes + from, to - from);
    };
    for (uint32_t i = 0; i < length; i++) {
        const uint8_t c = bytes[i];
        // Control characters other than tab and return pass through as plain bytes.
        if (c != 0x09 && c != 0x0D && c != '\\' && c != '{' && c != '}' && c < 0x80) continue;
        // The pending plain bytes must go out before the escape, or the order of the text would
        // change. The next plain stretch then starts behind the special byte.
        plain(i);
        from = i + 1;
        if (c == 0x09) {
            // The space is the word's delimiter, which a reader consumes, so it adds no blank to
            // the text.
            out.PutCString("\\tab ");
        } else if (c == 0x0D) {
            // The line break that follows ends the word, so text starting with a letter or digit
            // cannot extend it.
            out.PutCString("\\par");
            out.PutChar(kEOL);
        } else if (c >= 0x80) {
            out.PutCString("\\'");
            out.PutHexChar(c);
        } else {
            out.PutChar('\\');
            out.PutChar(char(c));
        }
    }
    // Sends the stretch after the last special byte, or the whole text when there was none.
    plain(length);
}

// Numbers the fonts in order of first use within the range. fontIndex maps family to number for
// WriteBody and WriteParagraphRun, and the position in the list is the number written after "\f".
void RTFWriter::WriteFontTable(RTFOutputStream& out) {
    WEFontIDToNameProcPtr toname = nullptr;
    // An optional conversion routine held by the engine. When there is one, it gets the last word
    // on the name that GetFontName supplied.
    WEGetInfo(FourCC("ff2n"), &toname, engine);
    std::vector<int16_t> fonts;
    int16_t previous = 0;
    bool first = true;
    eachrun(rangeStart, rangeEnd, engine, [&](int32_t at) {
        int16_t font = 0;
        check(WEGetOneAttribute(at, FourCC("font"), &font, 2, engine));
        // Comparing with the previous run saves a map search when neighbours share a font. The
        // flag is needed because 0, the initial value, may itself be a family.
        if ((first || font != previous) && !fontIndex.count(font)) {
            fontIndex[font] = int32_t(fonts.size());
            fonts.push_back(font);
        }
        previous = font;
        first = false;
    });
    out.PutCString("{\\fonttbl");
    for (size_t i = 0; i < fonts.size(); i++) {
        Str255 name{};
        GetFontName(fonts[i], name);
        if (toname) check(toname(fonts[i], name));
        // ClassifyFont wants a C string. A Pascal string has at most 255 characters, so the
        // terminating zero fits.
        char cname[256];
        std::memcpy(cname, name + 1, name[0]);
        cname[name[0]] = 0;
        out.PutChar(kEOL);
        out.PutCString("{\\f");
        out.PutInt(int32_t(i));
        out.PutChar('\\');
        out.PutCString(kFamilyWords[ClassifyFont(cname)]);
        out.PutChar(' ');
        // The name goes through WriteText so that braces, backslashes and accented letters in it
        // are escaped.
        WriteText(out, name + 1, name[0]);
        out.PutCString(";}");
    }
    out.PutChar('}');
    out.PutChar(kEOL);
}

// Collects text colours and, where a run has one, its background colour, in order of first use.
// The first colour is entry 0, with no empty entry ahead of it, so the index in colorIndex is the
// number used by "\cf" and the background words.
void RTFWriter::WriteColorTable(RTFOutputStream& out) {
    std::vector<uint32_t> colours;
    uint32_t previous = 0;
    bool first = true;
    eachrun(rangeStart, rangeEnd, engine, [&](int32_t at) {
        RGBColor fore{}, back{};
        int16_t mode = 1;
        const OSType tags[] = {FourCC("colr"), FourCC("pbcl"), FourCC("pptm")};
        void* const values[] = {&fore, &back, &mode};
        const int32_t sizes[] = {6, 6, 2};
        check(WEGetAttributes(at, 3, tags, values, sizes, engine));
        // The key has eight bits for each component, so colours that reduce to the same key share
        // one entry.
        const uint32_t key = RGB48To24(fore);
        if ((first || key != previous) && !colorIndex.count(key)) {
            colorIndex[key] = int32_t(colours.size());
            colours.push_back(key);
        }
        previous = key;
        first = false;
        // Mode 0 marks a run with a background. In other modes the background colour is not used
        // and stays out of the table.
        if (mode == 0) {
            const uint32_t bkey = RGB48To24(back);
            if (!colorIndex.count(bkey)) {
                colorIndex[bkey] = int32_t(colours.size());
                colours.push_back(bkey);
            }
        }
    });
    out.PutCString("{\\colortbl");
    for (uint32_t key : colours) {
        out.PutChar(kEOL);
        out.PutCString("\\red");
        // Red is in the lowest byte of the key, then green, then blue: 0x0000FF is written as red
        // 255, green 0, blue 0.
        out.PutInt(int32_t(key & 0xFF));
        out.PutCString("\\green");
        out.PutInt(int32_t((key >> 8) & 0xFF));
        out.PutCString("\\blue");
        out.PutInt(int32_t((key >> 16) & 0xFF));
        out.PutChar(';');
    }
    out.PutChar('}');
    out.PutChar(kEOL);
}

void RTFWriter::WriteDocumentProperty(RTFOutputStream& out, OSType tag, const char* word, bool starred) {
    int32_t size = 0;
    // The first call passes no buffer and only asks for the length. A property that is not set is
    // left out without an error, since a document need not have one.
    if (WEGetProperty(kInfoCreator, tag, 0, &size, nullptr, engine) != noErr || size < 0) return;
    // The extra byte gives an empty property a real buffer address too; such a property is written
    // as a group without text.
    std::vector<uint8_t> bytes(size_t(size) + 1);
    int32_t got = 0;
    if (WEGetProperty(kInfoCreator, tag, size, &got, bytes.data(), engine) != noErr) return;
    out.PutChar('{');
    if (starred) out.PutCString("\\*");
    out.PutKeyword(word);
    out.PutChar(' ');
    // The smaller of the two lengths is used, so a value reported longer than the buffer is not
    // read past it.
    WriteText(out, bytes.data(), uint32_t(std::min(got, size)));
    out.PutChar('}');
    out.PutChar(kEOL);
}

// The group is written even when no property is set and is then empty.
void RTFWriter::WriteDocumentInfo(RTFOutputStream& out) {
    out.PutCString("{\\info");
    for (const auto& p : kInfoProperties) WriteDocumentProperty(out, p.tag, p.word, p.starred);
    out.PutChar('}');
    out.PutChar(kEOL);
}

void RTFWriter::WriteDocumentFormat(RTFOutputStream& out) {
    RTFParser::PageRecord page{};
    int32_t size = 0;
    // A stored record of another length is ignored, and the page words are then left out
    // altogether.
    if (WEGetProperty(kInfoCreator, FourCC("Page"), int32_t(sizeof page), &size, &page, engine) == noErr &&
        size == int32_t(sizeof page)) {
        const struct {
            const char* word;
            int32_t value;
        } kWords[] = {{"paperw", page.paperwidth}, {"paperh", page.paperheight},
                      {"margl", page.leftmargin},  {"margr", page.rightmargin},
                      {"margt", page.topmargin},   {"margb", page.bottommargin}};
        for (const auto& w : kWords) {
            out.PutKeyword(w.word);
            out.PutInt(FixedToTwips(w.value));
        }
        if (page.gutter != 0) {
            out.PutKeyword("gutter");
            out.PutInt(FixedToTwips(page.gutter));
        }
        // The reader assumes page 1 when the word is missing, so only another first page needs to
        // be written.
        if (page.firstpage != 1) {
            out.PutKeyword("pgnstart");
            out.PutInt(page.firstpage);
        }
    }
    // The print record is kept as raw bytes. It is fetched like the other properties, length first
    // and contents second, and written as hexadecimal digits in a starred group.
    int32_t recordsize = 0;
    if (WEGetProperty(kInfoCreator, FourCC("PRec"), 0, &recordsize, nullptr, engine) == noErr &&
        recordsize > 0) {
        Handle record = NewHandleClear(Size(recordsize));
        if (!validhandle(record)) throw RTFException(MemError() ? MemError() : memFullErr);
        int32_t got = 0;
        const OSErr err =
            WEGetProperty(kInfoCreator, FourCC("PRec"), recordsize, &got, HandlePtr(record), engine);
        if (err) {
            DisposeHandle(record);
            throw RTFException(err);
        }
        // A Put may throw, so the record has to be disposed of on that path as well before the
        // exception goes on.
        try {
            out.PutCString("{\\*\\macprintrecord ");
            out.PutHandleAsHexScalar(record);
            out.PutChar('}');
            out.PutChar(kEOL);
        } catch (...) {
            DisposeHandle(record);
            throw;
        }
        DisposeHandle(record);
    }
    out.PutKeyword("deftab");
    // A tab size of 36 points gives 720 twips.
    out.PutInt(FixedToTwips(tabsize() << 16));
    // The value -1 asks for the flag without changing it.
    if (WEFeatureFlag(kFeatureNoTabIndent, -1, engine)) out.PutKeyword("notabind");
    out.PutChar(kEOL);
}

void RTFWriter::WriteAlignment(RTFOutputStream& out, OSType code) {
    if (code == FourCC("cent")) out.PutCString("\\qc");
    // "\ql" goes first as a fallback: a reader that does not know "\qnatural" keeps left
    // alignment, and one that does lets the later word win. A code not listed here writes nothing.
    if (code == FourCC("deft")) out.PutCString("\\ql\\qnatural");
    if (code == FourCC("full")) out.PutCString("\\qj");
    if (code == FourCC("left")) out.PutCString("\\ql");
    if (code == FourCC("rght")) out.PutCString("\\qr");
}

void RTFWriter::WriteDirection(RTFOutputStream& out, OSType code) {
    if (code == FourCC("L->R")) out.PutCString("\\ltrpar");
    if (code == FourCC("R->L")) out.PutCString("\\rtlpar");
}

// The style words do nothing on their own, so "\brdrb" precedes each to name the border they apply
// to. No border writes nothing.
void RTFWriter::WriteBottomBorderStyle(RTFOutputStream& out, OSType code) {
    if (code == FourCC("DTDL")) out.PutCString("\\brdrb\\brdrdot");
    if (code == FourCC("SLDL")) out.PutCString("\\brdrb\\brdrs");
    if (code == FourCC("THKL")) out.PutCString("\\brdrb\\brdrth");
}

// Writes a group for each run of paragraphs with the same formatting. "\pard\plain" resets
// everything at its start, so the words after it describe the group completely and values left at
// their defaults can be omitted. The style found here stays in paragraphStyle as the base that
// WriteParagraphRun compares with.
void RTFWriter::WriteBody(RTFOutputStream& out, int16_t finalParagraphMark) {
    int32_t run = WEOffsetToParaRun(rangeStart, engine);
    int32_t groupstart = rangeStart;
    const Handle text = WEGetText(engine);
    for (;;) {
        out.PutCString("{\\pard\\plain");
        int32_t ps = 0, pe = 0;
        WEGetParaRunRange(run, &ps, &pe, engine);
        // Limited to the requested range and never before the group's start, even when the engine
        // reports an odd run.
        const int32_t groupend = std::min(std::max(pe, groupstart), rangeEnd);
        ParagraphStyle& p = paragraphStyle;
        // Cleared for every group, so values of the previous paragraph cannot show through.
        p = ParagraphStyle{};
        // The three arrays run in parallel: a tag, its destination and its size share an index. A
        // new attribute must be added at the same place in all of them and, to be read, within the
        // first 19.
        const OSType tags[] = {FourCC("lang"), FourCC("font"), FourCC("ptsz"), FourCC("colr"), FourCC("pjst"),
                               FourCC("LDIR"), FourCC("spbe"), FourCC("spaf"), FourCC("lein"), FourCC("riin"),
                               FourCC("fidt"), FourCC("ledg"), FourCC("keep"), FourCC("kepn"), FourCC("pbrb"),
                               FourCC("wido"), FourCC("wdov"), FourCC("!ln#"), FourCC("!hyp"), FourCC("tabs"),
                               FourCC("BBRD")};
        void* const values[] = {p.language,     &p.font,        &p.size,       &p.color,      &p.alignment,
                                &p.direction,   &p.spacebefore, &p.spaceafter, &p.leftindent, &p.rightindent,
                                &p.firstindent, &p.linespacing, &p.keep,       &p.keepnext,   &p.pagebreak,
                                &p.widow,       &p.widowgiven,  &p.noline,     &p.nohyphen,   p.tabs,
                                &p.bottomborder};
        const int32_t sizes[] = {32, 2, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 164, 4};
        // "tabs" is set-only in the engine: its reading is not asked.
        check(WEGetAttributes(groupstart, 19, tags, values, sizes, engine));
        check(WEGetOneAttribute(groupstart, FourCC("BBRD"), &p.bottomborder, 4, engine));
        // The 32 bytes may be filled to the end, so the string is terminated before it is used.
        p.language[31] = 0;
        if (p.language[0]) {
            // A locale without a Windows number gives 0 and no "\lang" word.
            if (const uint16_t id = MapMacLocaleStringToWindowsLangID(p.language)) {
                out.PutKeyword("lang");
                out.PutInt(id);
            }
        }
        out.PutKeyword("f");
        out.PutInt(fontnumber(p.font));
        out.PutKeyword("fs");
        // Shifting by 15 instead of 16 turns fixed points into half-points: 12 << 16 becomes 24.
        out.PutInt(p.size >> 15);
        out.PutKeyword("cf");
        out.PutInt(colournumber(p.color));
        WriteAlignment(out, p.alignment);
        WriteDirection(out, p.direction);
        const struct {
            const char* word;
            int32_t value;
        } kMeasures[] = {{"sb", p.spacebefore},
                         {"sa", p.spaceafter},
                         {"li", p.leftindent},
                         {"ri", p.rightindent},
                         {"fi", p.firstindent}};
        for (const auto& m : kMeasures)
            if (m.value != 0) {
                out.PutKeyword(m.word);
                out.PutInt(FixedToTwips(m.value));
            }
        // The value is the spacing beyond a single line, so zero needs no words. 0x8000, half a
        // line more, gives 1.5 × 12 = 18 points, written as "\sl360\slmult1". The product is
        // formed in 64 bits because it can exceed 32.
        if (p.linespacing > 0) {
            const int64_t fixed = (int64_t(p.linespacing) + 0x10000) * 12;  // (spacing + 1.0) × 12 points
            out.PutKeyword("sl");
            out.PutInt(FixedToTwips(int32_t(fixed)));
            out.PutKeyword("slmult1");
        }
        if (p.keep) out.PutKeyword("keep");
        if (p.keepnext) out.PutKeyword("keepn");
        if (p.pagebreak) out.PutKeyword("pagebb");
        // Widow control is written only when the paragraph states it, and then in either
        // direction.
        if (p.widowgiven) out.PutKeyword(p.widow ? "widctlpar" : "nowidctlpar");
        if (p.noline) out.PutKeyword("noline");
        if (p.nohyphen) out.PutKeyword("hyphpar0");
        WriteBottomBorderStyle(out, p.bottomborder);
        // The paragraph's own stops are not read from the engine, so twenty evenly spaced ones are
        // written from the tab size: for 36 points 720, 1440 and so on up to 14400 twips.
        for (int32_t k = 1; k <= 20; k++) {
            out.PutKeyword("tx");
            out.PutInt(FixedToTwips((k * tabsize()) << 16));
        }
        // Ends the last "\tx" number. Without the space, text beginning with a digit would be read
        // as part of it.
        out.PutChar(' ');
        WriteParagraphRun(out, groupstart, groupend);
        // A return at the end has already been written as "\par" by WriteText, so the requested
        // final mark is added only when the last character is something else. The tests on
        // groupend keep the index inside the text.
        const bool endsinreturn = groupend > 0 && validhandle(text) && groupend <= GetHandleSize(text) &&
                                  HandlePtr(text)[groupend - 1] == 0x0D;
        if (finalParagraphMark && groupend == rangeEnd && !endsinreturn) out.PutKeyword("par");
        out.PutChar('}');
        // The second test ends the loop when a group made no progress, as with an empty range,
        // which yields one formatted group without text.
        if (groupend >= rangeEnd || groupend <= groupstart) return;
        groupstart = groupend;
        run = WEOffsetToParaRun(groupstart, engine);
    }
}

// Walks the style runs inside one paragraph group. Language, font, size and colour are written
// only where they differ from the base style; the other attributes whenever they are on, since
// "\plain" has turned them off.
void RTFWriter::WriteParagraphRun(RTFOutputStream& out, int32_t start, int32_t end) {
    const ParagraphStyle& base = paragraphStyle;
    int32_t runstart = start;
    for (;;) {
        int32_t rs = 0, re = 0;
        WEGetRunRange(WEOffsetToRun(runstart, engine), &rs, &re, engine);
        const int32_t runend = std::min(std::max(re, runstart), end);
        int16_t font = 0, mode = 1;
        int32_t size = 0, shift = 0;
        RGBColor color{}, back{};
        uint8_t bold = 0, italic = 0, underline = 0, strike = 0, outline = 0, shadow = 0, grouped = 0,
                doublestrike = 0, smallcaps = 0, allcaps = 0, hidden = 0, embossed = 0, engraved = 0,
                condensed = 0, extended = 0;
        OSType underlinestyle = 0;
        char language[32] = {};
        // Parallel arrays again, all 23 of them read: a new attribute goes into the same place in
        // each, and the count in the call grows with them.
        const OSType tags[] = {FourCC("font"), FourCC("ptsz"), FourCC("colr"), FourCC("pbcl"), FourCC("pptm"),
                               FourCC("bold"), FourCC("ital"), FourCC("undl"), FourCC("unds"), FourCC("strk"),
                               FourCC("outl"), FourCC("shad"), FourCC("grup"), FourCC("dstr"), FourCC("smcp"),
                               FourCC("alcp"), FourCC("hidn"), FourCC("embo"), FourCC("engr"), FourCC("xshf"),
                               FourCC("cond"), FourCC("pexp"), FourCC("lang")};
        void* const values[] = {&font,     &size,         &color,          &back,     &mode,    &bold,
                                &italic,   &underline,    &underlinestyle, &strike,   &outline, &shadow,
                                &grouped,  &doublestrike, &smallcaps,      &allcaps,  &hidden,  &embossed,
                                &engraved, &shift,        &condensed,      &extended, language};
        const int32_t sizes[] = {2, 4, 6, 6, 2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 1, 32};
        check(WEGetAttributes(runstart, 23, tags, values, sizes, engine));
        language[31] = 0;
        // A run of one character that holds an object writes the object; a link opens its field before
        // the run's own group, so that the group lies inside the field's result.
        WEObjectReference object = 0;
        if (runend - runstart != 1 || WEGetObjectAtOffset(runstart, &object, engine) != noErr) object = 0;
        const bool linkopen = object && WriteLinkPrefix(out, object);
        bool group = false;
        // The group is opened by the first property that needs one. Text in the base style
        // therefore goes out without braces, and the closing brace depends on the same flag.
        auto open = [&]() {
            if (!group) out.PutChar('{');
            group = true;
        };
        if (language[0] && std::strcmp(language, base.language) != 0) {
            if (const uint16_t id = MapMacLocaleStringToWindowsLangID(language)) {
                open();
                out.PutKeyword("lang");
                out.PutInt(id);
            }
        }
        if (font != base.font) {
            open();
            out.PutKeyword("f");
            out.PutInt(fontnumber(font));
        }
        if (size != base.size) {
            open();
            out.PutKeyword("fs");
            out.PutInt(size >> 15);
        }
        if (RGB48To24(color) != RGB48To24(base.color)) {
            open();
            out.PutKeyword("cf");
            out.PutInt(colournumber(color));
        }
        if (mode == 0) {
            open();
            const int32_t n = colournumber(back);
            // The background is stated in several ways because programs differ in the word they
            // honour. "\chshdng" takes no colour but an amount of shading in hundredths of a
            // percent, so 10000 is full.
            for (const char* w : {"highlight", "chshdng", "chcbpat", "chcfpat", "cb"}) {
                out.PutKeyword(w);
                out.PutInt(std::strcmp(w, "chshdng") == 0 ? 10000 : n);
            }
        }
        auto flag = [&](uint8_t on, const char* words) {
            if (!on) return;
            open();
            out.PutCString(words);
        };
        flag(bold, "\\b");
        flag(italic, "\\i");
        if (underline) {
            // Plain underline is the starting value and is replaced only by a listed style.
            const char* words = "\\ul";
            for (const auto& u : kUnderlineWords)
                if (u.code == underlinestyle) words = u.words;
            flag(1, words);
        }
        flag(strike, "\\strike");
        flag(outline, "\\outl");
        flag(shadow, "\\shad");
        flag(grouped, "\\hcgroup");
        // The number is required: the reader takes "\striked" without one as off.
        flag(doublestrike, "\\striked1");
        flag(smallcaps, "\\scaps");
        flag(allcaps, "\\caps");
        flag(hidden, "\\v");
        flag(embossed, "\\embo");
        flag(engraved, "\\impr");
        if (shift > 0) {
            open();
            out.PutKeyword("up");
            out.PutInt(shift >> 15);
        } else if (shift < 0) {
            open();
            out.PutKeyword("dn");
            // "\dn" takes a positive distance, so the sign is removed before the shift: -(2 << 16)
            // gives 4.
            out.PutInt(int32_t(0u - uint32_t(shift)) >> 15);
        }
        if (condensed) {
            open();
            out.PutKeyword("expnd");
            // A third of the point size in whole units, so 12 points give -4. Below 3 points this
            // is "\expnd0", which the reader still takes as condensed. Condensed wins when both
            // flags are set.
            out.PutInt(-(size / 0x30000));
        } else if (extended) {
            open();
            out.PutKeyword("expnd");
            out.PutInt(size / 0x30000);
        }
        // The space ends the group's last control word. Without a group there is no word to end,
        // and a space would become part of the text.
        if (group) out.PutChar(' ');
        // An object replaces the run's text, so its placeholder character is not written.
        if (object) {
            WriteEmbeddedObject(out, object, linkopen);
        } else if (runend > runstart) {
            check(WEStreamRange(runstart, runend, FourCC("TEXT"), 0, runText, engine));
            WriteText(out, HandlePtr(runText), uint32_t(GetHandleSize(runText)));
        }
        if (group) out.PutChar('}');
        // Stops at the end of the paragraph group or when a run does not advance, which also
        // covers an empty range.
        if (runend >= end || runend <= runstart) return;
        runstart = runend;
    }
}

// ---- embedded objects ----

namespace {

constexpr OSType kIotaLegacyType = FourCC("iota");
constexpr OSType kKindTextLink = FourCC("TLnk");
constexpr OSType kKindImageLink = FourCC("ILnk");
constexpr OSType kKindPicture = FourCC("PICT");
// A picture begins with its 16-bit size and its frame (top, left, bottom, right).
constexpr size_t kPictFrameEnd = 10;
constexpr OSType kTypeTIFF = FourCC("TIFF");
constexpr OSType kTypeRTFD = FourCC("RTFD");
constexpr uint8_t kAttachmentMark = 0xAC;  // the placeholder byte after an attachment group

// The `Iota` record of an object of type 'Iota' or 'iota'; false for any other object.
bool iotarecord(WEObjectReference object, IotaHeader* rec, bool exact = false) {
    const OSType type = WEGetObjectType(object);
    if (type != iotatype && type != kIotaLegacyType) return false;
    const Handle data = WEGetObjectDataHandle(object);
    // A dead or short handle counts as no record. Asking for the exact size is stricter, and a
    // record that passes that test passes the looser one too. The copy holds the object's own
    // handles, which must not be disposed of here.
    if (!HandleIsLive(data) || GetHandleSize(data) < Size(sizeof *rec)) return false;
    if (exact && GetHandleSize(data) != Size(sizeof *rec)) return false;
    std::memcpy(rec, HandlePtr(data), sizeof *rec);
    return true;
}

// Four characters of an alternate-data block in reading order; 0 when there is none.
OSType altcode(const IotaHeader& rec, int32_t kind) {
    const Handle h = getaltdata(Handle{rec.altdata}, kind);
    if (!HandleIsLive(h) || GetHandleSize(h) < 4) return 0;
    const uint8_t* p = HandlePtr(h);
    // Put together byte by byte, so the result does not depend on the machine's byte order.
    return OSType(p[0]) << 24 | OSType(p[1]) << 16 | OSType(p[2]) << 8 | OSType(p[3]);
}

// The object's kind: its link type when it has one, else the record's kind.
OSType iotakind(const IotaHeader& rec) {
    const OSType linked = altcode(rec, altlinkkind);
    return linked ? linked : rec.subtype;
}

// The picture frame's width and height of a picture; false for no picture.
bool pictsize(Handle pic, int32_t* w, int32_t* h) {
    PictHeaderInfo info{};
    if (!HandleIsLive(pic) || PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info) != noErr)
        return false;
    *w = info.frame.right - info.frame.left;
    *h = info.frame.bottom - info.frame.top;
    return true;
}

// The frame's width and height of a picture to be written back: as its header gives them, or, for a
// picture whose header cannot be read, the frame words at its start, so that its bytes go out as they
// came in; false only for a handle too short to hold a frame.
bool pictframe(Handle pic, int32_t* w, int32_t* h) {
    if (pictsize(pic, w, h)) return true;
    if (!HandleIsLive(pic) || GetHandleSize(pic) < Size(kPictFrameEnd)) return false;
    const uint8_t* p = HandlePtr(pic);
    // Each word is stored high byte first and is signed, since a frame may begin left of or above
    // the origin: FF F6 is -10.
    auto word = [p](size_t at) { return int32_t(int16_t(uint16_t(p[at] << 8 | p[at + 1]))); };
    *w = word(8) - word(4);
    *h = word(6) - word(2);
    return true;
}

// Rounds to the nearest whole percent: 100 shown for a width of 150 gives 67.
int32_t percent(int32_t shown, int32_t own) {
    // A frame without width or height is written at its own size.
    return own > 0 ? int32_t(double(shown) * 100.0 / own + 0.5) : 100;
}

void puthex(RTFOutputStream& out, Handle h) {
    out.PutHandleAsHexScalar(h);
}

bool fileexists(const std::string& path) {
    FSRef ref{};
    Boolean folder = false;
    return FSPathMakeRef(path.c_str(), &ref, &folder) == noErr;
}

}  // namespace

// Returns true when the link's two groups were left open; the caller must then have them closed,
// which WriteEmbeddedObject does. The tests come before any output, so false means that nothing
// was written.
bool RTFWriter::WriteLinkPrefix(RTFOutputStream& out, WEObjectReference object) {
    IotaHeader rec{};
    // Only a record of exactly the expected size can open a link here.
    if (!iotarecord(object, &rec, true)) return false;
    const OSType kind = iotakind(rec);
    if (kind != kKindTextLink && kind != kKindImageLink) return false;
    const Handle url = getaltdata(Handle{rec.altdata}, altlinktarget);
    if (!HandleIsLive(url)) return false;
    out.PutCString("{\\field{\\*\\fldinst{HYPERLINK \"");
    // Backslashes and braces are escaped, so that no address can end the field or add control words.
    const uint8_t* p = HandlePtr(url);
    for (Size i = 0; i < GetHandleSize(url); i++) {
        if (p[i] == '\\' || p[i] == '{' || p[i] == '}') out.PutChar('\\');
        out.PutChar(char(p[i]));
    }
    out.PutCString("\"}}{\\fldrslt ");
    return true;
}

// Writes the object's contents by kind and nothing for an unknown kind.
void RTFWriter::WriteEmbeddedObject(RTFOutputStream& out, WEObjectReference object, bool linkopen) {
    IotaHeader rec{};
    if (iotarecord(object, &rec)) {
        const OSType kind = iotakind(rec);
        if (kind == kKindPicture) {
            WritePICTObject(out, object, rec);
        } else if (kind == kKindTextLink) {
            const Handle text = Handle{rec.data};
            // The link's visible text is a handle of its own and is escaped like body text.
            if (HandleIsLive(text)) WriteText(out, HandlePtr(text), uint32_t(GetHandleSize(text)));
        } else if (kind == kKindImageLink) {
            WriteImageLink(out, object, rec);
        }
    }
    // Outside the tests above, so an opened field is closed even when the link had no contents to
    // write.
    if (linkopen) out.PutCString("}}");
}

void RTFWriter::WritePICTObject(RTFOutputStream& out, WEObjectReference object, const IotaHeader& rec) {
    const Handle pic = Handle{rec.data};
    int32_t w = 0, h = 0;
    if (!pictframe(pic, &w, &h)) return;
    // With an attachment folder the picture becomes a file beside the text; otherwise its bytes go
    // inline.
    if (!attachmentFolder.empty()) {
        WriteNeXTGraphics(out, pic, w, h);
        return;
    }
    const Point shown = WEGetObjectSize(object);
    out.PutCString("{\\pict\\macpict\\picw");
    out.PutInt(w);
    out.PutKeyword("pich");
    out.PutInt(h);
    out.PutKeyword("picscalex");
    // The scale relates the size on the page to the picture's frame: 100 points shown for a frame
    // 200 wide gives 50.
    out.PutInt(percent(shown.h, w));
    out.PutKeyword("picscaley");
    out.PutInt(percent(shown.v, h));
    out.PutChar(' ');
    puthex(out, pic);
    out.PutChar('}');
}

// The counter belongs to the writer and is shared by pictures and unnamed linked images. The first
// name is "picture1.tiff".
std::string RTFWriter::NextAttachmentName() {
    return "picture" + std::to_string(++attachmentCounter) + ".tiff";
}

void RTFWriter::WriteNeXTGraphics(RTFOutputStream& out, Handle pic, int32_t w, int32_t h) {
    const std::string name = NextAttachmentName();
    const std::string path = attachmentFolder + "/" + name;
    // The file beside the text first, a new one of type 'TIFF' (one already there is written over);
    // a file that cannot be had leaves the picture out. Then the picture exported into it: a picture
    // that cannot be exported ends the write, its file left in the folder.
    const bool existed = fileexists(path);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!existed) {
        FSRef ref{};
        Boolean folder = false;
        if (FSPathMakeRef(path.c_str(), &ref, &folder) == noErr) {
            FileInfo info{};
            // The present information is fetched first so that only type and creator change.
            FSGetFinderInfo(&ref, &info);
            info.fileType = kTypeTIFF;
            info.fileCreator = 0;
            FSSetFinderInfo(&ref, &info);
        }
    }
    std::string tiff;
    if (PictureToTIFF(pic, &tiff) != noErr) {
        std::fclose(f);
        throw RTFException(kRTFErrExporter);
    }
    // fclose can fail too, when the last buffered bytes do not reach the disk, so its result
    // counts as part of the write.
    const bool written = std::fwrite(tiff.data(), 1, tiff.size(), f) == tiff.size();
    if (std::fclose(f) != 0 || !written) throw RTFException(kRTFErrExporter);
    out.PutCString("{{\\*\\NeXTGraphic ");
    out.PutCString(name.c_str());
    out.PutChar(' ');
    out.PutKeyword("width");
    // Frame units are taken as points and written as twips, 20 to the point.
    out.PutInt(w * 20);
    out.PutKeyword("height");
    out.PutInt(h * 20);
    out.PutChar('}');
    // The mark goes out as a raw byte, not as an escape through WriteText.
    out.PutChar(char(kAttachmentMark));
    out.PutChar('}');
}

void RTFWriter::WriteImageLink(RTFOutputStream& out, WEObjectReference object, const IotaHeader& rec) {
    const Handle content = Handle{rec.data};
    if (!HandleIsLive(content)) return;
    if (!attachmentFolder.empty()) {
        // The image's bytes as they are, in a file of the record's name (a file already there is only
        // referred to).
        std::string name;
        const Handle named = Handle{rec.name};
        if (HandleIsLive(named) && GetHandleSize(named) > 0)
            name.assign(reinterpret_cast<const char*>(HandlePtr(named)),
                        std::min<size_t>(size_t(GetHandleSize(named)), 255));
        else
            name = NextAttachmentName();
        // Such a name would denote something other than a file directly in the folder, so the
        // image is left out of the output.
        if (name.find('/') != std::string::npos || name == "." || name == "..") return;
        const std::string path = attachmentFolder + "/" + name;
        if (!fileexists(path)) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return;
            const size_t n = size_t(GetHandleSize(content));
            // An empty image counts as written, since fwrite would report zero either way.
            const bool written = n == 0 || std::fwrite(HandlePtr(content), 1, n, f) == n;
            // A failed write leaves the image out and lets the document go on, unlike the exported
            // picture, whose failure ends the write. Nothing has been put into the stream yet at
            // this point.
            if (std::fclose(f) != 0 || !written) return;
        }
        // The size here is the one shown on the page, not the image's own.
        const Point shown = WEGetObjectSize(object);
        out.PutCString("{{\\NeXTGraphic ");
        out.PutCString(name.c_str());
        out.PutChar(' ');
        out.PutKeyword("width");
        out.PutInt(shown.h * 20);
        out.PutChar(' ');
        out.PutKeyword("height");
        out.PutInt(shown.v * 20);
        out.PutChar(' ');
        out.PutKeyword("noorient");
        out.PutChar('}');
        out.PutChar(char(kAttachmentMark));
        out.PutChar('}');
        return;
    }
    // Inline: the image as a picture, without scale words.
    const OSType type = altcode(rec, altlinkimage);
    PicHandle pic = nilhandle;
    if (!type || type == kKindPicture) {
        // The bytes of a picture file, whose picture follows its header, or of a picture.
        int32_t w = 0, h = 0;
        // Contents that already read as a picture from their first byte keep all bytes, as do
        // those too short to hold a file header. Otherwise the header is skipped.
        const Size skip = pictsize(content, &w, &h) || GetHandleSize(content) <= Size(kPictFileHeader)
                              ? 0
                              : Size(kPictFileHeader);
        pic = NewHandle(GetHandleSize(content) - skip);
        if (pic) std::memcpy(HandlePtr(pic), HandlePtr(content) + skip, size_t(GetHandleSize(pic)));
    } else if (ImageToPicture(HandlePtr(content), size_t(GetHandleSize(content)), &pic) != noErr) {
        // Set back to nil after a failed conversion, so the tests and the disposal below do not
        // touch it.
        pic = nilhandle;
    }
    int32_t w = 0, h = 0;
    if (pic && pictsize(pic, &w, &h)) {
        out.PutCString("{\\pict\\macpict\\picw");
        out.PutInt(w);
        out.PutKeyword("pich");
        out.PutInt(h);
        out.PutChar(' ');
        // The image goes at the program's picture compression (the editor writes it as it is).
        mainglobals.hooks.fieldpicture.compresslinkimage(&pic);
        puthex(out, pic);
        out.PutChar('}');
    }
    if (pic) DisposeHandle(pic);
}

// The order matters: the two tables fill the maps from which the body takes its font and colour
// numbers. "\mac" names the encoding of the escaped bytes.
void RTFWriter::Write(RTFOutputStream& out, int16_t finalParagraphMark) {
    out.PutCString("{\\rtf1\\mac");
    out.PutChar(kEOL);
    WriteFontTable(out);
    WriteColorTable(out);
    WriteDocumentInfo(out);
    WriteDocumentFormat(out);
    // Written as it is, without escaping, so it must itself be valid RTF with balanced braces. It
    // comes before the body.
    if (footer) out.PutCString(footer);
    WriteBody(out, finalParagraphMark);
    out.PutChar('}');
}

// ---- the entry points ----

namespace {

// A read of any stream: recalculation held off during it, then the layout done unless the caller held
// it off itself.
int32_t readcrutch(int32_t start, int32_t end, WEReference we, RTFInputStream& stream,
                   const char* folder = nullptr) {
    // Setting the flag returns its former value, which decides below whether a layout is due.
    const int16_t held = WEFeatureFlag(featureNoRecalc, 1, we);
    // The reader replaces the selection, so selecting the range is what makes it the target.
    WESetSelection(start, end, we);
    const int32_t err = rtfreadinto(stream, we, folder);
    // Restored before the error is examined, so a refused document does not leave recalculation
    // off.
    WEFeatureFlag(featureNoRecalc, held ? 1 : 0, we);
    if (err) return err;
    // A layout error becomes the result of the read, though the text is already in place.
    return held ? 0 : int32_t(WECalText(we));
}

// The folder a base file names: the package folder itself, or the folder of a file in it (its RTF
// text); empty without a base.
std::string basefolder(const FSRef* base) {
    std::string folder;
    if (base && FSRefMakePath(base, &folder) == noErr) {
        FSRef ref{};
        Boolean isfolder = false;
        // A path that is not a folder loses its last part: "/a/b.rtfd/TXT.rtf" gives "/a/b.rtfd".
        if (FSPathMakeRef(folder.c_str(), &ref, &isfolder) != noErr || !isfolder)
            folder = folder.substr(0, folder.rfind('/'));
    }
    return folder;
}

// Keeps exceptions from crossing the C interface. An RTFException returns its own code, and
// anything else, such as a failed allocation, the general code given by the caller.
template <typename Make> int32_t guarded(int32_t other, Make make) {
    try {
        return make();
    } catch (const RTFException& e) {
        return e.code;
    } catch (...) {
        return other;
    }
}

}  // namespace

extern "C" {

int32_t RTFReadFileCrutch(int32_t start, int32_t end, WEReference we, int16_t forkRefNum, const FSRef* base) {
    const std::string folder = basefolder(base);
    return guarded(kRTFErrReadOther, [&] {
        RTFFileInputStream stream(forkRefNum, kRTFFileBufferSize);
        // Without a folder the reader gets a null pointer, not an empty string.
        return readcrutch(start, end, we, stream, folder.empty() ? nullptr : folder.c_str());
    });
}

int32_t RTFReadHandleCrutch(int32_t start, int32_t end, WEReference we, Handle rtf) {
    return guarded(kRTFErrReadOther, [&] {
        MyHandleStream stream(rtf);
        return readcrutch(start, end, we, stream);
    });
}

int32_t RTFDReadHandleCrutch(int32_t start, int32_t end, WEReference we, Handle rtf, const FSRef* base) {
    const std::string folder = basefolder(base);
    return RTFDReadHandleFolder(start, end, we, rtf, folder.empty() ? nullptr : folder.c_str());
}

int32_t RTFDReadHandleFolder(int32_t start, int32_t end, WEReference we, Handle rtf, const char* folder) {
    return guarded(kRTFErrReadOther, [&] {
        MyHandleStream stream(rtf);
        return readcrutch(start, end, we, stream, folder);
    });
}

int32_t RTFWriteHandleCrutch(int32_t start, int32_t end, WEReference we, Handle out, const char* footer,
                             int16_t finalParagraphMark) {
    return guarded(kRTFErrWriteOther, [&] {
        // The writer is made before the stream, since the stream empties the caller's handle: if
        // the writer cannot be set up, the handle keeps its contents.
        RTFWriter writer(start, end, we);
        RTFHandleOutputStream stream(out);
        if (footer) writer.SetFooter(footer);
        writer.Write(stream, finalParagraphMark);
        return int32_t(0);
    });
}

int32_t RTFWriteFileCrutch(int32_t start, int32_t end, WEReference we, OSType type, int16_t forkRefNum,
                           const FSRef* base, const char* footer) {
    // Only the package type has a folder for attachments; for any other type the base is not used
    // and pictures go inline.
    const std::string folder = type == kTypeRTFD ? basefolder(base) : std::string();
    return guarded(kRTFErrWriteOther, [&] {
        RTFWriter writer(start, end, we);
        if (type == kTypeRTFD) writer.SetAttachmentFolder(folder.c_str());
        {
            // The inner block ends the stream before success is returned, so the fork has been cut
            // to its new length by then.
            RTFFileOutputStream stream(forkRefNum, kRTFFileBufferSize);
            if (footer) writer.SetFooter(footer);
            writer.Write(stream, 1);
            // The last bytes are written here, not by the stream's end, so that their failure (a full
            // disk) is reported rather than dropped.
            stream.Flush();
        }
        return int32_t(0);
    });
}

int32_t RTFDWriteHandleFolder(int32_t start, int32_t end, WEReference we, Handle out, const char* folder,
                              const char* footer) {
    return guarded(kRTFErrWriteOther, [&] {
        RTFWriter writer(start, end, we);
        // Set before Write, because the folder decides for each picture whether it becomes a file
        // or inline data.
        writer.SetAttachmentFolder(folder);
        RTFHandleOutputStream stream(out);
        if (footer) writer.SetFooter(footer);
        // This form has no choice of a final paragraph mark: one is added whenever the range does
        // not end in a return.
        writer.Write(stream, 1);
        return int32_t(0);
    });
}

}  // extern "C"
