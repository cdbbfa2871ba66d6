// The indentation pass (see indentRT.h). A pass keeps its state in an IndentPass on the caller's
// stack: the input, how far it has been copied (`in`) and how far words have been read ahead
// (`scan`), the output, the level, the selection and, in live mode, the text engine's line table.
//
// Words are read ahead of the copy; copying a line then brings the copy up to the words read, and
// the scan offset falls back to where the copy stopped, so a word read past the end of the copy is
// read again. The block rules mirror the language's structures: a handler from "on"/"function" to
// "end name", if with its then- and else-blocks, repeat, switch with case lines one level out, and try
// with catch lines one level out.
#include "runtime/interpreter/indentRT.h"

#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <string>

const IndentKey skeys[12] = {
    {"if", 2, indentif},
    {"on", 2, indenton},
    {"end", 3, indentend},
    {"try", 3, indenttry},
    {"case", 4, indentcase},
    {"else", 4, indentelse},
    {"then", 4, indentthen},
    {"catch", 5, indentcatch},
    {"switch", 6, indentswitch},
    {"repeat", 6, indentrepeat},
    {"function", 8, indentfunction},
    {nullptr, 0, indentword},
};

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kQuote = 34;
constexpr Size kOutputChunk = 16000;
constexpr int16_t kNoStop = -1;

struct IndentPass {
    std::string text;  // the input
    int32_t in = 0;    // copied (or, live, passed) up to here
    int32_t scan = 0;  // words read up to here
    Handle out{};
    int32_t outlen = 0;
    bool toobig = false;
    int16_t level = 0;
    int16_t tabsize = 0;
    int32_t selstart = 0, selend = 0;
    int32_t wordstart = 0, wordend = 0;
    // Live mode.
    bool live = false;
    bool twobyte = false;
    WEReference we = 0;
    int32_t lines = 0;
    int32_t line = 0;
    bool linestart = true;
    bool needsupdate = false;
};

int32_t size(const IndentPass& p) {
    return int32_t(p.text.size());
}

uint8_t at(const IndentPass& p, int32_t i) {
    return uint8_t(p.text[size_t(i)]);
}

// The bytes of the character at i: a lead byte of a two-byte character takes the next one in live
// two-byte mode.
int32_t charlen(const IndentPass& p, int32_t i) {
    return p.twobyte && i + 1 < size(p) && intlleadbyte(at(p, i)) ? 2 : 1;
}

void raise(IndentPass& p, int16_t by) {
    if (p.level != 0) p.level = int16_t(p.level + by);
}

void lower(IndentPass& p, int16_t by) {
    p.level = p.level > by ? int16_t(p.level - by) : 0;
}

void put(IndentPass& p, uint8_t c) {
    if (p.live || p.toobig) return;
    if (p.outlen >= GetHandleSize(p.out)) {
        SetHandleSize(p.out, GetHandleSize(p.out) + kOutputChunk);
        if (MemError()) {
            p.toobig = true;
            return;
        }
    }
    HandlePtr(p.out)[p.outlen++] = c;
}

// ---- reading words ----

int16_t keywordcode(const IndentPass& p, int32_t start, int32_t end) {
    int32_t n = end - start;
    for (const IndentKey* k = skeys; k->text; k++) {
        if (k->length != n) continue;
        bool same = true;
        for (int32_t i = 0; i < n && same; i++) same = lowertable[at(p, start + i)] == uint8_t(k->text[i]);
        if (same) return k->code;
    }
    return indentword;
}

int16_t getaword(IndentPass& p) {
    int32_t i = p.scan, n = size(p);
    for (;;) {
        while (i < n && at(p, i) == kSpace) i++;
        if (i < n && at(p, i) == kContinuationChar) {
            while (i < n && at(p, i) != kCR) i++;
            if (i < n) i++;
            continue;
        }
        break;
    }
    p.scan = i;
    if (i >= n) {
        p.wordstart = p.wordend = n;
        return indentendtext;
    }
    if (at(p, i) == kQuote) {
        i++;
        while (i < n && at(p, i) != kQuote && at(p, i) != kCR) i += charlen(p, i);
        if (i < n && at(p, i) == kQuote) i++;
    }
    int32_t start = i;
    while (i < n) {
        uint8_t c = at(p, i);
        if (c == kSpace || c == kCR || c == kContinuationChar || c == kQuote) break;
        i += charlen(p, i);
    }
    p.wordstart = start;
    p.wordend = i;
    p.scan = i;
    if (i == start) {
        if (i >= n) return indentendtext;
        if (at(p, i) == kCR) {
            p.scan = i + 1;
            return indentendline;
        }
        return indentword;
    }
    if (i - start >= 2 && at(p, start) == '-' && at(p, start + 1) == '-') return indentendline;
    return keywordcode(p, start, i);
}

