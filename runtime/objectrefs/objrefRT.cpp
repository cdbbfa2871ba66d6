// Object descriptors and resolution (see objrefRT.h).
#include "runtime/objectrefs/objrefRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/menurefRT.h"
#include "runtime/objectrefs/objectrefsown.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <random>

namespace {

constexpr const char* kModule = "objrefRT";

// The object words and the kinds they give.
struct ObjectWord {
    int16_t atom;
    uint16_t kind;
};
constexpr ObjectWord kObjectWords[] = {
    {atom_item, kObjectMenuItem},
    {atom_menu, kObjectMenu},
    {atom_button, kObjectSpot},
    {atom_field, kObjectSpot},
    {atom_graphic, kObjectSpot},
    {atom_part, kObjectSpot},
    {atom_card, kObjectCard},
    {atom_background, kObjectBackground},
    {atom_window, kObjectWindow},
    {atom_project, kObjectProject},
    {atom_sharedscript, kObjectSharedProject},
    {atom_tolvane, kObjectApplication},
    {atom_object, kObjectEmbedded},
};

bool isspotword(int16_t id) {
    return id == atom_button || id == atom_field || id == atom_graphic || id == atom_part;
}
bool isrelative(int16_t id) {
    return id == atom_prev || id == atom_next || id == atom_this;
}

// The object word's position: 0, 1 (after an ordinal or relative word) or 2 (after "the" and one of
// those); -1 when "the" is followed by anything else.
int32_t objectword(const Atom* a, int32_t* skipped) {
    if (skipped) *skipped = 0;
    if (isatomordinal(a[0].id) || isrelative(a[0].id)) return 1;
    if (a[0].id == atom_the) {
        const int16_t next = a[1].id;
        if ((isatomordinal(next) && next != atom_any) || next == atom_prev || next == atom_next) {
            if (skipped) *skipped = 1;
            return 2;
        }
        return -1;
    }
    return 0;
}

// The reference text a cell holds lexed and resolved with readobj; the atoms and the cell are freed.
int16_t resolvecell(HierSlot* context, fred* cell, Handle vartable, ObjectDescriptor* desc) {
    Handle list{}, words{};
    int16_t err = tokenizefred(cell, &list, &words);
    if (!err) {
        int32_t n = 0;
        err =
            readobj(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(words), vartable, &n, desc);
    }
    if (validhandle(list)) DebugDisposeHandle(list);
    if (validhandle(words)) DebugDisposeHandle(words);
    disposfred(cell);
    return err;
}

// The reference text lexed and resolved with readobj; the text and atoms are freed.
int16_t resolvetext(HierSlot* context, const uint8_t* bytes, int32_t length, Handle vartable,
                    ObjectDescriptor* desc) {
    fred cell{};
    if (int16_t err = charstonewfred(bytes, length, &cell)) return err;
    return resolvecell(context, &cell, vartable, desc);
}

int16_t holdsfrom(Handle text, HierSlot* context, Handle vartable, ObjectDescriptor* desc) {
    if (!validhandle(text) || GetHandleSize(text) == 0) return errornowords(kErrNoSuchCard);
    // Copy first: resolving may move or free the handle it came from.
    std::string copy(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text)));
    return resolvetext(context, reinterpret_cast<const uint8_t*>(copy.data()), int32_t(copy.size()), vartable,
                       desc);
}

