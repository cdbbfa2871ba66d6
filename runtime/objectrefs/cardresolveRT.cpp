// Card reference resolution over the window directory and the card lists.
#include "runtime/objectrefs/cardresolveRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>
#include <string>

namespace {

// Turns a parsed `CardForm` into an open project, a window number and a card's place in that
// window's list, and on request loads that card into a window record copy. `lowcard` parses, then
// calls `formtonums`, which finds the project with `hasfile`, opens it with `openlocated` if need
// be, and settles the window before the card, because the card list belongs to the window.
// Resolving rewrites default parts of the form as numbers, so later steps and error texts read the
// settled values. Records are held with `holdrecord` and must be given back with `releaserecord`
// under the same id.
const char kModule[] = "utilRT";

// A part's name as a short string (at most 255 bytes).
void partname(const FormPart& part, StringPtr name) {
    // The length byte is cleared first because the name is appended to it; a part without a name
    // gives a string of length 0.
    name[0] = 0;
    if (validhandle(part.name)) appendtruncatehandtostring(part.name, name);
}

// The position a relative or ordinal how chooses among n; 0 for a how that names by number, id or name.
int32_t position(int16_t how, int32_t value, int32_t n) {
    switch (how) {
    case howlast:
        return n;
    case howmiddle:
        return n / 2 + 1;
    case howany: {
        int32_t r = 1;
        randomrange(n, &r);
        return r;
    }
    case howprevious:
        return value - 1 < 1 ? n : value - 1;
    case hownext:
        return value + 1 > n ? 1 : value + 1;
    default:
        return 0;
    }
}

bool sameproject(ProjectContext* p, const FormPart& part) {
    // In a project part `how` holds a volume reference number, not a `FormHow` code, and `folder`
    // the directory id. Volume, folder and name must all agree.
    return p->vrefnum == part.how && p->dirid == part.folder && equalhands(p->name, part.name);
}

ProjectContext* openbylocation(const FormPart& part) {
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next)
        if (sameproject(p, part)) return p;
    return nullptr;
}

// The window number that a reference naming no window means in the project.
int32_t defaultwindow(ProjectContext* project) {
    const WindRecord* cur = currentwindrecord();
    if (cur && cur->path == project) return cur->windnum;
    WindowSeam& w = windowseam();
    int32_t lowest = 0;
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (r && r->path == project && (lowest == 0 || r->windnum < lowest)) lowest = r->windnum;
    }
    return lowest ? lowest : 1;
}

// The open window table entry of the project's window, any window state.
const WindRecord* openentry(ProjectContext* project, int32_t windnum) {
    WindowSeam& w = windowseam();
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (r && r->path == project && r->windnum == windnum) return r;
    }
    return nullptr;
}

}  // namespace

// Opens a project whose part already carries volume, folder and leaf name, as `hasfile` leaves it.
// `*project` is set only on success. A context that failed to open is just freed, while one that
// did open is closed with `dumpfile`. With `shared` the head record is held and published with the
// context in the globals before the password check.
int16_t openlocated(FormPart* part, int16_t shared, ProjectContext** project) {
    Str255 leaf;
    partname(*part, leaf);
    int16_t verdict = verifystar(part->how, part->folder, leaf);
    if (verdict != kVerifyOK) return verifystr(verdict);
    ProjectContext* ctx = newprojectcontext();
    if (!ctx) return kErrNoMemory;
    if (int16_t err = openvir(part->how, part->folder, leaf, ctx)) {
        freeprojectcontext(ctx);
        // Both memory codes become one, -43 (the system's file-not-found code) becomes
        // `kErrFileNotFound`, and anything else is reported as a damaged project.
        return err == kErrNoMemory || err == memFullErr ? kErrNoMemory
               : err == -43                             ? kErrFileNotFound
                                                        : kErrProjectDamaged;
    }
    if (shared) {
        Handle head;
        if (int16_t err = holdrecord(ctx, headrecordid, &head, "formtonums")) {
            dumpfile(ctx);
            return err;
        }
        mainglobals.recordstore.sharedproject = ctx;
        mainglobals.recordstore.sharedhead = head;
    }
    if (int16_t refused = checkpassword()) {
        dumpfile(ctx);
        return refused;
    }
    // Nothing this program changes in the project can be saved while the other program writes it, and
    // what it shows follows that program's saves: the user is told at once, not at the first save.
    if (ctx->writtenelsewhere && HandleIsLive(mainglobals.valuecore.resulttext))
        stringtohand(resultstr(kResultWrittenElsewhere), mainglobals.valuecore.resulttext);
    *project = ctx;
    return 0;
}

