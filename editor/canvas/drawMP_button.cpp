// Button titles and icons (drawMP.h): the runtime's button drawing and its icon look-ups in the
// project's own resources, with the layout window's record current.
#include "editor/canvas/drawMP.h"

#include "editor/canvas/drawMP_own.h"
#include "editor/store/cacheMP.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/iconRT.h"

namespace pellamy {

void buttoname(SpotRecord* spot) {
    CanvasWindow window;
    ::buttoname(spot);
}

int16_t lowicon(ProjectContext* project, int32_t id, uint8_t* buffer) {
    return project ? ::lowicon(&project->store, id, buffer) : 0;
}

int16_t lowicns(ProjectContext* project, int32_t id, Handle* out) {
    *out = nilhandle;
    return project ? ::lowicns(&project->store, id, out) : 0;
}

int16_t lowcicon(ProjectContext* project, int32_t id, Handle* out) {
    *out = nilhandle;
    return project ? ::lowcicon(&project->store, id, out) : 0;
}

int16_t handtocicon(Handle data, Handle* out) {
    return ::handtocicon(data, out);
}

}  // namespace pellamy
