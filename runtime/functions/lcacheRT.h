// The locale cache `lcache()`: the runtime's locale, the system and GMT zones, and the date formatters
// every date and time text of the language is read and written with; the choice of the runtime's
// locale (`cfLocaleCopyCurrent`); the rebuild on a locale change (`localeChanged`), which also resets
// the runtime's text encoding and two-byte mode; and `languageIsAvailable`.
//
// The four fixed objects (enUSLocale and the three international formatters) live for the whole run;
// `dumplcache` releases the others, and the next build makes them again. The runtime's locale is the
// process environment's (LC_ALL, LC_TIME, LANG), which no one changes while it runs, so no observer of
// the user's locale is registered: the set command's twoByteMode and twoByteScript setters call the
// rebuild, and start-up the first build. Main thread only.
#pragma once
#include "platform/cf/CFLocale.h"
#include "runtime/functions/functionsown.h"

#include <cstdint>

// Builds the record (releasing a built one first); 1.
int16_t initlcache();
// Start-up's build of the record, put off until its first use (inited -1): a run that reads and writes
// no date makes none of its formatters, which are most of what start-up would otherwise spend. 1.
int16_t deferlcache();

// The record (LocaleCache, functionsown.h) is functionsown().lcache; one whose build
// start-up put off is built here first.
inline LocaleCache& lcache() {
    LocaleCache& c = functionsown().lcache;
    if (c.inited < 0) {
        c.inited = 0;
        initlcache();
    }
    return c;
}
// Releases the locale-dependent objects. The flag would remove the locale-change observer; none is
// registered on Linux.
void dumplcache(int16_t unregister);
// Releases the whole record, the objects kept for the run too (the end of a run that goes on in the
// same process).
void freelcache();
// Makes the ten locale formatters of the record for the locale as a build does (the abbreviated date,
// the "h:mm:ss a" long time), over whatever the slots held; and releases them (the slots cleared).
void makelocaleformatters(CFLocaleRef locale);
void releaselocaleformatters();
// The runtime's locale, new (the caller releases it): the user's current locale, except that a language
// written in neither a Latin script nor Japanese, Korean or Chinese becomes English with the user's
// region (ru_RU gives en_RU). Null when the platform gives no locale or one without identifier.
CFLocaleRef cfLocaleCopyCurrent();
// Rebuilds the record for the present locale and sets the text encoding, script code and two-byte mode
// by its language (the inline-input handlers removed, and installed again for Japanese, Korean and
// Chinese), rebuilds the Font menu and notes whether menus take Asian ellipses; then posts the event
// (kLocaleChangeEvent) by which the main loop sends "localeChange" with the new and the old identifier.
void localeChanged();
// 1 when a language code ("ja", "zh-Hans") is among the user's preferred languages, once the suffix of
// the user's own country ("-US") is trimmed from them; else 0.
int16_t languageIsAvailable(CFStringRef language);

// The pattern of the full date style with every "EEEE" made "EEE" and every "MMMM" "MMM", repeated until
// none is left (the abbreviated date). The caller releases it; null for a null pattern.
CFStringRef abbreviatepattern(CFStringRef pattern);
