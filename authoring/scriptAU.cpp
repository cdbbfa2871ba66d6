// The running project's scripts in the editor's script window (see scriptAU.h).
#include "authoring/scriptAU.h"

#include "authoring/debugAU.h"
#include "authoring/filtersAU.h"
#include "authoring/watchAU.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/uprop/upropMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/setters/setscriptRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

// Turns an object's owner text back into a descriptor, the step on which the editing windows here
// rest. Sessions keep that text and a copy of the script instead of a descriptor, so between
// events no object is held, and one that has gone is noticed when it is next resolved. ownerof
// makes the text, openscriptof opens a session on it, and savesession and releasesession resolve
// it again to store the script. After 0 the caller must give the descriptor back with writeobj;
// after an error there is nothing to give back.
int16_t resolveowner(std::string_view owner, ObjectDescriptor* desc) {
    Handle text = nilhandle, list = nilhandle;
    if (ptrtonewh(owner.data(), int32_t(owner.size()), &text) != 0 || !HandleIsLive(text))
        return kErrNoMemory;
    int16_t err = tokenize(text, &list);
    if (err == 0 && HandleIsLive(list)) {
        int32_t used = 0;
        err = scanobj(&mainglobals.interpreter.emptyhier, reinterpret_cast<Atom*>(HandlePtr(list)),
                      HandlePtr(text), nilhandle, &used, desc);
    } else if (err == 0) {
        err = kErrBadParameter;
    }
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return err;
}

namespace {

int16_t resolve(std::string_view owner, ObjectDescriptor* desc) {
    return resolveowner(owner, desc);
}

// The kinds without a case of their own, spots among them, count as plain objects. A shared
// project is treated as a project.
int16_t ownerkindof(uint16_t kind) {
    switch (kind) {
    case kObjectMenuItem:
        return pellamy::kScriptOwnerMenuItem;
    case kObjectMenu:
        return pellamy::kScriptOwnerMenu;
    case kObjectCard:
        return pellamy::kScriptOwnerCard;
    case kObjectBackground:
        return pellamy::kScriptOwnerBackground;
    case kObjectWindow:
        return pellamy::kScriptOwnerWindow;
    case kObjectProject:
    case kObjectSharedProject:
        return pellamy::kScriptOwnerProject;
    default:
        return pellamy::kScriptOwnerObject;
    }
}

// The holder of this program's sessions: nothing to hold, the script handed back into its object on
// release (the window's close), and an edit is kept in the window until it is saved.
int16_t holdsession(pellamy::ProjectContext*, int32_t) {
    return 0;
}
int16_t changedsession(pellamy::ProjectContext*, int32_t) {
    return 0;
}
// Declared ahead so that kSessionHolder can name it; the body follows the table.
int16_t releasesession(pellamy::ProjectContext*, int32_t id);
const pellamy::ScriptHolder kSessionHolder{holdsession, releasesession, changedsession};

// Called with the id that openscriptof put in the request as holderid. An unknown id returns 0, so
// a second release of the same session does nothing.
int16_t releasesession(pellamy::ProjectContext*, int32_t id) {
    std::vector<ScriptSession>& list = authoringown().sessions;
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const ScriptSession& s) { return s.id == id; });
    if (at == list.end()) return 0;
    // The window's text and tail are in the session's handle already (the window's close saved them);
    // an object gone meanwhile keeps nothing.
    ObjectDescriptor desc{};
    if (resolve(at->owner, &desc) == 0) {
        storescript(&desc, at->script);
        writeobj(&desc);
    }
    // The session owns its copy of the script, so it is disposed whether or not the object was
    // still there to store it in.
    if (HandleIsLive(at->script)) DisposeHandle(at->script);
    // Erasing shifts the sessions behind this one, so pointers from sessionof taken before a close
    // must not be used after it.
    list.erase(at);
    return 0;
}

// The offset in the text of the start of the line (from 1): the end of the text past its last line.
int32_t lineoffset(const uint8_t* text, int32_t length, int32_t line) {
    int32_t at = 0;
    for (int32_t l = 1; l < line && at < length; at++)
        if (text[at] == '\r') l++;
    return at;
}

