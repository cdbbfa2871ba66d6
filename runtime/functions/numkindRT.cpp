// Number kinds and writing numbers by kind (see numkindRT.h). The bridge's formatters do the writing;
// this file maps the kinds to their styles, hands the decimal over whole (the formatter receives its
// digits as text, so none of the 38 is lost) and brings the text back in the runtime's encoding.
#include "runtime/functions/numkindRT.h"

#include "platform/foundation/NumberFormatter.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cctype>
#include <cstring>

namespace {

struct KindRow {
    const char* name;
    int16_t kind;
    int16_t style;  // -1: none
};
constexpr KindRow kKinds[] = {
    {"decimal", kNumberKindDecimal, kFormatterDecimalStyle},
    {"currency", kNumberKindCurrency, kFormatterCurrencyStyle},
    {"percent", kNumberKindPercent, kFormatterPercentStyle},
    {"words", kNumberKindWords, kFormatterSpellOutStyle},
    {"scientific", kNumberKindScientific, kFormatterScientificStyle},
    {"any", kNumberKindAny, -1},
};

bool twobytemode() {
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

bool validstyle(int16_t style) {
    return style >= kFormatterNoStyle && style <= kFormatterSpellOutStyle;
}

// The formatted string's text into the cell: in two-byte mode at most 255 bytes of UTF-8 converted to
// the script's encoding, else the string in the runtime's encoding. 0 or the store's error.
int16_t storeformatted(CFStringRef s, fred* cell) {
    if (!twobytemode()) return CFStringtofred(s, cell);
    Str255 text{};
    if (int16_t err = cfstrtotwobytestr(s, text)) return err;
    return stringtofred(text, cell);
}

// The string as a short string (released here); 0, or 1 when there is none.
int16_t tostring(CFStringRef s, StringPtr out) {
    if (!s) return 1;
    cfstringtostring(s, out);
    CFRelease(s);
    return 0;
}

}  // namespace

bool isnumberkind(int16_t code) {
    for (const KindRow& r : kKinds)
        if (r.kind == code) return true;
    return false;
}

int16_t numberkindstyle(int16_t kind) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return r.style;
    return -1;
}

int16_t numberkindtoform(ConstStr255Param name) {
    if (!name) return 0;
    for (const KindRow& r : kKinds) {
        const size_t n = std::strlen(r.name);
        if (name[0] != n) continue;
        size_t i = 0;
        while (i < n && std::tolower(name[1 + i]) == r.name[i]) i++;
        if (i == n) return r.kind;
    }
    return 0;
}

int16_t doformatnumber(fred* source, fred* result, int16_t kind, ConstStr255Param usingtext) {
    NSDecimal d;
    if (fredtonsdecimal(source, &d)) return 0;
    const int16_t style = numberkindstyle(kind);
    if (style < 0) return 0;
    CFStringRef s = nsdCreateFormattedString(&d, style, usingtext);
    if (!s) return 0;
    const int16_t err = storeformatted(s, result);
    CFRelease(s);
    return err == 0 ? 1 : 0;
}

int16_t convertnumberhandle(Handle h, int16_t kind, ConstStr255Param usingtext, NumberConvert convert) {
    if (kind == 0 || !validhandle(h)) return paramErr;
    fred source{};
    if (handtonewfred(h, &source)) return paramErr;
    fred result{};
    textonewfred("", &result);
    int16_t err = paramErr;
    if (convert(&source, &result, kind, usingtext)) err = fredtohand(&result, h);
    disposfred(&source);
    disposfred(&result);
    return err;
}

int16_t formatnumber(Handle h, ConstStr255Param kindname, ConstStr255Param usingtext) {
    const int16_t kind = numberkindtoform(kindname);
    // Only the decimal and currency kinds honour a named locale.
    if (kind != kNumberKindDecimal && kind != kNumberKindCurrency) usingtext = nullptr;
    return convertnumberhandle(h, kind, usingtext, doformatnumber);
}

int16_t NSDecimalToFormattedString(const NSDecimal* value, int16_t style, ConstStr255Param usingtext,
                                   StringPtr out) {
    if (!value || !out) return paramErr;
    out[0] = 0;
    if (!validstyle(style)) {
        putresultitem(kResultBadNumberStyle);
        return 1;
    }
    if (style == kFormatterScientificStyle)
        return tostring(nsdCreateScientificString(value, numtrail(), numpound()), out);
    return tostring(nsdCreateFormattedString(value, style, usingtext), out);
}

int16_t NSDecimalToStringWithFormat(const NSDecimal* value, int16_t style, int16_t mode, int16_t behaviour,
                                    ConstStr255Param usingtext, ConstStr255Param format, StringPtr out) {
    if (!value || !out) return paramErr;
    out[0] = 0;
    if (behaviour == 0) behaviour = kFormatterBehaviorStyle;
    if (!validstyle(style)) {
        putresultitem(kResultBadNumberStyle);
        return 1;
    }
    return tostring(nsdLegacyCreateStringWithFormat(value, style, mode, behaviour, usingtext, format), out);
}
