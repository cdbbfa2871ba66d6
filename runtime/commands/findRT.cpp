// The find command (see findRT.h): the field matcher over stored texts, the order of fields and cards,
// and the command with its found texts.
#include "runtime/commands/findRT.h"
#include "runtime/commands/commandsown.h"

#include "runtime/commands/goRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Finds text in the fields of the current window's cards and shows the match. comfind reads the
// command, tries the current card with findcurrent, then walks the other cards with findcard, and
// goes to the card that matches. Both searches run through findque, which picks the fields, and
// findintext, which applies the mode. The place of the match is kept in the shared FindState:
// findincard is the layer (0 for no match), findoff the spot's index, findbeg and findend the byte
// range. That state outlasts the command, so the next find can go on from it.
constexpr const char* kModule = "findRT";
constexpr int16_t kFieldKind = 2;                  // the SpotKind of a field
constexpr int32_t kStyleRunSize = 20;              // one style run of a packed text
// A packed text is a 2-byte run count, the style runs, the characters and a 14-byte trailer; the
// 16 here is the count and trailer together.
constexpr int32_t kPackedTextOverhead = 16;        // the run count and the trailer
constexpr int32_t kFoundTextMax = 255;             // the found texts keep at most this many bytes
constexpr int16_t kInCard = 1, kInBackground = 2;  // findincard: where the match lies
// Top lies below bottom and left beyond right, so this fails the area test in erasefind and
// nothing is redrawn for it.
constexpr Rect kEmptyFindRect{32767, 32767, -32768, -32768};

FindState& state() {
    return commandsown().find;
}

int16_t spotsin(Handle list) {
    return validhandle(list) ? int16_t(GetHandleSize(list) / Size(sizeof(SpotRecord))) : int16_t(0);
}

// Null for an index outside the list. The pointer goes into the list's block, so it must not be
// kept over a change of the list's size.
const uint8_t* spotat(Handle list, int16_t index) {
    if (index < 0 || index >= spotsin(list)) return nullptr;
    return HandlePtr(list) + size_t(index) * sizeof(SpotRecord);
}

bool isfindmode(int16_t mode) {
    return mode == kFindNormal || mode == atom_characters || mode == atom_word || mode == atom_string ||
           mode == atom_whole;
}

// Searches one field's text (or the rest of it) for the search text under the mode.
bool searchfield(const uint8_t* text, int32_t len, const uint8_t* search, int32_t searchlen, int16_t mode) {
    // The range goes into locals first, so a failed search leaves the previous match's findbeg and
    // findend as they were. Offsets count from the text passed in, which may be the rest of a
    // field.
    int32_t b = 0, e = 0;
    if (!findintext(text, len, search, searchlen, mode, &b, &e)) return false;
    state().findbeg = b;
    state().findend = e;
    return true;
}

// Whether the spot list holds the field the "in" clause named, and which.
bool namedfield(Handle list, int16_t* index) {
    return getspotoff(list, kFieldKind, &state().findgive, index) == 0;
}

// Redraws the find rectangle of the current card window, which takes the frame off the screen.
void erasefind() {
    // The rectangle is copied and the shared one emptied before the redraw, so drawing code that
    // looks at findrect no longer sees a frame. findhand and findoff stay, since findcurrent needs
    // them to go on after the old match.
    const Rect area = mainglobals.appshell.findrect;
    mainglobals.appshell.findrect = kEmptyFindRect;
    mainglobals.appshell.findwindow = 0;
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.window && area.top < area.bottom && area.left < area.right) drawseam().drawedit(&w, &area);
    state().findincard = 0;
}

// Replaces a found text by the bytes, at most 255 of them; a nil handle is made.
int16_t setfound(Handle* h, const void* bytes, size_t n) {
    n = std::min<size_t>(n, kFoundTextMax);
    if (!validhandle(*h)) {
        *h = DebugNewHandle(0);
        if (!validhandle(*h)) return kErrNoMemory;
    }
    DebugSetHandleSize(*h, Size(n));
    // MemError tells of the latest memory call, so it is asked right after the resize and before
    // anything is copied.
    if (MemError()) return kErrNoMemory;
    if (n) std::memcpy(HandlePtr(*h), bytes, n);
    return 0;
}
int16_t setfound(Handle* h, const std::string& s) {
    return setfound(h, s.data(), s.size());
}