// The range of the line (from 1) in the instance's text, without its return.
void linerange(WEReference we, int32_t line, int32_t* at, int32_t* end) {
    Handle text = WEGetText(we);
    const int32_t n = WEGetTextLength(we);
    *at = lineoffset(HandlePtr(text), n, line);
    *end = *at;
    while (*end < n && HandlePtr(text)[*end] != '\r') (*end)++;
}

// The window's selection set, kept in the window and drawn.
void showselection(WindowRef window, WEReference we, int32_t from, int32_t to) {
    // Needs the window's script loaded already, as gotoline and leaveline do with
    // loadscriptwindow. The selection is stored back into the window before the update message is
    // sent, so that the message finds it there.
    WESetSelection(from, to, we);
    pellamy::viewinsert(true);
    pellamy::storescriptwindow();
    pellamy::runmain(pellamy::kMsgUpdate, 0, window);
}

// The line of the window selected and shown.
void gotoline(WindowRef window, int32_t line) {
    // A line of 0 means that no line was asked for, and the window's selection is left as it was.
    if (line <= 0 || !pellamy::loadscriptwindow(window)) return;
    const WEReference we = pellamy::currentinstance();
    int32_t at = 0, end = 0;
    linerange(we, line, &at, &end);
    showselection(window, we, at, end);
}

}  // namespace

std::string ownerof(const ObjectDescriptor* desc) {
    // An empty handle for the builders to fill. It is disposed below after its text has been
    // copied into the string.
    Handle text = DebugNewHandle(0);
    if (!HandleIsLive(text)) return {};
    // The long id of each kind of object but the project, which is its file's name.
    static constexpr struct {
        int16_t kind;
        int16_t (*build)(const ObjectDescriptor*, int16_t, Handle);
    } kIds[] = {{kObjectMenuItem, builditemid},   {kObjectMenu, buildmenuid},
                {kObjectSpot, buildspotid},       {kObjectCard, buildcardid},
                {kObjectBackground, buildbackid}, {kObjectWindow, buildwindid}};
    // Stays an error for a kind that neither the project test nor the table knows, so the result
    // is an empty string. comedit and editmenuscript take that as an object that cannot be edited.
    int16_t err = kErrBadParameter;
    if (desc->kind == kObjectProject) err = buildfilename(desc->wind.path, atom_long, text);
    for (const auto& id : kIds)
        if (id.kind == desc->kind) err = id.build(desc, atom_long, text);
    std::string owner = err ? std::string() : handletext(text);
    DebugDisposeHandle(text);
    return owner;
}

// The pointer leads into the sessions vector and is good until a session is opened or closed.
ScriptSession* sessionof(WindowRef window) {
    for (ScriptSession& s : authoringown().sessions)
        if (window && s.window == window) return &s;
    return nullptr;
}

