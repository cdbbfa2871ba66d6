// The layout window's menus and the find-objects search (see peditMP_menu.h).
#include "editor/layout/peditMP_menu.h"

#include "editor/core/fatalMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_arrange.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_flip.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/menusMP.h"
#include "editor/store/cacheMP.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/types/layouts.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy::pedit {

namespace {

// Carries out the commands of the layout and object options menus, sets the marks and texts of the
// window's menus, and searches the edited layer for objects. Commands and marks share the state in
// mirror(): a view choice stored by alt1case is what menucase checks when it next runs. In a
// search, the dialog gathers object kinds, search kind and text, and findobjects walks the spot
// records and changes their selection at once, while the dialog is still up. The choices stay in
// the layout state and fill the dialog when it opens again.
constexpr const char* kModule = "peditMP_menu";
// The menus of a layout window, the Edit menus of the two layers and the layer-dependent texts of the
// layout menu's view items (list 1004: 25 to 27 for the card, 28 to 30 for the background).
constexpr int16_t kCardEditMenu = 26, kBackEditMenu = 27;
constexpr int16_t kViewTexts = 1004, kCardViewTexts = 25, kBackViewTexts = 28;
// The File menu's enabled items while a layout window is in front (bit 0 the menu, bit n item n).
constexpr uint32_t kLayoutFileFlags = 0x6DF7FF;
// A script's editing trailer: a script of this size or less has no text.
constexpr int32_t kScriptTail = 24;
constexpr int16_t kBitmapStyle = 105;
// The beep of a search that found nothing.
constexpr int16_t kNothingFoundBeep = 5;

// The list is a packed array of SpotRecord without a stored count, so the count comes from the
// handle's size. A dead handle counts as an empty list, which lets callers loop without a test of
// their own.
int32_t layercount(Handle spots) {
    return HandleIsLive(spots) ? GetHandleSize(spots) / int32_t(sizeof(SpotRecord)) : 0;
}

// Copies the handle's bytes without the last `drop` ones. A script of exactly 24 bytes read with a
// drop of 24 gives an empty string, as does a dead handle. Since the result is a copy, it stays
// valid if the handle's block moves.
std::string text(Handle h, int32_t drop = 0) {
    if (!HandleIsLive(h)) return std::string();
    const int32_t n = GetHandleSize(h) - drop;
    return n > 0 ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(n)) : std::string();
}
// Compares without regard to case by lowering copies of both strings byte by byte. An empty search
// text is found in everything.
bool contains(const std::string& in, const std::string& what) {
    if (what.empty()) return true;
    // The cast to uint8_t matters: tolower takes only unsigned char values or EOF, and a character
    // above 127 could be negative as a plain char.
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(uint8_t(c)));
        return s;
    };
    return lower(in).find(lower(what)) != std::string::npos;
}

}  // namespace

// Branches that return early do without the redraw of the whole window at the end; only the
// otherview choice and the hidden-objects switch fall through to it.
void alt1case(int16_t item) {
    LayoutEditorData& d = mirror();
    if (item == kItemSwitchLayer) {
        // The undo run is ended while the old layer is still the edited one, before switchsee
        // changes it.
        endundorun();
        switchsee(d.layer == kLayerBackground ? kLayerCard : kLayerBackground);
        return;
    }
    if (item >= kItemFirstMode && item <= kItemLastMode) {
        switchmode(item);
        return;
    }
    if (item >= kItemFirstCard && item <= kItemLastCard) {
        layoutstate().cycle = item;
        return;
    }
    if (item >= kItemOtherHidden && item <= kItemOtherShown) {
        d.otherview = item;
    } else if (item == kItemShowHidden) {
        if (d.showhidden == kShowHidden) {
            // savecase runs while hidden objects still count as shown; the flag is cleared only
            // afterwards. Turning them on needs no such step.
            savecase();
            d.showhidden = kFlagOff;
        } else {
            d.showhidden = kShowHidden;
        }
    } else if (item == kItemCrosshair) {
        if (d.crosshair == kCrosshairOn) {
            // The overlay is taken down while the flag still says on. Switching on goes the other
            // way round, with the flag set before ovlshow.
            ovlshow(false);
            d.crosshair = kFlagOff;
            return;
        }
        d.crosshair = kCrosshairOn;
        ovlshow(true);
        Rect grown = cardview();
        // Grown by one pixel on each side, so that the card view's border is redrawn too.
        InsetRect(&grown, -1, -1);
        InvalWindowRect(layoutstate().window, &grown);
        clipup();
        Point mouse;
        GetMouse(&mouse);
        GlobalToLocal(GetWindowPort(layoutstate().window), &mouse);
        // Draws the guides at once at the mouse, without waiting for it to move. The rectangle has
        // no width or height: top and bottom are both mouse.v, left and right both mouse.h.
        ovlshowguides(nilhandle, 0, Rect{mouse.v, mouse.h, mouse.v, mouse.h}, false);
        clipdown();
        return;
    } else {
        return;
    }
    Rect whole{};
    GetWindowPortBounds(layoutstate().window, &whole);
    InvalWindowRect(layoutstate().window, &whole);
}

