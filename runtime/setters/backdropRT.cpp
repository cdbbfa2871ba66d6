// The backdrop window, its record and its drawing (see backdropRT.h).
#include "runtime/setters/backdropRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kBackdropTitle[] = "Backdrop";
// The top byte of a pixel is its alpha; stretch tests that byte in the picture and sets it in what
// it writes.
constexpr uint32_t kOpaque = 0xFF000000u;
// Theme brushes other than black and white are drawn in the desktop's light grey.
constexpr uint32_t kThemeGrey = 0xFFE8E8E8u;
// The picture's header in its world handle: width and height.
constexpr Size kWorldHeader = 8;

// Keeps the high byte of each 16-bit channel: red 0xFFFF, green 0x8000, blue 0 gives 0xFFFF8000.
uint32_t pixelof(const uint16_t rgb[3]) {
    return kOpaque | (uint32_t(rgb[0] >> 8) << 16) | (uint32_t(rgb[1] >> 8) << 8) | uint32_t(rgb[2] >> 8);
}

void setrgb(uint16_t out[3], const RGBColor& c) {
    out[0] = c.red, out[1] = c.green, out[2] = c.blue;
}

// Colour n (1-based, clamped to the table) of the 8-bit colour table.
void colourentry(int32_t n, uint16_t out[3]) {
    // The table is indexed from 0, hence n - 1 below; a script's 0 or negative number gets the
    // first colour. If no table can be had, the colour stays black.
    n = std::clamp<int32_t>(n, 1, kBackdropColours);
    RGBColor c{0, 0, 0};
    if (CTabHandle table = GetCTable(8)) {
        CTabEntry(table, int16_t(n - 1), &c);
        DisposeCTable(table);
    }
    setrgb(out, c);
}

// Pattern n (1-based, clamped) of the current window's project, or all black when there is none.
void patternentry(int32_t n, uint8_t out[8]) {
    n = std::clamp<int32_t>(n, 1, kBackdropPatterns);
    // Set first, so that every early return below leaves a solid pattern, which drawbackdrop
    // paints wholly in the fore colour.
    std::memset(out, 0xFF, 8);
    const WindRecord* record = windowseam().currentwindowrecord();
    if (!record || !HandleIsLive(record->headata) ||
        GetHandleSize(record->headata) < Size(sizeof(HeadObject)))
        return;
    const Handle list = peekhandle(HandlePtr(record->headata), offsetof(HeadObject, patterns));
    if (!HandleIsLive(list) || GetHandleSize(list) < 2) return;
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(list), sizeof count);
    // The list is a 2-byte count followed by 8 bytes for each pattern. The count is cut to what
    // the handle really holds: an 18-byte list has room for 2, so a stored count of 38 becomes 2
    // and a request for pattern 5 gets pattern 2.
    count = int16_t(std::min<Size>(count, (GetHandleSize(list) - 2) / 8));
    if (count <= 0) return;
    n = std::min<int32_t>(n, count);
    std::memcpy(out, HandlePtr(list) + 2 + size_t(n - 1) * 8, 8);
}

// Answers false when the window carries no such property. The copy read holds the same world and
// path handles as the stored record, so freeing them through one copy leaves the other stale.
bool readrecord(WindowRef window, BackdropRecord* r) {
    return GetWindowProperty(window, kBackdropCreator, kBackdropTag, sizeof *r, r) == 0;
}

// Clearing the fields makes a second call on the same record harmless; other copies of the record
// are not cleared.
void freerecord(BackdropRecord* r) {
    if (HandleIsLive(r->world)) DebugDisposeHandle(r->world);
    if (HandleIsLive(r->path)) DebugDisposeHandle(r->path);
    r->world = r->path = nilhandle;
}

