// The stored layout of every record kind of a project file, and the fixed-size records inside them.
//
// A record starts with its 16-bit `RecordKind`; the kind fixes a fixed part and the sub-blocks that
// follow it. A sub-block is a 32-bit length n, n data bytes and one pad byte when n is odd. Each sub-block
// of an object kind belongs to a 32-bit slot of the fixed part: in memory the slot holds the handle of the
// block's data (nil when absent); in the stored form a non-zero slot marks an optional block present.
// Sub-blocks are stored in an order fixed per kind, which is not the order of their slots
// (`storedorder`, with the walkers of stored records, is in runtime/recordstore/transMP_layout.h).
//
// Also here: the entries of the two lists most objects carry (user properties, alternate data) and the
// memcpy accessors every layer uses on these records.
//
// In-memory records keep exactly their stored sizes and offsets (handles are 32-bit ids). The structs
// below document and pin those layouts; code reads and writes fields through the memcpy accessors at
// offsetof() positions, never by casting a pointer into a block.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The store and its converters answer kErrDamagedRecord (errors.h) for a record they cannot use: a kind
// outside 0 to 8, or counts, lengths and offsets that do not fit the block that holds them.

// ---- unaligned field access (host order) ----

inline int16_t peek16(const void* base, size_t off) {
    int16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + off, 2);
    return v;
}
inline int32_t peek32(const void* base, size_t off) {
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + off, 4);
    return v;
}
inline Handle peekhandle(const void* base, size_t off) {
    Handle h;
    std::memcpy(&h.id, static_cast<const uint8_t*>(base) + off, 4);
    return h;
}
inline void poke16(void* base, size_t off, int16_t v) {
    std::memcpy(static_cast<uint8_t*>(base) + off, &v, 2);
}
inline void poke32(void* base, size_t off, int32_t v) {
    std::memcpy(static_cast<uint8_t*>(base) + off, &v, 4);
}
inline void pokehandle(void* base, size_t off, Handle h) {
    std::memcpy(static_cast<uint8_t*>(base) + off, &h.id, 4);
}

// ---- record kinds and fixed record ids ----

enum class RecordKind : int16_t {
    head = 0,
    lib = 1,
    page = 2,
    rack = 3,
    wind = 4,
    menu = 5,
    xres = 6,
    card = 7,
    back = 8
};

constexpr bool isrecordkind(int16_t k) {
    return k >= 0 && k <= 8;
}
// Kinds 1 to 3 are directories, used as stored and never unpacked.
constexpr bool isdirectorykind(int16_t k) {
    return k >= 1 && k <= 3;
}

inline constexpr int32_t headrecordid = 0;        // the project head
inline constexpr int32_t windowsdirectoryid = 1;  // directory of windows
inline constexpr int32_t menusdirectoryid = 2;    // directory of menus
inline constexpr int32_t resourcesdirectoryid = 3;

// The size of a kind's fixed part (a window's card list and a directory's racks not counted); 0 for a
// value that is not a kind.
constexpr int32_t fixedpartsize(int16_t kind) {
    constexpr int32_t sizes[] = {42, 16, 2, 2, 66, 46, 14, 56, 52};
    return isrecordkind(kind) ? sizes[kind] : 0;
}

// ---- fixed parts ----
// pack(2): the layouts have 32-bit fields at even, not four-aligned offsets.
#pragma pack(push, 2)

struct RectBE {  // top, left, bottom, right
    int16_t top, left, bottom, right;
};

struct HeadObject {
    int16_t kind;  // 0
    RectBE rect;
    int32_t passwordkey;  // 0 when the project has no password, else the key of its password
    uint32_t script;      // always present
    uint32_t patterns;    // always present: s16 count, 8 bytes per pattern
    uint32_t brushes;     // always present: begins with sixteen s16
    uint32_t block26;     // optional, preserved
    uint32_t userprops;   // optional
    uint32_t block34;     // optional, preserved
    uint32_t block38;     // optional, preserved
};

// One page of a window's card list, or one rack of a directory.
struct PageRef {
    int16_t count;     // entries in that page or rack
    int32_t recordid;  // its PageRecord or RackRecord
};

