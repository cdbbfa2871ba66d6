// The find card dialog's search (see cardMP_find.h).
#include "editor/browsers/cardMP_find.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/fileMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellamy {
namespace {

// A script handle ends in this many trailer bytes, so one no longer than this holds no text.
constexpr int16_t kScriptTrailer = sizeof(ScriptTail);

CardBrowserData& card() {
    return editorglobals.browsers.card;
}

void check(int16_t err) {
    if (err) checkerr(err, "cardMP", "findutil", __LINE__);
}

}  // namespace

// Limits are tested before the cast, because converting a double outside the 32-bit range is
// undefined. The cast drops the fraction: 3.9 becomes 3 and -3.9 becomes -3.
int32_t textnumber(ConstStr255Param text) {
    double d = 0;
    stringtodouble(text, &d);
    if (!std::isfinite(d)) return 0;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return int32_t(d);
}

bool scriptmatches(Handle script, int16_t kind, ConstStr255Param text) {
    const bool empty = GetHandleSize(script) <= kScriptTrailer;
    if (kind == kFindNoScript) return empty;
    if (empty) return false;
    if (text[0] == 0) return true;
    uint8_t tail[kScriptTrailer];
    // The trailer is kept aside during the search so that its bytes can't match, and must go back
    // before the answer, since the handle is the record's own script.
    getail(script, tail, kScriptTrailer);
    const bool found = handsearch(script, 0, text + 1, text[0]) >= 0;
    putail(script, tail, kScriptTrailer);
    return found;
}

namespace {

// The card that starts background run n (from 1), or the last card when the list ends first.
int32_t backgroundrun(int32_t n, int32_t count) {
    CardListEntry e{};
    int32_t run = 0, lastback = 0;
    for (int32_t p = 0; p < count; p++) {
        check(getword(p, &e));
        // A background that returns later starts a new run. For backgrounds 1, 1, 2, 1 the runs
        // start at 0, 2 and 3, so n = 2 answers 2 and n = 5 the last card, 3.
        if (p == 0 || e.backid != lastback) run++;
        lastback = e.backid;
        if (run >= n) return p;
    }
    return count - 1;
}

}  // namespace

int32_t findcards(int16_t kind, int16_t scope, ConstStr255Param text) {
    EditorBrowsersState& s = editorglobals.browsers;
    s.findradio = kind;
    s.whereradio = scope;
    std::memcpy(s.searchstring, text, size_t(text[0]) + 1);
    CardBrowserData& c = card();
    const int32_t count = cardentries();
    // Resized before the pointer is taken, since resizing can move the block.
    mySetHandleSize(c.selflags, Size(count));
    check(MemError());
    uint8_t* flags = HandlePtr(c.selflags);
    if (count) std::memset(flags, 0, size_t(count));

    const bool backs = scope == kFindBacks;
    const int32_t number = textnumber(text);
    int32_t found = -1;
    if (kind == kFindNumber) {
        // An empty list is kept from clamp, whose upper bound would fall below its lower one. Of
        // four cards, 0 names the first and 9 the last.
        if (count > 0) found = backs ? backgroundrun(number, count) : std::clamp(number, 1, count) - 1;
    } else {
        int32_t lastback = -1;
        for (int32_t p = 0; p < count; p++) {
            CardListEntry e{};
            check(getword(p, &e));
            bool match = false;
            const int32_t record = backs ? e.backrecord : e.cardrecord;
            if (kind == kFindName) {
                Str255 name;
                check(namevir(c.project, record, name));
                match = contains(name, text);
            } else if (kind == kFindId) {
                match = (backs ? e.backid : e.cardid) == number;
            } else {
                // Too little memory ends the search, but the cards matched so far stay selected.
                if (nomemory(2 * e.memsize)) {
                    browsermessage(kMsgNoMemoryToCopy);
                    break;
                }
                // Neighbours on one background share a single look, so a script match selects just
                // the first card of the run; name and id matches select all its cards.
                if (backs && record == lastback) continue;
                lastback = record;
                // A card damaged in the file ends the search with its message.
                if (unreadablerecord(
                        c.project, checkvir(c.project, record, backs ? RecordKind::back : RecordKind::card)))
                    break;
                Handle obj{};
                check(getvir(c.project, record, &obj));
                const size_t slot = backs ? offsetof(BackObject, script) : offsetof(CardObject, script);
                match = scriptmatches(peekhandle(HandlePtr(obj), slot), kind, text);
                check(putvir(c.project, record));
            }
            if (match) {
                flags[p] = 1;
                // Overwritten by later matches, so the last one wins.
                found = p;
            }
        }
    }
    if (found >= 0) {
        // Scrolls no further than needed: with toprow 0 and visrows 10, a card found at 15 makes
        // toprow 5. Without a find, insertion row and scroll position stay.
        c.insertrow = found;
        if (found < c.toprow)
            c.toprow = found;
        else if (c.visrows > 0 && found > c.toprow + c.visrows)
            c.toprow = found - c.visrows;
        // Needed for the number search, which skips the loop that sets the flags.
        flags[found] = 1;
    }
    return found;
}

}  // namespace pellamy