// The find command changes only the selection, so it returns before the layer is marked as
// changed.
void alt3case(int16_t item) {
    if (item == kItemFindObjects) {
        findobjectsdialog();
        return;
    }
    // A cancelled dialog or a change of the view only leaves the layer as it was: no change to save.
    if (!spotalt3(mirror().layerspots, item)) return;
    clipup();
    checkerr(changevir(layoutstate().project, mirror().layerid), kModule, "alt3case", __LINE__);
    clipdown();
}

// Each menu is looked up and skipped when absent, so this can run while some of them are not in
// the menu bar. The Edit menu must be installed first, because the key modifiers and spoteditflags
// apply to the one now in place.
void menucase() {
    const LayoutEditorData& d = mirror();
    const bool back = d.layer == kLayerBackground;
    installmenu(back ? kBackEditMenu : kCardEditMenu, kEditMenu);
    // Redo and the layer's script and info take their keys with option (Control-I is the objects'
    // info, option-Control-I the layer's); the File menu's Import Graphic gives up Control-I here, so
    // that the key does one thing, the one the Edit menu shows.
    if (MenuRef edit = GetMenuHandle(kEditMenu))
        for (const int16_t item : {kEditRedo, kEditLayerScript, kEditLayerInfo})
            SetMenuItemModifiers(edit, item, kMenuOptionModifier);
    checkwindow(layoutstate().window);
    if (MenuRef file = GetMenuHandle(kFileMenu)) {
        // Bits 11, 17 and 20 are clear, so those items are off, while the others up to 22 are on.
        // The calls for single items follow, so that this sweep does not overwrite what they set.
        applymenuflags(file, kLayoutFileFlags);
        SetItemCmd(file, kFileImportGraphic, 0);
    }
    const ProjectContext* project = layoutstate().project;
    // Without a project the item is passed 1, the same as for a project that can be modified.
    setsaveitem(project && project->store.cantmodify ? 0 : 1);
    setsaveasitem(1);
    setrunitem();
    filemodifiers();
    if (MenuRef layout = GetMenuHandle(kLayoutMenu)) {
        CheckMenuItem(layout, kItemSwitchLayer, back);
        for (int16_t i = kItemFirstMode; i <= kItemLastMode; i++) CheckMenuItem(layout, i, i == d.mode);
        for (int16_t i = kItemOtherHidden; i <= kItemOtherShown; i++) {
            CheckMenuItem(layout, i, i == d.otherview);
            Str255 label;
            // The three view items map onto three consecutive texts: item 10 takes text 25 + 10 -
            // 9 = 26 on the card and 28 + 10 - 9 = 29 on the background. An empty text leaves the
            // item as it reads.
            editorstring(kViewTexts, int16_t((back ? kBackViewTexts : kCardViewTexts) + i - kItemOtherHidden),
                         label);
            if (label[0]) SetMenuItemText(layout, i, label);
        }
        CheckMenuItem(layout, kItemShowHidden, d.showhidden == kShowHidden);
        CheckMenuItem(layout, kItemCrosshair, d.crosshair == kCrosshairOn);
    }
    // The item count doubles as the number of the last item, which is the one enabled.
    if (MenuRef windows = GetMenuHandle(kWindowMenu)) EnableMenuItem(windows, CountMenuItems(windows));
    if (MenuRef edit = GetMenuHandle(kEditMenu)) spoteditflags(d.layerspots, edit);
    if (MenuRef arrange = GetMenuHandle(kArrangeMenu)) spotalt2flags(d.layerspots, arrange);
    if (MenuRef options = GetMenuHandle(kObjectMenu)) spotalt3flags(d.layerspots, options);
    for (int16_t id : {kFileMenu, kLayoutMenu})
        if (MenuRef menu = GetMenuHandle(id)) asianizeMenuEllipses(menu);
}