// The item a parsed item part names in the menu's item list: 0 or 64.
int16_t finditem(const FormPart& part, Handle items, int16_t* index) {
    const int32_t n = validhandle(items) ? GetHandleSize(items) / int32_t(sizeof(MenuItemEntry)) : 0;
    if (n == 0) return kErrNoSuchMenuItem;
    auto entry = [&](int32_t i) { return HandlePtr(items) + size_t(i) * sizeof(MenuItemEntry); };
    switch (part.how) {
    case howlast:
        *index = int16_t(n - 1);
        return 0;
    case howmiddle:
        *index = int16_t(n / 2);
        return 0;
    case howany: {
        int32_t r = 1;
        randomrange(n, &r);
        *index = int16_t(r - 1);
        return 0;
    }
    case hownumber:
        if (part.value < 1 || part.value > n) return kErrNoSuchMenuItem;
        *index = int16_t(part.value - 1);
        return 0;
    case howid:
        for (int32_t i = 0; i < n; i++)
            if (peek32(entry(i), offsetof(MenuItemEntry, itemid)) == part.value) {
                *index = int16_t(i);
                return 0;
            }
        return kErrNoSuchMenuItem;
    case howname: {
        Str255 want{};
        if (validhandle(part.name)) {
            want[0] = uint8_t(std::min<Size>(GetHandleSize(part.name), 255));
            std::memcpy(want + 1, HandlePtr(part.name), want[0]);
        }
        for (int32_t i = 0; i < n; i++) {
            const Handle h = peekhandle(entry(i), offsetof(MenuItemEntry, name));
            Str255 own{};
            if (validhandle(h)) {
                own[0] = uint8_t(std::min<Size>(GetHandleSize(h), 255));
                std::memcpy(own + 1, HandlePtr(h), own[0]);
            }
            if (myequalstring(own, want)) {
                *index = int16_t(i);
                return 0;
            }
        }
        return kErrNoSuchMenuItem;
    }
    default:
        return kErrNoSuchMenuItem;
    }
}

// What a card-bearing descriptor holds, noted right after resolution: nothing (the card an
// open window shows), the card and background records (another card of an open window), or those and
// the head, window directory and window records (a window that is not open).
enum CardHolds : int16_t { holdsnothing = 0, holdscard = 1, holdsproject = 2 };

void noteholds(ObjectDescriptor* desc) {
    WindRecord window{};
    if (desc->wind.window)
        desc->holds = holdsnothing;
    else
        desc->holds = haswind(desc->wind.path, desc->wind.windnum, &window) ? holdscard : holdsproject;
}

[[gnu::always_inline]] inline int16_t readspot(HierSlot* context, Atom* atom, const uint8_t* script,
                                               Handle vartable, int32_t* consumed, ObjectDescriptor* desc) {
    int16_t layer = 0, filter = 0;
    FormPart form{};
    int32_t n = 0;
    int16_t err = viewspot(context, atom, script, vartable, &n, &layer, &filter, &form);
    *consumed += n;
    if (err) {
        DebugForgetHandle(&form.name);
        return err;
    }
    Atom* rest = atom + n;
    if (rest->id == atom_of) {
        int32_t m = 0;
        err = lowcard(context, rest, script, vartable, &m, desc, 0);
        *consumed += m;
        if (!err && desc) noteholds(desc);
    } else if (const WindRecord* cur = currentwindrecord()) {
        if (desc) {
            desc->wind = *cur;
            desc->holds = holdsnothing;
        }
    } else {
        err = errornowords(kErrNoSuchCard);
    }
    if (err || !desc) {
        DebugForgetHandle(&form.name);
        return err;
    }
    desc->spotowner = layer == layercard ? desc->wind.cardid : desc->wind.backid;
    desc->spotlist = layer == layercard ? desc->wind.cardspots : desc->wind.backspots;
    err = getspotoff(desc->spotlist, filter, &form, &desc->spotindex);
    if (err == kErrNotASpot) {
        // The message names the spot that was looked for.
        const std::string text = spotreftext(layer, filter, &form);
        errortext(err, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    }
    if (!(form.name == nilhandle)) DebugForgetHandle(&form.name);
    if (err) writeobj(desc);
    return err;
}

// "object" ["id"] value "of" spot: the value is evaluated only to find where it ends; the spot
// reference after "of" is resolved as a spot's, then the object is looked up in the field's text.
int16_t readiota(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 ObjectDescriptor* desc) {
    int32_t used = atom[1].id == atom_id ? 2 : 1;
    fred scratch{};
    int32_t m = 0;
    int16_t err = mainglobals.hooks.refeval.expression(context, atom + used, script, vartable, &m, &scratch);
    disposfred(&scratch);
    if (err) return err;
    used += m;
    if (atom[used].id != atom_of) return kErrChunkNoOf;
    *consumed += used + 1;
    if ((err = readspot(context, atom + used + 1, script, vartable, consumed, desc)) || !desc) return err;
    FormPart form{};
    int32_t n = 0;
    err = viewiota(context, atom, script, vartable, &n, &form);
    if (!err) err = getiotaoff(desc, &form, &desc->index);
    DebugForgetHandle(&form.name);
    if (err) {
        writeobj(desc);
        return err;
    }
    desc->flag = 1;
    return 0;
}

// Puts the texts of the card an open window shows back into its background's fields.
void restorewindowtexts(const WindRecord& window) {
    if (!validhandle(window.cardata) || !validhandle(window.backspots)) return;
    loadbacktexts(window, "writeobj");
}

// When the descriptor's card or its background changed, takes the background-field texts back into the
// card record and marks the card changed, so that what a script put into them survives the release.
// (The card's search hint and card-list entry are the shell's to refresh.)
void keepbacktexts(const WindRecord& w, const char* function) {
    if (!validhandle(w.cardata) || !validhandle(w.backspots)) return;
    int16_t carddirty = 0, backdirty = 0;
    if (testvir(w.path, w.cardid, &carddirty) != 0) carddirty = 0;
    if (testvir(w.path, w.backid, &backdirty) != 0) backdirty = 0;
    if (!carddirty && !backdirty) return;
    Handle texts = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, backtexts));
    checkerr(getbacktext(w.backspots, texts), kModule, function, __LINE__);
    Handle alt = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, altdata));
    checkerr(getbacktextextras(w.backspots, &alt), kModule, function, __LINE__);
    pokehandle(HandlePtr(w.cardata), offsetof(CardObject, altdata), alt);
    checkerr(changevir(w.path, w.cardid), kModule, function, __LINE__);
}