// Empties the texts but keeps their handles; a nil one stays nil until writefound makes it.
void emptyfound() {
    FunctionsState& f = mainglobals.functions;
    for (Handle* h : {&f.foundtext, &f.foundfield, &f.foundline, &f.foundchunk, &f.foundwindow})
        if (validhandle(*h)) DebugSetHandleSize(*h, 0);
}

// The number of characters in the bytes, a two-byte character counting once.
int32_t charsin(const uint8_t* text, int32_t from, int32_t to) {
    // Steps by character size, so from must lie at the start of a character. Two 2-byte characters
    // in bytes 0 to 4 give 2.
    int32_t n = 0;
    for (int32_t i = from; i < to; i += intlcharsize(text, i)) n++;
    return n;
}

// Writes the five found texts for the match shown in entry findoff of findhand.
int16_t writefound() {
    FindState& f = state();
    FunctionsState& g = mainglobals.functions;
    const uint8_t* spot = spotat(f.findhand, f.findoff);
    // Without a spot at that place the found texts stay empty, as emptyfound left them, and the
    // command still succeeds.
    if (!spot) return 0;
    int32_t len = 0;
    const uint8_t* text = findfieldtext(spot, &len);
    // The range may have been found before the card was opened, so it is held within the text as
    // it is now. The end is clamped from beg, which keeps the length from going negative.
    const int32_t beg = std::clamp<int32_t>(f.findbeg, 0, len),
                  end = std::clamp<int32_t>(f.findend, beg, len);
    // The name counts fields alone, not all spots: for a button and two fields with findoff 2,
    // number is 2, giving "card field 2" or "bkgnd field 2".
    int32_t number = 0;
    for (int16_t i = 0; i <= f.findoff; i++)
        if (peek16(spotat(f.findhand, i), spotkindoff) == kFieldKind) number++;
    const std::string field =
        std::string(f.findincard == kInCard ? "card" : "bkgnd") + " field " + std::to_string(number);
    // Lines count from 1, one more for each delimiter up to the match: with a delimiter at byte 2
    // and the match at byte 3, the line is 2.
    int32_t line = 1;
    const uint16_t delimiter = mainglobals.valuecore.linedelimiter;
    for (int32_t i = 0; i <= beg && i < len; i++)
        if (text[i] == delimiter) line++;
    // The stored range is zero-based with an exclusive end, the chunk text one-based and
    // inclusive: bytes 3 to 5 become "char 4 to 5". With two-byte text, bytes 4 to 6 after two
    // 2-byte characters hold the third one, so first and last are both 3.
    int32_t first = beg + 1, last = end;
    if (twobytemode()) {
        first = 1 + charsin(text, 0, beg);
        last = first - 1 + charsin(text, beg, end);
    }
    if (int16_t err = setfound(&g.foundtext, text + beg, size_t(end - beg))) return err;
    if (int16_t err = setfound(&g.foundfield, field)) return err;
    if (int16_t err = setfound(&g.foundline, "line " + std::to_string(line) + " of " + field)) return err;
    if (int16_t err = setfound(&g.foundchunk, "char " + std::to_string(first) + " to " +
                                                  std::to_string(last) + " of " + field))
        return err;
    ObjectDescriptor desc{};
    desc.wind = mainglobals.appshell.currwind;
    if (!validhandle(g.foundwindow)) g.foundwindow = DebugNewHandle(0);
    if (!validhandle(g.foundwindow)) return kErrNoMemory;
    // A window that can't be named gives an empty text, not a failed find.
    if (buildwindname(&desc, int16_t(atom_long), g.foundwindow) != 0) DebugSetHandleSize(g.foundwindow, 0);
    if (GetHandleSize(g.foundwindow) > kFoundTextMax) DebugSetHandleSize(g.foundwindow, kFoundTextMax);
    return 0;
}

