// The set value parsing helpers (see setparseRT.h).
#include "runtime/interpreter/interpreterown.h"
#include "runtime/setters/setparseRT.h"

#include "platform/toolbox/Feedback.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// How long the animated cursor shows each frame.
constexpr int32_t kCursorFrameMs = 500;

using LowReader = int16_t (*)(HierSlot*, Atom*, const uint8_t*, Handle, int32_t*, void*);

// Fits lowloc to the LowReader shape: out is an array of two int32_t, h first and v second.
int16_t lowlocreader(HierSlot* c, Atom* a, const uint8_t* s, Handle vt, int32_t* n, void* out) {
    int32_t* hv = static_cast<int32_t*>(out);
    return lowloc(c, a, s, vt, n, &hv[0], &hv[1]);
}
// The result slot of lowrangereader. While all is false, first and last are the pair read. Once it
// is true they still hold what the caller put there.
struct PageRange {
    int32_t first, last;
    bool all;
};
// Only the first atom is compared with the word, and exactly one atom is then counted as read,
// whatever follows it.
int16_t lowrangereader(HierSlot* c, Atom* a, const uint8_t* s, Handle vt, int32_t* n, void* out) {
    PageRange* r = static_cast<PageRange*>(out);
    if (a->id == atom_all) {
        r->all = true;
        *n = 1;
        return 0;
    }
    // Anything else must be a pair: "2,5" gives first 2 and last 5, and all keeps the false it was
    // set to.
    return lowloc(c, a, s, vt, n, &r->first, &r->last);
}
int16_t lowrectreader(HierSlot* c, Atom* a, const uint8_t* s, Handle vt, int32_t* n, void* out) {
    return lowrect(c, a, s, vt, n, static_cast<Rect*>(out));
}

// getloc and getrect: the operand's own atoms when the statement writes the value out, else its text.
int16_t readwritten(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    LowReader reader, void* out) {
    fred cell{};
    int32_t used = 0;
    // This evaluation finds where the first operand ends. In the written out form its value is
    // dropped and the reader starts again from the same atom, so that operand is evaluated a
    // second time.
    int16_t err = factor(context, atom, script, vartable, &used, &cell);
    if (err) return err;
    const int32_t next = atom[used].id;
    // In "10,20" the operand 10 is followed by a comma, and in "x+5,20" the operand x is followed
    // by an operator: both are written out. A lone variable holding "10,20" has neither after it,
    // so its text is read instead.
    if (next == atom_comma || isatomoperator(next)) {
        disposfred(&cell);
        return reader(context, atom, script, vartable, count, out);
    }
    *count = used;
    // The value's text in a cell of our own (the operand may be bound to a variable), lexed; the atoms'
    // offsets count from the lexed copy of that text.
    Handle text{}, list{}, words{};
    fred own{};
    err = fredtonewh(&cell, &text);
    disposfred(&cell);
    if (!err) err = handtonewfred(text, &own);
    if (HandleIsLive(text)) DebugDisposeHandle(text);
    if (!err) err = tokenizefred(&own, &list, &words);
    if (!err) {
        // Counts atoms of the lexed text and is then dropped. The caller's *count must stay in
        // atoms of the statement, which is the operand's own length set above.
        int32_t inner = 0;
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        err = atoms && HandleIsLive(words) ? reader(context, atoms, HandlePtr(words), vartable, &inner, out)
                                           : kErrNoMemory;
    }
    // The lexed atoms and words live only until here, on success and on error alike, so a reader
    // must leave plain values in out and no pointer into them.
    if (HandleIsLive(words)) DebugDisposeHandle(words);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    disposfred(&own);
    return err;
}

bool textcell(const fred* value) {
    return value->type == kFredHandText || value->type == kFredShortText;
}

// Only the two text kinds can be empty. A cell of another kind, such as a number, answers false
// even when its value is zero.
bool emptycell(const fred* value) {
    if (value->type == kFredHandText)
        return !HandleIsLive(value->texthand) || GetHandleSize(value->texthand) == 0;
    if (value->type == kFredShortText) return value->text[0] == 0;
    return false;
}

