// The card layout window's handler (see peditMP.h): the message protocol, opening, closing,
// activation, saving, the edited layer and the forwarding of requests.
#include "editor/layout/peditMP.h"

#include "editor/canvas/appearMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP_drop.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_arrange.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/layout/peditMP_refresh.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/clutMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/titleMP.h"
#include "editor/store/bgtextMP.h"
#include "editor/store/cacheMP.h"
#include "platform/cf/CFBundle.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace pellamy::pedit {

namespace {

// Handles one layout window at a time through a shared layout state: runedit loads the window's
// stored data into the mirror, runs the message, copies the mirror back and then sends on any
// pending request. Opening builds the mirror itself and closing disposes of the stored copy, so
// open skips the load and close skips the store. The background record holds the field texts of
// one card at a time; givebacktexts puts a card's texts in and keepbacktexts takes them out again.
// For that reason savecase, which packs live text into the spot records, has to run before
// keepbacktexts.
constexpr const char* kModule = "peditMP";

// The messages of the editor's lists this module shows.
constexpr int16_t kMemoryList = 1004, kNoMemoryToOpen = 63;
// The content rectangle a new layout window starts with, before the card record's rectangle.
constexpr Rect kNewWindowRect{60, 40, 300, 400};
// The live scroll bar's definition.
constexpr int16_t kScrollBarProc = 386;
// The menus of an active layout window: resource, menu id.
constexpr int16_t kLayoutMenuResource = 6, kArrangeMenuResource = 7, kObjectMenuResource = 8;
// The background record's current card: the card whose texts its fields hold.
constexpr size_t kBackCurrentCardOffset = offsetof(BackObject, reserved20);
// The scrolling field's style.
constexpr int16_t kScrollingFieldStyle = 301;
// The paint palette's rectangle and lasso selection tools, and the kinds of selection a paste leaves.
constexpr LayoutTool kPaintSelectTool = 2, kPaintLassoTool = 3;
constexpr int16_t kPastedLassoKind = 303;
// The first pen and fill settings of a new window.
constexpr LayoutPenState kNewPen{.penpattern = 11,
                                 .fillpattern = 21,
                                 .penfore = 255,
                                 .fillfore = 255,
                                 .penback = 0,
                                 .fillback = 0,
                                 .pensize = 1,
                                 .brush = 0};

// Colour mode: the cards' colour tables are in use, as in the player's drawing.
bool colourmode() {
    return ::mainglobals.rendering.hascolor != 0;
}

void fatal(int16_t err, const char* function, int line) {
    checkerr(err, kModule, function, line);
}

// Gives nil for a record that is not live, so callers can pass the result straight on to calls and
// to HandleIsLive without checking the record first.
Handle recordslot(Handle record, size_t offset) {
    return HandleIsLive(record) ? peekhandle(HandlePtr(record), offset) : nilhandle;
}

int32_t currentcard(Handle back) {
    return HandleIsLive(back) ? peek32(HandlePtr(back), kBackCurrentCardOffset) : 0;
}
void setcurrentcard(Handle back, int32_t card) {
    if (HandleIsLive(back)) std::memcpy(HandlePtr(back) + kBackCurrentCardOffset, &card, sizeof card);
}

// The background's scrolling fields scrolled back to their tops.
void unscrollbackfields(Handle spots) {
    const int32_t n = HandleIsLive(spots) ? GetHandleSize(spots) / int32_t(sizeof(SpotRecord)) : 0;
    for (int32_t i = 0; i < n; i++) {
        uint8_t* s = HandlePtr(spots) + i * sizeof(SpotRecord);
        if (peek16(s, offsetof(SpotRecord, style)) != kScrollingFieldStyle) continue;
        const int32_t zero = 0;
        std::memcpy(s + offsetof(SpotRecord, scroll72), &zero, sizeof zero);
    }
}

// The card's texts and text extras given to the background's fields, the card made its current one.
void givebacktexts() {
    LayoutEditorData& d = mirror();
    setcurrentcard(d.backrecord, d.cardid);
    // A scroll offset left from another card's text need not fit the text that is about to be put
    // in, so the offsets are cleared before putbacktext runs.
    unscrollbackfields(d.backspots);
    fatal(putbacktext(d.backspots, recordslot(d.cardrecord, offsetof(CardObject, backtexts))),
          "givebacktexts", __LINE__);
    fatal(putbacktextextras(d.backspots, recordslot(d.cardrecord, offsetof(CardObject, altdata))),
          "givebacktexts", __LINE__);
}

// The background fields' texts and extras stored into the card, when the background holds this card's.
void keepbacktexts() {
    LayoutEditorData& d = mirror();
    // When the background holds another card's texts, storing them here would overwrite this
    // card's own texts with that card's.
    if (currentcard(d.backrecord) != d.cardid) return;
    fatal(getbacktext(d.backspots, recordslot(d.cardrecord, offsetof(CardObject, backtexts))),
          "keepbacktexts", __LINE__);
    Handle alt = recordslot(d.cardrecord, offsetof(CardObject, altdata));
    fatal(getbacktextextras(d.backspots, &alt), "keepbacktexts", __LINE__);
    // The handle went to getbacktextextras by address, so the call can have put another one in its
    // place; the record must hold the one that came back.
    if (HandleIsLive(d.cardrecord)) pokehandle(HandlePtr(d.cardrecord), offsetof(CardObject, altdata), alt);
}

// The title of the edited layer: "Card" or "Background" with its name and number.
void layertitle() {
    LayoutEditorData& d = mirror();
    const bool back = d.layer == kLayerBackground;
    maketitle(recordslot(back ? d.backrecord : d.cardrecord,
                         back ? offsetof(BackObject, name) : offsetof(CardObject, name)),
              kTitleLayoutEditor, back ? 1 : 0, layoutstate().window, back ? d.backnumber : d.cardnumber);
}

// The edited layer's fields of the mirror from the layer.
void takelayer(int16_t layer) {
    // Copies the chosen layer's id, spots and colour table into the layer fields, on which the
    // editing routines work. The card and background fields must therefore be filled first, and
    // anything that replaces a layer's spots handle has to keep both copies equal.
    LayoutEditorData& d = mirror();
    d.layer = layer;
    if (layer == kLayerBackground) {
        d.otherview = int16_t(editorglobals.shell.prefs.cardview + kOtherHidden);
        d.layerid = d.backid;
        d.layerspots = d.backspots;
        layoutstate().pen.clut = d.backclut;
    } else {
        d.otherview = kOtherShown;
        d.layerid = d.cardid;
        d.layerspots = d.cardspots;
        layoutstate().pen.clut = d.cardclut;
    }
    layertitle();
}

// The tip windows of the palette and the panels are gone.
void droptips() {
    cleartooltip();
}

// Where the guide-lines file is looked for, in order.
std::vector<std::string> guidepaths() {
    // editopen takes the first of these paths that reads as usable, so a user's file stands before
    // the bundled one. The user's path is left out when no configuration folder is found.
    std::vector<std::string> paths;
    const std::string config = xdgfolder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) paths.push_back(config + "/" + kEditorFolderName + "/" + kGuideLinesFile);
    paths.push_back(std::string(CFBundleGetBundlePath()) + "/Resources/" + kGuideLinesFile);
    return paths;
}

