// An in-memory project builder for tests: records described field by field and block by block, written
// out in their stored form (host order, as the store hands records to the unpacker), and whole
// generated projects written to a project file through the store.
//
// The stored form written here is the canonical one: a present slot holds 1 and an absent one 0, pad
// bytes and run-time references are 0, scripts of spots hold text before their trailer, list fields use
// the current styles and rectangle graphics keep their pictures in their picture information, and a
// background's field spots have empty contents and no second alternate data. Unpacking such a record and
// packing it again gives back the same bytes.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvproject {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::string_view text);

struct Prop {
    std::string name;
    Bytes value;
};
using PropList = std::vector<Prop>;

struct Alt {
    int32_t kind;
    std::optional<Bytes> block;  // none: an entry without a block
};
using AltList = std::vector<Alt>;

// One spot: its 98-byte record in host order (slots are written when it is stored) and its blocks.
struct Spot {
    Bytes rec = Bytes(98, 0);
    std::optional<Bytes> name, contents, script, object;
    std::vector<Spot> members;  // a group's nested spots: stored as its contents
    std::optional<AltList> alt, alt2;
    std::optional<PropList> props;

    Spot() = default;
    Spot(int16_t style, int16_t kind, int32_t id);
    Spot& set16(size_t off, int16_t v);
    Spot& set32(size_t off, int32_t v);
    Spot& flags(uint32_t f) { return set32(10, int32_t(f)); }
    Spot& bounds(int16_t top, int16_t left, int16_t bottom, int16_t right);
    int16_t style() const;
    int16_t kind() const;
    int32_t id() const;
    uint32_t flagword() const;
};

// One menu item: its 42-byte entry and its blocks.
struct Item {
    Bytes rec = Bytes(42, 0);
    Bytes name, script;
    std::map<uint8_t, Bytes> blocks;  // the optional blocks of slots 26, 34 and 38
    std::optional<PropList> props;
};

// A record of an object kind: its fixed part (a window's with its card list) and its blocks by slot.
struct Record {
    Bytes fixed;
    std::map<uint8_t, Bytes> blocks;  // plain, script, pattern, brush and background-text blocks
    std::optional<PropList> props;
    std::optional<AltList> alts;
    std::vector<Spot> spots;  // cards and backgrounds
    std::vector<Item> items;  // menus
    Record& set16(size_t off, int16_t v);
    Record& set32(size_t off, int32_t v);
};

// ---- stored forms (host order) ----
Bytes stored(const Record& r);
Bytes storedspots(const std::vector<Spot>& spots);
Bytes storedprops(const PropList& props);
Bytes storedalts(const AltList& alts);

// ---- building blocks ----
// A script: the text, then the 24-byte trailer of a new script (13, 4, 9, 2, insertion point, 0, 0, 0,
// 60, 20, 322, 492).
Bytes script(std::string_view text, int16_t insertion = 0);
// A packed field text: the style runs (each 20 bytes: start, line height 12, ascent 9, font, face, size,
// black), the characters and the 14-byte trailer.
struct Run {
    int32_t start;
    int16_t font, size;
    uint8_t face;
};
Bytes packedtext(std::string_view text, const std::vector<Run>& runs = {}, int16_t just = 0);
// A background-text list: for each entry the spot id, the length and the packed text.
Bytes backtexts(const std::vector<std::pair<int32_t, Bytes>>& entries);
// A polygon: its size word, bounds and points.
Bytes polygon(const std::vector<std::pair<int16_t, int16_t>>& points);

// Records with the values a new object gets.
Record headrecord();
Record windrecord(const std::vector<std::pair<int16_t, int32_t>>& pages);  // (cards in page, page id)
Record menurecord();
Record xresrecord(std::string_view name, const Bytes& data);
Record cardrecord(std::string_view name);
Record backrecord(std::string_view name);
// The name key the store files a name under (the first 255 bytes of the name).
int32_t namekey(std::string_view name);
Bytes librecord(int32_t entries, int32_t nextid, const std::vector<std::pair<int16_t, int32_t>>& racks);
Bytes rackrecord(const std::vector<std::vector<int32_t>>& books);    // each {record id, object id, key, type}
Bytes pagerecord(const std::vector<std::vector<int32_t>>& entries);  // each up to 16 numbers

// ---- whole projects ----

struct Shape {
    int32_t cards = 300;
    int32_t backgrounds = 3;
    int32_t menus = 2;
    int32_t resources = 2;
    uint32_t seed = 1;
};

// One resource of the project file's resource fork: its type, id, name (may be empty) and bytes.
struct ForkResource {
    uint32_t type;
    int16_t id;
    std::string name;
    Bytes bytes;
};

struct Project {
    std::vector<Bytes> records;  // host-order stored form, indexed by record id
    std::vector<int32_t> libs, racks, windows, pages, backgrounds, cards, menus, resources;
    std::vector<ForkResource> fork;  // written into the file's resource fork (its sidecar)
};

// The resources as a resource fork (grouped by type in the order of their first appearance).
Bytes makeresourcefork(const std::vector<ForkResource>& resources);
// Writes the fork as the resource-fork entry of the file's AppleDouble sidecar (replacing it);
// false when it cannot be written.
bool writeresourcesidecar(const std::string& path, const Bytes& fork);

// A project with every record kind, and cards and backgrounds holding spots of every style: graphics,
// buttons (native controls among them), fields of the four field styles, nested groups, bitmaps of
// both depths, and blocks of every optional kind, sizes odd and even.
Project makeproject(const Shape& shape);
// The spots of one generated card (the ids from `firstid`); `onbackground` gives the form a
// background stores.
std::vector<Spot> samplespots(int32_t firstid, bool onbackground, uint32_t seed);

// Writes the records as a new project file through the store, in id order so each gets its index as
// id; answers the store's first error (or 100 when an id came out otherwise).
int16_t writeproject(const Project& p, int16_t vrefnum, int32_t dirid, ConstStr255Param name);

}  // namespace tvproject
