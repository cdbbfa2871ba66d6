// Card reference parsing and background numbering.
#include "runtime/objectrefs/cardrefRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most bytes of a part's name a message shows.
constexpr Size kNameShown = 200;

// The how of an ordinal word: "last", "any" and "middle" have their own; "first" to "tenth" are numbers.
struct RelativeWord {
    int32_t id;
    int16_t how;
};
constexpr RelativeWord kRelative[] = {{atom_prev, howprevious}, {atom_next, hownext}, {atom_this, hownumber}};

struct ObjectWord {
    int32_t id;
    int16_t kind;
};
constexpr ObjectWord kCardWords[] = {
    {atom_card, partcard}, {atom_background, partback}, {atom_window, partwind}};

// The default position of a part of that kind, from the current window record.
int16_t defaultposition(int16_t kind, int32_t* value) {
    *value = 0;
    const WindRecord* w = currentwindrecord();
    if (!w) return 0;
    switch (kind) {
    case partcard:
        *value = w->cardnum;
        return 0;
    case partwind:
        *value = w->windnum;
        return 0;
    default:
        return backidtobacknum(w->path, w->windata, w->backid, value);
    }
}

// A new handle holding the bytes, or nil when memory is short.
Handle texthandle(const uint8_t* bytes, int32_t n) {
    Handle h = DebugNewHandle(Size(n));
    if (h && n) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return h;
}

// A leading ":" names a path from the current project's folder: the project's full path cut before its
// last ":", then the relative text.
int16_t setprojectname(FormPart* part, const uint8_t* text, int32_t n) {
    DebugForgetHandle(&part->name);
    if (n <= 0) return 0;
    std::vector<uint8_t> name;
    const WindRecord* w = currentwindrecord();
    if (text[0] == ':' && w && validcontext(w->path) && validhandle(w->path->pathtext)) {
        const uint8_t* p = HandlePtr(w->path->pathtext);
        Size len = GetHandleSize(w->path->pathtext);
        while (len > 0 && p[len - 1] != ':') len--;
        if (len > 0) name.assign(p, p + len - 1);
    }
    name.insert(name.end(), text, text + n);
    part->name = texthandle(name.data(), int32_t(name.size()));
    return part->name ? 0 : kErrNoMemory;
}

}  // namespace

int16_t ordinalhow(int32_t id) {
    switch (id) {
    case atom_last:
        return howlast;
    case atom_any:
        return howany;
    case atom_mid:
        return howmiddle;
    default:
        return hownumber;
    }
}

int16_t namepart(FormPart* part, Handle name) {
    DebugForgetHandle(&part->name);
    part->how = howname;
    part->value = 0;
    part->name = name;
    return name ? 0 : kErrNoMemory;
}

int16_t viewpartid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                   FormPart* part) {
    *consumed += 1;
    fred cell{};
    int32_t count = 0;
    int16_t err = mainglobals.hooks.refeval.factor(context, atom, script, vartable, &count, &cell);
    if (err) return err;
    *consumed += count;
    int32_t id = 0;
    err = fredtolong(&cell, &id);
    disposfred(&cell);
    part->how = howid;
    part->value = id;
    return err;
}

namespace {

// The words of a card part at `a` (past any "of"): an optional ordinal or relative word (its how and
// value), and the word of its kind. *kind 0 where there is none; *words the atoms they take.
void cardwords(const Atom* a, int32_t* words, int16_t* kind, int16_t* how, int32_t* value, bool* relative,
               bool* thisword) {
    *words = 0;
    *kind = 0;
    *how = hownone;
    *value = 0;
    *relative = false;
    if (isatomordinal(a->id)) {
        *how = ordinalhow(a->id);
        *value = a->id - (atom_firstordinal - 1);
    } else {
        for (const RelativeWord& r : kRelative)
            if (a->id == r.id) *how = r.how, *relative = true;
    }
    *thisword = a->id == atom_this;
    if (*how != hownone) a++, *words += 1;
    for (const ObjectWord& o : kCardWords)
        if (a->id == o.id) *kind = o.kind;
    if (*kind) *words += 1;
}

// Names a part by its value, which is freed: a number when its text reads as one, else a name.
int16_t cardvalue(fred* cell, FormPart* part) {
    Str255 text;
    fredtostring(cell, text);
    disposfred(cell);
    int32_t number = 0;
    if (stringtolong(text, &number) == 0) {
        part->how = hownumber;
        part->value = number;
        return 0;
    }
    return namepart(part, texthandle(text + 1, text[0]));
}

// A part the form keeps, as its parse answers it.
int16_t keptcardform(const KeptCard& kept, int32_t* consumed, int16_t* kind, FormPart* part) {
    *kind = kept.kind;
    *consumed += kept.consumed;
    int32_t value = kept.value;
    if (kept.defaulted) {
        int32_t position = 0;
        if (int16_t err = defaultposition(kept.kind, &position)) return err;
        if (kept.thisword && kept.kind != partwind) position = currentmarker;
        if (kept.fromdefault) value = position;
    }
    if (kept.numbered) {
        // The literal's number as the evaluator makes it, read through its text.
        fred cell{};
        longtonewfred(kept.value, &cell);
        return cardvalue(&cell, part);
    }
    if (kept.how == howname) return namepart(part, texthandle(kept.name + 1, kept.name[0]));
    part->how = kept.how;
    part->value = value;
    return 0;
}

}  // namespace

