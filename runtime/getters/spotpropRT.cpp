// The spot property getter (see spotpropRT.h).
#include "runtime/getters/spotpropRT.h"

#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/describeRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/textpropRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Whether the descriptor names the text graphic being edited.
bool isopengraph(const ObjectDescriptor& desc) {
    // A negative index means that no text graphic is being edited. List, index and window must all
    // agree, since an index alone names a spot in every list.
    const LiveObject& g = mainglobals.rendering.live.graphic;
    return g.index >= 0 && desc.kind == kObjectSpot && desc.spotlist == g.list && desc.spotindex == g.index &&
           desc.wind.window == g.window;
}

// The words of a text field's paragraph format, whose text the field text extensions write
// (mainglobals.hooks.getter.rulerinfo).
constexpr int32_t kRulerWords[] = {
    atom_textdirection, atom_borderstyle, atom_leftindent, atom_rightindent, atom_firstlineindent,
    atom_linespacing,   atom_spacebefore, atom_spaceafter, atom_rulerinfo,
};

bool rulerword(int32_t id) {
    return std::find(std::begin(kRulerWords), std::end(kRulerWords), id) != std::end(kRulerWords);
}

// The words of an image spot's picture information, whose text the pictures subsystem writes
// (mainglobals.hooks.getter.pictureinfo).
constexpr int32_t kPictureWords[] = {
    atom_aspect,     atom_clickthrough, atom_clickthroughlevel, atom_destrect, atom_dontcachebits,
    atom_filters,    atom_imagerect,    atom_magnify,           atom_opcolor,  atom_pictcompression,
    atom_pictdata,   atom_pictinfo,     atom_pictpath,          atom_quad,     atom_rotation,
    atom_sourcerect,
};

bool pictureword(int32_t id) {
    return std::find(std::begin(kPictureWords), std::end(kPictureWords), id) != std::end(kPictureWords);
}

// The text of a picture property of the spot as a new text value.
int16_t picturetext(const ObjectDescriptor& desc, int32_t id, fred* value) {
    // The spot is read before the handle is made, so a failed read has nothing to dispose.
    SpotBytes s;
    if (!readspot(&desc, &s)) return kErrNotASpot;
    Handle text = DebugNewHandle(0);
    if (!text) return kErrNoMemory;
    // The hook fills the handle but does not get to keep it: it is disposed below on success and
    // failure alike.
    mainglobals.hooks.getter.pictureinfo(s.b, text, int16_t(id));
    const int16_t err = handtonewfred(text, value);
    DebugDisposeHandle(text);
    return err;
}

// The objects embedded in the field's text, listed one a line, as a new text value.
int16_t objectstext(const ObjectDescriptor& desc, fred* value) {
    // The listing is gathered in a string first, so the handle can be made in its final size.
    std::string listing;
    addiotas(desc, &listing, atom_objects);
    Handle text = DebugNewHandle(Size(listing.size()));
    if (!text) return kErrNoMemory;
    if (!listing.empty()) std::memcpy(HandlePtr(text), listing.data(), listing.size());
    const int16_t err = handtonewfred(text, value);
    DebugDisposeHandle(text);
    return err;
}

int16_t name(const char* text, fred* value) {
    return textonewfred(text, value);
}

// A 1-based colour index.
int16_t colour(const SpotBytes& s, size_t off, fred* value) {
    // The byte is unsigned, so stored 0 to 255 reads as 1 to 256.
    return longtonewfred(int32_t(s.b[off]) + 1, value);
}

int16_t pattern(const ObjectDescriptor& desc, const SpotBytes& s, size_t off, fred* value) {
    // Version 4 spots have no pattern property and are refused before their bytes are compared
    // with the pattern table.
    if (isversion4spot(s.b)) return kErrNoSuchProperty;
    const int16_t n = patonum(desc.wind.headata, s.b + off);
    // patonum answers 0 when it finds no number for the pattern; this becomes the word Unknown,
    // not an error.
    return n ? longtonewfred(n, value) : name("Unknown", value);
}