// Searches directory entries 1 to n for an id or a name and gives the entry's number, not its
// record id. The first match wins when names repeat. The caller picks the `notfound` code and must
// keep `lib` held during the search.
int16_t findbookentry(ProjectContext* project, Handle lib, int32_t n, const FormPart& part,
                      const char* function, int16_t notfound, int32_t* found) {
    Str255 name;
    uint32_t key = 0;
    if (part.how == howname) {
        partname(part, name);
        getkey(name, &key);
    }
    for (int32_t i = 1; i <= n; i++) {
        BookEntry e;
        int16_t r = getbook(project, lib, i, &e);
        // 1 means the directory ended before n entries, which counts as not found rather than as
        // an error.
        if (r == 1) break;
        if (r) return r;
        // An id is compared with the entry's object id, the number a script writes, and not with
        // its record id. For a name the key is compared first, so the stored name is fetched only
        // for entries whose key agrees.
        const bool match = part.how == howid ? e.objectid == part.value
                                             : uint32_t(e.namekey) == key &&
                                                   recordnamed(project, e.recordid, name, function);
        if (match) {
            *found = i;
            return 0;
        }
    }
    return notfound;
}

namespace {

// The window number the form's window part names (61 when none).
int16_t resolvewindow(ProjectContext* project, CardForm* form, BookEntry* book) {
    if (form->wind.how == hownone) {
        form->wind.how = hownumber;
        form->wind.value = defaultwindow(project);
    }
    Handle lib;
    if (int16_t err = holdrecord(project, windowsdirectoryid, &lib, "formtonums")) return err;
    const int32_t n = bookcount(lib);
    int32_t w = position(form->wind.how, form->wind.value, n);
    int16_t err = 0;
    if (form->wind.how == hownumber) {
        w = form->wind.value;
        if (w < 1 || w > n) err = kErrNoSuchWindow;
    } else if (form->wind.how == howid || form->wind.how == howname) {
        err = findbookentry(project, lib, n, form->wind, "formtonums", kErrNoSuchWindow, &w);
    } else if (n < 1) {
        err = kErrNoSuchWindow;
    }
    if (!err) {
        err = getbook(project, lib, w, book);
        if (err == 1) err = kErrNoSuchWindow;
    }
    // Reached on success and on error alike, so the directory is not left held; the lines above
    // set `err` instead of returning for this reason.
    releaserecord(project, windowsdirectoryid, "formtonums");
    if (!err) form->wind.value = w, form->wind.how = hownumber;
    return err;
}

// Walks the cards from..to (either direction), calling visit(n, entry) until it answers true. 0 when a
// visit answered true, 1 when none did, 105 for a damaged list.
template <class Visit>
int16_t walkcards(ProjectContext* project, Handle windobj, int32_t from, int32_t to, Visit visit) {
    // The cursor must be closed at the end, so the loop leaves by `break` and never returns from
    // inside.
    CardCursor cursor{project, windobj};
    const int32_t step = from <= to ? 1 : -1;
    int16_t result = 1;
    for (int32_t n = from;; n += step) {
        CardListEntry e;
        int16_t r = cursorword(&cursor, n, &e);
        if (r) {
            result = r == 1 ? int16_t(kErrDamagedRecord) : r;  // fewer entries than the count says
            break;
        }
        if (visit(n, e)) {
            result = 0;
            break;
        }
        // The end is tested after the visit so that both directions and a one-card range work: 3
        // to 3 visits card 3 once. An empty range cannot be expressed, so callers deal with a
        // window without cards themselves.
        if (n == to) break;
    }
    closecursor(&cursor);
    return result;
}

// Whether the card's entry matches a name part: its key first, then its stored name.
struct NameTest {
    Str255 name;
    uint32_t key = 0;
    explicit NameTest(const FormPart& part) {
        partname(part, name);
        // The key is computed once here, so a walk over many cards compares plain numbers and
        // fetches a stored name only where the keys agree.
        getkey(name, &key);
    }
};

// Whether the card's entry is the one the part names by its id or by its name.
bool namescard(ProjectContext* project, const FormPart& c, const NameTest& test, const CardListEntry& e) {
    if (c.how == howid) return e.cardid == c.value;
    return uint32_t(e.cardkey) == test.key && recordnamed(project, e.cardrecord, test.name, "formtonums");
}

// The card resolved in the whole window (no background part).
int16_t resolvecard(ProjectContext* project, CardForm* form, Handle windobj, int32_t windnum, int32_t* card) {
    // A window reference without a card means the card an open window shows, or card 1 of a closed
    // one. The choice is stored in the form as a number and then passes the same range check as a
    // written number.
    if (form->card.how == hownone) {
        const WindRecord* open = openentry(project, windnum);
        form->card.how = hownumber;
        form->card.value = open ? open->cardnum : 1;
    }
    const int32_t m = windcardcount(windobj);
    if (m <= 0) return kErrNoCards;
    const FormPart& c = form->card;
    if (c.how == hownumber) {
        // The marker has to be let through before the range check, which would refuse -99.
        // `lowcard` accepts it only for an open window.
        if (c.value == currentmarker) {
            *card = currentmarker;
            return 0;
        }
        if (c.value < 1 || c.value > m) return kErrNoSuchCard;
        *card = c.value;
        return 0;
    }
    if (c.how == howid || c.how == howname) {
        NameTest test(c);
        // A walk that ends with 1 visited every card without a match; only that result becomes "no
        // such card", while a damaged list keeps its own code.
        int16_t r = walkcards(project, windobj, 1, m, [&](int32_t n, const CardListEntry& e) {
            if (!namescard(project, c, test, e)) return false;
            *card = n;
            return true;
        });
        return r == 1 ? kErrNoSuchCard : r;
    }
    *card = position(c.how, c.value, m);
    return 0;
}

// The record id of the background the form's background part names.
int16_t resolveback(ProjectContext* project, const FormPart& b, Handle windobj, int32_t* recordid) {
    const int32_t count = windbackcount(windobj);
    const int32_t cards = windcardcount(windobj);
    if (b.how == howid || b.how == howname) {
        NameTest test(b);
        int16_t r = walkcards(project, windobj, 1, cards, [&](int32_t, const CardListEntry& e) {
            if (b.how == howid ? e.backid != b.value
                               : uint32_t(e.backkey) != test.key ||
                                     !recordnamed(project, e.backrecord, test.name, "formtonums"))
                return false;
            *recordid = e.backrecord;
            return true;
        });
        // With no cards the walk would start at 1 and step down to 0, so its result is ignored and
        // the background counts as not found.
        return r == 1 || cards <= 0 ? kErrNoSuchBackground : r;
    }
    int32_t number;
    if (b.how == hownumber) {
        if (b.value == currentmarker) {
            *recordid = currentmarker;
            return 0;
        }
        number = b.value;
        if (number < 1 || number > count) return kErrNoSuchBackground;
    } else {
        // A relative form starts from the background number the parser stored; in a window with 3
        // backgrounds, next after 3 gives 1.
        number = position(b.how, b.value, count);
    }
    return backnumtoid(project, windobj, number, recordid);
}

// The card of the background the form's card part names; the answer is its place in the whole window.
int16_t resolvebackcard(ProjectContext* project, CardForm* form, Handle windobj, int32_t windnum,
                        int32_t* card) {
    int32_t backrec = 0;
    if (int16_t err = resolveback(project, form->back, windobj, &backrec)) return err;
    int32_t start = 0;
    const WindRecord* open = openentry(project, windnum);
    // The open window's `backid` is a record id, as `loadcard` fills it, so it can be compared
    // with the record id from `resolveback`. The marker is replaced by the real record here, since
    // the counts below compare record ids.
    if (open && (backrec == currentmarker || open->backid == backrec)) {
        start = open->cardnum;
        backrec = open->backid;
    }
    *card = start;
    if (form->card.how == hownone) {
        // A background alone means the card on show if the window shows that background now, and
        // otherwise the background's first card.
        if (start) return 0;
        form->card.how = hownumber;
        form->card.value = 1;
    }
    const int32_t m = windcardcount(windobj);
    if (m <= 0) return kErrNoSuchCard;
    // k: the cards of the background.
    int32_t k = 0;
    // The visit never answers true, so 1 is the normal end of this count and any other result is
    // an error from the list.
    int16_t r = walkcards(project, windobj, 1, m, [&](int32_t, const CardListEntry& e) {
        k += e.backrecord == backrec;
        return false;
    });
    if (r != 1) return r;
    if (k == 0) return kErrNoSuchCard;
    const FormPart& c = form->card;
    // The j-th card of the background, as a place in the whole card list.
    auto nth = [&](int32_t j) -> int16_t {
        int32_t seen = 0;
        int16_t r2 = walkcards(project, windobj, 1, m, [&](int32_t n, const CardListEntry& e) {
            if (e.backrecord != backrec || ++seen != j) return false;
            *card = n;
            return true;
        });
        return r2 == 1 ? kErrNoSuchCard : r2;
    };
    switch (c.how) {
    case howlast:
    case howmiddle:
    case howany:
        return nth(position(c.how, 0, k));
    case hownumber:
        if (c.value < 1 || c.value > k) return kErrNoSuchCard;
        return nth(c.value);
    case howprevious:
    case hownext: {
        // The value is the card number of the current window, which may be another window with
        // more cards, so it is brought into 1 to m: 9 in a window of 5 cards becomes 5.
        const int32_t p = c.value < 1 ? 1 : c.value > m ? m : c.value;
        CardListEntry e;
        int16_t gr = getword(project, windobj, p, &e);
        if (gr) return gr == 1 ? int16_t(kErrDamagedRecord) : gr;
        // When the starting card is in the background, the step is taken among that background's
        // cards. For P, P, Q, P, R and card 4, q is 3 and k is 3, so next wraps to the first P at
        // place 1 and previous is the second P at place 2.
        if (e.backrecord == backrec) {
            int32_t q = 0;
            walkcards(project, windobj, 1, p, [&](int32_t, const CardListEntry& x) {
                q += x.backrecord == backrec;
                return false;
            });
            if (c.how == howprevious) return nth(q == 1 ? k : q - 1);
            return nth(q + 1 > k ? 1 : q + 1);
        }
        // When the starting card has another background, the nearest card of the wanted one in
        // that direction is taken, passing the end of the list once. From card 3 (Q) next card of
        // P is place 4 and previous is place 2; from card 5 (R) next finds nothing at 5, then
        // place 1.
        auto first = [&](int32_t n, const CardListEntry& x) {
            if (x.backrecord != backrec) return false;
            *card = n;
            return true;
        };
        int16_t wr;
        if (c.how == howprevious) {
            wr = walkcards(project, windobj, p, 1, first);
            // The second walk covers only the cards the first did not, and is skipped when there
            // are none, because a reversed range would change the direction.
            if (wr == 1 && p < m) wr = walkcards(project, windobj, m, p + 1, first);
        } else {
            wr = walkcards(project, windobj, p, m, first);
            if (wr == 1 && p > 1) wr = walkcards(project, windobj, 1, p - 1, first);
        }
        return wr == 1 ? kErrNoSuchCard : wr;
    }
    default: {
        // An id or name must match a card of this background; a card of the same name on another
        // background is passed over.
        NameTest test(c);
        int16_t wr = walkcards(project, windobj, 1, m, [&](int32_t n, const CardListEntry& e) {
            if (e.backrecord != backrec || !namescard(project, c, test, e)) return false;
            *card = n;
            return true;
        });
        return wr == 1 ? kErrNoSuchCard : wr;
    }
    }
}

}  // namespace