int16_t viewpartrest(HierSlot* context, Atom* a, const uint8_t* script, Handle vartable, int32_t* consumed,
                     FormPart* part, int16_t how, int32_t value, int32_t bare, PartValueProc byvalue) {
    a++;
    *consumed += 1;
    if (how != hownone) {
        part->how = how;
        part->value = value;
        return 0;
    }
    if (atomends(a)) {
        part->how = hownumber;
        part->value = bare;
        return 0;
    }
    fred cell{};
    int32_t count = 0;
    if (a->id == atom_id) return viewpartid(context, a + 1, script, vartable, consumed, part);
    int16_t err = mainglobals.hooks.refeval.anyfact(context, a, script, vartable, &count, &cell);
    if (err) return err;
    *consumed += count;
    return byvalue(&cell, part);
}

int16_t viewcard(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 int16_t* kind, FormPart* part, int16_t first) {
    *consumed = 0;
    *kind = 0;
    Atom* a = atom;
    if (!pastof(&a, consumed, first)) return 0;
    if (const KeptCard* kept = mainglobals.hooks.refeval.keptcard(a, vartable))
        return keptcardform(*kept, consumed, kind, part);
    int16_t how = hownone;
    int32_t value = 0;
    bool relative = false, thisword = false;
    int32_t words = 0;
    cardwords(a, &words, kind, &how, &value, &relative, &thisword);
    if (how != hownone) a++, *consumed += 1;
    if (*kind == 0) return 0;
    if (relative || how == hownone) {
        if (int16_t err = defaultposition(*kind, &value)) return err;
        if (thisword && *kind != partwind) value = currentmarker;
    }
    return viewpartrest(context, a, script, vartable, consumed, part, how, value, value, cardvalue);
}

bool keepcard(const Atom* atom, const uint8_t* script, KeptCard* kept) {
    bool relative = false;
    cardwords(atom, &kept->consumed, &kept->kind, &kept->how, &kept->value, &relative, &kept->thisword);
    if (kept->kind == 0) return false;
    kept->defaulted = relative || kept->how == hownone;
    kept->fromdefault = relative;
    kept->numbered = false;
    kept->name[0] = 0;
    if (kept->how != hownone) return true;
    // Named by its value: nothing (the default position), or a literal read as the evaluator reads it.
    const Atom* a = atom + kept->consumed;
    kept->how = hownumber;
    if (atomends(a)) {
        kept->fromdefault = true;
        return true;
    }
    if (a->id == atom_id && plaindigits(a + 1, script) > 0) {
        kept->how = howid;
        kept->value = plaindigits(a + 1, script);
        kept->consumed += 2;
        return true;
    }
    kept->consumed += 1;
    if (plaindigits(a, script) > 0) {
        kept->numbered = true;
        kept->value = plaindigits(a, script);
        return true;
    }
    if (a->id != atom_strdata) return false;
    fred cell{};
    if (quotetonewfred(a, script, &cell)) return false;
    Str255 text;
    fredtostring(&cell, text);
    disposfred(&cell);
    if (stringtolong(text, &kept->value) == 0) return true;
    kept->how = howname;
    kept->value = 0;
    std::memcpy(kept->name, text, size_t(text[0]) + 1);
    return true;
}

int16_t viewstack(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  FormPart* part) {
    part->how = 0;
    part->value = 0;
    DebugForgetHandle(&part->name);
    *consumed = 0;
    Atom* a = atom;
    if (a->id == atom_this) {
        if (a[1].id != atom_project) return kErrBadParameter;
        *consumed = 2;
        return 0;
    }
    if (a->id == atom_project) {
        a++;
        *consumed = 1;
        if (atomends(a)) return 0;
    }
    fred cell{};
    int32_t count = 0;
    int16_t err = mainglobals.hooks.refeval.factor(context, a, script, vartable, &count, &cell);
    if (err == kErrNoSuchVariable) {
        // An unquoted name or path: the rest of the reference as written, spaces and all.
        Atom* end = a;
        while (!atomends(end)) end++;
        *consumed += int32_t(end - a);
        int32_t from = a->offset, to = end->offset;
        while (to > from && (script[to - 1] == ' ' || script[to - 1] == '\t')) to--;
        return setprojectname(part, script + from, to - from);
    }
    if (err) return err;
    *consumed += count;
    Handle text{};
    err = fredtonewh(&cell, &text);
    disposfred(&cell);
    if (err) return err;
    err = setprojectname(part, HandlePtr(text), int32_t(GetHandleSize(text)));
    DebugDisposeHandle(text);
    return err;
}