// The path of a picture file that exists: as given (a bare name in the program's folder); empty when
// there is no such file.
std::string findpicture(const std::string& path) {
    // A folder passes stat but not S_ISREG, so it counts as not found.
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

// The picture phrase: the file, its pixels into the record. 0; 1 when the result text says why not.
int16_t picture(const std::string& path, BackdropRecord* r, int16_t* soft) {
    // A missing or unreadable file returns 0 with *soft set; only a failed allocation returns an
    // error. In all these cases the record keeps what it had.
    const std::string found = findpicture(path);
    if (found.empty()) {
        *soft = kResultPictureMissing;
        return 0;
    }
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!LoadImageFile(found, &w, &h, &pixels)) {
        *soft = kResultPictureUnreadable;
        return 0;
    }
    // A picture of 2 by 3 pixels takes 8 + 6 * 4 = 32 bytes.
    const Size bytes = kWorldHeader + Size(pixels.size() * sizeof(uint32_t));
    Handle world = DebugNewHandle(bytes);
    Handle text = DebugNewHandle(Size(path.size()));
    // Both handles must be live before the record is touched, and if just one was allocated it is
    // given back here.
    if (!HandleIsLive(world) || !HandleIsLive(text)) {
        if (HandleIsLive(world)) DebugDisposeHandle(world);
        if (HandleIsLive(text)) DebugDisposeHandle(text);
        return kErrNoMemory;
    }
    std::memcpy(HandlePtr(world), &w, 4);
    std::memcpy(HandlePtr(world) + 4, &h, 4);
    std::memcpy(HandlePtr(world) + kWorldHeader, pixels.data(), pixels.size() * sizeof(uint32_t));
    std::memcpy(HandlePtr(text), path.data(), path.size());
    // Releases the picture of an earlier file phrase, so that with several of them the last one
    // wins and nothing leaks.
    freerecord(r);
    r->world = world, r->path = text;
    r->flags |= kBackdropPicture;
    // The default placement; phrases replaces it when an aspect follows the path.
    r->placement = kPlaceFill;
    return 0;
}

// Evaluates one operand and leaves in *used how many atoms it took. The value is disposed whether
// or not it converts to a number.
int16_t number(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, int32_t* used, int32_t* n) {
    fred v{};
    if (int16_t err = factor(context, a, script, vars, used, &v)) return err;
    const int16_t err = fredtolong(&v, n);
    disposfred(&v);
    return err;
}

