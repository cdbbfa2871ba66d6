// The window list (see WindowList.h): hidden windows have no place in the layering, so they follow the
// shown ones.
#include "platform/toolbox/WindowList.h"

#include "platform/toolbox/Windows.h"

std::vector<WindowRef> WindowListFrontToBack() {
    std::vector<WindowRef> list = WindowsFrontToBack();
    for (WindowRef w : ListWindows())
        if (!IsWindowShown(w)) list.push_back(w);
    return list;
}
