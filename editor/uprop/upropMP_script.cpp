// Checking and running script properties (see upropMP_script.h).
#include "editor/uprop/upropMP_script.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "platform/osa/OSA.h"
#include "runtime/textengine/weRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace pellamy {
namespace {

EditorUpropState& U() {
    return editorglobals.uprop;
}

// The codes with a message of their own, and their items of list 8002.
struct CodeItem {
    int32_t code;
    int16_t item;
};
constexpr CodeItem kCodeItems[] = {{kOSAErrScript, 1},
                                   {kOSAErrSystem, 2},
                                   {kOSAErrBadInstance, 3},
                                   {kOSAErrCantCoerce, 4},
                                   {-1708, 5},
                                   {kOSAErrComponentUnavailable, 6},
                                   {kOSAErrInvalidID, 7},
                                   {kOSAErrBadStorage, 8}};
constexpr int16_t kCodeFormatItem = 9;

// A new handle holding "Error: " and the text, as a length-prefixed string.
void seterror(Handle* error, const std::string& text) {
    // Raised even when the caller wants no text, because getScriptComponent reads this flag to
    // decide whether to go on searching.
    U().fatalError = 1;
    if (!error) return;
    std::string s = "Error: " + text;
    // The length must fit in one byte; the prefix takes 7 characters, leaving 248 for the text.
    if (s.size() > 255) s.resize(255);
    *error = myNewHandle(Size(s.size() + 1));
    if (!*error) return;
    HandlePtr(*error)[0] = uint8_t(s.size());
    std::memcpy(HandlePtr(*error) + 1, s.data(), s.size());
}

std::string listtext(int16_t list, int16_t item) {
    Str255 s;
    editorstring(list, item, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string panetext() {
    const WEReference we = U().propedit;
    if (!we) return {};
    std::string t(reinterpret_cast<const char*>(HandlePtr(WEGetText(we))), size_t(WEGetTextLength(we)));
    // Returns become linefeeds one for one, so character positions stay the same and an error
    // range reported by the component can be selected directly in the pane.
    std::replace(t.begin(), t.end(), '\r', '\n');
    return t;
}

void alert(int16_t item, Handle error) {
    const EditorUpropState& u = U();
    std::string message(reinterpret_cast<const char*>(u.gScriptComponentName + 1), u.gScriptComponentName[0]);
    message += listtext(kScriptTextList, item);
    Str255 m, e;
    m[0] = uint8_t(std::min<size_t>(message.size(), 255));
    std::memcpy(m + 1, message.data(), m[0]);
    e[0] = 0;
    // A null or empty handle leaves the second string empty. The length byte is held to the bytes
    // that follow it: in a handle of 5 bytes a length of 9 is cut to 4.
    if (HandleValid(error) && GetHandleSize(error) > 0) {
        e[0] = std::min<uint8_t>(HandlePtr(error)[0], uint8_t(GetHandleSize(error) - 1));
        std::memcpy(e + 1, HandlePtr(error) + 1, e[0]);
    }
    standardalert(kStopAlert, m, e, 1, nullptr, nullptr);
}

void showsource(OSAID script, int32_t a, int32_t b) {
    EditorUpropState& u = U();
    std::string source;
    // When the source can't be fetched the pane keeps its text. Otherwise everything is selected
    // and deleted, so the new source goes into an empty pane before the old selection offsets are
    // set again.
    if (OSAGetSource(u.gScriptComponent, script, &source) != 0) return;
    std::replace(source.begin(), source.end(), '\n', '\r');
    WESetSelection(0, WEGetTextLength(u.propedit), u.propedit);
    WEDelete(u.propedit);
    if (!source.empty()) WEInsert(source.data(), int32_t(source.size()), Handle{}, Handle{}, u.propedit);
    WESetSelection(a, b, u.propedit);
}

// Compiles the pane's text with the component in use: the result code; *script the compiled script,
// whose source then stands in the pane with the selection kept.
int32_t compile(Handle* error, OSAID* script) {
    EditorUpropState& u = U();
    // Cleared before the component is looked up, since a flag left from an earlier failure would
    // keep getScriptComponent from trying the generic component.
    u.fatalError = 0;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, u.propedit);
    // Returns with *script still 0 as the callers set it, which is how upRunScript knows there is
    // nothing to run.
    if (getScriptComponent(u.gScriptComponentName, error) != 0) return 1;
    editorglobals.shell.scriptcompiling = 1;
    const OSAError r = OSACompile(u.gScriptComponent, panetext(), script);
    editorglobals.shell.scriptcompiling = 0;
    // CheckError's general text is replaced by the component's own message, so its handle is
    // disposed before HiliteScriptError makes another. The caller must pass a real error pointer,
    // as *error is read here. With no script the pane's text stays, with the faulty range
    // selected.
    if (CheckError("OSACompile", r, error) && !*script) {
        PYBeep(kCompileBeep);
        if (HandleValid(*error)) DisposeHandle(*error);
        *error = Handle{};
        HiliteScriptError(u.propedit, error);
        alert(kMsgCompileError, *error);
    }
    if (*script) showsource(*script, a, b);
    return r;
}

}  // namespace

// Code 0 leaves the error handle and the flag alone; another code fills both and gives 1.
int16_t CheckError(const char* routine, int32_t code, Handle* error) {
    if (code == 0) return 0;
    std::string text;
    for (const CodeItem& c : kCodeItems)
        if (c.code == code) text = listtext(kScriptCodeList, c.item);
    // Codes outside the table, and listed ones whose text comes back empty, use the general
    // format: ^0 becomes the routine's name and ^1 the decimal code.
    if (text.empty()) {
        text = listtext(kScriptCodeList, kCodeFormatItem);
        const size_t p0 = text.find("^0");
        if (p0 != std::string::npos) text.replace(p0, 2, routine);
        const size_t p1 = text.find("^1");
        if (p1 != std::string::npos) text.replace(p1, 2, std::to_string(code));
    }
    seterror(error, text);
    return 1;
}

int16_t getScriptComponent(ConstStr255Param name, Handle* error) {
    EditorUpropState& u = U();
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    // There are two slots, 0 for AppleScript and 1 for other names. An instance already open is
    // reused without a search until closescriptcomponents closes it.
    const int index = strcasecmp(wanted.c_str(), "AppleScript") == 0 ? 0 : 1;
    if (!u.components[index]) {
        int32_t component = 0, last = 0;
        while ((component = FindNextOSAComponent(component, 0)) != 0) {
            last = component;
            OSType subtype = 0;
            std::string cname;
            if (GetOSAComponentInfo(component, &subtype, &cname) != 0) {
                seterror(error, "Error getting component info");
                break;
            }
            if (strcasecmp(cname.c_str(), wanted.c_str()) == 0) {
                u.components[index] = OpenOSAComponent(component);
                if (!u.components[index]) seterror(error, "Error opening component");
                break;
            }
        }
        // Without a component of that name, the generic scripting component after where the search
        // stopped; this system has none, so the name's language answers that it is missing.
        if (!u.components[index] && !u.fatalError) {
            const int32_t generic = FindNextOSAComponent(last, kOSAStorageType);
            if (generic) u.components[index] = OpenOSAComponent(generic);
            if (!u.components[index]) CheckError("OpenComponent", kOSAErrComponentUnavailable, error);
        }
    }
    u.gScriptComponent = u.components[index];
    return u.gScriptComponent ? 0 : 1;
}

int16_t HiliteScriptError(uint32_t instance, Handle* error) {
    EditorUpropState& u = U();
    std::string message;
    OSAScriptErrorMessage(u.gScriptComponent, &message);
    if (message.size() > 255) message.resize(255);
    seterror(error, message);
    // A caller that asked for the text but got no handle, for lack of memory, gets 1 before the
    // selection is touched. An instance of 0 skips the highlighting.
    if (error && !HandleValid(*error)) return 1;
    int32_t a = 0, b = 0;
    if (OSAScriptErrorRange(u.gScriptComponent, &a, &b) == 0 && instance) {
        WESetSelection(a, b, instance);
        WECalText(instance);
    }
    return 0;
}

// The compiled script serves as the test and is disposed at once, but a success still leaves its
// source in the pane. The result is the compile code, or 1 without a pane or component.
int32_t upCheckScript(Handle* error) {
    EditorUpropState& u = U();
    if (!u.propedit) return 1;
    OSAID script = 0;
    const int32_t r = compile(error, &script);
    if (script) OSADispose(u.gScriptComponent, script);
    return r;
}

// Returns the compile's code even when the run fails; the run's outcome is left in *error. After a
// successful run that handle holds the displayed result, without the "Error: " prefix.
int32_t upRunScript(Handle* error) {
    EditorUpropState& u = U();
    if (!u.propedit) return 1;
    OSAID script = 0;
    const int32_t r = compile(error, &script);
    if (!script) return r;
    OSAID result = 0;
    editorglobals.shell.scriptrunning = 1;
    const OSAError x = OSAExecute(u.gScriptComponent, script, &result);
    editorglobals.shell.scriptrunning = 0;
    if (x == kOSAErrScript) {
        std::string message;
        if (!CheckError("OSAScriptError", OSAScriptErrorMessage(u.gScriptComponent, &message), error)) {
            seterror(error, message);
            // seterror has just raised the flag, so this must come after it: an error raised by
            // the running script is shown to the user but does not count as fatal.
            u.fatalError = 0;
            alert(kMsgScriptResult, *error);
        }
    } else if (x != 0) {
        CheckError("OSAExecute", x, error);
    } else {
        std::string shown;
        if (result && OSADisplay(u.gScriptComponent, result, true, &shown) == 0) {
            *error = myNewHandle(Size(std::min<size_t>(shown.size(), 255) + 1));
            if (*error) {
                // Longer results are cut to fit the length byte: 300 characters make a handle of
                // 256 bytes, one for the length and 255 of text.
                HandlePtr(*error)[0] = uint8_t(std::min<size_t>(shown.size(), 255));
                std::memcpy(HandlePtr(*error) + 1, shown.data(), HandlePtr(*error)[0]);
            }
            alert(kMsgScriptResult, *error);
        }
        if (result) OSADispose(u.gScriptComponent, result);
    }
    // Disposed with the same component instance that compiled it, after the result is done with.
    OSADispose(u.gScriptComponent, script);
    return r;
}

// Zeroing the slots makes the next getScriptComponent open fresh instances. gScriptComponent is a
// copy of one of them, so it is cleared too and can't name a closed instance.
void closescriptcomponents() {
    EditorUpropState& u = U();
    for (uint32_t& c : u.components)
        if (c) CloseOSAComponent(c), c = 0;
    u.gScriptComponent = 0;
}

}  // namespace pellamy
