// The tracking handler of card windows: classification on entering a window, the target search and
// its feedback on every step, and the feedback's removal on leaving.
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr OSType kFlavourSpot = FourCC("ZIRI"), kFlavourText = FourCC("TEXT"), kFlavourRTF = FourCC("RTF "),
                 kFlavourPicture = FourCC("PICT"), kFlavourAny = FourCC("????");
// The entry of a favourites list that matches anything.
constexpr OSType kFavouriteAny = FourCC("****");
// The room the window-favourites search needs to go on to the next item.
constexpr int32_t kFavouritesRoom = 300000;
// The user properties that name the flavours and the dropped files' types an object asks for.
constexpr char kFavoriteFlavors[] = "favoriteFlavors", kFavoriteHFSFlavors[] = "favoriteHFSFlavors";
// The tools that take data into the card's objects, and those that make new objects of it.
// The second flags byte's cantModify bit.
constexpr uint8_t kCantModify = 0x4;
// Hit tolerance around a spot's bounds.
constexpr int16_t kHitSlop = 2;
// Ring widths of the drop hilite.
constexpr int16_t kRingWidth = 3, kMessageBoxRingWidth = 6;

DragStateRecord& ds() {
    return mousetoolsown().drag;
}

bool browsetool(int16_t tool) {
    return tool == kToolBrowse || tool == kToolText;
}
bool pointertool(int16_t tool) {
    return tool == kToolUniversal || tool == kToolPointer;
}

bool hasflavour(DragRef drag, DragItemRef item, OSType type) {
    FlavorFlags flags = 0;
    return GetFlavorFlags(drag, item, type, &flags) == noErr;
}

// The class of a dropped file by its name's extension ("" for none).
OSType typeofextension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    // A name whose only dot leads it (".rtfd") has no extension.
    if (dot == std::string::npos || dot == 0) return 0;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(uint8_t(c)));
    struct Row {
        const char* ext;
        OSType type;
    };
    static constexpr Row kRows[] = {
        {"txt", FourCC("TEXT")},  {"text", FourCC("TEXT")},    {"rtf", FourCC("RTF ")},
        {"rtfd", FourCC("RTFD")}, {"webarchive", kFlavourRTF}, {"html", FourCC("HTML")},
        {"htm", FourCC("HTML")},  {"pdf", FourCC("PDF ")},     {"docx", FourCC("DOCX")},
        {"doc", FourCC("W8BN")},  {"pict", FourCC("PICT")},    {"pct", FourCC("PICT")},
        {"png", FourCC("PNGf")},  {"jpg", FourCC("JPEG")},     {"jpeg", FourCC("JPEG")},
        {"gif", FourCC("GIFf")},  {"tif", FourCC("TIFF")},     {"tiff", FourCC("TIFF")},
        {"bmp", FourCC("BMPf")},
    };
    for (const Row& r : kRows)
        if (ext == r.ext) return r.type;
    return 0;
}
bool isimagefile(OSType t) {
    return t == FourCC("PNGf") || t == FourCC("JPEG") || t == FourCC("GIFf") || t == FourCC("TIFF") ||
           t == FourCC("BMPf");
}
bool istextfile(OSType t) {
    return t == FourCC("TEXT") || t == FourCC("ttxt") || t == FourCC("ttro") || t == FourCC("utxt") ||
           t == FourCC("UTF8") || t == FourCC("osas");
}
bool isdocument(OSType t) {
    return t == FourCC("DOCX") || t == FourCC("W8BN") || t == FourCC("WDBN") || t == FourCC("HTML") ||
           t == FourCC("PDF ");
}

// The file path an item carries, or "".
std::string itemfile(DragRef drag, DragItemRef item) {
    Size size = 0;
    if (GetFlavorDataSize(drag, item, kDragFlavorTypeHFS, &size) != noErr || size <= 0) return {};
    std::string path(size_t(size), '\0');
    if (GetFlavorData(drag, item, kDragFlavorTypeHFS, path.data(), &size, 0) != noErr) return {};
    path.resize(size_t(size));
    return path;
}

