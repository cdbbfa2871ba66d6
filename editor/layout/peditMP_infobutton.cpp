// The button info dialog (see peditMP_info.h): a button's name, style, flags, native-control values,
// orientation, size, bevel settings, icon, shadow, rectangle and user properties.
#include "editor/canvas/appearMP.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_info_own.h"
#include "runtime/objectrefs/ctlstyleRT.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

constexpr int16_t kButtonRect = 4, kButtonShadow = 5, kButtonIcon = 6, kButtonProps = 7, kButtonName = 18,
                  kStylePopup = 19, kMinItem = 31, kValueItem = 32, kMaxItem = 33, kTicksItem = 37,
                  kViewItem = 39, kOffsetItem = 59, kSharedItem = 60;
constexpr int16_t kRectangleButton = 200, kRoundRect = 201, kPolygonButton = 202, kRadio = 203,
                  kCheckBox = 204, kBevel = 205, kSlider = 209, kTabs = 210, kScrollBar = 213,
                  kProgressBar = 214, kIndeterminate = 215, kPopupArrow = 222, kCombobox = 231,
                  kSearchField = 232;
// No check box stands for kNativeFlag: showhidebtninfo derives it from the style. kNotSharedFlag
// is stored inverted, so item 60 is checked when the bit is clear, and the flag table leaves it
// out.
constexpr uint32_t kNativeFlag = 0x200000, kNotSharedFlag = 0x800000;

// The check boxes and their flag bits (item 60, shared hilite, is the inverse of its bit).
constexpr FlagCheck kButtonFlags[] = {{8, 0x80},        {9, 0x200},    {10, 0x400},     {11, 0x4},
                                      {12, 0x2},        {13, 0x1},     {14, 0x10000},   {15, 0x20000},
                                      {16, 0x10000000}, {17, 0x40000}, {28, 0x8000000}, {29, 0x8000},
                                      {30, 0x1000000}};

// The style pop-up: each menu item's style (0 for the separators).
constexpr int16_t kPopupStyles[] = {200, 202, 0,   201, 205, 207, 0,   204, 203, 206, 222,
                                    212, 219, 0,   209, 210, 230, 217, 231, 232, 213, 0,
                                    214, 215, 216, 218, 0,   223, 220, 221, 211};
constexpr int16_t kPopupCount = int16_t(sizeof kPopupStyles / sizeof kPopupStyles[0]);
// These names run parallel to kPopupStyles, with "-" where the style is 0. The assertion below
// compares only the lengths, so a style inserted in one list must go in at the same position in
// the other.
constexpr const char* kPopupNames[] = {"rectangle",
                                       "polygon",
                                       "-",
                                       "roundRect",
                                       "bevel",
                                       "round",
                                       "-",
                                       "checkBox",
                                       "radioButton",
                                       "popupMenu",
                                       "popupArrow",
                                       "disclosure",
                                       "disclosureTriangle",
                                       "-",
                                       "slider",
                                       "tabs",
                                       "segmented",
                                       "littleArrows",
                                       "combobox",
                                       "searchfield",
                                       "scrollBar",
                                       "-",
                                       "progressBar",
                                       "indeterminateBar",
                                       "relevanceBar",
                                       "chasingArrows",
                                       "-",
                                       "placard",
                                       "primaryGroup",
                                       "secondaryGroup",
                                       "imageWell"};
static_assert(sizeof kPopupNames / sizeof kPopupNames[0] == sizeof kPopupStyles / sizeof kPopupStyles[0]);

// Menu items count from 1, so the slider, 209, at index 14 is item 15. A style the menu does not
// list gives 0.
int16_t popupitem(int16_t style) {
    for (int16_t i = 0; i < kPopupCount; i++)
        if (kPopupStyles[i] == style) return int16_t(i + 1);
    return 0;
}
// The inverse of popupitem. An item out of range gives 0 just as a separator does, so callers can
// test both cases at once.
int16_t popupstyle(int16_t item) {
    return item >= 1 && item <= kPopupCount ? kPopupStyles[item - 1] : int16_t(0);
}

bool among(int16_t style, std::initializer_list<int16_t> styles) {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}
bool inrange(int16_t style, int16_t first, int16_t last) {
    return style >= first && style <= last;
}

