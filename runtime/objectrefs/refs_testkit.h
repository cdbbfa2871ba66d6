// Helpers of the reference tests: projects of windows, cards on named backgrounds and menus written
// with the project builder; a headless window table and menu set behind the seams; a small evaluator
// (quoted literals, numbers, a few variables, other words name nothing); lexed reference texts.
#pragma once
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/objdesc.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"
#include "runtime/core/mainglobals.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reftest {

struct CardSpec {
    std::string name;
    int back;  // index into ProjectSpec::backgrounds
};
struct WindowSpec {
    std::string name;
    int32_t id;
    std::vector<CardSpec> cards;
};
struct ProjectSpec {
    std::vector<std::string> backgrounds;
    std::vector<WindowSpec> windows;
    std::vector<std::string> menus;
    int32_t pagesize = 100;  // card-list entries a page
    int32_t racksize = 400;  // directory entries a rack
};

// Record ids of what the builder wrote.
struct Built {
    tvproject::Project project;
    std::vector<int32_t> windrecs, backrecs, menurecs;
    std::vector<std::vector<int32_t>> cardrecs;  // per window
};
Built build(const ProjectSpec& shape);
// Card ids are 1000 x (window number) + card number; background ids 2000 + index; window ids as given;
// menu ids 300 + index.
int32_t cardid(int32_t window, int32_t card);

// A shape of n cards named "card N" on backgrounds cycling through `backs` names.
ProjectSpec cards(int32_t n, int32_t backs = 1);

// The fixture: window 1 "Main" with cards Intro, two, three, four, five on backgrounds P, P, Q, P, R;
// window 2 "Second" with three cards on S; menus File, Edit, Tools, Help.
ProjectSpec fixture();

// The headless window table and current window record.
class TableSeam : public fakes::BlankWindow {
  public:
    std::vector<WindRecord> table;
    WindRecord current{};
    bool hascurrent = false;
    std::vector<WindowRef> disposed;
    const WindRecord* currentwindowrecord() override { return hascurrent ? &current : nullptr; }
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {
        *saved = current;
        current = *record;
    }
    void putwind(WindowRef window, const WindRecord* record) override {
        for (WindRecord& r : table)
            if (r.window == window) r = *record;
    }
    int16_t windowcount() override { return int16_t(table.size()); }
    const WindRecord* windowrecord(int16_t i) override {
        return i >= 0 && size_t(i) < table.size() ? &table[size_t(i)] : nullptr;
    }
    bool IsValidWindowPtr(WindowRef w) override;
};

// A fake text engine and a fake field behind the seams while it lives; the seams are put back after.
struct FakeTextSeams {
    fakes::FakeTextEngine engine;
    fakes::FakeField field;
    KeepState<TextEngineSeam*, FieldSeam*> keep{mainglobals.seams.textengine, mainglobals.seams.field};
    FakeTextSeams() {
        mainglobals.seams.textengine = &engine;
        mainglobals.seams.field = &field;
    }
};

// A fake text engine and the headless window table behind the seams while it lives.
struct FakeTextWindows {
    fakes::FakeTextEngine engine;
    TableSeam windows;
    KeepState<TextEngineSeam*, WindowSeam*> keep{mainglobals.seams.textengine, mainglobals.seams.window};
    FakeTextWindows() {
        mainglobals.seams.textengine = &engine;
        mainglobals.seams.window = &windows;
    }
};

class MenuSetSeam : public fakes::BlankMessageBox {
  public:
    std::vector<MenuLine> lines;
    int16_t menulinecount() override { return int16_t(lines.size()); }
    const MenuLine* menulineat(int16_t i) override {
        return i >= 0 && size_t(i) < lines.size() ? &lines[size_t(i)] : nullptr;
    }
};

// A lexed reference: the text (with its CR and NUL) and its atoms.
struct Lexed {
    Handle text{}, list{};
    explicit Lexed(const std::string& source);
    ~Lexed();
    Lexed(const Lexed&) = delete;
    Lexed& operator=(const Lexed&) = delete;
    Atom* atoms() const;
    const uint8_t* script() const;
};

// A builder of a reference's text: the descriptor in a form (abbreviated, short, long ...) into a handle.
using Builder = int16_t (*)(const ObjectDescriptor*, int16_t, Handle);
// The text the builder makes of the descriptor in the form; the descriptor is released after.
std::string builtreference(Builder builder, ObjectDescriptor* desc, int16_t form);

// Installs the seams, the fake evaluator and the path services; opens projects and windows; undoes all
// of it on destruction.
class World {
  public:
    ScratchFolder folder;
    TableSeam windows;
    MenuSetSeam menus;
    std::map<std::string, std::string> variables;  // what the fake evaluator's variables hold

    World();
    ~World();
    // Writes the project as `name` in the scratch folder (or a subfolder path like "Sub/Demo").
    Built write(const ProjectSpec& shape, const std::string& name);
    ProjectContext* open(const std::string& name);
    // Opens a card window of the project showing the card (it holds the window's records) and, with
    // makecurrent, makes it the current window.
    void openwindow(ProjectContext* project, int32_t windnum, int32_t cardnum, bool makecurrent = true);
    // Puts the project's menu into the current menu set.
    void installmenu(ProjectContext* project, int32_t menunum);
    // Releases the windows' records and closes every project still open.
    void closeall();
    // Releases what a descriptor from lowcard holds when its window was not open.
    void release(ObjectDescriptor* desc);

  private:
    KeepState<WindowSeam*, MessageBoxSeam*> keepseams{mainglobals.seams.window, mainglobals.seams.messagebox};
    struct Held {
        ProjectContext* project;
        int32_t id;
    };
    std::vector<Held> held;
};

// A test with the reference fixture written as "Main" and open.
struct MainProject : ::testing::Test {
    World world;
    Built built;
    ProjectContext* ctx = nullptr;
    void SetUp() override {
        built = world.write(fixture(), "Main");
        ctx = world.open("Main");
    }
};

extern World* gWorld;  // the evaluator's variables

}  // namespace reftest