// The phrases after "to", read into the record. 0, or an error; *soft a result text instead.
int16_t phrases(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, BackdropRecord* r,
                int16_t* soft) {
    // Each turn reads one phrase: the word at a, then its operand from a + 1. Every case must
    // leave in used the atoms it took after the word, because the step at the bottom relies on it.
    while (!endatom(a->id)) {
        const int32_t word = a->id;
        int32_t used = 0, n = 0;
        Atom* operand = a + 1;
        switch (word) {
        case atom_themebackground:
        case atom_themefill:
            if (int16_t err = number(context, operand, script, vars, &used, &n)) return err;
            // Clamped before narrowing so that a large number can't wrap: 40000 becomes 32767.
            r->brush = int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
            r->flags |= kBackdropTheme;
            break;
        case atom_fillfore:
        case atom_fillback:
            if (int16_t err = number(context, operand, script, vars, &used, &n)) return err;
            colourentry(n, word == atom_fillfore ? r->fore : r->back);
            r->flags |= kBackdropFill;
            break;
        case atom_fillpat:
            if (int16_t err = number(context, operand, script, vars, &used, &n)) return err;
            patternentry(n, r->pattern);
            // A pattern resets the colours to black on white, so order matters: a foreground given
            // after the pattern is kept, one given before it is lost.
            r->fore[0] = r->fore[1] = r->fore[2] = 0;
            r->back[0] = r->back[1] = r->back[2] = 0xFFFF;
            r->flags |= kBackdropFill;
            break;
        case atom_foreground:
        case atom_background: {
            RGBColor c{0, 0, 0};
            // getRGBColor takes the address of the variables handle, so it gets a local copy and
            // vars stays as it is for later phrases.
            Handle table = vars;
            if (int16_t err = getRGBColor(reinterpret_cast<ScriptContext*>(context), operand, script, &table,
                                          &used, &c))
                return err;
            setrgb(word == atom_foreground ? r->fore : r->back, c);
            r->flags |= kBackdropFill;
            break;
        }
        case atom_file: {
            fred v{};
            if (int16_t err = expression(context, operand, script, vars, &used, &v)) return err;
            Handle h = nilhandle;
            // The value is disposed before the error is looked at, and the handle once its text is
            // copied, so the returns below have nothing left to release.
            int16_t err = fredtonewh(&v, &h);
            disposfred(&v);
            std::string path;
            if (!err && HandleIsLive(h))
                path.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
            if (HandleIsLive(h)) DebugDisposeHandle(h);
            if (err) return err;
            if (int16_t e = picture(path, r, soft)) return e;
            // A soft failure ends the parsing at once; the remaining phrases are not evaluated,
            // and setbackdrop turns the code into the result text.
            if (*soft) return 0;
            Atom* after = operand + used;
            // The joining word is optional, and it is skipped even if no aspect follows.
            if (after->id == atom_with || after->id == atom_using) after++;
            if (after->id == atom_aspect) {
                struct Place {
                    int32_t id;
                    uint8_t placement;
                };
                static constexpr Place kPlaces[] = {{atom_clip, kPlaceClip},
                                                    {atom_fit, kPlaceFit},
                                                    {atom_fill, kPlaceFill},
                                                    {atom_center, kPlaceCenter},
                                                    {atom_repeat, kPlaceRepeat}};
                const Place* p = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                              [&](const Place& place) { return place.id == after[1].id; });
                // The error is placed on the word after aspect, not on the start of the phrase.
                if (p == std::end(kPlaces)) return errorword(kErrBadParameter, after + 1, script);
                r->placement = p->placement;
                after += 2;
            }
            // Measured again from the operand so that the extra words are stepped over too: a
            // one-atom path followed by "with aspect fit" gives 1 + 1 + 2 = 4.
            used = int32_t(after - operand);
            break;
        }
        default:
            return errorword(kErrBadParameter, a, script);
        }
        a = operand + used;
        // At most one separator is skipped, and it may be left out altogether.
        if (a->id == atom_comma || a->id == atom_and) a++;
    }
    return 0;
}

// The picture's pixel at (x, y) of its own size.
uint32_t pictureat(const uint8_t* world, int32_t w, int32_t x, int32_t y) {
    // Pixels are stored row by row after the header: in a picture 3 wide, (1, 2) is pixel 7, at
    // byte 8 + 28 = 36. The caller must keep x and y inside the picture.
    uint32_t p = 0;
    std::memcpy(&p, world + kWorldHeader + (size_t(y) * size_t(w) + size_t(x)) * 4, 4);
    return p;
}

// Copies the picture into the surface over the rectangle (scaled to it).
void stretch(std::vector<uint32_t>& surface, int32_t sw, int32_t sh, const uint8_t* world, int32_t pw,
             int32_t ph, int32_t left, int32_t top, int32_t width, int32_t height) {
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0) return;
    // Both loops are clipped to the surface, so the rectangle may start at a negative position or
    // run past an edge.
    for (int32_t y = std::max(top, int32_t(0)); y < std::min(top + height, sh); y++)
        for (int32_t x = std::max(left, int32_t(0)); x < std::min(left + width, sw); x++) {
            // Takes the nearest earlier source pixel: with a picture 100 wide drawn 200 wide, x =
            // 150 reads column 75. As x - left is below width, the result stays below pw; the
            // product is 64-bit so that it can't overflow.
            const int32_t px = int32_t(int64_t(x - left) * pw / width),
                          py = int32_t(int64_t(y - top) * ph / height);
            const uint32_t p = pictureat(world, pw, px, py);
            // There is no blending: a pixel with alpha 0 leaves the background showing, and one
            // with any other alpha is written fully opaque.
            if ((p >> 24) != 0) surface[size_t(y) * size_t(sw) + size_t(x)] = p | kOpaque;
        }
}

}  // namespace