// ---- copying ----

// Writes the indentation of a line that begins here and passes over its leading spaces; live, stores
// the level in the line table instead.
void startline(IndentPass& p, int16_t level) {
    if (p.live) {
        if (!p.linestart) return;
        p.linestart = false;
        if (p.line < p.lines) {
            TextEngineSeam& te = textengine();
            if (te.WEGetLineLevel(p.line, p.we) != level) p.needsupdate = true;
            te.WESetLineLevel(p.line, level, p.we);
        }
        while (p.in < size(p) && at(p, p.in) == kSpace) p.in++;
        return;
    }
    if (p.outlen == 0 || HandlePtr(p.out)[p.outlen - 1] != kCR) return;
    int32_t spaces = int32_t(level) * p.tabsize;
    for (int32_t k = 0; k < spaces; k++) {
        if (p.selstart >= p.outlen) p.selstart++;
        if (p.selend >= p.outlen) p.selend++;
        put(p, kSpace);
    }
    while (p.in < size(p) && at(p, p.in) == kSpace) {
        if (p.selstart > p.outlen) p.selstart--;
        if (p.selend > p.outlen) p.selend--;
        p.in++;
    }
}

// Copies the rest of the line (toscan false) or up to the scan offset (toscan true), going on through
// continued lines; then words are read again from where the copy stopped.
void copyline(IndentPass& p, bool toscan) {
    startline(p, p.level);
    bool quoted = false, comment = false, continued = false;
    int32_t n = size(p);
    while (p.in < n && !(toscan && p.in >= p.scan)) {
        uint8_t c = at(p, p.in);
        if (c == kCR) {
            put(p, c);
            p.in++;
            if (p.live) {
                p.line++;
                p.linestart = true;
            }
            if (!continued && !toscan) break;
            startline(p, int16_t(p.level + (continued ? 1 : 0)));
            quoted = comment = continued = false;
            continue;
        }
        if (c == kQuote) quoted = !quoted;
        if (!quoted && !comment) {
            if (c == '-' && p.in + 1 < n && at(p, p.in + 1) == '-') comment = true;
            if (c == kContinuationChar) continued = true;
        }
        int32_t len = charlen(p, p.in);
        for (int32_t k = 0; k < len; k++) put(p, at(p, p.in + k));
        p.in += len;
    }
    p.scan = p.in;
}

void copyrest(IndentPass& p) {
    while (p.in < size(p)) copyline(p, false);
}

// Gives the word just read back: reading resumes where the copy stands.
void unread(IndentPass& p) {
    p.scan = p.in;
}

bool sameword(const IndentPass& p, const std::string& name) {
    if (int32_t(name.size()) != p.wordend - p.wordstart) return false;
    for (size_t i = 0; i < name.size(); i++)
        if (lowertable[at(p, p.wordstart + int32_t(i))] != lowertable[uint8_t(name[i])]) return false;
    return true;
}

// ---- statements and blocks ----

int16_t dostatement(IndentPass& p, int16_t stop);
int16_t statementfrom(IndentPass& p, int16_t code);
void domulti(IndentPass& p);
void domultielse(IndentPass& p);

// The statement after "else" on its line (already read): a block or statement of its own.
void afterelse(IndentPass& p) {
    int16_t c = getaword(p);
    if (c == indentendline || c == indentendtext) {
        copyline(p, false);
        domultielse(p);
    } else {
        statementfrom(p, c);
    }
}

// After a complete then-part: blank and comment lines are passed over; a line that starts with "else"
// carries on the if; anything else ends it.
void elsecheck(IndentPass& p) {
    for (;;) {
        int16_t c = getaword(p);
        if (c == indentendline) {
            copyline(p, false);
            continue;
        }
        if (c == indentelse) {
            copyline(p, true);
            afterelse(p);
        } else {
            unread(p);
        }
        return;
    }
}

// A one-line then-part: read to the end of its line, taking an "else" there.
void onelinethen(IndentPass& p) {
    for (;;) {
        int16_t c = getaword(p);
        if (c == indentelse) {
            copyline(p, true);
            afterelse(p);
            return;
        }
        if (c == indentendline || c == indentendtext) break;
    }
    copyline(p, false);
    elsecheck(p);
}

