// The alert and answer commands (see answerRT.h).
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/navfilterRT.h"
#include "runtime/dialogmenus/panelsRT.h"
#include "runtime/dialogmenus/programRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kDefaultButtonItem = 1;  // list 1005: the one button's title when none is named
constexpr int16_t kMaxTypes = 64;          // a type or extension list holds at most this many values

bool isend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// A dialog is not put up while the program is behind another and a drop is being received: `it`
// becomes empty and the result says why. True when refused.
bool refusedbehind(Handle vars) {
    if (!mainglobals.appshell.inbackground || !mainglobals.appshell.curdrag) return false;
    setresultitem(kResultBehindDuringDrop);
    Str255 empty = {0};
    stringtoit(empty, vars);
    return true;
}

// Where the system wants its own ellipsis, a text's final ellipsis is shown as that one (and turned
// back before the text goes into `it`).
void asianize(StringPtr s, bool on) {
    if (mainglobals.appshell.needAsianEllipses) asianizeStringEllipses(s, on ? 1 : 0);
}

// Sends sheetButton with the pressed button's title to the current card of the window; nothing for an
// empty title.
void sendsheetbutton(WindowRef parent, ConstStr255Param pressed) {
    if (!pressed[0]) return;
    Str255 message;
    cstrtopstr("sheetButton value(\"", message);
    appendstring(pressed, message);
    Str255 close;
    cstrtopstr("\")", close);
    appendstring(close, message);
    cardsend(message, 0, parent);
}

constexpr uint64_t kMicrosecondsPerSecond = 1000000;

// The time-out of a sheet: once the user has done nothing for its seconds since the sheet was shown,
// it presses item 1 (the choice then comes as a button's would); when the sheet cannot be pressed it
// is closed without a choice. Earlier, it waits again for the rest of the time.
void sheettimer(TMTask* task) {
    auto& timers = dialogmenusown().sheettimers;
    const auto at =
        std::find_if(timers.begin(), timers.end(), [&](const SheetTimer& t) { return &t.task == task; });
    if (at == timers.end()) return;
    const uint64_t due = std::max(at->shown, LastUserActivity()) + at->seconds * kMicrosecondsPerSecond;
    const uint64_t now = Microseconds();
    if (now < due) {
        PrimeTime(task, int32_t(std::min<uint64_t>((due - now + 999) / 1000, INT32_MAX)));
        return;
    }
    const uint32_t sheet = at->sheet;
    timers.erase(at);
    if (!PressSheetItem(sheet, 1)) CloseSheet(sheet);
}

void startsheettimer(uint32_t sheet, uint32_t seconds) {
    SheetTimer& t = dialogmenusown().sheettimers.emplace_back();
    t.sheet = sheet, t.seconds = seconds, t.shown = Microseconds();
    t.task.tmAddr = sheettimer;
    InsTime(&t.task);
    PrimeTime(&t.task, int32_t(std::min<uint64_t>(uint64_t(seconds) * 1000, INT32_MAX)));
}

void removesheettimer(uint32_t sheet) {
    dialogmenusown().sheettimers.remove_if([&](const SheetTimer& t) { return t.sheet == sheet; });
}

// The window a sheet hangs from: the current card window when it is shown and is no palette, else the
// front-most card window; none when that one is hidden or gone, and the alert is then modal.
WindowRef sheetparent() {
    WindowSeam& ws = windowseam();
    WindowRef w = ws.currentcardwindow();
    if (!w || !ws.IsWindowVisible(w) || ws.windowstylecode(w) == kStylePalette ||
        ws.windowstylecode(w) == kStyleCustomPalette) {
        const WindRecord* top = ws.topwindowrecord();
        w = top ? top->window : 0;
    }
    if (!w || !ws.IsValidWindowPtr(w) || !ws.IsWindowVisible(w)) return 0;
    return w;
}