int16_t buildform(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  CardForm* form, int16_t direct) {
    *consumed = 0;
    form->card.how = form->back.how = form->wind.how = form->proj.how = 0;
    DebugForgetHandle(&form->proj.name);
    FormPart* const slots[] = {&form->card, &form->back, &form->wind};
    int16_t next = 0;  // the first kind still accepted, as an index of slots
    bool found = false;
    int16_t first = direct;
    while (next < 3) {
        FormPart scratch{};
        int16_t kind = 0;
        int32_t count = 0;
        int16_t err = viewcard(context, atom + *consumed, script, vartable, &count, &kind, &scratch, first);
        const int16_t index = int16_t(kind - partcard);
        if (kind == 0 || index < next) {
            DebugForgetHandle(&scratch.name);
            if (err) return err;
            break;
        }
        FormPart* to = slots[index];
        DebugForgetHandle(&to->name);
        *to = scratch;
        if (err) return err;
        *consumed += count;
        found = true;
        next = int16_t(index + 1);
        first = 0;
    }
    Atom* a = atom + *consumed;
    if (found || !direct) {
        if (a->id != atom_of) return 0;
        a++;
        *consumed += 1;
    }
    int32_t count = 0;
    int16_t err = viewstack(context, a, script, vartable, &count, &form->proj);
    if (err) return err;
    *consumed += count;
    return 0;
}

namespace {

// Walks the card list numbering backgrounds by first use; stops when `stop` says so. 0, 37 or 105.
template <class Stop> int16_t numberbackgrounds(ProjectContext* project, Handle windobject, Stop stop) {
    const int32_t cards = windcardcount(windobject);
    const int32_t backs = windbackcount(windobject);
    if (backs > 0 && nomemory(4 * backs)) return kErrNoMemory;
    std::vector<int32_t> met;
    met.reserve(size_t(backs > 0 ? backs : 0));
    CardCursor cursor{project, windobject};
    int32_t previous = 0;
    bool any = false;
    int16_t err = 0;
    for (int32_t n = 1; n <= cards; n++) {
        CardListEntry e;
        if ((err = cursorword(&cursor, n, &e))) {
            if (err == 1) err = kErrDamagedRecord;  // fewer entries than the card count says
            break;
        }
        if (any && e.backrecord == previous) continue;
        any = true;
        previous = e.backrecord;
        bool seen = false;
        for (int32_t id : met) seen = seen || id == e.backrecord;
        if (seen) continue;
        met.push_back(e.backrecord);
        if (stop(int32_t(met.size()), e.backrecord)) break;
    }
    closecursor(&cursor);
    return err;
}

// The background found by its number (bynumber) or by its record id; *other is the other of the two.
int16_t findbackground(ProjectContext* project, Handle windobject, bool bynumber, int32_t key,
                       int32_t* other) {
    bool found = false;
    int16_t err = numberbackgrounds(project, windobject, [&](int32_t n, int32_t id) {
        if ((bynumber ? n : id) != key) return false;
        *other = bynumber ? id : n;
        return found = true;
    });
    return err ? err : found ? 0 : kErrNoSuchBackground;
}

}  // namespace

int16_t backnumtoid(ProjectContext* project, Handle windobject, int32_t number, int32_t* recordid) {
    return findbackground(project, windobject, true, number, recordid);
}

int16_t backidtobacknum(ProjectContext* project, Handle windobject, int32_t recordid, int32_t* number) {
    return findbackground(project, windobject, false, recordid, number);
}

std::string partreftext(const char* word, const FormPart& part) {
    const std::string w = word;
    switch (part.how) {
    case howlast:
        return "last " + w;
    case howmiddle:
        return "middle " + w;
    case howany:
        return "any " + w;
    case howprevious:
        return "previous " + w;
    case hownext:
        return "next " + w;
    case hownumber:
        return w + " " + std::to_string(part.value);
    case howid:
        return w + " id " + std::to_string(part.value);
    case howname: {
        std::string name;
        if (validhandle(part.name))
            name.assign(reinterpret_cast<const char*>(HandlePtr(part.name)),
                        size_t(std::min<Size>(GetHandleSize(part.name), kNameShown)));
        // The text is one line of a message: a name is shown up to its first return or NUL.
        name.resize(std::min(name.find_first_of(std::string("\r\n\0", 3)), name.size()));
        return w + " \"" + name + "\"";
    }
    default:
        return w;
    }
}
