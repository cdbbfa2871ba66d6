// The script's 24-byte tail and the script settings: unpacking and packing the tail, the tail of a new
// script, trimming a script's end, and the font, size and indentation a window shows.
#include "editor/core/fatalMP.h"
#include "editor/store/cacheMP.h"
#include "editor/wescript/wescriptMP.h"
#include "platform/quickdraw/QDText.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

namespace {

int16_t clampindent(int32_t n) {
    return int16_t(std::clamp<int32_t>(n, 0, kScriptMaxIndent));
}

int32_t join(int16_t low, int16_t high) {
    // The low half passes through uint16_t so that its sign does not spill into the high half: low
    // -1 with high 1 gives 0x1FFFF.
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

bool iscontrol(uint8_t c) {
    // Zero and 9 to 13 are left out, so tabs and returns at a script's end stop the trimming.
    return (c >= 1 && c <= 8) || (c >= 14 && c <= 31) || c == 127;
}

int16_t holdrecord(ProjectContext* project, int32_t id) {
    Handle object{};
    // The holder's contract needs only the result code, so the object handed back is not kept;
    // putvir is the matching release.
    return getvir(project, id, &object);
}

const ScriptHolder kCacheHolder{holdrecord, putvir, changevir};

}  // namespace

const ScriptHolder& cacheholder() {
    return kCacheHolder;
}

// The two 32-bit values lie interleaved, both low halves before both high halves: selstart 0x12345
// is 0x2345 in word 4 and 1 in word 6. packtail must keep the same layout. Indentation is clamped
// in both directions, so a bad stored value never reaches the settings.
void unpacktail(const ScriptTail& tail, ScriptSettings* settings) {
    const int16_t* w = tail.words;
    settings->first = w[0];
    settings->font = w[1];
    settings->size = w[2];
    settings->indentsize = clampindent(w[3]);
    settings->selstart = join(w[4], w[6]);
    settings->scroll = join(w[5], w[7]);
    settings->window = Rect{w[8], w[9], w[10], w[11]};
}

void packtail(const ScriptSettings& s, ScriptTail* tail) {
    int16_t* w = tail->words;
    w[0] = s.first;
    w[1] = s.font;
    w[2] = s.size;
    w[3] = clampindent(s.indentsize);
    w[4] = int16_t(uint32_t(s.selstart) & 0xFFFF);
    w[5] = int16_t(uint32_t(s.scroll) & 0xFFFF);
    w[6] = int16_t(uint32_t(s.selstart) >> 16);
    w[7] = int16_t(uint32_t(s.scroll) >> 16);
    w[8] = s.window.top;
    w[9] = s.window.left;
    w[10] = s.window.bottom;
    w[11] = s.window.right;
}

ScriptTail defaulttail() {
    // Fields not set here, the window rectangle among them, keep the defaults of ScriptSettings.
    ScriptSettings s;
    s.font = editorglobals.core.scriptfont;
    s.size = editorglobals.core.scripttextsize > 0 ? editorglobals.core.scripttextsize : 12;
    ScriptTail t{};
    packtail(s, &t);
    return t;
}

// Returns the number of bytes dropped, 0 for a null handle or one too short to hold a tail.
int32_t trimscriptend(Handle script) {
    if (!script || GetHandleSize(script) < kScriptTailSize) return 0;
    const int32_t total = GetHandleSize(script);
    int32_t length = total - kScriptTailSize;
    const uint8_t* text = HandlePtr(script);
    while (length > 0 && iscontrol(text[length - 1])) length--;
    const int32_t dropped = total - kScriptTailSize - length;
    if (dropped == 0) return 0;
    // The tail goes through a buffer because its old and new places overlap when fewer bytes than
    // its size are dropped. With 9 text bytes of which 3 go, it moves from offset 9 to 6. It must
    // move before the handle shrinks, which cuts off the end.
    uint8_t tail[kScriptTailSize];
    std::memcpy(tail, HandlePtr(script) + total - kScriptTailSize, sizeof tail);
    std::memcpy(HandlePtr(script) + length, tail, sizeof tail);
    SetHandleSize(script, length + kScriptTailSize);
    return dropped;
}

int16_t scriptfont() {
    const EditorPrefs& p = editorglobals.shell.prefs;
    if (p.useglobalscriptfont && HandleIsLive(p.globalscriptfont)) {
        Str255 name{};
        // The preference holds bare characters without a length byte; 255 is the most a Str255 can
        // carry.
        const int32_t n = std::min<int32_t>(GetHandleSize(p.globalscriptfont), 255);
        name[0] = uint8_t(n);
        std::memcpy(name + 1, HandlePtr(p.globalscriptfont), size_t(n));
        int16_t family = 0;
        GetFNum(name, &family);
        return family;
    }
    return editorglobals.script.longcode.font;
}

int16_t scriptsize() {
    const EditorPrefs& p = editorglobals.shell.prefs;
    // Only the switch chooses the source here, and a size of zero or below from either one becomes
    // 12.
    const int16_t size = p.useglobalscriptfont ? p.globalscriptsize : editorglobals.script.longcode.size;
    return size > 0 ? size : 12;
}

int16_t scriptindent() {
    const EditorPrefs& p = editorglobals.shell.prefs;
    return clampindent(p.useglobalscriptfont ? p.globalscripttab : editorglobals.script.longcode.indentsize);
}

void markchanged(const char* routine, int16_t line) {
    EditorScriptState& s = editorglobals.script;
    // Works on the window whose state is loaded; without a holder there is no record to mark. The
    // routine and line go to checkerr to identify the caller if marking fails.
    if (!s.templang.holder) return;
    checkerr(s.templang.holder->changed(s.project, s.templang.holderid), "wescriptMP.ii", routine, line);
}

}  // namespace pellamy