struct WindObject {
    int16_t kind;  // 4
    int16_t style;
    int32_t flags;
    int32_t cards;
    int32_t backgrounds;
    int32_t nextid;
    int16_t themebackground;
    int16_t transparency;
    RectBE rect;
    RectBE rect2;
    uint32_t name;       // always present
    uint32_t script;     // always present
    uint32_t block48;    // optional, preserved
    uint32_t userprops;  // optional
    uint32_t altdata;    // optional
    uint32_t block60;    // optional, preserved
    int16_t pages;       // card-list pages p; 6 x p bytes of PageRef follow
};

struct MenuObject {
    int16_t kind;  // 5
    int32_t flags;
    RectBE rect;
    int32_t reserved14;
    uint32_t name;       // always present
    uint32_t script;     // always present
    uint32_t items;      // always present
    uint32_t block30;    // optional, preserved
    uint32_t userprops;  // optional
    uint32_t block38;    // optional, preserved
    uint32_t block42;    // optional, preserved
};

struct MenuItemEntry {
    int16_t cmdchar;
    int32_t itemid;
    int32_t reserved6;
    int32_t flags;
    int32_t reserved14;
    uint32_t name;       // always present
    uint32_t script;     // always present
    uint32_t block26;    // optional, preserved
    uint32_t userprops;  // optional
    uint32_t block34;    // optional, preserved
    uint32_t block38;    // optional, preserved
};

struct XresObject {
    int16_t kind;  // 6
    int32_t reserved2;
    uint32_t name;  // always present
    uint32_t data;  // always present, big-endian whatever the host order
};

struct CardObject {
    int16_t kind;  // 7
    int32_t flags;
    RectBE rect;
    int16_t reserved14;
    int32_t clutid;
    int32_t reserved20;
    uint32_t name;       // always present
    uint32_t script;     // always present
    uint32_t spots;      // always present: a spot list
    uint32_t backtexts;  // always present: the BackTextList
    uint32_t block40;    // optional, preserved
    uint32_t userprops;  // optional
    uint32_t altdata;    // optional
    uint32_t block52;    // optional, preserved
};

struct BackObject {
    int16_t kind;  // 8
    int32_t flags;
    int16_t height;
    int16_t width;
    int16_t reserved10[3];
    int32_t clutid;
    int32_t reserved20;
    uint32_t name;       // always present
    uint32_t script;     // always present
    uint32_t spots;      // always present: a spot list
    uint32_t block36;    // optional, preserved
    uint32_t userprops;  // optional
    uint32_t block44;    // optional, preserved
    uint32_t block48;    // optional, preserved
};

struct LibRecord {
    int16_t kind;  // 1
    int32_t entries;
    int32_t nextid;
    int32_t reserved10;
    int16_t racks;  // r; 6 x r bytes of PageRef follow
};

struct BookEntry {
    int32_t recordid;
    int32_t objectid;
    int32_t namekey;
    OSType restype;  // 0 for windows and menus
};

struct SearchHint {
    uint32_t bits[8];
};

struct CardListEntry {
    int32_t cardrecord;
    int32_t backrecord;
    int32_t cardid;
    int32_t backid;
    int32_t cardkey;  // name key of the card's name, 0 for a card without one
    int32_t backkey;  // name key of the background's name
    int32_t reserved24;
    int32_t memsize;  // unpacked card and background together, as last measured
    SearchHint hint;
};

// The 98-byte spot record: the fields that the record store reads and writes.
struct SpotRecord {
    int16_t style;
    int16_t kind;
    int16_t selected;
    int32_t id;
    int32_t flags;
    RectBE bounds;
    uint8_t bytes22[12];  // of which the tab-width byte at 28
    int16_t value34;      // pattern bytes; the control value of a version-4 button
    uint8_t bytes36[10];
    int32_t control46;  // run-time reference of a version-4 button
    int16_t words50[4];
    uint32_t name;      // 58
    uint32_t contents;  // 62
    uint32_t script;    // 66
    int16_t depth70;    // bitmap depth flag
    int32_t scroll72;   // a field's scroll in pixels (run-time state)
    uint8_t bytes76[2];
    int32_t runtime78;   // run-time reference of a field (its text instance)
    uint32_t object;     // 82, preserved
    uint32_t userprops;  // 86
    uint32_t altdata;    // 90
    uint32_t altdata2;   // 94
};