// Each word is one atom; the synonyms share their word's atom.
constexpr WordBit kListStyleWords[] = {
    {atom_selone, 0x80},     {atom_selextend, 0x40}, {atom_selcontig, 0x20},
    {atom_selclick, 0x10},   {atom_selflip, 0x04},   {atom_selfilled, 0x02},
    {atom_selredraw, 0x100}, {atom_selreset, 0},     {atom_comma, 0},
};

// The index must already be in range, as both callers make sure. The entry is copied to a local,
// so no pointer into the list is held while fredtohand runs. The list's own bytes do not change
// here: the new text goes to the handle that the entry names.
int16_t writeentry(Handle list, int32_t index, fred* value) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + size_t(index) * sizeof e, sizeof e);
    return fredtohand(value, e.value);
}

}  // namespace

// On an error from the expression, out is left as it was.
int16_t shorttextat(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* used,
                    StringPtr out) {
    fred cell{};
    if (int16_t err = expression(context, atom, script, vars, used, &cell)) return err;
    fredtotext(&cell, out);
    disposfred(&cell);
    return 0;
}

// Empty items count too: "a,,b" gives "a", "" and "b", a comma at the end gives a last empty item,
// and an empty text gives one call with an empty string. Spaces around an item are kept.
int16_t commaitems(const std::string& all, const std::function<int16_t(ConstStr255Param item)>& each) {
    for (size_t start = 0;;) {
        const size_t comma = all.find(',', start);
        const std::string item =
            all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        Str255 s{};
        // The length byte is cut first and then used as the copy size, so the two agree: an item
        // of 300 bytes keeps its first 255.
        s[0] = uint8_t(std::min<size_t>(item.size(), 255));
        std::memcpy(s + 1, item.data(), s[0]);
        if (int16_t err = each(s)) return err;
        if (comma == std::string::npos) return 0;
        start = comma + 1;
    }
}

bool sametext(ConstStr255Param s, const char* name) {
    Str255 n;
    cstrtopstr(name, n);
    return myequalstring(s, n);
}

// *h is written before the comma is looked for, so a missing comma or a bad second expression
// leaves *h new and *v perhaps old. Callers that need both or neither go through getloc.
int16_t lowloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               int32_t* h, int32_t* v) {
    int32_t used = 0;
    int16_t err = expressionlong(context, atom, script, vartable, &used, h);
    if (err) return err;
    *count = used;
    if (atom[used].id != atom_comma) return kErrNoComma;
    int32_t second = 0;
    // The second expression starts one atom past the comma. For "10,20" the total is 1 for the
    // first number, 1 for the comma and 1 for the second, so *count becomes 3.
    err = expressionlong(context, atom + used + 1, script, vartable, &second, v);
    if (err) return err;
    *count = used + 1 + second;
    return 0;
}

int16_t getloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               int32_t* h, int32_t* v) {
    // The reader works on copies, so a failure halfway leaves the caller's h and v untouched even
    // though lowloc may already have stored the first one.
    int32_t hv[2] = {*h, *v};
    const int16_t err = readwritten(context, atom, script, vartable, count, lowlocreader, hv);
    if (!err) {
        *h = hv[0];
        *v = hv[1];
    }
    return err;
}

int16_t getpagerange(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                     int32_t* first, int32_t* last, bool* all) {
    // Seeded with the caller's numbers, so that copying the whole range back after the word "all"
    // leaves them unchanged.
    PageRange r{*first, *last, false};
    // The word written out is no value of its own: it is taken as it stands.
    const int16_t err = atom->id == atom_all
                            ? lowrangereader(context, atom, script, vartable, count, &r)
                            : readwritten(context, atom, script, vartable, count, lowrangereader, &r);
    if (!err) *first = r.first, *last = r.last, *all = r.all;
    return err;
}

