// Storing values into cells and formatting.
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/types/atom.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdio>
#include <cstring>

namespace {
void setinline(fred* cell, const void* bytes, int n) {
    if (n > kFredInlineMax) n = kFredInlineMax;
    if (n > 0) std::memcpy(cell->text + 1, bytes, size_t(n));
    cell->text[0] = uint8_t(n);
    cell->type = kFredShortText;
}

// Gives the cell a text handle of n bytes (its own resized, else a new one); false when there is none.
bool sizetexthand(fred* cell, Size n) {
    if (validhandle(cell->texthand)) return DebugSetHandleSize(cell->texthand, n) == noErr;
    cell->texthand = DebugNewHandle(n);
    return validhandle(cell->texthand);
}

// Stores text: inline when it fits, else in the text handle. False when no handle could be had.
bool settext(fred* cell, const uint8_t* bytes, int n) {
    if (n <= kFredInlineMax) {
        setinline(cell, bytes, n);
        return true;
    }
    if (!sizetexthand(cell, n)) return false;
    std::memcpy(HandlePtr(cell->texthand), bytes, size_t(n));
    cell->type = kFredHandText;
    return true;
}

// The plain text of an integral number laid out under the number format: leading zeros up to formlead
// digits, a point when the format has fixed or optional decimals to show, formtrail fixed decimals and at
// most formpound further ones. Never more than 255 bytes.
void layoutinteger(ConstStr255Param s, StringPtr out) {
    const ValueCoreOwn& fmt = valuecoreown();  // the number format's counts
    int len = s[0], i = 1;
    uint8_t buf[256];
    int o = 0;
    auto put = [&](uint8_t c) {
        if (o < 255) buf[o++] = c;
    };
    if (len > 0 && s[1] == '-') {
        put('-');
        i = 2;
    }
    int intstart = i, intend = i;
    while (intend <= len && s[intend] != '.') intend++;
    while (intend - intstart > 1 && s[intstart] == '0') intstart++;
    int fracstart = intend + 1, fracend = len;
    while (fracend >= fracstart && s[fracend] == '0') fracend--;
    int frac = fracend >= fracstart ? fracend - fracstart + 1 : 0;
    for (int z = fmt.formlead - (intend - intstart); z > 0; z--) put('0');
    for (int k = intstart; k < intend; k++) put(s[k]);
    if (fmt.formdeci && (fmt.formtrail > 0 || (fmt.formpound > 0 && frac > 0))) put('.');
    int f = 0;
    for (int t = 0; t < fmt.formtrail; t++) put(f < frac ? s[fracstart + f++] : uint8_t('0'));
    for (int p = 0; p < fmt.formpound && f < frac; p++) put(s[fracstart + f++]);
    std::memcpy(out + 1, buf, size_t(o));
    out[0] = uint8_t(o);
}

// Appends with the platform's call, asking the memory-pressure hook and retrying once when it fails.
OSErr appendbytes(Handle h, const void* bytes, Size n) {
    OSErr err = PtrAndHand(bytes, h, n);
    if (err == memFullErr && nomemory(n) == 0) err = PtrAndHand(bytes, h, n);
    return err;
}

OSErr appendhand(Handle src, Handle dst) {
    OSErr err = HandAndHand(src, dst);
    if (err == memFullErr && nomemory(GetHandleSize(src)) == 0) err = HandAndHand(src, dst);
    return err;
}

fred* itcell(Handle vartable) {
    return handfred(mainglobals.hooks.variables.itcell(vartable));
}
}  // namespace

namespace {

// numbercellchars' every case, and the one of a number laid out under the number format, or written by
// the bundle's formatter. Out of line, so that the plain whole number's text pays for none of its
// frame.
[[gnu::noinline]] size_t numbercellformatted(const fred* cell, uint8_t* out) {
    const bool laid = !wholenumbersplain();
    const int16_t places = cell->type == kFredFraction ? 37 : 0;
    if (!laid && nsdplainwhole(&cell->number, places))
        return nsdplainwords(&cell->number, reinterpret_cast<char*>(out));
    Str255 text;
    text[0] = 0;
    if (nsd2string(&cell->number, text, places) == 0 && laid) {
        Str255 plain;
        std::memcpy(plain, text, size_t(text[0]) + 1);
        layoutinteger(plain, text);
    }
    std::memcpy(out, text + 1, text[0]);
    return text[0];
}

}  // namespace