// The spot's list as the descriptor's window makes it: the live list is loaded first, with the
// referenced window standing in as the current one. 0 with the list, or kErrListsNotAvailable.
int16_t livelist(const ObjectDescriptor& desc, SpotBytes* s, uint32_t* list) {
    *list = uint32_t(s->w32(spottextinstanceoff));
    // A list that is already live is used as it is; the window swap and the load happen only when
    // the spot's instance field is zero.
    if (!*list) {
        WindowSeam& w = windowseam();
        WindRecord saved{};
        w.swapcurrentwindow(&desc.wind, &saved);
        listseam().forcelistload(s->b, 0);
        // The former current window must be back before anything else runs, whether or not the
        // load succeeded. The instance field is then read again from the same spot copy that was
        // handed to the load.
        w.swapcurrentwindow(&saved, &saved);
        *list = uint32_t(s->w32(spottextinstanceoff));
    }
    return *list ? int16_t(0) : kErrListsNotAvailable;
}

// The selected rows' texts of a list field, joined by returns (a table's cells row by row).
int16_t hilitedtext(uint32_t list, bool table, fred* value) {
    // Expects a live list, so livelist has to come first. A plain list is walked in column 0
    // alone, a table across all its columns.
    ListSeam& lists = listseam();
    std::string text;
    int32_t rows = 0, columns = 0;
    lists.listsize(list, &rows, &columns);
    for (int32_t v = 0; v < rows; v++)
        for (int32_t h = 0; h < (table ? columns : 1); h++) {
            int32_t cv = v, ch = h;
            if (!lists.LGetSelect(false, &cv, &ch, list)) continue;
            const uint8_t* cell = nullptr;
            int32_t length = 0;
            // A cell whose data cannot be fetched counts as empty text.
            if (!lists.getshimdata(list, v, h, &cell, &length) || !cell) length = 0;
            if (!text.empty()) text += '\r';
            // A nil cell pointer is replaced by an empty string, because append must not be given
            // a null pointer even for length 0.
            text.append(reinterpret_cast<const char*>(cell ? cell : reinterpret_cast<const uint8_t*>("")),
                        size_t(std::max<int32_t>(length, 0)));
        }
    return charstonewfred(text.data(), int32_t(text.size()), value);
}

int16_t listproperty(const ObjectDescriptor& desc, int32_t id, SpotBytes* s, fred* value) {
    // The closed window is tested before the kind of spot, so cellSize, hilitedCells and
    // hilitedLines of any spot then read as empty, while hilitedText gives an error. listStyle
    // does not depend on the window.
    const bool open = desc.wind.window != 0;
    uint32_t list = 0;
    switch (id) {
    case atom_cellsize: {
        if (!open) return name("", value);
        if (!islist(s->b)) return kErrNotAListField;
        if (int16_t err = livelist(desc, s, &list)) return err;
        int16_t width = 0, height = 0;
        listseam().listcellsize(list, &width, &height);
        char text[32];
        // There is a blank after the comma, unlike in points and rectangles: width 120 and height
        // 16 give "120, 16".
        std::snprintf(text, sizeof text, "%d, %d", width, height);
        return name(text, value);
    }
    case atom_hilitedcells:
        if (!open) return name("", value);
        if (!istable(s->b)) return kErrNotATable;
        if (int16_t err = livelist(desc, s, &list)) return err;
        // The list number is not passed on: lowcells reads it from the spot bytes, where livelist
        // has just made sure of it.
        return lowcells(s->b, value);
    case atom_hilitedlines:
        if (!open) return name("", value);
        // A spot that is no list is handed to lowlines for its refusal, kErrNoSuchProperty, before
        // any list is loaded.
        if (!islist(s->b)) return lowlines(s->b, value);
        if (int16_t err = livelist(desc, s, &list)) return err;
        return lowlines(s->b, value);
    case atom_hilitedtext:
        if (!open) return kErrListWindowClosed;
        if (!islist(s->b)) return kErrNoSuchProperty;
        if (int16_t err = livelist(desc, s, &list)) return err;
        return hilitedtext(list, istable(s->b), value);
    default: {
        // listStyle: list and scrolling list fields by their style alone.
        const int16_t style = s->style();
        // Needs no live list, so it also answers for a list field in a closed window.
        if (s->kind() != spotfieldkind || (style != spotlistfield && style != spotscrollinglist))
            return kErrNoSuchProperty;
        Str255 names{};
        liststylenames(s->w16(spotliststyleoff), names);
        return stringtonewfred(names, value);
    }
    }
}