int16_t lowrect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                Rect* r) {
    // Scripts give the order left, top, right, bottom, which is not the field order of Rect, so
    // the targets are listed by pointer. A value outside 16 bits is cut when stored: 70000 becomes
    // 4464.
    int16_t* parts[4] = {&r->left, &r->top, &r->right, &r->bottom};
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        int32_t used = 0, value = 0;
        int16_t err = expressionlong(context, atom + n, script, vartable, &used, &value);
        if (err) return err;
        *parts[i] = int16_t(value);
        // n is the offset of the next atom to read, and *count is brought up to date after each
        // part. With four plain numbers the parts start at offsets 0, 2, 4 and 6, and *count ends
        // at 7.
        n += used;
        *count = n;
        // Leaves before the comma test, because the fourth value needs no comma after it; what
        // follows is the caller's business.
        if (i == 3) break;
        if (atom[n].id != atom_comma) return kErrNoComma;
        ++n;
    }
    return 0;
}

int16_t getrect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                Rect* r) {
    // Unlike getloc, the caller's rectangle is passed straight to the reader. If the third value
    // fails, left and top are already new while right and bottom are old.
    return readwritten(context, atom, script, vartable, count, lowrectreader, r);
}

// Width and height are taken before any edge is written, so each corner and edge case can rebuild
// the opposite side from them. With left 10 and right 110 the width is 100, and a new top right
// corner at h 200 gives left 100.
void makearect(int32_t which, int32_t h, int32_t v, int32_t n, Rect* r) {
    // The sums are taken in 64 bits and kept to the 16 bits of a coordinate: no value a script gives
    // overflows on the way.
    const int64_t w = int64_t(r->right) - r->left, ht = int64_t(r->bottom) - r->top;
    const int64_t H = h, V = v, N = n;
    auto c = [](int64_t x) { return int16_t(x); };
    switch (which) {
    case atom_loc:
        loctorect(c(H), c(V), r);
        break;
    case atom_topleft:
        r->left = c(H), r->top = c(V), r->right = c(H + w), r->bottom = c(V + ht);
        break;
    case atom_topright:
        r->right = c(H), r->top = c(V), r->left = c(H - w), r->bottom = c(V + ht);
        break;
    case atom_bottomleft:
        r->left = c(H), r->bottom = c(V), r->right = c(H + w), r->top = c(V - ht);
        break;
    case atom_botright:
        r->right = c(H), r->bottom = c(V), r->left = c(H - w), r->top = c(V - ht);
        break;
    case atom_top:
        r->top = c(N), r->bottom = c(N + ht);
        break;
    case atom_bottom:
        r->bottom = c(N), r->top = c(N - ht);
        break;
    case atom_left:
        r->left = c(N), r->right = c(N + w);
        break;
    case atom_right:
        r->right = c(N), r->left = c(N - w);
        break;
    case atom_height:
        // The middle stays in place and the edges move around it. With top 20, bottom 60 and N 11,
        // the middle is 40 and half of N is 5, so top becomes 35.
        r->top = c(((int64_t(r->top) + r->bottom) >> 1) - (N >> 1));
        // Taken from the new top, not from the middle, so an odd height is not lost to the
        // halving: 35 + 11 gives 46.
        r->bottom = c(int64_t(r->top) + N);
        break;
    case atom_width:
        // The same centring as for the height, across the horizontal middle.
        r->left = c(((int64_t(r->left) + r->right) >> 1) - (N >> 1));
        r->right = c(int64_t(r->left) + N);
        break;
    default:
        break;
    }
}

// The size test covers a value that yields no atoms at all. The id is copied out before the list
// is released, and a tokenizer error also ends as atom_unknown.
int32_t valuekeyword(fred* value) {
    Handle list{}, text{};
    int32_t id = atom_unknown;
    if (tokenizefred(value, &list, &text) == 0 && HandleIsLive(list) &&
        GetHandleSize(list) >= Size(sizeof(Atom)))
        id = reinterpret_cast<const Atom*>(HandlePtr(list))->id;
    if (HandleIsLive(list)) DisposeHandle(list);
    if (HandleIsLive(text)) DisposeHandle(text);
    return id;
}

