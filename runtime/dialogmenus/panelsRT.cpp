// The open and save panels of the third bridge bundle (see panelsRT.h).
#include "runtime/dialogmenus/panelsRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/cf/CFObjects.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/navfilterRT.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace {

// The button title of the folder and volume panels.
constexpr const char kChooseButton[] = "Choose";

// The host's chooser for the request: the kinds it may choose, its texts, the allowed types as the
// file form's filter takes them (into the dialogs' lists for the time of the chooser), the volume test.
Chooser chooserfor(const PanelRequest& r, bool save) {
    // An enable callback together with both folders and files is what makes a volume chooser, so
    // that test comes before the folder and file cases. Files and folders without the callback
    // fall through to a file chooser, as does a request that sets neither flag.
    Chooser c;
    if (save)
        c.kind = ChooserKind::save;
    else if (r.enable && r.folders && r.files)
        c.kind = ChooserKind::volume;
    else if (r.folders && !r.files)
        c.kind = ChooserKind::folder;
    else
        c.kind = ChooserKind::file;
    // Each text pointer in the request may be null. It becomes an empty string here, since a
    // std::string must not be built from a null pointer.
    c.prompt = r.message ? r.message : "";
    c.title = r.title ? r.title : "";
    c.button = r.prompt ? r.prompt : "";
    c.startfolder = r.directory ? r.directory : "";
    c.defaultname = r.name ? r.name : "";
    c.multiple = r.multiple != 0;
    c.extensionbox = true;
    c.hideextension = r.extensionhidden == 1;
    if (r.enable) {
        // The closure keeps a pointer to the request, not a copy, so the request must outlive the
        // chooser. In runhost it does, because the chooser is run and dropped before the call
        // returns.
        const PanelRequest* request = &r;
        c.enable = [request](const std::string& path) {
            return request->enable(request->enablecontext, path.c_str()) != 0;
        };
    }
    return c;
}

// The allowed types into the filter's lists: a quoted file type, a content type, an extension.
void filterlists(const PanelRequest& r, DialogMenusOwn* dm) {
    // The order of the tests decides the kind: "'TEXT'" has six characters with quotes at both
    // ends and gives the type TEXT, "public.image" has a "." and goes to the content types, and
    // "txt" becomes ".txt", because the filter compares extensions with their dot. Null and empty
    // entries add nothing.
    for (int32_t i = 0; r.types && i < r.typecount; i++) {
        const std::string t = r.types[i] ? r.types[i] : "";
        if (t.size() == 6 && t.front() == '\'' && t.back() == '\'')
            dm->navtypes.push_back(t.substr(1, 4));
        else if (t.find('.') != std::string::npos)
            dm->navutis.push_back(t);
        else if (!t.empty())
            dm->navextensions.push_back("." + t);
    }
}

// Fills the shared lists from the request, runs the chooser while its filter reads them, then puts
// the earlier lists back. On cancel the request's extensionhidden keeps the value it came with.
int16_t runhost(PanelRequest* r, PanelTake take, void* context, bool save) {
    Chooser c = chooserfor(*r, save);
    DialogMenusOwn& dm = dialogmenusown();
    // The file form of answer may be running its own lists: they come back after the panel.
    auto saved = std::make_tuple(std::move(dm.navtypes), std::move(dm.navextensions), std::move(dm.navutis));
    // A moved-from vector may still hold something, so the three lists are emptied explicitly
    // before filterlists appends to them.
    dm.navtypes.clear(), dm.navextensions.clear(), dm.navutis.clear();
    filterlists(*r, &dm);
    // A save panel, or a request without types, gets no filter from here.
    if (!save && r->typecount > 0) {
        c.extensions = chooserextensions(dm.navtypes, dm.navextensions);
        c.accept = NavLaunchServicesFilterProc;
    }
    ChooserAnswer answer;
    const int16_t chosen = RunChooser(c, &answer);
    // The lists are restored before the cancel test and before any path is handed out, so both
    // ways out leave them as they were and `take` already sees the outer command's lists.
    std::tie(dm.navtypes, dm.navextensions, dm.navutis) = std::move(saved);
    if (chosen != 0 || answer.paths.empty()) return kPanelCancelled;
    // The text passed to `take` belongs to the local answer and lasts for that call, so a callback
    // that needs it longer has to copy it.
    for (const std::string& p : answer.paths) take(context, p.c_str());
    r->extensionhidden = answer.extensionhidden ? 1 : 0;
    return kPanelChosen;
}

// The caller owns the new string. Bytes that are not valid UTF-8 give null, which newarray skips
// and release accepts.
CFStringRef newstring(const std::string& utf8) {
    return CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
}

std::string utf8(CFStringRef s) {
    if (!s) return std::string();
    // The size is the worst case for the string's length plus one byte for the closing zero. The
    // text is cut back to its real length after the conversion, and a null or unconvertible string
    // comes back empty.
    const CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string text(size_t(max), '\0');
    if (!CFStringGetCString(s, text.data(), max, kCFStringEncodingUTF8)) return std::string();
    text.resize(std::strlen(text.c_str()));
    return text;
}

