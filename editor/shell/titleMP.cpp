// Window titles and modified marks (see titleMP.h).
#include "editor/shell/titleMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"

#include <cstdio>
#include <cstring>

namespace pellamy {

namespace {

// The kind words by title kind: the project browser, the card browser and the menu editor have one;
// the layout editor one for a card and one for a background; the script and property editors one for
// each object kind from 7 (project) to 13 (menu item).
constexpr int16_t kProjectWord = 8, kCardsWord = 9, kCardWord = 10, kBackgroundWord = 24, kMenuWord = 11;
// Object kinds and their words run in the same order, so a word is the first word plus the kind
// minus 7: kind 11 gives script word 16, kind 13 gives property word 52.
constexpr int16_t kFirstScriptWord = 12, kFirstPropertyWord = 46;
constexpr int16_t kFirstObjectKind = 7, kLastObjectKind = 13;
constexpr uint8_t kQuote = 0x22, kEllipsis = 0xC9;

// `s` must already hold a valid length byte. The copy stops at the first byte that does not fit,
// leaving the string cut at 255 bytes.
void appendstring(StringPtr s, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!appendchar(bytes[i], s)) return;
}

// The editor windows of the window's project (all when `window` is 0), front to back.
template <class F> void eachwindowof(WindowRef window, F f) {
    DeskEntry of;
    // A window that is not listed ends the walk before `f` is called. With a null window `of`
    // stays unset, and the test below never looks at it.
    if (window && !getwind(window, &of)) return;
    for (WindowRef w : WindowsFrontToBack()) {
        DeskEntry e;
        // getwind leaves out windows that are not the editor's. `f` gets a copy, so changing it
        // does not change the list.
        if (getwind(w, &e) && (!window || e.project == of.project)) f(e);
    }
}

// Each script editor window sent the message and then an update, the screen locked meanwhile.
void refreshscriptwds(int16_t message) {
    lockscreen();
    eachwindowof(0, [message](const DeskEntry& e) {
        if (e.kind != kScriptEditor) return;
        // Each runmain looks the window up again, so if the first message makes the window leave
        // the list, the update is simply dropped.
        runmain(message, 0, e.window);
        runmain(kMsgUpdate, 0, e.window);
    });
    unlockscreen();
}

}  // namespace

int16_t titlekindtext(int16_t kind, int16_t subkind) {
    // The range is checked before any arithmetic: kind 6 would otherwise give 12 + 6 - 7 = 11,
    // which is the menu editor's word.
    const bool objectkind = subkind >= kFirstObjectKind && subkind <= kLastObjectKind;
    switch (kind) {
    case kTitleProjectBrowser:
        return kProjectWord;
    case kTitleCardBrowser:
        return kCardsWord;
    case kTitleScriptEditor:
        return objectkind ? int16_t(kFirstScriptWord + subkind - kFirstObjectKind) : int16_t(0);
    case kTitleLayoutEditor:
        return subkind ? kBackgroundWord : kCardWord;
    case kTitleMenuEditor:
        return kMenuWord;
    case kTitlePropertyEditor:
        return objectkind ? int16_t(kFirstPropertyWord + subkind - kFirstObjectKind) : int16_t(0);
    default:
        return 0;
    }
}

int16_t appendchar(uint8_t character, StringPtr s) {
    // The length is a single byte, so adding to a full string would wrap it to 0.
    if (!s || s[0] >= 255) return 0;
    s[++s[0]] = character;
    return 1;
}

void buildtitle(Handle name, int16_t kind, int16_t subkind, int32_t id, StringPtr title) {
    Str255 n = {0};
    if (name) {
        // The handle holds bare characters without a length byte, so its size is the name's
        // length, cut to what a Str255 holds.
        n[0] = uint8_t(std::min<Size>(GetHandleSize(name), 255));
        std::memcpy(n + 1, HandlePtr(name), n[0]);
        // A final ellipsis takes its two-byte form under an East Asian menu bar.
        if (n[0] && n[n[0]] == kEllipsis && needAsianEllipses()) asianizeStringEllipses(n, 1);
    }
    // A null handle and an empty one both arrive here with length 0.
    if (!n[0]) editorstring(kEditorMessages, kNoNameText, n);
    // The appends below read the length byte, so it has to be cleared first; the caller may pass
    // an uninitialised buffer.
    title[0] = 0;
    if (const int16_t word = titlekindtext(kind, subkind)) {
        Str255 w;
        editorstring(kEditorMessages, word, w);
        // No space is added between the word and the quote, so the word's own text has to end with
        // one.
        appendstring(title, w + 1, w[0]);
    }
    appendchar(kQuote, title);
    appendstring(title, n + 1, n[0]);
    // With a long name this is dropped without notice, as is the id after it, because the string
    // is already full.
    appendchar(kQuote, title);
    if (id) {
        char digits[32];
        // At most 6 characters of text, 11 of number and the terminator are written, so 32 bytes
        // suffice and `k` is the true length.
        const int k = std::snprintf(digits, sizeof digits, " ID = %d", int(id));
        appendstring(title, reinterpret_cast<const uint8_t*>(digits), size_t(k));
    }
}

void maketitle(Handle name, int16_t kind, int16_t subkind, WindowRef window, int32_t id) {
    Str255 title;
    buildtitle(name, kind, subkind, id, title);
    // A Str255 has no terminator, so the length is passed explicitly.
    SetWindowTitle(window, std::string(reinterpret_cast<const char*>(title + 1), title[0]));
}

void updatewindowmodifieds(WindowRef window, int16_t flag) {
    // The null test matters: eachwindowof takes a null window to mean all projects, which would
    // mark every editor window.
    if (!window) return;
    DeskEntry of;
    if (!getwind(window, &of)) return;
    disableupdates();
    eachwindowof(window, [&](const DeskEntry& e) { SetWindowModified(e.window, flag != 0); });
    enableupdates();
}

void updatemodifieds() {
    disableupdates();
    // A window without a project loses its mark.
    eachwindowof(0, [](const DeskEntry& e) { SetWindowModified(e.window, e.project && e.project->changed); });
    enableupdates();
}

void updatewindowproxies(WindowRef window, const std::string& path) {
    DeskEntry of;
    if (!window || !getwind(window, &of)) return;
    disableupdates();
    eachwindowof(window, [&](const DeskEntry& e) { SetWindowProxyPath(e.window, path); });
    enableupdates();
}

bool IsMetalWindow(WindowRef window) {
    DeskEntry e;
    if (!window || !getwind(window, &e) || !e.project) return false;
    // The record id comes from the shared layout state, not from the window's entry; the window
    // only supplies the project to read it from.
    const int32_t record = editorglobals.layout.mirror.windrecord;
    Handle object{};
    checkerr(getvir(e.project, record, &object), "titleMP", "IsMetalWindow", __LINE__);
    // The style is read only when the object reaches past its two bytes; a shorter object counts
    // as not textured. The read must come before putvir gives the object back.
    const bool metal = object && GetHandleSize(object) >= Size(offsetof(WindObject, style) + 2) &&
                       peek16(HandlePtr(object), offsetof(WindObject, style)) == kStyleMetal;
    checkerr(putvir(e.project, record), "titleMP", "IsMetalWindow", __LINE__);
    return metal;
}

void adjustscriptwds() {
    refreshscriptwds(kMsgResized);
}

void colorizescriptwds() {
    refreshscriptwds(kMsgRecolour);
}

}  // namespace pellamy
