// Cells as keywords, token lists, dates, UUIDs, colours and preference values; the globals' size.
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/types/errors.h"

#include "platform/text/LongDate.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/types/atomids.h"
#include "runtime/types/atom.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

constexpr int32_t kStartAtoms = 32;
// Added for each global on top of its text and name: a 10-byte text in a global named "abc" counts
// 10 + 3 + 152 = 165.
constexpr int32_t kGlobalOverhead = 152;

// The shape of a UUID's 36 characters: hex digits in groups of 8, 4, 4, 4 and 12, the groups joined by
// hyphens. A hex digit is 0-9, a-f or A-F.
bool uuidshape(const uint8_t* p) {
    // Reads 36 bytes without knowing the text's length, so the caller has to check the size first.
    for (int32_t i = 0; i < 36; i++) {
        const uint8_t c = p[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Ids that getoken returns as they stand, without evaluating; any other token is taken as the
// start of an expression.
bool keywordtoken(int32_t id) {
    return id == atom_endofline || isatomobject(id) || isatomproperty(id) || isatomconstant(id) ||
           isatomnameform(id);
}

// A new token list with room for the first tokens, lexed from the stop handle.
int16_t lex(Handle stop, Handle* list) {
    *list = DebugNewHandle(Size(kStartAtoms * sizeof(Atom)));
    // The handle is already in *list when the lexer runs, so after a lexer error the caller still
    // holds it and must dispose it.
    if (!validhandle(*list)) return kErrNoMemory;
    return mainglobals.hooks.lex.lex(stop, *list);
}

// Reads the date, then moves a date without a time of day to the given hour, minute and second.
int16_t datewithdefaulttime(fred* cell, CFDateRef* out, int16_t hour, int16_t minute, int16_t second) {
    *out = nullptr;
    int64_t local = 0;
    if (mainglobals.hooks.value.longdate(cell, &local, 1) != 0) return kErrNotADate;
    Handle copy{};
    // strchr needs a closing NUL, which goes onto a copy so that the cell's text stays as it is.
    // When the first step fails there is no copy yet, hence the check before disposing.
    if (formatfred(cell, kFredHandText) != 0 || handtonewh(cell->texthand, &copy) != 0 ||
        nullterminate(copy) != noErr) {
        if (validhandle(copy)) DebugDisposeHandle(copy);
        return kErrNoMemory;
    }
    // A colon anywhere in the text counts as a time of day: "2024-05-01 13:30" keeps its 13:30,
    // while "2024-05-01" gets the default hour, minute and second.
    const bool hastime = std::strchr(reinterpret_cast<const char*>(HandlePtr(copy)), ':') != nullptr;
    DebugDisposeHandle(copy);
    if (!hastime) {
        LongDateRec date;
        LongSecondsToDate(&local, &date);
        date.hour = hour;
        date.minute = minute;
        date.second = second;
        LongDateToSeconds(&date, &local);
    }
    // The default time is set in local time, so the conversion to absolute time has to come after
    // it.
    CFAbsoluteTime at = 0;
    UCConvertLongDateTimeToCFAbsoluteTime(local, &at);
    *out = CFDateCreate(kCFAllocatorDefault, at);
    return *out ? 0 : kErrNotADate;
}

// One component of getRGBColor: evaluates the expression at *atom and reads it as 0 to 255.
int16_t component(ScriptContext* context, const Handle list, int32_t* atom, const uint8_t* script,
                  void* target, int32_t* value) {
    fred cell{};
    int32_t used = 0;
    // Worked out anew from the index on each call, so no address inside the list's handle is kept
    // from one component to the next.
    Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list)) + *atom;
    int16_t err = mainglobals.hooks.expression.list(context, atoms, script, target, &used, &cell);
    if (!err) err = fredtolong(&cell, value);
    // The cell is disposed and the index advanced before err is tested, so a failed evaluation
    // releases the cell too.
    disposfred(&cell);
    *atom += used;
    if (err) return err;
    // An out-of-range number is already in *value at this point; getRGBColor takes the value over
    // only when there is no error.
    if (*value < 0 || *value > 255) return kErrColourRange;
    return 0;
}

// 0 gives -1 and is raised to 0; 1 gives 255, 128 gives 32767 and 255 gives 65279.
uint16_t colourword(int32_t c) {
    return uint16_t(c * 256 - 1 < 0 ? 0 : c * 256 - 1);
}

}  // namespace

