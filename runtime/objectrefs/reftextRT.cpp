// Object reference texts (see reftextRT.h).
#include "runtime/objectrefs/reftextRT.h"

#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr uint8_t kQuote = 34;
constexpr uint8_t kReturn = 13;

// Appends and keeps the error of the last failed append.
struct Out {
    Handle text;
    int16_t err = 0;
    void add(const void* bytes, size_t n) {
        if (n == 0) return;
        if (OSErr e = PtrAndHand(bytes, text, Size(n))) err = e;
    }
    void add(std::string_view s) { add(s.data(), s.size()); }
    void number(int32_t v) {
        char buf[16];
        const int n = std::snprintf(buf, sizeof buf, "%ld", long(v));
        add(buf, size_t(n));
    }
    void name(const Str255 s) { add(s + 1, s[0]); }
    void quoted(const Str255 s) {
        add(&kQuote, 1);
        name(s);
        add(&kQuote, 1);
    }
};

// A name from a text handle: at most 255 bytes, trailing zero bytes dropped.
void nameof(Handle h, Str255 out) {
    out[0] = 0;
    if (!validhandle(h)) return;
    size_t n = size_t(std::min<Size>(GetHandleSize(h), 255));
    const uint8_t* p = HandlePtr(h);
    while (n > 0 && p[n - 1] == 0) n--;
    out[0] = uint8_t(n);
    std::memcpy(out + 1, p, n);
}
void nameat(Handle record, size_t offset, Str255 out) {
    out[0] = 0;
    if (!validhandle(record) || GetHandleSize(record) < Size(offset + 4)) return;
    nameof(peekhandle(HandlePtr(record), offset), out);
}

// A name can stand between quotes when it holds no quote and no return (a literal ends at either).
bool quotable(const Str255 s) {
    for (int i = 1; i <= s[0]; i++)
        if (s[i] == kQuote || s[i] == kReturn) return false;
    return true;
}

bool isshort(int16_t form) {
    return form == atom_short;
}
bool isabbr(int16_t form) {
    return form == atom_abbr;
}

const uint8_t* spotof(const ObjectDescriptor* desc) {
    const Handle list = desc->spotlist;
    if (!validhandle(list) || desc->spotindex < 0) return nullptr;
    const size_t at = size_t(desc->spotindex) * sizeof(SpotRecord);
    if (Size(at + sizeof(SpotRecord)) > GetHandleSize(list)) return nullptr;
    return HandlePtr(list) + at;
}
bool oncard(const ObjectDescriptor* desc) {
    return desc->spotlist.id == desc->wind.cardspots.id;
}
std::string_view kindword(int16_t kind) {
    switch (kind) {
    case spotbutton:
        return "button ";
    case spotfieldkind:
        return "field ";
    case spotgraphic:
        return "graphic ";
    default:
        return "";
    }
}

const uint8_t* itemof(const ObjectDescriptor* desc) {
    const Handle items = desc->menuline.items;
    if (!validhandle(items) || desc->index < 0) return nullptr;
    const size_t at = size_t(desc->index) * sizeof(MenuItemEntry);
    if (Size(at + sizeof(MenuItemEntry)) > GetHandleSize(items)) return nullptr;
    return HandlePtr(items) + at;
}

// The id builders' common shape: short: the number; else keyword and number, then " of " and the next
// part unless abbreviated.
template <typename Next>
int16_t idtext(Out& o, int16_t form, std::string_view keyword, int32_t number, Next next) {
    if (isshort(form)) {
        o.number(number);
        return o.err;
    }
    o.add(keyword);
    o.number(number);
    if (isabbr(form)) return o.err;
    o.add(" of ");
    if (int16_t e = next()) o.err = e;
    return o.err;
}

// The name builders' common shape: short: the name; empty or unquotable: the id text; else keyword,
// quoted name, then " of " and the next part unless abbreviated.
template <typename Fallback, typename Next>
int16_t nametext(Out& o, int16_t form, std::string_view keyword, const Str255 name, Fallback fallback,
                 Next next) {
    if (isshort(form)) {
        o.name(name);
        return o.err;
    }
    if (name[0] == 0 || !quotable(name)) return fallback();
    o.add(keyword);
    o.quoted(name);
    if (isabbr(form)) return o.err;
    o.add(" of ");
    if (int16_t e = next()) o.err = e;
    return o.err;
}

}  // namespace

int16_t buildfilename(ProjectContext* project, int16_t form, Handle text) {
    if (!project) return 0;
    Out o{text};
    Str255 name;
    nameof(form == atom_long ? project->pathtext : project->name, name);
    if (isshort(form)) {
        o.name(name);
        return o.err;
    }
    o.add("project ");
    if (quotable(name)) {
        o.quoted(name);
        return o.err;
    }
    // ("piece" & quote & "piece" & return & ...): reads back as the same text.
    o.add("(");
    o.add(&kQuote, 1);
    for (int i = 1; i <= name[0]; i++) {
        if (name[i] == kQuote || name[i] == kReturn) {
            o.add(&kQuote, 1);
            o.add(name[i] == kQuote ? " & quote & " : " & return & ");
            o.add(&kQuote, 1);
        } else {
            o.add(&name[i], 1);
        }
    }
    o.add(&kQuote, 1);
    o.add(")");
    return o.err;
}