// What follows "then" on its line (the copy stands just after the then).
bool afterthen(IndentPass& p) {
    int16_t c = getaword(p);
    switch (c) {
    case indentendline:
    case indentendtext:
        copyline(p, false);
        domulti(p);
        return true;
    case indentif:
        return false;  // read on as part of the same if
    case indentrepeat:
    case indentswitch:
    case indenttry:
        statementfrom(p, c);
        return true;
    default:
        onelinethen(p);
        return true;
    }
}

void ifblock(IndentPass& p) {
    for (;;) {
        int16_t c;
        do c = getaword(p);
        while (c != indentthen && c != indentendline && c != indentendtext && c != indentif &&
               c != indentelse);
        if (c == indentthen) {
            copyline(p, true);
            if (afterthen(p)) return;
            continue;
        }
        if (c == indentif || c == indentelse) {
            raise(p, 1);
            copyrest(p);
            return;
        }
        // The line ends before then: then may stand at the start of a later line.
        copyline(p, false);
        for (;;) {
            c = getaword(p);
            if (c == indentendline) {
                copyline(p, false);
                continue;
            }
            break;
        }
        if (c != indentthen) {
            unread(p);
            raise(p, 1);
            copyrest(p);
            return;
        }
        copyline(p, true);
        c = getaword(p);
        if (c == indentendline || c == indentendtext) {
            copyline(p, false);
            domulti(p);
        } else {
            statementfrom(p, c);
            elsecheck(p);
        }
        return;
    }
}

// The then-block: its else line stands one level out; "end if" closes it.
// An "end" inside an if's block: "end if" closes the block on its own line; any other end is copied with
// the rest of its line.
void endofblock(IndentPass& p) {
    if (getaword(p) == indentif) {
        lower(p, 1);
        copyline(p, false);
    } else {
        copyrest(p);
    }
}

void domulti(IndentPass& p) {
    raise(p, 1);
    for (;;) {
        int16_t c = dostatement(p, indentelse);
        if (c == indentendtext) return;
        if (c == indentelse) {
            lower(p, 1);
            int16_t iflevel = p.level;
            copyline(p, true);
            c = getaword(p);
            if (c == indentendline || c == indentendtext) {
                copyline(p, false);
                p.level = iflevel;
                domultielse(p);
            } else {
                statementfrom(p, c);
            }
            return;
        }
        if (c == indentend) {
            endofblock(p);
            return;
        }
    }
}

void domultielse(IndentPass& p) {
    raise(p, 1);
    for (;;) {
        int16_t c = dostatement(p, indentend);
        if (c == indentendtext) return;
        if (c == indentelse) {
            copyrest(p);
            return;
        }
        if (c == indentend) {
            endofblock(p);
            return;
        }
    }
}

void repeatblock(IndentPass& p) {
    copyline(p, false);
    raise(p, 1);
    for (;;) {
        int16_t c = dostatement(p, indentend);
        if (c == indentendtext) return;
        if (c == indentend) break;
    }
    if (getaword(p) == indentrepeat) {
        lower(p, 1);
        copyline(p, false);
    } else {
        copyrest(p);
    }
}

// switch and try: the body two levels in, case (catch) lines one level in, closed by "end switch"
// ("end try").
void twolevelblock(IndentPass& p, int16_t inner, int16_t closer) {
    int16_t head = p.level;
    copyline(p, false);
    raise(p, 2);
    for (;;) {
        int16_t c = dostatement(p, indentend);
        if (c == indentendtext) return;
        if (c == inner) {
            int16_t body = p.level;
            lower(p, 1);
            copyline(p, false);
            p.level = body;
            continue;
        }
        if (c == indentend) break;
    }
    if (getaword(p) == closer) {
        p.level = head;
        copyline(p, false);
    } else {
        copyrest(p);
    }
}

void handlerblock(IndentPass& p) {
    int16_t c = getaword(p);
    if (c == indentendline || c == indentendtext || p.level != 0) {
        copyrest(p);
        return;
    }
    std::string name = p.text.substr(size_t(p.wordstart), size_t(p.wordend - p.wordstart));
    copyline(p, false);
    p.level = int16_t(p.level + 1);
    for (;;) {
        c = dostatement(p, indentend);
        if (c == indentendtext) return;
        if (c == indentend) break;
    }
    getaword(p);
    if (sameword(p, name)) {
        lower(p, 1);
        copyline(p, false);
    } else {
        copyrest(p);
    }
}

