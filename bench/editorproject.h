// A project open in the editor for the editor's benchmarks, headless: the editor's start-up rows
// installed (with as much memory as asked for), a work file, and the project written into a scratch
// folder and opened through the editor's store. LayoutWindow opens its first card in the layout window.
#pragma once

#include "bench/editorstore.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/manifest.h"
#include "testing/store/storecheck.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace editorbench {

struct EditorProject {
    ScratchFolder folder;
    tvproject::Project built;
    std::unique_ptr<pellamy::ProjectContext> work, ctx;

    EditorProject() {
        setfatalhook(throwingfatalhook);
        if (pellamy::runstartupinstalls() != 0) throw std::runtime_error("installs");
        pellamy::editorglobals.hooks.store.availwork = plenty;
        pellamy::editorglobals.hooks.store.availmem = plenty;
    }
    // Writes the project as `name` and opens it, with a new work file beside it.
    void openproject(tvproject::Project project, const char* name) {
        built = std::move(project);
        if (tvproject::writeproject(built, folder.vrefnum, folder.dirid, PName(name)) != 0)
            throw std::runtime_error("writeproject");
        work = openworkfile(folder);
        ctx = blankcontext();
        if (pellamy::openvir(ctx.get()) != 0 ||
            pellamy::openstar(folder.vrefnum, folder.dirid, PName(name), ctx.get()) != 0)
            throw std::runtime_error("openstar");
    }
    // The project a manifest describes, as the tests' project builder reads it.
    tvproject::Project frommanifest(const std::string& manifest) {
        std::filesystem::create_directory(folder.file("src"));
        std::ofstream(folder.file("src/project.txt")) << manifest;
        tvproject::Project p;
        std::string error;
        if (!tvproject::readmanifest(folder.file("src"), &p, &error)) throw std::runtime_error(error);
        return p;
    }
};

// The manifest's project with its first card (on its first background) open in the layout window.
struct LayoutWindow : EditorProject {
    WindowRef window = 0;

    explicit LayoutWindow(const std::string& manifest) {
        openproject(frommanifest(manifest), "p.tv");
        tvproject::recordids(&built);
        pellamy::LayoutOpenRequest r{};
        r.size = 1000;
        r.cardid = built.cards.at(0);
        r.backid = built.backgrounds.at(0);
        r.windrecord = built.windows.at(0);
        r.cardnumber = r.backnumber = r.windnumber = 1;
        r.project = ctx.get();
        if (pellamy::openlayoutwindow(&r) != 0) throw std::runtime_error("openlayoutwindow");
        window = pellamy::editorglobals.layout.window;
    }
};

}  // namespace editorbench