// Last in the chain of property words: listproperty and shapeproperty have taken theirs, and a
// word unknown here too ends as kErrNoSuchProperty. `native` is true for version 4 spots, and many
// of the settings exist for those alone. A setting the style lacks gives kErrNoSuchSetting, a
// missing control value kErrNoControlValue.
int16_t controlproperty(int32_t id, const SpotBytes& s, fred* value) {
    const uint8_t* b = s.b;
    const int16_t style = s.style();
    const bool native = isversion4spot(b);
    switch (id) {
    case atom_behavior:
        if (native && style == buttonbevel)
            return name(codename(behaviornames(), getBevelBtnBehavior(b)), value);
        if (native && style == buttondatabrowser)
            return name(codename(browserviewnames(), int32_t(getDataBrowserBehavior(b))), value);
        return kErrNoSuchSetting;
    case atom_bevelstyle:
        if (!native || style != buttonbevel) return kErrNoSuchSetting;
        return name(codename(bevelstylenames(), getBevelStyle(b)), value);
    case atom_arrowsize:
    case atom_buttonsize:
    case atom_tabsize: {
        // For plain and scrolling fields tabSize is a number, the stored byte. For other spots the
        // same word means the size of the control and goes on to the large or small answer.
        if (id == atom_tabsize && s.kind() == spotfieldkind &&
            (style == spotfield || style == spotscrollingfield))
            return longtonewfred(b[spottabsizeoff], value);
        if (!hasize(b)) return kErrNoSuchSetting;
        const int16_t size = getTabOrArrowOrBtnSize(b);
        const bool bar = style == buttonprogressbar || style == buttonindeterminatebar;
        // The stored size has two scales: in progress and indeterminate bars 2 is large, in the
        // other styles 0 is. A stored 2 therefore reads as large for a progress bar and as small
        // for a tab control.
        return name((bar ? size == 2 : size == 0) ? "large" : "small", value);
    }
    case atom_contenttype:
        if (!native || !hascontentype(b)) return kErrNoSuchSetting;
        return name(codename(contenttypenames(), getContentType(b)), value);
    case atom_currentvalue:
        // A popup bevel button shows its live control's menu choice; without a live control it has none.
        if (!native) return kErrNoControlValue;
        if (style == buttonbevel && (s.flags() & spotflagautohilite) &&
            getBevelBtnBehavior(b) == kBevelPopup && !s.w32(offsetof(SpotRecord, control46)))
            return longtonewfred(0, value);
        return longtonewfred(s.w16(spotcontrolvalueoff), value);
    case atom_maximumvalue:
        if (!native) return kErrNoControlValue;
        return longtonewfred(s.w16(spotcontrolmaxoff), value);
    case atom_minimumvalue:
        if (!native) return kErrNoControlValue;
        return longtonewfred(s.w16(spotcontrolminoff), value);
    case atom_viewsize:
        // Narrower than the three values above: any version 4 spot answers those, but a view size
        // belongs to scroll bars.
        if (!native || style != buttonscrollbar) return kErrNoControlValue;
        return longtonewfred(s.w16(spotviewsizeoff), value);
    case atom_tickmarks:
        if (!native || style != buttonslider) return kErrNoSuchSetting;
        return longtonewfred(b[spottickmarksoff], value);
    case atom_offsetcontents:
        return booltonewfred(getBevelButtonOffsetContent(b), value);
    case atom_orientation:
        if (!native || !hasorientation(b)) return kErrNoSuchSetting;
        // The table of names depends on the style, so the same stored number can read as different
        // words.
        return name(codename(orientationnames(style), getOrientation(b)), value);
    case atom_icon: {
        const int32_t icon = s.w32(spoticonidoff);
        // Such an icon field may hold a four character type instead of an id. A value that fits 16
        // bits is taken as an id, so 128 reads as a number; 40000 is above 32767 and is written as
        // a type.
        if (hascontentype(b) && getContentType(b) == 5 && (icon < SHRT_MIN || icon > SHRT_MAX))
            return restypetonewfred(OSType(icon), value);
        return longtonewfred(icon, value);
    }
    case atom_scrollbarsize:
        if (!hasbarsize(b)) return kErrNoSuchSetting;
        return name(codename(barsizenames(), getScrollBarSize(b)), value);
    case atom_rulerunits:
        if (!fieldhasruler(b)) return kErrNoSuchSetting;
        return name(codename(rulerunitnames(), b[spotrulerunitsoff]), value);
    default:
        return kErrNoSuchProperty;
    }
}

