// Helpers of the reference tests.
#include "runtime/objectrefs/refs_testkit.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_words.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tp = tvproject;

namespace reftest {

// Set by the World constructor and cleared by its destructor, because fakefactor is installed as a
// plain function and has no argument through which to reach the world's variables. It holds one
// world at a time: building a second replaces the first, and destroying either leaves it null,
// after which plain words name nothing.
World* gWorld = nullptr;

namespace {

// Pairs of (count, record id) over entries split into runs of at most `size`.
std::vector<std::pair<int16_t, int32_t>> split(int32_t n, int32_t size, const std::vector<int32_t>& ids) {
    // The caller supplies one id for each started run, so 250 entries in runs of 100 with three
    // ids give counts 100, 100 and 50. No ids give an empty list.
    std::vector<std::pair<int16_t, int32_t>> out;
    for (size_t k = 0; k < ids.size(); k++)
        out.push_back({int16_t(std::min(size, n - int32_t(k) * size)), ids[k]});
    return out;
}

void settext(fred* value, const std::string& text) {
    newfred(value, kFredOwner, kFredHandText, int32_t(text.size()));
    // An empty string still becomes a text value, of length 0; only the copy is skipped.
    if (!text.empty()) std::memcpy(HandlePtr(value->texthand), text.data(), text.size());
}

// Quoted literals, numbers and the world's variables; every other word names nothing (16).
int16_t fakefactor(HierSlot*, Atom* atom, const uint8_t* script, Handle, int32_t* count, fred* value) {
    Str255 s;
    atomtostring(atom, script, s);
    // The first byte of the Str255 is the length and the characters start at index 1.
    std::string text(reinterpret_cast<const char*>(s + 1), s[0]);
    *count = 1;
    if (atom->id == atom_strdata) {
        // The atom's text includes both quote marks, so a literal of 7 characters such as "Intro"
        // with its quotes yields the 5 between them.
        settext(value, text.substr(1, text.size() - 2));
        return 0;
    }
    if (atom->id == atom_numdata) {
        settext(value, text);
        return 0;
    }
    if (gWorld) {
        auto v = gWorld->variables.find(text);
        if (v != gWorld->variables.end()) {
            settext(value, v->second);
            return 0;
        }
    }
    return kErrNoSuchVariable;
}

// Takes what fakefactor can evaluate and turns a word that names nothing into its own text. A bare
// word Intro thus gives "Intro" here, while fakefactor answers kErrNoSuchVariable for it.
int16_t fakeanyfact(HierSlot* c, Atom* atom, const uint8_t* script, Handle v, int32_t* count, fred* value) {
    int16_t err = fakefactor(c, atom, script, v, count, value);
    if (err != kErrNoSuchVariable) return err;
    Str255 s;
    atomtostring(atom, script, s);
    settext(value, std::string(reinterpret_cast<const char*>(s + 1), s[0]));
    *count = 1;
    return 0;
}

}  // namespace

// Card 3 of window 2 gets 2003. Background ids start at 2000, so background 3 has that number too:
// an id identifies an object only together with its kind.
int32_t cardid(int32_t window, int32_t card) {
    return 1000 * window + card;
}

// Cards are numbered from 1 and backgrounds from 0: cards(5, 2) puts "card 1" to "card 5" on bg 0,
// 1, 0, 1, 0. With any cards asked for, `backs` must be at least 1, as it is the divisor of the
// remainder.
ProjectSpec cards(int32_t n, int32_t backs) {
    ProjectSpec s;
    for (int32_t b = 0; b < backs; b++) s.backgrounds.push_back("bg " + std::to_string(b));
    WindowSpec w{"Main", 100, {}};
    for (int32_t c = 0; c < n; c++) w.cards.push_back({"card " + std::to_string(c + 1), int(c % backs)});
    s.windows.push_back(w);
    s.menus = {"File"};
    return s;
}

ProjectSpec fixture() {
    ProjectSpec s;
    s.backgrounds = {"P", "Q", "R", "S"};
    // The first card of "Second" has no name on purpose of the shape: build gives such a card the
    // name key 0 in its page entry instead of calling namekey.
    s.windows = {{"Main", 100, {{"Intro", 0}, {"two", 0}, {"three", 1}, {"four", 0}, {"five", 2}}},
                 {"Second", 101, {{"", 3}, {"b", 3}, {"c", 3}}}};
    s.menus = {"File", "Edit", "Tools", "Help"};
    return s;
}

// Works in two passes: first every record gets its number, then the records are filled in, since
// directories, racks and pages refer to records that are built after them. For the fixture the
// window rack is 4, the menu rack 5, windows 6 and 7, their pages 8 and 9, backgrounds 10 to 13,
// cards 14 to 21 and menus 22 to 25, 26 records in all.
Built build(const ProjectSpec& shape) {
    Built b;
    tp::Project& p = b.project;
    int32_t next = 4;  // 0 head, 1 windows, 2 menus, 3 resources
    auto take = [&](int32_t n) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; i++) v.push_back(next++);
        return v;
    };
    const int32_t nw = int32_t(shape.windows.size()), nm = int32_t(shape.menus.size());
    // Rounds up, so 401 windows at 400 a rack take two racks, and a shape without windows takes
    // none.
    auto windracks = take((nw + shape.racksize - 1) / shape.racksize);
    auto menuracks = take((nm + shape.racksize - 1) / shape.racksize);
    b.windrecs = take(nw);
    std::vector<std::vector<int32_t>> pages;
    for (const WindowSpec& w : shape.windows)
        pages.push_back(take((int32_t(w.cards.size()) + shape.pagesize - 1) / shape.pagesize));
    b.backrecs = take(int32_t(shape.backgrounds.size()));
    for (const WindowSpec& w : shape.windows) b.cardrecs.push_back(take(int32_t(w.cards.size())));
    b.menurecs = take(nm);
    p.records.resize(size_t(next));

    p.records[0] = tp::stored(tp::headrecord());
    // The second number is one above the last id in use: 102 for windows 100 and 101, 304 for
    // menus 300 to 303. For windows this holds when the shape numbers them from 100 without gaps,
    // as cards and fixture do.
    p.records[1] = tp::librecord(nw, 100 + nw, split(nw, shape.racksize, windracks));
    p.records[2] = tp::librecord(nm, 300 + nm, split(nm, shape.racksize, menuracks));
    p.records[3] = tp::librecord(0, 128, {});
    // Rack k takes the books from k * racksize up to the next multiple or the end of the list;
    // this must cut at the same places as split, whose counts the directory already carries.
    auto racks = [&](const std::vector<int32_t>& ids, const std::vector<std::vector<int32_t>>& books) {
        for (size_t k = 0; k < ids.size(); k++) {
            std::vector<std::vector<int32_t>> part(
                books.begin() + long(k) * shape.racksize,
                books.begin() + long(std::min(books.size(), (k + 1) * size_t(shape.racksize))));
            p.records[size_t(ids[k])] = tp::rackrecord(part);
        }
    };
    std::vector<std::vector<int32_t>> wbooks, mbooks;
    // openwindow reads the first two numbers back as the entry's recordid and objectid, so their
    // order has to match BookEntry.
    for (int32_t i = 0; i < nw; i++)
        wbooks.push_back({b.windrecs[size_t(i)], shape.windows[size_t(i)].id,
                          tvproject::namekey(shape.windows[size_t(i)].name), 0});
    for (int32_t i = 0; i < nm; i++)
        mbooks.push_back({b.menurecs[size_t(i)], 300 + i, tvproject::namekey(shape.menus[size_t(i)]), 0});
    racks(windracks, wbooks);
    racks(menuracks, mbooks);

    for (size_t w = 0; w < shape.windows.size(); w++) {
        const WindowSpec& ws = shape.windows[w];
        const int32_t n = int32_t(ws.cards.size());
        std::vector<int> used;
        for (size_t k = 0; k < pages[w].size(); k++) {
            std::vector<std::vector<int32_t>> entries;
            // `c` counts through the whole window, not the page: at 100 entries a page, card 101
            // has c = 100 and is the first entry of page 1.
            for (int32_t c = int32_t(k) * shape.pagesize; c < std::min(n, int32_t(k + 1) * shape.pagesize);
                 c++) {
                const CardSpec& cs = ws.cards[size_t(c)];
                entries.push_back({b.cardrecs[w][size_t(c)], b.backrecs[size_t(cs.back)],
                                   cardid(int32_t(w) + 1, c + 1), 2000 + cs.back,
                                   cs.name.empty() ? 0 : tvproject::namekey(cs.name),
                                   tvproject::namekey(shape.backgrounds[size_t(cs.back)]), 0, 0});
            }
            p.records[size_t(pages[w][k])] = tp::pagerecord(entries);
        }
        // Collects each background once, however many cards share it. "Main" uses 0, 0, 1, 0, 2,
        // so its record gets 5 cards and 3 backgrounds.
        for (const CardSpec& cs : ws.cards)
            if (std::find(used.begin(), used.end(), cs.back) == used.end()) used.push_back(cs.back);
        tp::Record r = tp::windrecord(split(n, shape.pagesize, pages[w]));
        r.set32(8, n).set32(12, int32_t(used.size()));
        r.blocks[40] = tp::bytes(ws.name);
        p.records[size_t(b.windrecs[w])] = tp::stored(r);
        for (size_t c = 0; c < ws.cards.size(); c++)
            p.records[size_t(b.cardrecs[w][c])] = tp::stored(tp::cardrecord(ws.cards[c].name));
    }
    for (size_t i = 0; i < shape.backgrounds.size(); i++)
        p.records[size_t(b.backrecs[i])] = tp::stored(tp::backrecord(shape.backgrounds[i]));
    for (size_t i = 0; i < shape.menus.size(); i++) {
        tp::Record r = tp::menurecord();
        r.blocks[18] = tp::bytes(shape.menus[i]);
        p.records[size_t(b.menurecs[i])] = tp::stored(r);
    }
    return b;
}

