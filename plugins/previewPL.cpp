// The preview and thumbnail generator (see previewPL.h).
#include "plugins/previewPL.h"

#include "plugins/readerPL.h"
#include "plugins/startupPL.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_words.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMemoryFactor = 3;  // a card needs this many times its measured size free
// Flag bit of the window record, mask 0x80, that openwindow clears in the held copy before the
// window is laid out.
constexpr uint8_t kTransientFlagBit = 7;

// Reads the handle stored `offset` bytes into the object's block. An invalid object gives
// nilhandle, so callers can nest these reads and test only the final result with validhandle.
Handle block(Handle object, size_t offset) {
    return validhandle(object) ? peekhandle(HandlePtr(object), offset) : nilhandle;
}

// Skips spaces; true when the text at *at begins with one of the words (each with its blank), which
// is skipped.
void skipblanks(const std::string& s, size_t* at) {
    while (*at < s.size() && s[*at] == ' ') ++*at;
}
// The words are tried in order and the first match wins. Each carries its trailing blank, so
// "cards 3" does not pass for "card ".
bool takeword(const std::string& s, size_t* at, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        const size_t n = std::strlen(w);
        if (s.compare(*at, n, w) == 0) {
            *at += n;
            return true;
        }
    }
    // Nothing matched and *at has not moved. parsepart relies on this: after a failed try for "id
    // " it reads the number from the same position.
    return false;
}

// One part: the kind's words, then "id " or not, then a number that is not 0.
bool parsepart(const std::string& s, std::initializer_list<const char*> words, FormPart* part) {
    // "card id 12" gives howid and 12, "cd 3" gives hownumber and 3. Text after the digits is
    // ignored, and a part without digits ends with value 0 and is refused.
    size_t at = 0;
    skipblanks(s, &at);
    if (!takeword(s, &at, words)) return false;
    skipblanks(s, &at);
    part->how = takeword(s, &at, {"id "}) ? howid : hownumber;
    skipblanks(s, &at);
    int64_t n = 0;
    while (at < s.size() && std::isdigit(uint8_t(s[at])) && n < INT32_MAX) n = n * 10 + (s[at++] - '0');
    // The digit loop stops once n reaches INT32_MAX, so n cannot overflow its 64 bits.
    // "9999999999" leaves the loop as 9999999999 and is clamped here to 2147483647.
    part->value = int32_t(std::min<int64_t>(n, INT32_MAX));
    return part->value != 0;
}

// The position of the directory entry whose object id is `id`, or of number `n`; 0 when none.
int32_t findwindow(ProjectContext* project, Handle lib, const FormPart& part) {
    const int32_t count = bookcount(lib);
    // A number is already a position and needs only the upper bound check, since parsed parts are
    // above 0 and the default is 1. An id has to be searched for in the entries below.
    if (part.how == hownumber) return part.value <= count ? part.value : 0;
    for (int32_t i = 1; i <= count; i++) {
        BookEntry e{};
        // An entry that cannot be read ends the search as not found, even if a later entry has the
        // id.
        if (getbook(project, lib, i, &e) != 0) return 0;
        if (e.objectid == part.value) return i;
    }
    return 0;
}
int32_t findcard(ProjectContext* project, Handle windata, const FormPart& part) {
    const int32_t count = windcardcount(windata);
    if (part.how == hownumber) return part.value <= count ? part.value : 0;
    // The search by id steps through the card list with one cursor, which has to be closed again.
    // That is why a failed read below breaks out of the loop instead of returning.
    CardCursor cursor{project, windata};
    int32_t found = 0;
    for (int32_t i = 1; i <= count && !found; i++) {
        CardListEntry e{};
        if (cursorword(&cursor, i, &e) != 0) break;
        if (e.cardid == part.value) found = i;
    }
    closecursor(&cursor);
    return found;
}