// Paints the background first and the picture over it. False means that the window has no surface
// or no backdrop record; true does not promise that anything was painted, as with empty bounds.
bool drawbackdrop(WindowRef window) {
    BackdropRecord r{};
    std::vector<uint32_t>* surface = WindowSurface(window);
    if (!surface || !readrecord(window, &r)) return false;
    const Rect b = WindowBounds(window);
    const int32_t sw = b.right - b.left, sh = b.bottom - b.top;
    // The loops below index up to sw * sh, so a surface smaller than the bounds is left alone.
    if (sw <= 0 || sh <= 0 || surface->size() < size_t(sw) * size_t(sh)) return true;
    // A fill wins over a theme when the record has both flags.
    if (r.flags & kBackdropFill) {
        const uint32_t fore = pixelof(r.fore), back = pixelof(r.back);
        for (int32_t y = 0; y < sh; y++)
            for (int32_t x = 0; x < sw; x++) {
                // The 8 by 8 pattern repeats from the surface's top left corner, with the high bit
                // leftmost: a row of 0xF0 gives four fore pixels, then four back pixels.
                const bool on = (r.pattern[y & 7] >> (7 - (x & 7))) & 1;
                (*surface)[size_t(y) * size_t(sw) + size_t(x)] = on ? fore : back;
            }
    } else if (r.flags & kBackdropTheme) {
        const uint32_t fill = r.brush == kBrushBlack   ? kOpaque
                              : r.brush == kBrushWhite ? 0xFFFFFFFFu
                                                       : kThemeGrey;
        std::fill(surface->begin(), surface->end(), fill);
        SetThemeWindowBackground(window, r.brush);
    } else {
        std::fill(surface->begin(), surface->end(), 0xFFFFFFFFu);
    }
    if (!(r.flags & kBackdropPicture) || !HandleIsLive(r.world)) return true;
    const uint8_t* world = HandlePtr(r.world);
    int32_t pw = 0, ph = 0;
    std::memcpy(&pw, world, 4);
    std::memcpy(&ph, world + 4, 4);
    if (pw <= 0 || ph <= 0) return true;
    // The picture by its placement: at its own size, scaled to fit (at the origin or centred), stretched
    // over the whole window, or tiled.
    switch (r.placement) {
    case kPlaceClip:
        stretch(*surface, sw, sh, world, pw, ph, 0, 0, pw, ph);
        break;
    case kPlaceFit:
    case kPlaceCenter: {
        // The smaller ratio keeps the whole picture in view and in proportion. A 400 by 200
        // picture in a 1000 by 800 window has ratios 2.5 and 4, so it is drawn 1000 by 500;
        // centred, its top is at 150.
        const double scale = std::min(double(sw) / pw, double(sh) / ph);
        // At least one pixel each way, so that a very thin picture does not vanish when scaled
        // down.
        const int32_t w = std::max(int32_t(1), int32_t(pw * scale)),
                      h = std::max(int32_t(1), int32_t(ph * scale));
        const bool centred = r.placement == kPlaceCenter;
        stretch(*surface, sw, sh, world, pw, ph, centred ? (sw - w) / 2 : 0, centred ? (sh - h) / 2 : 0, w,
                h);
        break;
    }
    case kPlaceFill:
        stretch(*surface, sw, sh, world, pw, ph, 0, 0, sw, sh);
        break;
    case kPlaceRepeat:
        // The counts are rounded up: 1000 across with a picture 300 wide takes 4 columns, and
        // stretch clips the last one.
        for (int32_t row = 0; row < (sh + ph - 1) / ph; row++)
            for (int32_t column = 0; column < (sw + pw - 1) / pw; column++)
                stretch(*surface, sw, sh, world, pw, ph, column * pw, row * ph, pw, ph);
        break;
    default:
        break;
    }
    return true;
}