int16_t getalign(Handle text, int16_t* code) {
    struct Align {
        const char* name;
        int16_t code;
    };
    static constexpr Align kAligns[] = {
        {"left", kAlignLeft},   {"default", kAlignDefault}, {"center", kAlignCenter},
        {"right", kAlignRight}, {"full", kAlignFull},
    };
    Str255 s;
    s[0] = 0;
    // A handle that is not live counts as empty text, which matches no name and so ends in the
    // error.
    if (HandleIsLive(text)) {
        const Size len = GetHandleSize(text);
        // The length has to fit the string's length byte. A longer text could match none of the
        // names anyway.
        if (len > 255) return kErrBadParameter;
        s[0] = uint8_t(len);
        if (len) std::memcpy(s + 1, HandlePtr(text), size_t(len));
    }
    for (const Align& a : kAligns)
        if (sametext(s, a.name)) {
            *code = a.code;
            return 0;
        }
    return kErrBadParameter;
}

// Bits gathered before an unknown word are kept and handed out with the error, so a caller that
// wants all or nothing must test the result before using *bits.
int16_t wordbits(const Atom* atoms, std::span<const WordBit> table, int16_t* bits) {
    int16_t gathered = 0;
    int16_t err = 0;
    for (int32_t i = 0; atoms && atoms[i].id != atom_endofline && atoms[i].id != atom_endofhand; ++i) {
        const WordBit* found = nullptr;
        // The search runs through the whole table, so if an atom were listed twice the later entry
        // would win.
        for (const WordBit& w : table)
            if (w.atom == atoms[i].id) found = &w;
        if (!found) {
            err = kErrNotListStyle;
            break;
        }
        // A table entry with bit 0 is accepted but adds nothing, which is how commas pass. For
        // example atom_selextend, atom_comma, atom_selfilled gives 0x40 | 0 | 0x02 = 0x42. An
        // atom_selreset among other words does not clear their bits.
        gathered = int16_t(gathered | found->bit);
    }
    *bits = gathered;
    return err;
}

int16_t getliststyles(Handle text, int16_t* flags) {
    *flags = 0;
    if (!HandleIsLive(text) || GetHandleSize(text) == 0) return 0;
    fred cell{};
    int16_t err = handtonewfred(text, &cell);
    Handle list{};
    // Only the atom ids are needed here, so the lexed copy of the words is not asked for.
    if (!err) err = tokenizefred(&cell, &list);
    disposfred(&cell);
    if (!err) err = wordbits(reinterpret_cast<const Atom*>(HandlePtr(list)), kListStyleWords, flags);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    return err;
}

bool hasMinMaxValues(const uint8_t* spot) {
    // The control styles by the names the style table gives them.
    static constexpr const char* kRanged[] = {
        "radioButton",   "bevel",
        "popupMenu",     "slider",
        "tabs",          "imageWell",
        "disclosure",    "scrollBar",
        "progressBar",   "indeterminateBar",
        "relevanceBar",  "littleArrows",
        "chasingArrows", "disclosureTriangle",
        "popupArrow",    "placard",
        "windowHeader",  "listHeader",
        "separator",     "dataBrowser",
        "segmented",
    };
    static constexpr const char* kGroups[] = {"primaryGroup", "secondaryGroup"};
    if (!isversion4spot(spot)) return false;
    int16_t style;
    // The spot is a plain byte pointer, so its fields are copied out and not read through a cast,
    // which would need suitable alignment.
    std::memcpy(&style, spot + offsetof(SpotRecord, style), sizeof style);
    Str255 name;
    if (spotstylestring(style, name) != 0) return false;
    for (const char* n : kRanged)
        if (sametext(name, n)) return true;
    for (const char* n : kGroups)
        if (sametext(name, n)) {
            // The userprops field holds the handle as a 32-bit value. It is rebuilt into a Handle
            // here and tested for being live before each search.
            uint32_t id;
            std::memcpy(&id, spot + offsetof(SpotRecord, userprops), sizeof id);
            const Handle props{id};
            Str255 key;
            int16_t index = -1;
            for (const char* prop : {"popupData", "checkbox"}) {
                cstrtopstr(prop, key);
                if (HandleIsLive(props) && findprop(props, &index, key)) return true;
            }
            // A group with neither property is settled here: its name is not among the ranged
            // styles, so nothing further could match.
            return false;
        }
    return false;
}