size_t numbercellchars(const fred* cell, uint8_t* out) {
    // An integer's plain text (a sign, digits, no leading zero) is its own layout unless the format
    // asks for more leading digits or for fixed decimals; the commonest is written at once, as
    // nsd2string writes it. The format's record is read where it is made already, so that this case
    // keeps no registers for its making: numbercellformatted makes it.
    const ValueCoreOwn* fmt = mainglobals.own.valuecore.get();
    if (fmt && wholenumbersplainof(*fmt) &&
        nsdplainwhole(&cell->number, cell->type == kFredFraction ? 37 : 0))
        return nsdplainwords(&cell->number, reinterpret_cast<char*>(out));
    return numbercellformatted(cell, out);
}

void numbercelltext(const fred* cell, StringPtr out) {
    out[0] = uint8_t(numbercellchars(cell, out + 1));
}

bool numbercelllong(const fred* cell, int32_t* out) {
    if (cell->type != kFredInteger || !wholenumbersplain() || !nsdplainwhole(&cell->number, 0)) return false;
    // stringtolong reads at most INT32_MAX in magnitude, either sign.
    int64_t v = 0;
    if (!nsdsmallwhole(&cell->number, &v) || v < -int64_t(INT32_MAX) || v > int64_t(INT32_MAX)) return false;
    *out = int32_t(v);
    return true;
}

int16_t formatfred(fred* cell, int16_t want) {
    if (cell->type == want) return 0;
    switch (cell->type) {
    case kFredBool:
        if (cell->flag)
            setinline(cell, "true", 4);
        else
            setinline(cell, "false", 5);
        break;
    case kFredUpDown:
        if (cell->flag)
            setinline(cell, "down", 4);
        else
            setinline(cell, "up", 2);
        break;
    case kFredInteger:
    case kFredFraction: {
        Str255 s;
        numbercelltext(cell, s);
        if (!settext(cell, s + 1, s[0])) return 1;
        break;
    }
    case kFredHandText:
    case kFredShortText:
        break;
    default:
        // A cell of no known type reads as empty text.
        setinline(cell, "", 0);
        break;
    }
    if (want == kFredHandText && cell->type == kFredShortText) {
        int n = cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
        if (!sizetexthand(cell, n)) return 1;
        if (n) std::memcpy(HandlePtr(cell->texthand), cell->text + 1, size_t(n));
        cell->type = kFredHandText;
    } else if (want == kFredShortText && cell->type == kFredHandText) {
        Size n = validhandle(cell->texthand) ? GetHandleSize(cell->texthand) : 0;
        if (n <= kFredInlineMax) {
            const uint8_t* p = n ? HandlePtr(cell->texthand) : nullptr;
            while (n > 0 && p[n - 1] == 0) n--;
            setinline(cell, p, n);
        }
    }
    return 0;
}

int16_t givehandtonewfred(Handle h, fred* cell) {
    disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredHandText;
    cell->texthand = h;
    formatfred(cell, kFredShortText);
    return 0;
}

void setfredsize(fred* cell, int32_t length) {
    if (cell->kind == kFredConstant) return;
    if (length < 0) length = 0;
    if (cell->type != kFredHandText)
        formatfred(cell, length <= kFredInlineMax ? kFredShortText : kFredHandText);
    if (cell->type == kFredHandText) {
        if (validhandle(cell->texthand))
            DebugSetHandleSize(cell->texthand, length);
        else
            cell->texthand = DebugNewHandleClear(length);
    } else if (length <= kFredInlineMax) {
        cell->text[0] = uint8_t(length);
    }
}

OSErr fredandhand(fred* cell, Handle h) {
    if (formatfred(cell, kFredHandText)) return memFullErr;
    return appendhand(cell->texthand, h);
}

OSErr fredandfred(fred* source, fred* destination) {
    if (destination->kind == kFredConstant) return noErr;
    if (formatfred(source, kFredHandText) || formatfred(destination, kFredHandText)) return memFullErr;
    return appendhand(source->texthand, destination->texthand);
}