// Resolves the parts against the project: the window's and the card's numbers, or false.
bool resolve(ProjectContext* project, const CardForm& form, int32_t* card, int32_t* window) {
    // The directory stays held while the window's record is searched, and each successful hold is
    // matched by one release whether or not the card is found.
    Handle lib{};
    if (readerhold(project, windowsdirectoryid, &lib)) return false;
    const int32_t w = findwindow(project, lib, form.wind);
    bool ok = false;
    BookEntry book{};
    if (w > 0 && getbook(project, lib, w, &book) == 0) {
        Handle windata{};
        if (readerhold(project, book.recordid, &windata) == 0) {
            const int32_t c = findcard(project, windata, form.card);
            // The results are written only when both parts are found, so after a false return the
            // caller's numbers are unchanged and it can try another form.
            if (c > 0) *card = c, *window = w, ok = true;
            readerrelease(project, book.recordid);
        }
    }
    readerrelease(project, windowsdirectoryid);
    return ok;
}

// The "previewCard" user property of the project record, lowered; false when it has none.
bool previewcardvalue(ProjectContext* project, std::string* value) {
    Handle head{};
    if (readerhold(project, headrecordid, &head)) return false;
    const Handle list = block(head, offsetof(HeadObject, userprops));
    // A Pascal string: the first byte, 0x0b, is the length 11 of the name that follows.
    static const uint8_t kName[] = "\x0bpreviewCard";
    int16_t index = -1;
    bool found = false;
    if (validhandle(list) && findprop(list, &index, kName)) {
        // The property list is an array of UserPropEntry; this reads the value handle of the entry
        // that findprop put in index.
        const Handle v = peekhandle(HandlePtr(list),
                                    size_t(index) * sizeof(UserPropEntry) + offsetof(UserPropEntry, value));
        if (validhandle(v)) {
            // The bytes are copied into the string before the project record is released below, so
            // the result does not depend on the record staying in memory.
            value->assign(reinterpret_cast<const char*>(HandlePtr(v)), size_t(GetHandleSize(v)));
            // The text ends at the first zero byte, if the block holds one; otherwise the whole
            // block counts.
            const size_t nul = value->find('\0');
            if (nul != std::string::npos) value->resize(nul);
            // Lowering lets the value match "none" and the lower-case words of parsepreviewcard,
            // whatever case it was typed in.
            for (char& ch : *value) ch = char(std::tolower(uint8_t(ch)));
            found = true;
        }
    }
    readerrelease(project, headrecordid);
    return found;
}

// The colour table of an object by the id at the offset: a private copy, or none.
void takeclut(ProjectContext* project, Handle object, size_t offset, Handle* clut) {
    *clut = nilhandle;
    // The id is read as 32 bits and narrowed to the 16 that getclut takes. The caller owns the
    // table that comes back; for the preview, dumppreview disposes of it.
    if (validhandle(object)) getclut(project, int16_t(peek32(HandlePtr(object), offset)), clut);
}

}  // namespace

// Returns 0 when both parts were read, 1 when there is an " of " but a part is malformed, and 2
// when there is no " of ". The form changes only on 0. In "card 2 of window id 128" the separator
// is at 6, so the parts are "card 2" and, from 10 on, "window id 128". Matching is case-sensitive
// and expects lower case.
int16_t parsepreviewcard(const std::string& s, CardForm* form) {
    const size_t of = s.find(" of ");
    if (of == std::string::npos) return 2;
    FormPart card{}, wind{};
    if (!parsepart(s.substr(0, of), {"card ", "cd "}, &card)) return 1;
    if (!parsepart(s.substr(of + 4), {"window ", "wind ", "wd "}, &wind)) return 1;
    form->card = card, form->wind = wind;
    return 0;
}

