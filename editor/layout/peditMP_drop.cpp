// Drops into the layout window (see peditMP_drop.h). What an item holds is read by the runtime's drag
// readers (dragtextRT.h, the drop layer's picture reader); this module decides what the window takes,
// makes the objects and places them.
#include "editor/layout/peditMP_drop.h"

#include "editor/canvas/pictinfoMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/fieldtextMP.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/dragtextRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

namespace pellamy::pedit {

namespace {

constexpr const char* kModule = "peditMP_drop";
constexpr FlavorType kFlavourPicture = FourCC("PICT"), kFlavourText = FourCC("TEXT"),
                     kFlavourRTF = FourCC("RTF ");
constexpr OSType kTypePicture = FourCC("PICT"), kTypeRTF = FourCC("RTF "), kTypeRTFD = FourCC("RTFD"),
                 kTypeFolder = FourCC("fold");
// The text measure boxes, the cascade of later items and the shift of the drop point to the card.
constexpr int16_t kTextBoxWidth = 300, kTextBoxHeight = 150, kRichBoxWidth = 200, kRichBoxHeight = 100;
constexpr int16_t kCascade = 16, kDropShiftH = 34, kDropShiftV = 12;
// The off-screen text instance's options, the room the view keeps beyond the widest line.
constexpr uint32_t kMeasureOptions = 4096;
constexpr int16_t kLineSlack = 6;
// New objects: a rectangle or scrolling field, a rectangle graphic.
constexpr int16_t kRectField = 300, kScrollField = 301, kFieldKind = 2, kRectGraphic = 100, kGraphicKind = 0;
constexpr int32_t kAllowObjects = 1 << 26;
// The memory measure of a whole object list (sizespot's selector for every object).
constexpr int16_t kAllSpots = 2;
// A picture file's header, the room reading a file wants besides its bytes.
constexpr int64_t kPictHeader = 512, kFileReserve = 40000, kLongestFile = int64_t(256) << 20;

bool hasflavour(DragRef drag, DragItemRef item, FlavorType type) {
    FlavorFlags flags = 0;
    return GetFlavorFlags(drag, item, type, &flags) == noErr;
}

bool dragkey(DragRef drag, uint16_t key) {
    int16_t now = 0, down = 0, up = 0;
    GetDragModifiers(drag, &now, &down, &up);
    return ((uint16_t(now) | uint16_t(down) | uint16_t(up)) & key) != 0;
}

bool richpackage(const DraggedFileInfo& f) {
    std::string name = f.name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.size() > 5 && name.ends_with(".rtfd");
}

// The item's file, when it has one.
bool itemfile(DragRef drag, DragItemRef item, DraggedFileInfo* f) {
    return hasflavour(drag, item, kDragFlavorTypeHFS) && draggedfile(drag, item, f) == 0;
}

// Pattern number n of the project's pattern table (s16 count, 8 bytes a pattern).
void pattern(Handle table, int16_t n, uint8_t* out) {
    std::memset(out, 0, 8);
    if (HandleIsLive(table) && n >= 0 && GetHandleSize(table) >= 2 + 8 * (n + 1))
        std::memcpy(out, HandlePtr(table) + 2 + 8 * n, 8);
}

int32_t spotcount(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / int32_t(sizeof(SpotRecord)) : 0;
}

int32_t freeid(Handle list) {
    int32_t most = 0;
    for (int32_t i = 0; i < spotcount(list); i++)
        most = std::max(most, peek32(HandlePtr(list) + size_t(i) * sizeof(SpotRecord), spotidoff));
    return most + 1;
}

// A new spot of the style and kind with the window's pen and fill.
void newspot(uint8_t* s, int16_t style, int16_t kind) {
    std::memset(s, 0, sizeof(SpotRecord));
    defaultspot(s);
    const LayoutPenState& pen = layoutstate().pen;
    poke16(s, spottypeoff, style);
    poke16(s, spotkindoff, kind);
    poke32(s, spotidoff, freeid(mirror().layerspots));
    pattern(pen.patterns, pen.penpattern, s + spotpenpatoff);
    pattern(pen.patterns, pen.fillpattern, s + spotfillpatoff);
    s[spotshowpenoff] = pen.penpattern != kNoPattern;
    s[spotshowfilloff] = pen.fillpattern != kNoPattern;
    poke16(s, spotpenwidthoff, pen.pensize);
    poke16(s, spotpenheightoff, pen.pensize);
    s[spotpenforeoff] = uint8_t(pen.penfore);
    s[spotpenbackoff] = uint8_t(pen.penback);
    s[spotfillforeoff] = uint8_t(pen.fillfore);
    s[spotfillbackoff] = uint8_t(pen.fillback);
}

// Places a rectangle of width w and height h at (0, 0) for the item: the first centred on the drop
// point (window coordinates, the scroll position not added), the others cascaded from the first's
// top-left corner.
void place(Rect* r, uint16_t index, Point drop, int16_t w, int16_t h) {
    EditorLayoutState& st = layoutstate();
    if (index == 1) {
        OffsetRect(r, int16_t(drop.h - kDropShiftH - (w >> 1)), int16_t(drop.v - kDropShiftV - (h >> 1)));
        st.refloc = Point{r->top, r->left};
    } else {
        const int16_t step = int16_t(kCascade * (index - 1));
        OffsetRect(r, int16_t(st.refloc.h + step - r->left), int16_t(st.refloc.v + step - r->top));
    }
}

// Appends the spot to the edited layer, marks the layer changed and selects it; its index.
int32_t appendspot(const uint8_t* s) {
    LayoutEditorData& d = mirror();
    const int32_t at = spotcount(d.layerspots);
    SetHandleSize(d.layerspots, Size(at + 1) * Size(sizeof(SpotRecord)));
    if (MemError() != noErr) return -1;
    std::memcpy(HandlePtr(d.layerspots) + size_t(at) * sizeof(SpotRecord), s, sizeof(SpotRecord));
    checkerr(changevir(layoutstate().project, d.layerid), kModule, "appendspot", __LINE__);
    selone(d.layerspots, at);
    return at;
}

// The off-screen instance that measures the k-th item's text: a box centred on the drop point.
WEReference measurer(Point drop, uint16_t index, int16_t width, int16_t height) {
    const int16_t step = int16_t(kCascade * (index - 1));
    const int32_t t = drop.v - height / 2 + step, l = drop.h - width / 2 + step;
    const int32_t b = t + height, r = l + width;
    LongRect dest{t + 1, l + 3, b, r - kScrollBarWidth};
    LongRect view{t + 1, l + 1, b - 1, r - 1 - kScrollBarWidth};
    WEReference we = 0;
    if (WENew(&dest, &view, kMeasureOptions, &we) != noErr) return 0;
    return we;
}

// A field of the instance's text: a rectangle field for one line, narrowed to it, a scrolling field
// for more. The instance is disposed.
void newField(uint16_t index, WEReference we, Point drop) {
    LongRect dest{}, view{};
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    dest.bottom = std::min(dest.bottom, view.bottom + 2);
    WESetDestRect(&dest, we);
    // One layout that measures the widest line.
    WERec* rec = _WERecOf(we);
    rec->statusWord |= statusMeasureWidest;
    WECalText(we);
    rec->statusWord &= ~statusMeasureWidest;
    const int32_t lines = WECountLines(we);
    const int32_t widest = rec->widestLine;
    if (view.right - view.left > widest + kLineSlack) {
        const int32_t less = (view.right - view.left) - (widest + kLineSlack);
        dest.right -= less;
        view.right -= less;
    }
    WESetDestRect(&dest, we);
    WESetViewRect(&view, we);
    const bool scrolling = lines >= 2;
    const int16_t pensize = layoutstate().pen.pensize;
    Rect r{0, 0, int16_t(dest.bottom - dest.top), int16_t(dest.right - dest.left)};
    InsetRect(&r, -1, -1);
    if (scrolling) r.right = int16_t(r.right + kScrollBarWidth);
    InsetRect(&r, int16_t(-pensize), int16_t(-pensize));
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    uint8_t s[sizeof(SpotRecord)];
    newspot(s, scrolling ? kScrollField : kRectField, kFieldKind);
    poke32(s, spotflagsoff, peek32(s, spotflagsoff) | kAllowObjects);
    // The field lays its text out inside its own margins, which leave the measured line a pixel short:
    // it is widened until its text rectangle holds the widest line, so that the line shows whole.
    std::memcpy(s + spotboundsoff, &r, sizeof r);
    LongRect fielddest{}, fieldview{};
    ldestview(s, &fielddest, &fieldview);
    if (const int32_t shortfall = widest - (fielddest.right - fielddest.left); shortfall > 0)
        r.right = int16_t(r.right + shortfall);
    place(&r, index, drop, r.right, r.bottom);
    std::memcpy(s + spotboundsoff, &r, sizeof r);
    wenewpacktext(s, we);
    WEDispose(we);
    appendspot(s);
}

// A picture graphic of the picture (the window's takes it over), or of the file it refers to. The
// object is added and selected first; when there is then no memory for twice the picture and the
// layer's packed objects, it stays a plain rectangle graphic, the picture and the path are dropped with
// a beep, and the item counts as not received.
bool newPictureGraphic(uint16_t index, Point drop, Handle picture, const std::string& path) {
    Rect frame{};
    QDGetPictureBounds(PicHandle(picture), &frame);
    OffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
    const int16_t w = frame.right, h = frame.bottom, pensize = layoutstate().pen.pensize;
    Rect r = frame;
    InsetRect(&r, int16_t(-pensize), int16_t(-pensize));
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    place(&r, index, drop, w, h);
    uint8_t s[sizeof(SpotRecord)];
    newspot(s, kRectGraphic, kGraphicKind);
    std::memcpy(s + spotboundsoff, &r, sizeof r);
    lockscreen();
    HidePen();
    const int32_t at = appendspot(s);
    bool made = at >= 0;
    if (made && HandleIsLive(picture)) {
        uint8_t* spot = HandlePtr(mirror().layerspots) + size_t(at) * sizeof(SpotRecord);
        ::mainglobals.hooks.refs.killpict(reinterpret_cast<SpotRecord*>(spot));
        // The picture is compressed at the editor's setting.
        const int32_t setting = editorglobals.shell.prefs.picturecompression;
        if (makepictinfo(spot)) {
            spot = HandlePtr(mirror().layerspots) + size_t(at) * sizeof(SpotRecord);
            const int64_t need =
                2 * (int64_t(GetHandleSize(picture)) + ::sizespot(mirror().layerspots, kAllSpots) -
                     ::sizealt(peekhandle(spot, offsetof(SpotRecord, altdata2))));
            if (nomemory(int32_t(std::min<int64_t>(need, INT32_MAX)))) {
                PYBeep(1);
                made = false;
            } else if (path.empty()) {
                SetPictInfoHandle(spot, picture, 1, setting);
                picture = nilhandle;
            } else {
                Handle text = NewHandle(Size(path.size()));
                if (text) {
                    std::memcpy(HandlePtr(text), path.data(), path.size());
                    SetPictInfoHandle(spot, text, 0, setting);
                }
            }
        }
    }
    if (HandleIsLive(picture)) DisposeHandle(picture);
    ShowPen();
    unlockscreen();
    return made;
}

bool receivetext(DragRef drag, uint16_t index, Point drop) {
    const TextAttributeState& t = layoutstate().textattrs;
    TextFont(t.font);
    TextFace(uint8_t(t.style));
    TextSize(t.size);
    WEReference we = measurer(drop, index, kTextBoxWidth, kTextBoxHeight);
    if (!we) return false;
    if (CollectOneDraggedTextItem(drag, index, we) != 0) {
        WEDispose(we);
        return false;
    }
    newField(index, we, drop);
    return true;
}

bool receiverich(DragRef drag, uint16_t index, Point drop) {
    WEReference we = measurer(drop, index, kRichBoxWidth, kRichBoxHeight);
    if (!we) return false;
    WEInstallObjectHandlers(we);
    setParsingRTF(1);
    const int16_t err = CollectOneRTFItemIntoWERec(drag, index, we);
    setParsingRTF(0);
    if (err) {
        WEDispose(we);
        return false;
    }
    newField(index, we, drop);
    return true;
}

// The bytes of a picture flavour or a picture or image file, made a picture by the drop layer's reader.
bool receivepicture(DragRef drag, DragItemRef item, uint16_t index, Point drop) {
    Handle data{};
    OSType type = kTypePicture;
    std::string linked;
    if (hasflavour(drag, item, kFlavourPicture)) {
        Size size = 0;
        if (GetFlavorDataSize(drag, item, kFlavourPicture, &size) != noErr || size <= 0) return false;
        if (!(data = NewHandle(size))) return false;
        Size got = size;
        if (GetFlavorData(drag, item, kFlavourPicture, HandlePtr(data), &got, 0) != noErr || got != size) {
            DisposeHandle(data);
            return false;
        }
    } else {
        DraggedFileInfo f;
        if (!itemfile(drag, item, &f)) return true;
        const bool picturefile = droppedfiletype(f, false, false) == kTypePicture;
        if (!picturefile && !hasimagereader(f.path, f.fileType)) return true;
        type = picturefile ? kTypePicture : 0;
        std::ifstream in(f.path, std::ios::binary | std::ios::ate);
        const int64_t length = in ? int64_t(in.tellg()) : -1;
        if (length <= 0 || length > kLongestFile || (picturefile && length <= kPictHeader) ||
            nomemory(int32_t(length + kFileReserve)) || !(data = NewHandle(Size(length)))) {
            PYBeep(1);
            return false;
        }
        in.seekg(0);
        in.read(reinterpret_cast<char*>(HandlePtr(data)), length);
        if (dragkey(drag, kDragOptionKey)) linked = f.path;
    }
    Handle picture{};
    const int16_t err = importpicturebytes(data, type, &picture);
    DisposeHandle(data);
    if (err || !HandleIsLive(picture)) {
        PYBeep(1);
        return false;
    }
    return newPictureGraphic(index, drop, picture, linked);
}

// The arrow, or the copy or alias arrow of an acceptable drag.
void dropcursor(DragRef drag) {
    const EditorLayoutState& st = layoutstate();
    if (!st.canaccept)
        SetThemeCursor(kThemeArrowCursor);
    else if (st.hasimagefile && dragkey(drag, kDragOptionKey))
        SetThemeCursor(kThemeAliasArrowCursor);
    else
        SetThemeCursor(kThemeCopyArrowCursor);
}

}  // namespace

DropKind dropkind(DragRef drag, DragItemRef item, bool control) {
    if (hasflavour(drag, item, kFlavourPicture)) return kDropPicture;
    if (hasflavour(drag, item, kFlavourText) || hasflavour(drag, item, kFlavourRTF))
        return hasflavour(drag, item, kFlavourRTF) ? kDropRichFile : kDropText;
    DraggedFileInfo f;
    if (!itemfile(drag, item, &f)) return kDropRefused;
    const OSType type = droppedfiletype(f, true, control);
    if (isplaintexttype(type)) return kDropTextFile;
    if (type == kTypeRTF || type == kTypeRTFD) return kDropRichFile;
    if (isdocumenttype(type) && !control) return kDropRichFile;
    if (type == kTypeFolder) return richpackage(f) ? kDropRichFile : kDropRefused;
    if (type == kTypePicture) return kDropPictureFile;
    if (hasimagereader(f.path, f.fileType)) return kDropImageFile;
    return kDropRefused;
}

void clearDragVars() {
    EditorLayoutState& st = layoutstate();
    st.canaccept = 0;
    st.hasimagefile = 0;
    st.droptarget = 0;
    st.dragwindow = 0;
}

OSErr droptracking(DragTrackingMessage message, WindowRef window, void*, DragRef drag) {
    loadlayoutwindow(window);
    EditorLayoutState& st = layoutstate();
    switch (message) {
    case kDragTrackingEnterHandler:
        SetThemeCursor(kThemeArrowCursor);
        break;
    case kDragTrackingEnterWindow: {
        st.dragwindow = window;
        st.hasimagefile = 0;
        uint16_t n = 0;
        CountDragItems(drag, &n);
        bool all = n > 0;
        const bool control = dragkey(drag, kDragControlKey);
        for (uint16_t i = 1; i <= n && all; i++) {
            DragItemRef item = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr) {
                all = false;
                break;
            }
            const DropKind k = dropkind(drag, item, control);
            if (k == kDropPictureFile || k == kDropImageFile) st.hasimagefile = 1;
            all = k != kDropRefused;
        }
        st.canaccept = all ? 1 : 0;
        dropcursor(drag);
        break;
    }
    case kDragTrackingInWindow: {
        st.droptarget = window;
        dropcursor(drag);
        if (st.canaccept) {
            const Rect view = cardview();
            RgnHandle rgn = NewRgn();
            RectRgn(rgn, &view);
            ShowDragHilite(drag, rgn, true);
            DisposeRgn(rgn);
        }
        break;
    }
    case kDragTrackingLeaveWindow:
        HideDragHilite(drag);
        st.dragwindow = 0;
        SetThemeCursor(kThemeArrowCursor);
        break;
    case kDragTrackingLeaveHandler:
        HideDragHilite(drag);
        break;
    default:
        break;
    }
    return noErr;
}