// *count tells the caller how many atoms were used: 1 for a keyword token, else whatever the
// evaluator reported, even when it failed and the answer is atom_unknown.
int16_t getoken(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count) {
    *count = 1;
    if (keywordtoken(atoms->id)) return int16_t(atoms->id);
    fred cell{};
    *count = 0;
    int16_t err = mainglobals.hooks.expression.list(context, atoms, script, target, count, &cell);
    if (err) {
        disposfred(&cell);
        return atom_unknown;
    }
    formatfred(&cell, kFredShortText);
    // word[0] is the length and the characters start at word[1]. Zero bytes at the end are dropped
    // before the lookup: "left" with one NUL after it goes from length 5 to 4 and can match.
    Str255 word;
    fredtostring(&cell, word);
    disposfred(&cell);
    while (word[0] > 0 && word[word[0]] == 0) word[0]--;
    return keywordid(word + 1, word[0]);
}

int16_t tokenizefred(fred* cell, Handle* list, Handle* text) {
    *list = nilhandle;
    if (text) *text = nilhandle;
    Handle stop{};
    if (formatfred(cell, kFredHandText) != 0) return kErrNoMemory;
    // The stop is appended to this copy, so the cell's text keeps its length and content.
    if (int16_t err = handtonewh(cell->texthand, &stop)) return err;
    if (appendstop(stop) != noErr) {
        DebugDisposeHandle(stop);
        return kErrNoMemory;
    }
    int16_t err = lex(stop, list);
    // The atoms point into the stopped copy (its end atoms at the stop itself): it goes to the caller
    // who reads them, and is freed here only when nobody will.
    if (text && !err)
        *text = stop;
    else
        DebugDisposeHandle(stop);
    return err;
}

int16_t fredtocinderellatime(fred* cell, CFDateRef* out) {
    return datewithdefaulttime(cell, out, 23, 59, 59);
}
int16_t fredtowitchinghour(fred* cell, CFDateRef* out) {
    return datewithdefaulttime(cell, out, 0, 0, 0);
}

int16_t validateuuidfred(fred* cell, int16_t strict) {
    // The result of formatfred is not used; the type test after it tells whether there is a text
    // handle to read.
    formatfred(cell, kFredHandText);
    if (cell->type != kFredHandText) return kErrNotAUUID;
    const Size n = GetHandleSize(cell->texthand);
    if (strict ? n != 36 : n < 36) return kErrNotAUUID;
    const uint8_t* p = HandlePtr(cell->texthand);
    // Byte 36 exists only when the size is above 36, which strict mode has already refused. A UUID
    // followed by ":ABPerson" has 45 bytes and passes only when not strict.
    if (n > 36 && p[36] != ':') return kErrNotAUUID;
    return uuidshape(p) ? 0 : kErrNotAUUID;
}

