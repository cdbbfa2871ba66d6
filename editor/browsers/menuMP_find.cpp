// The menu editor's find dialog (see menuMP_find.h).
#include "editor/browsers/menuMP_find.h"

#include "editor/browsers/menuMP_window.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace pellamy {
namespace {

// Turns a typed word and text into a search over the edited menu's items and selects what it
// finds. menufind runs the dialog loop: menufindparse splits the answer, menufindmatch walks the
// items, and the index it returns becomes the insertion row. The kind and text are stored in
// editorglobals.browsers before the search runs, so they are kept even when nothing matches. The
// selection flags share their index with the item list.
constexpr int32_t kEntry = sizeof(MenuItemEntry);
constexpr int16_t kTrailer = 24, kBeepLength = 5;

MenuEditorData& me() {
    return editorglobals.browsers.menu;
}
const uint8_t* entryat(int32_t index) {
    return HandlePtr(me().items) + size_t(index) * kEntry;
}
// Sets one flag and clears none, so repeated calls build up a multiple selection. The caller keeps
// the index within the flags.
void selectitem(int32_t index) {
    HandlePtr(me().selflags)[index] = 1;
}
// Whether the script holds the text (without its trailer, which is taken off for the search).
bool scriptholds(Handle script, ConstStr255Param text) {
    if (!text[0]) return true;
    uint8_t trailer[kTrailer];
    if (getail(script, trailer, kTrailer) != 0) return false;
    // The trailer goes back whether or not the text was found; otherwise the script would stay 24
    // bytes short.
    const bool found = handsearch(script, 0, text + 1, text[0]) >= 0;
    putail(script, trailer, kTrailer);
    return found;
}

}  // namespace

int32_t menufindmatch(int16_t kind, ConstStr255Param text) {
    const int32_t n = menuitemcount();
    if (n == 0) return -1;
    std::string typed(reinterpret_cast<const char*>(text + 1), text[0]);
    const long number = std::strtol(typed.c_str(), nullptr, 10);
    // The number is one-based and kept within the list: with 5 items, 12 gives index 4, while 0 or
    // a text without digits gives index 0.
    if (kind == kFindNumber) return std::clamp<long>(number, 1, n) - 1;
    // A script counts as empty when it is no larger than a newly made one, so a fresh blank sets
    // the baseline. If no blank can be made, the baseline is 0.
    Handle blank = newscript(kScriptMenuItem);
    const Size emptysize = blank ? GetHandleSize(blank) : 0;
    if (blank) DisposeHandle(blank);
    int32_t match = -1;
    for (int32_t k = 0; k < n; k++) {
        // With 5 items and insertion row 3 the order is 3, 4, 0, 1, 2. A row just after the last
        // item, 5, wraps to 0.
        const int32_t i = (me().insertrow + k) % n;
        const uint8_t* e = entryat(i);
        const Handle script = peekhandle(e, offsetof(MenuItemEntry, script));
        const Size size = ishandlevalid(script) ? GetHandleSize(script) : 0;
        bool hit = false;
        switch (kind) {
        case kFindName: {
            Str255 name;
            pellamy::handtostring(peekhandle(e, offsetof(MenuItemEntry, name)), name);
            hit = contains(name, text);
            break;
        }
        case kFindId:
            // An id match returns at once without setting a flag; menufind selects the item.
            if (peek32(e, offsetof(MenuItemEntry, itemid)) == number) return i;
            break;
        case kFindScript:
            hit = size > emptysize && scriptholds(script, text);
            break;
        case kFindEmptyScript:
            hit = size <= emptysize;
            break;
        default:
            return -1;
        }
        if (hit) {
            selectitem(i);
            match = i;
        }
    }
    return match;
}

int16_t menufindparse(const std::string& answer, std::string* text) {
    const size_t space = answer.find(' ');
    // The first space alone splits the answer, so "name Open File" searches for "Open File".
    const std::string word = answer.substr(0, space);
    *text = space == std::string::npos ? std::string() : answer.substr(space + 1);
    const auto* found =
        std::find_if(std::begin(kFindWords), std::end(kFindWords), [&](const char* w) { return word == w; });
    // The word's place gives the kind: "script" is at index 3, so the kind is 3 + 3 = 6. The
    // comparison is exact, so case counts.
    return found == std::end(kFindWords) ? int16_t(0) : int16_t(kFindName + (found - std::begin(kFindWords)));
}

void menufind() {
    EditorBrowsersState& b = editorglobals.browsers;
    mySetThemeCursor(kThemeArrowCursor);
    menurangelist(0, -1);
    const int16_t radio = b.menufindradio ? int16_t(b.menufindradio) : kFindName;
    AskDialog ask;
    ask.prompt = "Find items: name TEXT, number N, id N, script TEXT or empty";
    ask.title = "Find";
    ask.answer = std::string(kFindWords[radio - kFindName]) + " " +
                 std::string(reinterpret_cast<const char*>(b.menusearchstring + 1), b.menusearchstring[0]);
    for (;;) {
        std::string answer, text;
        if (RunAskDialog(ask, &answer) != 1) return;
        const int16_t kind = menufindparse(answer, &text);
        // Without a text only the script kinds can search.
        if (!kind || (text.empty() && kind < kFindScript)) {
            PYBeep(kBeepLength);
            ask.answer = answer;
            continue;
        }
        b.menufindradio = kind;
        // The length byte cannot exceed 255, so a longer text is cut, and the copy below uses the
        // cut length.
        b.menusearchstring[0] = uint8_t(std::min<size_t>(text.size(), 255));
        std::memcpy(b.menusearchstring + 1, text.data(), b.menusearchstring[0]);
        const int32_t match = menufindmatch(kind, b.menusearchstring);
        if (match >= 0) {
            me().insertrow = match;
            menuviewinsert();
            selectitem(match);
            menudrawrows();
            return;
        }
        PYBeep(kBeepLength);
        ask.answer = answer;
    }
}

}  // namespace pellamy
