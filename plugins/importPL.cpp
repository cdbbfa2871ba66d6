// The metadata and text extractor (see importPL.h).
#include "plugins/importPL.h"

#include "plugins/readerPL.h"
#include "plugins/startupPL.h"

#include "platform/memory/Memory.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iterator>

namespace {

// The walk: the open project, what is indexed, and the text so far (MacRoman).
struct Walk {
    ProjectContext* project;
    bool fields, scripts;
    std::chrono::steady_clock::time_point deadline;
    std::string text;
    int16_t err = 0;
    bool late = false;  // the walk's time ran out
};

bool stopped(const Walk* w) {
    return w->err != 0 || w->late;
}

Handle slot(Handle object, size_t offset) {
    return validhandle(object) && GetHandleSize(object) >= Size(offset + 4)
               ? peekhandle(HandlePtr(object), offset)
               : nilhandle;
}

bool whitespace(uint8_t c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Appends the bytes trimmed, with two returns, when anything remains.
void append(Walk* w, const uint8_t* p, size_t n) {
    size_t a = 0, b = n;
    while (a < b && whitespace(p[a])) a++;
    while (b > a && whitespace(p[b - 1])) b--;
    if (a == b) return;
    w->text.append(reinterpret_cast<const char*>(p + a), b - a);
    w->text.append("\r\r");
}

// grabScript: the script's text less its 24-byte tail; secured scripts are skipped.
void grabScript(Walk* w, Handle script) {
    if (!w->scripts || !validhandle(script) || securescript(script) != kScriptPlain) return;
    const Size n = GetHandleSize(script);
    if (n <= Size(sizeof(ScriptTail))) return;
    append(w, HandlePtr(script), size_t(n) - sizeof(ScriptTail));
}

// grabCardField and grabBackField: the characters of a packed text, none when it is too short for its
// count, style elements and trailer.
void grabText(Walk* w, const uint8_t* p, size_t n) {
    if (n < 2 + sizeof(TextTrailer)) return;
    int16_t count;
    std::memcpy(&count, p, 2);
    const size_t start = 2 + 20 * size_t(count > 0 ? count : 0);
    if (start + sizeof(TextTrailer) > n) return;
    append(w, p + start, n - start - sizeof(TextTrailer));
}

// The scripts of each spot of a spot list and, with `texts`, the texts of its fields.
void spots(Walk* w, Handle list, bool texts) {
    if (!validhandle(list)) return;
    const int32_t count = int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord)));
    for (int32_t i = 0; i < count; i++) {
        const size_t at = size_t(i) * sizeof(SpotRecord);
        grabScript(w, peekhandle(HandlePtr(list), at + spotscriptoff));
        if (texts && w->fields && peek16(HandlePtr(list), at + spotkindoff) == spotfieldkind) {
            const Handle t = peekhandle(HandlePtr(list), at + spotdataoff);
            if (validhandle(t)) grabText(w, HandlePtr(t), size_t(GetHandleSize(t)));
        }
    }
}

// The card's texts of the background fields: entries of a 32-bit spot id, a 32-bit length and a packed
// text of that length, each checked against the list.
void backtexts(Walk* w, Handle list) {
    if (!w->fields || !validhandle(list)) return;
    const size_t n = size_t(GetHandleSize(list));
    size_t at = 0;
    while (at + 8 <= n) {
        const uint32_t length = uint32_t(peek32(HandlePtr(list), at + 4));
        if (length > n - at - 8) break;
        grabText(w, HandlePtr(list) + at + 8, length);
        at += 8 + length;
    }
}

bool hold(Walk* w, int32_t id, Handle* object) {
    if (stopped(w)) return false;
    if (std::chrono::steady_clock::now() >= w->deadline) {
        w->late = true;
        return false;
    }
    w->err = readerhold(w->project, id, object);
    return w->err == 0;
}

void card(Walk* w, const CardListEntry& e, int32_t* lastback) {
    Handle cd{};
    if (!hold(w, e.cardrecord, &cd)) return;
    grabScript(w, slot(cd, offsetof(CardObject, script)));
    spots(w, slot(cd, offsetof(CardObject, spots)), true);
    if (e.backrecord != *lastback) {
        Handle bg{};
        if (hold(w, e.backrecord, &bg)) {
            grabScript(w, slot(bg, offsetof(BackObject, script)));
            spots(w, slot(bg, offsetof(BackObject, spots)), false);
            *lastback = e.backrecord;
            readerrelease(w->project, e.backrecord);
        }
    }
    backtexts(w, slot(cd, offsetof(CardObject, backtexts)));
    readerrelease(w->project, e.cardrecord);
}

