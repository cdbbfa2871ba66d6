// A project whose resource directory holds the resources a test gives, written into a scratch folder
// and opened for the time of the test, with the tests' fatal hook in place of the fatal path.
#pragma once
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <string>
#include <vector>

namespace tvproject {

struct ProjectResource {
    OSType type;
    int32_t id;
    Bytes bytes;
    std::string name = "icon";  // the resource record's name
};

// ctx is null when the project could not be written or opened.
struct OpenResourceProject {
    ScratchFolder folder;
    ProjectContext* ctx = nullptr;
    FatalHook savedhook = nullptr;
    explicit OpenResourceProject(const std::vector<ProjectResource>& resources,
                                 const char* name = "icons.tv") {
        savedhook = setfatalhook(throwingfatalhook);
        Project p = makeproject(Shape{1, 1, 0, int32_t(resources.size()), 1});
        std::vector<std::vector<int32_t>> books;
        for (size_t i = 0; i < resources.size(); i++) {
            const ProjectResource& r = resources[i];
            p.records[size_t(p.resources[i])] = stored(xresrecord(r.name, r.bytes));
            books.push_back({p.resources[i], r.id, namekey(r.name), int32_t(r.type)});
        }
        p.records[size_t(p.racks[2])] = rackrecord(books);
        if (writeproject(p, folder.vrefnum, folder.dirid, PName(name)) != 0) return;
        ctx = newprojectcontext();
        if (openvir(folder.vrefnum, folder.dirid, PName(name), ctx) != 0) {
            freeprojectcontext(ctx);
            ctx = nullptr;
        }
    }
    ~OpenResourceProject() {
        if (ctx) closevir(ctx);
        setfatalhook(savedhook);
    }
    OpenResourceProject(const OpenResourceProject&) = delete;
    OpenResourceProject& operator=(const OpenResourceProject&) = delete;
};

}  // namespace tvproject