// The alert's worker: shows the prompt with the buttons (as a sheet on the current card window when
// asked for and there is one) and answers the item pressed; a sheet's choice is sent to the card as
// sheetButton and answers 0.
int16_t runalert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param title, int16_t icon,
                 bool sheet, int16_t count, const Str255* buttons, uint32_t timeout) {
    ButtonDialog d;
    d.prompt = toplatform(prompt);
    d.explanation = toplatform(explanation);
    d.title = toplatform(title);
    d.count = count;
    for (int16_t i = 0; i < count; i++) d.buttons[i] = toplatform(buttons[i]);
    d.cancel = mainglobals.dialogmenus.nocancel == 0;
    d.icon = icon;
    d.timeout = timeout;
    const WindowRef parent = sheet ? sheetparent() : 0;
    // A sheet on a display does not wait: its button comes to the card later (checksheets). Its
    // time-out is the runtime's own timer.
    ButtonDialog onsheet = d;
    onsheet.timeout = 0;
    if (const uint32_t shown = parent ? ShowSheet(onsheet) : 0) {
        mainglobals.dialogmenus.nocancel = 0;
        PendingSheet pending;
        pending.sheet = shown, pending.parent = parent, pending.count = count;
        for (int16_t i = 0; i < count; i++)
            pending.buttons[i].assign(reinterpret_cast<const char*>(buttons[i] + 1), buttons[i][0]);
        dialogmenusown().sheets.push_back(pending);
        if (timeout) startsheettimer(shown, timeout);
        return 0;
    }
    const int16_t item = RunButtonDialog(d);
    mainglobals.dialogmenus.nocancel = 0;
    if (!parent) return item;
    // Without a display the sheet is answered at once; its button still goes to the card.
    sendsheetbutton(parent, titleofitem(item, buttons, count));
    return 0;
}

// Reads "title" with its expression into `title` when the atom is one: 2 when a title was given
// already or the form takes none. *a moves past what was read.
int16_t readtitle(HierSlot* context, Atom** a, const uint8_t* script, Handle vars, bool allowed, bool* given,
                  StringPtr title) {
    if (!allowed || *given) return errorword(kErrBadParameter, *a, script);
    int32_t used = 0;
    if (int16_t err = evalstring(context, *a + 1, script, vars, false, &used, title)) return err;
    *a += 1 + used;
    *given = true;
    return 0;
}

// Lays the answer dialog out for its prompt and buttons (dialog 650 fitted to the prompt).
void layoutanswer(ButtonDialog* d, ConstStr255Param prompt, const Str255* buttons, int16_t count) {
    AnswerLayout l = answerlayout();
    adjustanswer(&l, prompt + 1, prompt[0]);
    int16_t wanted[3] = {};
    for (int16_t item = 1; item <= count; item++)
        wanted[item - 1] = bestbuttonwidth(titleofitem(item, buttons, count));
    answerbuttons(l.width, count, wanted);
    d->width = l.width, d->height = l.height;
    const ItemBox& p = l.items[3];
    d->promptbox[0] = p.left, d->promptbox[1] = p.top, d->promptbox[2] = p.right, d->promptbox[3] = p.bottom;
    int16_t right = int16_t(l.width - 24);
    for (int16_t i = 0; i < count; i++) {
        const ItemBox& b = l.items[i];
        d->buttonbox[i][0] = int16_t(right - wanted[i]), d->buttonbox[i][1] = b.top;
        d->buttonbox[i][2] = right, d->buttonbox[i][3] = b.bottom;
        right = int16_t(right - wanted[i] - 10);
    }
}

// The answer dialog of the prompt and buttons (named from left to right, at least one) centred on (h,
// v): the item pressed. Clears the no-cancel flag.
int16_t runanswer(ConstStr255Param prompt, ConstStr255Param title, const Str255* buttons, int16_t count,
                  int32_t h, int32_t v) {
    ButtonDialog d;
    d.prompt = toplatform(prompt);
    d.title = toplatform(title);
    d.count = count;
    for (int16_t i = 0; i < count; i++) d.buttons[i] = toplatform(buttons[i]);
    d.cancel = mainglobals.dialogmenus.nocancel == 0;
    d.h = h, d.v = v;
    layoutanswer(&d, prompt, buttons, count);
    const int16_t item = RunButtonDialog(d);
    mainglobals.dialogmenus.nocancel = 0;
    return item;
}