// A folder whose name is longer than ".rtfd" and ends in it, in any case.
bool endsinrtfd(const std::string& path) {
    std::string p = path;
    while (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.find_last_of('/');
    const std::string name = p.substr(slash == std::string::npos ? 0 : slash + 1);
    std::error_code ec;
    if (name.size() <= 5 || !std::filesystem::is_directory(p, ec)) return false;
    std::string tail = name.substr(name.size() - 5);
    for (char& c : tail) c = char(std::tolower(uint8_t(c)));
    return tail == ".rtfd";
}

bool controldrag(DragRef drag) {
    int16_t now = 0, down = 0, up = 0;
    GetDragModifiers(drag, &now, &down, &up);
    return ((now | down) & kDragControlKey) != 0;
}
bool optiondrag(DragRef drag) {
    int16_t now = 0, down = 0, up = 0;
    GetDragModifiers(drag, &now, &down, &up);
    return ((now | down) & kDragOptionKey) != 0;
}

void clearkinds() {
    DragStateRecord& d = ds();
    d.istext = d.isimage = d.isrtf = d.isspot = d.isicon = 0;
}

// The spot a spot drag names, copied into dragspot; false when it is gone.
bool readdragspot(DragRef drag, DragItemRef item) {
    DragStateRecord& d = ds();
    Size size = 0;
    if (GetFlavorDataSize(drag, item, kFlavourSpot, &size) != noErr || size <= 0) return false;
    Handle h = NewHandle(size);
    if (!h) return false;
    GetFlavorData(drag, item, kFlavourSpot, HandlePtr(h), &size, 0);
    ObjectDescriptor desc{};
    const bool ok = unpackziri(h, &desc) == 0;
    DisposeHandle(h);
    if (!ok) return false;
    d.dragread = desc;
    return getspotat(desc.spotlist, desc.spotindex, &d.dragspot);
}

// ---- favourite flavours ----

// The object's favourites list: its user property's text read four characters at a time, the first the
// most significant (a remainder left out). False when the object has no such property or its text is
// shorter than four characters.
bool favouritelist(const ObjectDescriptor* desc, const char* name, std::vector<OSType>* out) {
    out->clear();
    Str255 key{};
    key[0] = uint8_t(std::strlen(name));
    std::memcpy(key + 1, name, key[0]);
    fred cell{};
    if (lowuserprop(desc, key, &cell) != 0) return false;
    Handle text = nilhandle;
    const int16_t err = fredtonewh(&cell, &text);
    disposfred(&cell);
    if (err || !text) return false;
    const Size size = GetHandleSize(text);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(HandlePtr(text));
    for (Size k = 0; k + 4 <= size; k += 4)
        out->push_back(OSType(bytes[k]) << 24 | OSType(bytes[k + 1]) << 16 | OSType(bytes[k + 2]) << 8 |
                       OSType(bytes[k + 3]));
    DisposeHandle(text);
    return !out->empty();
}

// The type of the file an item carries (by its name's extension, the only type a file has here), or
// false when it carries none.
bool itemfiletype(DragRef drag, DragItemRef item, OSType* type) {
    const std::string file = itemfile(drag, item);
    if (file.empty()) return false;
    *type = typeofextension(file);
    return true;
}

// An item matches a "favoriteFlavors" list when an entry "****" comes before the list ends or the item
// carries an entry's flavour.
bool matchesflavours(DragRef drag, DragItemRef item, const std::vector<OSType>& list) {
    for (OSType entry : list)
        if (entry == kFavouriteAny || hasflavour(drag, item, entry)) return true;
    return false;
}
// A file matches a "favoriteHFSFlavors" list when an entry is its type or "****".
bool matchesfiletype(OSType type, const std::vector<OSType>& list) {
    for (OSType entry : list)
        if (entry == kFavouriteAny || entry == type) return true;
    return false;
}
// An item matches a "favoriteHFSFlavors" list when it carries a file that matches it.
bool matchesfiles(DragRef drag, DragItemRef item, const std::vector<OSType>& list) {
    OSType type = 0;
    return itemfiletype(drag, item, &type) && matchesfiletype(type, list);
}

// The item asks for the window by its favourites: the card's list (not while the background is
// edited), then the background's, then the window's; the first that exists and matches decides, a
// missing or non-matching list passes the question on.
bool windowfavourite(DragRef drag, DragItemRef item, const char* name) {
    const WindRecord& w = ds().targetdesk;
    const uint16_t kinds[] = {kObjectCard, kObjectBackground, kObjectWindow};
    std::vector<OSType> list;
    for (uint16_t kind : kinds) {
        if (kind == kObjectCard && w.theback) continue;
        ObjectDescriptor desc{};
        desc.kind = kind;
        desc.wind = w;
        if (!favouritelist(&desc, name, &list)) continue;
        const bool hfs = std::strcmp(name, kFavoriteHFSFlavors) == 0;
        if (hfs ? matchesfiles(drag, item, list) : matchesflavours(drag, item, list)) return true;
    }
    return false;
}

// Whether any item of the drag asks for the window by its "favoriteFlavors". The lists are read anew
// for each item, so when memory is short the search ends with the item it has just looked at.
bool anywindowfavourite(DragRef drag) {
    uint16_t count = 0;
    if (CountDragItems(drag, &count) != noErr) return false;
    for (uint16_t i = 1; i <= count; i++) {
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr) return false;
        if (windowfavourite(drag, item, kFavoriteFlavors)) return true;
        if (nomemory(kFavouritesRoom)) return false;
    }
    return false;
}

// The spot asks for the drag by its favourites: with a "favoriteFlavors" list every item must match
// it; without one its "favoriteHFSFlavors" list decides, the items taken in order: an item whose file
// does not match ends with no match, an item without a file ends with no match unless an earlier item
// matched, and a match needs one matching file at least.
bool spotfavourite(DragRef drag, Handle list, int16_t index) {
    ObjectDescriptor desc = spotdescriptor(ds().targetdesk, list, index);
    uint16_t count = 0;
    if (CountDragItems(drag, &count) != noErr || count == 0) return false;
    std::vector<OSType> favourites;
    const bool flavours = favouritelist(&desc, kFavoriteFlavors, &favourites);
    if (!flavours && !favouritelist(&desc, kFavoriteHFSFlavors, &favourites)) return false;
    bool matched = false;
    for (uint16_t i = 1; i <= count; i++) {
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr) return false;
        if (flavours) {
            if (!matchesflavours(drag, item, favourites)) return false;
            matched = true;
            continue;
        }
        OSType type = 0;
        if (!itemfiletype(drag, item, &type)) return matched;
        if (!matchesfiletype(type, favourites)) return false;
        matched = true;
    }
    return matched;
}