// A range test that relies on the order of the search kinds: 7 to 10 use the text, 11 and 12 do
// not.
bool findtextshown(int16_t search) {
    return search >= kSearchName && search <= kSearchScript;
}

// Name, number and id need some text. From kSearchScript up an empty text is accepted; a script
// search then finds each object that has a script.
bool findokenabled(int16_t kinds, int16_t search, ConstStr255Param text) {
    if ((kinds & kFindAll) == 0) return false;
    return search >= kSearchScript || (text && text[0] > 0);
}

// Gives each object it examines a new state, selected or not, so a search replaces the earlier
// selection instead of adding to it. Zero for the kinds or the search kind stands for the default,
// all kinds or by name.
int32_t findobjects(Handle spots, int16_t kinds, int16_t search, ConstStr255Param searchtext, bool showhidden,
                    int32_t defaultbutton) {
    if (kinds == 0) kinds = kFindAll;
    if (search == 0) search = kSearchName;
    const std::string wanted(reinterpret_cast<const char*>(searchtext + 1), searchtext[0]);
    // Text that is not a number gives 0. No object has number 0, since the counts start at 1.
    const long number = std::strtol(wanted.c_str(), nullptr, 10);
    int32_t counts[3] = {0, 0, 0}, selected = 0;
    for (int32_t i = 0; i < layercount(spots); i++) {
        // The record's address is worked out anew on each pass and not kept across selone.
        uint8_t* s = HandlePtr(spots) + i * sizeof(SpotRecord);
        const int16_t kind = peek16(s, offsetof(SpotRecord, kind)),
                      style = peek16(s, offsetof(SpotRecord, style));
        if (kind < 0 || kind > 2) continue;
        // Objects are numbered within their own kind, and counted before the hidden and kind tests
        // so that a filter does not shift the numbers. In a list of button, field, button, the
        // second button is number 2. Graphics and bitmaps share one count.
        const int32_t within = ++counts[kind];
        if ((peek32(s, offsetof(SpotRecord, flags)) & 1) == 0 && !showhidden) continue;
        const int16_t bit = kind == spotgraphic  ? (style == kBitmapStyle ? kFindBitmaps : kFindGraphics)
                            : kind == spotbutton ? kFindButtons
                                                 : kFindFields;
        bool match = false;
        if (kinds & bit) {
            const Handle script = peekhandle(s, offsetof(SpotRecord, script));
            const int32_t scriptsize = HandleIsLive(script) ? GetHandleSize(script) : 0;
            // A button's script counts only when it is larger than a default button script, other
            // scripts when they are larger than their 24-byte trailer.
            const bool hasscript = scriptsize > (kind == spotbutton ? defaultbutton : kScriptTail);
            switch (search) {
            case kSearchName:
                match = contains(text(peekhandle(s, offsetof(SpotRecord, name))), wanted);
                break;
            case kSearchNumber:
                match = within == number;
                break;
            case kSearchId:
                match = peek32(s, offsetof(SpotRecord, id)) == number;
                break;
            case kSearchScript:
                match = hasscript && (wanted.empty() || contains(text(script, kScriptTail), wanted));
                break;
            case kSearchNoScript:
                match = !hasscript;
                break;
            case kSearchEvery:
                match = true;
                break;
            default:
                break;
            }
        }
        if (match) {
            selone(spots, i);
            selected++;
        } else {
            const int16_t none = 0;
            std::memcpy(s + offsetof(SpotRecord, selected), &none, sizeof none);
        }
    }
    return selected;
}