// A missing key arrives here as null and reads as 0, as does a value of any other kind, so
// getactive and getinactive need no checks of their own.
float number(const CFInfoValue* v) {
    return v && v->kind == CFInfoValue::kNumber ? float(std::strtod(v->text.c_str(), nullptr)) : 0.0f;
}
// The first entry of that name wins. A value that is not a dictionary gives null instead of an
// error, which lets readguidesettings look inside elements of any kind.
const CFInfoValue* key(const CFInfoValue& dict, const char* name) {
    if (dict.kind != CFInfoValue::kDictionary) return nullptr;
    for (const CFInfoEntry& e : dict.entries)
        if (e.key == name) return &e.value;
    return nullptr;
}

// One "active" dictionary: its colour components.
void getactive(const CFInfoValue& dict, GuideLineStyle* style) {
    *style = GuideLineStyle{};
    style->red = number(key(dict, "red"));
    style->green = number(key(dict, "green"));
    style->blue = number(key(dict, "blue"));
    style->alpha = number(key(dict, "alpha"));
}
// One "inactive" dictionary: its colour components, its phase and its dash pattern.
void getinactive(const CFInfoValue& dict, GuideLineStyle* style, GuideDash* dash) {
    // getactive resets the whole style before filling it, so it has to run first and nothing set
    // earlier in the style survives.
    getactive(dict, style);
    *dash = GuideDash{};
    // The phase is cut to a whole number: 2.7 in the file becomes 2.
    dash->phase = int16_t(number(key(dict, "phase")));
    const CFInfoValue* pattern = key(dict, "pattern");
    // A pattern needs two elements at least; with fewer the dash keeps its initial lengths, and
    // elements after the second are ignored.
    if (pattern && pattern->kind == CFInfoValue::kArray && pattern->elements.size() >= 2) {
        dash->first = number(&pattern->elements[0]);
        dash->second = number(&pattern->elements[1]);
    }
}

}  // namespace