void browseclassify(WindowRef window, DragRef drag, int16_t tool) {
    DragStateRecord& d = ds();
    const AppShellState& a = mainglobals.appshell;
    clearkinds();
    uint16_t count = 0;
    bool accepted = false;
    if (CountDragItems(drag, &count) == noErr) {
        accepted = a.allowFavorites != 0;
        if (accepted) d.dragflavor = kFlavourAny;
        DragItemRef item = 0;
        DragAttributes attributes = 0;
        GetDragAttributes(drag, &attributes);
        if (count == 1 && GetDragItemReferenceNumber(drag, 1, &item) == noErr && a.allowAutoFlavors) {
            bool done = false;
            if (hasflavour(drag, item, kFlavourSpot) && readdragspot(drag, item)) {
                d.isspot = 1;
                const SpotRecord& s = d.dragspot;
                if (spotkind(&s) == spotbutton && spottype(&s) <= spotpolygon2 && spoticonid(&s) != 0) {
                    d.isicon = d.isimage = 1;
                    accepted = done = true;
                }
            }
            if (!done && !(attributes & kDragInsideSenderApplication) &&
                hasflavour(drag, item, kFlavourRTF)) {
                d.isrtf = 1;
                accepted = done = true;
            }
            if (!done && hasflavour(drag, item, kFlavourText)) {
                d.istext = 1;
                accepted = done = true;
            }
            if (!done && tool != kToolText && hasflavour(drag, item, kFlavourPicture)) {
                d.isimage = 1;
                accepted = done = true;
            }
            if (!done) {
                const std::string file = itemfile(drag, item);
                if (!file.empty()) {
                    const OSType t = typeofextension(file);
                    const bool control = controldrag(drag);
                    if (t == kFlavourRTF || t == FourCC("RTFD")) {
                        d.isrtf = 1, accepted = true;
                    } else if (!control && isdocument(t)) {
                        d.isrtf = 1, accepted = true;
                    } else if (endsinrtfd(file)) {
                        d.isrtf = 1, accepted = true;
                    } else if (control || istextfile(t)) {
                        d.istext = 1, accepted = true;
                    } else if (tool == kToolText) {
                    } else if (t == kFlavourPicture) {
                        d.isimage = 1, accepted = true;
                    } else if (!accepted) {
                        accepted = hasimagereader(file, 0);
                        if (accepted) d.isimage = 1;
                    }
                }
            }
        }
    }
    if (d.istext)
        d.dragflavor = kFlavourText;
    else if (d.isimage)
        d.dragflavor = kFlavourPicture;
    else if (d.isrtf)
        d.dragflavor = kFlavourRTF;
    d.canaccept = accepted ? 1 : 0;
    (void)window;
}

void pointerclassify(DragRef drag) {
    DragStateRecord& d = ds();
    const AppShellState& a = mainglobals.appshell;
    uint16_t count = 0;
    d.canaccept = 0;
    if (CountDragItems(drag, &count) != noErr || count == 0) return;
    const bool control = controldrag(drag);
    for (uint16_t i = 1; i <= count; i++) {
        clearkinds();
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(drag, i, &item) != noErr) return;
        if (a.allowFavorites && windowfavourite(drag, item, kFavoriteFlavors)) continue;
        if (a.allowAutoFlavors &&
            (hasflavour(drag, item, kFlavourSpot) || hasflavour(drag, item, kFlavourText) ||
             hasflavour(drag, item, kFlavourPicture)))
            continue;
        const std::string file = itemfile(drag, item);
        if (file.empty()) return;
        if (a.allowFavorites && windowfavourite(drag, item, kFavoriteHFSFlavors)) continue;
        if (!a.allowAutoFlavors) return;
        const OSType t = typeofextension(file);
        const bool ok = (control && t == FourCC("HTML")) || istextfile(t) || t == kFlavourRTF ||
                        t == FourCC("RTFD") || (!control && isdocument(t)) || endsinrtfd(file) ||
                        t == kFlavourPicture || hasimagereader(file, 0);
        if (!ok) return;
    }
    d.canaccept = 1;
}

// The drag window's scroll (a card point less it is a window point).
Point scrollof(const WindRecord& w) {
    return Point{int16_t(GetControl32BitValue(w.vercontrol)), int16_t(GetControl32BitValue(w.horcontrol))};
}

// A global point in the card coordinates of the window the record names.
Point tocard(const WindRecord& w, Point global) {
    const Rect b = WindowBounds(w.window);
    const Point s = scrollof(w);
    return Point{int16_t(global.v - b.top + s.v), int16_t(global.h - b.left + s.h)};
}

// The drag window's port made current in card coordinates while it lives, clipped to the whole port
// (the feedback is drawn between the card's own drawings, whose clip may be any part of the window);
// the old port, origin and clip put back.
struct InCard {
    GrafPtr saved = 0;
    Rect oldbounds{};
    CGrafPtr port = 0;
    RgnHandle oldclip = nilhandle;
    explicit InCard(const WindRecord& w) {
        GetPort(&saved);
        if (!w.window || !IsValidWindowRef(w.window)) return;
        port = GetWindowPort(w.window);
        SetPort(port);
        GetPortBounds(port, &oldbounds);
        oldclip = NewRgn();
        GetClip(oldclip);
        const Point s = scrollof(w);
        SetOrigin(s.h, s.v);
        Rect whole{};
        GetPortBounds(port, &whole);
        ClipRect(&whole);
    }
    ~InCard() {
        if (port) {
            SetOrigin(oldbounds.left, oldbounds.top);
            SetClip(oldclip);
            DisposeRgn(oldclip);
        }
        SetPort(saved);
    }
};