// The styles that hide the icon button, and those with a size pair.
bool hidesicon(int16_t t) {
    // Used twice: to hide the icon button, and to ignore its item should the dialog still report
    // it.
    return among(t, {203, 204, 206, 209, 210, 230, 231, 232}) || inrange(t, 212, 223);
}
// Decides both whether radios 53 and 54 are shown and whether a size is written on confirming, so
// the two cannot disagree.
bool hassizepair(int16_t t) {
    return among(t, {203, 204, 207, 209, 210, 212, 213, 214, 215, 222, 231, 232});
}
// A control style: a button style other than the plain ones.
bool controlstyle(int16_t t) {
    // Wider than typeisversion4: it also takes 208, 224 and 227 to 229. It governs which styles
    // store the control values, not which carry the native flag.
    return inrange(t, 201, 232) && t != kPolygonButton;
}
// A style the conversion starts from: a plain button, a graphic or a field.
bool plainornotbutton(int16_t t) {
    // Here 100 to 108 are the graphic styles and 300 to 303 the field styles. An object coming
    // from any of these has no control settings worth keeping, so dlogbutton gives it the new
    // style's defaults.
    return t == kRectangleButton || t == kPolygonButton || inrange(t, 100, 108) || inrange(t, 300, 303);
}

// The orientation radios of tabs and popup arrows: north, east, south, west, and their codes.
constexpr int16_t kTabCodes[4] = {0, 2, 1, 3}, kArrowCodes[4] = {2, 0, 3, 1};
// The slider's radios 42 to 44 and their orientations; the bevel styles and behaviours.
constexpr int16_t kSliderCodes[3] = {1, 2, 0};
// In the order of radios 55 to 58, so the index of the chosen radio picks the behaviour; 58 is the
// pop-up.
constexpr int16_t kBevelBehaviours[4] = {kBevelPush, kBevelSticky, kBevelToggle, kBevelPopup};

// Turns a stored code into the index of its radio. Orientation 1 on tabs is found at index 2 of
// kTabCodes, which makes radio 47. An unknown code falls back to the first radio, so one of the
// group is always chosen.
int16_t radiofor(const int16_t* codes, int16_t n, int16_t code) {
    for (int16_t i = 0; i < n; i++)
        if (codes[i] == code) return i;
    return 0;
}

// The same record seen as bytes, for the accessors that work by offset. Writes through it and
// through the struct's fields reach the same memory.
uint8_t* raw(SpotRecord* s) {
    return reinterpret_cast<uint8_t*>(s);
}

// Covers items 31 to 36: the minimum, value and maximum fields and the three items after them.
// Showing and enabling are separate so that a style can show the values dimmed.
void valueitems(InfoDialog* d, bool shown, bool on) {
    for (int16_t n = kMinItem; n <= kMinItem + 5; n++) {
        showinfo(d, n, shown);
        enableinfo(d, n, on);
    }
}

// Builds the closed outline of a rectangle: a size word, the bounding box at byte 2 and five
// points from byte 10, 30 bytes in all. The fifth point repeats the first. The caller owns the
// handle; it is nil when there is no memory.
Handle rectpolygon(const Rect& r) {
    constexpr int16_t kSize = 10 + 4 * 5;
    Handle poly = NewHandle(kSize);
    if (!HandleIsLive(poly)) return nilhandle;
    uint8_t* p = HandlePtr(poly);
    poke16(p, 0, kSize);
    std::memcpy(p + 2, &r, sizeof r);
    const Point corners[5] = {
        {r.top, r.left}, {r.top, r.right}, {r.bottom, r.right}, {r.bottom, r.left}, {r.top, r.left}};
    // Each point is the vertical word, then the horizontal one. For the rectangle 200,260,230,360
    // the points are (200,260), (200,360), (230,360), (230,260) and (200,260) again.
    for (int i = 0; i < 5; i++) {
        poke16(p, size_t(10 + 4 * i), corners[i].v);
        poke16(p, size_t(12 + 4 * i), corners[i].h);
    }
    return poly;
}

}  // namespace

bool typeisversion4(int16_t t) {
    return among(t, {201, 225, 226}) || inrange(t, 203, 207) || inrange(t, 209, 223) || inrange(t, 230, 232);
}