// Only a typing or nudging run changes state. Every other undo state is left as it is, so this can
// be called when no run is under way, as editopen and editclose do.
void endundorun() {
    EditorLayoutState& st = layoutstate();
    if (st.undostate == kUndoTyping || st.undostate == kUndoNudging) st.undostate = kUndoSaved;
}

// Active lines are 2 wide and inactive ones 1, the same widths that readguidesettings sets over a
// file's styles. The three inactive styles share one grey, and the dashes keep the initial values
// of GuideSettings.
GuideSettings defaultguidesettings() {
    const GuideLineStyle grey{1.0f, 0.3f, 0.3f, 0.3f, 0.5f};
    GuideSettings g;
    g.centeractive = {2.0f, 0.5f, 0.0f, 0.0f, 0.5f};
    g.centerinactive = grey;
    g.edgeactive = {2.0f, 0.0f, 0.0f, 0.75f, 0.5f};
    g.edgeinactive = grey;
    g.textactive = {2.0f, 0.0f, 0.65f, 0.0f, 0.5f};
    g.textinactive = grey;
    return g;
}

// The file is usable only if its root holds an array "Lines" of exactly three elements. The
// settings are written in either case, so the caller has valid styles even after false.
bool readguidesettings(const std::string& path, GuideSettings* settings) {
    CFInfoValue root;
    const CFInfoValue* lines = nullptr;
    if (CFReadInfoFile(path, &root)) lines = key(root, "Lines");
    if (!lines || lines->kind != CFInfoValue::kArray || lines->elements.size() != 3) {
        *settings = defaultguidesettings();
        return false;
    }
    // Starts from empty styles, not from the defaults, so nothing of the built-in set mixes with a
    // file's styles. Names are compared without regard to case, and an element with another name
    // is passed over.
    GuideSettings g{};
    for (const CFInfoValue& entry : lines->elements) {
        const CFInfoValue* name = key(entry, "name");
        if (!name || name->kind != CFInfoValue::kString) continue;
        GuideLineStyle *active, *inactive;
        GuideDash* dash;
        if (strcasecmp(name->text.c_str(), "center") == 0) {
            active = &g.centeractive, inactive = &g.centerinactive, dash = &g.centerdash;
        } else if (strcasecmp(name->text.c_str(), "edge") == 0) {
            active = &g.edgeactive, inactive = &g.edgeinactive, dash = &g.edgedash;
        } else if (strcasecmp(name->text.c_str(), "text") == 0) {
            active = &g.textactive, inactive = &g.textinactive, dash = &g.textdash;
        } else {
            continue;
        }
        if (const CFInfoValue* a = key(entry, "active")) getactive(*a, active);
        if (const CFInfoValue* i = key(entry, "inactive")) getinactive(*i, inactive, dash);
    }
    // The widths are not read from the file. They are set after the loop because getactive clears
    // the width along with the rest of the style.
    for (GuideLineStyle* s : {&g.centeractive, &g.edgeactive, &g.textactive}) s->width = 2.0f;
    for (GuideLineStyle* s : {&g.centerinactive, &g.edgeinactive, &g.textinactive}) s->width = 1.0f;
    *settings = g;
    return true;
}

// In the browser's request the "record" fields carry the record ids and the "id" fields carry the
// numbers shown in titles, so the assignments cross over: cardrecord becomes cardid, and cardid
// becomes cardnumber.
int16_t openfrombrowser(ProjectContext* project, const LayoutEditorRequest* request) {
    LayoutOpenRequest r;
    r.background = request->mode;
    r.size = request->packedsize;
    r.cardid = request->cardrecord;
    r.backid = request->backrecord;
    r.windrecord = request->windrecord;
    r.cardnumber = request->cardid;
    r.backnumber = request->backid;
    r.windnumber = request->windid;
    r.opener = request->browser;
    r.zoomfrom = request->zoomfrom;
    r.project = project;
    return int16_t(openlayoutwindow(&r));
}

// Works from the window's stored data and not from the mirror, since the window need not be the
// loaded one. The copy is enough because its spots handles lead to the same records. The size
// check keeps data of any other layout from being read as LayoutEditorData.
void putdowntexts(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kLayoutEditor || !HandleIsLive(e.privatedata) ||
        GetHandleSize(e.privatedata) != Size(sizeof(LayoutEditorData)))
        return;
    LayoutEditorData d;
    std::memcpy(static_cast<void*>(&d), HandlePtr(e.privatedata), sizeof d);
    for (Handle spots : {d.cardspots, d.backspots})
        if (HandleIsLive(spots)) putdownwerecs(spots);
}

