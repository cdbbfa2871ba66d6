// What the editor's benchmarks share at the editor's store, below its start-up: a memory hook that
// always has room, an empty project context, and a new work file opened in a scratch folder.
#pragma once

#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "testing/store/storecheck.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace editorbench {

inline int32_t plenty() {
    return INT32_MAX;
}

inline std::unique_ptr<pellamy::ProjectContext> blankcontext() {
    auto c = std::make_unique<pellamy::ProjectContext>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof(pellamy::ProjectContext));
    return c;
}

// A new work file "work" in the folder, opened as the editor's work file.
inline std::unique_ptr<pellamy::ProjectContext> openworkfile(const ScratchFolder& folder) {
    auto work = blankcontext();
    pellamy::createstar(folder.vrefnum, folder.dirid, PName("work"));
    pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get());
    pellamy::editorglobals.store.workfile = work.get();
    return work;
}

}  // namespace editorbench