namespace {

// The find dialog: Find, the kinds' check boxes (bits 1, 2, 4, 8 in item order), the search kinds'
// radios, the search text and its label (item search kind + 12 of list 1003).
constexpr int16_t kFindDialog = 1950, kFindFirstKind = 3, kFindLastKind = 6, kFindText = 13, kFindLabel = 14,
                  kFindLabels = 1003, kFindLabelOffset = 12;

struct FindRun {
    int16_t search;
    int32_t defaultbutton;
};

// Item 3 gives bit 0 and item 6 bit 3, so ticks on items 3 and 5 make 1 + 4 = 5, graphics and
// buttons.
int16_t checkedkinds(BrowserDialog* d) {
    int16_t kinds = 0;
    for (int16_t i = kFindFirstKind; i <= kFindLastKind; i++)
        if (dialogitem(d, i).value) kinds = int16_t(kinds | (1 << (i - kFindFirstKind)));
    return kinds;
}

// Keeps Find and the search text with its label consistent with the choices.
void setup(BrowserDialog* d) {
    const int16_t search = static_cast<FindRun*>(d->context)->search;
    Str255 text;
    getdialogtext(d, kFindText, text);
    enableitem(d, kInfoOK, findokenabled(checkedkinds(d), search, text));
    const bool shown = findtextshown(search);
    showinfo(d, kFindText, shown);
    showinfo(d, kFindLabel, shown);
    if (shown) {
        Str255 label;
        editorstring(kFindLabels, int16_t(search + kFindLabelOffset), label);
        setinfotext(d, kFindLabel, std::string(reinterpret_cast<const char*>(label + 1), label[0]));
    }
}

// Returning true ends the dialog. The search kinds are also the radios' item numbers, so the item
// hit is stored as it is. Other hits than Cancel and Find refresh the dialog and keep it open.
bool findhit(BrowserDialog* d, int16_t item) {
    auto* run = static_cast<FindRun*>(d->context);
    EditorLayoutState& st = layoutstate();
    if (item == kInfoCancel) return true;
    if (item >= kSearchName && item <= kSearchEvery) {
        run->search = item;
        chooseradio(d, item, kSearchName, kSearchEvery);
    }
    if (item != kInfoOK) {
        setup(d);
        return false;
    }
    const int16_t kinds = checkedkinds(d);
    Str255 text;
    getdialogtext(d, kFindText, text);
    // Tested again on the hit itself, so the search does not rely on the button having been
    // disabled.
    if (!findokenabled(kinds, run->search, text)) return false;
    st.objectype = kinds;
    st.searchtype = run->search;
    // A Pascal string: the length byte is copied along with the characters, so "abc" takes 4
    // bytes.
    std::memcpy(st.searchstring, text, size_t(text[0]) + 1);
    if (findobjects(st.mirror.layerspots, kinds, run->search, text, st.mirror.showhidden == kShowHidden,
                    run->defaultbutton) > 0)
        return true;
    PYBeep(kNothingFoundBeep);
    return false;
}

}  // namespace

// Where an object's selection state lies in its record.
constexpr size_t kSelectedAt = offsetof(SpotRecord, selected);

void findobjectsdialog() {
    EditorLayoutState& st = layoutstate();
    if (st.objectype == 0) st.objectype = kFindAll;
    if (st.searchtype == 0) st.searchtype = kSearchName;
    // A button script is made just to measure it and is disposed of right away. If none can be
    // made, the trailer size serves instead.
    const Handle button = newscript(kScriptButton);
    FindRun run{st.searchtype, HandleIsLive(button) ? GetHandleSize(button) : kScriptTail};
    if (HandleIsLive(button)) DisposeHandle(button);
    BrowserDialog d;
    if (!loadbrowserdialog(kFindDialog, &d)) return;
    // `run` lives on this function's stack, which is enough because runbrowserdialog returns
    // before it goes out of scope.
    d.context = &run;
    d.hit = findhit;
    for (int16_t i = kFindFirstKind; i <= kFindLastKind; i++)
        dialogitem(&d, i).value = (st.objectype >> (i - kFindFirstKind)) & 1;
    chooseradio(&d, run.search, kSearchName, kSearchEvery);
    if (st.searchstring[0]) setdialogtext(&d, kFindText, st.searchstring);
    setup(&d);
    // A search that found nothing deselected the layer's objects; Cancel gives their selection back.
    std::vector<int16_t> before;
    for (int32_t i = 0; i < layercount(st.mirror.layerspots); i++)
        before.push_back(peek16(HandlePtr(st.mirror.layerspots) + i * sizeof(SpotRecord), kSelectedAt));
    // The size test keeps the restore within the saved states if the list has grown meanwhile.
    if (runbrowserdialog(&d) != kInfoOK)
        for (int32_t i = 0; i < layercount(st.mirror.layerspots) && size_t(i) < before.size(); i++)
            std::memcpy(HandlePtr(st.mirror.layerspots) + i * sizeof(SpotRecord) + kSelectedAt,
                        &before[size_t(i)], sizeof(int16_t));
    Rect view = cardview();
    InvalWindowRect(st.window, &view);
}

}  // namespace pellamy::pedit