// An embedded object (`Iota`) header: eight 32-bit values, sub-blocks after it when stored.
struct IotaHeader {
    OSType type;  // 'Iota' current layout, 'iota' older layout
    int32_t objectid;
    OSType subtype;
    uint32_t data;       // 12
    uint32_t name;       // 16
    uint32_t script;     // 20
    uint32_t altdata;    // 24
    uint32_t userprops;  // 28
};

// The 24-byte trailer at the end of every script.
struct ScriptTail {
    int16_t words[12];
};

// One element of a text-edit style scrap.
struct StyleElement {
    int32_t start;
    int16_t lineheight;
    int16_t ascent;
    int16_t font;
    uint8_t face;
    uint8_t filler;
    int16_t size;
    uint16_t red, green, blue;
};

// The 14-byte trailer at the end of every packed text.
struct TextTrailer {
    int16_t just;
    int16_t word2;
    int16_t font;
    int16_t size;
    int16_t face;
    uint32_t color;
};

#pragma pack(pop)

static_assert(sizeof(HeadObject) == 42 && offsetof(HeadObject, script) == 14 &&
              offsetof(HeadObject, block38) == 38);
static_assert(sizeof(PageRef) == 6);
static_assert(sizeof(WindObject) == 66 && offsetof(WindObject, rect) == 24 &&
              offsetof(WindObject, name) == 40 && offsetof(WindObject, block60) == 60 &&
              offsetof(WindObject, pages) == 64);
static_assert(sizeof(MenuObject) == 46 && offsetof(MenuObject, rect) == 6 &&
              offsetof(MenuObject, name) == 18 && offsetof(MenuObject, block42) == 42);
static_assert(sizeof(MenuItemEntry) == 42 && offsetof(MenuItemEntry, name) == 18 &&
              offsetof(MenuItemEntry, block38) == 38);
static_assert(sizeof(XresObject) == 14 && offsetof(XresObject, name) == 6 &&
              offsetof(XresObject, data) == 10);
static_assert(sizeof(CardObject) == 56 && offsetof(CardObject, clutid) == 16 &&
              offsetof(CardObject, name) == 24 && offsetof(CardObject, altdata) == 48 &&
              offsetof(CardObject, block52) == 52);
static_assert(sizeof(BackObject) == 52 && offsetof(BackObject, clutid) == 16 &&
              offsetof(BackObject, name) == 24 && offsetof(BackObject, block48) == 48);
static_assert(sizeof(LibRecord) == 16 && offsetof(LibRecord, racks) == 14);
static_assert(sizeof(BookEntry) == 16 && sizeof(SearchHint) == 32 && sizeof(CardListEntry) == 64 &&
              offsetof(CardListEntry, hint) == 32);
static_assert(sizeof(SpotRecord) == 98 && offsetof(SpotRecord, flags) == 10 &&
              offsetof(SpotRecord, bounds) == 14 && offsetof(SpotRecord, value34) == 34 &&
              offsetof(SpotRecord, control46) == 46 && offsetof(SpotRecord, name) == 58 &&
              offsetof(SpotRecord, depth70) == 70 && offsetof(SpotRecord, scroll72) == 72 &&
              offsetof(SpotRecord, runtime78) == 78 && offsetof(SpotRecord, altdata2) == 94);
static_assert(sizeof(IotaHeader) == 32 && offsetof(IotaHeader, data) == 12 &&
              offsetof(IotaHeader, userprops) == 28);
static_assert(sizeof(ScriptTail) == 24 && sizeof(StyleElement) == 20 && offsetof(StyleElement, face) == 10 &&
              offsetof(StyleElement, size) == 12 && sizeof(TextTrailer) == 14 &&
              offsetof(TextTrailer, color) == 10);