// A statement whose first word has been read.
int16_t statementfrom(IndentPass& p, int16_t code) {
    switch (code) {
    case indentendline:
    case indentword:
        copyline(p, false);
        break;
    case indenton:
    case indentfunction:
        handlerblock(p);
        break;
    case indentif:
        ifblock(p);
        break;
    case indentrepeat:
        repeatblock(p);
        break;
    case indentswitch:
        twolevelblock(p, indentcase, indentswitch);
        break;
    case indenttry:
        twolevelblock(p, indentcatch, indenttry);
        break;
    default:
        break;  // else, end, then, case, catch: the caller's block rule takes the line
    }
    return code;
}

int16_t dostatement(IndentPass& p, int16_t stop) {
    int16_t code = getaword(p);
    if (code == stop || code == indentendtext) return code;
    return statementfrom(p, code);
}

int16_t cappedwidth(int16_t width) {
    return width < 0 ? 0 : width > kIndentMaxWidth ? kIndentMaxWidth : width;
}

// Runs the statements of the whole text, then copies what is left line by line.
void runpass(IndentPass& p) {
    if (p.tabsize == 0) {
        copyrest(p);
        return;
    }
    while (dostatement(p, kNoStop) != indentendtext) {
    }
    copyrest(p);
}

void beep() {
    messageboxseam().TVBeep(1);
}

}  // namespace

Handle indent(Handle script, int32_t* selstart, int32_t* selend, int16_t width, int16_t replace) {
    IndentPass p;
    p.tabsize = cappedwidth(width);
    p.out = NewHandle(kOutputChunk);
    if (!p.out || !validhandle(script)) {
        if (p.out) DisposeHandle(p.out);
        beep();
        return nilhandle;
    }
    Size n = GetHandleSize(script);
    if (MemError()) {
        DisposeHandle(p.out);
        beep();
        return nilhandle;
    }
    p.text.assign(reinterpret_cast<const char*>(HandlePtr(script)), size_t(n));
    p.selstart = *selstart < 0 ? 0 : *selstart;
    p.selend = *selend > n ? n : *selend;
    if (p.selstart < n && at(p, p.selstart) == kSpace) {
        int32_t moved = p.selstart;
        while (moved < n && at(p, moved) == kSpace) moved++;
        if (p.selend == p.selstart - 1)
            p.selend = moved - 1;
        else if (p.selend < moved)
            p.selend = moved;
        p.selstart = moved;
    }

    runpass(p);
    if (p.outlen > 0 && HandlePtr(p.out)[p.outlen - 1] == kCR)
        for (int32_t k = int32_t(p.level) * p.tabsize; k > 0; k--) put(p, kSpace);

    if (p.toobig) {
        beep();
        if (replace) {
            DisposeHandle(p.out);
            return nilhandle;
        }
        SetHandleSize(p.out, p.outlen);
        return p.out;
    }
    *selstart = p.selstart;
    *selend = p.selend;
    if (replace) {
        SetHandleSize(script, p.outlen);
        if (MemError() == 0) std::memcpy(HandlePtr(script), HandlePtr(p.out), size_t(p.outlen));
        DisposeHandle(p.out);
        return nilhandle;
    }
    SetHandleSize(p.out, p.outlen);
    return p.out;
}

Handle xtv4indent(Handle script, int32_t selstart, int32_t selend, int16_t width) {
    indent(script, &selstart, &selend, width, 1);
    return nilhandle;
}

int16_t xtv3indent(Handle script, int16_t* selstart, int16_t* selend, int16_t width) {
    int32_t start = *selstart, end = *selend;
    indent(script, &start, &end, width, 1);
    *selstart = int16_t(start);
    *selend = int16_t(end);
    return *selend;
}

void PscriRTautoindentproc(int32_t, int32_t, WEReference we) {
    TextEngineSeam& te = textengine();
    Handle text = te.WEGetText(we);
    if (!validhandle(text)) {
        beep();
        return;
    }
    Size n = GetHandleSize(text);
    if (MemError()) {
        beep();
        return;
    }
    IndentPass p;
    p.live = true;
    p.we = we;
    p.twobyte = te.WEIsTwoByte(we) && twobytemode();
    p.lines = te.WECountLines(we);
    p.tabsize = cappedwidth(te.WEGetAutoIndentSize(we));
    p.text.assign(reinterpret_cast<const char*>(HandlePtr(text)), size_t(n));
    runpass(p);
    if (p.needsupdate) te.WEInvalidateView(we);
}