// Opens the project and picks the card to show. On 0 the open project passes to the caller through
// *out; on 1 it has been closed again, *out is null, and `state` holds what placeholderreason
// needs.
int16_t formtonums(const char* path, PreviewState* state, ProjectContext** out, int32_t* card,
                   int32_t* window) {
    *out = nullptr;
    ProjectContext* project = nullptr;
    if (int16_t err = readeropen(path, &project)) {
        state->error = err;
        return 1;
    }
    // The three counts are taken before any reason to stop, because a project without windows is
    // pictured by its resources and menus.
    state->resources = readercount(project, resourcesdirectoryid, &state->error);
    state->windows = readercount(project, windowsdirectoryid, &state->error);
    state->menus = readercount(project, menusdirectoryid, &state->error);
    if (state->error || state->windows <= 0) {
        readerclose(project);
        return 1;
    }
    CardForm form{};
    // The default is card 1 of window 1. It stands when the property is missing or has no " of "
    // in it.
    form.card = FormPart{hownumber, 1, nilhandle, 0};
    form.wind = FormPart{hownumber, 1, nilhandle, 0};
    std::string value;
    if (previewcardvalue(project, &value)) {
        // "none" is the project's own refusal of a preview, kept apart from errors so that it gets
        // its own placeholder.
        if (value == "none") {
            state->refused = 1;
            readerclose(project);
            return 1;
        }
        // Only a malformed part (1) gives up here. A value without " of " (2) goes on with the
        // default form.
        if (parsepreviewcard(value, &form) == 1) {
            readerclose(project);
            return 1;
        }
    }
    // A well-formed choice may name a window or card that is not there. The first card of the
    // first window is then tried before giving up.
    if (!resolve(project, form, card, window)) {
        form.card = FormPart{hownumber, 1, nilhandle, 0};
        form.wind = FormPart{hownumber, 1, nilhandle, 0};
        if (!resolve(project, form, card, window)) {
            readerclose(project);
            return 1;
        }
    }
    *out = project;
    return 0;
}

// Loads the window, card and background into the current window record and prepares them for
// drawing. On failure the code is returned and also put in state->error, and the caller must still
// call dumppreview, which releases whatever was loaded.
int16_t openwindow(ProjectContext* project, int32_t card, int32_t window, PreviewState* state) {
    WindRecord w{};
    w.path = project;
    // From here each step runs only while err is 0, so the first failure's code is the one
    // reported.
    int16_t err = readerhold(project, headrecordid, &w.headata);
    if (!err) err = readerhold(project, windowsdirectoryid, &w.windlib);
    BookEntry book{};
    if (!err) err = getbook(project, w.windlib, window, &book) == 0 ? int16_t(0) : kErrNoSuchWindow;
    w.windnum = window;
    // In the WindRecord, windid, cardid and backid are record ids, the ones readerhold takes;
    // winduser, carduser and backuser are the object ids. The card list entry uses cardid and
    // backid for the object ids, so the names cross over in the assignments below.
    w.windid = book.recordid, w.winduser = book.objectid;
    if (!err) err = readerhold(project, w.windid, &w.windata);
    CardListEntry entry{};
    if (!err) err = getword(project, w.windata, card, &entry) == 0 ? int16_t(0) : kErrNoSuchCard;
    // A measured size of 200000 asks for 600000 bytes. A negative size counts as 0, and the
    // product is made in 64 bits so that it cannot overflow.
    if (!err && nomemoryfor(int64_t(kMemoryFactor) * std::max<int32_t>(entry.memsize, 0)) != 0)
        err = kErrNoMemory;
    w.cardnum = card;
    w.cardid = entry.cardrecord, w.carduser = entry.cardid;
    w.backid = entry.backrecord, w.backuser = entry.backid;
    if (!err) err = readerhold(project, w.cardid, &w.cardata);
    if (!err) err = readerhold(project, w.backid, &w.backdata);
    // The current record takes what was held so far, so that dumppreview gives it back on every path.
    mainglobals.appshell.currwind = w;
    if (err) {
        state->error = err;
        return err;
    }
    WindRecord& c = mainglobals.appshell.currwind;
    // The spot lists are handles stored inside the card and background records, not separate
    // holds, so they need no release of their own.
    c.cardspots = block(c.cardata, offsetof(CardObject, spots));
    c.backspots = block(c.backdata, offsetof(BackObject, spots));
    if (!validhandle(c.cardspots) || !validhandle(c.backspots)) {
        state->error = kErrDamagedRecord;
        return kErrDamagedRecord;
    }
    takeclut(project, c.cardata, offsetof(CardObject, clutid), &c.cardclut);
    takeclut(project, c.backdata, offsetof(BackObject, clutid), &c.backclut);
    // The window that is never shown, at the window object's rectangle.
    if (setprocid() != 0 || !c.window) {
        state->error = kErrNoMemory;
        return kErrNoMemory;
    }
    // The background's fields take the card's texts and extras.
    err = putbacktext(c.backspots, block(c.cardata, offsetof(CardObject, backtexts)));
    // putbacktextextras gets the handle by address and may change it. It is stored back in the
    // card before err is looked at, so the record keeps the current handle on failure too.
    Handle alt = block(c.cardata, offsetof(CardObject, altdata));
    if (!err) err = putbacktextextras(c.backspots, &alt);
    if (validhandle(c.cardata)) pokehandle(HandlePtr(c.cardata), offsetof(CardObject, altdata), alt);
    if (err) {
        state->error = err;
        return err;
    }
    resetbgfields(c.backspots);
    c.thetool = kToolBrowse, c.theback = 0, c.hilitecolor = 0;
    c.windflip = c.cardflip = newflip();
    const int32_t flags = peek32(HandlePtr(c.windata), offsetof(WindObject, flags));
    // Only the held block in memory changes; the project is open for reading.
    poke32(HandlePtr(c.windata), offsetof(WindObject, flags), flags & ~(int32_t(1) << kTransientFlagBit));
    addwind(&c);
    resizespots(&c, kLayoutBoth, 1, 0);
    putwind(c.window, &c);
    return 0;
}