// Folds a bad id, a damaged record and a bad file into `kErrDamagedRecord`, so callers treat a
// broken link between records as one error. Other results pass through `checkerr` with the
// caller's function name. A successful hold needs one matching `releaserecord`.
int16_t holdrecord(ProjectContext* project, int32_t id, Handle* object, const char* function) {
    int16_t err = getvir(project, id, object);
    if (err == kErrBadId || err == kErrDamagedRecord || err == kErrBadFile) return kErrDamagedRecord;
    return checkerr(err, kModule, function, __LINE__);
}

void releaserecord(ProjectContext* project, int32_t id, const char* function) {
    checkerr(putvir(project, id), kModule, function, __LINE__);
}

// Settles a key match, since different names can share a key. An entry whose record is bad or
// damaged counts as not matching, so the search goes on to the next one instead of failing.
bool recordnamed(ProjectContext* project, int32_t id, ConstStr255Param name, const char* function) {
    Str255 stored;
    int16_t err = namevir(project, id, stored);
    if (err == kErrBadId || err == kErrDamagedRecord) return false;
    checkerr(err, kModule, function, __LINE__);
    return myequalstring(stored, name);
}

// Leaves one of two states on success. With `*open` 1, `*project` is an open project. With `*open`
// 0, `*project` is untouched and the part holds the volume, folder and leaf name that
// `openlocated` needs. An empty part means the current window's project, and is an error if there
// is none.
int16_t hasfile(FormPart* part, int16_t* open, ProjectContext** project) {
    *open = 1;
    // A part that already has its volume number was located earlier, so only the open projects are
    // searched and not the disk.
    if (part->how != 0) {
        if (ProjectContext* p = openbylocation(*part)) {
            *project = p;
            return 0;
        }
        *open = 0;
        return 0;
    }
    if (!validhandle(part->name) || GetHandleSize(part->name) == 0) {
        const WindRecord* cur = currentwindrecord();
        if (!cur || !validcontext(cur->path)) return kErrFileNotFound;
        *project = cur->path;
        return 0;
    }
    FileSeam& files = fileseam();
    const bool path = files.handispath(part->name);
    if (path) files.resolvepath(part->name);
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
        // A path is compared with the whole path of each open project, a bare name with its name
        // only, so the first open project of that name is taken whatever its folder.
        if (equalhands(path ? p->pathtext : p->name, part->name)) {
            *project = p;
            return 0;
        }
    }
    // Not open: find the file.
    std::string text(reinterpret_cast<const char*>(HandlePtr(part->name)), size_t(GetHandleSize(part->name)));
    Str255 leaf{};
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    const WindRecord* cur = currentwindrecord();
    // The search is handed the current project's volume and folder to begin with, or 0 and 0 when
    // no project is current.
    if (cur && validcontext(cur->path)) vrefnum = cur->path->vrefnum, dirid = cur->path->dirid;
    bool found;
    // A text of 256 bytes or more does not fit a short string and `partname` would cut it, so it
    // goes to the search that takes the handle. Relative paths and long path components go there
    // too.
    if (text.size() >= 256 || text[0] == ':' || files.pathHasLongComponent(text.c_str())) {
        found = files.findfile(part->name, leaf, &vrefnum, &dirid, projectfiletype, FourCC("****"));
    } else {
        Str255 name;
        partname(*part, name);
        found = files.shortfindfile(name, leaf, &vrefnum, &dirid, projectfiletype, FourCC("****"));
    }
    if (!found) return kErrFileNotFound;
    // The leaf comes back in UTF-8; the part and the store keep names in the system encoding.
    Str255 utf;
    std::memcpy(utf, leaf, size_t(leaf[0]) + 1);
    deutfstr(leaf);
    // The new handle is made before the old name is freed, so when memory is short the part still
    // owns its old name.
    Handle name = DebugNewHandle(leaf[0]);
    if (!name) return kErrNoMemory;
    std::memcpy(HandlePtr(name), leaf + 1, leaf[0]);
    DebugForgetHandle(&part->name);
    part->name = name;
    part->how = vrefnum;
    part->folder = dirid;
    int16_t verdict = verifystar(vrefnum, dirid, leaf);
    if (verdict != kVerifyOK) return verifystr(verdict);
    // The file may be open already although the text as written matched no open project, so the
    // open ones are compared again, now by location. Without this the same file could be opened a
    // second time.
    if (ProjectContext* p = openbylocation(*part)) {
        *project = p;
        return 0;
    }
    *open = 0;
    return 0;
}