// The named fields of the spot record: the bytes of its unnamed blocks above, and the style words from
// byte 70, whose meaning depends on the style. Offsets in the 98-byte record (host order in spot lists).
inline constexpr size_t spottypeoff = offsetof(SpotRecord, style);        // s16 the style code
inline constexpr size_t spotkindoff = offsetof(SpotRecord, kind);         // s16 0 graphic, 1 button, 2 field
inline constexpr size_t spotselectoff = offsetof(SpotRecord, selected);   // s16 0 not selected
inline constexpr size_t spotidoff = offsetof(SpotRecord, id);             // s32
inline constexpr size_t spotflagsoff = offsetof(SpotRecord, flags);       // s32
inline constexpr size_t spotboundsoff = offsetof(SpotRecord, bounds);     // Rect top, left, bottom, right
inline constexpr size_t spotthemefilloff = 22;                            // s8 theme brush, 0 none
inline constexpr size_t spotshowfilloff = 23;                             // u8 the fill is shown
inline constexpr size_t spotthemepenoff = 24;                             // s8 theme brush, 0 none
inline constexpr size_t spotshowpenoff = 25;                              // u8 the pen is shown
inline constexpr size_t spotflags2off = 26;                               // u8 the second flags byte
inline constexpr size_t spotfillforeoff = 27;                             // u8 colour index
inline constexpr size_t spottabsizeoff = 28;                              // u8 a field's tab size
inline constexpr size_t spotpenforeoff = 29;                              // u8 colour index
inline constexpr size_t spotrulerunitsoff = 30;                           // u8
inline constexpr size_t spotfillbackoff = 31;                             // u8 colour index
inline constexpr size_t spotpenbackoff = 33;                              // u8 colour index
inline constexpr size_t spotfillpatoff = 34;                              // 8-byte pattern
inline constexpr size_t spotpenpatoff = 42;                               // 8-byte pattern
inline constexpr size_t spotpenwidthoff = offsetof(SpotRecord, words50);  // s16
inline constexpr size_t spotpenheightoff = spotpenwidthoff + 2;           // s16
inline constexpr size_t spotmodeoff = spotpenwidthoff + 4;                // s16 transfer mode, -1 transparent
inline constexpr size_t spotshadowoff = spotpenwidthoff + 6;              // s16 shadow depth in pixels
inline constexpr size_t spotnameoff = offsetof(SpotRecord, name);         // handle
inline constexpr size_t spotdataoff = offsetof(SpotRecord, contents);     // handle
inline constexpr size_t spotscriptoff = offsetof(SpotRecord, script);     // handle
// Style words: round rectangle graphics (101) corner width and height; arcs (107) start and arc angles
// and the oval; lines (103) the start and end points (v, h); bitmaps (105) the depth word; buttons the
// text style and icon; text fields (300, 301) the scroll and the text instance.
inline constexpr size_t spotcornerwidthoff = 70;                              // s16
inline constexpr size_t spotcornerheightoff = 72;                             // s16
inline constexpr size_t spotstartangleoff = 70;                               // s16 degrees clockwise from 12
inline constexpr size_t spotarcangleoff = 72;                                 // s16
inline constexpr size_t spotarcovaloff = 74;                                  // Rect
inline constexpr size_t spotlinestartoff = 74;                                // Point v, h
inline constexpr size_t spotlineendoff = 78;                                  // Point v, h
inline constexpr size_t spotcolorbitsoff = offsetof(SpotRecord, depth70);     // s16 0 one bit, else 8 bits
inline constexpr size_t spottextfontoff = 70;                                 // s16
inline constexpr size_t spottextsizeoff = 72;                                 // s16
inline constexpr size_t spottextfaceoff = 74;                                 // s16
inline constexpr size_t spottextalignoff = 76;                                // s16
inline constexpr size_t spoticonidoff = 78;                                   // s32
inline constexpr size_t spotfieldscrolloff = offsetof(SpotRecord, scroll72);  // s32
inline constexpr size_t spottextinstanceoff = offsetof(SpotRecord, runtime78);  // u32 run-time reference
inline constexpr size_t spotuserpropsoff = offsetof(SpotRecord, userprops);     // handle
inline constexpr size_t spotaltdataoff = offsetof(SpotRecord, altdata);         // handle, the spot's own
inline constexpr size_t spotpictaltoff = offsetof(SpotRecord, altdata2);        // handle, the picture's
// The settings of a version-4 button (a native control) share the pattern bytes: the control value,
// minimum, maximum and view size in the fill pattern, the tick-mark count and the control style word in
// the pen pattern. A scrolling field's scroll bar size lives in the low two bits of byte 32; a list
// field's selection style bits in the style word at 76.
inline constexpr size_t spotbarsizeoff = 32;       // u8, bits 0-1: 0 large, 1 small, 2 none
inline constexpr size_t spotcontrolvalueoff = 34;  // s16
inline constexpr size_t spotcontrolminoff = 36;    // s16
inline constexpr size_t spotcontrolmaxoff = 38;    // s16
inline constexpr size_t spotviewsizeoff = 40;      // s16
inline constexpr size_t spottickmarksoff = 43;     // u8
inline constexpr size_t spotcontrolstyleoff = 44;  // u16 the control style word
inline constexpr size_t spotcontroloff = offsetof(SpotRecord, control46);  // u32 the live control, 0 none
inline constexpr size_t spotliststyleoff = 76;     // s16 a list field's selection style bits
inline constexpr size_t spotfieldhscrolloff = 70;  // s16 the horizontal scroll of a multicolumn list
inline constexpr size_t spotlistscrolloff = 74;  // s16 a list field's vertical scroll (its first visible row)
static_assert(spotthemefilloff == offsetof(SpotRecord, bytes22) &&
              spotfillpatoff == offsetof(SpotRecord, value34) &&
              spotpenpatoff == offsetof(SpotRecord, bytes36) + 6 && spotpenwidthoff == 50 &&
              spotshadowoff == 56 && spotlineendoff == offsetof(SpotRecord, runtime78) &&
              spotarcovaloff == offsetof(SpotRecord, bytes76) - 2);

