// The find card dialog (see cardMP_info.h): its settings stay from one search to the next; the search
// itself is findcards (cardMP_find.h).
#include "editor/browsers/cardMP_find.h"
#include "editor/browsers/cardMP_info.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/dialogMP.h"
#include "platform/toolbox/Feedback.h"

namespace pellamy {
namespace {

// Runs the find dialog and shows the card it finds. The dialog loop calls the hit procedure for
// each item; that keeps the radio runs and the Find button in step and runs the search while the
// dialog is still up, so a failed search can be corrected and tried again. The search result
// travels back through a small state record hung on the dialog's context, while the settings come
// from the browsers' globals.
struct FindState {
    int32_t found = -1;
};

// Falls back to the first item when no button of the run is on, so callers get an item inside the
// run.
int16_t chosen(BrowserDialog* d, int16_t first, int16_t last) {
    for (int16_t k = first; k <= last; k++)
        if (dialogitem(d, k).value) return k;
    return first;
}

// The Find button and the text item follow the search kind: the script kinds need no text, the empty
// script kind shows none.
void setup(BrowserDialog* d) {
    const int16_t k = int16_t(chosen(d, kFindName, kFindNoScript) - kFindName);
    // Return counts as item 1 only while that item is enabled, so this also stops Return from
    // searching for an empty text.
    enableitem(d, 1, k == 3 || k == 4 || !dialogitem(d, kFindText).text.empty());
    for (int16_t item : {kFindText, kFindLabel}) {
        DialogItem& i = dialogitem(d, item);
        if (k == 4 && !ItemHidden(i)) HideDialogItem(&i);
        if (k != 4 && ItemHidden(i)) ShowDialogItem(&i);
    }
    if (k != 4) {
        Str255 label;
        // Each kind has its own label string: the second button gives k = 1 and so string
        // kFindLabels + 1.
        editorstring(kBrowserMessages, int16_t(kFindLabels + k), label);
        dialogitem(d, kFindLabel).text.assign(reinterpret_cast<const char*>(label + 1), label[0]);
    }
}

bool findhit(BrowserDialog* d, int16_t item) {
    auto* state = static_cast<FindState*>(d->context);
    if (item >= kFindName && item <= kFindNoScript) {
        chooseradio(d, item, kFindName, kFindNoScript);
        setup(d);
        return false;
    }
    if (item == kFindCards || item == kFindBacks) {
        chooseradio(d, item, kFindCards, kFindBacks);
        return false;
    }
    if (item == kFindText) {
        setup(d);
        return false;
    }
    if (item == 2) return true;
    if (item != 1) return false;
    Str255 text;
    getdialogtext(d, kFindText, text);
    mySetThemeCursor(kThemeWatchCursor);
    state->found = findcards(chosen(d, kFindName, kFindNoScript), chosen(d, kFindCards, kFindBacks), text);
    mySetThemeCursor(kThemeArrowCursor);
    // A result of 0 is a success too; only a negative one keeps the dialog open.
    if (state->found >= 0) return true;
    PYBeep(5);
    DialogItem& t = dialogitem(d, kFindText);
    // Selects the whole text, so that the next typing replaces the failed search.
    t.selstart = 0;
    t.selend = int16_t(t.text.size());
    d->model.focus = kFindText;
    return false;
}

}  // namespace

void cardfindobj() {
    mySetThemeCursor(kThemeArrowCursor);
    // An empty range deselects all cards before the dialog loads, so a cancelled search also
    // leaves nothing selected.
    cardrangelist(0, -1);
    drawcardlist();
    BrowserDialog d;
    if (!loadbrowserdialog(kFindDialog, &d)) return;
    const EditorBrowsersState& s = editorglobals.browsers;
    chooseradio(&d, int16_t(s.findradio), kFindName, kFindNoScript);
    chooseradio(&d, int16_t(s.whereradio), kFindCards, kFindBacks);
    if (s.searchstring[0]) setdialogtext(&d, kFindText, s.searchstring);
    d.model.focus = kFindText;
    // Must follow the radio buttons and the text, since it reads both.
    setup(&d);
    FindState state;
    d.context = &state;
    d.hit = findhit;
    const int16_t item = runwithoutmenus(&d);
    if (item == 1 && state.found >= 0) {
        revealrow(editorglobals.browsers.card.insertrow);
        carddrawinterior();
    }
}

}  // namespace pellamy
