// The colour tables of the projects the editor edits (see clutMP.h).
#include "editor/shell/clutMP.h"

#include "editor/store/cacheMP.h"
#include "runtime/rendering/mainRT_clut.h"

namespace pellamy {

int16_t getclut(ProjectContext* project, int16_t id, Handle* out) {
    const RecordReader reader{
        project,
        [](void* p, int32_t record, Handle* h) { return getvir(static_cast<ProjectContext*>(p), record, h); },
        [](void* p, int32_t record) { return putvir(static_cast<ProjectContext*>(p), record); }};
    if (readclut(reader, id, out)) return 1;
    return defaultclut(out);
}

}  // namespace pellamy