int16_t editopen(ProjectContext* project, const LayoutOpenRequest* request) {
    // Asks for twice the request's size, worked out in 64 bits and capped: a size of 1,500,000,000
    // would double to 3,000,000,000, so 2,147,483,647 is asked for instead.
    if (nomemory(int32_t(2 * int64_t(request->size) > INT32_MAX ? INT32_MAX : 2 * request->size))) {
        domessage(kMemoryList, kNoMemoryToOpen, kStopAlert);
        return 1;
    }
    if (isabort()) return 1;
    EditorLayoutState& st = layoutstate();
    endundorun();
    st.dupvalid = 0;
    // Both early returns come before this call, so every path that locks the screen also reaches
    // the unlockscreen near the end.
    lockscreen();
    const WindowRef window =
        CreateNewWindow(kDocumentWindowClass,
                        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute |
                            kWindowResizableAttribute | kWindowLiveResizeAttribute,
                        -1, &kNewWindowRect);
    ControlRef root = 0;
    CreateRootControl(window, &root);
    // The wheel over the window goes to the layout editor's wheel routine (the main loop calls it).
    const WheelProc wheel = PeditRTwheelroutine;
    SetWindowProperty(window, kRedrawCreator, kWheelTag, sizeof wheel, &wheel);
    // A swipe over it goes to the card browser's next, previous, first or last card.
    const SwipeProc swipe = reinterpret_cast<SwipeProc>(getproc(kSwipeSlot));
    SetWindowProperty(window, kRedrawCreator, kSwipeTag, sizeof swipe, &swipe);
    DeskEntry e;
    e.kind = kLayoutEditor;
    e.window = window;
    // This block belongs to the window's desk entry and stays zeroed during the opening. It gets
    // its contents when runedit calls storelayoutwindow at the end of the message.
    e.privatedata = NewHandleClear(Size(sizeof(LayoutEditorData)));
    e.project = project;
    addwind(&e);
    // runedit does not load the state for an open message, so the fields that loadlayoutwindow
    // would set are set here by hand.
    st.kind = e.kind;
    st.window = window;
    st.data = e.privatedata;
    st.project = project;
    SetPort(GetWindowPort(window));

    LayoutEditorData& d = mirror();
    // The mirror still holds the values of the window loaded before; without this reset they would
    // pass into the new one.
    d = LayoutEditorData{};
    d.showhidden = kFlagOff;
    d.tool = kToolArrow;
    d.mode = int16_t(editorglobals.shell.prefs.cardtool + kFirstLayoutMode);
    // A stored preference outside the range of modes falls back to the first mode.
    if (d.mode < kFirstLayoutMode || d.mode > kLastLayoutMode) d.mode = kFirstLayoutMode;
    // Makes the first activation give the card's texts to the background again, after the call
    // further down.
    d.reloadback = 1;
    d.windrecord = request->windrecord;
    d.windnumber = request->windnumber;
    d.opener = request->opener;
    d.cardid = request->cardid;
    d.cardnumber = request->cardnumber;
    d.backid = request->backid;
    d.backnumber = request->backnumber;
    fatal(getvir(project, d.cardid, &d.cardrecord), "editopen", __LINE__);
    // The spots handle is a slot of the record and is not a copy, so edits through d.cardspots or
    // d.backspots change the record itself.
    d.cardspots = recordslot(d.cardrecord, offsetof(CardObject, spots));
    fatal(getvir(project, d.backid, &d.backrecord), "editopen", __LINE__);
    d.backspots = recordslot(d.backrecord, offsetof(BackObject, spots));
    // The tables are fetched only in colour mode, and editclose disposes of them under the same
    // test.
    if (colourmode()) {
        getclut(project, int16_t(peek32(HandlePtr(d.cardrecord), offsetof(CardObject, clutid))), &d.cardclut);
        getclut(project, int16_t(peek32(HandlePtr(d.backrecord), offsetof(BackObject, clutid))), &d.backclut);
    }
    d.cardheight = peek16(HandlePtr(d.backrecord), offsetof(BackObject, height));
    d.cardwidth = peek16(HandlePtr(d.backrecord), offsetof(BackObject, width));
    d.fieldcache = NewHandle(0);
    // Both bars are made with a placeholder rectangle. rectbar and fixbar are called once the
    // window has its final bounds.
    d.vbar = NewControl(window, &kNewWindowRect, "", true, 0, 0, 0, kScrollBarProc, 0);
    d.hbar = NewControl(window, &kNewWindowRect, "", true, 0, 0, 0, kScrollBarProc, 0);
    Handle head{};
    // Record 0 is the project's head record, which supplies the pen's patterns and brushes.
    fatal(getvir(project, 0, &head), "editopen", __LINE__);

    LayoutPenState& pen = st.pen;
    pen = kNewPen;
    pen.patterns = recordslot(head, offsetof(HeadObject, patterns));
    pen.brushes = recordslot(head, offsetof(HeadObject, brushes));
    // Has to follow the filling of the ids, spots and colour tables, which it copies, and the
    // assignment of kNewPen, which would wipe out the pen.clut it sets.
    takelayer(request->background ? kLayerBackground : kLayerCard);
    st.textattrs = TextAttributeState{.mask = 0,
                                      .font = int16_t(editorglobals.shell.prefs.cardfont),
                                      .size = editorglobals.shell.prefs.cardtextsize,
                                      .style = 0,
                                      .align = -2,
                                      .lineheight = -1,
                                      .sizestep = 0};

    // The window where the card record keeps it, on the screen.
    const RectBE kept = [&] {
        RectBE r;
        std::memcpy(&r, HandlePtr(d.cardrecord) + offsetof(CardObject, rect), sizeof r);
        return r;
    }();
    // It opens large enough for the whole card with its margins, the palette and the scroll bars
    // where the screen has the room: the rectangle a card keeps may be its window's in the player,
    // which has none of them.
    Rect wanted = kNewWindowRect;
    // An empty or inverted rectangle in the record is passed over, and the window starts from
    // kNewWindowRect.
    if (kept.bottom > kept.top && kept.right > kept.left)
        wanted = Rect{kept.top, kept.left, kept.bottom, kept.right};
    // The width and height only grow here: a kept rectangle larger than the card needs stays as
    // large as it was.
    wanted.right = int16_t(std::max<int32_t>(wanted.right, wanted.left + kCardLeft + d.cardwidth +
                                                               kCardMargin + kScrollBarWidth));
    wanted.bottom = int16_t(std::max<int32_t>(wanted.bottom, wanted.top + kCardTop + d.cardheight +
                                                                 kCardMargin + kScrollBarWidth));
    // The screen has the last word, so on a small one the window can end up smaller than the card
    // with its margins.
    const Rect placed = clampWindowToAvailablePositioningBounds(window, wanted);
    SetWindowBounds(window, &placed);
    rectbar();
    fixbar();
    givebacktexts();
    framebars();
    fillpopup(pen);
    penpopup(pen);

    // A failed read leaves the defaults in d.guides, so the styles are filled even when none of
    // the files is usable.
    for (const std::string& p : guidepaths())
        if (readguidesettings(p, &d.guides)) break;

    ShowWindow(window);
    ovlopen();
    installdrops(window);
    droptips();
    unlockscreen();
    buildwindmenu();
    return 0;
}