// A window counts as valid unless a test has put it in `disposed`; being absent from the table
// does not make it invalid.
bool TableSeam::IsValidWindowPtr(WindowRef w) {
    return std::find(disposed.begin(), disposed.end(), w) == disposed.end();
}

// The source is copied exactly as given, so the caller's string must already end in the CR and
// NUL. The text is kept beside the atom list because atomtostring needs both to recover a word.
Lexed::Lexed(const std::string& source) {
    tokenhashtable();
    text = NewHandle(Size(source.size()));
    if (!source.empty()) std::memcpy(HandlePtr(text), source.data(), source.size());
    EXPECT_EQ(tokenize(text, &list), 0);
}
Lexed::~Lexed() {
    DisposeHandle(text);
    DisposeHandle(list);
}
// Points into the list's block, so it must not be used after this object is destroyed.
Atom* Lexed::atoms() const {
    return reinterpret_cast<Atom*>(HandlePtr(list));
}
const uint8_t* Lexed::script() const {
    return HandlePtr(text);
}

// The earlier window and message box seams are already saved when this body runs, because
// keepseams is a member and is initialized first.
World::World() {
    fredkit::bridgeup();
    mainglobals.seams.window = &windows;
    mainglobals.seams.messagebox = &menus;
    mainglobals.seams.file = &pathservices();
    clearsearchfolders();
    // The kept parts are the running handler's, as the player's: with no handler running, none.
    RefEvaluators e{fakefactor, fakeanyfact, fakefactor, keptspot, keptcard};
    mainglobals.hooks.refeval = e;
    // The card history and the running handlers' tables are the player's.
    startupkit::install({"refhooks"});
    gWorld = this;
}

