// Scripts, user properties and info dialogs from the project browser (see projMP_info.h).
#include "editor/browsers/projMP_info.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/browsers/projMP_open.h"
#include "editor/browsers/winfoMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/fileMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/layouts.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr int32_t kHeadRecord = 0;
constexpr int32_t kMenuScriptSecond = -2;  // a menu's script window: its second id
constexpr int16_t kListTop = 58, kListLeft = 44, kBarWidth = 15;
constexpr uint32_t kMenuDisabled = 1;
constexpr Rect kWholeWindow{-32768, -32768, 32767, 32767};

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}
void fail(int16_t err, const char* step, int line) {
    checkerr(err, "projMP", step, line);
}
void invalbrowser() {
    if (four().window) InvalWindowRect(four().window, &kWholeWindow);
}
std::string text(Handle h) {
    Str255 s;
    pellamy::handtostring(h, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void tostring(std::string t, Str255 out) {
    if (t.size() > 255) t.resize(255);
    out[0] = uint8_t(t.size());
    std::memcpy(out + 1, t.data(), t.size());
}
std::string projectname() {
    const ProjectContext* p = four().project;
    return std::string(reinterpret_cast<const char*>(p->legacyname + 1), p->legacyname[0]);
}

// Opens the script editor on the target: its result.
int16_t openscript(EditorTarget* target) {
    BrowserOpenRequest open{four().project, target};
    return int16_t(editorglobals.hooks.windows.runscript(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0));
}

// A list copied back into an object's list slot (made when the object had none and the copy holds
// something).
void storeprops(Handle object, size_t slot, Handle copy) {
    Handle props = peekhandle(HandlePtr(object), slot);
    if (!ishandlevalid(props)) {
        if (GetHandleSize(copy) == 0) return;
        props = myNewHandle(0);
        if (!props) fail(memFullErr, "storeprops", __LINE__);
        poke32(HandlePtr(object), slot, int32_t(props.id));
    }
    copyprop(copy, props);
}

Handle propcopy(Handle object, size_t slot) {
    Handle copy = myNewHandle(0);
    if (!copy) fail(memFullErr, "propcopy", __LINE__);
    copyprop(peekhandle(HandlePtr(object), slot), copy);
    return copy;
}

// Runs an operation with the project's browser as the current one: 1 when it has none.
template <typename F> int16_t throughbrowser(ProjectContext* project, int16_t list, F run) {
    const WindowRef browser = haswind(kProjectBrowser, project, 0, 0, 0);
    DeskEntry entry;
    if (!browser || !getwind(browser, &entry) || !ishandlevalid(entry.privatedata)) return 1;
    ProjectBrowserData& current = four();
    const ProjectBrowserData saved = current;
    std::memcpy(&current, HandlePtr(entry.privatedata), sizeof current);
    current.project = project;
    current.window = browser;
    if (list) switchsee(list);
    const int16_t result = run();
    std::memcpy(HandlePtr(entry.privatedata), &current, sizeof current);
    current = saved;
    return result;
}

}  // namespace

void scriptfile() {
    ProjectBrowserData& b = four();
    if (const WindowRef open = haswind(kScriptEditor, b.project, 0, 0, kObjectProject)) {
        BringToFront(open);
        return;
    }
    Handle head{};
    fail(getvir(b.project, kHeadRecord, &head), "scriptfile", __LINE__);
    EditorTarget target{};
    target.kind = kObjectProject;
    Str255 name;
    tostring(projectname(), name);
    pellamy::stringtonewh(name, &target.name);
    target.script = peekhandle(HandlePtr(head), offsetof(HeadObject, script));
    const Rect w = b.window ? WindowBounds(b.window) : Rect{0, 0, 0, 0};
    target.zoomfrom = Rect{int16_t(w.top + kListTop), int16_t(w.left + kListLeft),
                           int16_t(w.bottom - kBarWidth), int16_t(w.right - kBarWidth)};
    openscript(&target);
    fail(putvir(b.project, kHeadRecord), "scriptfile", __LINE__);
    if (ishandlevalid(target.name)) DisposeHandle(target.name);
}

namespace {

int16_t codeobject(int32_t row, int16_t kind) {
    ProjectBrowserData& b = four();
    BookEntry e;
    if (!readablerow(row, kind == kObjectMenu ? RecordKind::menu : RecordKind::wind, &e)) return 1;
    const int32_t second = kind == kObjectMenu ? kMenuScriptSecond : 0;
    if (const WindowRef open = haswind(kScriptEditor, b.project, e.recordid, second, kind)) {
        BringToFront(open);
        return 0;
    }
    Handle object{};
    fail(getvir(b.project, e.recordid, &object), "codeobject", __LINE__);
    EditorTarget target{};
    target.kind = kind;
    target.firstid = e.recordid;
    target.secondid = second;
    target.thirdid = e.objectid;
    const bool menu = kind == kObjectMenu;
    target.name =
        peekhandle(HandlePtr(object), menu ? offsetof(MenuObject, name) : offsetof(WindObject, name));
    target.script =
        peekhandle(HandlePtr(object), menu ? offsetof(MenuObject, script) : offsetof(WindObject, script));
    target.zoomfrom = rowzoomrect(row);
    const int16_t result = openscript(&target);
    fail(putvir(b.project, e.recordid), "codeobject", __LINE__);
    return result;
}

}  // namespace

int16_t codewind(int32_t row) {
    return codeobject(row, kObjectWindow);
}

int16_t codemenu(int32_t row) {
    return codeobject(row, kObjectMenu);
}

int16_t upropmenu(int32_t row) {
    ProjectBrowserData& b = four();
    BookEntry e;
    if (!readablerow(row, RecordKind::menu, &e)) return 1;
    Handle menu{};
    fail(getvir(b.project, e.recordid, &menu), "upropmenu", __LINE__);
    Handle copy = propcopy(menu, offsetof(MenuObject, userprops));
    EditorTarget target{};
    target.kind = kObjectMenu;
    target.thirdid = e.objectid;
    target.name = peekhandle(HandlePtr(menu), offsetof(MenuObject, name));
    target.zoomfrom = rowzoomrect(row);
    if (editorglobals.hooks.editors.dlogprop(copy, &target) != 0) {
        storeprops(menu, offsetof(MenuObject, userprops), copy);
        fail(changevir(b.project, e.recordid), "upropmenu", __LINE__);
    }
    dumprop(copy);
    fail(putvir(b.project, e.recordid), "upropmenu", __LINE__);
    return 0;
}

int16_t upropwindrow(int32_t row) {
    return upropwind(row, [](const EditorObjectRequest& r, Handle list) {
        EditorTarget target{r.kind, r.record, r.windrecord, r.id, r.name, r.script, r.zoomfrom};
        return editorglobals.hooks.editors.dlogprop(list, &target);
    });
}

namespace {

// The info dialog of the window or menu at the row, with the follow-up of its open and script buttons;
// step names the caller in the crash log.
int16_t lowobject(int32_t row, int16_t kind, const char* step) {
    ProjectBrowserData& b = four();
    const bool menu = kind == kObjectMenu;
    BookEntry e;
    if (!readablerow(row, menu ? RecordKind::menu : RecordKind::wind, &e)) return 1;
    Handle object{};
    fail(getvir(b.project, e.recordid, &object), step, __LINE__);
    const int16_t item = menu ? dlogmenu(object, e.objectid, e.recordid, row + 1)
                              : dlogwind(object, e.objectid, e.recordid, row + 1);
    // A cancelled dialog wrote nothing: the project keeps no change for it.
    if (item != kInfoCancel) fail(changevir(b.project, e.recordid), step, __LINE__);
    fail(putvir(b.project, e.recordid), step, __LINE__);
    if (item == (menu ? kMinfoOpen : kWinfoOpen)) {
        (menu ? openmenu : openwind)(row);
        return 1;
    }
    if (item == (menu ? kMinfoScript : kWinfoScript)) {
        (menu ? codemenu : codewind)(row);
        return 1;
    }
    return item == kInfoOK ? 0 : 1;
}

}  // namespace

int16_t lowind(int32_t row) {
    return lowobject(row, kObjectWindow, "lowind");
}

int16_t lowmenu(int32_t row) {
    return lowobject(row, kObjectMenu, "lowmenu");
}

int16_t dlogmenu(Handle menu, int32_t menuid, int32_t menurecord, int32_t number) {
    ProjectBrowserData& b = four();
    InfoDialog d;
    if (!loadinfodialog(kMenuInfoDialog, &d)) return kInfoCancel;
    d.params[0] = std::to_string(number);
    d.params[1] = std::to_string(menuid);
    d.params[2] = projectname();
    Handle copy = propcopy(menu, offsetof(MenuObject, userprops));
    Handle name = peekhandle(HandlePtr(menu), offsetof(MenuObject, name));
    setinfovalue(&d, kMinfoDisabled,
                 (uint32_t(peek32(HandlePtr(menu), offsetof(MenuObject, flags))) & kMenuDisabled) ? 1 : 0);
    setinfotext(&d, kMinfoName, text(name), true);
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kMinfoDisabled) {
            toggleinfo(&d, item);
        } else if (item == kMinfoProps) {
            EditorTarget target{};
            target.kind = kObjectMenu;
            target.thirdid = menuid;
            target.name = name;
            editorglobals.hooks.editors.dlogprop(copy, &target);
        } else if (item == kInfoOK || item == kInfoCancel || item == kMinfoScript || item == kMinfoOpen) {
            break;
        }
    }
    if (item != kInfoCancel) {
        storeprops(menu, offsetof(MenuObject, userprops), copy);
        Str255 newname;
        tostring(infotext(&d, kMinfoName), newname);
        if (pellamy::diffstring(name, newname)) {
            BookEntry e{};
            if (getbook(number - 1, &e) == 0) {
                uint32_t key = 0;
                getkey(newname, &key);
                e.namekey = int32_t(key);
                putbook(number - 1, &e);
            }
            if (const WindowRef editor = haswind(kMenuEditor, b.project, menurecord, 0, 0)) {
                pellamy::stringtohand(newname, name);
                maketitle(name, kMenuEditor, 0, editor, menuid);
                buildwindmenu();
            }
        }
        pellamy::stringtohand(newname, name);
        poke32(HandlePtr(menu), offsetof(MenuObject, flags),
               infovalue(&d, kMinfoDisabled) ? int32_t(kMenuDisabled) : 0);
    }
    dumprop(copy);
    invalbrowser();
    ReEnableMenuBar(menus);
    return item;
}

