// Script error reporting: posterror, doerror, the error dialog and the transition location.
#include "runtime/interpreter/errorRT.h"

#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string errorobjecttext() {
    Handle h = mainglobals.interpreter.errorobject;
    if (!validhandle(h)) return {};
    const uint8_t* p = HandlePtr(h);
    if (!p) return {};
    return std::string(reinterpret_cast<const char*>(p), size_t(GetHandleSize(h)));
}

// Whether the window of the card, background, window or project the descriptor reaches is open: the
// card's own when it is the one shown, else an open window of its project's window.
bool windowopen(const ObjectDescriptor& desc) {
    WindowRef window = desc.wind.window;
    WindRecord shown{};
    if (!window && haswind(desc.wind.path, desc.wind.windnum, &shown)) window = shown.window;
    return window && windowseam().IsValidWindowPtr(window);
}

// Whether the descriptor's menu is in the current menu set or is the one the Dock menu shows.
bool menushown(const ObjectDescriptor& desc) {
    MenuLine line{};
    int16_t index = 0;
    if (hasmenu(desc.menuline.path, desc.menuline.menunum, &line, &index)) return true;
    line = MenuLine{};
    return mainglobals.hooks.sender.dockmenuline(&line) && line.path == desc.menuline.path &&
           line.menunum == desc.menuline.menunum;
}

// Where the scriptError message of a posted error goes: the object whose script failed when it can hear
// it (its window open, its menu shown), the shared project when that was the object and none of its
// windows is open, else the current card; the card too when the reference no longer resolves (the
// failing script deleted its object).
int16_t errortarget(const std::string& object) {
    Handle text = nilhandle, list = nilhandle;
    if (ptrtonewh(object.data(), int32_t(object.size()), &text) != 0 || !HandleIsLive(text))
        return kErrorToCard;
    int16_t where = kErrorToCard;
    if (tokenize(text, &list) == 0 && HandleIsLive(list)) {
        ObjectDescriptor desc{};
        int32_t used = 0;
        if (scanobj(&mainglobals.interpreter.emptyhier, reinterpret_cast<Atom*>(HandlePtr(list)),
                    HandlePtr(text), nilhandle, &used, &desc) == 0) {
            switch (desc.kind) {
            case kObjectSpot:
            case kObjectCard:
            case kObjectBackground:
            case kObjectWindow:
                if (windowopen(desc)) where = kErrorToObject;
                break;
            case kObjectProject:
                if (windowopen(desc))
                    where = kErrorToObject;
                else if (desc.wind.path && desc.wind.path == mainglobals.recordstore.sharedproject)
                    where = kErrorToShared;
                break;
            case kObjectMenu:
            case kObjectMenuItem:
                if (menushown(desc)) where = kErrorToObject;
                break;
            default:
                break;
            }
            writeobj(&desc);
        }
    }
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return where;
}

void quitfromdialog() {
    mainglobals.interpreter.lockmessages = 1;
    mainglobals.hooks.error.quit();
}

// Whether the dialog may let the program go on: not after error 85, nor after an error posted in a
// secured script, whose user is not to go on past what its author protected. An error without a
// position (a line typed into the message box) goes on: quitting on a typing slip would close every
// window the user has open.
int16_t goonfor(int16_t n) {
    if (n == kErrCannotGoOn) return 0;
    if (mainglobals.interpreter.erroroffset >= 0 && interpreterown().errorsecure != 0) return 0;
    return 1;
}

Point centre(const RectBE& r) {
    Point p;
    p.v = int16_t(r.top + ((r.bottom - r.top) >> 1));
    p.h = int16_t(r.left + ((r.right - r.left) >> 1));
    return p;
}

bool windowrect(const ObjectDescriptor* desc, RectBE* r) {
    Handle w = desc->wind.windata;
    if (!validhandle(w) || GetHandleSize(w) < Size(sizeof(WindObject))) return false;
    std::memcpy(r, HandlePtr(w) + offsetof(WindObject, rect), sizeof *r);
    return true;
}

// Whether every parameter text the item names ("^0" to "^3") holds a word: a text naming words is
// shown only when all of them are known, else the error's plain text is.
bool nameseveryword(ConstStr255Param item) {
    for (int32_t i = 1; i < item[0]; i++) {
        if (item[i] != '^') continue;
        const uint8_t k = item[++i];
        if (k >= '0' && k <= '3' && mainglobals.appshell.paramtext[k - '0'][0] == 0) return false;
    }
    return true;
}

}  // namespace

void posterror(HierSlot* context, const Atom* atom, const uint8_t* text) {
    if (!context || !atom || text != context->text) return;
    if (mainglobals.interpreter.erroroffset >= 0 || interpreterown().trydepth > 0) return;
    mainglobals.interpreter.erroroffset = atom->offset;
    if (!validhandle(mainglobals.interpreter.errorobject))
        mainglobals.interpreter.errorobject = DebugNewHandle(0);
    if (validhandle(mainglobals.interpreter.errorobject)) {
        if (validhandle(context->owner))
            handtohand(context->owner, mainglobals.interpreter.errorobject);
        else
            DebugSetHandleSize(mainglobals.interpreter.errorobject, 0);
    }
    interpreterown().errorsecure = securescript(context->script);
}

void clearposterror() {
    mainglobals.interpreter.erroroffset = -1;
}

