// The script-field mode of the text engine (see wescriptMP_field.h) and the script window's reading of
// its preferences.
#include "editor/wescript/wescriptMP_field.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/objectrefs/spotpredRT.h"

namespace pellamy {

void SetScriptEditorFieldFlag(WEReference we, bool on) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    if (on) {
        // The record is looked up again after the property call instead of going through r, so the
        // bit is set in the record as it stands once the property exists. Removal below keeps the
        // same order.
        SetEditorFieldMaxWidth(we, 0);
        _WERecOf(we)->statusWord |= statusScriptEditor;
    } else {
        WERemoveProperty(kWEPropertyCreator, kWEPropScriptWidth, we);
        _WERecOf(we)->statusWord &= ~statusScriptEditor;
    }
}

int16_t GetScriptEditorFieldFlag(WEReference we) {
    return pGetScriptEditorFieldFlag(_WERecOf(we));
}

int16_t pGetScriptEditorFieldFlag(const WERec* r) {
    return _WEIsScriptField(r) ? 1 : 0;
}

// With no instance the answer comes from the global script system. With one, the instance's own
// status word decides, and a text holding two-byte characters is refused even in script mode.
bool UseScriptEditorWarpHacks(WEReference we) {
    if (!we) return editorglobals.core.twobytescript == 0;
    const WERec* r = _WERecOf(we);
    return r && (r->statusWord & statusScriptEditor) && !(r->statusWord & statusManyScripts);
}

void SetEditorFieldMaxWidth(WEReference we, int32_t width) {
    WESetProperty(kWEPropertyCreator, kWEPropScriptWidth, int32_t(sizeof width), &width, we);
}

// A stored value of another length counts as absent, and *width is written only on success, so a
// caller's default survives a false result.
bool GetEditorFieldMaxWidth(WEReference we, int32_t* width) {
    int32_t size = 0, value = 0;
    if (WEGetProperty(kWEPropertyCreator, kWEPropScriptWidth, int32_t(sizeof value), &size, &value, we) !=
            noErr ||
        size != int32_t(sizeof value))
        return false;
    *width = value;
    return true;
}

void SetAutoIndentFlag(WEReference we, bool on) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    if (on) {
        const WEIndentProcPtr proc = PscriRTautoindentproc;
        // The property's data is the pointer itself, hence the address of proc and the size of a
        // pointer.
        WESetProperty(kWEPropertyCreator, kWETagIndentProc, int32_t(sizeof proc), &proc, we);
        WESetUserInfo(kWETagIndentProc, 1, we);
        _WERecOf(we)->refValue |= kRefAutoIndent;
    } else {
        WERemoveUserInfo(kWETagIndentProc, we);
        _WERecOf(we)->refValue &= ~kRefAutoIndent;
    }
}

int16_t WEGetAutoIndentFlag(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r && (r->refValue & kRefAutoIndent) ? 1 : 0;
}

void SetAutoIndentSize(WEReference we, int16_t spaces) {
    // The value goes in unclamped, as scriptindent() does the limiting. A negative count is
    // sign-extended on the way in and narrowed on the way out, so -1 is stored as 0xFFFFFFFF and
    // GetAutoIndentSize gives -1 again.
    WESetUserInfo(kWETagIndentSize, uint32_t(spaces), we);
}

int16_t GetAutoIndentSize(WEReference we) {
    uint32_t v = 0;
    return WEGetUserInfo(kWETagIndentSize, &v, we) == noErr ? int16_t(v) : int16_t(0);
}

// CharWidth measures in the current port, so font and size must be set first. The width is a
// snapshot: after a change of script font or size this has to be called again, or indentation
// keeps the old space width.
void SetAutoIndentSpaceWidth(WEReference we) {
    TextFont(scriptfont());
    TextSize(scriptsize());
    WESetUserInfo(kWETagSpaceWidth, uint32_t(CharWidth(' ')), we);
}

int16_t GetAutoIndentSpaceWidth(WEReference we) {
    uint32_t v = 0;
    return WEGetUserInfo(kWETagSpaceWidth, &v, we) == noErr ? int16_t(v) : int16_t(0);
}

bool GetPreferenceFlag(const char* key, CFStringRef domain) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFPropertyListRef v = CFPreferencesCopyAppValue(k, domain);
    // The key can go as soon as the copy is made; the value is owned here under the Copy rule and
    // released at the end.
    CFRelease(k);
    bool on = false;
    // The null test comes first because CFGetTypeID needs an object. A value of another type, such
    // as a string, leaves the flag false.
    if (v && CFGetTypeID(v) == CFBooleanGetTypeID()) on = CFBooleanGetValue(static_cast<CFBooleanRef>(v));
    if (v && CFGetTypeID(v) == CFNumberGetTypeID()) {
        int32_t n = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n);
        on = n != 0;
    }
    if (v) CFRelease(v);
    return on;
}

bool GetUseBlockCursor() {
    return GetPreferenceFlag("Use Block Cursor in Script Editor", editorprefsdomain());
}

namespace {

bool joins(uint8_t c) {
    // Setting bit 0x20 folds ASCII capitals onto small letters. Accented MacRoman letters stay
    // above 'z' after it and so do not join; of the high bytes only the two guillemets do.
    return c == '_' || c == 0xC7 || c == 0xC8 || (c >= '0' && c <= '9') ||
           ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

}  // namespace

// The standard rule runs first and its first pair is then only widened, never narrowed. In "put
// a_b" with offset 5 and edge 0, the "_" is the character looked at, and the scan reaches 4 to 7,
// the second offset being exclusive.
void WEScriptWordBreak(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge,
                       WEOffsetTable* breaks, int16_t script, WEReference we) {
    _WEStdWordBreak(text, length, offset, edge, breaks, script, we);
    WEOffsetPair& w = breaks->pairs[0];
    // A nonzero edge means the character before the offset. At offset 0 that gives -1, and the
    // standard result stands.
    const int16_t at = edge ? int16_t(offset - 1) : offset;
    // A word of letters, digits and the three joining characters, around the offset.
    if (at < 0 || at >= length || !joins(text[at])) return;
    int16_t a = at, b = at;
    while (a > 0 && joins(text[a - 1])) a--;
    while (b < length && joins(text[b])) b++;
    // Taking the minimum and maximum keeps whatever the standard break already covered beyond the
    // joined run.
    w.offFirst = std::min(w.offFirst, a);
    w.offSecond = std::max(w.offSecond, b);
}

}  // namespace pellamy