// Works on the loaded mirror, so the window must be the one that runedit has just loaded. The
// order matters: live text is packed into the spot records, the background's texts go into the
// card, and only then are the records handed to putvir.
void editclose(WindowRef window) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    Rect tiled{};
    // With a "tile" property on the window, its rectangle is stored as the card's own. This comes
    // before putvir so that the card record already has it by then.
    if (GetWindowProperty(window, kRedrawCreator, FourCC("tile"), sizeof tiled, &tiled) == 0 &&
        HandleIsLive(d.cardrecord)) {
        const RectBE r{tiled.top, tiled.left, tiled.bottom, tiled.right};
        std::memcpy(HandlePtr(d.cardrecord) + offsetof(CardObject, rect), &r, sizeof r);
    }
    endundorun();
    // Asked now, because the window is hidden and disposed of further down and could no longer be
    // in front. A window that is not in front has lost its menus in deactivate already.
    const bool removemenus = FrontWindow() == window;
    // Ends the in-place edits and deselects, but packs the live text of the edited layer only; the
    // loop after it sees to both layers.
    savecase();
    // The live text of the fields of both layers is packed, not only the edited one's.
    for (Handle spots : {d.cardspots, d.backspots})
        if (HandleIsLive(spots)) putdownwerecs(spots);
    // The fields' text-engine records go with their cache.
    if (HandleIsLive(d.fieldcache)) weqdump(d.fieldcache);
    d.fieldcache = nilhandle;
    // The button objects' native controls go with their window, keeping their last values.
    pellamy::putdowncontrols(d.cardspots);
    pellamy::putdowncontrols(d.backspots);
    editorglobals.hooks.paint.purgepictbuffer();
    // Must follow the packing of both layers, since it reads the texts from the background's spot
    // records.
    keepbacktexts();
    updateword();
    ProjectContext* project = st.project;
    // The script editors of this card's and this background's objects.
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e);) {
        // The size test makes sure that the four bytes of the owner's id lie inside the handle
        // before they are read.
        if (e.kind == kScriptEditor && e.project == project && HandleIsLive(e.privatedata) &&
            GetHandleSize(e.privatedata) >= kScriptIdOffset + 4) {
            int16_t kind;
            int32_t owner;
            std::memcpy(&kind, HandlePtr(e.privatedata) + kScriptKindOffset, sizeof kind);
            std::memcpy(&owner, HandlePtr(e.privatedata) + kScriptIdOffset, sizeof owner);
            if (kind == kObjectSpot && (owner == d.cardid || owner == d.backid)) {
                editorglobals.hooks.windows.runscript(kMsgClose, 0, e.window);
                // The same place is looked at again, unless the window stayed in the list.
                DeskEntry after;
                // When a close succeeds, the entries behind it move up: with editors at 3 and 4,
                // closing 3 brings the other to 3, so i must stay. A window that refused to close
                // is stepped over, or the loop would never end.
                if (!windat(i, &after) || after.window != e.window) continue;
            }
        }
        i++;
    }
    // The head, the card and the background are the three records that editopen got with getvir.
    fatal(putvir(project, 0), "editclose", __LINE__);
    fatal(putvir(project, d.cardid), "editclose", __LINE__);
    fatal(putvir(project, d.backid), "editclose", __LINE__);
    ovlclose();
    removedrops(window);
    HideWindow(window);
    dumpwind(window);
    DisposeWindow(window);
    // Only the stored copy goes. The mirror is separate memory and stays readable, which the lines
    // below and forward rely on; with st.data set to nil, a later storelayoutwindow has nothing to
    // write to.
    if (HandleIsLive(st.data)) DisposeHandle(st.data);
    st.data = nilhandle;
    if (removemenus) {
        deletemenu(kLayoutMenu);
        deletemenu(kArrangeMenu);
        deletemenu(kObjectMenu);
        deletedummy();
        redrawmenubar();
    }
    if (colourmode()) {
        for (Handle* clut : {&d.cardclut, &d.backclut})
            if (HandleIsLive(*clut)) DisposeHandle(*clut);
        d.cardclut = d.backclut = nilhandle;
    }
    buildwindmenu();
    droptips();
    fatal(purgevir(project, kPurgeEverything), "editclose", __LINE__);
}