// Undoes openwindow, complete or broken off, and closes the project. With no project in the
// current record it does nothing, so a second call has no effect.
void dumppreview() {
    WindRecord& c = mainglobals.appshell.currwind;
    ProjectContext* project = c.path;
    if (!project) return;
    for (Handle* h : {&c.cardclut, &c.backclut}) {
        if (validhandle(*h)) DisposeHandle(*h);
        *h = nilhandle;
    }
    if (c.window) {
        // dumpwind takes the window itself, so it has to run before DisposeWindow.
        dumpwind(c.window);
        DisposeWindow(c.window);
    }
    purgepictbuffer();
    // The project closes with everything it handed out: nothing is written (it was opened for reading).
    readerclose(project);
    // The emptied record drops handles that went with the project, and its null path is what makes
    // a repeated call return early.
    c = WindRecord{};
}

// Returns 0 with the card's picture in *out, kOpenFailed when no card could be made ready, or
// kDrawFailed when one was ready but not drawn. The caller disposes of *out, which it should also
// check after a failure.
int16_t previewproject(const char* path, GWorldPtr* out, PreviewState* state) {
    *out = 0;
    ProjectContext* project = nullptr;
    int32_t card = 0, window = 0;
    if (formtonums(path, state, &project, &card, &window)) return kOpenFailed;
    int16_t err = openwindow(project, card, window, state);
    if (err) {
        // Needed here but not after formtonums, which closes the project itself when it fails.
        dumppreview();
        return kOpenFailed;
    }
    {
        // The card's rectangle at the origin: the background's size, within the window's when it has one.
        const WindRecord& c = mainglobals.appshell.currwind;
        const uint8_t* wind = HandlePtr(c.windata);
        const uint8_t* back = HandlePtr(c.backdata);
        const int16_t bh = peek16(back, offsetof(BackObject, height)),
                      bw = peek16(back, offsetof(BackObject, width));
        const size_t at = offsetof(WindObject, rect);
        // The stored rectangle is four 16-bit values: top at 0, left at 2, bottom at 4, right at
        // 6.
        const int16_t wh = int16_t(peek16(wind, at + 4) - peek16(wind, at)),
                      ww = int16_t(peek16(wind, at + 6) - peek16(wind, at + 2));
        Rect r{0, 0, bh, bw};
        // Each side is the smaller of the two: a background 600 high and 800 wide in a window 400
        // high and 900 wide gives 400 by 800. An empty window rectangle leaves the background's
        // size.
        if (wh > 0 && ww > 0) r.bottom = std::min(wh, bh), r.right = std::min(ww, bw);
        err = r.bottom > 0 && r.right > 0 ? cardtogworld(out, &r, 0) : kErrDamagedRecord;
        if (err) state->error = err;
    }
    dumppreview();
    return err ? kDrawFailed : int16_t(0);
}

// The order sets the priority: refusal first, then what the project holds, and only then the
// error. A project with resources therefore shows them even if a later count failed.
int16_t placeholderreason(const PreviewState& state) {
    if (state.refused) return kPlaceholderRefused;
    if (state.resources > 0) return state.menus > 0 ? kPlaceholderResourcesAndMenus : kPlaceholderResources;
    if (state.menus > 0) return kPlaceholderMenus;
    // Errors not matched here, such as other file errors, end as the empty placeholder.
    if (state.error > 1000 || state.error == eofErr || state.error == posErr) return kPlaceholderDamaged;
    return kPlaceholderEmpty;
}