int16_t openscriptof(std::string_view owner, int32_t line) {
    AuthoringOwn& own = authoringown();
    // One window for one owner text: a second request brings the first window forward and keeps
    // the edits in it. A session whose window is not set yet is passed over.
    for (ScriptSession& s : own.sessions)
        if (s.owner == owner && s.window) {
            pellamy::selectwind(s.window);
            gotoline(s.window, line);
            return 0;
        }
    ObjectDescriptor desc{};
    if (const int16_t err = resolve(owner, &desc)) return err;
    ObjSlot slot{};
    if (objectslot(&desc, ObjSlotKind::script, &slot) != 0) {
        writeobj(&desc);
        return kErrBadParameter;
    }
    // The window works on a copy of the script: its text, then a tail (the empty script's for an object
    // that has none yet).
    Handle script = slothandle(slot);
    // A handle shorter than the trailer cannot hold a script with its tail, so the empty script is
    // taken in its place.
    Handle copy = HandleIsLive(script) && GetHandleSize(script) >= kScriptTrailer
                      ? script
                      : mainglobals.interpreter.emptyscript;
    // HandToHand replaces the handle in copy with a duplicate, so the object's own script and the
    // shared empty one are not touched by editing.
    if (HandToHand(&copy) != noErr || !HandleIsLive(copy)) {
        writeobj(&desc);
        return kErrNoMemory;
    }
    // Reached when the empty script is itself shorter than a trailer: the copy then becomes a tail
    // with no text before it.
    if (GetHandleSize(copy) < kScriptTrailer) {
        const ScriptTail tail = pellamy::defaulttail();
        SetHandleSize(copy, kScriptTrailer);
        std::memcpy(HandlePtr(copy), &tail, sizeof tail);
    }
    // Read before writeobj, after which the descriptor is no longer ours to use.
    const uint16_t kind = desc.kind;
    writeobj(&desc);

    ScriptSession session;
    // The numbers count up, so a session is found by its own id whatever order the windows are
    // closed in.
    session.id = ++own.lastsession;
    session.owner = std::string(owner);
    session.script = copy;
    // In the list before the window is opened, so that the holder functions can find the session
    // by its id. The window is filled in below, once it exists.
    own.sessions.push_back(session);
    Handle name = nilhandle;
    ptrtonewh(owner.data(), int32_t(owner.size()), &name);
    pellamy::ScriptOpenRequest request;
    request.ownerkind = ownerkindof(kind);
    request.holderid = session.id;
    request.name = name;
    request.script = copy;
    const int16_t opened = pellamy::doOpenWith(nullptr, &request, kSessionHolder);
    if (HandleIsLive(name)) DebugDisposeHandle(name);
    if (opened != 0) {
        // Takes off the session just added, and the copy with it, since no window was opened to
        // release them later.
        own.sessions.pop_back();
        DisposeHandle(copy);
        return kErrNoMemory;
    }
    const WindowRef window = pellamy::editorglobals.script.window;
    SetWindowKind(window, kScriptEditorKind);
    SetWindowTitle(window, "Script of " + std::string(owner));
    // Set on the list's element, because push_back copied the local session.
    own.sessions.back().window = window;
    own.sessions.back().bounds = WindowBounds(window);
    gotoline(window, line);
    return 0;
}

// Brings the edited text from the window into session->script and stores that in the object; the
// window stays open. A missing session or window returns 0, as there is nothing to save. If the
// object cannot be resolved, its error is returned and the text stays in the session.
int16_t savesession(ScriptSession* session) {
    if (!session || !session->window || !pellamy::loadscriptwindow(session->window)) return 0;
    pellamy::savecase();
    pellamy::storescriptwindow();
    ObjectDescriptor desc{};
    if (const int16_t err = resolve(session->owner, &desc)) return err;
    const int16_t err = storescript(&desc, session->script);
    writeobj(&desc);
    return err;
}

void savesessions() {
    // The windows' ports are taken in turn: the caller's comes back.
    GrafPtr port = 0;
    GetPort(&port);
    for (ScriptSession& s : authoringown().sessions) {
        if (!s.window || !pellamy::loadscriptwindow(s.window)) continue;
        // Windows without changes are skipped, so their objects are not written. An error from one
        // session does not keep the others from being saved.
        if (WEGetModCount(pellamy::currentinstance()) > 0) savesession(&s);
    }
    SetPort(port);
}

void leaveline(std::string_view owner, int32_t line) {
    for (ScriptSession& s : authoringown().sessions) {
        if (s.owner != owner || !s.window) continue;
        GrafPtr port = 0;
        GetPort(&port);
        // The port is fetched before this and put back after it, since loading a script window may
        // change it.
        if (line > 0 && pellamy::loadscriptwindow(s.window)) {
            const WEReference we = pellamy::currentinstance();
            int32_t at = 0, end = 0, a = 0, b = 0;
            linerange(we, line, &at, &end);
            // Compares the present selection with the whole range of the line, the one gotoline
            // makes. An exact match is collapsed to the start of the line; an empty line has
            // nothing to collapse.
            WEGetSelection(&a, &b, we);
            // A selection the user made meanwhile is the user's.
            if (a == at && b == end && at < end) showselection(s.window, we, at, at);
        }
        SetPort(port);
        return;
    }
}

bool breakpointat(WindowRef window, int32_t line) {
    const ScriptSession* s = sessionof(window);
    // Breakpoints are looked up by owner text and line, so a window that belongs to no session has
    // none.
    return s && hasbreakpoint(s->owner, line);
}

int32_t insertionline(WindowRef window) {
    // 0 stands for no line, as lines count from 1. With a range selected, the line of its start is
    // the one given.
    if (!pellamy::loadscriptwindow(window)) return 0;
    const WEReference we = pellamy::currentinstance();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    return lineat(HandlePtr(WEGetText(we)), a);
}