// Whether a script handler's statement runs the find (it fails silently then), rather than the
// message box or a sent message.
bool inhandler() {
    // Looks at the record at leveldepth, the innermost level. A negative depth or a record beyond
    // the end of the block counts as no handler.
    const InterpreterState& s = mainglobals.interpreter;
    if (s.leveldepth < 0 || !validhandle(s.levels)) return false;
    const Size at = Size(s.leveldepth) * Size(sizeof(LevelRecord));
    if (at + Size(sizeof(LevelRecord)) > GetHandleSize(s.levels)) return false;
    LevelRecord r;
    std::memcpy(&r, HandlePtr(s.levels) + at, sizeof r);
    return r.kind == kLevelStatement;
}

// The card's texts of background fields as the background's spots hold them go into its record.
void savebacktexts(const WindRecord& w) {
    // Must run before findcard loads other cards' texts into background spots, because a
    // background can be shared and the current card's texts would be lost there.
    if (!validhandle(w.cardata) || !validhandle(w.backspots)) return;
    Handle texts = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, backtexts));
    checkerr(getbacktext(w.backspots, texts), kModule, "comfind", __LINE__);
    Handle alt = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, altdata));
    checkerr(getbacktextextras(w.backspots, &alt), kModule, "comfind", __LINE__);
    // getbacktextextras gets the handle by address and may change it, so it is written back,
    // through a fresh HandlePtr in case the card's block has moved.
    pokehandle(HandlePtr(w.cardata), offsetof(CardObject, altdata), alt);
}

// The text of the value cell as a new handle (nil when memory runs short).
Handle celltext(fred* v) {
    // The caller owns the handle and must dispose of it; on failure it is disposed of here.
    Handle h = DebugNewHandle(0);
    if (!validhandle(h)) return nilhandle;
    if (fredtohand(v, h)) {
        DebugDisposeHandle(h);
        return nilhandle;
    }
    return h;
}

}  // namespace

// Accepts null, so the result of spotat can be passed on unchecked. List fields and fields flagged
// against searching are left out.
bool findsearchable(const uint8_t* spot) {
    return spot && peek16(spot, spotkindoff) == kFieldKind && !islist(spot) &&
           (peek32(spot, spotflagsoff) & kSpotDontSearch) == 0;
}

// Returns null with a length of 0 for a null spot, a missing text or a block whose sizes don't add
// up. The pointer leads into the field's own block and is not a copy.
const uint8_t* findfieldtext(const uint8_t* spot, int32_t* length) {
    *length = 0;
    Handle h = spot ? peekhandle(spot, spotdataoff) : nilhandle;
    if (!validhandle(h)) return nullptr;
    const int32_t size = int32_t(GetHandleSize(h));
    if (size < kPackedTextOverhead) return nullptr;
    const int32_t runs = peek16(HandlePtr(h), 0);
    // For a 61-byte block with one run: 61 - 20 - 16 = 25 characters, starting at byte 22, after
    // the count and the run.
    const int32_t len = size - kStyleRunSize * runs - kPackedTextOverhead;
    if (runs < 0 || len < 0) return nullptr;
    *length = len;
    return HandlePtr(h) + 2 + kStyleRunSize * runs;
}

bool findintext(const uint8_t* text, int32_t len, const uint8_t* search, int32_t n, int16_t mode,
                int32_t* begin, int32_t* end) {
    if (!isfindmode(mode) || !search || n < 0) return false;
    // A field without text is searched as an empty one, with a real address in place of null.
    if (!text) {
        static constexpr uint8_t kNone = 0;
        text = &kNone;
        len = 0;
    }
    // These two modes take the search text as one piece, spaces included. The range comes back in
    // the globals tempbeg and tempend, which must be read before the next stringinstring call.
    if (mode == atom_string || mode == atom_whole) {
        if (!stringinstring(text, len, search, n, mode)) return false;
        *begin = mainglobals.valuecore.tempbeg;
        *end = mainglobals.valuecore.tempend;
        return true;
    }
    // Each space-separated word on its own, from the start of the text; the first word's range.
    bool any = false;
    // The words may stand in the text in any order, but each must be there. A normal find of "red
    // car" in "car is red" succeeds with the range of "red", 7 to 10.
    for (int32_t i = 0; i < n;) {
        if (search[i] == ' ') {
            i++;
            continue;
        }
        int32_t j = i;
        while (j < n && search[j] != ' ') j++;
        if (!stringinstring(text, len, search + i, j - i, mode)) return false;
        // The outputs are set at the first word, though a later word may still fail; they mean
        // something only when the result is true.
        if (!any) {
            *begin = mainglobals.valuecore.tempbeg;
            *end = mainglobals.valuecore.tempend;
            any = true;
        }
        i = j;
    }
    // Still false when the search text is empty or just spaces, so such a find matches nothing.
    return any;
}