// The file form's type and extension lists: ("with" | "of" | "in") ("type" | "extension") value { "or"
// value }, twice at most.
int16_t readtypelists(HierSlot* context, Atom** at, const uint8_t* script, Handle vars,
                      std::vector<std::string>* types, std::vector<std::string>* extensions) {
    Atom* a = *at;
    for (int list = 0; list < 2; list++) {
        if (a->id != atom_with && a->id != atom_of) break;
        if (a[1].id != atom_type && a[1].id != atom_extension)
            return errorword(kErrExpectedTypeOrExtension, a + 1, script);
        std::vector<std::string>* into = a[1].id == atom_type ? types : extensions;
        a += 2;
        int16_t taken = 0;
        while (true) {
            Str255 value;
            int32_t used = 0;
            if (int16_t err = evalstring(context, a, script, vars, true, &used, value)) return err;
            if (taken++ < kMaxTypes)
                into->push_back(std::string(reinterpret_cast<const char*>(value + 1), value[0]));
            a += used;
            if (a->id != atom_or) break;
            if (a[1].id == atom_with || a[1].id == atom_of) {
                a += 1;  // "or" before the second list
                break;
            }
            a += 1;
        }
    }
    *at = a;
    return 0;
}

// The chooser's answer: the chosen item's path into `it` with the extension's result text, or `it`
// empty and "Cancel" in the result.
int16_t chooseranswer(int16_t chosen, const std::string& path, bool folder, Handle vars) {
    if (chosen != 0) {
        setresultitem(kResultCancel);
        Str255 empty = {0};
        return stringtoit(empty, vars);
    }
    const std::string p = languagepath(path, folder);
    if (p.empty()) return kErrNotConvertible;
    setresultitem(dialogmenusown().extensionhidden == kExtensionHide ? kResultExtensionHidden
                                                                     : kResultExtensionShown);
    dialogmenusown().extensionhidden = kExtensionAsIs;
    Handle h = NewHandle(Size(p.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    std::memcpy(HandlePtr(h), p.data(), p.size());
    const int16_t err = handtoit(h, vars);
    DisposeHandle(h);
    return err;
}

// The chooser kinds of the answer command's forms.
constexpr int16_t kChoosePlain = 0, kChooseFile = 1, kChooseFolder = 2, kChooseVolume = 3, kChoosePicture = 4;

// Runs the chooser of the form over the prompt, the file form limited to the types and extensions
// given: 0 with the chosen item's POSIX path, or kDialogCancelled.
int16_t runchooser(int16_t form, ConstStr255Param prompt, const std::vector<std::string>& types,
                   const std::vector<std::string>& extensions, std::string* path) {
    Chooser c;
    static constexpr ChooserKind kKinds[] = {ChooserKind::file, ChooserKind::file, ChooserKind::folder,
                                             ChooserKind::volume, ChooserKind::picture};
    c.kind = kKinds[form];
    c.prompt = toplatform(prompt);
    DialogMenusOwn& dm = dialogmenusown();
    if (form == kChooseFile && (!types.empty() || !extensions.empty())) {
        c.extensions = chooserextensions(types, extensions);
        // Four characters name a file type; a longer name with a dot is a content type.
        for (const std::string& t : types) (t.size() == 4 ? dm.navtypes : dm.navutis).push_back(t);
        dm.navextensions = extensions;
        c.accept = NavLaunchServicesFilterProc;
    }
    int16_t chosen = kDialogCancelled;
    if (form != kChoosePicture && panelsbound()) {
        // The bridge's open panel; its extension flag comes back 1 when the user hid the extension.
        dm.navtypes.clear(), dm.navextensions.clear(), dm.navutis.clear();
        static constexpr PanelChoice kChoices[] = {PanelChoice::file, PanelChoice::file, PanelChoice::folder,
                                                   PanelChoice::volume, PanelChoice::file};
        int16_t flag = dm.extensionhidden;
        chosen = runopenpanel(kChoices[form], c.prompt, types, extensions, &flag, path);
        dm.extensionhidden = flag != 0 ? kExtensionHide : kExtensionAsIs;
    } else {
        chosen = RunChooser(c, path);
    }
    dm.navtypes.clear(), dm.navextensions.clear(), dm.navutis.clear();
    return chosen;
}

// The externals' choosers: the chosen item's name (the language's text), and its folder (for a
// folder, the folder itself) in *vrefnum and *dirid; false when cancelled or when the item has no
// folder number.
bool chooseitem(int16_t form, ConstStr255Param prompt, const std::vector<std::string>& types,
                const std::vector<std::string>& extensions, StringPtr name, int16_t* vrefnum,
                int32_t* dirid) {
    mainglobals.dialogmenus.nocancel = 0;
    dialogmenusown().extensionhidden = kExtensionAsIs;
    const Str255 none = {0};
    std::string path;
    if (runchooser(form, prompt ? prompt : none, types, extensions, &path) != 0 || path.empty()) return false;
    const size_t slash = path.rfind('/');
    const std::string folder = form == kChooseFile ? (slash == 0 ? "/" : path.substr(0, slash)) : path;
    int16_t vol = 0;
    int32_t dir = 0;
    if (FSFolderForPath(folder.c_str(), &vol, &dir) != noErr) return false;
    if (name) {
        std::string leaf = fromplatform(path.substr(slash + 1));
        std::replace(leaf.begin(), leaf.end(), ':', '/');
        name[0] = uint8_t(std::min<size_t>(leaf.size(), 255));
        std::memcpy(name + 1, leaf.data(), name[0]);
    }
    if (vrefnum) *vrefnum = vol;
    if (dirid) *dirid = dir;
    return true;
}

// The non-empty short strings among the given ones, in order.
std::vector<std::string> given(std::initializer_list<ConstStr255Param> strings) {
    std::vector<std::string> out;
    for (ConstStr255Param p : strings)
        if (p && p[0]) out.push_back(std::string(reinterpret_cast<const char*>(p + 1), p[0]));
    return out;
}

void putcancel(StringPtr name) {
    if (name) std::memcpy(name, resultstr(kResultCancel), size_t(resultstr(kResultCancel)[0]) + 1);
}

}  // namespace

void checksheets() {
    uint32_t sheet = 0;
    int16_t item = 0;
    while (TakeSheetChoice(&sheet, &item)) {
        removesheettimer(sheet);
        auto& sheets = dialogmenusown().sheets;
        const auto at = std::find_if(sheets.begin(), sheets.end(),
                                     [&](const PendingSheet& p) { return p.sheet == sheet; });
        if (at == sheets.end()) continue;
        const PendingSheet pending = *at;
        sheets.erase(at);
        Str255 buttons[3] = {{0}, {0}, {0}};
        for (int16_t i = 0; i < pending.count; i++) {
            const size_t n = std::min<size_t>(pending.buttons[i].size(), 255);
            buttons[i][0] = uint8_t(n);
            std::memcpy(buttons[i] + 1, pending.buttons[i].data(), n);
        }
        // A sheet whose window closed meanwhile sends nothing.
        if (windowseam().IsValidWindowPtr(pending.parent))
            sendsheetbutton(pending.parent, titleofitem(item, buttons, pending.count));
    }
}

void GetRidOfThatSheetNow(const WindRecord* record) {
    if (!record || !record->window) return;
    auto& sheets = dialogmenusown().sheets;
    for (auto at = sheets.begin(); at != sheets.end();) {
        if (at->parent == record->window) {
            removesheettimer(at->sheet);
            CloseSheet(at->sheet);
            at = sheets.erase(at);
        } else {
            ++at;
        }
    }
}

int16_t evalstring(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, bool onefactor,
                   int32_t* used, StringPtr out) {
    fred v{};
    *used = 0;
    out[0] = 0;
    const int16_t err = onefactor ? anyfact(context, atom, script, vars, used, &v)
                                  : expression(context, atom, script, vars, used, &v);
    if (err) {
        disposfred(&v);
        return err;
    }
    const int16_t e = fredtostring(&v, out);
    disposfred(&v);
    return e;
}

int16_t evalprompt(HierSlot* context, Atom** atom, const uint8_t* script, Handle vars, StringPtr prompt) {
    int32_t used = 0;
    if (int16_t err = evalstring(context, *atom, script, vars, false, &used, prompt)) return err;
    *atom += used;
    if (mainglobals.appshell.needAsianEllipses) asianizeStringEllipses(prompt, 1);
    return 0;
}

bool dialogoption(HierSlot* context, Atom** atom, const uint8_t* script, Handle vars, bool* placed,
                  int32_t* h, int32_t* v, int16_t* err) {
    Atom* a = *atom;
    if (a->id == atom_at && !*placed) {
        int32_t n = 0;
        *err = getloc(context, a + 1, script, vars, &n, h, v);
        *atom = a + 1 + n;
        *placed = true;
        return true;
    }
    if (a->id == atom_without && a[1].id == atom_cancel) {
        mainglobals.dialogmenus.nocancel = 1;
        *atom = a + 2;
        return true;
    }
    return false;
}

void setresult(ConstStr255Param s) {
    if (!validhandle(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = NewHandle(0);
    stringtohand(s, mainglobals.valuecore.resulttext);
}

void setresultitem(int16_t n) {
    setresult(resultstr(n));
}

std::string languagepath(const std::string& posix, bool folder) {
    std::string out;
    size_t i = 0;
    while (i < posix.size()) {
        const size_t slash = posix.find('/', i);
        std::string name = posix.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        std::replace(name.begin(), name.end(), ':', '/');
        if (!name.empty()) out += (out.empty() ? "" : ":") + name;
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    if (out.empty() && !posix.empty() && posix[0] == '/') return kRootPathText;
    if (folder && !out.empty() && out.back() != ':') out += ":";
    return fromplatform(out);
}

ConstStr255Param titleofitem(int16_t item, const Str255* buttons, int16_t count) {
    static constexpr uint8_t kNone[1] = {0};
    if (item == kDialogItemDefault && count >= 1) return buttons[count - 1];
    if (item == kDialogItemCancel && count >= 2) return buttons[count - 2];
    if (item == kDialogItemOther && count >= 3) return buttons[0];
    return kNone;
}

int16_t comalert(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    if (refusedbehind(vars)) return 0;
    Atom* a = atom + 1;
    Str255 prompt = {0}, explanation = {0}, title = {0}, buttons[3] = {{0}, {0}, {0}};
    int16_t count = 0, icon = kDialogIconNote;
    int32_t timeout = 0, used = 0;
    const bool sheet = a->id == atom_sheet;
    if (sheet) a++;
    static constexpr int32_t kIcons[] = {atom_stop, atom_note, atom_caution, atom_plain};
    for (int16_t i = 0; i < 4; i++)
        if (a->id == kIcons[i]) icon = i, a++;
    if (int16_t err = evalstring(context, a, script, vars, false, &used, prompt)) return err;
    asianize(prompt, true);
    a += used;
    if (a->id == atom_explain) {
        if (int16_t err = evalstring(context, a + 1, script, vars, false, &used, explanation)) return err;
        asianize(explanation, true);
        a += 1 + used;
    }
    if (a->id == atom_title) {
        if (int16_t err = evalstring(context, a + 1, script, vars, false, &used, title)) return err;
        asianize(title, true);
        a += 1 + used;
    }
    if (a->id == atom_with) {
        a++;
        while (count < 3) {
            if (int16_t err = evalstring(context, a, script, vars, true, &used, buttons[count])) return err;
            asianize(buttons[count], true);
            a += used;
            count++;
            if (count == 3 || (a->id != atom_or && a->id != atom_comma)) break;
            a++;
        }
    }
    if (a->id == atom_without && a[1].id == atom_cancel) {
        mainglobals.dialogmenus.nocancel = 1;
        a += 2;
    }
    if (a->id == atom_time) {
        a++;
        if (a->id == atom_out) {
            a++;
            if (a->id == atom_after) a++;
        }
        fred v{};
        if (int16_t err = expression(context, a, script, vars, &used, &v)) {
            disposfred(&v);
            mainglobals.dialogmenus.nocancel = 0;
            return err;
        }
        const int16_t err = fredtolong(&v, &timeout);
        disposfred(&v);
        if (err) {
            mainglobals.dialogmenus.nocancel = 0;
            return err;
        }
        a += used;
        if (a->id == atom_seconds) a++;
    }
    if (!isend(a)) {
        mainglobals.dialogmenus.nocancel = 0;
        return errorword(kErrExpectedEndOfLine, a, script);
    }
    if (count == 0) {
        pstrcpy(buttons[0], upstrsrc(kDefaultButtonItem));
        count = 1;
    }
    const int16_t item = runalert(prompt, explanation, title, icon, sheet, count, buttons,
                                  uint32_t(std::max<int32_t>(timeout, 0)));
    Str255 pressed;
    pstrcpy(pressed, titleofitem(item, buttons, count));
    asianize(pressed, false);
    return stringtoit(pressed, vars);
}

int16_t comanswer(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    if (refusedbehind(vars)) return 0;
    Atom* a = atom + 1;
    // The form: plain, or a chooser.
    constexpr int16_t plain = kChoosePlain, file = kChooseFile;
    int16_t form = plain;
    switch (a->id) {
    case atom_file:
        form = file, a++;
        break;
    case atom_folder:
        form = kChooseFolder, a++;
        break;
    case atom_volume:
        form = kChooseVolume, a++;
        break;
    case atom_picture:
        form = kChoosePicture, a++;
        if (a->id == atom_file) a++;
        break;
    case atom_program:
        return answerprogram(context, a + 1, script, vars);
    default:
        break;
    }
    setresult(reinterpret_cast<const uint8_t*>(""));
    dialogmenusown().extensionhidden = kExtensionAsIs;
    Str255 prompt = {0}, title = {0}, buttons[3] = {{0}, {0}, {0}};
    bool titled = false;
    int16_t count = 0;
    int32_t used = 0, h = kDialogNoPlace, v = kDialogNoPlace;
    std::vector<std::string> types, extensions;
    int16_t err = evalstring(context, a, script, vars, false, &used, prompt);
    if (!err) asianize(prompt, true), a += used;
    if (!err && a->id == atom_title)
        err = readtitle(context, &a, script, vars, form == plain, &titled, title);
    if (!err && a->id == atom_of) {
        if (form == plain)
            err = kErrAnswerButtonsOnly;
        else if (form == file && a[1].id != atom_type && a[1].id != atom_extension)
            err = errorword(kErrExpectedTypeOrExtension, a + 1, script);
    }
    if (!err && form == plain && a->id == atom_with) {
        a++;
        while (count < 3) {
            if ((err = evalstring(context, a, script, vars, true, &used, buttons[count])) != 0) break;
            asianize(buttons[count], true);
            a += used;
            count++;
            if (a->id != atom_or) break;
            a++;
            if (count == 3) break;  // a fourth title is left over
        }
    } else if (!err && form == file && (a->id == atom_with || a->id == atom_of)) {
        err = readtypelists(context, &a, script, vars, &types, &extensions);
    } else if (!err && form != plain && a->id == atom_with) {
        a++;  // the other choosers read nothing after "with"
    }
    bool placed = false;
    while (!err && !isend(a)) {
        if (dialogoption(context, &a, script, vars, &placed, &h, &v, &err)) continue;
        if (a->id == atom_title)
            err = readtitle(context, &a, script, vars, form == plain, &titled, title);
        else
            err = errorword(kErrExpectedEndOfLine, a, script);
    }
    if (err) {
        mainglobals.dialogmenus.nocancel = 0;
        return err;
    }
    if (form != plain) {
        mainglobals.dialogmenus.nocancel = 0;
        std::string path;
        const int16_t chosen = runchooser(form, prompt, types, extensions, &path);
        return chooseranswer(chosen, path, form == kChooseFolder || form == kChooseVolume, vars);
    }
    if (count == 0) {
        pstrcpy(buttons[0], upstrsrc(kDefaultButtonItem));
        count = 1;
    }
    const int16_t item = runanswer(prompt, title, buttons, count, h, v);
    for (Str255& b : buttons) asianize(b, false);
    return stringtoit(titleofitem(item, buttons, count), vars);
}

int16_t fatalerroralert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param button1,
                        ConstStr255Param button2) {
    // Without a display the terminal shows it and answers at once: a fatal error reads no line of
    // standard input, which is the message box's.
    if (toolbox().headless()) return headlessfatalalert(prompt, explanation, button1, button2);
    const bool two = button2[0] != 0;
    Str255 buttons[2];
    pstrcpy(buttons[0], button1);
    pstrcpy(buttons[1], button2);
    const uint8_t notitle[1] = {0};
    const int16_t item =
        runalert(prompt, explanation, notitle, kDialogIconStop, false, two ? 2 : 1, buttons, 0);
    // The last named button is the default, item 1; with two the first is item 2.
    if (item == kDialogItemDefault) return two ? 2 : 1;
    if (item == kDialogItemCancel && two) return 1;
    // An alert that could not be shown leaves the terminal's.
    return headlessfatalalert(prompt, explanation, button1, button2);
}

int16_t scripterroralert(ConstStr255Param title, ConstStr255Param message) {
    if (toolbox().headless()) return 0;
    // Named from left to right: Quit is item 2, the cancel button, and Cancel item 1, the default.
    Str255 buttons[2];
    cstrtopstr(kErrorDialogQuitButton, buttons[0]);
    cstrtopstr(kErrorDialogGoOnButton, buttons[1]);
    const uint8_t notitle[1] = {0};
    const int16_t item = runalert(title, message, notitle, kDialogIconCaution, false, 2, buttons, 0);
    if (item == kDialogItemDefault) return kDialogGoOn;
    if (item == kDialogItemCancel) return kDialogQuit;
    return 0;
}

int16_t xanswer(ConstStr255Param prompt, int16_t count, ConstStr255Param button1, ConstStr255Param button2,
                ConstStr255Param button3) {
    Str255 buttons[3] = {{0}, {0}, {0}};
    ConstStr255Param given[3] = {button1, button2, button3};
    if (count <= 0) {
        pstrcpy(buttons[0], upstrsrc(kDefaultButtonItem));
        count = 1;
    } else {
        if (count > 3) count = 3;
        for (int16_t i = 0; i < count; i++)
            if (given[i]) pstrcpy(buttons[i], given[i]);
    }
    int32_t h = 0, v = 0;
    mainscreencentre(&h, &v);
    const Str255 untitled = {0};
    return runanswer(prompt, untitled, buttons, count, h, v);
}

int16_t xanswerfolder(ConstStr255Param prompt, StringPtr name, int16_t* vrefnum, int32_t* dirid) {
    if (name) name[0] = 0;
    return chooseitem(kChooseFolder, prompt, {}, {}, name, vrefnum, dirid) ? 1 : 0;
}

int16_t xanswerfile(ConstStr255Param prompt, ConstStr255Param type1, ConstStr255Param type2,
                    ConstStr255Param type3, StringPtr name, int16_t* vrefnum, int32_t* dirid) {
    if (name) name[0] = 0;
    if (chooseitem(kChooseFile, prompt, given({type1, type2, type3}), {}, name, vrefnum, dirid)) return 1;
    putcancel(name);
    return 0;
}

int16_t xanswerfilelong(ConstStr255Param prompt, ConstStr255Param type1, ConstStr255Param type2,
                        ConstStr255Param type3, ConstStr255Param extension1, ConstStr255Param extension2,
                        ConstStr255Param extension3, StringPtr name, int16_t* vrefnum, int32_t* dirid) {
    if (name) name[0] = 0;
    if (chooseitem(kChooseFile, prompt, given({type1, type2, type3}),
                   given({extension1, extension2, extension3}), name, vrefnum, dirid))
        return 1;
    putcancel(name);
    return 0;
}

void mainscreencentre(int32_t* h, int32_t* v) {
    Rect r{};
    GetDeviceRect(GetMainDevice(), &r);
    *h = r.left + ((r.right - r.left) >> 1);
    *v = r.top + ((r.bottom - r.top) >> 1);
}
