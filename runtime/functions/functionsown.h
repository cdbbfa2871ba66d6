// The built-in functions' own state between calls: what only this library's code reads and writes (the
// locale cache, the number reader's last answer, the number guess's buffer, the hardware reports),
// reached through functionsown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/cf/CFLocale.h"
#include "platform/memory/Memory.h"
#include "platform/memory/MacTypes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <array>

#include <cstdint>

// The locale cache (lcacheRT.h): the runtime's locale, the system and GMT zones and the date formatters.
struct LocaleCache {
    int16_t inited;  // 1 while built; -1 until its first use builds it (deferlcache)
    int16_t isLatin;
    CFLocaleRef enUSLocale;
    int32_t builds;
    CFDateFormatterRef isoFormatter;  // "yyyy-MM-dd HH:mm:ss ZZZ", en_US, GMT
    CFTimeZoneRef systemZone;
    CFTimeZoneRef gmtZone;
    CFLocaleRef systemLocale;
    CFLocaleRef userLocale;
    CFDateFormatterRef isoDateFormatter;  // "yyyy-MM-dd", en_US, GMT
    CFDateFormatterRef fullDate;
    CFDateFormatterRef longDate;
    CFDateFormatterRef mediumDate;
    CFDateFormatterRef shortDate;
    CFDateFormatterRef abbrevDate;
    CFDateFormatterRef isoTimeFormatter;  // "HH:mm:ss ZZZ", en_US, GMT
    CFDateFormatterRef fullTime;
    CFDateFormatterRef longTime;  // "h:mm:ss a" in every locale
    CFDateFormatterRef mediumTime;
    CFDateFormatterRef shortTime;
    CFDateFormatterRef shortTime2;
    uint8_t orderKnown;  // 0xFF once the short date's order is known
    uint8_t monthPos;
    uint8_t dayPos;
    uint8_t yearPos;
    char dateScanFormat[64];  // "%hd/%hd/%hd" with the short date's separator
};

struct FunctionsOwn {
    // ---- the dispatch table: the handler of every id of the function range, by id less
    // atom_firstfunction; the start-up fills it from the function rows of the libraries the program
    // links (sysfunRT.h), and sysfun reads it with one indexed load ----
    using Proc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                             fred* value);
    std::array<Proc, atom_lastfunction - atom_firstfunction + 1> procs{};
    // The merged rows of words outside the function range that are functions too (the script
    // function's word is a property's): each id once, in the order merged.
    struct OutsideRow {
        int32_t id;
        Proc proc;
    };
    std::array<OutsideRow, 8> outside{};
    size_t outsidecount = 0;

    Handle profilerplain{};  // the plain hardware report (CR line ends, NUL-terminated), once read
    Handle profilerxml{};    // the XML hardware report, once read
    LocaleCache lcache{};
    uint8_t gotclick = 0;  // a click came while the click function's queue was read
    // The number parts of the last style and locale the number reader asked for (numkindRT_read.cpp),
    // valid while the style, the locale, the locale cache's build count and the two-byte mode agree.
    int16_t partsstyle = -1;
    Str255 partsusing = {};
    int32_t partsbuild = -1;
    int16_t partstwobyte = -1;
    uint8_t partsdecimal = 0;
    uint8_t partsgrouping = 0;
    char partscurrency[32] = {};
    char partslocale[32] = {};
    // The number guess's copy of the text, made on first use, and its size.
    Handle guessbuffer{};
    int32_t guesssize = 0;
};

// The record, made on first use.
inline FunctionsOwn& functionsown() {
    return mainglobals.own.functions.made();
}
