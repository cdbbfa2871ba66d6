// The card background setter and the list selection setters (see setbackRT.h).
#include "runtime/setters/setbackRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kNoNilHilite = 0x02;
constexpr int32_t kMaxCellNumber = 256;

// One background of the window as the card list uses it.
struct BackUse {
    // A record of 0 marks a slot that no card has claimed yet; the counting in setback fills the
    // slots from the front and relies on this.
    int32_t record = 0, id = 0;
    int32_t cards = 0;     // cards on it
    int32_t changing = 0;  // of which the card being moved (0 or 1)
};

// Sends the statement along the setter's message path.
void sendline(HierSlot* context, Handle vartable, const char* text) {
    // A Str255 keeps its length in byte 0, so text beyond 255 bytes is cut off here.
    Str255 s{};
    s[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
    std::memcpy(s + 1, text, s[0]);
    meesend(s, vartable, context);
}

// The card of the current window by its number, resolved into the descriptor and held.
int16_t cardbynumber(HierSlot* context, Handle vartable, int32_t number, ObjectDescriptor* desc) {
    // Builds the words "cd N", tokenizes them and has readobj resolve them as it would an object
    // in a script. The source text has to outlive readobj, which is handed a pointer into it, so
    // both handles are disposed of at the end. If tokenize fails, *desc is left as it was.
    char text[32];
    std::snprintf(text, sizeof text, "cd %d\r", int(number));
    Handle source = DebugNewHandle(Size(std::strlen(text) + 1));
    if (!HandleIsLive(source)) return kErrNoMemory;
    std::memcpy(HandlePtr(source), text, std::strlen(text) + 1);
    Handle list{};
    int16_t err = tokenize(source, &list);
    if (!err && HandleIsLive(list)) {
        int32_t used = 0;
        *desc = ObjectDescriptor{};
        err = readobj(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(source), vartable, &used,
                      desc);
    }
    if (HandleIsLive(list)) DisposeHandle(list);
    DebugDisposeHandle(source);
    return err;
}

// Rewrites the card's entry of the card list for the background.
void rewriteentry(ObjectDescriptor* desc, const BackUse& target) {
    // Works on the card that desc holds. If its card list entry cannot be read, nothing is
    // changed. Otherwise everything in the entry that depends on the background (record, id, name
    // key, hint and memory size) is renewed together, so that the entry agrees with the new
    // background.
    WindRecord& w = desc->wind;
    CardListEntry entry{};
    if (getword(w.path, w.windata, w.cardnum, &entry) != 0) return;
    entry.backrecord = target.record;
    entry.backid = target.id;
    Handle card{}, back{};
    checkerr(getvir(w.path, entry.cardrecord, &card), kSetModule, "setback", __LINE__);
    checkerr(getvir(w.path, target.record, &back), kSetModule, "setback", __LINE__);
    Str255 name{};
    const Handle backname = peekhandle(HandlePtr(back), offsetof(BackObject, name));
    if (validhandle(backname)) handtostring(backname, name);
    uint32_t key = 0;
    getkey(name, &key);
    entry.backkey = int32_t(key);
    // The old hint took in the former background, so it is cleared before the spots of the card
    // and those of the new background are hashed into the same bits.
    std::memset(&entry.hint, 0, sizeof entry.hint);
    buildhash(entry.hint.bits, peekhandle(HandlePtr(card), offsetof(CardObject, spots)));
    buildhash(entry.hint.bits, peekhandle(HandlePtr(back), offsetof(BackObject, spots)));
    entry.memsize = getsize(card) + getsize(back);
    checkerr(putvir(w.path, entry.cardrecord), kSetModule, "setback", __LINE__);
    checkerr(putvir(w.path, target.record), kSetModule, "setback", __LINE__);
    checkerr(putword(w.path, w.windata, w.cardnum, &entry), kSetModule, "setback", __LINE__);
}

// ---- list selections ----

// The integers of a joined value text read as the script's own words: numbers (pairs of them for cells)
// separated by commas. The numbers read before an error stay in *numbers.
int16_t readnumbers(Handle text, std::vector<int32_t>* numbers, bool pairs) {
    // "2,5" gives 2 and 5. "2 3" gives 2 and then kErrBadParameter, because after a number there
    // must be a comma or the end. A comma at the very end is accepted.
    Handle list{};
    int16_t err = tokenize(text, &list);
    if (err || !HandleIsLive(list)) return err ? err : kErrNoMemory;
    const Atom* a = reinterpret_cast<const Atom*>(HandlePtr(list));
    // Evaluates one expression at atom *i and moves *i past the atoms it used. The value is
    // disposed of on failure too.
    auto one = [&](int32_t* i, int32_t* n) {
        fred v{};
        int32_t used = 0;
        int16_t e = expression(nullptr, const_cast<Atom*>(a) + *i, HandlePtr(text), nilhandle, &used, &v);
        if (!e) e = fredtolong(&v, n);
        disposfred(&v);
        *i += used;
        return e;
    };
    for (int32_t i = 0; !endatom(a[i].id);) {
        int32_t first = 0, second = 0;
        if ((err = one(&i, &first))) break;
        if (pairs) {
            if (a[i].id != atom_comma) {
                err = kErrBadParameter;
                break;
            }
            i++;
            if ((err = one(&i, &second))) break;
        }
        // For pairs, both numbers are added after both have been read, so a fault inside a pair
        // leaves no half pair behind.
        numbers->push_back(first);
        if (pairs) numbers->push_back(second);
        if (a[i].id == atom_comma) {
            i++;
        } else if (!endatom(a[i].id)) {
            err = kErrBadParameter;
            break;
        }
    }
    DisposeHandle(list);
    return err;
}

// The first dofront finds the field and leaves it on the atom stack. The descriptor is given back
// before the value is evaluated, and a second dofront then reads the same object from the stack to
// store and redraw it. Each way out after the first dofront succeeds must pop that entry exactly
// once.
int16_t lowsethilited(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, bool cells) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPush)) return err;
    auto fail = [&](int16_t err) {
        writeobj(&desc);
        popatom(nullptr);
        return err;
    };
    if (desc.kind != kObjectSpot) return fail(kErrNotASpot);
    WindRecord live{};
    // The selection belongs to the live list in a window, so the field's card must be the one its
    // window is showing. `live` receives that window's record for the swap below.
    if (!showscard(&desc, &live)) return fail(cells ? kErrListNotShown : kErrListWindowClosed);
    SpotBytes s;
    if (!readspot(&desc, &s)) return fail(kErrNotASpot);
    if (cells ? !istable(s.b) : !islist(s.b)) return fail(kErrNoSuchProperty);
    // The value is evaluated with the field's window current.
    WindowSeam& ws = windowseam();
    WindRecord saved{};
    ws.swapcurrentwindow(&live, &saved);
    // s is a local copy of the field's bytes. When the field has no list yet, forcelistload puts
    // the new reference into this copy, and it reaches the field itself further down, once the
    // object has been read again.
    const bool hadlist = s.w32(spottextinstanceoff) != 0;
    writeobj(&desc);
    if (!hadlist) listseam().forcelistload(s.b, 0);
    const uint32_t list = uint32_t(s.w32(spottextinstanceoff));
    // Without a list the value is not evaluated, but control still runs through the tail, which
    // pops the atom stack and swaps the window back.
    int16_t err = list ? int16_t(0) : kErrListsNotAvailable;
    int32_t used = 0;
    if (!err) {
        Handle text{};
        Handle table = vartable;
        err =
            listonewh(reinterpret_cast<ScriptContext*>(context), atom + count, script, &table, &used, &text);
        std::vector<int32_t> numbers;
        if (!err) {
            ListSeam& lists = listseam();
            // The flag is off while the selection changes; the saved flags go back after the last
            // LSetSelect, also when the numbers were faulty.
            const uint8_t flags = lists.listselflags(list);
            lists.setlistselflags(list, uint8_t(flags & ~kNoNilHilite));
            int32_t rows = 0, columns = 0;
            lists.listsize(list, &rows, &columns);
            // The old selection goes before the numbers are read. A value that fails to evaluate
            // leaves it alone, but a malformed list of numbers loses it and selects what was read
            // before the fault. An empty value just clears it.
            for (int32_t v = 0; v < rows; v++)
                for (int32_t h = 0; h < (cells ? columns : 1); h++) lists.LSetSelect(false, v, h, list);
            if (GetHandleSize(text) > 0) {
                err = readnumbers(text, &numbers, cells);
                // Cells come as column, row, counted from 1, while LSetSelect takes row, column
                // from 0: "2,3,1,1" selects (2,1) and (0,0).
                for (size_t i = 0; i + (cells ? 1 : 0) < numbers.size(); i += cells ? 2 : 1) {
                    if (cells) {
                        // Cell numbers are held to 1..256 and not to the size of the list, so
                        // "300,1" selects row 0, column 255.
                        const int32_t h = std::clamp<int32_t>(numbers[i], 1, kMaxCellNumber);
                        const int32_t v = std::clamp<int32_t>(numbers[i + 1], 1, kMaxCellNumber);
                        lists.LSetSelect(true, v - 1, h - 1, list);
                    } else if (rows > 0) {
                        // Line numbers are held to the rows there are: with ten rows, "-3,12"
                        // selects rows 0 and 9. An empty list is skipped because std::clamp needs
                        // an upper bound no lower than the lower one.
                        lists.LSetSelect(true, std::clamp<int32_t>(numbers[i], 1, rows) - 1, 0, list);
                    }
                }
            }
            lists.setlistselflags(list, flags);
            DebugDisposeHandle(text);
        }
    }
    desc = ObjectDescriptor{};
    int32_t again = 0;
    const int16_t front = dofront(context, nullptr, script, vartable, &again, &desc, 1, kFrontRead);
    popatom(nullptr);
    if (!front) {
        // A list loaded by this statement is recorded in the field, or the next statement would
        // find no list there and load another.
        if (!hadlist && !err) {
            SpotBytes now;
            if (readspot(&desc, &now)) {
                now.set32(spottextinstanceoff, int32_t(list));
                writespot(&desc, now);
            }
        }
        redrawspot(&desc, spotextent(&desc));
        writeobj(&desc);
    }
    ws.swapcurrentwindow(&saved, &saved);
    // A fault in the value comes before one in finding the field again. Surplus words after the
    // value are reported last, when the selection has already changed.
    if (err) return err;
    if (front) return front;
    return endatom(atom[count + used].id) ? int16_t(0) : kErrExpectedEndOfLine;
}

}  // namespace

