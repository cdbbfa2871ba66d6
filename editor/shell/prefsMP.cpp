// The editor's preferences (see prefsMP.h).
#include "editor/shell/prefsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/foundation/CFCore.h"
#include "platform/quickdraw/QDText.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

namespace {

// Moves the editor's preferences between its global state and its preferences domain, one key at a
// time. readprefs starts from the defaults and lets values found in the domain replace them, while
// writeprefdata stores the fields and ends by synchronizing. Most values live in
// editorglobals.shell.prefs, but the script font and its text size live in editorglobals.core. The
// global script font is a handle that belongs to the preferences record, so disposeprefs has to
// run before that record is overwritten.
CFStringRef domain() {
    return editorprefsdomain();
}

// A number key of the width; false (the value untouched) when it is missing or no number.
template <typename T> bool readnumber(const char* key, T* value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFPropertyListRef v = CFPreferencesCopyAppValue(k, domain());
    CFRelease(k);
    bool ok = false;
    if (v && CFGetTypeID(v) == CFNumberGetTypeID()) {
        int32_t n = 0;
        // The conversion goes into n, not into value, so a failed one leaves the caller's default
        // as it was.
        ok = CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n);
        if (ok) *value = T(n);
    }
    if (v) CFRelease(v);
    return ok;
}

template <typename T> void writenumber(const char* key, T value) {
    // CFNumberCreate reads the value through an untyped pointer, so the number type must match T's
    // width. A one-byte or eight-byte T stops here at compile time.
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFNumberRef v =
        CFNumberCreate(nullptr, sizeof(T) == 2 ? kCFNumberSInt16Type : kCFNumberSInt32Type, &value);
    CFPreferencesSetAppValue(k, v, domain());
    CFRelease(v);
    CFRelease(k);
}

// Callers name int16_t explicitly because the literal bounds are int and would give T two
// conflicting types. low must not exceed high.
template <typename T> void clampto(T* value, T low, T high) {
    *value = std::clamp(*value, low, high);
}

// The global script font's name: the key's string as MacRoman (at most 255 bytes), else the name of
// the script font family when that key was read, else Monaco.
Handle scriptfontname(bool scriptfontread, int32_t scriptfont) {
    char text[256] = {};
    CFPropertyListRef v = CFPreferencesCopyAppValue(CFSTR("Global Script Font"), domain());
    // A string longer than 255 bytes, or with characters MacRoman lacks, fails to convert, and the
    // lookup goes on to the font family.
    bool have = v && CFGetTypeID(v) == CFStringGetTypeID() &&
                CFStringGetCString(static_cast<CFStringRef>(v), text, sizeof text, kCFStringEncodingMacRoman);
    if (v) CFRelease(v);
    if (!have && scriptfontread) {
        Str255 name{};
        GetFontName(int16_t(scriptfont), name);
        // name[0] is the length: for "Geneva" it is 6, so six bytes are copied and the terminator
        // goes to text[6]. A full 255 bytes puts it in the last element.
        std::memcpy(text, name + 1, name[0]);
        text[name[0]] = 0;
        have = name[0] > 0;
    }
    if (!have) std::strcpy(text, kDefaultScriptFontName);
    const Size n = Size(std::strlen(text));
    // The handle holds the characters without a terminator, so its size is the only record of the
    // name's length.
    Handle h = NewHandle(n);
    if (HandleIsLive(h)) std::memcpy(HandlePtr(h), text, size_t(n));
    return h;
}

}  // namespace

CFStringRef editorprefsdomain() {
    // The runtime hands projects back into this domain: both programs take its name from one place.
    return __CFStringMakeConstantString(kEditorPrefsDomain);
}