inline constexpr int32_t pagerecordentry = sizeof(CardListEntry);  // a page holds (size - 2) / 64 entries
inline constexpr int32_t rackrecordentry = sizeof(BookEntry);      // a rack holds (size - 2) / 16 entries

// ---- flags and codes of the fixed parts ----

enum WindowStyle : int16_t {
    windstandard,
    windscrolling,
    windroundrect,
    winddialog,
    windplain,
    windshadow,
    windpalette,
    windmovable,
    windcustomwindow,
    windcustompalette,
    windcustomdialog,
    windmetal
};

enum WindowFlag : int32_t {
    windclosebox = 0x1,
    windzoombox = 0x2,
    windresizable = 0x4,
    winddraggable = 0x8,
    windtitleleft = 0x10,
    windtitlenone = 0x20,  // both: invisible title bar
    windautocentre = 0x40,
    windshowinvisibles = 0x80,
    windnotinwindowmenu = 0x100,
    windnocollapsebox = 0x200,
    windantialiased = 0x400,
    windshadows = 0x800,
    windliveresize = 0x2000,
    windlimittoscreen = 0x4000,
    windnoshadow = 0x8000,
    windnolocalopacity = 0x10000,
    windlockrecent = 0x20000,
    winddontidlecontrols = 0x40000,
    windliveresizemessages = 0x80000,
    windlivedragmessages = 0x100000,
    windnoautodim = 0x8000000
};

enum MenuFlag : int32_t { menudisabled = 0x1, menucantremove = 0x2 };
enum MenuItemFlag : int32_t {
    itemdisabled = 0x1,
    itemdivideline = 0x2,
    itemcheckmark = 0x4,
    itemstylemask = 0xF8,
    itemshiftkey = 0x100,
    itemoptionkey = 0x200,
    itemcontrolkey = 0x400
};
enum CardFlag : int32_t { cardcantdelete = 0x1 };
enum BackFlag : int32_t { backcantdelete = 0x1, backautoresize = 0x2, backautosize = 0x4 };

