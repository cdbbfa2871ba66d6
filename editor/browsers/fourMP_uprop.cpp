// The user properties of project windows (see fourMP_uprop.h).
#include "editor/browsers/fourMP_uprop.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy {

int16_t upropwind(int32_t row, PropertyEditor edit) {
    ProjectBrowserData& b = editorglobals.browsers.four;
    BookEntry e;
    // Returns before anything is held, so there is no record to put back on this path.
    if (!readablerow(row, RecordKind::wind, &e)) return 1;
    Handle wind{};
    checkerr(getvir(b.project, e.recordid, &wind), "fourMP", "upropwind", __LINE__);
    // The row's rectangle is the browser's: its port is current while the editor runs.
    mySetThemeCursor(kThemeArrowCursor);
    if (b.window) SetPort(GetWindowPort(b.window));
    Handle copy = myNewHandle(0);
    if (copy) {
        // The editor changes only the copy; its result goes into the record when edit returns
        // nonzero, so a cancel drops it with the copy.
        Handle props = peekhandle(HandlePtr(wind), offsetof(WindObject, userprops));
        copyprop(props, copy);
        const int32_t r = row - b.toprow;
        EditorObjectRequest request{};
        request.kind = kObjectWindow;
        request.id = e.objectid;
        request.name = peekhandle(HandlePtr(wind), offsetof(WindObject, name));
        Rect port{};
        if (b.window) GetWindowPortBounds(b.window, &port);
        // Rows are 16 pixels high and start at 58: the second visible row spans 74 to 90. With a
        // port 240 wide the right edge is 225.
        request.zoomfrom = Rect{int16_t(58 + 16 * r), 44, int16_t(74 + 16 * r), int16_t(port.right - 15)};
        // Converts by the current port, hence the SetPort before the editor runs.
        LocalRectToGlobalRect(&request.zoomfrom);
        const bool changed = edit(request, copy) != 0;
        // A window without a list gets an empty one first, giving copyprop a handle to fill; the
        // record keeps that handle's id as a 32-bit value.
        if (!ishandlevalid(props) && GetHandleSize(copy) > 0) {
            props = myNewHandle(0);
            if (!props) checkerr(memFullErr, "fourMP", "upropwind", __LINE__);
            poke32(HandlePtr(wind), offsetof(WindObject, userprops), int32_t(props.id));
        }
        if (changed) copyprop(copy, props);
        dumprop(copy);
        if (changed) checkerr(changevir(b.project, e.recordid), "fourMP", "upropwind", __LINE__);
    }
    // Balances the getvir above, after the record has been marked as changed.
    checkerr(putvir(b.project, e.recordid), "fourMP", "upropwind", __LINE__);
    // Makes the browser's port current again, whichever port the editor left set.
    if (b.window) SetPort(GetWindowPort(b.window));
    return 0;
}

int16_t upropwindcrutch(int32_t row, ProjectContext* project, PropertyEditor edit) {
    const WindowRef browser = haswind(kProjectBrowser, project, 0, 0, 0);
    DeskEntry entry;
    // Without an open browser or its stored state there are no rows to look up, and the working
    // copy stays as it was.
    if (!browser || !getwind(browser, &entry) || !ishandlevalid(entry.privatedata)) return 1;
    // The browser's own state, current for the call; the copy being handled is put back after.
    ProjectBrowserData& current = editorglobals.browsers.four;
    const ProjectBrowserData saved = current;
    std::memcpy(&current, HandlePtr(entry.privatedata), sizeof current);
    const int16_t result = upropwind(row, edit);
    // The state goes back before the saved copy is restored; the other order would store another
    // browser's state here. The pointer is taken again because the block may have moved during the
    // edit.
    std::memcpy(HandlePtr(entry.privatedata), &current, sizeof current);
    current = saved;
    return result;
}

}  // namespace pellamy
