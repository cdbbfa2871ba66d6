// The replace background dialog (see cardMP_info.h): the selected cards move onto one background of
// their window; a background left without cards goes from the project, after a warning.
#include "editor/browsers/cardMP_info.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/fileMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/hintMP.h"
#include "editor/store/transMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"

#include <cstdio>
#include <cstring>

namespace pellamy {
namespace {

CardBrowserData& card() {
    return editorglobals.browsers.card;
}

void check(int16_t err) {
    if (err) checkerr(err, "cardMP", "replback", __LINE__);
}

// Missing flags, or a position beyond them, count as not selected.
bool isselected(int32_t p) {
    const Handle f = card().selflags;
    return ishandlevalid(f) && p < int32_t(GetHandleSize(f)) && HandlePtr(f)[p] != 0;
}

// A row's text: the background's name, or the unnamed text with its id.
std::string rowtext(const BackgroundRow& row) {
    Str255 name;
    check(namevir(card().project, row.backrecord, name));
    if (name[0]) return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    Str255 format;
    editorstring(kBrowserMessages, kMsgUnnamedBackground, format);
    char cformat[256], text[300];
    std::memcpy(cformat, format + 1, format[0]);
    cformat[format[0]] = 0;
    std::snprintf(text, sizeof text, cformat, long(row.backid));
    return text;
}

// The first selected row, or -1. Lines are filled in the table's order, so the result also indexes
// the table.
int32_t chosenrow(BrowserDialog* d) {
    const DialogItem& list = dialogitem(d, kReplaceList);
    for (size_t k = 0; k < list.selected.size(); k++)
        if (list.selected[k]) return int32_t(k);
    return -1;
}

// OK and a double-click on a row end the dialog only with a row chosen; OK follows the choice.
bool replacehit(BrowserDialog* d, int16_t item) {
    // The choice is read afresh at each hit, so OK is enabled or disabled as soon as the list
    // changes. Cancel, item 2, ends the dialog whether or not a row is chosen.
    const bool any = chosenrow(d) >= 0;
    enableitem(d, 1, any);
    if (item == 1 || (item == kReplaceList && d->doubleclick)) return any;
    return item == 2;
}

int16_t replacefilter(BrowserDialog* d, uint8_t c, bool command, int16_t* item) {
    // Escape or command-period acts as Cancel, unless cancelling by key is turned off; then the
    // key is swallowed and the dialog stays open.
    if (c == 27 || (command && c == '.')) {
        if (editorglobals.core.nocancelkey) return kKeySwallow;
        *item = 2;
        return kKeyEnds;
    }
    // Return (13) and Enter (3) act as OK only with a row chosen, the same condition replacehit
    // sets. Otherwise the key passes on.
    if ((c == 13 || c == 3) && chosenrow(d) >= 0) {
        *item = 1;
        return kKeyEnds;
    }
    return kKeyPass;
}

}  // namespace

// For cards on backgrounds 1, 1 and 2 with just the third selected, the rows are background 1 with
// 2 cards and 0 selected, and background 2 with 1 card and 1 selected. A row comes into being with
// a card, so equal counts mean that moving the selection away empties the background.
std::vector<BackgroundRow> backgroundtable() {
    std::vector<BackgroundRow> rows;
    const int32_t most = peek32(HandlePtr(card().wind), offsetof(WindObject, backgrounds));
    const int32_t n = cardentries();
    for (int32_t p = 0; p < n; p++) {
        const CardListEntry e = entryat(p, "replback");
        BackgroundRow* row = nullptr;
        for (BackgroundRow& r : rows)
            if (r.backrecord == e.backrecord) row = &r;
        if (!row) {
            // The table never grows beyond the window's own background count; a card whose
            // background finds no room is counted in no row.
            if (int32_t(rows.size()) >= most) continue;
            rows.push_back(BackgroundRow{e.backrecord, e.backid, 0, 0});
            row = &rows.back();
        }
        row->cards++;
        if (isselected(p)) row->selected++;
    }
    return rows;
}

// Also false, after a message, when the chosen background or a selected card does not read whole.
// The table is taken once at the start, so the warning and the deletions below judge by the same
// counts.
bool replacebackground(int32_t backrecord, bool ask) {
    CardBrowserData& c = card();
    const std::vector<BackgroundRow> rows = backgroundtable();
    bool warn = false;
    // The chosen background is left out because it keeps its cards even when they are all
    // selected. With the third of cards on 1, 1 and 2 selected, moving to background 1 empties 2
    // and warns; choosing 2 itself does not.
    for (const BackgroundRow& r : rows) warn = warn || (r.backrecord != backrecord && r.cards == r.selected);
    if (warn && ask && !browserwarning(kMsgBackgroundsGo)) return false;
    // The new background and every card that takes it are read before anything changes.
    if (unreadablerecord(c.project, checkvir(c.project, backrecord, RecordKind::back))) return false;
    for (int32_t p = 0; p < cardentries(); p++)
        if (isselected(p) && unreadablerow(p)) return false;
    for (int16_t id = kFirstWindowMenu; id <= kLastWindowMenu; id++) deletemenu(id);
    deletedummy();
    redrawmenubar();
    // The window menus and the open editors go before the first record is deleted or any card
    // changes its background.
    closeeditors();
    int32_t backid = 0;
    for (const BackgroundRow& r : rows) {
        if (r.backrecord == backrecord) {
            backid = r.backid;
        } else if (r.cards == r.selected) {
            check(deletevir(c.project, r.backrecord));
            uint8_t* w = HandlePtr(c.wind);
            poke32(w, offsetof(WindObject, backgrounds), peek32(w, offsetof(WindObject, backgrounds)) - 1);
        }
        check(changevir(c.project, c.windrecord));
    }
    const int32_t n = cardentries();
    for (int32_t p = 0; p < n; p++) {
        if (!isselected(p)) continue;
        CardListEntry e = entryat(p, "replback");
        if (nomemory(2 * e.memsize)) {
            browsermessage(kMsgNoMemoryToOpen);
            break;
        }
        e.backrecord = backrecord;
        e.backid = backid;
        Handle cardobj{}, backobj{};
        check(getvir(c.project, e.cardrecord, &cardobj));
        check(getvir(c.project, backrecord, &backobj));
        Str255 name;
        check(namevir(c.project, backrecord, name));
        uint32_t key = 0;
        getkey(name, &key);
        // The entry keeps a key made from the background's name, so it has to be made again from
        // the new background's name.
        e.backkey = int32_t(key);
        // The hint covers the spots of the card and of its background together. It is cleared
        // first so that nothing of the former background stays in it, then both spot lists are
        // hashed in.
        std::memset(&e.hint, 0, sizeof e.hint);
        uint8_t* hint = reinterpret_cast<uint8_t*>(&e.hint);
        buildhash(hint, peekhandle(HandlePtr(cardobj), offsetof(CardObject, spots)));
        buildhash(hint, peekhandle(HandlePtr(backobj), offsetof(BackObject, spots)));
        // The size openablerow later goes by: card and background together, measured while both
        // are still held.
        e.memsize = getsize(cardobj) + getsize(backobj);
        check(putvir(c.project, e.cardrecord));
        check(putvir(c.project, backrecord));
        // putword answers 1 past the end, which is no error code, so it is turned into paramErr
        // for the report.
        check(putword(p, &e) ? paramErr : noErr);
    }
    // The browser stays in front: its own menu comes back, the layout editor's stay gone.
    if (FrontWindow() == c.window) cardmenus();
    carddrawinterior();
    return true;
}

void replback() {
    BrowserDialog d;
    if (!loadbrowserdialog(kReplaceDialog, &d)) return;
    // Taken before the dialog runs and kept until after it, because the chosen line number is an
    // index into this very table.
    const std::vector<BackgroundRow> rows = backgroundtable();
    DialogItem& list = dialogitem(&d, kReplaceList);
    list.type = kItemControl;
    list.definition = kControlListDefinition;
    list.lines.clear();
    for (const BackgroundRow& r : rows) list.lines.push_back(rowtext(r));
    list.selected.assign(rows.size(), false);
    // Nothing is chosen at the start, so OK begins disabled; replacehit enables it once a row is
    // selected.
    enableitem(&d, 1, false);
    d.hit = replacehit;
    d.filter = replacefilter;
    const int16_t item = runwithoutmenus(&d);
    const int32_t chosen = chosenrow(&d);
    if (item != 1 || chosen < 0) {
        carddrawinterior();
        return;
    }
    // The background is passed by its record number, since replacebackground builds a table of its
    // own and a row number would tie it to this one.
    replacebackground(rows[size_t(chosen)].backrecord, true);
}

}  // namespace pellamy