// The class is also the scale u of the drawing: 199 gives 1, 200 and 299 give 2, 300 gives 3.
int16_t placeholderclass(int16_t size) {
    return size < 200 ? 1 : size < 300 ? 2 : 3;
}

namespace {

constexpr RGBColor kFrameGrey{0x5000, 0x5000, 0x5000};
constexpr RGBColor kPaper{0xF4F4, 0xF4F4, 0xF4F4}, kCardWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kInk{0x4040, 0x4040, 0x4848}, kFaint{0xB0B0, 0xB0B0, 0xB8B8};
constexpr RGBColor kMenuBlue{0x3A3A, 0x6E6E, 0xB4B4}, kResourceGreen{0x4C4C, 0x9A9A, 0x5C5C};
constexpr RGBColor kStopRed{0xC8C8, 0x2E2E, 0x2E2E};

// Placeholders are laid out on a grid of 200 units and multiplied by u. At u = 2 the card 45, 25,
// 155, 175 becomes 90, 50, 310, 350.
Rect scaled(int16_t u, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return Rect{int16_t(top * u), int16_t(left * u), int16_t(bottom * u), int16_t(right * u)};
}
void paint(const RGBColor& c, const Rect& r) {
    RGBForeColor(&c);
    PaintRect(&r);
}
// Takes the horizontal coordinate first, whereas scaled takes the vertical one first.
void line(int16_t u, int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    MoveTo(int16_t(h1 * u), int16_t(v1 * u));
    DrawLineTo(int16_t(h2 * u), int16_t(v2 * u));
}

// One placeholder on a side of 200 × u: a card, and over it what the project holds instead of
// windows, or why it shows none.
void drawplaceholder(int16_t reason, int16_t u) {
    const Rect square = scaled(u, 0, 0, kPlaceholderSide, kPlaceholderSide);
    paint(kPaper, square);
    const Rect card = scaled(u, 45, 25, 155, 175);
    const bool empty = reason == kPlaceholderEmpty || reason == kPlaceholderDamaged;
    paint(kCardWhite, card);
    RGBForeColor(empty ? &kFaint : &kInk);
    PenSize(int16_t(3 * u), int16_t(3 * u));
    FrameRect(&card);
    PenNormal();
    if (reason == kPlaceholderMenus || reason == kPlaceholderResourcesAndMenus) {
        // A menu bar with its titles, and one menu pulled down.
        paint(kMenuBlue, scaled(u, 48, 28, 62, 172));
        for (int16_t h : {36, 66, 96}) paint(kCardWhite, scaled(u, 53, h, 57, int16_t(h + 22)));
        paint(kMenuBlue, scaled(u, 62, 62, 110, 112));
        for (int16_t v : {70, 82, 94}) paint(kCardWhite, scaled(u, v, 68, int16_t(v + 4), 104));
    }
    if (reason == kPlaceholderResources || reason == kPlaceholderResourcesAndMenus) {
        // Boxes of resources along the card's foot.
        const int16_t top = reason == kPlaceholderResources ? 80 : 118;
        for (int16_t h : {45, 85, 125})
            paint(kResourceGreen, scaled(u, top, h, int16_t(top + 28), int16_t(h + 30)));
    }
    if (reason == kPlaceholderRefused) {
        // The no-entry sign: a ring crossed from corner to corner.
        RGBForeColor(&kStopRed);
        PenSize(int16_t(8 * u), int16_t(8 * u));
        const Rect ring = scaled(u, 55, 55, 145, 145);
        FrameOval(&ring);
        // The QuickDraw pen hangs below and to the right of its point, so this 8-unit stroke
        // covers 68 to 134, about centred in the ring from 55 to 145.
        line(u, 68, 68, 126, 126);
        PenNormal();
    }
    if (reason == kPlaceholderDamaged) {
        // The card torn across, and the tear's edge in red.
        RGBForeColor(&kStopRed);
        PenSize(int16_t(4 * u), int16_t(4 * u));
        // Horizontal, then vertical. The line starts at the card's left edge, 25, and the 4-unit
        // pen at 171 ends at its right edge, 175.
        const int16_t points[][2] = {{25, 92}, {55, 110}, {80, 86}, {110, 114}, {138, 90}, {171, 108}};
        MoveTo(int16_t(points[0][0] * u), int16_t(points[0][1] * u));
        for (const auto& p : points) DrawLineTo(int16_t(p[0] * u), int16_t(p[1] * u));
        PenNormal();
    }
}

}  // namespace