int16_t shapeproperty(const ObjectDescriptor& desc, int32_t id, SpotBytes* s, fred* value) {
    const uint8_t* b = s->b;
    const int16_t style = s->style();
    const bool graphic = s->kind() == spotgraphic;
    switch (id) {
    case atom_arcangle:
    case atom_startangle:
        if (!graphic || style != spotarc) return kErrNotAnArc;
        // One test serves both angles, and the word then picks the field.
        return longtonewfred(s->w16(id == atom_arcangle ? spotarcangleoff : spotstartangleoff), value);
    case atom_roundheight:
    case atom_roundwidth:
        if (!graphic || style != spotroundrect) return kErrNotRoundRect;
        return longtonewfred(s->w16(id == atom_roundheight ? spotcornerheightoff : spotcornerwidthoff),
                             value);
    case atom_points:
        if (graphic && style == spotline) {
            // A Rect is filled in the order top, left, bottom, right, so each stored end is a
            // vertical and then a horizontal coordinate. A start of v 20, h 10 and an end of v 40,
            // h 30 read as 10,20,30,40.
            const Rect r{s->w16(spotlinestartoff), s->w16(spotlinestartoff + 2), s->w16(spotlineendoff),
                         s->w16(spotlineendoff + 2)};
            return rectonewfred(&r, value);
        }
        // Polygons occur both as a graphic and as a button style, so kind and style are tested
        // together.
        if ((graphic && style == spotpolygon) || (s->kind() == spotbutton && style == spotpolygon2)) {
            // buildpts is handed the cell itself, so its old content is disposed and the cell
            // cleared first; otherwise the old text would leak or a stale handle stay in it.
            disposfred(value);
            *value = fred{};
            return buildpts(b, value);
        }
        return kErrNotLineOrPolygon;
    case atom_fillback:
        return colour(*s, spotfillbackoff, value);
    case atom_fillfore:
        return colour(*s, spotfillforeoff, value);
    case atom_penback:
        return colour(*s, spotpenbackoff, value);
    case atom_penfore:
        return colour(*s, spotpenforeoff, value);
    case atom_fillpat:
        return pattern(desc, *s, spotfillpatoff, value);
    case atom_penpat:
        return pattern(desc, *s, spotpenpatoff, value);
    case atom_penwidth:
        return longtonewfred(s->w16(spotpenwidthoff), value);
    case atom_penheight:
        return longtonewfred(s->w16(spotpenheightoff), value);
    case atom_linesize:
        // The mean of width and height in whole numbers: 1 and 2 give 1.
        return longtonewfred((s->w16(spotpenwidthoff) + s->w16(spotpenheightoff)) / 2, value);
    case atom_ink:
        // The kind is passed along because the name of a mode is looked up for the kind of spot.
        return modetonewfred(s->w16(spotmodeoff), s->kind(), value);
    case atom_filled:
        return booltonewfred(b[spotshowfilloff] != 0, value);
    case atom_showpen:
        return booltonewfred(b[spotshowpenoff] != 0, value);
    case atom_themefill:
        // The byte is read as signed, so a stored 255 answers -1.
        return longtonewfred(int8_t(b[spotthemefilloff]), value);
    case atom_themepen:
        return longtonewfred(int8_t(b[spotthemepenoff]), value);
    case atom_shadow:
        // The same field is a flag for graphics and a number for buttons and fields: a stored 4
        // reads as true for the one and as 4 for the others.
        if (graphic) return booltonewfred(s->w16(spotshadowoff) != 0, value);
        return longtonewfred(s->w16(spotshadowoff), value);
    case atom_selected:
        return booltonewfred(s->w16(spotselectoff) != 0, value);
    case atom_part:
        // The position in the spot's own list, counted from 1; it changes when spots are
        // reordered, unlike the id.
        return longtonewfred(desc.spotindex + 1, value);
    case atom_textdata:
        if (!graphic || style != spottextgraphic) return kErrNotTextGraphic;
        // The text graphic being edited holds its typed text in its instance until it is packed.
        if (isopengraph(desc)) fieldseam().packgraph();
        return datatotext(peekhandle(b, spotdataoff), value);
    case atom_cursor:
        // A spot keeps no cursor of its own: the value is empty.
        return name("", value);
    case atom_cellsize:
    case atom_hilitedcells:
    case atom_hilitedlines:
    case atom_hilitedtext:
    case atom_liststyle:
        return listproperty(desc, id, s, value);
    default:
        // Words that are not about shape go on to the control settings, which also give the final
        // refusal.
        return controlproperty(id, *s, value);
    }
}

}  // namespace

