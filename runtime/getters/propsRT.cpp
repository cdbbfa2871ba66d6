// The properties lists (see propsRT.h).
#include "runtime/getters/propsRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/getters/flagpropRT.h"
#include "runtime/getters/geompropRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each line of a list ends with a carriage return, the line end of classic Mac text, and not with
// a newline.
constexpr char kReturn = '\r';

// A list being built: each line is "name,value"; a failed growth is remembered and answered as 37.
class Lines {
  public:
    // If the empty handle cannot be made, the object still stands but is marked failed: later
    // lines are dropped without a word and answer reports the error once at the end. Builders can
    // thus write line after line without testing.
    Lines() : h(DebugNewHandle(0)), failed(!HandleIsLive(h)) {}
    // The buffer goes away with the object, so a builder may return early on an error and the
    // half-built list is released with it.
    ~Lines() {
        if (HandleIsLive(h)) DebugDisposeHandle(h);
    }
    // A copy would hold the same handle, and both destructors would dispose of it.
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    // The length is given explicitly, so a value may be empty or contain any byte. An empty value
    // still yields its line, "name," and a return, which keeps the set of names the same whatever
    // the values are.
    void text(const char* name, const void* bytes, size_t length) {
        put(name, std::strlen(name));
        put(",", 1);
        put(bytes, length);
        put(&kReturn, 1);
    }
    void text(const char* name, const std::string& value) { text(name, value.data(), value.size()); }
    void text(const char* name, const char* value) { text(name, value, std::strlen(value)); }
    // The bool parameter lets callers pass a masked flag word directly: any bit that is left,
    // whatever its weight, turns into "true".
    void flag(const char* name, bool on) { text(name, on ? "true" : "false"); }
    void number(const char* name, int64_t n) { text(name, std::to_string(n)); }
    // The parameter h hides the handle of the same name here; the line reaches the buffer only
    // through text.
    void point(const char* name, int32_t h, int32_t v) {
        text(name, std::to_string(h) + "," + std::to_string(v));
    }
    // A QuickDraw Rect stores top before left, but the text lists left, top, right, bottom: a top
    // of 10, left of 20, bottom of 110 and right of 220 reads "20,10,220,110".
    void rect(const char* name, const Rect& r) {
        text(name, std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                       "," + std::to_string(r.bottom));
    }
    void handle(const char* name, Handle value) {
        Str255 s{};
        // A handle that is not valid leaves the zeroed string alone, so the line comes out with an
        // empty value. The text passes through a Str255, which holds 255 characters at most.
        if (validhandle(value)) handtostring(value, s);
        text(name, s + 1, s[0]);
    }
    void string(const char* name, ConstStr255Param s) { text(name, s + 1, s[0]); }
    // Drops the return after the last line.
    void closed() {
        // One byte is cut without looking at it, so this has to be called once, after the last
        // line. The size test covers an empty list. Builders that do not call it hand out a list
        // that still ends in a return.
        if (!failed && GetHandleSize(h) > 0) SetHandleSize(h, GetHandleSize(h) - 1);
    }
    int16_t answer(fred* value) {
        // A lost line makes the whole list worthless, so nothing is stored in value when any
        // growth failed.
        if (failed) return kErrNoMemory;
        return charstonewfred(HandlePtr(h), int32_t(GetHandleSize(h)), value);
    }

  private:
    void put(const void* bytes, size_t length) {
        // The first failure is final. Otherwise a later, smaller piece could still fit, and the
        // list would go on with a hole in it.
        if (failed || !length) return;
        if (PtrAndHand(bytes, h, Size(length)) != noErr) failed = true;
    }
    // Must stay declared before failed: members are initialised in declaration order, and the
    // constructor reads h to set failed.
    Handle h;
    bool failed;
};

// The geometry lines of every spot list.
void geometry(Lines& l, const Rect& r) {
    l.point("botRight", r.right, r.bottom);
    l.number("bottom", r.bottom);
}
void centre(Lines& l, const Rect& r) {
    // The sums are formed as int, so two large 16-bit coordinates do not overflow. The shift
    // rounds down, also below zero: 10 and 25 give 17, -3 and 0 give -2.
    l.point("location", (r.left + r.right) >> 1, (r.top + r.bottom) >> 1);
}