// closeall comes first, while the seams and hooks the records were opened under are still in
// place. The hooks and the file seam are set to empty, not to their earlier values; keepseams puts
// back the other two seams after this body.
World::~World() {
    closeall();
    gWorld = nullptr;
    mainglobals.hooks.refeval = RefEvaluators{};
    mainglobals.hooks.refs = RefHooks{};
    clearsearchfolders();
    mainglobals.seams.file = nullptr;
    setfatalhook(nullptr);
}

// For "Sub/Demo" the folder Sub is created in the scratch folder and the project is written into
// it as "Demo".
Built World::write(const ProjectSpec& shape, const std::string& name) {
    Built b = build(shape);
    std::filesystem::path full = std::filesystem::path(folder.path) / name;
    std::filesystem::create_directories(full.parent_path());
    int16_t v;
    int32_t d;
    EXPECT_EQ(FSFolderForPath(full.parent_path().c_str(), &v, &d), 0);
    EXPECT_EQ(tp::writeproject(b.project, v, d, PName(full.filename().string())), 0);
    return b;
}

// The context is returned even when openvir fails; the failure is only recorded in the test.
// closeall closes it if the test does not.
ProjectContext* World::open(const std::string& name) {
    ProjectContext* ctx = newprojectcontext();
    EXPECT_EQ(openvir(folder.vrefnum, folder.dirid, PName(name), ctx), 0);
    return ctx;
}