int16_t propspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    // Kept for the case without an object below, where "the" decides between a global property and
    // an error.
    const bool the = atom->id == atom_the;
    const int32_t id = handlerword(atom)->id;
    ObjectDescriptor desc{};
    const int16_t err = getprologue(context, atom, script, vartable, count, &desc);
    // No "of" follows the word, so it is read as a global property. The count is set here to cover
    // "the" and the word, and the descriptor is not passed to writeobj on this way out.
    if (err == kErrChunkNoOf) {
        *count = 2;
        return the ? lowglobal(id, value) : kErrGlobalWithoutThe;
    }
    if (err) return err;
    int16_t answer = 0;
    // Windows share this one word with spots, so it is taken before other kinds are refused. The
    // stored flag says that there is no shadow, hence the reversed test; a window without a data
    // record counts as flags 0 and answers true.
    if (id == atom_shadow && desc.kind == kObjectWindow) {
        const int32_t flags = validhandle(desc.wind.windata)
                                  ? peek32(HandlePtr(desc.wind.windata), offsetof(WindObject, flags))
                                  : 0;
        answer = booltonewfred((flags & windnoshadow) == 0, value);
    } else if (desc.kind != kObjectSpot) {
        answer = kErrBadParameter;
    } else if (pictureword(id)) {
        // Picture and ruler words are sorted out first, because their text comes from other
        // subsystems; left to shapeproperty they would end as unknown properties.
        answer = picturetext(desc, id, value);
    } else if (rulerword(id)) {
        answer = rulertext(desc, int16_t(id), value);
    } else if (id == atom_hasparentobject) {
        // Whether a container spot (a tabs or group button, a plain filled graphic) lies under it.
        Handle list = desc.spotlist;
        // spotparent takes list and index by address, so it gets copies and the descriptor still
        // names the asked spot when writeobj receives it.
        int16_t index = desc.spotindex;
        answer = booltonewfred(spotparent(&list, &index), value);
    } else if (id == atom_objects) {
        answer = objectstext(desc, value);
    } else {
        SpotBytes s;
        // The properties are read from a copy of the spot's bytes; when readspot cannot supply it,
        // the descriptor names no spot.
        answer = readspot(&desc, &s) ? shapeproperty(desc, id, &s, value) : kErrNotASpot;
    }
    // Every branch since getprologue succeeded sets `answer` and meets here, so the descriptor is
    // written back once. A new branch must do the same and not return by itself.
    writeobj(&desc);
    return answer;
}