bool findque(Handle list, int16_t first, int16_t layer, int16_t mode, const uint8_t* search, int32_t length) {
    FindState& f = state();
    int32_t len = 0;
    // With an "in" clause, one field of one layer counts. Its index must not lie before first, so
    // a search that starts after the previous match does not return to the same field.
    if (f.findlook) {
        int16_t index = 0;
        if (layer != f.findlook || !namedfield(list, &index)) return false;
        f.findoff = index;
        const uint8_t* spot = spotat(list, index);
        if (index < first || !findsearchable(spot)) return false;
        const uint8_t* text = findfieldtext(spot, &len);
        return searchfield(text, len, search, length, mode);
    }
    const int16_t n = spotsin(list);
    for (int16_t i = std::max<int16_t>(first, 0); i < n; i++) {
        const uint8_t* spot = spotat(list, i);
        if (!findsearchable(spot)) continue;
        // Set before the search, so that on a match findoff already names the field.
        f.findoff = i;
        const uint8_t* text = findfieldtext(spot, &len);
        if (searchfield(text, len, search, length, mode)) return true;
    }
    f.findoff = 0;
    return false;
}

// Searches card n, counted from 1, without showing it. A false result with *busy still 0 means no
// match or a card passed over; *busy is set when the project can't be found, and the caller then
// stops.
bool findcard(int32_t n, int16_t mode, const uint8_t* search, int32_t length, int16_t* busy) {
    const WindRecord& w = mainglobals.appshell.currwind;
    CardListEntry e{};
    if (int16_t err = getword(w.path, w.windata, n, &e)) {
        if (err == kErrProjectNotFound) *busy = err;
        return false;
    }
    // A card that could not be unpacked three times over is passed over. The hint mask the command
    // builds is empty, so no card is passed over for its search hint.
    if (nomemoryfor(int64_t(3) * e.memsize)) return false;
    Handle card{}, back{};
    // Each record taken with getvir is given back with putvir on every return below, including the
    // one where the background fails after the card was fetched.
    int16_t err = getvir(w.path, e.cardrecord, &card);
    if (err == kErrProjectNotFound) {
        *busy = err;
        return false;
    }
    checkerr(err, kModule, "findcard", __LINE__);
    if ((err = getvir(w.path, e.backrecord, &back)) == kErrProjectNotFound) {
        checkerr(putvir(w.path, e.cardrecord), kModule, "findcard", __LINE__);
        *busy = err;
        return false;
    }
    checkerr(err, kModule, "findcard", __LINE__);
    // The search works on a copy of the window record, so the current window keeps its own card
    // and background while another card's texts are loaded.
    WindRecord copy = w;
    copy.cardata = card;
    copy.cardid = e.cardrecord;
    copy.carduser = e.cardid;
    copy.cardnum = n;
    copy.cardspots = peekhandle(HandlePtr(card), offsetof(CardObject, spots));
    copy.backdata = back;
    copy.backid = e.backrecord;
    copy.backuser = e.backid;
    copy.backspots = peekhandle(HandlePtr(back), offsetof(BackObject, spots));
    loadbacktexts(copy, "findcard");
    FindState& f = state();
    bool found = false;
    if (findque(copy.cardspots, 0, layercard, mode, search, length)) {
        f.findincard = kInCard;
        found = true;
    } else if (findque(copy.backspots, 0, layerback, mode, search, length)) {
        f.findincard = kInBackground;
        found = true;
    }
    // The records can go back now: the match is kept as indexes and byte offsets, not as pointers
    // into them.
    checkerr(putvir(w.path, e.backrecord), kModule, "findcard", __LINE__);
    checkerr(putvir(w.path, e.cardrecord), kModule, "findcard", __LINE__);
    return found;
}

