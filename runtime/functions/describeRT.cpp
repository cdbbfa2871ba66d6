// describe(O, S, F): the objects an object of the project holds, one line each: the spots of a card or
// background, the cards and backgrounds of a window, the windows, menus and resources of a project, the
// items of a menu. S (an expression) chooses what is listed by its first word; F (one word) the line
// format: "list" object references, "browse" and "editor" fixed-width card lines, else tab-separated
// fields. Nothing is changed; only the project's records are read.
//
// The windows of running programs are answered by the desktop's window queries. Main thread only.
#include "runtime/functions/describeRT.h"

#include "runtime/cocoabridge/screencaptureRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A line is cut at the size of the line buffer less its terminator; an embedded object's line has a
// buffer of its own, twice as long.
constexpr size_t kLineMost = 255, kIotaLineMost = 511;

void addline(std::string* out, const char* line, int length) {
    out->append(line, std::min<size_t>(size_t(std::max(length, 0)), kLineMost));
}

std::string recordname(ProjectContext* project, int32_t record) {
    Str255 name{};
    if (namevir(project, record, name)) return std::string();
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string handletext(uint32_t slot) {
    const Handle h = Handle{slot};
    if (!HandleIsLive(h)) return std::string();
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s.substr(0, kLineMost);
}

// One line of a menu item (1), menu (2), card (4), background (5) or window (6).
void addesciption(int16_t kind, int32_t number, int32_t id, int32_t menuid, const std::string& name,
                  std::string* out, int32_t format) {
    const char* word = kind == 1   ? "Item"
                       : kind == 2 ? "Menu"
                       : kind == 4 ? "Card"
                       : kind == 5 ? "Back"
                                   : "Wind";
    char line[kLineMost + 1];
    int n = 0;
    if (format == atom_list) {
        if (kind == 5) word = "Bkgnd";
        n = menuid
                ? std::snprintf(line, sizeof line, "%s id %ld of menu id %ld\r", word, long(id), long(menuid))
                : std::snprintf(line, sizeof line, "%s id %ld\r", word, long(id));
    } else {
        n = std::snprintf(line, sizeof line, "%s\t%ld\t%s\t%ld\r", word, long(number), name.c_str(),
                          long(id));
    }
    addline(out, line, n);
}

// The spots of one card or background with the kinds asked for; every spot of a kind advances its
// kind's counter, listed or not.
void addspots(Handle spots, const bool kinds[3], std::string* out, int32_t format, bool ofcard) {
    if (!spots) return;
    const size_t count = size_t(GetHandleSize(spots)) / sizeof(SpotRecord);
    int32_t counters[3] = {};
    for (size_t i = 0; i < count; i++) {
        const uint8_t* spot = HandlePtr(spots) + i * sizeof(SpotRecord);
        const int16_t kind = peek16(spot, offsetof(SpotRecord, kind));
        if (kind < spotgraphic || kind > spotfieldkind) continue;
        const int32_t number = ++counters[kind];
        if (!kinds[kind]) continue;
        const int32_t id = peek32(spot, offsetof(SpotRecord, id));
        char line[kLineMost + 1];
        int n = 0;
        if (format == atom_list) {
            static constexpr const char* kCard[3] = {"Graphic", "Button", "cd Field"};
            static constexpr const char* kBack[3] = {"bg Graphic", "bg Button", "Field"};
            n = std::snprintf(line, sizeof line, "%s id %ld\r", (ofcard ? kCard : kBack)[kind], long(id));
        } else {
            static constexpr const char* kWord[3] = {"Graphic", "Button", "Field"};
            uint32_t name = 0;
            std::memcpy(&name, spot + spotnameoff, sizeof name);
            n = std::snprintf(line, sizeof line, "%s\t%d\t%s\t%ld\r", kWord[kind], int(number),
                              handletext(name).c_str(), long(id));
        }
        addline(out, line, n);
    }
}

void addcardesciption(int32_t number, int32_t cardid, int32_t backid, std::string name, std::string* out,
                      int32_t format) {
    char line[kLineMost + 1];
    int n = 0;
    if (format == atom_browse || format == atom_editor) {
        if (name.size() > 23) name = name.substr(0, 23) + '\xC9';
        if (name.empty()) name = "<Untitled>";
        n = std::snprintf(line, sizeof line, "%-5ld %5ld %5ld  %-24s\r", long(number), long(cardid),
                          long(backid), name.c_str());
    } else if (format == atom_list) {
        n = std::snprintf(line, sizeof line, "Card id %ld\r", long(cardid));
    } else if (backid) {
        n = std::snprintf(line, sizeof line, "Card\t%ld\t%s\t%ld\t%ld\r", long(number), name.c_str(),
                          long(cardid), long(backid));
    } else {
        n = std::snprintf(line, sizeof line, "Card\t%ld\t%s\t%ld\r", long(number), name.c_str(),
                          long(cardid));
    }
    addline(out, line, n);
}

// The cards of a window (only those of background record `back` when it is not 0), and its
// backgrounds in the order of their first card.
int16_t addcards(const WindRecord& w, int32_t back, std::string* out, int32_t format) {
    const int32_t cards = windcardcount(w.windata);
    CardCursor cursor{w.path, w.windata};
    for (int32_t i = 1; i <= cards; i++) {
        CardListEntry e{};
        if (cursorword(&cursor, i, &e)) continue;
        if (back && e.backrecord != back) continue;
        const std::string name = recordname(w.path, e.cardrecord);
        if (back)
            addesciption(4, i, e.cardid, 0, name, out, format);
        else
            addcardesciption(i, e.cardid, e.backid, name, out, format);
    }
    closecursor(&cursor);
    return 0;
}

void addbgs(const WindRecord& w, std::string* out, int32_t format) {
    const int32_t cards = windcardcount(w.windata);
    std::vector<int32_t> seen;
    int32_t previous = 0;
    CardCursor cursor{w.path, w.windata};
    for (int32_t i = 1; i <= cards; i++) {
        CardListEntry e{};
        if (cursorword(&cursor, i, &e)) continue;
        if (e.backrecord == previous) continue;
        previous = e.backrecord;
        if (std::find(seen.begin(), seen.end(), e.backrecord) != seen.end()) continue;
        seen.push_back(e.backrecord);
        addesciption(5, int32_t(seen.size()), e.backid, 0, recordname(w.path, e.backrecord), out, format);
    }
    closecursor(&cursor);
}

// The entries of the project's window, menu or resource directory.
int16_t adddirectory(ProjectContext* project, int32_t directory, std::string* out, int32_t format) {
    if (!project) return 0;
    Handle lib = nilhandle;
    if (int16_t err = holdrecord(project, directory, &lib, "fundescribe")) return err;
    const int32_t n = bookcount(lib);
    for (int32_t i = 1; i <= n; i++) {
        BookEntry e{};
        if (getbook(project, lib, i, &e)) continue;
        const std::string name = recordname(project, e.recordid);
        if (directory == resourcesdirectoryid) {
            char line[kLineMost + 1];
            char type[5] = {char(e.restype >> 24), char(e.restype >> 16), char(e.restype >> 8),
                            char(e.restype), 0};
            const int k = std::snprintf(line, sizeof line, "Res\t%d\t%s\t%ld\t%.4s\r", int(i), name.c_str(),
                                        long(e.objectid), type);
            addline(out, line, k);
        } else {
            addesciption(directory == windowsdirectoryid ? 6 : 2, i, e.objectid, 0, name, out, format);
        }
    }
    releaserecord(project, directory, "fundescribe");
    return 0;
}

// The text of a handle, without its trailing zero bytes.
std::string blocktext(Handle h) {
    if (!HandleIsLive(h)) return std::string();
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

// The four-character code that an alternate-data block holds in reading order, 0 when there is none.
OSType blockcode(Handle h) {
    if (!HandleIsLive(h) || GetHandleSize(h) < 4) return 0;
    const uint8_t* b = HandlePtr(h);
    return OSType(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

// The listing of the object by subject word.
int16_t listing(const ObjectDescriptor& d, int32_t subject, int32_t format, std::string* out) {
    const bool all = subject == atom_all;
    switch (d.kind) {
    case kObjectMenu: {
        const Handle items = d.menuline.items;
        const size_t n = items ? size_t(GetHandleSize(items)) / sizeof(MenuItemEntry) : 0;
        for (size_t i = 0; i < n; i++) {
            MenuItemEntry e{};
            std::memcpy(&e, HandlePtr(items) + i * sizeof(MenuItemEntry), sizeof e);
            addesciption(1, int32_t(i + 1), e.itemid, d.menuline.menuid, handletext(e.name), out, format);
        }
        return 0;
    }
    case kObjectSpot:
        return 0;
    case kObjectCard:
    case kObjectBackground: {
        const bool back = d.kind == kObjectBackground;
        if (back && subject == atom_cards) return addcards(d.wind, d.wind.backid, out, format);
        bool kinds[3] = {all || subject == atom_grcs, all || subject == atom_btns,
                         all || subject == atom_fields};
        if (!kinds[0] && !kinds[1] && !kinds[2]) return kErrBadParameter;
        addspots(back ? d.wind.backspots : d.wind.cardspots, kinds, out, format, !back);
        return 0;
    }
    case kObjectWindow:
        if (subject != atom_cards && subject != atom_backgrounds && !all) return kErrBadParameter;
        if (subject != atom_backgrounds) addcards(d.wind, 0, out, format);
        if (subject != atom_cards) addbgs(d.wind, out, format);
        return 0;
    case kObjectProject: {
        if (subject != atom_wds && subject != atom_menus && subject != atom_resources && !all)
            return kErrBadParameter;
        const int32_t dirs[3] = {windowsdirectoryid, menusdirectoryid, resourcesdirectoryid};
        const int32_t words[3] = {atom_wds, atom_menus, atom_resources};
        for (int i = 0; i < 3; i++)
            if (all || subject == words[i])
                if (int16_t err = adddirectory(d.wind.path, dirs[i], out, format)) return err;
        return 0;
    }
    default:
        return kErrBadParameter;
    }
}

// The first word of a value's text, as its atom id (atom_none for empty text).
int16_t subjectword(fred* value, int32_t* id) {
    Handle list = nilhandle;
    const int16_t err = tokenizefred(value, &list);
    *id = atom_none;
    if (!err && HandleIsLive(list) && GetHandleSize(list) >= Size(sizeof(Atom))) {
        Atom first{};
        std::memcpy(&first, HandlePtr(list), sizeof first);
        if (first.id != atom_endofline && first.id != atom_endofhand) *id = first.id;
    }
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    return err;
}

bool islistspot(const ObjectDescriptor& d) {
    const Size at = Size(d.spotindex) * Size(sizeof(SpotRecord));
    if (d.kind != kObjectSpot || !d.spotlist || d.spotindex < 0 ||
        at + Size(sizeof(SpotRecord)) > GetHandleSize(d.spotlist))
        return false;
    const int16_t style = peek16(HandlePtr(d.spotlist) + at, offsetof(SpotRecord, style));
    return style == spotlistfield || style == spotscrollinglist;
}

struct Held {
    ObjectDescriptor desc{};
    bool held = false;
    ~Held() {
        if (held) fieldseam().writeobj(&desc);
    }
};

// A window query's text handle as the value (taken over and disposed); none is empty text.
int16_t querytext(Handle h, fred* value) {
    if (!HandleIsLive(h)) return textvalue("", value);
    const std::string bytes(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return textvalue(bytes, value);
}

// The windows of other programs: describe(all, windows), describe(application A, windows) and
// describe(application A, window W [, id | number | name | rect]), answered by the desktop's window
// queries of the bridge (texts in the system encoding; an id and a number as integers; none, empty or 0
// for a window, name or program that is not on screen). From the word after the parenthesis; *used
// counts through ")".
int16_t otherwindows(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, int32_t* used,
                     fred* value) {
    Atom* const start = a;
    if (a->id == atom_all) {
        if (a[1].id != atom_comma) return kErrNoComma;
        if (a[2].id != atom_windows) return errorword(kErrBadParameter, a + 2, text);
        a += 3;
        if (a->id != atom_rightparn) return kErrNoCloseParen;
        *used = int32_t(a + 1 - start);
        return querytext(listAllWindows(), value);
    }
    a++;
    fred app{};
    int32_t n = 0;
    int16_t err = expression(context, a, text, vars, &n, &app);
    CFStringRef name = nullptr;
    if (!err) err = fredtonewcfstring(&app, &name);
    disposfred(&app);
    if (err) return err;
    struct Release {
        CFStringRef s;
        ~Release() {
            if (s) CFRelease(s);
        }
    } appname{name}, title{nullptr};
    a += n;
    if (a->id != atom_comma) return kErrNoComma;
    a++;
    if (a->id == atom_windows) {
        a++;
        if (a->id != atom_rightparn) return kErrNoCloseParen;
        *used = int32_t(a + 1 - start);
        return querytext(listAppWindows(name), value);
    }
    if (a->id != atom_wd) return errorword(kErrBadParameter, a, text);
    if (a[1].id != atom_comma) return kErrNoComma;
    a += 2;
    fred w{};
    if ((err = factor(context, a, text, vars, &n, &w))) {
        disposfred(&w);
        return err;
    }
    // A number is the window's place among the program's (from 1 here, from 0 for the queries); any
    // other text its title.
    int32_t number = 0;
    const bool numbered = fredtolong(&w, &number) == 0;
    if (!numbered) {
        Str255 wname;
        if (fredtostring(&w, wname) == 0 && wname[0] > 0) fredtonewcfstring(&w, &title.s);
    }
    disposfred(&w);
    if (!numbered && !title.s) return errorword(kErrBadParameter, a, text);
    const int16_t index = int16_t(std::clamp<int32_t>(number - 1, 0, INT16_MAX));
    a += n;
    int32_t property = 0;
    if (a->id == atom_comma) {
        property = a[1].id;
        if (property != atom_id && property != atom_number && property != atom_name && property != atom_rect)
            return errorword(kErrBadParameter, a + 1, text);
        a += 2;
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *used = int32_t(a + 1 - start);
    const CFStringRef t = title.s;
    switch (property) {
    case atom_id:
        return longlongtonewfred(int64_t(t ? getWindowIDByName(name, t) : getWindowIDByIndex(name, index)),
                                 value);
    case atom_number:
        return longtonewfred(t ? getWindowIndexByName(name, t) : getWindowIndexByIndex(name, index), value);
    case atom_name:
        return querytext(t ? getWindowNameByName(name, t) : getWindowNameByIndex(name, index), value);
    case atom_rect:
        return querytext(t ? getWindowRectByName(name, t) : getWindowRectByIndex(name, index), value);
    default:
        return querytext(t ? getWindowInfoByName(name, t) : getWindowInfoByIndex(name, index), value);
    }
}

}  // namespace

void addiotas(const ObjectDescriptor& desc, std::string* out, int32_t format) {
    int32_t number = 0;
    eachiota(&desc, [&](OSType type, const IotaHeader& header, int32_t offset) {
        number++;
        const char kind[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
        std::string name = blocktext(Handle{header.name}).substr(0, kLineMost);
        while (!name.empty() && (name.back() == '\r' || name.back() == '\0')) name.pop_back();
        if (name.empty()) name = "<Untitled>";
        const std::string id = std::to_string(uint32_t(header.objectid)), at = std::to_string(offset + 1);
        std::string line = kind;
        if (format == atom_list)
            line += " id " + id;
        else if (format == atom_objects)
            line += "\t" + std::to_string(number) + "\t" + id + "\t" + name + "\t" + at;
        else
            line += "\t" + std::to_string(number) + "\t" + name + "\t" + id + "\t" + at;
        const OSType link = type == iotatype ? blockcode(getaltdata(Handle{header.altdata}, altlinkkind)) : 0;
        if (link == kLinkText || link == kLinkImage) {
            line += "\t" + blocktext(getaltdata(Handle{header.altdata}, altlinktarget)) + "\t";
            if (link == kLinkText) line += blocktext(Handle{header.data});
        }
        line += '\r';
        out->append(line, 0, kIotaLineMost);
    });
}

int16_t fundescribe(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    Atom* a = atom + 1;
    if (atom->id != atom_describe || a->id != atom_leftparn) return kErrNoOpenParen;
    a++;
    if (a->id == atom_all || a->id == atom_application) {
        int32_t used = 0;
        if (int16_t err = otherwindows(context, a, text, vars, &used, value)) return err;
        *count = int32_t(a - atom) + used;
        return 0;
    }
    Held o;
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, text, vars, &used, &o.desc)) {
        if (err != kErrNoSuchMenuItem) return err;
        // No such menu item: empty text, the call read through its closing parenthesis.
        int depth = 1;
        while (depth && a->id != atom_endofline && a->id != atom_endofhand) {
            if (a->id == atom_leftparn) depth++;
            if (a->id == atom_rightparn) depth--;
            a++;
        }
        if (depth) return kErrNoCloseParen;
        *count = int32_t(a - atom);
        return textvalue("", value);
    }
    o.held = true;
    a += used;
    int32_t subject = atom_none, format = atom_none;
    if (a->id == atom_comma) {
        a++;
        fred s{};
        if (int16_t err = expression(context, a, text, vars, &used, &s)) {
            disposfred(&s);
            return err;
        }
        a += used;
        const int16_t err = subjectword(&s, &subject);
        disposfred(&s);
        if (err) return err;
        // The column table of a list field: a copy of its bytes, or empty text for a list without one.
        // The call ends here; a ")" that follows is taken with it.
        if (subject == atom_get) {
            if (!islistspot(o.desc)) return kErrNotAListField;
            const uint8_t* spot = HandlePtr(o.desc.spotlist) + size_t(o.desc.spotindex) * sizeof(SpotRecord);
            const Handle table =
                mainglobals.hooks.function.listcolumntable(peek32(spot, spottextinstanceoff));
            std::string bytes;
            if (validhandle(table))
                bytes.assign(reinterpret_cast<const char*>(HandlePtr(table)), size_t(GetHandleSize(table)));
            if (a->id == atom_rightparn) a++;
            *count = int32_t(a - atom);
            return textvalue(bytes, value);
        }
        if (a->id == atom_comma) {
            format = a[1].id;
            a += 2;
            if (format == atom_browse) {
                if (a->id != atom_comma) return kErrNoComma;
                if (subject != atom_cards) return kErrBadParameter;
                Held l;
                if (int16_t err = scanobj(context, a + 1, text, vars, &used, &l.desc)) return err;
                l.held = true;
                if (!islistspot(l.desc)) return kErrNotAListField;
                a += 1 + used;
            }
        }
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    // A field of text lists the objects embedded in it.
    std::string out;
    if (o.desc.kind == kObjectSpot && o.desc.spotlist) {
        const int16_t style =
            peek16(HandlePtr(o.desc.spotlist) + size_t(o.desc.spotindex) * sizeof(SpotRecord),
                   offsetof(SpotRecord, style));
        if (style == spotfield || style == spotscrollingfield) {
            if (subject != atom_objects && subject != atom_all) return kErrBadParameter;
            addiotas(o.desc, &out, format);
            *count = int32_t(a + 1 - atom);
            return textvalue(out, value);
        }
    }
    if (int16_t err = listing(o.desc, subject, format, &out)) return err;
    *count = int32_t(a + 1 - atom);
    return textvalue(out, value);
}