void babymenu(int32_t recordid, int16_t flag) {
    switchsee(kListMenus);
    const bool hold = editorglobals.shell.prefs.usezoomrects == 0;
    if (hold) lockscreen();
    const int32_t n = bookentries();
    for (int32_t row = 0; row < n; row++) {
        BookEntry e{};
        if (getbook(row, &e) != 0 || e.recordid != recordid) continue;
        if (hold) unlockscreen();
        if (flag)
            codemenu(row);
        else
            lowmenu(row);
        return;
    }
    if (hold) unlockscreen();
}

void infofile() {
    ProjectBrowserData& b = four();
    int32_t counts[3] = {0, 0, 0};
    for (int32_t k = 0; k < 3; k++) {
        Handle lib{};
        fail(getvir(b.project, k + 1, &lib), "infofile", __LINE__);
        counts[k] = peek32(HandlePtr(lib), offsetof(LibRecord, entries));
        fail(putvir(b.project, k + 1), "infofile", __LINE__);
    }
    Handle head{};
    fail(getvir(b.project, kHeadRecord, &head), "infofile", __LINE__);
    Handle copy = propcopy(head, offsetof(HeadObject, userprops));
    StarHeader& h = b.project->store.head;
    const uint32_t size = b.project->untitled ? 0 : (h.storesize + 1023) / 1024;
    const uint32_t freesize = b.project->untitled ? 0 : (h.freetotal + 1023) / 1024;

    InfoDialog d;
    int16_t item = kInfoCancel;
    if (loadinfodialog(kProjectInfoDialog, &d)) {
        d.params[0] = projectname();
        d.params[1] = std::to_string(size);
        d.params[2] = std::to_string(freesize);
        setinfovalue(&d, kPinfoIndexFields, (h.flags & kStarDontIndexFields) ? 0 : 1);
        setinfovalue(&d, kPinfoIndexScripts, (h.flags & kStarDontIndexScripts) ? 0 : 1);
        setinfotext(&d, kPinfoWindows, std::to_string(counts[0]));
        setinfotext(&d, kPinfoMenus, std::to_string(counts[1]));
        setinfotext(&d, kPinfoResources, std::to_string(counts[2]));
        for (;;) {
            item = modalinfodialog(&d, nullptr, nullptr);
            if (item == kPinfoIndexFields || item == kPinfoIndexScripts) {
                toggleinfo(&d, item);
            } else if (item == kPinfoProps) {
                EditorTarget target{};
                target.kind = kObjectProject;
                Str255 name;
                tostring(projectname(), name);
                pellamy::stringtonewh(name, &target.name);
                editorglobals.hooks.editors.dlogprop(copy, &target);
                if (ishandlevalid(target.name)) DisposeHandle(target.name);
            } else if (item == kPinfoPassword) {
                std::string typed;
                if (editorglobals.hooks.store.askpassword(&typed) == 1) {
                    if (typed.size() > kPasswordMax) typed.resize(kPasswordMax);
                    uint32_t key = 0;
                    if (!typed.empty()) {
                        Str255 s;
                        tostring(typed, s);
                        getkey(s, &key);
                    }
                    poke32(HandlePtr(head), offsetof(HeadObject, passwordkey), int32_t(key));
                    fail(changevir(b.project, kHeadRecord), "infofile", __LINE__);
                }
            } else if (item == kInfoOK || item == kInfoCancel || item == kPinfoScript) {
                break;
            }
        }
    }
    if (item == kInfoOK || item == kPinfoScript) {
        storeprops(head, offsetof(HeadObject, userprops), copy);
        const uint32_t before = h.flags;
        h.flags = infovalue(&d, kPinfoIndexFields) ? h.flags & ~kStarDontIndexFields
                                                   : h.flags | kStarDontIndexFields;
        h.flags = infovalue(&d, kPinfoIndexScripts) ? h.flags & ~kStarDontIndexScripts
                                                    : h.flags | kStarDontIndexScripts;
        if (h.flags != before) b.project->store.headchanged = 1;
        fail(changevir(b.project, kHeadRecord), "infofile", __LINE__);
    }
    fail(putvir(b.project, kHeadRecord), "infofile", __LINE__);
    dumprop(copy);
    if (item == kPinfoScript) scriptfile();
}

int16_t codewindcrutch(int32_t row, ProjectContext* project) {
    return throughbrowser(project, kListWindows, [&] { return codewind(row); });
}

int16_t codemenucrutch(int32_t row, ProjectContext* project) {
    return throughbrowser(project, kListMenus, [&] { return codemenu(row); });
}

int16_t upropmenucrutch(int32_t row, ProjectContext* project) {
    return throughbrowser(project, kListMenus, [&] { return upropmenu(row); });
}

int16_t dlogmenucrutch(Handle menu, int32_t menuid, int32_t menurecord, int32_t number,
                       ProjectContext* project) {
    return throughbrowser(project, kListMenus, [&] { return dlogmenu(menu, menuid, menurecord, number); });
}

int16_t dlogwindcrutch(ProjectContext* project, Handle wind, int32_t windid, int32_t windrecord,
                       int32_t number) {
    return throughbrowser(project, 0, [&] { return dlogwind(wind, windid, windrecord, number); });
}

}  // namespace pellamy