void activate() {
    LayoutEditorData& d = mirror();
    const WindowRef window = layoutstate().window;
    lockscreen();
    invalbars();
    invaltool(d.tool);
    installmenu(kLayoutMenuResource, kLayoutMenu);
    installmenu(kArrangeMenuResource, kArrangeMenu);
    installmenu(kObjectMenuResource, kObjectMenu);
    deletedummy();
    redrawmenubar();
    Rect view = cardview();
    InvalWindowRect(window, &view);
    ControlRef root = 0;
    if (GetRootControl(window, &root) == 0) ActivateControl(root);
    // Done only after a deactivation or an opening, because the background may by then hold the
    // texts of another card.
    if (d.reloadback) {
        d.reloadback = 0;
        givebacktexts();
    }
    // The size is read again from the background record, which can have changed while this window
    // was inactive. The scroll bar calls after it need the current size.
    d.cardheight = peek16(HandlePtr(d.backrecord), offsetof(BackObject, height));
    d.cardwidth = peek16(HandlePtr(d.backrecord), offsetof(BackObject, width));
    resetfittingbars();
    fixbar();
    framebars();
    fillpopup(layoutstate().pen);
    penpopup(layoutstate().pen);
    droptips();
    clipup();
    ovlreset();
    clipdown();
    unlockscreen();
}

// Leaves the card record complete while another window is active: savecase packs the edited
// layer's text, and keepbacktexts then moves the background fields' texts into the card. In the
// opposite order the last typed text would be missing from the card.
void deactivate() {
    LayoutEditorData& d = mirror();
    lockscreen();
    invalbars();
    invaltool(d.tool);
    savecase();
    deletemenu(kLayoutMenu);
    deletemenu(kArrangeMenu);
    deletemenu(kObjectMenu);
    deletedummy();
    redrawmenubar();
    keepbacktexts();
    // Another card with the same background may put its texts there in the meantime, so the next
    // activation has to give this card's again.
    d.reloadback = 1;
    framebars();
    fillpopup(layoutstate().pen);
    penpopup(layoutstate().pen);
    droptips();
    ovldrawrulers();
    unlockscreen();
}