// Moves the card by rewriting its card list entry. An open window is first sent to another card
// and afterwards back, so that it loads the card with its new background.
int16_t setback(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush)) return err;
    fred value{};
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    if (desc.kind != kObjectCard) {
        disposfred(&value);
        writeobj(&desc);
        return kErrBadParameter;
    }
    int32_t n = 0;
    const int16_t err = fredtolong(&value, &n);
    disposfred(&value);
    if (err) {
        writeobj(&desc);
        return err;
    }
    WindRecord& w = desc.wind;
    const int32_t backs = windbackcount(w.windata);
    // The number counts the window's backgrounds from 1; anything outside them answers
    // kErrColourRange.
    if (n < 1 || n > backs) {
        writeobj(&desc);
        return kErrColourRange;
    }
    // The window's backgrounds in the order the card list first uses them.
    std::vector<BackUse> uses(static_cast<size_t>(backs));
    const int32_t cards = windcardcount(w.windata);
    CardCursor cursor{w.path, w.windata};
    for (int32_t c = 1; c <= cards; c++) {
        CardListEntry entry{};
        if (cursorword(&cursor, c, &entry) != 0) break;
        for (BackUse& u : uses) {
            // A card goes to the slot that has its background, or claims the first free one. Cards
            // on backgrounds A, B, A, C give A with two cards, then B and C with one each, so 3
            // means C.
            if (u.record && u.record != entry.backrecord) continue;
            if (!u.record) u.record = entry.backrecord, u.id = entry.backid;
            u.cards++;
            if (c == w.cardnum) u.changing++;
            break;
        }
    }
    closecursor(&cursor);
    const BackUse target = uses[size_t(n - 1)];
    // A card already on that background is left untouched, and the statement succeeds.
    if (!target.record || target.record == w.backid) {
        writeobj(&desc);
        return 0;
    }
    const bool open = w.window != 0;
    const int32_t cardnumber = w.cardnum;
    const uint8_t lockmessages = mainglobals.interpreter.lockmessages;
    const int16_t lockrecent = mainglobals.appshell.lockRecent;
    // The go statements move the current window: the card's window stands in for it meanwhile.
    WindowSeam& ws = windowseam();
    const WindRecord* current = ws.currentwindowrecord();
    const bool other = open && (!current || current->window != w.window);
    WindRecord kept{};
    if (other) {
        WindRecord live = w;
        livewindrecord(w.window, &live);
        ws.swapcurrentwindow(&live, &kept);
    }
    if (open) {
        // The descriptor is given back before the go statement runs; cardbynumber fills it again
        // for the rewriting below.
        writeobj(&desc);
        mainglobals.appshell.changestamp++;
        // Both values were saved above and must be put back on each way out from here, the early
        // return included.
        mainglobals.appshell.lockRecent = 1;
        mainglobals.interpreter.lockmessages = 1;
        char go[64];
        std::snprintf(go, sizeof go, "go cd 1 of bg %d", int(n));
        sendline(context, vartable, go);
        if (int16_t e = cardbynumber(context, vartable, cardnumber, &desc)) {
            mainglobals.interpreter.lockmessages = lockmessages;
            mainglobals.appshell.lockRecent = lockrecent;
            if (other) ws.swapcurrentwindow(&kept, &kept);
            return e;
        }
    }
    rewriteentry(&desc, target);
    // A background that kept only this card has none now: it goes once the card no longer holds it.
    std::vector<int32_t> gone;
    for (const BackUse& u : uses) {
        // The background goes if the moved card was the whole of its count: one card of one goes,
        // one of two stays. The record test passes over unclaimed slots, whose counts are both 0.
        if (!u.record || u.record == target.record || u.cards != u.changing) continue;
        gone.push_back(u.record);
        poke32(HandlePtr(desc.wind.windata), offsetof(WindObject, backgrounds),
               peek32(HandlePtr(desc.wind.windata), offsetof(WindObject, backgrounds)) - 1);
    }
    // The project is kept in a local because the descriptor is given back before the records are
    // deleted. The lowered background count is marked and written first.
    ProjectContext* project = desc.wind.path;
    markrecord(project, desc.wind.windid, "setback", __LINE__);
    writeobj(&desc);
    for (const int32_t record : gone) checkerr(deletevir(project, record), kSetModule, "setback", __LINE__);
    if (open) {
        char go[32];
        std::snprintf(go, sizeof go, "go cd %d", int(cardnumber));
        sendline(context, vartable, go);
        mainglobals.interpreter.lockmessages = lockmessages;
        mainglobals.appshell.lockRecent = lockrecent;
        if (other) ws.swapcurrentwindow(&kept, &kept);
    }
    return 0;
}

int16_t sethilited(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    return lowsethilited(context, atom, script, vartable, false);
}

int16_t sethilitedcells(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    return lowsethilited(context, atom, script, vartable, true);
}