OSErr dropreceive(WindowRef window, void*, DragRef drag) {
    EditorLayoutState& st = layoutstate();
    // Another layout window may be the loaded one: its state comes back afterwards.
    const WindowRef before = st.window;
    storelayoutwindow();
    GrafPtr savedport;
    GetPort(&savedport);
    HideDragHilite(drag);
    loadlayoutwindow(window);
    st.droptarget = window;
    LayoutEditorData& d = mirror();
    hilitespot(d.layerspots, kHiliteDeselect, 0);

    bool received = false;
    if (st.canaccept) {
        Point drop{}, pinned{};
        GetDragMouse(drag, &drop, &pinned);
        GlobalToLocal(GetWindowPort(window), &drop);
        uint16_t n = 0;
        CountDragItems(drag, &n);
        const bool control = dragkey(drag, kDragControlKey);
        uint16_t i = 1;
        for (; i <= n; i++) {
            DragItemRef item = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr) break;
            bool ok = true;
            switch (dropkind(drag, item, control)) {
            case kDropPicture:
            case kDropPictureFile:
            case kDropImageFile:
                ok = receivepicture(drag, item, i, drop);
                break;
            case kDropText:
                ok = hasflavour(drag, item, kFlavourRTF) ? receiverich(drag, i, drop)
                                                         : receivetext(drag, i, drop);
                break;
            case kDropTextFile:
                ok = receivetext(drag, i, drop);
                break;
            case kDropRichFile:
                ok = receiverich(drag, i, drop);
                break;
            case kDropRefused:
                continue;
            }
            if (!ok) break;
            resetool();
        }
        received = i > n;
    }
    checkerr(changevir(st.project, d.layerid), kModule, "dropreceive", __LINE__);
    Rect whole{};
    GetWindowPortBounds(window, &whole);
    InvalWindowRect(window, &whole);
    storelayoutwindow();
    if (before && before != window && IsValidWindowRef(before)) loadlayoutwindow(before);
    clearDragVars();
    SetPort(savedport);
    SetThemeCursor(kThemeArrowCursor);
    return received ? noErr : dragNotAcceptedErr;
}

void installdrops(WindowRef window) {
    if (!DragManagerPresent()) return;
    clearDragVars();
    InstallTrackingHandler(droptracking, window, nullptr);
    InstallReceiveHandler(dropreceive, window, nullptr);
}

void removedrops(WindowRef window) {
    RemoveTrackingHandler(droptracking, window);
    RemoveReceiveHandler(dropreceive, window);
}

}  // namespace pellamy::pedit