// Spot styles, kinds and flags the record store looks at.
enum SpotStyleCode : int16_t {
    spotrectangle = 100,
    spotroundrect = 101,
    spotoval = 102,
    spotline = 103,
    spotpolygon = 104,
    spotbitmap = 105,
    spottextgraphic = 106,
    spotarc = 107,
    spotgroup = 108,
    spotrectbutton = 200,
    spotroundrectbutton = 201,
    spotpolygon2 = 202,
    spotimagewell = 211,
    spotfield = 300,
    spotscrollingfield = 301,
    spotlistfield = 302,
    spotscrollinglist = 303,
    spotlegacylist = 304,
    spotlegacyscrollinglist = 305
};
enum SpotKindCode : int16_t { spotgraphic = 0, spotbutton = 1, spotfieldkind = 2 };
inline constexpr int32_t spotflagvisible = 0x1;
inline constexpr int32_t spotflagshowname = 0x2;
inline constexpr int32_t spotflagautohilite = 0x4;
inline constexpr int32_t spotflaglocktext = 0x8;
inline constexpr int32_t spotflagshowlines = 0x10;
inline constexpr int32_t spotflagwidemargins = 0x20;
inline constexpr int32_t spotflagautotab = 0x100;
inline constexpr int32_t spotflagdefault = 0x200;
inline constexpr int32_t spotflagautowidth = 0x400;
inline constexpr int32_t spotflagdontsearch = 0x4000;
inline constexpr int32_t spotflagpoparrow = 0x8000;
inline constexpr int32_t spotflagallowdrag = 0x10000;
inline constexpr int32_t spotflagallowdrop = 0x20000;
inline constexpr int32_t spotflagmixedvalue = 0x40000;
inline constexpr int32_t spotflagallowtabs = 0x400000;
inline constexpr int32_t spotflagautobackground = 0x1000000;
inline constexpr int32_t spotflaghilite = 0x40;
inline constexpr int32_t spotflagdisabled = 0x80;
inline constexpr int32_t spotflaglocked = 0x1000;
inline constexpr int32_t spotflagpressed = 0x2000;    // a press hilite of a drawn button; no property
inline constexpr int32_t spotflagnewtext = 0x100000;  // set on every new field and text graphic; no property
inline constexpr int32_t spotflagversion4 = 0x200000;
inline constexpr int32_t spotflagpercardhilite = 0x800000;
inline constexpr int32_t spotflagallowobjects = 0x04000000;  // a field that may hold embedded objects
inline constexpr int32_t spotflagshowframe = 0x02000000;
inline constexpr int32_t spotflagautodim = 0x08000000;
inline constexpr int32_t spotflagfocushilite = 0x10000000;
inline constexpr int32_t spotflaglistconverted = 0x40000000;
inline constexpr uint32_t spotflagpictinfo = 0x80000000u;

// The picture information of an image spot (alternate data of kind altpictinfo) is this many bytes.
inline constexpr uint32_t kPictInfoSize = 102;

inline constexpr OSType iotatype = FourCC("Iota");
inline constexpr OSType legacyiotatype = FourCC("iota");

// Window properties the runtime keeps on its windows, under its own creator: the time of the oldest
// drawing not yet flushed (8 bytes, all zero for none), the keep-picture mark (2 bytes) and the modified
// mark.
inline constexpr OSType kWindowPropertyCreator = FourCC("DAVA");
inline constexpr OSType kWindowPropertyFlushTime = FourCC("FTIM");
inline constexpr OSType kWindowPropertyKeep = FourCC("Keep");
// The modified mark of a card window (2 bytes, non-zero when set), as the modified property sets it.
inline constexpr OSType kWindowPropertyModified = FourCC("Modi");

// ---- list entries: user properties and alternate data ----

#pragma pack(push, 2)
struct UserPropEntry {
    int32_t key;   // name key of the property name
    Handle name;   // the name's characters, no length byte
    Handle value;  // the value's text
};
struct AltEntry {
    int32_t kind;  // AltKind
    Handle block;  // may be nil
};
#pragma pack(pop)
static_assert(sizeof(UserPropEntry) == 12 && offsetof(UserPropEntry, value) == 8);
static_assert(sizeof(AltEntry) == 8 && offsetof(AltEntry, block) == 4);