int16_t edituprops(const ObjectDescriptor* desc) {
    ObjSlot slot{};
    if (objectslot(desc, ObjSlotKind::userprops, &slot) != 0) return kErrBadParameter;
    Handle list = slothandle(slot);
    // Remembers whether the list was made here. Such a list belongs to this function until
    // setslothandle puts it into the object, and so it is disposed if the dialog changes nothing.
    const bool made = !HandleIsLive(list);
    if (made) list = NewHandle(0);
    if (!HandleIsLive(list)) return kErrNoMemory;
    const std::string owner = ownerof(desc);
    Handle name = nilhandle;
    ptrtonewh(owner.data(), int32_t(owner.size()), &name);
    const pellamy::EditorObjectRequest request{ownerkindof(desc->kind), 0, 0, 0, name, nilhandle, Rect{}};
    // The window edits its own copy and hands the result back into the list after OK.
    const int16_t changed = pellamy::dlogprop(list, &request);
    if (HandleIsLive(name)) DebugDisposeHandle(name);
    // Leaving the dialog without a change is no error: the result is 0 and the record is not
    // marked.
    if (!changed) {
        if (made) DisposeHandle(list);
        return 0;
    }
    if (made) setslothandle(slot, list);
    // An existing list is changed inside its own handle, so the record is marked here and not just
    // when a new list is set.
    checkerr(changevir(slot.project, slot.record), "scriptAU", "edituprops", __LINE__);
    return 0;
}

int16_t comedit(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // Steps over the command's own atom. "the" and, further on, "of" may be left out, so "edit
    // script of X" and "edit the script X" take the same path.
    Atom* a = atom + 1;
    if (a->id == atom_the) a++;
    // The picture filters of an image spot have their own editor, the user properties theirs.
    if (a->id == atom_filters || a->id == atom_filter)
        return filtercommand(context, a, text, vars, kFilterEdit);
    if (a->id == atom_userprops) {
        a++;
        if (a->id == atom_of) a++;
        ObjectDescriptor desc{};
        int32_t used = 0;
        if (const int16_t err = scanobj(context, a, text, vars, &used, &desc)) return err;
        // The object stays held while the dialog runs, because the edited list is part of its
        // record; writeobj follows on success and on error.
        const int16_t err = edituprops(&desc);
        writeobj(&desc);
        return err;
    }
    if (a->id != atom_script) return kErrBadParameter;
    a++;
    if (a->id == atom_of) a++;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (const int16_t err = scanobj(context, a, text, vars, &used, &desc)) return err;
    // The owner text is made while the object is held and the object is written back at once.
    // openscriptof then resolves the text for itself.
    const std::string owner = ownerof(&desc);
    writeobj(&desc);
    if (owner.empty()) return kErrBadParameter;
    return openscriptof(owner, 0);
}

int16_t editmenuscript(const ObjectDescriptor* item) {
    const std::string owner = ownerof(item);
    if (owner.empty()) return kErrBadParameter;
    return openscriptof(owner, 0);
}

int16_t authoringerroralert(ConstStr255Param title, ConstStr255Param message) {
    // Where the error was posted, taken before the dialog (a handler it runs may post another).
    const std::string owner = handletext(mainglobals.interpreter.errorobject);
    // An offset below 0 marks an error without a place in a script, and no window is opened for
    // it.
    const int32_t offset = mainglobals.interpreter.erroroffset;
    const int16_t answer = erroralert(title, message);
    if (answer == kDialogGoOn && !owner.empty() && offset >= 0) {
        ObjectDescriptor desc{};
        int32_t line = 0;
        if (resolve(owner, &desc) == 0) {
            ObjSlot slot{};
            if (objectslot(&desc, ObjSlotKind::script, &slot) == 0)
                if (Handle script = slothandle(slot); HandleIsLive(script))
                    line =
                        lineat(HandlePtr(script), std::min<int32_t>(offset, int32_t(GetHandleSize(script))));
            writeobj(&desc);
        }
        // If the object or its script was not found, line is still 0 and openscriptof decides
        // alone whether a window can open. The alert's answer is returned whatever comes of that.
        openscriptof(owner, line);
    }
    return answer;
}