void disposecluts(WindRecord* w) {
    DebugForgetHandle(&w->cardclut);
    DebugForgetHandle(&w->backclut);
}

// The release of a descriptor's card of an open window that shows another card.
void releaseopenother(ObjectDescriptor* desc, const WindRecord* window, const char* function) {
    WindRecord& w = desc->wind;
    keepbacktexts(w, function);
    // A project that cannot be written gives the change up, as leaving its card does.
    if (islocked(w.path)) clearvir(w.path);
    checkerr(putvir(w.path, w.cardid), kModule, function, __LINE__);
    checkerr(putvir(w.path, w.backid), kModule, function, __LINE__);
    checkerr(flushstar(w.path), kModule, function, __LINE__);
    disposecluts(&w);
    if (window) restorewindowtexts(*window);
}

void releaseclosed(ObjectDescriptor* desc, const char* function) {
    WindRecord& w = desc->wind;
    ProjectContext* project = w.path;
    keepbacktexts(w, function);
    if (islocked(project)) clearvir(project);
    checkerr(putvir(project, w.cardid), kModule, function, __LINE__);
    checkerr(putvir(project, w.backid), kModule, function, __LINE__);
    checkerr(putvir(project, w.windid), kModule, function, __LINE__);
    checkerr(putvir(project, windowsdirectoryid), kModule, function, __LINE__);
    checkerr(putvir(project, headrecordid), kModule, function, __LINE__);
    checkerr(flushstar(project), kModule, function, __LINE__);
    disposecluts(&w);
    dumpfile(project);
}

void releasemenu(ObjectDescriptor* desc, const char* function) {
    MenuLine& l = desc->menuline;
    // The flag says the line was the menu set's own at resolution: then nothing was held. Otherwise the
    // records loaded then are released, even when the menu was installed meanwhile.
    if (desc->flag) return;
    ProjectContext* project = l.path;
    if (!validcontext(project)) return;
    desc->flag = 1;  // released once
    if (islocked(project) || nodiskspace(project, 40000)) clearvir(project);
    checkerr(putvir(project, l.menurecord), kModule, function, __LINE__);
    checkerr(putvir(project, menusdirectoryid), kModule, function, __LINE__);
    checkerr(flushstar(project), kModule, function, __LINE__);
    dumpfile(project);
}

bool holdskind(uint16_t kind) {
    return (kind >= kObjectSpot && kind <= kObjectWindow) || kind == kObjectProject ||
           kind == kObjectEmbedded;
}

uint64_t runnonce() {
    uint64_t& nonce = objectrefsown().zirinonce;
    if (nonce == 0) {
        uint64_t v = 0;
        if (getrandom(&v, sizeof v, 0) != ssize_t(sizeof v))
            v = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
        nonce = v ? v : 1;
    }
    return nonce;
}