int16_t doerror(int16_t n) {
    if (n <= 0) return 0;
    const ErrorHooks& hooks = mainglobals.hooks.error;
    // A project file that was not found is reported only while the Option key is held.
    if (n == kErrFileNotFound && !(GetCurrentKeyModifiers() & optionKey)) return 0;
    // The send of scriptError below ends in its builder calling doerror again: that call reports nothing.
    if (interpreterown().doerrorrunning) return n;
    // A job held open ends before the error is shown: its pages so far go where the job was going.
    printseam().closeprintjob();
    interpreterown().doerrorrunning = 1;
    // The error's words, for the dialog the send ends in: the send itself may set others.
    ErrorWords words;
    keeperrorwords(&words);
    interpreterown().reportwords = &words;

    const std::string object = errorobjecttext();
    const int16_t where = mainglobals.interpreter.erroroffset >= 0 ? errortarget(object) : kErrorToCard;

    std::string message;
    if (where == kErrorToObject)
        message = "send \"scriptError " + std::to_string(n) + "\" to " + object;
    else
        message = "scriptError " + std::to_string(n);
    // The send command that carries the message to the object empties the result first: the result
    // the failing statement left comes back unless a scriptError handler set another.
    Handle result = mainglobals.valuecore.resulttext, kept = nilhandle;
    if (where == kErrorToObject && validhandle(result) && GetHandleSize(result) > 0)
        handtonewh(result, &kept);
    int16_t r = hooks.sendscripterror(where, reinterpret_cast<const uint8_t*>(message.data()),
                                      int32_t(message.size()));
    if (HandleIsLive(kept)) {
        result = mainglobals.valuecore.resulttext;
        if (validhandle(result) && GetHandleSize(result) == 0) handtohand(kept, result);
        DebugDisposeHandle(kept);
    }
    // Nobody took the message (no card to send it to, no dispatcher): close the files and show it as the
    // built-in would.
    if (r == kErrNotHandled) {
        hooks.closealluserfiles();
        showerrordialog(n);
        r = 0;
    }
    interpreterown().doerrorrunning = 0;
    interpreterown().reportwords = nullptr;
    if (r <= 0) return r;
    return errordialog(kErrorDialogCode, r, goonfor(r));
}

int16_t showerrordialog(int16_t n) {
    return errordialog(kErrorDialogCode, n, goonfor(n));
}

int16_t errordialog(int16_t code, int16_t n, int16_t goon) {
    (void)code;
    if (mainglobals.interpreter.lockerrordialogs) return kDialogQuit;
    Str255 message;
    const std::string text = errormessage(n);
    message[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(message + 1, text.data(), message[0]);
    char buf[64];
    int len = std::snprintf(buf, sizeof buf, kErrorDialogTitle, int(n));
    Str255 title;
    title[0] = uint8_t(len);
    std::memcpy(title + 1, buf, size_t(len));
    const int16_t answer = mainglobals.hooks.error.alert(title, message);
    if (answer == kDialogGoOn && goon) return kDialogGoOn;
    if (answer == kDialogGoOn || answer == kDialogQuit) {
        quitfromdialog();
        return kDialogQuit;
    }
    return answer;
}

void setranloctoread(const ObjectDescriptor* desc) {
    mainglobals.interpreter.transitionloc = Point{0, 0};
    if (interpreterown().quitclosingwindows || !desc) return;
    RectBE wr{};
    Point p{};
    if (desc->kind == kObjectSpot) {
        Handle list = desc->spotlist;
        const Size bytes = validhandle(list) ? GetHandleSize(list) : 0;
        if (bytes <= 0 || !windowrect(desc, &wr)) return;
        const Size at = Size(desc->spotindex) * Size(sizeof(SpotRecord));
        if (desc->spotindex < 0 || at + Size(sizeof(SpotRecord)) > bytes) return;
        RectBE r;
        std::memcpy(&r, HandlePtr(list) + at + offsetof(SpotRecord, bounds), sizeof r);
        r.top = int16_t(r.top - wr.top);
        r.bottom = int16_t(r.bottom - wr.top);
        r.left = int16_t(r.left - wr.left);
        r.right = int16_t(r.right - wr.left);
        p = centre(r);
    } else if (desc->kind == kObjectCard || desc->kind == kObjectBackground || desc->kind == kObjectWindow ||
               desc->kind == kObjectProject) {
        if (!windowrect(desc, &wr)) return;
        p = centre(wr);
    } else {
        return;
    }
    mainglobals.interpreter.transitionloc = p;
}

std::string paramsubstitute(ConstStr255Param item) {
    std::string out;
    for (int32_t i = 1; i <= item[0]; i++) {
        const uint8_t c = item[i];
        if (c != '^') {
            out.push_back(char(c));
            continue;
        }
        if (i == item[0]) break;  // a "^" that ends the item
        const uint8_t k = item[++i];
        if (k >= '0' && k <= '3') {
            const uint8_t* param = mainglobals.appshell.paramtext[k - '0'];
            out.append(reinterpret_cast<const char*>(param + 1), param[0]);
        }
    }
    return out;
}

std::string errormessage(int16_t n) {
    // While doerror reports n, the words are those n had when the report began (the scriptError send and
    // the handlers it runs may have set others).
    if (const ErrorWords* kept = interpreterown().reportwords; kept && kept->error == n)
        restoreerrorwords(kept);
    const bool listed = n >= kFirstScriptError && n <= kLastScriptError;
    Str255 item;
    item[0] = 0;
    if (listed && errorwordsfor(n)) GetApplicationIndString(item, kScriptErrorWordList, n);
    if (!nameseveryword(item)) item[0] = 0;
    if (item[0] == 0) GetApplicationIndString(item, kScriptErrorList, listed ? n : kErrUnknownError);
    // A number of the list's range that has no text of its own reads as one past it does.
    if (item[0] == 0 && listed) GetApplicationIndString(item, kScriptErrorList, kErrUnknownError);
    return paramsubstitute(item);
}