void savecase() {
    LayoutEditorData& d = mirror();
    // An index below 0 means that no bitmap is being painted.
    if (openbmap().index >= 0) {
        clipup();
        editorglobals.hooks.paint.putdownbits(openbmap().spots);
        clipdown();
    }
    putdownfield(openfield().spots);
    putdowngraph(opengraph().spots);
    // Comes after the open bitmap, field and graph are put down, and packs the text records of the
    // whole edited layer.
    putdownwerecs(d.layerspots);
    const int32_t n =
        HandleIsLive(d.layerspots) ? GetHandleSize(d.layerspots) / int32_t(sizeof(SpotRecord)) : 0;
    for (int32_t i = 0; i < n; i++) {
        const int16_t none = 0;
        // Clears the selected mark in each record directly, through a fresh HandlePtr on every
        // pass.
        std::memcpy(HandlePtr(d.layerspots) + i * sizeof(SpotRecord) + offsetof(SpotRecord, selected), &none,
                    sizeof none);
    }
    if (IsValidWindowRef(layoutstate().window)) {
        Rect view = cardview();
        InvalWindowRect(layoutstate().window, &view);
    }
}

// Choosing the layer that is already edited does nothing, so the selection and any open edit stay.
void switchsee(int16_t layer) {
    if (layer == mirror().layer) return;
    // Must run before takelayer, because savecase works on d.layerspots, which still has to be the
    // layer being left.
    savecase();
    takelayer(layer);
    buildwindmenu();
    Rect whole;
    GetWindowPortBounds(layoutstate().window, &whole);
    InvalWindowRect(layoutstate().window, &whole);
}

namespace {

// Marks both records, whichever layer is edited: text typed into a background's field is kept in
// the card, while the field itself belongs to the background.
void markchanged(const char* function, int line) {
    EditorLayoutState& st = layoutstate();
    fatal(changevir(st.project, mirror().cardid), function, line);
    fatal(changevir(st.project, mirror().backid), function, line);
}

}  // namespace

namespace {

// The Edit menu on the layer's objects, or on the bitmap being painted: Select All leaves the marquee
// tool current, Paste the selection tool of what was pasted, so that the selection can be dragged.
void editcase(int16_t item) {
    EditorLayoutState& st = layoutstate();
    spotedit(st.mirror.layerspots, item);
    clipup();
    markchanged("editcase", __LINE__);
    clipdown();
    // The palette follows the command only while a bitmap is open in paint mode; a command on
    // whole objects leaves the tool alone.
    if (st.mirror.mode != kModePaint || openbmap().index < 0) return;
    if (item == kEditSelectAll)
        forcepalette(kPaintSelectTool, st.mirror.tool);
    else if (item == kEditPaste)
        forcepalette(::mainglobals.rendering.paint.pastekind == kPastedLassoKind ? kPaintLassoTool
                                                                                 : kPaintSelectTool,
                     st.mirror.tool);
}

}  // namespace

// Loads the window's entry and data into the layout state.
void loadlayoutwindow(WindowRef window) {
    EditorLayoutState& st = layoutstate();
    SetPort(GetWindowPort(window));
    DeskEntry e;
    if (getwind(window, &e)) {
        st.kind = e.kind;
        st.window = e.window;
        st.data = e.privatedata;
        st.project = e.project;
        // Data of any other size is not copied, as it could not be a LayoutEditorData.
        if (HandleIsLive(e.privatedata) && GetHandleSize(e.privatedata) == Size(sizeof(LayoutEditorData)))
            std::memcpy(static_cast<void*>(&st.mirror), HandlePtr(e.privatedata), sizeof st.mirror);
    }
    // The pen and the text attributes are worked on outside the mirror, in the state itself, and
    // travel through savedpen and savedtext; storelayoutwindow does the reverse.
    st.pen = st.mirror.savedpen;
    st.textattrs = st.mirror.savedtext;
}

void storelayoutwindow() {
    EditorLayoutState& st = layoutstate();
    st.mirror.savedpen = st.pen;
    st.mirror.savedtext = st.textattrs;
    if (HandleIsLive(st.data) && GetHandleSize(st.data) == Size(sizeof(LayoutEditorData)))
        std::memcpy(HandlePtr(st.data), &st.mirror, sizeof st.mirror);
}