// The kinds of alternate data. Unpacking keeps only these; releasing frees only their blocks.
enum AltKind : int32_t {
    altpictinfo = 1,       // image spots: picture information (PictInfo, 102 bytes)
    altpicture = 2,        // image spots: the picture data or its path
    altpictfilters = 3,    // image spots: s16 count and filter entries
    altpictmatrix = 4,     // image spots: nine 32-bit numbers
    altfonttable = 100,    // text fields: 'FISH'
    altobjects = 101,      // text fields: 'SOUP'
    altparaformats = 102,  // text fields: 'WEpf'
    altrulers = 103,       // text fields: 'WEru'
    altcharformats = 104,  // text fields: 'WEcf'
    altstyles = 105,       // text fields: 'WEst'
    alt106 = 106,
    altprintrecord = 107,  // a print record
    alt108 = 108,
    alt109 = 109,
    altbacktextextras = 200,   // cards: second alternate data of background fields
    altunsharedhilites = 201,  // cards: per-card hilites of background buttons
    altlinktarget = 300,       // embedded objects
    altlinkkind = 301,         // embedded objects: 'TLnk', 'ILnk' or 'ALnk', file byte order
    altlinkimage = 302,        // embedded objects
    alt303 = 303,
    altshadowblur = 400,    // windows: one big-endian 32-bit float
    altshadowoffset = 401,  // windows: two big-endian 32-bit floats
    alttransparency = 402   // spots: big-endian s32, 100 minus the opacity in percent
};
// The link types of an embedded object (its alternate data altlinkkind): a text, an image and an alias
// link.
inline constexpr OSType kLinkText = FourCC("TLnk");
inline constexpr OSType kLinkImage = FourCC("ILnk");
inline constexpr OSType kLinkAlias = FourCC("ALnk");

// True for the kinds 1 to 4, 100 to 109, 200, 201, 300 to 303 and 400 to 402.
constexpr bool isaltkind(int32_t k) {
    return (k >= 1 && k <= 4) || (k >= 100 && k <= 109) || k == 200 || k == 201 || (k >= 300 && k <= 303) ||
           (k >= 400 && k <= 402);
}

// ---- the backdrop record ----
// The 44-byte record the backDrop setting keeps as the window property 'DAVA' 'BDrp' of the backdrop
// window (host order, in memory only).
struct BackdropRecord {
    uint8_t flags;      // kBackdropPicture, kBackdropFill, kBackdropTheme
    uint8_t placement;  // kPlace… below
    uint8_t pad2[2];
    Handle world;        // the picture: its width and height (32-bit each), then its 32-bit pixels
    uint8_t pattern[8];  // the fill pattern
    uint16_t fore[3];    // the fill's foreground colour (red, green, blue)
    uint16_t back[3];    // the fill's background colour
    uint8_t pad28[6];
    int16_t brush;  // the theme brush
    uint8_t pad36[4];
    Handle path;  // the picture file's path text, owned by the record
};
static_assert(sizeof(BackdropRecord) == 44 && offsetof(BackdropRecord, world) == 4 &&
              offsetof(BackdropRecord, pattern) == 8 && offsetof(BackdropRecord, fore) == 16 &&
              offsetof(BackdropRecord, back) == 22 && offsetof(BackdropRecord, brush) == 34 &&
              offsetof(BackdropRecord, path) == 40);
inline constexpr uint8_t kBackdropPicture = 1, kBackdropFill = 2, kBackdropTheme = 4;
inline constexpr uint8_t kPlaceClip = 0, kPlaceFit = 1, kPlaceFill = 2, kPlaceCenter = 4, kPlaceRepeat = 5;
// The theme brushes of black and white.
inline constexpr int16_t kBrushBlack = -1, kBrushWhite = -2;
// The creator and tag of the backdrop record.
inline constexpr uint32_t kBackdropCreator = 0x44415641u, kBackdropTag = 0x42447270u;  // 'DAVA', 'BDrp'
