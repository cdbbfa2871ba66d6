// The window list and the message dispatcher (see windowsMP.h).
#include "editor/shell/windowsMP.h"

#include <cstring>

namespace pellamy {

namespace {

// Points straight into the handle's block. Resizing the list can move that block, so the pointer
// must be fetched again after any SetHandleSize, and the handle must be live.
DeskEntry* entries() {
    return reinterpret_cast<DeskEntry*>(HandlePtr(editorglobals.shell.windlist));
}

// The position of the window's entry in the list, or -1.
int16_t findwind(WindowRef window) {
    const EditorShellState& shell = editorglobals.shell;
    // A null window is refused here, so the functions that search by window need no test of their
    // own.
    if (!window || shell.windcount <= 0 || !HandleIsLive(shell.windlist)) return -1;
    const DeskEntry* list = entries();
    for (int16_t i = 0; i < shell.windcount; i++)
        if (list[i].window == window) return i;
    return -1;
}

// The handler of a kind 0 to 4.
WindowHandler handlerof(int16_t kind) {
    const WindowHooks& h = editorglobals.hooks.windows;
    // The order must follow EditorWindowKind, because the kind is the index. There is no range
    // check here; runmain makes it first. Reading the hooks on each call lets a replaced handler
    // take effect at once.
    const WindowHandler handlers[kEditorWindowKinds] = {h.runlist, h.runcard, h.runscript, h.runedit,
                                                        h.runmenu};
    return handlers[kind];
}

// Answers 0 when the block is missing or too short: offset 12 needs at least 16 bytes. The bytes
// are copied because an offset such as the script id's 2 is not aligned for a 32-bit read.
int32_t field32(Handle data, int32_t offset) {
    int32_t v = 0;
    if (HandleIsLive(data) && GetHandleSize(data) >= offset + int32_t(sizeof v))
        std::memcpy(&v, HandlePtr(data) + offset, sizeof v);
    return v;
}

int16_t field16(Handle data, int32_t offset) {
    int16_t v = 0;
    if (HandleIsLive(data) && GetHandleSize(data) >= offset + int32_t(sizeof v))
        std::memcpy(&v, HandlePtr(data) + offset, sizeof v);
    return v;
}

// Compares the ids only; haswind has already compared kind and project. A zero `objectkind` or
// `secondid` matches anything, but a zero `id` is compared like any other.
bool matches(const DeskEntry& e, int32_t id, int32_t secondid, int16_t objectkind) {
    switch (e.kind) {
    case kProjectBrowser:
        return true;
    case kCardBrowser:
    case kMenuEditor:
        return field32(e.privatedata, kBrowserWindowIdOffset) == id;
    case kScriptEditor:
        return field32(e.privatedata, kScriptIdOffset) == id &&
               (!objectkind || field16(e.privatedata, kScriptKindOffset) == objectkind) &&
               (!secondid || field32(e.privatedata, kScriptSecondIdOffset) == secondid);
    case kLayoutEditor:
        return field32(e.privatedata, kLayoutWindowIdOffset) == id &&
               (!objectkind || field16(e.privatedata, 0) == objectkind);
    default:
        return false;
    }
}

}  // namespace

int32_t runmain(int16_t message, intptr_t parameter, WindowRef window) {
    const int16_t at = findwind(window);
    if (at < 0) return 0;
    // The kind is copied out before the call, since a handler may add or remove entries and so
    // move the list.
    const int16_t kind = entries()[at].kind;
    if (kind < 0 || kind >= kEditorWindowKinds) return 0;
    return handlerof(kind)(message, parameter, window);
}

int16_t addwind(const DeskEntry* entry) {
    EditorShellState& shell = editorglobals.shell;
    // The list is created on first use, which is also how it starts again after clearwindlist.
    if (!HandleIsLive(shell.windlist)) {
        shell.windlist = NewHandle(0);
        shell.windcount = 0;
        if (!HandleIsLive(shell.windlist)) return memFullErr;
    }
    const Size size = Size(shell.windcount + 1) * Size(sizeof(DeskEntry));
    SetHandleSize(shell.windlist, size);
    // Success is judged by reading the size back. The count rises only after the copy, so a
    // failure leaves the listed entries as they were.
    if (GetHandleSize(shell.windlist) != size) return memFullErr;
    std::memcpy(entries() + shell.windcount, entry, sizeof *entry);
    shell.windcount++;
    return 0;
}

int16_t dumpwind(WindowRef window) {
    const int16_t at = findwind(window);
    if (at < 0) return 0;
    EditorShellState& shell = editorglobals.shell;
    DeskEntry* list = entries();
    // Closes the gap: with three entries and the middle one removed, 3 - 1 - 1 = 1 entry moves up.
    // The private data is not freed here; whoever closes the window must do that.
    std::memmove(list + at, list + at + 1, size_t(shell.windcount - at - 1) * sizeof(DeskEntry));
    shell.windcount--;
    SetHandleSize(shell.windlist, Size(shell.windcount) * Size(sizeof(DeskEntry)));
    return 1;
}

int16_t getwind(WindowRef window, DeskEntry* entry) {
    if (!entry) return 0;
    const int16_t at = findwind(window);
    if (at < 0) return 0;
    // The caller gets a copy, so changes reach the list only through putwind.
    std::memcpy(entry, entries() + at, sizeof *entry);
    return 1;
}

int16_t putwind(const DeskEntry* entry) {
    // The entry is found by its own window field, so that field cannot be changed this way.
    const int16_t at = entry ? findwind(entry->window) : int16_t(-1);
    if (at < 0) return 0;
    std::memcpy(entries() + at, entry, sizeof *entry);
    return 1;
}

WindowRef haswind(int16_t kind, const ProjectContext* project, int32_t id, int32_t secondid,
                  int16_t objectkind) {
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++)
        if (e.kind == kind && e.project == project && matches(e, id, secondid, objectkind)) return e.window;
    return 0;
}

// Positions shift when an entry is removed, so a walk that removes entries must not step past the
// one that moved up. `entry` must not be null.
int16_t windat(int16_t index, DeskEntry* entry) {
    const EditorShellState& shell = editorglobals.shell;
    if (index < 0 || index >= shell.windcount || !HandleIsLive(shell.windlist)) return 0;
    std::memcpy(entry, entries() + index, sizeof *entry);
    return 1;
}

void clearwindlist() {
    EditorShellState& shell = editorglobals.shell;
    // Frees only the list itself; private data still held by entries has to be disposed of
    // beforehand.
    if (HandleIsLive(shell.windlist)) DisposeHandle(shell.windlist);
    shell.windlist = nilhandle;
    shell.windcount = 0;
}

int32_t nowindowmodule(int16_t message, intptr_t, WindowRef) {
    return message == kMsgOpen ? 1 : 0;
}

int32_t openlayoutwindow(const LayoutOpenRequest* request) {
    // Calls the handler directly, because runmain would drop a message for a window that is not
    // listed yet. The request travels as a bare address and must stay valid during the call.
    return editorglobals.hooks.windows.runedit(kMsgOpen, reinterpret_cast<intptr_t>(request), 0);
}

}  // namespace pellamy