namespace {

// The words of a card, background or window that was not found: the part as it was written.
void nameformpart(int16_t err, const CardForm& form) {
    const FormPart* part = err == kErrNoSuchCard         ? &form.card
                           : err == kErrNoSuchBackground ? &form.back
                           : err == kErrNoSuchWindow     ? &form.wind
                                                         : nullptr;
    if (!part) return;
    const char* word = err == kErrNoSuchCard ? "card" : err == kErrNoSuchBackground ? "background" : "window";
    const std::string text = part->how == hownone ? std::string() : partreftext(word, *part);
    errortext(err, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

}  // namespace

// Gives numbers only: the window record is released before returning, so a caller that wants the
// card's data must hold it again. The form is changed but stays the caller's to dispose. The three
// results are to be used only when the answer is 0. A project that had to be opened stays open on
// success.
int16_t formtonums(CardForm* form, ProjectContext** project, int32_t* card, int32_t* window, int16_t shared) {
    int16_t open = 0;
    ProjectContext* p = nullptr;
    if (int16_t err = hasfile(&form->proj, &open, &p)) return err;
    if (!open) {
        if (int16_t err = openlocated(&form->proj, shared, &p)) return err;
    }
    BookEntry book{};
    int16_t err = resolvewindow(p, form, &book);
    Handle windobj{};
    if (!err) err = holdrecord(p, book.recordid, &windobj, "formtonums");
    if (!err) {
        if (form->back.how == hownone)
            err = resolvecard(p, form, windobj, form->wind.value, card);
        else
            err = resolvebackcard(p, form, windobj, form->wind.value, card);
        releaserecord(p, book.recordid, "formtonums");
    }
    if (err) {
        nameformpart(err, *form);
        // Only a project opened by this call is closed again; one that was open before belongs to
        // others.
        if (!open) dumpfile(p);
        return err;
    }
    if (!open) fileseam().addir(p->vrefnum, p->dirid);
    *project = p;
    *window = form->wind.value;
    return 0;
}

namespace {

// The background-field texts and extras of the background's fields go into the card record.
void savebacktexts(Handle backspots, Handle cardata) {
    if (!validhandle(cardata) || !validhandle(backspots)) return;
    Handle texts = peekhandle(HandlePtr(cardata), offsetof(CardObject, backtexts));
    checkerr(getbacktext(backspots, texts), kModule, "lowcard", __LINE__);
    Handle alt = peekhandle(HandlePtr(cardata), offsetof(CardObject, altdata));
    checkerr(getbacktextextras(backspots, &alt), kModule, "lowcard", __LINE__);
    // The call above gets the address of `alt` and may put another handle there, so the value is
    // written back to the card record.
    pokehandle(HandlePtr(cardata), offsetof(CardObject, altdata), alt);
}

// Loads the entry's card and background into the copy: 0 or 105 (nothing held then).
int16_t loadcard(ProjectContext* project, const CardListEntry& e, WindRecord* copy) {
    Handle card, back;
    if (int16_t err = holdrecord(project, e.cardrecord, &card, "lowcard")) return err;
    if (int16_t err = holdrecord(project, e.backrecord, &back, "lowcard")) {
        releaserecord(project, e.cardrecord, "lowcard");
        return err;
    }
    // `cardid` and `backid` take record ids, while `carduser` and `backuser` take the ids a script
    // writes. Mixing them up would break comparisons such as the one in `resolvebackcard`.
    copy->cardid = e.cardrecord;
    copy->carduser = e.cardid;
    copy->cardata = card;
    copy->cardspots = peekhandle(HandlePtr(card), offsetof(CardObject, spots));
    copy->backid = e.backrecord;
    copy->backuser = e.backid;
    copy->backdata = back;
    copy->backspots = peekhandle(HandlePtr(back), offsetof(BackObject, spots));
    // Cleared first because the copy may still carry the open window's tables; the descriptor's
    // release would otherwise dispose tables the window is using.
    copy->cardclut = copy->backclut = nilhandle;
    // With colour the copy gets its own copies of the card's and the background's colour tables, as a
    // window record has; the descriptor's release disposes them.
    if (mainglobals.rendering.hascolor && mainglobals.hooks.refs.getclut) {
        mainglobals.hooks.refs.getclut(
            project, int16_t(peek32(HandlePtr(card), offsetof(CardObject, clutid))), &copy->cardclut);
        mainglobals.hooks.refs.getclut(
            project, int16_t(peek32(HandlePtr(back), offsetof(BackObject, clutid))), &copy->backclut);
    }
    return 0;
}

// Marks the copy as having no window or scroll controls of its own, so that it does not pass for
// the open window it may have been copied from.
void offscreen(WindRecord* copy) {
    copy->window = 0;
    copy->horcontrol = copy->vercontrol = 0;
    copy->thetool = 100;
    copy->theback = 0;
}

}  // namespace

// Puts the card's own texts into the background's fields. The copy is made the current window
// during the calls and the former one is put back at the end, so no early return may come between
// the two swaps. `copy` needs its card and background records loaded first.
void loadbacktexts(const WindRecord& copy, const char* function) {
    WindRecord saved{}, dummy{};
    windowseam().swapcurrentwindow(&copy, &saved);
    Handle texts = peekhandle(HandlePtr(copy.cardata), offsetof(CardObject, backtexts));
    checkerr(putbacktext(copy.backspots, texts), kModule, function, __LINE__);
    Handle alt = peekhandle(HandlePtr(copy.cardata), offsetof(CardObject, altdata));
    checkerr(putbacktextextras(copy.backspots, &alt), kModule, function, __LINE__);
    pokehandle(HandlePtr(copy.cardata), offsetof(CardObject, altdata), alt);
    windowseam().swapcurrentwindow(&saved, &dummy);
}

// With a null `desc` it only checks that the card exists and counts the atoms. Otherwise the
// descriptor gets one of three records: the open window's as it is, that window's with another
// card loaded, or one built from the project. `consumed` is 0 after a parse error but keeps the
// count when resolving fails.
int16_t lowcard(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc, int16_t direct) {
    *consumed = 0;
    CardForm form{};
    int32_t count = 0;
    if (int16_t err = buildform(context, atom, script, vartable, &count, &form, direct)) {
        // A failed parse can leave names in the form, so it is disposed on this path as well.
        disposeform(&form);
        return err;
    }
    *consumed += count;
    ProjectContext* project = nullptr;
    int32_t card = 0, window = 0;
    int16_t err = formtonums(&form, &project, &card, &window, 0);
    disposeform(&form);
    if (err) return err;

    WindRecord copy{};
    CardListEntry e{};
    if (haswind(project, window, &copy)) {
        // The card is already on show, so the window's record is passed on unchanged, with its
        // real window, and no records are held.
        if (card == copy.cardnum || card == currentmarker) {
            if (desc) desc->wind = copy;
            return 0;
        }
        copy.cardnum = card;
        if (int16_t r = getword(project, copy.windata, card, &e))
            return r == 1 ? errornowords(kErrNoSuchCard) : r;
        if (!desc) return 0;
        // Room is asked for three times the card's size, worked out in 64 bits: a size of
        // 800,000,000 gives 2,400,000,000, which a signed 32-bit number cannot hold.
        if (nomemoryfor(int64_t(3) * e.memsize)) return kErrNoMemory;
        // Must come before `loadcard`, which replaces `cardata` and `backspots` in the copy;
        // afterwards the shown card's texts could no longer be matched to its record here.
        savebacktexts(copy.backspots, copy.cardata);
        if (int16_t r = loadcard(project, e, &copy)) return r;
        loadbacktexts(copy, "lowcard");
        offscreen(&copy);
        desc->wind = copy;
        return 0;
    }
    // A window that is not open shows no card, so "this card" has no meaning there.
    if (card == currentmarker) {
        dumpfile(project);
        return errornowords(kErrNoSuchCard);
    }
    // The window is not open: the copy is built from the project.
    Handle head, lib;
    // From here records are held one after another, and each failure gives back those already held
    // before the project is let go.
    if ((err = holdrecord(project, headrecordid, &head, "lowcard"))) {
        dumpfile(project);
        return err;
    }
    if ((err = holdrecord(project, windowsdirectoryid, &lib, "lowcard"))) {
        releaserecord(project, headrecordid, "lowcard");
        dumpfile(project);
        return err;
    }
    BookEntry book{};
    Handle windobj{};
    int16_t r = getbook(project, lib, window, &book);
    err = r == 1 ? errornowords(kErrNoSuchWindow) : r;
    if (!err) err = holdrecord(project, book.recordid, &windobj, "lowcard");
    if (!err) {
        r = getword(project, windobj, card, &e);
        err = r == 1 ? errornowords(kErrNoSuchCard) : r;
        if (!err && nomemoryfor(int64_t(3) * e.memsize)) err = kErrNoMemory;
        if (!err && desc) err = loadcard(project, e, &copy);
        if (err || !desc) releaserecord(project, book.recordid, "lowcard");
    }
    // A check without a descriptor leaves by the same path as an error, with `err` 0. The window
    // record was released above if it was held, and `loadcard` holds nothing when it fails, so
    // only the directory and the head remain.
    if (err || !desc) {
        releaserecord(project, windowsdirectoryid, "lowcard");
        releaserecord(project, headrecordid, "lowcard");
        dumpfile(project);
        return err;
    }
    // On success nothing is released: the head, directory, window, card and background records
    // stay held and the project stays open, because the descriptor now refers to them.
    copy.path = project;
    copy.headata = head;
    copy.windlib = lib;
    copy.windnum = window;
    copy.windid = book.recordid;
    copy.winduser = book.objectid;
    copy.windata = windobj;
    copy.cardnum = card;
    // Needs the path and the record handles set just above, since the copy serves as the current
    // window during the call.
    loadbacktexts(copy, "lowcard");
    offscreen(&copy);
    desc->wind = copy;
    return 0;
}