// The kind is passed on as the shaded switch of modetonewfred: 0 gives the name of a transfer
// mode, any other kind the "shad" and "gray" names. If that call fails, the preset "unknown"
// stays.
std::string inkname(int16_t mode, int16_t kind) {
    fred cell{};
    std::string name = "unknown";
    if (modetonewfred(mode, kind, &cell) == 0) {
        Str255 s{};
        fredtotext(&cell, s);
        name.assign(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    // The cell is released on both paths; it was zeroed at the start, so after a failed call there
    // is still a defined cell to release.
    disposfred(&cell);
    return name;
}

// Builds the point list as a cell and turns it into text through a handle, since a polygon's
// points can take more than the 255 characters of a short string. A failure on the way gives an
// empty text, and the caller's line then has an empty value.
std::string pointsof(const SpotBytes& s) {
    fred cell{};
    std::string text;
    if (buildpts(s.b, &cell) == 0) {
        Handle h{};
        fredtotexthand(&cell, &h);
        if (HandleIsLive(h)) {
            // The bytes are copied into the string before the handle is disposed of on the next
            // line.
            text.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
            DisposeHandle(h);
        }
    }
    disposfred(&cell);
    return text;
}

// Each point is stored with its vertical part first, so the horizontal part is read two bytes
// further on and written in front. Stored words 10, 20 and 30, 40 read "20,10,40,30".
std::string linepoints(const SpotBytes& s) {
    return std::to_string(s.w16(spotlinestartoff + 2)) + "," + std::to_string(s.w16(spotlinestartoff)) + "," +
           std::to_string(s.w16(spotlineendoff + 2)) + "," + std::to_string(s.w16(spotlineendoff));
}

// What every builder reads first: the record, its name, its style's name and its number.
struct Head {
    SpotBytes s;
    Str255 name{};
    Str255 style{};
    int32_t number = 0;
};

// Runs before a builder starts its list, so a spot that cannot be described costs no buffer. h
// must be freshly initialised, because a spot without a valid name handle leaves the name as it
// was, which is empty in a new Head.
int16_t readhead(const ObjectDescriptor* desc, Head* h) {
    if (!readspot(desc, &h->s)) return kErrNotASpot;
    const Handle name = peekhandle(h->s.b, spotnameoff);
    if (validhandle(name)) handtostring(name, h->name);
    // A style code without a row in the name table refuses the whole list, not just its style
    // line.
    if (spotstylestring(h->s.style(), h->style)) return kErrNoSuchProperty;
    return spotnumber(desc->spotlist, h->s, &h->number);
}

// Fill and pen are switched separately because the field and button lists place the two groups
// apart, with other names between them. A graphic writes its fill lines itself and asks only for
// the pen.
void colours(Lines& l, const SpotBytes& s, const ObjectDescriptor* desc, bool fill, bool pen) {
    if (fill) {
        // Colour bytes count from 0 while scripts count from 1, so a stored 0 reads 1 and 255
        // reads 256. The sum is an int and does not wrap.
        l.number("fillBack", s.b[spotfillbackoff] + 1);
        l.number("fillFore", s.b[spotfillforeoff] + 1);
        // The number of a pattern is not stored in the spot; it is looked up from the pattern's
        // bytes and the head data of the descriptor.
        l.number("fillPat", patonum(desc->wind.headata, s.b + spotfillpatoff));
    }
    if (pen) {
        l.number("penBack", s.b[spotpenbackoff] + 1);
        l.number("penFore", s.b[spotpenforeoff] + 1);
        l.number("penHeight", s.w16(spotpenheightoff));
        l.number("penPat", patonum(desc->wind.headata, s.b + spotpenpatoff));
        l.number("penWidth", s.w16(spotpenwidthoff));
    }
}

bool has(const SpotBytes& s, int32_t bit) {
    return (s.flags() & bit) != 0;
}

// Agrees with the codes of controlsizenames: for a bar 2 is large and the rest small. For other
// controls 1 is small, and both 0 and 2 count as large.
const char* sizename(int16_t size, bool bar) {
    if (bar) return size == 2 ? "large" : "small";
    return size == 0 || size == 2 ? "large" : size == 1 ? "small" : "unknown";
}

// ---- the other objects ----

std::string bytesof(Handle h) {
    if (!validhandle(h)) return {};
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

int16_t itemprops(const ObjectDescriptor* desc, fred* value) {
    const Handle items = desc->menuline.items;
    const size_t at = size_t(desc->index) * sizeof(MenuItemEntry);
    // A negative index needs its own test. For -1 the unsigned offset plus one entry wraps round
    // to exactly 0, which would pass the size comparison and read in front of the block.
    if (!validhandle(items) || desc->index < 0 || at + sizeof(MenuItemEntry) > size_t(GetHandleSize(items)))
        return kErrNoSuchMenuItem;
    const uint8_t* e = HandlePtr(items) + at;
    const int16_t key = peek16(e, offsetof(MenuItemEntry, cmdchar));
    const int32_t flags = peek32(e, offsetof(MenuItemEntry, flags));
    const int32_t id = peek32(e, offsetof(MenuItemEntry, itemid));
    const Handle name = peekhandle(e, offsetof(MenuItemEntry, name));
    Lines l;
    l.flag("checkMark", flags & itemcheckmark);
    const char c = char(key & 0xFF);
    // The character is the low byte of the key word. A key of 0 means no command key, and the
    // length of 0 then keeps the zero byte out of the text.
    l.text("commandChar", &c, key ? 1 : 0);
    std::string mods;
    // The order of this list is the order in the text, so shift and control together read
    // "shiftKey,controlKey". The comma is put in front of a name only when one is already there,
    // which leaves nothing to trim.
    for (auto [bit, text] :
         {std::pair{itemshiftkey, "shiftKey"}, {itemoptionkey, "optionKey"}, {itemcontrolkey, "controlKey"}})
        if (flags & bit) mods += (mods.empty() ? "" : ",") + std::string(text);
    l.text("commandModifiers", mods);
    l.flag("disabled", flags & itemdisabled);
    l.flag("divideLine", flags & itemdivideline);
    l.number("id", id);
    l.handle("name", name);
    // The descriptor counts items from 0, the list from 1.
    l.number("number", desc->index + 1);
    Str255 style{};
    // The style bits lie three places up in the item's flags; shifted down, 0x08 becomes 0x01,
    // which stylelist names "bold". No style gives "plain".
    stylelist((flags & itemstylemask) >> 3, style);
    l.string("textStyle", style);
    return l.answer(value);
}

int16_t menuprops(const ObjectDescriptor* desc, fred* value) {
    // Both start at 0, so a flag that objectflag does not store reads "false".
    int16_t disabled = 0, visible = 0;
    objectflag(desc, atom_disabled, &disabled);
    objectflag(desc, atom_vis, &visible);
    const Handle data = desc->menuline.menudata;
    Lines l;
    l.flag("disabled", disabled);
    l.number("id", desc->menuline.menuid);
    // Without valid menu data the nil handle goes in, and the name line stays in the list with an
    // empty value.
    l.handle("name", validhandle(data) ? peekhandle(HandlePtr(data), offsetof(MenuObject, name)) : nilhandle);
    l.number("number", desc->menuline.menunum);
    l.flag("visible", visible);
    l.closed();
    return l.answer(value);
}

int16_t cardprops(const ObjectDescriptor* desc, fred* value) {
    const Handle c = desc->wind.cardata;
    // The fields below are read by offset from the raw block, so it must be at least as long as a
    // CardObject.
    if (!validhandle(c) || size_t(GetHandleSize(c)) < sizeof(CardObject)) return kErrNoSuchCard;
    const uint8_t* b = HandlePtr(c);
    Lines l;
    l.flag("cantDelete", peek32(b, offsetof(CardObject, flags)) & cardcantdelete);
    l.number("clut", peek32(b, offsetof(CardObject, clutid)));
    l.number("id", desc->wind.carduser);
    l.handle("name", peekhandle(b, offsetof(CardObject, name)));
    l.number("number", desc->wind.cardnum);
    // The card's background as its long reference, as a line of its own.
    Handle owner = DebugNewHandle(0);
    if (!HandleIsLive(owner)) return kErrNoMemory;
    // The error is kept rather than returned at once, because the owner handle has to be disposed
    // of first on both paths. The lines written so far are then dropped together with the list.
    const int16_t err = buildbackid(desc, int16_t(atom_long), owner);
    if (!err) l.text("owner", bytesof(owner));
    DebugDisposeHandle(owner);
    if (err) return err;
    l.closed();
    return l.answer(value);
}

int16_t backprops(const ObjectDescriptor* desc, fred* value) {
    const Handle bk = desc->wind.backdata;
    int32_t number = 0;
    // The number is not stored in the background but worked out from its id. This comes before the
    // check of the background data, so its error is the one answered when both would fail.
    if (int16_t err = backidtobacknum(desc->wind.path, desc->wind.windata, desc->wind.backid, &number))
        return err;
    if (!validhandle(bk) || size_t(GetHandleSize(bk)) < sizeof(BackObject)) return kErrNoSuchBackground;
    const uint8_t* b = HandlePtr(bk);
    const int32_t flags = peek32(b, offsetof(BackObject, flags));
    const int16_t height = peek16(b, offsetof(BackObject, height)),
                  width = peek16(b, offsetof(BackObject, width));
    Lines l;
    l.flag("autoResize", flags & backautoresize);
    l.point("backSize", width, height);
    l.flag("cantDelete", flags & backcantdelete);
    l.number("clut", peek32(b, offsetof(BackObject, clutid)));
    l.number("height", height);
    l.number("id", desc->wind.backuser);
    l.flag("autoBackSize", flags & backautosize);
    l.handle("name", peekhandle(b, offsetof(BackObject, name)));
    l.number("number", number);
    l.number("width", width);
    return l.answer(value);
}

int16_t windowprops(const ObjectDescriptor* desc, fred* value) {
    WindRecord w = desc->wind;
    // The call works on a copy, and every line below reads that copy, so nothing it writes reaches
    // the caller's descriptor.
    livewindrecord(w.window, &w);
    const Handle data = w.windata;
    if (!validhandle(data) || size_t(GetHandleSize(data)) < sizeof(WindObject)) return kErrNoSuchWindow;
    const uint8_t* b = HandlePtr(data);
    const int32_t f = peek32(b, offsetof(WindObject, flags));
    const Rect r = windobjectrect(data);
    // Window Manager and port calls need a real window. For a closed one collapsed, lockScreen and
    // visible read "false" without asking, and the stored properties are still listed.
    const bool open = w.window != 0;
    Lines l;
    l.flag("autoCenter", f & windautocentre);
    l.point("botRight", r.right, r.bottom);
    l.number("bottom", r.bottom);
    l.flag("closeBox", f & windclosebox);
    // The flag stores the opposite of the property, as it does for inWindowMenu, localOpacity and
    // shadow below: a cleared bit reads "true". Dropping the negation would turn the default
    // round.
    l.flag("collapseBox", !(f & windnocollapsebox));
    l.flag("collapsed", open && IsWindowCollapsed(w.window));
    l.flag("doLimitWindow", f & windlimittoscreen);
    l.flag("dontIdleControls", f & winddontidlecontrols);
    l.flag("draggable", f & winddraggable);
    l.flag("editBackground", w.theback != 0);
    l.number("height", r.bottom - r.top);
    l.number("hiliteColor", w.hilitecolor);
    l.number("id", w.winduser);
    l.flag("inWindowMenu", !(f & windnotinwindowmenu));
    l.number("left", r.left);
    l.flag("liveDragMessage", f & windlivedragmessages);
    l.flag("liveResize", f & windliveresize);
    l.flag("liveResizeMessage", f & windliveresizemessages);
    l.flag("localOpacity", !(f & windnolocalopacity));
    centre(l, r);
    l.flag("lockRecent", f & windlockrecent);
    // The port counts how deeply its pen is hidden; any level other than 0 reads as a locked
    // screen.
    l.flag("lockScreen", open && GetPortPenVisibility(GetWindowPort(w.window)) != 0);
    l.flag("modified", windowmodified(w.window));
    l.handle("name", peekhandle(b, offsetof(WindObject, name)));
    l.number("number", w.windnum);
    // The window stores how transparent it is, the list tells how opaque: a stored 30 reads 70.
    l.number("opacity", 100 - peek16(b, offsetof(WindObject, transparency)));
    l.rect("rect", r);
    l.flag("resizable", f & windresizable);
    l.number("right", r.right);
    // A window may lack either scroll bar, and its part of the scroll line is then 0.
    const int32_t h = open && w.horcontrol ? GetControl32BitValue(w.horcontrol) : 0;
    const int32_t v = open && w.vercontrol ? GetControl32BitValue(w.vercontrol) : 0;
    l.point("scroll", h, v);
    l.flag("shadow", !(f & windnoshadow));
    l.flag("showInvisibles", f & windshowinvisibles);
    // A style code outside the table reads "unknown" and does not stop the list.
    l.text("style", codename(windowstylenames(), peek16(b, offsetof(WindObject, style))));
    Str255 theme{};
    themebackgroundtext(uint16_t(peek16(b, offsetof(WindObject, themebackground))), theme);
    l.string("themeBackground", theme);
    l.text("titleBar", titlebarname(f));
    Str255 tool{};
    lowtooltotext(w.thetool, tool);
    l.string("tool", tool);
    l.number("top", r.top);
    l.point("topLeft", r.left, r.top);
    l.flag("visible", open && IsWindowShown(w.window));
    l.number("width", r.right - r.left);
    l.point("windowSize", r.right - r.left, r.bottom - r.top);
    l.flag("zoomBox", f & windzoombox);
    l.closed();
    return l.answer(value);
}

int16_t projectprops(const ObjectDescriptor* desc, fred* value) {
    const ProjectContext* p = desc->wind.path;
    // Without a project context there is nothing to read, so this is answered before a list is
    // started.
    if (!p) return kErrNoSuchProperty;
    Lines l;
    l.flag("cantModify", p->cantmodify != 0);
    l.flag("dontIndexFields", p->head.flags & kStarDontIndexFields);
    l.flag("dontIndexScripts", p->head.flags & kStarDontIndexScripts);
    l.number("freeSize", p->head.freetotal);
    l.handle("name", p->name);
    l.number("size", p->head.storesize);
    l.closed();
    return l.answer(value);
}

}  // namespace

// Opacity is kept as its opposite in an optional block of the spot's extra data. No block, or one
// that is not exactly four bytes long, means fully opaque, 100.
int32_t spotopacity(const uint8_t* spot) {
    const Handle block = getaltdata(peekhandle(spot, spotaltdataoff), alttransparency);
    if (!validhandle(block) || GetHandleSize(block) != 4) return 100;
    const uint8_t* p = HandlePtr(block);
    // The four bytes are stored with the highest first and put together one by one, so the result
    // does not depend on the machine's byte order. 00 00 00 1E is a transparency of 30 and answers
    // 70. The unsigned casts keep the top byte from being shifted into a sign bit.
    const int32_t transparency =
        int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    return 100 - transparency;
}

// The sequence of calls is the sequence of lines a script sees, so a new line has to be put in at
// its place. Lines that belong to some styles only, such as arcAngle or points, are left out for
// the others and not written empty.
int16_t GetGraphicProps(const ObjectDescriptor* desc, fred* value) {
    Head h;
    if (int16_t err = readhead(desc, &h)) return err;
    const SpotBytes& s = h.s;
    const int16_t style = s.style();
    const Rect r = s.bounds();
    Lines l;
    l.flag("allowDrag", has(s, spotflagallowdrag));
    l.flag("allowDrop", has(s, spotflagallowdrop));
    if (style == spotarc) l.number("arcAngle", s.w16(spotarcangleoff));
    l.flag("autoDim", has(s, spotflagautodim));
    geometry(l, r);
    // The click-through settings live in the picture information, which the pictures keep: a graphic
    // without one has the defaults.
    l.flag("clickThrough", false);
    l.number("clickThroughLevel", 0);
    if (style == spottextgraphic) l.flag("dontWrap", has(s, spotflagdontwrap));
    l.number("fillBack", s.b[spotfillbackoff] + 1);
    l.number("fillFore", s.b[spotfillforeoff] + 1);
    l.number("fillPat", patonum(desc->wind.headata, s.b + spotfillpatoff));
    l.flag("focusHilite", has(s, spotflagfocushilite));
    l.number("height", r.bottom - r.top);
    l.number("id", s.w32(spotidoff));
    l.text("ink", inkname(s.w16(spotmodeoff), s.kind()));
    l.text("kind", "graphic");
    l.number("left", r.left);
    centre(l, r);
    l.flag("locked", has(s, spotflaglocked));
    l.string("name", h.name);
    l.number("number", h.number);
    l.number("opacity", spotopacity(s.b));
    // The position in the spot list, counted from 1. It is separate from the number line above,
    // which spotnumber works out.
    l.number("part", desc->spotindex + 1);
    // The fill lines were written further up, so only the pen half is asked for.
    colours(l, s, desc, false, true);
    if (style == spotrectangle || style == spotroundrect || style == spotoval || style == spotpolygon ||
        style == spottextgraphic || style == spotarc)
        l.flag("pictureData", validhandle(peekhandle(s.b, spotpictaltoff)));
    // A line keeps two end points in its record, a polygon a list of its own, so the points line
    // has two sources. A spot has one style, and at most one of them is written.
    if (style == spotline) l.text("points", linepoints(s));
    if (style == spotpolygon) l.text("points", pointsof(s));
    l.rect("rect", r);
    l.number("right", r.right);
    l.flag("showfill", s.b[spotshowfilloff] != 0);
    l.flag("showpen", s.b[spotshowpenoff] != 0);
    if (style == spotarc) l.number("startAngle", s.w16(spotstartangleoff));
    l.string("style", h.style);
    // The theme bytes are signed: without the cast 0xFF would read 255 and not -1. This holds for
    // themePen too.
    l.number("themeFill", int8_t(s.b[spotthemefilloff]));
    l.number("themePen", int8_t(s.b[spotthemepenoff]));
    l.number("top", r.top);
    l.point("topLeft", r.left, r.top);
    l.flag("visible", has(s, spotflagvisible));
    l.number("width", r.right - r.left);
    l.closed();
    return l.answer(value);
}

int16_t GetFieldProps(const ObjectDescriptor* desc, fred* value) {
    Head h;
    if (int16_t err = readhead(desc, &h)) return err;
    const SpotBytes& s = h.s;
    const int16_t style = s.style();
    const Rect r = s.bounds();
    // Decides the shape of the list. Text fields get the typing and searching lines such as
    // autoTab, lockText and tabSize; list fields get colours and listStyle in their place.
    const bool list = islist(s.b);
    Lines l;
    l.flag("allowDrag", has(s, spotflagallowdrag));
    l.flag("allowDrop", has(s, spotflagallowdrop));
    if (!list) {
        l.flag("allowObjects", has(s, spotflagallowobjects));
        l.flag("allowTabs", has(s, spotflagallowtabs));
    }
    l.flag("autoDim", has(s, spotflagautodim));
    if (!list) l.flag("autoTab", has(s, spotflagautotab));
    geometry(l, r);
    if (!list) {
        l.flag("dontSearch", has(s, spotflagdontsearch));
        l.flag("dontWrap", has(s, spotflagdontwrap));
    } else {
        // Only the fill half goes here; the pen half follows after the part line.
        colours(l, s, desc, true, false);
    }
    l.flag("focusHilite", has(s, spotflagfocushilite));
    l.number("height", r.bottom - r.top);
    l.number("id", s.w32(spotidoff));
    l.text("kind", "field");
    l.number("left", r.left);
    if (list) {
        // Must start zeroed, because liststylenames adds to the string it is given.
        Str255 names{};
        liststylenames(s.w16(spotliststyleoff), names);
        l.string("listStyle", names);
    }
    centre(l, r);
    l.flag("locked", has(s, spotflaglocked));
    if (!list) l.flag("lockText", has(s, spotflaglocktext));
    l.string("name", h.name);
    l.number("number", h.number);
    l.number("part", desc->spotindex + 1);
    if (list) colours(l, s, desc, false, true);
    l.rect("rect", r);
    l.number("right", r.right);
    // Only the two scrolling styles have a bar, so the line is missing for the other fields.
    if (style == spotscrollinglist || (!list && style == spotscrollingfield))
        l.text("scrollBarSize", codename(barsizenames(), getScrollBarSize(s.b)));
    l.number("shadow", s.w16(spotshadowoff));
    l.flag("showFill", s.b[spotshowfilloff] != 0);
    l.flag("showFrame", has(s, spotflagshowframe));
    if (!list) l.flag("showLines", has(s, spotflagshowlines));
    l.flag("showPen", s.b[spotshowpenoff] != 0);
    if (!list) l.flag("showRuler", (s.b[spotflags2off] & spotflag2showruler) != 0);
    l.string("style", h.style);
    if (!list) l.number("tabSize", s.b[spottabsizeoff]);
    l.number("top", r.top);
    l.point("topLeft", r.left, r.top);
    l.flag("visible", has(s, spotflagvisible));
    if (!list) l.flag("wideMargins", has(s, spotflagwidemargins));
    l.number("width", r.right - r.left);
    return l.answer(value);
}

int16_t GetButtonProps(const ObjectDescriptor* desc, fred* value) {
    Head h;
    if (int16_t err = readhead(desc, &h)) return err;
    const SpotBytes& s = h.s;
    const uint8_t* b = s.b;
    const int16_t style = s.style();
    const Rect r = s.bounds();
    // Splits the buttons in two: the others get fill and pen lines, while a native control gets
    // its current, minimum and maximum value and the settings of its own style.
    const bool native = isversion4spot(b);
    // The two bars store their sizes under other codes, and sizename has to be told, or a small
    // bar with code 0 would read "large".
    const bool bar = style == buttonprogressbar || style == buttonindeterminatebar;
    Lines l;
    l.flag("allowDrag", has(s, spotflagallowdrag));
    l.flag("allowDrop", has(s, spotflagallowdrop));
    if (native && style == buttonpopuparrow) l.text("arrowSize", sizename(getTabOrArrowOrBtnSize(b), false));
    if (native) l.flag("autoBackground", has(s, spotflagautobackground));
    l.flag("autoDim", has(s, spotflagautodim));
    l.flag("autoHilite", has(s, spotflagautohilite));
    l.flag("autoWidth", has(s, spotflagautowidth));
    if (native && style == buttonbevel) {
        l.text("behavior", codename(behaviornames(), getBevelBtnBehavior(b)));
        l.text("bevelStyle", codename(bevelstylenames(), getBevelStyle(b)));
    }
    geometry(l, r);
    if (native && hasize(b)) l.text("buttonSize", sizename(getTabOrArrowOrBtnSize(b), bar));
    if (hascontentype(b)) l.text("contentType", codename(contenttypenames(), getContentType(b)));
    if (native) l.number("currentValue", s.w16(spotcontrolvalueoff));
    l.flag("default", has(s, spotflagdefault));
    l.flag("disabled", has(s, spotflagdisabled));
    if (!native) colours(l, s, desc, true, false);
    l.flag("focusHilite", has(s, spotflagfocushilite));
    l.number("height", r.bottom - r.top);
    l.flag("hilite", has(s, spotflaghilite));
    // Radio buttons and check boxes have no icon line; they get mixedValue further down, under the
    // same test turned round.
    if (style != buttonradio && style != buttoncheckbox) l.number("icon", s.w32(spoticonidoff));
    l.number("id", s.w32(spotidoff));
    l.text("kind", "button");
    l.number("left", r.left);
    centre(l, r);
    l.flag("locked", has(s, spotflaglocked));
    if (native) {
        l.number("maximumValue", s.w16(spotcontrolmaxoff));
        l.number("minimumValue", s.w16(spotcontrolminoff));
    }
    if (style == buttonradio || style == buttoncheckbox) l.flag("mixedValue", has(s, spotflagmixedvalue));
    l.string("name", h.name);
    l.number("number", h.number);
    if (native && style == buttonbevel) l.flag("offsetContents", getBevelButtonOffsetContent(b));
    if (native && hasorientation(b))
        l.text("orientation", codename(orientationnames(style), getOrientation(b)));
    l.number("part", desc->spotindex + 1);
    if (!native) colours(l, s, desc, false, true);
    if (native && style == buttonimagewell) l.flag("pictureData", validhandle(peekhandle(b, spotpictaltoff)));
    if (style == spotpolygon2) l.text("points", pointsof(s));
    l.flag("popArrow", has(s, spotflagpoparrow));
    l.rect("rect", r);
    l.number("right", r.right);
    l.number("shadow", s.w16(spotshadowoff));
    // Written only when the button's list is the background's own spot list, as a card button has
    // no highlight to share between cards. The flag stores the opposite, so a cleared bit reads
    // "true".
    if (desc->spotlist == desc->wind.backspots) l.flag("sharedHilite", !has(s, spotflagpercardhilite));
    l.flag("showfill", b[spotshowfilloff] != 0);
    l.flag("showName", has(s, spotflagshowname));
    l.string("style", h.style);
    l.flag("showpen", b[spotshowpenoff] != 0);
    if (native && style == buttontabs) l.text("tabSize", sizename(getTabOrArrowOrBtnSize(b), false));
    if (native && style == buttonslider) l.number("tickMarks", b[spottickmarksoff]);
    l.number("top", r.top);
    l.point("topLeft", r.left, r.top);
    if (native && style == buttonscrollbar) l.number("viewSize", s.w16(spotviewsizeoff));
    l.flag("visible", has(s, spotflagvisible));
    l.number("width", r.right - r.left);
    return l.answer(value);
}

int16_t GetSpotProps(const ObjectDescriptor* desc, fred* value) {
    SpotBytes s;
    // The record is read here only to learn the kind; the chosen builder reads it again through
    // readhead and works on its own copy of Head.
    if (!readspot(desc, &s)) return kErrNotASpot;
    switch (s.kind()) {
    case spotgraphic:
        return GetGraphicProps(desc, value);
    case spotbutton:
        return GetButtonProps(desc, value);
    case spotfieldkind:
        return GetFieldProps(desc, value);
    default:
        return 0;
    }
}

int16_t proprops(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    ObjectDescriptor desc{};
    // An error here returns at once, before writeobj, and leaves value untouched.
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    // Stays the answer for object kinds that have no list, which reach the default case.
    int16_t answer = kErrNoSuchProperty;
    switch (desc.kind) {
    case kObjectMenuItem:
        answer = itemprops(&desc, value);
        break;
    case kObjectMenu:
        answer = menuprops(&desc, value);
        break;
    case kObjectSpot:
        answer = GetSpotProps(&desc, value);
        break;
    case kObjectCard:
        answer = cardprops(&desc, value);
        break;
    case kObjectBackground:
        answer = backprops(&desc, value);
        break;
    case kObjectWindow:
        answer = windowprops(&desc, value);
        break;
    case kObjectProject:
        answer = projectprops(&desc, value);
        break;
    default:
        break;
    }
    // The cases store their error instead of returning it, so this call is reached whether the
    // list succeeded or not. A case that returned directly would skip it.
    writeobj(&desc);
    return answer;
}
