// The layout window's test set-up: the editor's store with a work file, a project made from a manifest
// opened in its record cache, the editor's resources and the text engine, and stand-ins for the card
// browser, the menu editor and the script editor that note what the layout window sends them.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/core/mainglobals.h"
#include "testing/project/manifest.h"
#include "testing/store/storecheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// Rectangles compared and printed in the tests' expectations.
inline bool operator==(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "(" << r.top << "," << r.left << "," << r.bottom << "," << r.right << ")";
}

namespace pellamy {

using namespace pedit;

// What a stand-in window handler received.
struct NotedMessage {
    int16_t message;
    WindowRef window;
    RevealRecord reveal;
    CardCycleRequest cycle;
};
inline std::vector<NotedMessage>& notedmessages() {
    static std::vector<NotedMessage> noted;
    return noted;
}
inline int32_t notingkind(int16_t message, intptr_t parameter, WindowRef window) {
    NotedMessage n{message, window, {}, {}};
    if (message == kMsgReveal && parameter) n.reveal = *reinterpret_cast<const RevealRecord*>(parameter);
    if (message == kMsgCycleCards && parameter)
        n.cycle = *reinterpret_cast<const CardCycleRequest*>(parameter);
    notedmessages().push_back(n);
    return 0;
}

// A card with a rectangle and a button, on a background with a field.
inline constexpr const char* kLayoutManifest =
    "window main rect 40,40,340,480\n"
    "background back cardsize 400,260\n"
    "field Notes rect 150,20,230,200 text \"On the background\"\n"
    "card first background back\n"
    "graphic rectangle Frame rect 20,20,120,180 fill on fillpat gray\n"
    "graphic oval Ring rect 30,220,110,360\n"
    "button OK rect 200,260,230,360\n"
    "button Cancel rect 160,260,190,360\n"
    "bgtext Notes \"The first card's notes\"\n"
    "card second background back\n";

struct LayoutFixture : EditorStoreFixture {
    ScratchFolder folder;
    std::unique_ptr<ProjectContext> work, project;
    tvproject::Project built;
    FILE *typed = nullptr, *shown = nullptr, *savedin = nullptr, *savedout = nullptr;
    KeepState<WindRecord> keepwind{::mainglobals.appshell.currwind};
    KeepState<decltype(::mainglobals.seams)> keepseams{::mainglobals.seams};
    KeepState<decltype(::mainglobals.hooks)> keephooks{::mainglobals.hooks};

    static std::unique_ptr<ProjectContext> blank() {
        auto ctx = std::make_unique<ProjectContext>();
        std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
        return ctx;
    }
    static int32_t plenty() { return INT32_MAX; }

    void SetUp() override {
        EditorStoreFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        for (const char* row :
             {"textengineseam", "windowseam", "offscreenhooks", "spotpicturehooks", "rendershellhooks",
              "fieldrulerhooks", "fieldexthooks", "editorfieldobjects", "controlbuilders", "browserhooks",
              "layouthooks", "renderingsettings", "textenginehooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
        editorglobals.hooks.store.availwork = plenty;
        editorglobals.hooks.store.availmem = plenty;
        editorglobals.hooks.memory.purgemem = [](int32_t) { return int16_t(0); };
        editorglobals.hooks.windows = WindowHooks{notingkind, notingkind, notingkind, runedit, notingkind};
        editorglobals.core.alloctotal = 0;
        notedmessages().clear();
        // Alerts read no answer and write to a scratch file.
        shown = std::tmpfile();
        typed = std::tmpfile();
        SetDialogTerminal(typed, shown, &savedin, &savedout);
        work = blank();
        ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("work")), 0);
        ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get()), 0);
        editorglobals.store.workfile = work.get();
        std::filesystem::create_directory(folder.file("src"));
        std::ofstream(folder.file("src/project.txt")) << manifest();
        std::string error;
        ASSERT_TRUE(tvproject::readmanifest(folder.file("src"), &built, &error)) << error;
        tvproject::recordids(&built);
        ASSERT_EQ(tvproject::writeproject(built, folder.vrefnum, folder.dirid, PName("p.tv")), 0);
        project = blank();
        ASSERT_EQ(openvir(project.get()), 0);
        ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("p.tv"), project.get()), 0);
    }
    void TearDown() override {
        DeskEntry e;
        while (windat(0, &e)) {
            if (e.kind == kLayoutEditor)
                runedit(kMsgClose, 0, e.window);
            else
                dumpwind(e.window);
        }
        closevir(project.get());
        pellamy::closestar(project.get());
        pellamy::closestar(work.get());
        SetDialogTerminal(savedin, savedout);
        std::fclose(typed);
        std::fclose(shown);
        EditorStoreFixture::TearDown();
    }
    virtual std::string manifest() const { return kLayoutManifest; }
    // The lines the next alerts and dialogs read from the terminal, in place of any given before.
    void answer(const std::string& lines) {
        std::rewind(typed);
        ASSERT_EQ(ftruncate(fileno(typed), 0), 0);
        std::fputs(lines.c_str(), typed);
        std::fflush(typed);
        std::rewind(typed);
    }

    // The request the card browser makes for card `n` (from 0) of the first window.
    LayoutOpenRequest request(size_t n = 0, bool background = false) const {
        LayoutOpenRequest r;
        r.background = background ? 1 : 0;
        r.size = 1000;
        r.cardid = built.cards.at(n);
        r.backid = built.backgrounds.at(0);
        r.windrecord = built.windows.at(0);
        r.cardnumber = int32_t(n + 1);
        r.backnumber = 1;
        r.windnumber = 1;
        r.opener = 0x4242;
        r.project = project.get();
        return r;
    }
    // Opens card `n` and answers its layout window (0 when none opened).
    WindowRef openlayout(size_t n = 0, bool background = false) {
        const LayoutOpenRequest r = request(n, background);
        if (openlayoutwindow(&r) != 0) return 0;
        return layoutstate().window;
    }
    // The window's own copy of its data.
    static LayoutEditorData data(WindowRef w) {
        DeskEntry e;
        LayoutEditorData d{};
        if (getwind(w, &e) && HandleIsLive(e.privatedata))
            std::memcpy(static_cast<void*>(&d), HandlePtr(e.privatedata), sizeof d);
        return d;
    }
};

}  // namespace pellamy