// An array of new strings, or none for an empty list.
CFArrayRef newarray(const std::vector<std::string>& texts) {
    if (texts.empty()) return nullptr;
    CFMutableArrayRef a = CFArrayCreateMutable(nullptr, CFIndex(texts.size()), &kCFTypeArrayCallBacks);
    for (const std::string& t : texts) {
        CFStringRef s = newstring(t);
        if (!s) continue;
        CFArrayAppendValue(a, s);
        // The array retains what is appended, so the reference from newstring is given up here and
        // the array becomes the string's owner.
        CFRelease(s);
    }
    return a;
}

void release(CFTypeRef object) {
    // CFRelease must not be given null, and several of the panel arguments are null for some
    // choices.
    if (object) CFRelease(object);
}

// One bundle call in progress: the public pool is not renewed while the panel runs.
struct BusyBridge {
    // A count rather than a flag, so that calls can nest: an inner call that ends leaves the outer
    // one still marked as busy.
    BusyBridge() { mainglobals.cocoabridge.bridgebusy++; }
    ~BusyBridge() {
        if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    }
};

}  // namespace

int16_t hostopenpanel(PanelRequest* request, PanelTake take, void* context) {
    return runhost(request, take, context, false);
}

int16_t hostsavepanel(PanelRequest* request, PanelTake take, void* context) {
    return runhost(request, take, context, true);
}

// Both slots must be filled for either panel to count as bound. runopenpanel and runsavepanel read
// the table without a test of their own, so callers have to ask here first.
bool panelsbound() {
    void** panels = cocoabridgeown().panels;
    return panels && panels[kPanelOpenSlot] && panels[kPanelSaveSlot];
}

int16_t runopenpanel(PanelChoice choice, const std::string& prompt, const std::vector<std::string>& types,
                     const std::vector<std::string>& extensions, int16_t* extensionflag, std::string* path) {
    const auto open = reinterpret_cast<OpenPanelProc>(cocoabridgeown().panels[kPanelOpenSlot]);
    // Four characters name a file type, in quotes; a longer name with a "." is a content type.
    std::vector<std::string> typelist, extensionlist;
    // The quotes carry the file type through to filterlists, which takes them off again: TEXT
    // travels as 'TEXT'. A name that has neither four characters nor a "." is left out.
    for (const std::string& t : types)
        if (t.size() == 4)
            typelist.push_back("'" + t + "'");
        else if (t.find('.') != std::string::npos)
            typelist.push_back(t);
    for (std::string e : extensions) {
        // The bundle takes extensions without their dot, so ".txt" is sent as "txt", and an entry
        // that is just "." or empty is dropped.
        if (!e.empty() && e[0] == '.') e.erase(0, 1);
        if (!e.empty()) extensionlist.push_back(e);
    }
    CFStringRef message = newstring(prompt);
    CFStringRef button = choice == PanelChoice::file ? nullptr : newstring(kChooseButton);
    CFStringRef folder = choice == PanelChoice::volume ? newstring(kPanelVolumesFolder) : nullptr;
    // Types and extensions go along for the file form alone, and an empty list is passed as null
    // rather than as an empty array.
    CFArrayRef typearray = choice == PanelChoice::file ? newarray(typelist) : nullptr;
    CFArrayRef extensionarray = choice == PanelChoice::file ? newarray(extensionlist) : nullptr;
    const Point where{-1, -1};
    CFArrayRef chosen = nullptr;
    int32_t answer = kPanelCancelled;
    {
        // The inner block ends the busy mark as soon as the panel returns, before its answer is
        // read.
        BusyBridge busy;
        answer = open(message, nullptr, button, typearray, extensionarray, folder, 0,
                      choice == PanelChoice::folder, choice == PanelChoice::file, 0, extensionflag, &where,
                      &chosen);
    }
    // Cancelled is the starting point. Success needs the chosen answer, a non-empty array and a
    // first path that converts to non-empty text.
    int16_t result = kDialogCancelled;
    if (answer == kPanelChosen && chosen && CFArrayGetCount(chosen) > 0) {
        *path = utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(chosen, 0)));
        if (!path->empty()) result = 0;
    }
    // The arguments made above and the array handed back by the panel are all released here. The
    // path was copied out first, since the array's strings are borrowed from it.
    for (CFTypeRef o : {CFTypeRef(message), CFTypeRef(button), CFTypeRef(folder), CFTypeRef(typearray),
                        CFTypeRef(extensionarray), CFTypeRef(chosen)})
        release(o);
    return result;
}

int16_t runsavepanel(const std::string& prompt, const std::string& name, int16_t* extensionflag,
                     std::string* path) {
    const auto save = reinterpret_cast<SavePanelProc>(cocoabridgeown().panels[kPanelSaveSlot]);
    CFStringRef message = newstring(prompt);
    CFStringRef proposed = newstring(name);
    const Point where{-1, -1};
    CFStringRef chosen = nullptr;
    int32_t answer = kPanelCancelled;
    {
        BusyBridge busy;
        answer = save(message, nullptr, nullptr, proposed, nullptr, 0, extensionflag, &where, &chosen);
    }
    // As with the open panel, a confirmed answer without a readable path still counts as
    // cancelled.
    int16_t result = kDialogCancelled;
    if (answer == kPanelChosen && chosen) {
        *path = utf8(chosen);
        if (!path->empty()) result = 0;
    }
    for (CFTypeRef o : {CFTypeRef(message), CFTypeRef(proposed), CFTypeRef(chosen)}) release(o);
    return result;
}