// whichobj's reading, in line in readobj, which reads it for every reference it resolves.
[[gnu::always_inline]] inline uint16_t objectkind(const Atom* atom, int32_t* skipped) {
    const int32_t at = objectword(atom, skipped);
    if (at < 0) return kObjectNothing;
    const int16_t word = atom[at].id;
    if ((word == atom_card || word == atom_background) && isspotword(atom[at + 1].id)) return kObjectSpot;
    for (const ObjectWord& w : kObjectWords)
        if (w.atom == word) return w.kind;
    return kObjectNothing;
}

}  // namespace

uint16_t whichobj(const Atom* atom, int32_t* skipped) {
    return objectkind(atom, skipped);
}

int16_t scanobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc) {
    *consumed = 0;
    if (atom[0].id == atom_recent && atom[1].id == atom_card) {
        *consumed = 2;
        Handle text{};
        if (mainglobals.hooks.refs.recent(&text) != 0) return errornowords(kErrNoSuchCard);
        int16_t err = holdsfrom(text, context, vartable, desc);
        DebugForgetHandle(&text);
        return err;
    }
    if (atom[0].id == atom_me) {
        *consumed = 1;
        return holdsfrom(context ? context->owner : nilhandle, context, vartable, desc);
    }
    if (atom[0].id == atom_message || (atom[0].id == atom_the && atom[1].id == atom_message))
        return kErrMessageBoxObject;
    int32_t skipped = 0;
    const uint16_t kind = whichobj(atom, &skipped);
    if (kind != kObjectNothing && kind != kObjectEmbedded) {
        int32_t n = 0;
        int16_t err = readobj(context, atom + skipped, script, vartable, &n, desc);
        if (!err) *consumed = n + skipped;
        return err;
    }
    // A value holding a reference text.
    fred value{};
    int32_t n = 0;
    if (int16_t err = mainglobals.hooks.refeval.factor(context, atom, script, vartable, &n, &value))
        return err;
    *consumed = n;
    return resolvecell(context, &value, vartable, desc);
}

int16_t scanlineobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                    ObjectDescriptor* desc) {
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom, script, vartable, &used, desc)) return err;
    if (atom[used].id != atom_endofline) {
        writeobj(desc);
        return errorword(kErrExpectedEndOfLine, atom + used, script);
    }
    return 0;
}

int16_t readobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc) {
    *consumed = 0;
    int32_t skipped = 0;
    const uint16_t kind = objectkind(atom, &skipped);
    if (desc) desc->kind = kind;
    *consumed = skipped;
    Atom* a = atom + skipped;
    int32_t n = 0;
    switch (kind) {
    case kObjectNothing:
        return kErrBadParameter;
    case kObjectSharedProject:
    case kObjectApplication:
        *consumed += 1;
        return 0;
    case kObjectCard:
    case kObjectBackground:
    case kObjectWindow:
    case kObjectProject: {
        int16_t err = lowcard(context, a, script, vartable, &n, desc, 1);
        *consumed += n;
        if (!err && desc) noteholds(desc);
        return err;
    }
    case kObjectMenu: {
        if (!desc) return kErrBadParameter;
        int16_t err = lowmenu(context, a, script, vartable, &n, desc, 1);
        *consumed += n;
        return err;
    }
    case kObjectMenuItem: {
        if (!desc) return kErrBadParameter;
        FormPart part{};
        int16_t partkind = 0;
        int16_t err = viewmenu(context, a, script, vartable, &n, &partkind, &part, 1);
        *consumed += n;
        if (!err && partkind != partitem) err = kErrBadParameter;
        if (err) {
            DebugForgetHandle(&part.name);
            return err;
        }
        int32_t m = 0;
        err = lowmenu(context, a + n, script, vartable, &m, desc, 0);
        *consumed += m;
        if (!err) {
            err = finditem(part, desc->menuline.items, &desc->index);
            if (err) writeobj(desc);
        }
        DebugForgetHandle(&part.name);
        return err;
    }
    case kObjectSpot:
        return readspot(context, a, script, vartable, consumed, desc);
    case kObjectEmbedded:
        return readiota(context, a, script, vartable, consumed, desc);
    default:
        return 0;
    }
}