int16_t buildwindid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    if (!desc) return 0;
    Out o{text};
    return idtext(o, form, "window ID ", desc->wind.winduser,
                  [&] { return buildfilename(desc->wind.path, form, text); });
}

int16_t buildcardid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Out o{text};
    return idtext(o, form, "card ID ", desc->wind.carduser, [&] { return buildwindid(desc, form, text); });
}

int16_t buildbackid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Out o{text};
    return idtext(o, form, "bkgnd ID ", desc->wind.backuser, [&] { return buildwindid(desc, form, text); });
}

int16_t buildspotid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    const uint8_t* spot = spotof(desc);
    if (!spot) return 0;
    SpotRecord rec;
    std::memcpy(&rec, spot, sizeof rec);
    Out o{text};
    if (isshort(form)) {
        o.number(rec.id);
        return o.err;
    }
    const bool card = oncard(desc);
    o.add(card ? "card " : "bkgnd ");
    if (!kindword(rec.kind).empty()) {
        o.add(kindword(rec.kind));
        o.add("ID ");
    }
    o.number(rec.id);
    if (isabbr(form)) return o.err;
    o.add(" of ");
    if (int16_t e = card ? buildcardid(desc, form, text) : buildbackid(desc, form, text)) o.err = e;
    return o.err;
}

int16_t buildiotaid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    int32_t id = 0;
    Str255 name;
    if (!iotaat(desc, desc->index, &id, name) || id == 0) return 0;
    Out o{text};
    if (isshort(form)) {
        o.number(id);
        return o.err;
    }
    // The object's own part always names its field, also in the abbreviated form.
    o.add("object id ");
    o.number(id);
    o.add(" of ");
    if (int16_t e = buildspotid(desc, form, text)) o.err = e;
    return o.err;
}

int16_t buildiotaname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    int32_t id = 0;
    Str255 name;
    if (!iotaat(desc, desc->index, &id, name)) return 0;
    Out o{text};
    if (isshort(form)) {
        o.name(name);
        return o.err;
    }
    if (name[0] == 0 || !quotable(name)) return buildiotaid(desc, form, text);
    o.add("object ");
    o.quoted(name);
    o.add(" of ");
    // The field's own name text, ids where it has none (or one that cannot be quoted).
    if (int16_t e = buildspotname(desc, form, text)) o.err = e;
    return o.err;
}

int16_t buildmenuid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Out o{text};
    return idtext(o, form, "menu ID ", desc->menuline.menuid,
                  [&] { return buildfilename(desc->menuline.path, form, text); });
}

int16_t builditemid(const ObjectDescriptor* desc, int16_t form, Handle text) {
    const uint8_t* item = itemof(desc);
    if (!item) return 0;
    Out o{text};
    return idtext(o, form, "item ID ", peek32(item, offsetof(MenuItemEntry, itemid)),
                  [&] { return buildmenuid(desc, form, text); });
}

int16_t buildwindname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    if (!desc || !validhandle(desc->wind.windata)) return 0;
    Str255 name;
    nameat(desc->wind.windata, offsetof(WindObject, name), name);
    Out o{text};
    return nametext(
        o, form, "window ", name, [&] { return buildwindid(desc, form, text); },
        [&] { return buildfilename(desc->wind.path, form, text); });
}

int16_t buildcardname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Str255 name;
    nameat(desc->wind.cardata, offsetof(CardObject, name), name);
    Out o{text};
    return nametext(
        o, form, "card ", name, [&] { return buildcardid(desc, form, text); },
        [&] { return buildwindname(desc, form, text); });
}

int16_t buildbackname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Str255 name;
    nameat(desc->wind.backdata, offsetof(BackObject, name), name);
    Out o{text};
    return nametext(
        o, form, "bkgnd ", name, [&] { return buildbackid(desc, form, text); },
        [&] { return buildwindname(desc, form, text); });
}

int16_t buildspotname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    const uint8_t* spot = spotof(desc);
    if (!spot) return 0;
    Str255 name;
    nameof(peekhandle(spot, offsetof(SpotRecord, name)), name);
    const int16_t kind = peek16(spot, offsetof(SpotRecord, kind));
    const bool card = oncard(desc);
    Out o{text};
    if (isshort(form)) {
        o.name(name);
        return o.err;
    }
    if (name[0] == 0 || !quotable(name)) return buildspotid(desc, form, text);
    o.add(card ? "card " : "bkgnd ");
    o.add(kindword(kind));
    o.quoted(name);
    if (isabbr(form)) return o.err;
    o.add(" of ");
    if (int16_t e = card ? buildcardname(desc, form, text) : buildbackname(desc, form, text)) o.err = e;
    return o.err;
}

int16_t buildmenuname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    Str255 name;
    nameat(desc->menuline.menudata, offsetof(MenuObject, name), name);
    Out o{text};
    return nametext(
        o, form, "menu ", name, [&] { return buildmenuid(desc, form, text); },
        [&] { return buildfilename(desc->menuline.path, form, text); });
}

int16_t builditemname(const ObjectDescriptor* desc, int16_t form, Handle text) {
    const uint8_t* item = itemof(desc);
    if (!item) return 0;
    Str255 name;
    nameof(peekhandle(item, offsetof(MenuItemEntry, name)), name);
    Out o{text};
    return nametext(
        o, form, "item ", name, [&] { return builditemid(desc, form, text); },
        [&] { return buildmenuname(desc, form, text); });
}