// The handles go first, while the record can still be read from the property; the property and the
// window follow.
void disposebackdrop(WindowRef window) {
    BackdropRecord r{};
    if (readrecord(window, &r)) freerecord(&r);
    RemoveWindowProperty(window, kBackdropCreator, kBackdropTag);
    DisposeWindow(window);
}

namespace {

// Makes the new backdrop window for the record, puts it in place of the old one and shows it behind
// every other window.
int16_t install(BackdropRecord* r) {
    // These bounds (top, left, bottom, right) stand if devicebounds leaves them untouched, since
    // its answer is not checked.
    Rect screen{0, 0, 768, 1024};
    windowseam().devicebounds(1, &screen);
    const WindowRef w = CreateNewWindow(
        kDocumentWindowClass, kWindowNoTitleBarAttribute | kWindowInWindowMenuAttribute, -1, &screen);
    if (!w) {
        // This function takes over the record's handles: with no window to carry them they are
        // released here, otherwise they pass to the window's property.
        freerecord(r);
        return kErrNoMemory;
    }
    SetWindowKind(w, kBackdropWindowKind);
    SetWindowTitle(w, kBackdropTitle);
    uint32_t& current = mainglobals.appshell.backDrop;
    // The old backdrop goes only once the new window exists, so a failed creation leaves it in
    // place.
    if (current && IsValidWindowRef(current)) disposebackdrop(current);
    current = w;
    // Must come before drawbackdrop, which reads the record back from the window. From here on the
    // property's copy owns the handles, and r must not be freed.
    SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof *r, r);
    drawbackdrop(w);
    // Sent to the back before it is shown, so that it does not appear in front of the other
    // windows.
    SendBehind(w, 0);
    ShowWindow(w);
    return 0;
}

// The text of a value that is one word or one operand: none, black, white, or something else.
int16_t singletext(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, std::string* text) {
    // The three keywords are taken as they stand; anything else is evaluated, so an expression
    // that yields "black" works like the word.
    if (value->id == atom_none || value->id == atom_black || value->id == atom_white) {
        *text = value->id == atom_none ? "none" : value->id == atom_black ? "black" : "white";
        return 0;
    }
    int32_t used = 0;
    Str255 s;
    if (int16_t err = shorttextat(context, value, script, vars, &used, s)) return err;
    text->assign(reinterpret_cast<const char*>(s + 1), s[0]);
    return 0;
}

}  // namespace

int16_t setbackdrop(HierSlot* context, Atom* value, const uint8_t* script, Handle vars) {
    // When the value is a single atom, it is tried first as none, black or white. Any other text
    // falls through, and phrases starts again from the same atom.
    if (endatom(value[1].id)) {
        std::string text;
        if (int16_t err = singletext(context, value, script, vars, &text)) return err;
        if (strcasecmp(text.c_str(), "none") == 0) {
            uint32_t& current = mainglobals.appshell.backDrop;
            if (current && IsValidWindowRef(current)) disposebackdrop(current);
            // Cleared even if the stored window was no longer valid, so that no stale reference
            // stays behind.
            current = 0;
            return 0;
        }
        const bool black = strcasecmp(text.c_str(), "black") == 0;
        if (black || strcasecmp(text.c_str(), "white") == 0) {
            BackdropRecord r{};
            r.flags = kBackdropTheme;
            r.brush = black ? kBrushBlack : kBrushWhite;
            return install(&r);
        }
    }
    BackdropRecord r{};
    int16_t soft = 0;
    const int16_t err = phrases(context, value, script, vars, &r, &soft);
    // A phrase can fail after an earlier one has loaded a picture, so the record is always
    // released here. The current backdrop is untouched, because install has not run.
    if (err || soft) {
        freerecord(&r);
        // A picture problem is no script error: its text goes to the result and the answer is 0,
        // unless storing that text fails.
        if (soft)
            return stringtohand(resultstr(soft), mainglobals.valuecore.resulttext) ? kErrNoMemory
                                                                                   : int16_t(0);
        return err;
    }
    return install(&r);
}