void findcurrent(const uint8_t* search, int32_t length, int16_t mode) {
    FindState& f = state();
    // Read before erasefind, which sets findincard to 0. From here on a nonzero findincard means
    // that this call found a match.
    int16_t previous = f.findincard;
    if (previous) erasefind();
    const Handle cs = mainglobals.appshell.currwind.cardspots, bs = mainglobals.appshell.currwind.backspots;
    // The old match belongs to neither list of the current card, so the search starts afresh.
    if (f.findhand != cs && f.findhand != bs) {
        f.findhand = nilhandle;
        f.findoff = 0;
        previous = 0;
    }
    if (previous == kInCard || previous == kInBackground) {
        const uint8_t* spot = spotat(f.findhand, f.findoff);
        if (!findsearchable(spot)) return;
        int32_t len = 0;
        const uint8_t* text = findfieldtext(spot, &len);
        // One byte past the start of the old match, not past its end, so overlapping matches
        // count: "aa" in "aaa" is found at 0, then at 1.
        const int32_t from = f.findbeg + 1;
        if (from >= 0 && from <= len && searchfield(text + from, len - from, search, length, mode)) {
            // The new range counts from text + from. With the old match at 4, from is 5, and a hit
            // at 2 in the rest lies at 7 in the field.
            f.findbeg += from;
            f.findend += from;
            f.findincard = previous;
            return;
        }
        // Card fields come before background fields: after a match on the card the background is
        // searched from its first spot, after one in the background just its later fields are
        // left.
        if (previous == kInCard) {
            if (findque(cs, int16_t(f.findoff + 1), layercard, mode, search, length))
                f.findincard = kInCard;
            else if (findque(bs, 0, layerback, mode, search, length))
                f.findincard = kInBackground;
        } else if (findque(bs, int16_t(f.findoff + 1), layerback, mode, search, length)) {
            f.findincard = kInBackground;
        }
        return;
    }
    if (previous != 0) return;
    if (findque(cs, 0, layercard, mode, search, length))
        f.findincard = kInCard;
    else if (findque(bs, 0, layerback, mode, search, length))
        f.findincard = kInBackground;
}

void clearfind() {
    if (state().findincard) erasefind();
}