// Returns a new world that the caller disposes of, or 0 when it cannot be allocated. The current
// port is saved and set back around the drawing.
GWorldPtr dummypict(bool preview, int16_t size, const PreviewState& state) {
    const int16_t u = placeholderclass(size);
    const Rect square = scaled(u, 0, 0, kPlaceholderSide, kPlaceholderSide);
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &square, nilhandle, 0, 0) != noErr || !world) return 0;
    CGrafPtr saved = 0;
    GDHandle device = 0;
    GetGWorld(&saved, &device);
    SetGWorld(world, 0);
    ClipRect(&square);
    PenNormal();
    drawplaceholder(placeholderreason(state), u);
    if (preview) {
        RGBForeColor(&kFrameGrey);
        // drawplaceholder leaves the pen normal, so this frame is one pixel wide at every scale.
        FrameRect(&square);
    }
    SetGWorld(saved, device);
    return world;
}

// Returns a new world in the source's proportions that fits the box; the source is left alone and
// both belong to the caller. The source must have 32-bit pixels, as the loops step 4 bytes at a
// time. Smaller pictures are enlarged.
GWorldPtr scaletofit(GWorldPtr world, int16_t width, int16_t height) {
    const PixMap* from = GetGWorldPixMap(world);
    if (!from || !from->baseAddr || width <= 0 || height <= 0) return 0;
    const int32_t sw = from->bounds.right - from->bounds.left, sh = from->bounds.bottom - from->bounds.top;
    if (sw <= 0 || sh <= 0) return 0;
    // Both sides divided by the larger of the two ratios to the box.
    const double scale = std::min(double(width) / sw, double(height) / sh);
    // 640 by 480 in a box of 160 by 160 has the scale 0.25 and gives 160 by 120. The minimum of 1
    // keeps a very long, thin picture from losing a side.
    const int32_t dw = std::max<int32_t>(1, int32_t(sw * scale)),
                  dh = std::max<int32_t>(1, int32_t(sh * scale));
    GWorldPtr to = 0;
    const Rect bounds{0, 0, int16_t(dh), int16_t(dw)};
    if (NewGWorld(&to, 32, &bounds, nilhandle, 0, 0) != noErr || !to) return 0;
    const PixMap* pm = GetGWorldPixMap(to);
    // Rows are stepped by their stored length, which may be more than 4 bytes times the width.
    const int32_t srow = PixRowBytes(from), drow = PixRowBytes(pm);
    const uint8_t* src = from->baseAddr;
    uint8_t* dst = pm->baseAddr;
    // Each destination pixel is the average of the source pixels its square covers, byte by byte.
    for (int32_t y = 0; y < dh; y++) {
        const int32_t y0 = int32_t(int64_t(y) * sh / dh),
                      y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * sh / dh));
        for (int32_t x = 0; x < dw; x++) {
            // At 640 to 160, x = 1 covers source columns 4 to 7. When enlarging, the range can
            // come out empty, as for x = 0 at 2 to 4; x0 + 1 then keeps one column, so n below is
            // not 0.
            const int32_t x0 = int32_t(int64_t(x) * sw / dw),
                          x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * sw / dw));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int32_t yy = y0; yy < y1; yy++)
                for (int32_t xx = x0; xx < x1; xx++)
                    for (int k = 0; k < 4; k++) sum[k] += src[int64_t(yy) * srow + 4 * xx + k];
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives 3.
            for (int k = 0; k < 4; k++) dst[int64_t(y) * drow + 4 * x + k] = uint8_t((sum[k] + n / 2) / n);
        }
    }
    return to;
}