// Runs once when the dialog opens and again after each style choice. It sets the radios from what
// the copy has stored, so a radio clicked before a style change, and not stored yet, goes back to
// the copy's value.
void showhidebtninfo(InfoDialog* d, SpotRecord* s, bool background) {
    const int16_t t = s->style;
    enableinfo(d, 30, t == kRoundRect || t > kPolygonButton);
    // Three outcomes for the value items: shown and enabled (slider 209), shown but dimmed (bevel
    // 205), or hidden when the style is in neither list (rectangle 200).
    const bool values = among(t, {206, 209, 210, 212, 213, 214, 216, 217, 219, 220, 221, 230});
    const bool dimmed = among(t, {201, 203, 204, 205, 211, 215, 218, 223, 231, 232});
    valueitems(d, values || dimmed, values);
    showinfo(d, 17, t == kRadio || t == kCheckBox);
    showinfo(d, 29, t == kRectangleButton || t == kBevel);
    showinfo(d, 9, t == kRoundRect);
    enableinfo(d, 10, among(t, {200, 201, 205, 206}));
    showinfo(d, kViewItem, t == kScrollBar);
    showinfo(d, 40, t == kScrollBar);
    for (const int16_t n : {37, 38, 42, 43, 44}) showinfo(d, n, t == kSlider);
    for (int16_t n = 45; n <= 48; n++) showinfo(d, n, t == kTabs || t == kPopupArrow);
    showinfo(d, 53, hassizepair(t));
    showinfo(d, 54, hassizepair(t));
    for (const int16_t n : {49, 50, 51, 52, 55, 56, 57, 58, 59}) showinfo(d, n, t == kBevel);
    enableinfo(d, kButtonShadow, t == kRectangleButton || t == kPolygonButton);
    showinfo(d, kButtonIcon, !hidesicon(t));
    enableinfo(d, kSharedItem, background);

    const uint8_t* b = raw(s);
    if (t == kSlider) doradio(d, 42, 44, int16_t(42 + radiofor(kSliderCodes, 3, getOrientation(b))));
    if (t == kTabs || t == kPopupArrow)
        doradio(d, 45, 48,
                int16_t(45 + radiofor(t == kTabs ? kTabCodes : kArrowCodes, 4, getOrientation(b))));
    if (hassizepair(t)) {
        // The size code is two bits of the control style word. Code 1 means small for most styles,
        // but the two progress bars count everything except 2 as small, so code 0 selects radio 53
        // for them and 54 for the others.
        const int16_t size = int16_t((controlstyleword(b) >> 8) & 3);
        const bool small = t == kProgressBar || t == kIndeterminate ? size != 2 : size == 1;
        doradio(d, 53, 54, small ? 53 : 54);
    }
    if (t == kBevel) {
        const int16_t bevel = getBevelStyle(s);
        doradio(d, 49, 52, int16_t(49 + (bevel >= 0 && bevel <= 3 ? bevel : 0)));
        doradio(d, 55, 58, int16_t(55 + radiofor(kBevelBehaviours, 4, getBevelBtnBehavior(s))));
    }
    // Must follow every style change: the shadow button's case in dlogbutton tests this flag, and
    // takechecks later carries it into the final flags.
    s->flags =
        int32_t(typeisversion4(t) ? uint32_t(s->flags) | kNativeFlag : uint32_t(s->flags) & ~kNativeFlag);
}