int16_t fredtoulinestyle(fred* value, OSType* code) {
    Str255 s;
    fredtostring(value, s);
    for (const UnderlineName& u : ustyles())
        if (sametext(s, u.name)) {
            *code = u.code;
            return 0;
        }
    *code = 0;
    return kErrBadParameter;
}

int16_t fredtomode(fred* value, int16_t shaded, int16_t spotstyle, int16_t* mode) {
    Str255 s;
    fredtostring(value, s);
    if (!shaded) {
        for (const ModeName& m : modes())
            if (sametext(s, m.name)) {
                // A table mode of -1 marks the name that only a spot of style 105 may use. For any
                // other style the call fails with *mode unwritten.
                if (m.mode == -1 && spotstyle != 105) return kErrBadParameter;
                *mode = m.mode;
                return 0;
            }
        return kErrBadParameter;
    }
    // Four letters and at least one character of number are needed; this also keeps the copies
    // below inside the string.
    if (s[0] < 5) return kErrBadParameter;
    Str255 prefix, rest;
    // "gray3" is split into the prefix "gray" and the rest "3".
    prefix[0] = 4;
    std::memcpy(prefix + 1, s + 1, 4);
    rest[0] = uint8_t(s[0] - 4);
    std::memcpy(rest + 1, s + 5, rest[0]);
    const bool gray = sametext(prefix, "gray"), shad = sametext(prefix, "shad");
    if (!gray && !shad) return kErrBadParameter;
    int32_t n = 0;
    if (int16_t err = stringtolong(rest, &n)) return err;
    // gray1 to gray5 become modes 10 to 14, so "gray3" gives 12. A number outside the range falls
    // through to the error.
    if (gray && n >= 1 && n <= 5) {
        *mode = int16_t(n + 9);
        return 0;
    }
    // shad1 to shad10 become modes 0 to 9, directly below the gray ones, so the two families never
    // share a code.
    if (shad && n >= 1 && n <= 10) {
        *mode = int16_t(n - 1);
        return 0;
    }
    return kErrBadParameter;
}

int16_t getchardel(fred* value, uint16_t* ch) {
    if (!textcell(value)) return kErrBadParameter;
    const uint8_t* bytes = value->type == kFredShortText ? value->text + 1 : HandlePtr(value->texthand);
    // A text handle that is not live counts as length 0, and the length tests below then refuse it
    // before any byte is read.
    const int32_t len = value->type == kFredShortText
                            ? value->text[0]
                            : (HandleIsLive(value->texthand) ? int32_t(GetHandleSize(value->texthand)) : 0);
    // Both globals must be set for the two-byte rule. There the whole text has to be one
    // character, so three bytes are refused, while the one-byte rule takes the first byte of a
    // longer text: "ab" gives "a".
    if (mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode) {
        if (len == 1) {
            *ch = bytes[0];
            return 0;
        }
        // The bytes 0x81 and 0x40 make 0x8140.
        if (len == 2) {
            *ch = uint16_t((bytes[0] << 8) | bytes[1]);
            return 0;
        }
        return kErrBadParameter;
    }
    if (len < 1) return kErrBadParameter;
    *ch = bytes[0];
    return 0;
}

// No date conversion happens here: any value that is not empty text passes. On success the cell is
// handed over whole, so the caller must release it; on error *value and *count are untouched.
int16_t evaldate(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    fred cell{};
    int32_t used = 0;
    int16_t err = factor(context, atom, script, vartable, &used, &cell);
    if (err) return err;
    if (emptycell(&cell)) {
        disposfred(&cell);
        return kErrNotADate;
    }
    *count = used;
    *value = cell;
    return 0;
}

int16_t modproperty(Handle list, ConstStr255Param name, fred* value) {
    int16_t index = -1;
    if (!HandleIsLive(list) || !findprop(list, &index, name)) return kErrNoSuchUserProperty;
    return writeentry(list, index, value);
}