namespace {

// Runs last in each message. A request is copied to a local and cleared from the state before the
// other window's handler is called, so that a message coming back into runedit during the call
// does not send it again. The receiver gets a pointer to that local, which is valid only until the
// call returns.
void forward(WindowRef window) {
    EditorLayoutState& st = layoutstate();
    if (st.mom.target == kRevealCardBrowser || st.mom.target == kRevealMenuEditor) {
        RevealRecord r{st.mom.target, st.mom.firstid, st.mom.secondid};
        const bool cards = st.mom.target == kRevealCardBrowser;
        st.mom = LayoutReveal{};
        if (cards)
            editorglobals.hooks.windows.runcard(kMsgReveal, reinterpret_cast<intptr_t>(&r), st.mirror.opener);
        else
            editorglobals.hooks.windows.runmenu(kMsgReveal, reinterpret_cast<intptr_t>(&r), window);
        // A reveal goes before a card change: st.cycle is left as it is and is looked at again
        // after the next message.
        return;
    }
    st.mom = LayoutReveal{};
    if (st.cycle) {
        CardCycleRequest c{st.cycle, st.mirror.cardid, st.window};
        st.cycle = 0;
        editorglobals.hooks.windows.runcard(kMsgCycleCards, reinterpret_cast<intptr_t>(&c), st.mirror.opener);
    }
}

}  // namespace

int32_t runedit(int16_t message, intptr_t parameter, WindowRef window) {
    EditorLayoutState& st = layoutstate();
    int32_t result = 0;
    if (message != kMsgOpen) loadlayoutwindow(window);
    switch (message) {
    case kMsgOpen: {
        const auto* request = reinterpret_cast<const LayoutOpenRequest*>(parameter);
        // A null parameter counts as not opened.
        result = request ? editopen(request->project, request) : 1;
        break;
    }
    case kMsgClose:
        editclose(window);
        break;
    case kMsgUpdate:
        redrawcase();
        break;
    case kMsgClick:
        // The point comes packed in the parameter, vertical in the upper 16 bits and horizontal in
        // the lower: 0x00640032 is vertical 100, horizontal 50.
        handlecontrol(Point{int16_t(parameter >> 16), int16_t(parameter & 0xFFFF)});
        break;
    case kMsgResized:
        resizecase();
        break;
    case kMsgEditMenu:
        editcase(int16_t(parameter));
        break;
    case kMsgMenu5:
        alt1case(int16_t(parameter));
        break;
    case kMsgMenu6:
        spotalt2(st.mirror.layerspots, int16_t(parameter));
        clipup();
        // Arranging touches the objects of the edited layer only, so just that layer's record is
        // marked, unlike in markchanged.
        fatal(changevir(st.project, st.mirror.layerid), "runedit", __LINE__);
        clipdown();
        break;
    case kMsgMenu7:
        alt3case(int16_t(parameter));
        break;
    case kMsgSave:
        // The same order as in editclose: end the edits, then take the background's texts into the
        // card, then call updateword.
        savecase();
        keepbacktexts();
        updateword();
        break;
    case kMsgIdle:
        clipup();
        spotidle(int16_t(parameter));
        clipdown();
        break;
    case kMsgKey:
        // Key code 16 only beeps; nothing is inserted and no record is marked as changed.
        if ((parameter & 0xFF) == 16) {
            PYBeep(1);
        } else {
            clipup();
            insertkey(int16_t(parameter & 0xFF), st.mirror.layerspots);
            markchanged("runedit", __LINE__);
            clipdown();
        }
        break;
    case kMsgActivate:
        activate();
        break;
    case kMsgDeactivate:
        deactivate();
        break;
    case kMsgCursor:
        cursorcase(Point{int16_t(parameter >> 16), int16_t(parameter & 0xFFFF)});
        break;
    case kMsgMenuSetup:
        menucase();
        break;
    case kMsgDeskClick:
        savecase();
        break;
    case kMsgPrint:
        result = printcase();
        break;
    case kMsgCommandKey:
        textshort(st.mirror.layerspots, int16_t(parameter));
        clipup();
        fatal(changevir(st.project, st.mirror.layerid), "runedit", __LINE__);
        clipdown();
        break;
    case kMsgReveal:
        if (parameter) {
            const auto* r = reinterpret_cast<const RevealRecord*>(parameter);
            // The request is only noted here. forward sends it on at the end of this same message,
            // after the window's data has been stored.
            st.mom = LayoutReveal{r->target, r->firstid, r->secondid};
        }
        break;
    default:
        break;
    }
    // After a close the stored data no longer exists. In the other cases the store has to come
    // before forward, whose handlers may load another window into the same state.
    if (message != kMsgClose) storelayoutwindow();
    updatemodifieds();
    forward(window);
    return result;
}

}  // namespace pellamy::pedit