void appendstrfred(fred* cell, ConstStr255Param s) {
    if (cell->kind == kFredConstant || formatfred(cell, kFredHandText)) return;
    appendbytes(cell->texthand, s + 1, s[0]);
}

void appendcharfred(fred* cell, uint8_t c) {
    if (cell->kind == kFredConstant || formatfred(cell, kFredHandText)) return;
    appendbytes(cell->texthand, &c, 1);
}

int32_t replacefred(fred* cell, const char* find, const char* replacement) {
    int32_t flen = int32_t(std::strlen(find)), rlen = int32_t(std::strlen(replacement));
    if (flen == 0 || formatfred(cell, kFredHandText)) return 0;
    int32_t count = 0, offset = 0;
    for (;;) {
        int32_t next = Munger(cell->texthand, offset, find, flen, replacement, rlen);
        if (next < 0) break;
        count++;
        offset = next;
    }
    return count;
}

int16_t striprefixfred(fred* cell, const char* prefix) {
    if (cell->type <= kFredUpDown) formatfred(cell, kFredShortText);
    if (int16_t err = formatfred(cell, kFredHandText)) return err;
    int32_t plen = int32_t(std::strlen(prefix));
    Size n = GetHandleSize(cell->texthand);
    if (plen > n) return 0;
    const uint8_t* p = HandlePtr(cell->texthand);
    if (stringoff(p, n, reinterpret_cast<const uint8_t*>(prefix), plen) != 1) return 0;
    if (plen == 0) return 0;
    std::memmove(HandlePtr(cell->texthand), p + plen, size_t(n - plen));
    return DebugSetHandleSize(cell->texthand, n - plen);
}

int16_t rectofred(const Rect* r, fred* cell) {
    formatfred(cell, kFredShortText);
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%hd,%hd,%hd,%hd", r->left, r->top, r->right, r->bottom);
    setinline(cell, buf, n);
    return 0;
}

int16_t stringtofred(ConstStr255Param s, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    int n = s[0];
    if (n <= kFredInlineMax) {
        setinline(cell, s + 1, n);
        return 0;
    }
    if (nomemory(n) != 0) return kErrNoMemory;
    if (!validhandle(cell->texthand)) {
        cell->texthand = DebugNewHandle(n);
        if (!validhandle(cell->texthand)) return kErrNoMemory;
    }
    if (DebugSetHandleSize(cell->texthand, n) != noErr) return kErrNoMemory;
    std::memcpy(HandlePtr(cell->texthand), s + 1, size_t(n));
    cell->type = kFredHandText;
    return 0;
}

void atomtofred(const Atom* atom, const uint8_t* scripttext, fred* cell) {
    if (cell->kind == kFredConstant || !atom) return;
    if (atom->text) {
        stringtofred(atom->text, cell);
        return;
    }
    Str255 s;
    int32_t n = atom->length;
    if (n < 0 || !scripttext) n = 0;
    if (n > 255) n = 255;
    if (n) std::memcpy(s + 1, scripttext + atom->offset, size_t(n));
    s[0] = uint8_t(n);
    stringtofred(s, cell);
}

int16_t handtofred(Handle h, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    if (!validhandle(h)) return 1;
    Size n = GetHandleSize(h);
    if (nomemory(n) != 0) return kErrNoMemory;
    if (n <= kFredInlineMax) {
        setinline(cell, HandlePtr(h), n);
        return 0;
    }
    if (!validhandle(cell->texthand)) {
        cell->texthand = DebugNewHandle(n);
        if (!validhandle(cell->texthand)) return kErrNoMemory;
    }
    OSErr err = handtohand(h, cell->texthand);
    if (err == noErr) cell->type = kFredHandText;
    return err;
}

int16_t stringtoit(ConstStr255Param s, Handle vartable) {
    fred* it = itcell(vartable);
    return it ? stringtofred(s, it) : 0;
}

int16_t handtoit(Handle h, Handle vartable) {
    fred* it = itcell(vartable);
    return it ? handtofred(h, it) : 0;
}