// Style and rectangle change the copy while the dialog runs; icon, shadow and user properties are
// kept beside it; checks, numbers and radios stay in the dialog's items until it is confirmed.
// After item 2 the copy may still hold a changed rectangle, so the caller must not store it.
int16_t dlogbutton(SpotRecord* copy, int32_t number, bool background) {
    InfoDialog d;
    // Nothing has been allocated yet, so a dialog that cannot be loaded ends as a cancel with
    // nothing to release.
    if (!loadinfodialog(kButtonInfoDialog, &d)) return kInfoDrop;
    infoparams(&d, *copy, number, std::string());
    shownname(&d, kButtonName, copy);
    DialogItem* popup = infoitem(&d, kStylePopup);
    for (const char* name : kPopupNames) popup->lines.emplace_back(name);
    popup->minimum = 1;
    popup->maximum = kPopupCount;
    popup->definition = kDialogPopupDefinition;
    popup->value = popupitem(copy->style);
    const uint32_t flags = uint32_t(copy->flags);
    showchecks(&d, kButtonFlags, flags);
    setinfovalue(&d, kOffsetItem, getBevelButtonOffsetContent(copy) ? 1 : 0);
    setinfovalue(&d, kSharedItem, (flags & kNotSharedFlag) ? 0 : 1);
    const uint8_t* b = raw(copy);
    setinfotext(&d, kMinItem, std::to_string(peek16(b, spotcontrolminoff)));
    setinfotext(&d, kValueItem, std::to_string(peek16(b, spotcontrolvalueoff)));
    setinfotext(&d, kMaxItem, std::to_string(peek16(b, spotcontrolmaxoff)));
    setinfotext(&d, kTicksItem, std::to_string(b[spottickmarksoff]));
    setinfotext(&d, kViewItem, std::to_string(peek16(b, spotviewsizeoff)));
    // Taken before the loop, since the pop-up writes into copy->style. It restores the style on a
    // cancel and decides below which conversions are needed.
    const int16_t oldstyle = copy->style;
    showhidebtninfo(&d, copy, background);
    // For a button the record's mode word holds the shadow style and the shadow word its depth.
    // The choosers work on these locals, which reach the copy only at the end.
    int16_t mode = peek16(b, spotmodeoff), shadow = peek16(b, spotshadowoff);
    int32_t icon = peek32(b, spoticonidoff);
    Handle props = copyprops(*copy);

    int16_t item = 0;
    for (;;) {
        // Read before the modal step, because afterwards the item already holds whatever was
        // chosen.
        const int16_t shownitem = infovalue(&d, kStylePopup);
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoConfirm || item == kInfoDrop || item == kInfoScript) break;
        switch (item) {
        case kButtonRect:
            dlogrect(copy, 1);
            break;
        case kButtonShadow:
            if ((uint32_t(copy->flags) & kNativeFlag) == 0) dlogshad(&mode, &shadow);
            break;
        case kButtonIcon:
            if (!hidesicon(copy->style)) dlogicon(&icon);
            break;
        case kButtonProps:
            editprops(copy, props);
            break;
        case kStylePopup:
            // A click that chose nothing (the pop-up pressed on a display) steps to the next style.
            if (popup->value == shownitem) {
                int16_t next = shownitem;
                // Wraps from item 31 to 1 and skips the separators: from polygon, item 2, it
                // passes item 3 and stops at roundRect, item 4.
                do next = int16_t(next % kPopupCount + 1);
                while (popupstyle(next) == 0);
                popup->value = next;
            }
            copy->style = popupstyle(popup->value);
            showhidebtninfo(&d, copy, background);
            break;
        default:
            // Check boxes are recognised by their kind, so a new one needs no case here. Radios
            // need their group's range, since choosing one must clear the others.
            if (const DialogItem* it = infoitem(&d, item); it && ItemKind(*it) == kItemCheckBox)
                toggleinfo(&d, item);
            else if (item >= 42 && item <= 44)
                doradio(&d, 42, 44, item);
            else if (item >= 45 && item <= 48)
                doradio(&d, 45, 48, item);
            else if (item >= 49 && item <= 52)
                doradio(&d, 49, 52, item);
            else if (item == 53 || item == 54)
                doradio(&d, 53, 54, item);
            else if (item >= 55 && item <= 58)
                doradio(&d, 55, 58, item);
            break;
        }
    }
    // The name handle that shownname may have created is dropped if still empty, and the property
    // copy is released; neither may outlive a cancel.
    if (item == kInfoDrop) {
        copy->style = oldstyle;
        dropemptyname(copy);
        releaseprops(props);
        return item;
    }

    // Starts from the copy's present flags, not those read at the start, so the native bit set for
    // the new style survives along with the other bits that have no box.
    uint32_t newflags = takechecks(&d, kButtonFlags, uint32_t(copy->flags));
    newflags = infovalue(&d, kSharedItem) ? newflags & ~kNotSharedFlag : newflags | kNotSharedFlag;
    copy->flags = int32_t(newflags);
    const int16_t style = popupstyle(infovalue(&d, kStylePopup));
    dumpspotcontrol(copy);
    uint8_t* w = raw(copy);
    // A polygon button leaving its style takes its rectangle from the polygon's bounding box,
    // bytes 2 to 9, hence the test for 10 bytes. This must wait until after the cancel branch: the
    // copy carries the same handle as the object, which still needs it when nothing changes.
    if (oldstyle == kPolygonButton && style != kPolygonButton) {
        Handle poly = spotslot(*copy, offsetof(SpotRecord, contents));
        if (HandleIsLive(poly) && GetHandleSize(poly) >= 10) {
            Rect box;
            std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
            copy->bounds = RectBE{box.top, box.left, box.bottom, box.right};
        }
        if (HandleIsLive(poly)) DisposeHandle(poly);
        setspotslot(*copy, offsetof(SpotRecord, contents), nilhandle);
    } else if (oldstyle != kPolygonButton && style == kPolygonButton) {
        // Uses the copy's present bounds, so a rectangle changed in this same dialog shapes the
        // new polygon.
        const Rect r{copy->bounds.top, copy->bounds.left, copy->bounds.bottom, copy->bounds.right};
        setspotslot(*copy, offsetof(SpotRecord, contents), rectpolygon(r));
    }
    copy->style = style;
    // The user properties go in before the bevel behaviour, which keeps a pop-up bevel's "popupData"
    // among them.
    takeprops(copy, props);
    if (controlstyle(style)) {
        poke16(w, spotcontrolminoff, int16_t(infonumber(&d, kMinItem)));
        poke16(w, spotcontrolvalueoff, int16_t(infonumber(&d, kValueItem)));
        poke16(w, spotcontrolmaxoff, int16_t(infonumber(&d, kMaxItem)));
        // The tick marks have a single byte, so only the low eight bits are kept: 300 would be
        // stored as 44.
        w[spottickmarksoff] = uint8_t(infonumber(&d, kTicksItem) & 0xFF);
        poke16(w, spotviewsizeoff, int16_t(infonumber(&d, kViewItem)));
        if (style == kTabs || style == kPopupArrow) {
            const int16_t r = chosenradio(&d, 45, 48);
            setOrientation(w, (style == kTabs ? kTabCodes : kArrowCodes)[r]);
        }
        if (style == kBevel) {
            setBevelStyle(copy, chosenradio(&d, 49, 52));
            setBevelBtnBehavior(copy, kBevelBehaviours[chosenradio(&d, 55, 58)]);
            setBevelButtonOffsetContent(copy, infovalue(&d, kOffsetItem));
        }
        if (style == kSlider) setOrientation(w, kSliderCodes[chosenradio(&d, 42, 44)]);
        if (hassizepair(style)) {
            const bool small = infovalue(&d, 53) != 0;
            // Writes the codes showhidebtninfo reads back: 1 for small; for large, 2 on the two
            // progress bars and 0 elsewhere.
            setTabOrArrowOrBtnSize(w, small ? 1 : (style == kProgressBar || style == kIndeterminate ? 2 : 0));
            if (style == kSearchField || style == kCombobox) {
                // These two styles have fixed heights, which override the one set in the rectangle
                // dialog. A small combo box with its top at 200 gets its bottom at 218.
                const int16_t high = style == kSearchField ? (small ? 19 : 22) : (small ? 18 : 21);
                copy->bounds.bottom = int16_t(copy->bounds.top + high);
            }
        }
        // Comes after the typed numbers on purpose: a plain button turned into a slider with 999
        // typed as maximum ends with the slider's own maximum. Going from one control style to
        // another skips this, so the typed numbers stay.
        if (plainornotbutton(oldstyle)) make4spot(w);
    } else if ((style == kRectangleButton || style == kPolygonButton) && controlstyle(oldstyle)) {
        make3spot(w);
    }
    takename(&d, kButtonName, copy);
    // Written after the conversions, so icon, shadow style and depth end as the dialog had them,
    // whatever make4spot or make3spot put in these fields.
    poke32(w, spoticonidoff, icon);
    poke16(w, spotmodeoff, mode);
    poke16(w, spotshadowoff, shadow);
    // takeprops has already copied the list into the object, so the working copy is released on
    // this path too.
    releaseprops(props);
    return item;
}

}  // namespace pellamy::pedit