int16_t modpropertyidx(Handle list, int32_t index, fred* value) {
    // A list of three entries accepts the indexes 0 to 2. The check must come first because
    // writeentry copies from the computed position without looking.
    if (!HandleIsLive(list) || index < 0 ||
        index >= int32_t(GetHandleSize(list) / Size(sizeof(UserPropEntry))))
        return kErrNoSuchUserProperty;
    return writeentry(list, index, value);
}

int16_t resolvenamethrualias(Handle path) {
    if (!HandleIsLive(path) || GetHandleSize(path) == 0) return kErrNoSuchPath;
    // The lookup works on a duplicate: HandToHand puts a new handle in copy, so the caller's path
    // is intact whatever the lookup does.
    Handle copy = path;
    if (HandToHand(&copy) != noErr) return kErrNoSuchPath;
    fileseam().resolvepath(copy);
    int16_t err = 0;
    if (!HandleIsLive(copy))
        err = kErrNoSuchPath;
    else if (PtrToXHand(HandlePtr(copy), path, GetHandleSize(copy)) != noErr)
        err = kErrNoSuchPath;
    if (HandleIsLive(copy)) DisposeHandle(copy);
    return err;
}

OSStatus dontActivateProc(EventHandlerCallRef, EventRef event, void*) {
    const uint32_t choice = kActivateAndIgnoreClick;
    SetEventParameter(event, kEventParamClickActivation, typeClickActivationResult, sizeof choice, &choice);
    return 0;
}

void spincursor(TMTask* task) {
    // Leaving before PrimeTime is what stops the animation: the task stays installed but no longer
    // counts down until rearmcursortimer primes it.
    if (!mainglobals.interpreter.isfront) return;
    const WindRecord* front = windowseam().topwindowrecord();
    // The task only raises a mark and draws nothing itself. Without a card window in front the
    // mark is not raised, yet the timer goes on.
    if (front && front->window) mainglobals.interpreter.cursorstep = 1;
    PrimeTime(task, kCursorFrameMs);
}

void startcursortimer(int16_t kind) {
    AppShellState& a = mainglobals.appshell;
    // A timer still installed from an earlier start must leave the queue first, since the same
    // task record is inserted again below.
    removecursortimer();
    InterpreterOwn& own = interpreterown();
    own.cursorframe = 0;
    own.cursorkind = kind;
    SetAnimatedThemeCursor(kind, 0);
    // The task's routine has to be set before the record is queued. InsTime only queues it;
    // PrimeTime starts the countdown.
    a.cursortimer.tmAddr = spincursor;
    InsTime(&a.cursortimer);
    PrimeTime(&a.cursortimer, kCursorFrameMs);
    a.timerinstalled = 1;
    own.busy = 1;
}

void removecursortimer() {
    AppShellState& a = mainglobals.appshell;
    // The installed mark makes a second call do nothing, so the task is never taken out of the
    // queue twice.
    if (!a.timerinstalled) return;
    RmvTime(&a.cursortimer);
    a.timerinstalled = 0;
    interpreterown().busy = 0;
    // Drops a step that the task may have raised but that has not been used yet.
    mainglobals.interpreter.cursorstep = 0;
}

void rearmcursortimer() {
    AppShellState& a = mainglobals.appshell;
    if (!a.timerinstalled) return;
    // The record is taken out before it goes in again, so it is queued once and any countdown
    // still running is replaced. The frame, the kind and the busy flag stay as they are.
    RmvTime(&a.cursortimer);
    InsTime(&a.cursortimer);
    PrimeTime(&a.cursortimer, kCursorFrameMs);
}

// An empty range adds nothing. When memory runs out midway, what was already appended stays in the
// handle, so the caller has to discard it.
int16_t atomstohand(const Atom* from, const Atom* to, const uint8_t* script, Handle out) {
    for (const Atom* a = from; a < to; ++a) {
        const uint8_t* bytes = nullptr;
        Size len = 0;
        // Quotes are added only to a literal that carries its own text. A literal taken from the
        // script already has them in its source bytes.
        const bool quote = a->text && a->id == atom_strdata;
        if (a->text) {
            bytes = a->text + 1;
            len = a->text[0];
        } else if (script && a->offset >= 0 && a->length > 0) {
            bytes = script + a->offset;
            len = a->length;
        }
        if (quote && PtrAndHand("\"", out, 1) != noErr) return kErrNoMemory;
        if (len && PtrAndHand(bytes, out, len) != noErr) return kErrNoMemory;
        if (quote && PtrAndHand("\"", out, 1) != noErr) return kErrNoMemory;
        // The space keeps neighbouring atoms from being lexed as one word. An atom with neither
        // text nor source bytes adds just this space.
        if (PtrAndHand(" ", out, 1) != noErr) return kErrNoMemory;
    }
    return 0;
}

