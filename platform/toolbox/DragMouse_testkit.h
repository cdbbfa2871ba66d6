// For tests of drags without a display: a scripted drag mouse to give SetDragMouseSource.
#pragma once
#include "platform/toolbox/Drag.h"

#include <cstddef>
#include <vector>

namespace dragtest {

// The global points in turn, the button up with the last.
struct Path {
    std::vector<Point> points;
    size_t next = 0;
};
inline bool pathmouse(Point* global, void* user) {
    Path* p = static_cast<Path*>(user);
    if (p->next < p->points.size()) *global = p->points[p->next++];
    return p->next < p->points.size();
}

}  // namespace dragtest