// The pixels of the region (local coordinates of the current port, the drag window's) put on the
// screen now: what the feedback drew or put back is no part of the card's own drawing, which marks
// what it changed, so it is named here.
void showregion(RgnHandle region) {
    const WindRecord& w = ds().targetdesk;
    if (w.window && IsValidWindowRef(w.window) && region) QDFlushPortBuffer(GetWindowPort(w.window), region);
}

}  // namespace

void hiliteremoval() {
    DragStateRecord& d = ds();
    if (d.hiliteregion && !EmptyRgn(d.hiliteregion) && d.hilitebits) {
        InCard in(d.targetdesk);
        RestoreRegionBits(d.hilitebits);
        d.hilitebits = 0;
        if (d.iscardwindow) showregion(d.hiliteregion);
    }
    if (d.hiliteregion) SetEmptyRgn(d.hiliteregion);
}

namespace {

// The spot being dragged, when it is the entry of this list and window: skipped as a target.
bool isdragged(Handle list, int16_t index) {
    const DragStateRecord& d = ds();
    return d.dragread.kind == kObjectSpot && d.dragread.spotlist == list && d.dragread.spotindex == index &&
           d.dragread.wind.window == d.targetdesk.window;
}

// The topmost spot hit in the window's lists (the card's, then the background's), skipping the dragged
// one when asked: its list and index.
bool topmost(Point pt, bool skipdragged, bool (*hit)(const SpotRecord*, Point), Handle* list,
             int16_t* index) {
    const WindRecord& w = ds().targetdesk;
    const Handle first = w.theback ? w.backspots : w.cardspots;
    const Handle lists[2] = {first, w.theback ? nilhandle : w.backspots};
    for (Handle l : lists) {
        if (!l) continue;
        for (int16_t i = int16_t(spotcount(l) - 1); i >= 0; i--) {
            if (skipdragged && isdragged(l, i)) continue;
            SpotRecord s;
            if (getspotat(l, i, &s) && hit(&s, pt)) {
                *list = l;
                *index = i;
                return true;
            }
        }
    }
    return false;
}

// A spot under a drag: its list, index and record, and the drag's point in card coordinates.
struct UnderDrag {
    Handle list = nilhandle;
    int16_t index = -1;
    SpotRecord spot;
    Point pt{};
};

// The topmost spot under the drag's point in the card window (skipping the dragged one when asked).
// The drag's target is emptied first. False when the point is not in a card window's content or over
// no spot.
bool spotunderdrag(Point global, bool skipdragged, UnderDrag* u) {
    DragStateRecord& d = ds();
    d.targetobj = SpotRecord{};
    WindowRef under = 0;
    if (FindWindow(global, &under) != inContent || !d.iscardwindow) return false;
    u->pt = tocard(d.targetdesk, global);
    if (!topmost(u->pt, skipdragged, lowinsidespot, &u->list, &u->index)) return false;
    getspotat(u->list, u->index, &u->spot);
    return true;
}

// Whether the field takes the drag: its text is neither locked nor unchangeable, it allows drops, and
// it allows objects unless the drag carries text or styled text.
bool fieldtakesdrag(const SpotRecord* s) {
    if (spothasflag(s, spotflaglocktext) || (spotflags2(s) & kCantModify) ||
        !spothasflag(s, spotflagallowdrop))
        return false;
    const OSType flavour = ds().dragflavor;
    return flavour == kFlavourText || flavour == kFlavourRTF || spothasflag(s, spotflagallowobjects);
}

bool visiblehere(const SpotRecord* spot) {
    if (spothasflag(spot, spotflagvisible)) return true;
    const WindRecord& w = ds().targetdesk;
    return w.window && (windowflags(w) & windshowinvisibles) != 0;
}

bool inoval(const Rect& r, Point pt) {
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    if (a <= 0 || b <= 0) return false;
    const double x = (pt.h - (r.left + r.right) / 2.0) / a, y = (pt.v - (r.top + r.bottom) / 2.0) / b;
    return x * x + y * y <= 1.0;
}

bool inroundrect(const Rect& r, int16_t ow, int16_t oh, Point pt) {
    RgnHandle rgn = NewRgn();
    RoundRectRgn(rgn, &r, ow, oh);
    const bool in = PtInRgn(pt, rgn);
    DisposeRgn(rgn);
    return in;
}

bool online(Point a, Point b, Point pt, double tolerance) {
    const double dx = b.h - a.h, dy = b.v - a.v, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((pt.h - a.h) * dx + (pt.v - a.v) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = a.h + t * dx - pt.h, ey = a.v + t * dy - pt.v;
    return std::sqrt(ex * ex + ey * ey) <= tolerance;
}

bool grownhit(const SpotRecord* spot, Point pt, Rect* grown) {
    if (!visiblehere(spot)) return false;
    Rect r = spotbounds(spot);
    InsetRect(&r, -kHitSlop, -kHitSlop);
    *grown = r;
    return PtInRect(pt, &r);
}

// The region of a polygon's data (a 16-bit size, its bounds, then its points), as it is painted.
bool inpolygon(Handle data, Point pt) {
    if (!HandleValid(data)) return false;
    RgnHandle rgn = NewRgn();
    PolyRgn(rgn, PolyHandle(data));
    const bool in = PtInRgn(pt, rgn);
    DisposeRgn(rgn);
    return in;
}

// On a segment between two consecutive points of the polygon, within the tolerance.
bool onpolygonframe(Handle data, Point pt, int16_t tolerance) {
    if (!HandleValid(data) || GetHandleSize(data) < 10) return false;
    int16_t size = 0;
    std::memcpy(&size, HandlePtr(data), 2);
    const int32_t n = std::min<int32_t>((int32_t(size) - 10) / 4, int32_t((GetHandleSize(data) - 10) / 4));
    Point last{};
    for (int32_t i = 0; i < n; i++) {
        Point p;
        std::memcpy(&p, HandlePtr(data) + 10 + size_t(i) * 4, 4);
        if (i > 0 && ptinline(last, p, pt, tolerance)) return true;
        last = p;
    }
    return false;
}

// Groups nested deeper than this are not looked into (a damaged record may nest without end).
constexpr int32_t kDeepestGroup = 64;

bool insidespot(const SpotRecord* spot, Point pt, int32_t depth);

bool shapehit(const SpotRecord* spot, const Rect& grown, Point pt, int32_t depth) {
    const int16_t tolerance = int16_t((spotpenwidth(spot) + spotpenheight(spot)) / 2 + kHitSlop);
    switch (spottype(spot)) {
    case spotrectangle:
    case spotbitmap:
    case spottextgraphic:
        return true;
    case spotroundrect:
        return inroundrect(grown, spotcornerwidth(spot), spotcornerheight(spot), pt);
    case spotoval:
        return inoval(grown, pt);
    case spotarc: {
        // In the arc's whole oval, grown, and between its start angle and its end.
        const Rect oval = spotarcoval(spot);
        Rect around = oval;
        InsetRect(&around, -kHitSlop, -kHitSlop);
        if (!inoval(around, pt)) return false;
        const int32_t angle = PtToAngle(&oval, pt), start = spotstartangle(spot),
                      end = start + spotarcangle(spot);
        return (angle >= start && angle <= end) || (end >= 360 && angle < start && angle <= end - 360);
    }
    case spotline:
        return online(spotlinestart(spot), spotlineend(spot), pt,
                      (spotpenwidth(spot) + spotpenheight(spot)) / 2.0 + kHitSlop);
    case spotpolygon:
        return inpolygon(spotdata(spot), pt) || onpolygonframe(spotdata(spot), pt, tolerance);
    case spotgroup: {
        if (depth >= kDeepestGroup) return false;
        const Handle members = spotdata(spot);
        const int16_t n = spotcount(members);
        for (int16_t i = 0; i < n; i++) {
            SpotRecord m;
            if (getspotat(members, i, &m) && insidespot(&m, pt, depth + 1)) return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool insidespot(const SpotRecord* spot, Point pt, int32_t depth) {
    Rect grown;
    if (!grownhit(spot, pt, &grown)) return false;
    const int16_t style = spottype(spot);
    const Rect b = spotbounds(spot);
    if (style < spotrectbutton) return shapehit(spot, grown, pt, depth);
    switch (style) {
    case spotroundrectbutton:
        return inroundrect(b, int16_t((b.bottom - b.top) / 2), int16_t((b.bottom - b.top) / 2), pt);
    case spotpolygon2:
        return inpolygon(spotdata(spot), pt);
    case 207:
        return inoval(b, pt);
    case 208:
    case 227:
    case 231:
    case 232:
        return false;
    default:
        if ((style >= 200 && style <= 232) || (style >= spotfield && style <= spotscrollinglist))
            return PtInRect(pt, &b);
        return false;
    }
}

// A text instance made for a closed field, as the field draws it, held by the spot record (the card's
// closing packs it back when it changed): 0 when none can be made.
// It is made as the field's opening makes one (with messages locked), so that it keeps undo, its
// margins and its objects when the drop opens the field over it.
uint32_t newfieldengine(SpotRecord* spot) {
    LongRect dest, view;
    uint8_t* bytes = spotbytes(spot);
    fieldseam().ldestview(bytes, &dest, &view);
    TextEngineSeam& te = textengine();
    const uint8_t locked = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    const WEReference we = createwerec(bytes, &dest, &view);
    mainglobals.interpreter.lockmessages = locked;
    if (!we) return 0;
    const WindRecord& w = ds().targetdesk;
    if (w.window) te.WESetPort(GetWindowPort(w.window), we);
    // Dropped text goes in as it was dragged, without the spaces a smart paste adds.
    te.WEFeatureFlag(featureSmartCutPaste, weBitClear, we);
    if (spothasflag(spot, spotflagdontwrap)) {
        te.SetDontWrapFlag(we, true);
        te.WEInstallCrOnlyHook(we);
        te.WECalText(we);
    }
    setspottextinstance(spot, we);
    return we;
}

}  // namespace

bool hasimagereader(const std::string& path, OSType finderType) {
    if (isimagefile(finderType) || isimagefile(typeofextension(path))) return true;
    // A file whose name and type say nothing is told by its first bytes, as the readers tell them.
    constexpr size_t kSignatureBytes = 16;
    uint8_t head[kSignatureBytes] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return ImageFormatOf(head, size_t(in.gcount())) != ImageFormat::unknown;
}

bool lowinsidespot(const SpotRecord* spot, Point pt) {
    return insidespot(spot, pt, 0);
}

bool lowinpicturespot(const SpotRecord* spot, Point pt) {
    Rect grown;
    if (!grownhit(spot, pt, &grown) || !spothasflag(spot, spotflagallowdrop)) return false;
    switch (spottype(spot)) {
    case spotrectangle:
    case spotroundrect:
    case spotoval:
    case spotpolygon:
    case spotarc:
        return shapehit(spot, grown, pt, 0);
    default:
        return false;
    }
}

void myShowDragHilite(DragRef drag, RgnHandle region, int16_t inside) {
    DragStateRecord& d = ds();
    if (d.trackingmessage != kDragTrackingInWindow) {
        d.prevdrag = drag;
        d.prevwindow = d.dragwindow;
        return;
    }
    const int16_t w =
        d.dragwindow && d.dragwindow == mainglobals.appshell.msgwindow ? kMessageBoxRingWidth : kRingWidth;
    if (!d.hiliteregion) {
        if (d.hilitebits) DiscardRegionBits(d.hilitebits);
        d.hilitebits = 0;
        d.hiliteregion = NewRgn();
    }
    RgnHandle ring = NewDragHiliteRing(region, w, inside != 0);
    InCard in(d.targetdesk);
    if (d.hilitebits) {
        if (EqualRgn(ring, d.hiliteregion) && d.dragwindow == d.prevwindow) {
            DisposeRgn(ring);
            return;
        }
        if (drag == d.prevdrag && !EmptyRgn(d.hiliteregion)) {
            RestoreRegionBits(d.hilitebits);
            showregion(d.hiliteregion);
        } else
            DiscardRegionBits(d.hilitebits);
        d.hilitebits = 0;
    }
    CopyRgn(ring, d.hiliteregion);
    DisposeRgn(ring);
    d.hilitebits = SaveRegionBits(d.hiliteregion);
    PenState pen;
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    PenNormal();
    SetThemePen(kThemeBrushDragHilite, 32, true);
    PaintRgn(d.hiliteregion);
    RGBForeColor(&fore);
    SetPenState(&pen);
    showregion(d.hiliteregion);
    d.prevdrag = drag;
    d.prevwindow = d.dragwindow;
}

void myHideDragHilite(DragRef) {
    hiliteremoval();
}

void HiliteDragField(DragRef drag, Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    Rect r = spotbounds(&s);
    InsetRect(&r, 1, 1);
    if (spottype(&s) == spotscrollingfield || spottype(&s) == spotscrollinglist)
        r.right = int16_t(r.right - mainglobals.appshell.scrollbarwidth);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    myShowDragHilite(drag, rgn, 1);
    DisposeRgn(rgn);
}

void HiliteDragWindow(DragRef drag, WindowRef window) {
    WindRecord w{};
    Rect r{};
    GetWindowPortBounds(window, &r);
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    if (getwind(window, &w)) {
        const int16_t bar = mainglobals.appshell.scrollbarwidth;
        const bool h = w.horcontrol && IsControlVisible(ControlRef(w.horcontrol));
        const bool v = w.vercontrol && IsControlVisible(ControlRef(w.vercontrol));
        if (h) r.bottom = int16_t(r.bottom - bar);
        if (v) r.right = int16_t(r.right - bar);
        const Point s = scrollof(w);
        OffsetRect(&r, s.h, s.v);
    }
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    myShowDragHilite(drag, rgn, 1);
    DisposeRgn(rgn);
}

bool DragIsInOpenField(Point global, Handle* list, int16_t* index, uint32_t* we) {
    DragStateRecord& d = ds();
    const AppShellState& a = mainglobals.appshell;
    d.targetobj = SpotRecord{};
    d.inopenfield = 0;
    WindowRef under = 0;
    if (FindWindow(global, &under) != inContent) return false;
    if (a.openfield < 0 || !a.openfieldtext || !a.openfieldlist) return false;
    WindRecord w{};
    if (!getwind(under, &w) || w.window != liveobjects().field.window) return false;
    SpotRecord s;
    if (!getspotat(a.openfieldlist, a.openfield, &s)) return false;
    const Point pt = tocard(w, global);
    LongRect view;
    WEGetViewRect(&view, a.openfieldtext);
    if (pt.h < view.left || pt.h >= view.right || pt.v < view.top || pt.v >= view.bottom) return false;
    if (!fieldtakesdrag(&s)) return false;
    *we = a.openfieldtext;
    *list = a.openfieldlist;
    *index = a.openfield;
    d.targetobj = s;
    d.inopenfield = 1;
    return true;
}

bool DragIsInOtherField(Point global, Handle* list, int16_t* index, uint32_t* we) {
    DragStateRecord& d = ds();
    UnderDrag u;
    if (!spotunderdrag(global, false, &u)) return false;
    SpotRecord& s = u.spot;
    const AppShellState& a = mainglobals.appshell;
    if (u.list == a.openfieldlist && u.index == a.openfield) return false;
    if (spottype(&s) != spotfield && spottype(&s) != spotscrollingfield) return false;
    if (!fieldtakesdrag(&s)) return false;
    uint32_t engine =
        d.targetrec && d.targetq == u.list && d.targetidx == u.index ? d.targetrec : spottextinstance(&s);
    if (!engine) {
        engine = newfieldengine(&s);
        if (!engine) return false;
        putspotat(u.list, u.index, &s);
    }
    // The field's own laid-out instance takes the drop as a new one would.
    textengine().WEFeatureFlag(featureSmartCutPaste, weBitClear, engine);
    textengine().SetScrollBarFlag(engine, fieldseam().fieldcanscroll(spotbytes(&s)));
    *we = engine;
    *list = u.list;
    *index = u.index;
    d.targetobj = s;
    return true;
}

bool DragIsInPictureDataContainer(Point global, Handle* list, int16_t* index) {
    UnderDrag u;
    if (!spotunderdrag(global, true, &u) || !lowinpicturespot(&u.spot, u.pt)) return false;
    *list = u.list;
    *index = u.index;
    ds().targetobj = u.spot;
    return true;
}

namespace {

// The ring of a spot target of a tracking step: a field's as HiliteDragField draws it; a rectangle's
// along its bounds, inside its pen when it shows neither a picture nor its fill; any other spot's along
// its outline, inside its pen when it shows its pen and no picture; else outside.
void hilitetarget(DragRef drag, Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    if (spotkind(&s) == spotfieldkind) {
        HiliteDragField(drag, list, index);
        return;
    }
    const bool picture = spotaltdata(&s) != nilhandle;
    RgnHandle rgn = nilhandle;
    bool inside = false;
    if (spottype(&s) == spotrectangle) {
        Rect r = spotbounds(&s);
        inside = !picture && spotshowfill(&s) == 0;
        if (inside) InsetRect(&r, spotpenwidth(&s), spotpenheight(&s));
        rgn = NewRgn();
        RectRgn(rgn, &r);
    } else {
        rgn = getrgnfromspot(spotbytes(&s));
        if (!rgn) return;
        inside = !picture && spotshowpen(&s) != 0;
        if (inside) InsetRgn(rgn, spotpenwidth(&s), spotpenheight(&s));
    }
    myShowDragHilite(drag, rgn, inside ? 1 : 0);
    DisposeRgn(rgn);
}

}  // namespace

void TrackDragInBrowseWd(WindowRef window, DragRef drag, DragAttributes attributes, OSType flavour) {
    DragStateRecord& d = ds();
    if (!drag) return;
    Point global{};
    GetDragMouse(drag, &global, nullptr);
    const Point pt = tocard(d.targetdesk, global);
    d.inopenfield = 0;
    d.isfavorite = 0;
    const AppShellState& a = mainglobals.appshell;
    // The spot that asks for the drag by its favourites, when one does.
    Handle favlist = nilhandle;
    int16_t favindex = -1;
    if (a.allowFavorites) {
        // The whole window takes what its card, background or window asks for.
        if (anywindowfavourite(drag)) {
            HiliteDragWindow(drag, window);
            d.cursorincontent = 1;
            d.iswindowfavorite = 1;
            d.isfavorite = 1;
            d.targetq = nilhandle;
            d.targetidx = -1;
            SetThemeCursor(kThemeCopyArrowCursor);
            return;
        }
        if (d.iswindowfavorite) {
            d.iswindowfavorite = 0;
            hiliteremoval();
        }
        d.targetobj = SpotRecord{};
        WindowRef under = 0;
        Handle l = nilhandle;
        int16_t i = -1;
        SpotRecord s;
        if (d.iscardwindow && FindWindow(global, &under) == inContent &&
            topmost(pt, true, lowinsidespot, &l, &i) && getspotat(l, i, &s) &&
            spothasflag(&s, spotflagallowdrop) && !(spotflags2(&s) & kCantModify) &&
            spotfavourite(drag, l, i)) {
            favlist = l;
            favindex = i;
            d.targetobj = s;
            d.isfavorite = 1;
        }
    } else if (d.iswindowfavorite) {
        d.iswindowfavorite = 0;
        hiliteremoval();
    }
    Handle list = nilhandle;
    int16_t index = -1;
    uint32_t we = 0;
    const bool fields =
        d.isfavorite || (a.allowAutoFlavors &&
                         (flavour == kFlavourText || flavour == kFlavourRTF || flavour == kFlavourPicture));
    bool found = false;
    if (fields) {
        const bool picture = flavour == kFlavourPicture;
        const SpotRecord favourite = d.targetobj;
        bool infield = DragIsInOpenField(global, &list, &index, &we) &&
                       (!picture || spothasflag(&d.targetobj, spotflagallowobjects));
        bool other = false;
        if (!infield)
            other = DragIsInOtherField(global, &list, &index, &we) &&
                    (!picture || spothasflag(&d.targetobj, spotflagallowobjects));
        if (infield || other) {
            if (d.targetrec && d.targetrec != we) DoInsertCaret(pt, list, index, d.targetrec);
            SetThemeCursor(optiondrag(drag) ? kThemeCopyArrowCursor : kThemeArrowCursor);
            if ((list != d.targetq || index != d.targetidx || !d.cursorincontent) &&
                (other || (attributes & kDragHasLeftSenderWindow) || d.isspot))
                HiliteDragField(drag, list, index);
            d.targetrec = we;
            DoInsertCaret(pt, list, index, we);
            found = true;
        } else {
            // The finders cleared the favourite spot's copy: it is still the candidate below.
            d.targetobj = favourite;
            if (d.targetrec && d.caretoffset != -1) weDrawCaret(d.caretoffset, d.targetrec);
            d.caretoffset = d.insertposition = d.lastoffset = -1;
            if (d.targetrec) {
                d.inopenfield = 0;
                d.targetrec = 0;
            }
        }
    }
    if (!found && (d.isfavorite || flavour != kFlavourText)) {
        d.targetidx = -1;
        if (d.isfavorite && favlist) {
            list = favlist;
            index = favindex;
            found = true;
        } else if (flavour == kFlavourPicture && a.allowAutoFlavors &&
                   DragIsInPictureDataContainer(global, &list, &index)) {
            found = true;
        }
        if (found) {
            hilitetarget(drag, list, index);
            SetThemeCursor(kThemeCopyArrowCursor);
        }
    }
    if (!found) {
        hiliteremoval();
        d.targetq = nilhandle;
        d.targetidx = -1;
        d.cursorincontent = 0;
        SetThemeCursor(kThemeArrowCursor);
        return;
    }
    d.targetq = list;
    d.cursorincontent = 1;
    d.targetidx = index;
}

OSErr MyDefaultTrackingHandler(DragTrackingMessage message, WindowRef window, void*, DragRef drag) {
    DragStateRecord& d = ds();
    d.trackingmessage = message;
    switch (message) {
    case kDragTrackingEnterHandler:
        d.dragflavor = kDragFlavorNone;
        clearkinds();
        d.iscardwindow = 0;
        d.current = drag;
        mainglobals.appshell.curdrag = int32_t(drag);
        d.trackingmessage = 0;
        d.hiliteregion = nilhandle;
        d.hilitebits = 0;
        SetThemeCursor(kThemeArrowCursor);
        return noErr;
    case kDragTrackingEnterWindow: {
        d.carettime = TickCount();
        d.lastoffset = d.caretoffset = -1;
        d.caretshow = 1;
        d.iswindowfavorite = 0;
        d.cursorincontent = 0;
        d.dragwindow = window;
        if (d.hilitebits) DiscardRegionBits(d.hilitebits);
        d.hilitebits = 0;
        d.targetq = nilhandle;
        d.targetidx = -1;
        d.targetrec = 0;
        d.iscardwindow = getwind(window, &d.targetdesk);
        if (!d.iscardwindow) {
            d.canaccept = 0;
            return noErr;
        }
        const int16_t tool = d.targetdesk.thetool;
        if (browsetool(tool))
            browseclassify(window, drag, tool);
        else if (pointertool(tool))
            pointerclassify(drag);
        return noErr;
    }
    case kDragTrackingInWindow: {
        d.dragwindow = window;
        d.iscardwindow = getwind(window, &d.targetdesk);
        if (!d.iscardwindow || !drag) return noErr;
        DragAttributes attributes = 0;
        GetDragAttributes(drag, &attributes);
        const int16_t tool = d.targetdesk.thetool;
        if (browsetool(tool)) {
            if (d.canaccept) TrackDragInBrowseWd(window, drag, attributes, d.dragflavor);
        } else if (pointertool(tool) && d.canaccept && !(attributes & kDragInsideSenderWindow)) {
            HiliteDragWindow(drag, window);
            d.cursorincontent = 1;
        }
        return noErr;
    }
    case kDragTrackingLeaveWindow: {
        d.dragwindow = window;
        d.iscardwindow = getwind(window, &d.targetdesk);
        if (!d.iscardwindow) return noErr;
        if (d.targetrec && d.caretoffset != -1) weDrawCaret(d.caretoffset, d.targetrec);
        d.caretoffset = -1;
        DragAttributes attributes = 0;
        if (drag) GetDragAttributes(drag, &attributes);
        if (drag && (d.iswindowfavorite || (d.cursorincontent && (attributes & kDragHasLeftSenderWindow))))
            hiliteremoval();
        if (d.targetrec) {
            d.targetrec = 0;
            d.targetobj = SpotRecord{};
        }
        if (d.hilitebits) {
            if (d.hiliteregion && !EmptyRgn(d.hiliteregion)) {
                InCard in(d.targetdesk);
                RestoreRegionBits(d.hilitebits);
                showregion(d.hiliteregion);
            } else {
                DiscardRegionBits(d.hilitebits);
            }
            d.hilitebits = 0;
        }
        if (d.hiliteregion) SetEmptyRgn(d.hiliteregion);
        d.dragwindow = 0;
        d.iscardwindow = 0;
        SetThemeCursor(kThemeArrowCursor);
        return noErr;
    }
    case kDragTrackingLeaveHandler:
        if (drag && d.hiliteregion && !EmptyRgn(d.hiliteregion)) hiliteremoval();
        d.current = 0;
        mainglobals.appshell.curdrag = 0;
        if (d.hilitebits) DiscardRegionBits(d.hilitebits);
        d.hilitebits = 0;
        if (d.hiliteregion) DisposeRgn(d.hiliteregion);
        d.hiliteregion = nilhandle;
        d.dragwindow = 0;
        d.iscardwindow = 0;
        SetThemeCursor(kThemeArrowCursor);
        return noErr;
    default:
        return noErr;
    }
}