// Fills a window record as if the window were open. Both numbers count from 1 and are not checked
// against the project.
void World::openwindow(ProjectContext* project, int32_t windnum, int32_t cardnum, bool makecurrent) {
    WindRecord r{};
    r.path = project;
    // Notes every getvir in `held`, one entry a call, so that closeall can answer each with
    // exactly one putvir.
    auto hold = [&](int32_t id) {
        Handle h{};
        EXPECT_EQ(getvir(project, id, &h), 0);
        held.push_back({project, id});
        return h;
    };
    r.headata = hold(headrecordid);
    r.windlib = hold(windowsdirectoryid);
    BookEntry book{};
    uint8_t* lib = HandlePtr(r.windlib);
    // The window's entry, straight from its rack (the tests' directories have one rack).
    int32_t rack = peek32(lib, sizeof(LibRecord) + offsetof(PageRef, recordid));
    Handle rackh = hold(rack);
    // Entries follow two leading bytes, so window 2 is read at 2 + sizeof(BookEntry).
    std::memcpy(&book, HandlePtr(rackh) + 2 + size_t(windnum - 1) * sizeof(BookEntry), sizeof book);
    r.windata = hold(book.recordid);
    r.windnum = windnum;
    r.windid = book.recordid;
    r.winduser = book.objectid;
    // Takes the window's first page only, so `cardnum` must not exceed the shape's page size.
    int32_t pagerec = peek32(HandlePtr(r.windata), sizeof(WindObject) + offsetof(PageRef, recordid));
    Handle page = hold(pagerec);
    CardListEntry e{};
    std::memcpy(&e, HandlePtr(page) + 2 + size_t(cardnum - 1) * sizeof(CardListEntry), sizeof e);
    r.cardnum = cardnum;
    r.cardid = e.cardrecord;
    r.carduser = e.cardid;
    r.cardata = hold(e.cardrecord);
    r.cardspots = peekhandle(HandlePtr(r.cardata), offsetof(CardObject, spots));
    r.backid = e.backrecord;
    r.backuser = e.backid;
    r.backdata = hold(e.backrecord);
    r.backspots = peekhandle(HandlePtr(r.backdata), offsetof(BackObject, spots));
    // Must be computed before the push: the first window gets 0x9000 and flip 1, the second 0x9001
    // and flip 2.
    r.window = WindowRef(0x9000 + windows.table.size());
    r.windflip = int32_t(windows.table.size()) + 1;
    windows.table.push_back(r);
    if (makecurrent) {
        // A separate copy: later changes to the table's record do not show in `current`.
        windows.current = r;
        windows.hascurrent = true;
    }
}

void World::installmenu(ProjectContext* project, int32_t menunum) {
    MenuLine l{};
    l.path = project;
    l.menunum = menunum;
    // Matches the id build gives: menu 2 has 301.
    l.menuid = 300 + menunum - 1;
    menus.lines.push_back(l);
}

// Call it once for a descriptor, as each call gives back one hold on the card and one on the
// background.
void World::release(ObjectDescriptor* desc) {
    WindRecord& w = desc->wind;
    EXPECT_EQ(putvir(w.path, w.cardid), 0);
    EXPECT_EQ(putvir(w.path, w.backid), 0);
    // The window records are the descriptor's own only when its window is not open.
    bool shown = false;
    for (const WindRecord& t : windows.table) shown = shown || (t.path == w.path && t.windnum == w.windnum);
    if (validhandle(w.windlib) && !shown) {
        EXPECT_EQ(putvir(w.path, w.windid), 0);
        EXPECT_EQ(putvir(w.path, windowsdirectoryid), 0);
        EXPECT_EQ(putvir(w.path, headrecordid), 0);
    }
    dumpfile(w.path);
}

std::string builtreference(Builder builder, ObjectDescriptor* desc, int16_t form) {
    Handle text = NewHandle(0);
    builder(desc, form, text);
    // The length comes from the handle's size, as the text has no terminator to rely on, and the
    // copy is made before the handle is disposed.
    std::string s(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text)));
    DisposeHandle(text);
    writeobj(desc);
    return s;
}

// Holds are given back before the projects close. The final loop takes the list's head each time
// and so depends on closevir unlinking it. A second call, such as the destructor's after a test's
// own, finds the lists empty.
void World::closeall() {
    for (const Held& h : held) putvir(h.project, h.id);
    held.clear();
    windows.table.clear();
    windows.hascurrent = false;
    menus.lines.clear();
    mainglobals.recordstore.sharedproject = nullptr;
    while (mainglobals.recordstore.projects) EXPECT_EQ(closevir(mainglobals.recordstore.projects), 0);
}

}  // namespace reftest