void window(Walk* w, const BookEntry& book) {
    Handle wd{};
    if (!hold(w, book.recordid, &wd)) return;
    grabScript(w, slot(wd, offsetof(WindObject, script)));
    int32_t lastback = 0;
    const int32_t cards = windcardcount(wd);
    CardCursor cursor{w->project, wd};
    for (int32_t i = 1; i <= cards && !stopped(w); i++) {
        CardListEntry e{};
        if (int16_t err = cursorword(&cursor, i, &e)) {
            w->err = err;
            break;
        }
        card(w, e, &lastback);
    }
    closecursor(&cursor);
    readerrelease(w->project, book.recordid);
}

// Visits each book of the directory record `directory` until the walk stops, fails or `visit` answers
// false; the directory is held meanwhile.
template <typename Visit> void eachbook(Walk* w, int32_t directory, Visit visit) {
    Handle lib{};
    if (!hold(w, directory, &lib)) return;
    const int32_t n = bookcount(lib);
    for (int32_t i = 1; i <= n && !stopped(w); i++) {
        BookEntry book{};
        if (int16_t err = getbook(w->project, lib, i, &book)) {
            w->err = err;
            break;
        }
        if (!visit(book)) break;
    }
    readerrelease(w->project, directory);
}

void menus(Walk* w) {
    eachbook(w, menusdirectoryid, [w](const BookEntry& book) {
        Handle menu{};
        if (!hold(w, book.recordid, &menu)) return false;
        grabScript(w, slot(menu, offsetof(MenuObject, script)));
        const Handle items = slot(menu, offsetof(MenuObject, items));
        if (validhandle(items)) {
            const int32_t count = int32_t(GetHandleSize(items) / Size(sizeof(MenuItemEntry)));
            for (int32_t k = 0; k < count; k++)
                grabScript(w, peekhandle(HandlePtr(items), size_t(k) * sizeof(MenuItemEntry) +
                                                               offsetof(MenuItemEntry, script)));
        }
        readerrelease(w->project, book.recordid);
        return true;
    });
}

// collectData: the walk in its order; an error ends it, keeping what was appended.
void collectData(Walk* w) {
    Handle head{};
    if (!hold(w, headrecordid, &head)) return;
    grabScript(w, slot(head, offsetof(HeadObject, script)));
    eachbook(w, windowsdirectoryid, [w](const BookEntry& book) {
        window(w, book);
        return true;
    });
    if (w->scripts) menus(w);
    readerrelease(w->project, headrecordid);
}

// The characters JSON writes with a short escape.
struct JsonEscape {
    char c;
    const char* escape;
};
constexpr JsonEscape kJsonEscapes[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

void jsonstring(std::string* out, const std::string& s) {
    out->push_back('"');
    for (unsigned char c : s) {
        const JsonEscape* e = std::find_if(std::begin(kJsonEscapes), std::end(kJsonEscapes),
                                           [c](const JsonEscape& x) { return x.c == char(c); });
        if (e != std::end(kJsonEscapes)) {
            out->append(e->escape);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out->append(buf);
        } else {
            out->push_back(char(c));
        }
    }
    out->push_back('"');
}

}  // namespace

bool projecttext(const char* path, ProjectMetadata* out, double seconds) {
    out->kMDItemTextContent.clear();
    uint32_t flags = 0;
    ProjectContext* project = nullptr;
    if (readerheader(path, &flags) != kReaderHeaderOK || readeropen(path, &project) != 0) return false;
    // A project protected by a password is not read.
    if (readerpassword(project) != 0) {
        readerclose(project);
        return false;
    }
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    Walk w{project, (flags & kStarDontIndexFields) == 0, (flags & kStarDontIndexScripts) == 0,
           std::chrono::steady_clock::now() + limit};
    if (w.fields || w.scripts) collectData(&w);
    readerclose(project);
    out->kMDItemTextContent = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                          reinterpret_cast<const uint8_t*>(w.text.data()), w.text.size());
    return true;
}

bool collectProjectText(const char* path, ProjectMetadata* out) {
    out->kMDItemTextContent.clear();
    if (DoInitialize() != 0) return false;
    const bool opened = projecttext(path, out);
    DoRelease();
    return opened;
}

std::string metadatajson(const ProjectMetadata& m) {
    std::string out = "{\"kMDItemTextContent\": ";
    jsonstring(&out, m.kMDItemTextContent);
    out.append("}\n");
    return out;
}