namespace {

// A path the desktop can ask about: an existing regular file, after links.
bool isfile(const char* path) {
    struct stat st {};
    return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The picture of the request: the preview card, or the placeholder of why there is none (for the size
// and in the preview's form); 0 when neither can be made.
GWorldPtr requestpicture(const char* in, bool preview, int16_t size) {
    PreviewState state;
    GWorldPtr card = 0;
    const int16_t made = previewproject(in, &card, &state);
    if (made == 0) return card;
    // Drawing may have failed after the world was made, so it is disposed of here.
    if (card) DisposeGWorld(card);
    // Only a project that could not be opened or made ready gets a placeholder. After a failed
    // drawing there is no picture, and the callers report kNoPicture.
    return made == kOpenFailed ? dummypict(preview, size, state) : GWorldPtr(0);
}

int16_t writepng(const char* out, GWorldPtr world) {
    return gworldtoimagefile(out, world, FourCC("PNGf"), 0, nullptr) == 0 ? kPictureWritten
                                                                          : kPictureNotWritten;
}

// The box is width by height; `size` only picks the placeholder's class. The result is kNoPicture
// until a picture exists, and from then on tells whether it was written.
int16_t thumbnailrequest(const char* in, const char* out, int16_t width, int16_t height, int16_t size) {
    // DoInitialize runs only for an existing file, and a failure there returns without DoRelease;
    // every later path reaches the DoRelease below.
    if (!isfile(in) || DoInitialize() != 0) return kNoPicture;
    int16_t result = kNoPicture;
    if (GWorldPtr picture = requestpicture(in, false, size)) {
        GWorldPtr fitted = scaletofit(picture, width, height);
        result = fitted ? writepng(out, fitted) : kPictureNotWritten;
        if (fitted) DisposeGWorld(fitted);
        DisposeGWorld(picture);
    }
    DoRelease();
    return result;
}

}  // namespace

int16_t writethumbnail(const char* in, const char* out, int16_t size) {
    return thumbnailrequest(in, out, size, size, size);
}

int16_t writesizedthumbnail(const char* in, const char* out, int16_t width, int16_t height) {
    // Refused only when both sides are this small; one larger side is enough to go on.
    if (width <= kSmallestThumbnail && height <= kSmallestThumbnail) return kNoPicture;
    // The shorter side picks the placeholder, since it limits how large the square can appear.
    return thumbnailrequest(in, out, width, height, std::min(width, height));
}

// Unlike a thumbnail, the picture is not scaled: the file has the card's or placeholder's own size
// plus the margins.
int16_t writepreview(const char* in, const char* out) {
    if (!isfile(in) || DoInitialize() != 0) return kNoPicture;
    int16_t result = kNoPicture;
    if (GWorldPtr picture = requestpicture(in, true, kPreviewSize)) {
        // The picture at (margin, margin) in a frame larger by the margin on every side.
        const PixMap* pm = GetGWorldPixMap(picture);
        const int16_t w = int16_t(pm->bounds.right - pm->bounds.left),
                      h = int16_t(pm->bounds.bottom - pm->bounds.top);
        const Rect frame{0, 0, int16_t(h + 2 * kPreviewMargin), int16_t(w + 2 * kPreviewMargin)};
        GWorldPtr framed = 0;
        if (NewGWorld(&framed, 32, &frame, nilhandle, 0, 0) == noErr && framed) {
            CGrafPtr saved = 0;
            GDHandle device = 0;
            GetGWorld(&saved, &device);
            SetGWorld(framed, 0);
            RGBForeColor(&kCardWhite);
            PaintRect(&frame);
            const RGBColor black{0, 0, 0};
            // CopyBits tints a copy with the port's colours, so black on white must be set for the
            // picture to come through unchanged.
            RGBForeColor(&black);
            RGBBackColor(&kCardWhite);
            const Rect from = pm->bounds;
            // The same size as `from`, so the copy does not stretch.
            const Rect to{kPreviewMargin, kPreviewMargin, int16_t(kPreviewMargin + h),
                          int16_t(kPreviewMargin + w)};
            CopyBits(reinterpret_cast<const BitMap*>(pm),
                     reinterpret_cast<const BitMap*>(GetGWorldPixMap(framed)), &from, &to, srcCopy,
                     nilhandle);
            // The previous port comes back before the framed world is disposed of, so the current
            // port is not left on a world that is gone.
            SetGWorld(saved, device);
            result = writepng(out, framed);
            DisposeGWorld(framed);
        } else {
            result = kPictureNotWritten;
        }
        // Disposed of only now because pm points into this world and is read up to the CopyBits
        // call.
        DisposeGWorld(picture);
    }
    DoRelease();
    return result;
}