// Releases what a card-bearing descriptor holds, by what it noted at resolution. A descriptor of
// another card of an open window gives that window's own background texts back to its fields when the
// window is still open.
void releasecard(ObjectDescriptor* desc, const char* function) {
    // The card an open window shows holds nothing: nothing to check or release.
    if (desc->holds == holdsnothing || !validcontext(desc->wind.path)) return;
    const int16_t holds = desc->holds;
    desc->holds = holdsnothing;  // released once
    if (holds == holdsproject) {
        releaseclosed(desc, function);
        return;
    }
    if (holds != holdscard) return;
    WindRecord window{};
    const bool open = haswind(desc->wind.path, desc->wind.windnum, &window);
    releaseopenother(desc, open ? &window : nullptr, function);
}

void writeobj(ObjectDescriptor* desc) {
    if (!desc) return;
    if (desc->kind == kObjectMenuItem || desc->kind == kObjectMenu) {
        releasemenu(desc, "writeobj");
        return;
    }
    if (holdskind(desc->kind)) releasecard(desc, "writeobj");
}

// The caller's stamps and card number are the descriptor's own from right after resolution; the holds
// noted then say which records are the descriptor's, whatever card the window shows by now, so those are
// released and nothing the window holds is touched.
void safewriteobj(ObjectDescriptor* desc, int32_t cardflip, int32_t windflip, int32_t cardnum) {
    if (!desc || desc->kind > kObjectProject) return;
    if (desc->kind == kObjectMenuItem || desc->kind == kObjectMenu) {
        releasemenu(desc, "safewriteobj");
        return;
    }
    (void)cardflip, (void)windflip, (void)cardnum;
    if (holdskind(desc->kind)) releasecard(desc, "safewriteobj");
}

int16_t packziri(const ObjectDescriptor* desc, Handle* data) {
    ZiriFlavour f{};
    f.pid = uint32_t(getpid());
    f.nonce = runnonce();
    f.desc = *desc;
    *data = DebugNewHandle(Size(sizeof f));
    if (!*data) return kErrNoMemory;
    std::memcpy(HandlePtr(*data), &f, sizeof f);
    return 0;
}

int16_t unpackziri(Handle data, ObjectDescriptor* desc) {
    if (!validhandle(data) || GetHandleSize(data) != Size(sizeof(ZiriFlavour))) return kErrBadParameter;
    ZiriFlavour f;
    std::memcpy(&f, HandlePtr(data), sizeof f);
    const uint64_t nonce = objectrefsown().zirinonce;
    if (f.pid != uint32_t(getpid()) || nonce == 0 || f.nonce != nonce) return kErrBadParameter;
    *desc = f.desc;
    return 0;
}

namespace {

// The field seam's release, spot tests, field rectangles and scroll values are this module's; field
// editing and the user property definitions are still the not-available fields'.
class ObjectRefFields final : public PendingFields {
  public:
    void writeobj(ObjectDescriptor* desc) override { ::writeobj(desc); }
    bool allowsobjects(const uint8_t* spot) override { return ::allowsobjects(spot) != 0; }
    bool fieldcanscroll(const uint8_t* spot) override { return ::fieldcanscroll(spot) != 0; }
    bool isversion4spot(const uint8_t* spot) override { return ::isversion4spot(spot) != 0; }
    void setdirtyflag(int16_t flag) override { ::setdirtyflag(flag); }
    void resyncwerects(uint8_t* spot) override { ::resyncwerects(spot); }
    // The field geometry and the stored scroll values (fieldgeomRT).
    int32_t getfieldscroll(const uint8_t* spot) override { return ::getfieldscroll(spot); }
    void setfieldscroll(uint8_t* spot, int32_t offset) override { ::setfieldscroll(spot, offset); }
    void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) override {
        ::ldestview(spot, dest, view);
    }
    void fldmargins(const uint8_t* spot, Rect* margins) override { ::fldmargins(spot, margins); }
};
ObjectRefFields gFields;

}  // namespace

FieldSeam& objreffields() {
    return gFields;
}