void readprefs() {
    disposeprefs();
    EditorPrefs& p = editorglobals.shell.prefs;
    p = EditorPrefs{};
    readnumber("Card Font", &p.cardfont);
    EditorCoreState& core = editorglobals.core;
    int32_t family = kDefaultScriptFont;
    // Whether the key was read is kept apart from its value: a stored 4 equals the default, yet
    // only a stored family may name the global script font.
    const bool scriptfont = readnumber("Script Font", &family);
    core.scriptfont = int16_t(family);
    readnumber("Default CLUT", &p.defaultclut);
    readnumber("Card Text Size", &p.cardtextsize);
    // This field is outside EditorPrefs, so the reset above does not touch it and its default is
    // set here.
    core.scripttextsize = kDefaultScriptTextSize;
    const bool scriptsize = readnumber("Script Text Size", &core.scripttextsize);
    readnumber("AutoGenerate", &p.autogenerate);
    readnumber("AutoConvert", &p.autoconvert);
    readnumber("AutoNew", &p.autonew);
    readnumber("Card Width", &p.cardwidth);
    readnumber("Card Height", &p.cardheight);
    readnumber("Card View", &p.cardview);
    readnumber("Card Tool", &p.cardtool);
    readnumber("AutoCompact", &p.autocompact);
    readnumber("Help System Open In Background", &p.helpinbackground);
    if (readnumber("Inactive Window Opacity (0 - 100)", &p.inactiveopacity))
        clampto<int16_t>(&p.inactiveopacity, 0, 100);
    if (readnumber("Maximum Recent Files", &p.maxrecentfiles)) clampto<int16_t>(&p.maxrecentfiles, 5, 100);
    if (readnumber("Sort Recent Files By", &p.sortrecentby)) clampto<int16_t>(&p.sortrecentby, 0, 1);
    if (readnumber("Use Zoom Rects", &p.usezoomrects)) clampto<int16_t>(&p.usezoomrects, 0, 1);
    p.globalscriptfont = scriptfontname(scriptfont, core.scriptfont);
    if (!readnumber("Global Script Size", &p.globalscriptsize))
        p.globalscriptsize = scriptsize ? core.scripttextsize : kDefaultScriptTextSize;
    // Clamped even when the key is missing, because the script text size that stands in has no
    // range of its own: 36 becomes 24.
    clampto<int16_t>(&p.globalscriptsize, 7, 24);
    if (readnumber("Global Script Tab", &p.globalscripttab)) clampto<int16_t>(&p.globalscripttab, 0, 8);
    if (readnumber("Use Global Script Font", &p.useglobalscriptfont))
        clampto<int16_t>(&p.useglobalscriptfont, 0, 1);
    readnumber("PictureData Compression", &p.picturecompression);
}

bool writeprefdata() {
    EditorPrefs& p = editorglobals.shell.prefs;
    writenumber("Card Font", p.cardfont);
    writenumber("Script Font", int32_t(editorglobals.core.scriptfont));
    writenumber("Default CLUT", p.defaultclut);
    writenumber("Card Text Size", p.cardtextsize);
    writenumber("Script Text Size", editorglobals.core.scripttextsize);
    writenumber("AutoGenerate", p.autogenerate);
    writenumber("AutoConvert", p.autoconvert);
    writenumber("AutoNew", p.autonew);
    writenumber("AutoCompact", p.autocompact);
    writenumber("Card Width", p.cardwidth);
    writenumber("Card Height", p.cardheight);
    writenumber("Card View", p.cardview);
    writenumber("Card Tool", p.cardtool);
    writenumber("Help System Open In Background", p.helpinbackground);
    writenumber("Use Zoom Rects", p.usezoomrects);
    clampto<int16_t>(&p.inactiveopacity, 0, 100);
    writenumber("Inactive Window Opacity (0 - 100)", p.inactiveopacity);
    clampto<int16_t>(&p.maxrecentfiles, 5, 100);
    writenumber("Maximum Recent Files", p.maxrecentfiles);
    clampto<int16_t>(&p.sortrecentby, 0, 1);
    writenumber("Sort Recent Files By", p.sortrecentby);
    writenumber("PictureData Compression", p.picturecompression);
    // The single writes report nothing, so this result is the only sign that storing failed.
    return CFPreferencesAppSynchronize(domain());
}

void disposeprefs() {
    Handle& font = editorglobals.shell.prefs.globalscriptfont;
    if (HandleIsLive(font)) DisposeHandle(font);
    // Clearing the field lets disposeprefs run again without disposing of the same handle twice.
    font = nilhandle;
}

}  // namespace pellamy