// Works in two rounds: the caller's atoms are evaluated to one text, then that text is lexed and
// its three components are evaluated one by one. *count belongs to the caller's atoms, `at` to the
// new list.
int16_t getRGBColor(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                    RGBColor* colour) {
    Handle text{};
    if (int16_t err = listonewh(context, atoms, script, target, count, &text)) return err;
    // Two commas make three items. "1,2" gives 2 and returns before *colour is written; errors
    // found later still reach the assignment at the end.
    int32_t items = 1;
    const Size n = GetHandleSize(text);
    for (Size i = 0; i < n; i++) items += HandlePtr(text)[i] == ',';
    if (items != 3) {
        DebugDisposeHandle(text);
        return kErrBadParameter;
    }
    int32_t rgb[3] = {0, 0, 0};
    Handle list{};
    // The text belongs to this function, so the stop goes straight onto it, after the commas have
    // been counted.
    int16_t err = appendstop(text) == noErr ? lex(text, &list) : kErrNoMemory;
    int32_t at = 0;
    for (int i = 0; i < 3 && !err; i++) {
        if (i > 0) {
            if (reinterpret_cast<const Atom*>(HandlePtr(list))[at].id != atom_comma) {
                err = kErrNoComma;
                break;
            }
            at++;
        }
        int32_t value = 0;
        err = component(context, list, &at, HandlePtr(text), target, &value);
        // With "0,7,300" the third component fails and rgb stays {0, 7, 0}, so the colour becomes
        // 0, 1791, 0.
        if (!err) rgb[i] = value;
    }
    *colour = RGBColor{colourword(rgb[0]), colourword(rgb[1]), colourword(rgb[2])};
    DebugDisposeHandle(text);
    if (validhandle(list)) DebugDisposeHandle(list);
    return err;
}

int16_t getglobalsize(int32_t* count, int32_t* size) {
    *count = 0;
    *size = 0;
    const Handle table = mainglobals.valuecore.globalvars;
    if (!validhandle(table)) return 0;
    // The table is an unbroken row of VarRecords, so its size gives their number.
    const int32_t n = GetHandleSize(table) / int32_t(sizeof(VarRecord));
    *count = n;
    // Summed in 64 bits and capped at INT32_MAX at the end, so a large total cannot wrap to a
    // negative size.
    int64_t total = 0;
    for (int32_t i = 0; i < n; i++) {
        VarRecord v;
        std::memcpy(&v, HandlePtr(table) + size_t(i) * sizeof v, sizeof v);
        // A record without a cell still adds its name and the fixed 152.
        if (fred* cell = handfred(v.cell)) total += getfredsize(cell);
        total += GetHandleSize(v.name) + kGlobalOverhead;
    }
    *size = int32_t(total > INT32_MAX ? INT32_MAX : total);
    return 0;
}

// value stays null when there is nothing to store, and CFPreferencesSetValue takes null as removal
// of the key. The cell itself is turned into text where text is needed, so a number stored as data
// is a text cell afterwards.
uint8_t CFPreferencesSetFredValue(CFStringRef key, fred* cell, CFStringRef application, CFStringRef user,
                                  CFStringRef host, int16_t asdata) {
    if (!cell) return 1;
    CFTypeRef value = nullptr;
    if (asdata) {
        if (cell->type != kFredHandText) formatfred(cell, kFredHandText);
        if (validhandle(cell->texthand))
            value =
                CFDataCreate(kCFAllocatorDefault, HandlePtr(cell->texthand), GetHandleSize(cell->texthand));
    } else {
        switch (cell->type) {
        case kFredInteger: {
            // A 32-bit number; one beyond 32 bits keeps all its digits as a 64-bit number.
            const int64_t wide = NSDecimalToLongLong(&cell->number);
            if (wide >= INT32_MIN && wide <= INT32_MAX) {
                const int32_t n = int32_t(wide);
                value = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &n);
            } else {
                value = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &wide);
            }
            break;
        }
        case kFredFraction: {
            const double d = nsdToDouble(&cell->number);
            value = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d);
            break;
        }
        case kFredBool:
        case kFredUpDown:
            value = cell->flag ? kCFBooleanTrue : kCFBooleanFalse;
            break;
        default: {
            // The remaining types are stored through their text. An empty text or a failed string
            // conversion leaves value null.
            formatfred(cell, kFredHandText);
            if (GetHandleSize(cell->texthand) > 0) {
                CFStringRef s = nullptr;
                if (fredtonewcfstring(cell, &s) == 0) value = s;
            }
            break;
        }
        }
    }
    CFPreferencesSetValue(key, value, application, user, host);
    if (value) CFRelease(value);
    return CFPreferencesSynchronize(application, user, host) ? 1 : 0;
}