int16_t comfind(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    FindState& f = state();
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    // A reference, not a copy: after gotocard it shows the new card's lists, which the end of the
    // command relies on.
    WindRecord& w = mainglobals.appshell.currwind;
    // A find goes on after the previous match while no card, background or window came or went and the
    // match's list is still the current card's or background's.
    const int16_t changes = mainglobals.appshell.cardlistchanges;
    const bool goeson =
        changes == f.findbail && (!f.findhand || ((f.findhand == w.cardspots || f.findhand == w.backspots) &&
                                                  f.findoff < spotsin(f.findhand)));
    if (!goeson) {
        clearfind();
        f.findoff = 0;
        f.findhand = nilhandle;
    }
    f.findbail = changes;
    if (int16_t err = fieldseam().findputdown()) return err;
    // Done before parsing, so a find that fails from here on does not leave the texts of an
    // earlier match.
    emptyfound();

    Atom* a = atom + 1;
    int16_t mode = kFindNormal;
    if (a->id == atom_characters || a->id == atom_word || a->id == atom_whole || a->id == atom_string) {
        mode = int16_t(a->id);
        a++;
    }
    fred v{};
    int32_t used = 0;
    // The value is held from here, so each later return has to dispose of it first.
    if (int16_t err = expression(context, a, text, vars, &used, &v)) return err;
    a += used;
    f.findlook = 0;
    if (a->id == atom_in) {
        a++;
        FormPart form{};
        int16_t layer = 0, filter = 0;
        int16_t err = viewspot(context, a, text, vars, &used, &layer, &filter, &form);
        if (!err && filter != kFieldKind) err = errorword(kErrBadParameter, a, text);
        if (err) {
            if (validhandle(form.name)) DebugDisposeHandle(form.name);
            disposfred(&v);
            return err;
        }
        a += used;
        f.findlook = layer;
        int16_t index = 0;
        if (validhandle(f.findgive.name)) DebugDisposeHandle(f.findgive.name);
        // The state takes over the form with its name, after the old name is freed. findque reads
        // it for each card searched, so it has to outlast the parsing.
        f.findgive = form;
        // The previous match is continued only in the field now named: on the same layer, at the same
        // place in its list.
        const Handle named = layer == layercard ? w.cardspots : w.backspots;
        if (f.findhand && !(HandleIsLive(f.findhand) && f.findhand == named &&
                            namedfield(f.findhand, &index) && index == f.findoff))
            f.findhand = nilhandle;
    }
    if (a->id != atom_endofline) {
        disposfred(&v);
        return errorword(kErrExpectedEndOfLine, a, text);
    }
    Handle search = celltext(&v);
    disposfred(&v);
    if (!search) return kErrNoMemory;
    // s points into this block during the whole search, which fetches records and may move memory;
    // the lock keeps the block in place.
    HLock(search);
    const int32_t n = int32_t(GetHandleSize(search));
    const uint8_t* s = HandlePtr(search);

    findcurrent(s, n, mode);
    int32_t found = 0;
    int16_t aborted = 0;
    // Without a card shown (no card window open) there is no other card to search.
    const bool shown = validhandle(w.windata) && validhandle(w.cardata) && validhandle(w.backdata);
    if (!f.findincard && shown) {
        savebacktexts(w);
        const int32_t here = w.cardnum;
        const int32_t cards =
            validhandle(w.windata) ? peek32(HandlePtr(w.windata), offsetof(WindObject, cards)) : 0;
        // Visits each other card once, in a ring from the one after the current: for card 3 of 5
        // the order is 4, 5, 1, 2.
        for (int32_t k = 1; k < cards && !found; k++) {
            const int32_t card = (here - 1 + k) % cards + 1;
            if (findcard(card, mode, s, n, &aborted))
                found = card;
            else if (aborted || (aborted = mainglobals.hooks.interp.isabort(0)) != 0)
                break;
        }
        // Puts the current card's texts back into its background's spots, which the loop may have
        // filled with those of other cards.
        loadbacktexts(w, "comfind");
        // findincard is 0 here, so this pass starts at the first field and completes the round. It
        // can return to the previous match when there is no other.
        if (!found && !aborted) findcurrent(s, n, mode);
    }
    // No match is not a script error: the command returns 0 and leaves the message in the result,
    // with a beep when no handler is running.
    if (!f.findincard && !found && !aborted) {
        DebugDisposeHandle(search);
        if (!inhandler()) messageboxseam().TVBeep(1);
        return stringtohand(resultstr(kResultNotFound), mainglobals.valuecore.resulttext) ? kErrNoMemory
                                                                                          : int16_t(0);
    }
    DebugDisposeHandle(search);
    if (aborted) return aborted;
    if (found) {
        // The place of the match is held in locals across gotocard, which changes the current
        // card, and is then put back into the state.
        const int16_t incard = f.findincard;
        const int16_t off = f.findoff;
        const int32_t beg = f.findbeg, end = f.findend;
        CardForm form{};
        form.card.how = hownumber;
        form.card.value = found;
        const int16_t err = gotocard(&form);
        disposeform(&form);
        if (err == kErrMovedElsewhere) return 0;
        if (err) return err;
        f.findincard = incard;
        f.findoff = off;
        f.findbeg = beg;
        f.findend = end;
        // The count is read again after the move, so that going to the card does not itself make
        // the next find start over.
        f.findbail = mainglobals.appshell.cardlistchanges;
    }
    // Taken from the card now shown, not from the records findcard searched. findshow and
    // writefound both need findhand to match findoff.
    f.findhand = f.findincard == kInCard ? w.cardspots : w.backspots;
    fieldseam().findshow(f.findhand, f.findoff, f.findbeg, f.findend);
    return writefound();
}