int16_t contentutil(fred* value, Handle* slot) {
    Handle text{};
    if (int16_t err = fredtonewh(value, &text)) return err;
    // The new text is made and memory checked before the old handle is released, so on either
    // error the slot keeps its old content.
    if (nomemory(1024)) {
        DebugDisposeHandle(text);
        return kErrNoMemory;
    }
    if (HandleIsLive(*slot)) DebugDisposeHandle(*slot);
    *slot = nilhandle;
    // The slot takes over the new handle. An empty text is released instead, so a nil slot stands
    // for no content.
    if (GetHandleSize(text) > 0)
        *slot = text;
    else
        DebugDisposeHandle(text);
    return 0;
}

bool entriesend(const Atom* a, int16_t textform) {
    // In the text form a line end only parts one entry from the next, so a parser has to step over
    // it there and not stop.
    return a->id == atom_endofhand || (!textform && a->id == atom_endofline);
}

int16_t setterentries(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, EntriesParser parse,
                      void* request) {
    fred cell{};
    int32_t used = 0;
    // Evaluated to learn how many atoms the first value takes. When the entries turn out to be the
    // statement's own atoms, the value itself is not used and parse starts again at the first
    // atom.
    if (int16_t err = anyfact(context, value, script, vars, &used, &cell)) return err;
    int16_t err = 0;
    if (!entriesend(value + used, 0)) {
        // More atoms follow: the statement's own atoms are the entries.
        err = parse(context, value, script, vars, request, 0);
    } else {
        // One value: its text holds the entries, one a line.
        Handle list{}, words{};
        err = tokenizefred(&cell, &list, &words);
        if (!err)
            err =
                parse(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(words), vars, request, 1);
        // The atoms and words are released as soon as parse returns, so whatever it keeps in
        // request must not point into them.
        if (HandleIsLive(words)) DebugDisposeHandle(words);
        if (HandleIsLive(list)) DebugDisposeHandle(list);
    }
    disposfred(&cell);
    return err;
}

// The pieces are joined with no separator of their own. atomstohand leaves a space after each
// atom, so key can follow directly, but head and key must end in whatever has to part them from
// the atoms after them.
int16_t restated(HierSlot* context, const char* head, const Atom* from, const Atom* to, const char* key,
                 const Atom* value, const Atom* end, const uint8_t* script, Handle vars,
                 int16_t (*setter)(HierSlot*, Atom*, const uint8_t*, Handle, int16_t), int16_t prop) {
    Handle text = DebugNewHandle(0);
    if (!text) return kErrNoMemory;
    // Each step runs only while err is 0, so the first failure is the one returned, and the
    // releases at the end still run.
    int16_t err = PtrAndHand(head, text, Size(std::strlen(head))) == noErr ? int16_t(0) : kErrNoMemory;
    if (!err) err = atomstohand(from, to, script, text);
    if (!err) err = PtrAndHand(key, text, Size(std::strlen(key))) == noErr ? int16_t(0) : kErrNoMemory;
    if (!err) err = atomstohand(value, end, script, text);
    fred cell{};
    Handle list{}, words{};
    if (!err) err = handtonewfred(text, &cell);
    DebugDisposeHandle(text);
    if (!err) err = tokenizefred(&cell, &list, &words);
    // The setter gets the caller's context and variables, so names in the restated text read the
    // same variables as in the original statement. The atoms and words are valid only during this
    // call.
    if (!err) err = setter(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(words), vars, prop);
    if (HandleIsLive(words)) DebugDisposeHandle(words);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    disposfred(&cell);
    return err;
}
