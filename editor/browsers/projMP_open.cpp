// Opening windows, menus and resources from the project browser (see projMP_open.h).
#include "editor/browsers/projMP_open.h"

#include "editor/shell/procsMP.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/fileMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundOutput.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/layouts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

namespace pellamy {

namespace {

// Turns a row of the shown list into an open editor. The row's BookEntry gives the record id; a
// window or menu is first looked for among the open windows, and otherwise a request goes to its
// handler through the hooks. A resource is held with getvir, given to a plug-in or a built-in
// editor, marked with changevir when the editor reports a change, and released with putvir.
// Plug-ins are loaded on first use and kept in pluginlist. Sounds finish through callproc, which
// sets the flag that playsound waits for.
constexpr OSType kIconType = 0x49434F4E;                                      // 'ICON'
constexpr OSType kCursorType = 0x43555253;                                    // 'CURS'
constexpr OSType kClutType = 0x636C7574;                                      // 'clut'
constexpr OSType kSoundType = 0x736E6420;                                     // 'snd '
constexpr OSType kColourIconType = 0x6369636E, kIconFamilyType = 0x69636E73;  // 'cicn', 'icns'
constexpr OSType kCodeTypes[3] = {0x58436D64, 0x5846636E, 0x5852746E};        // 'XCmd', 'XFcn', 'XRtn'
constexpr int16_t kRowTop = 58, kRowHeight = 16, kRowLeft = 44, kBarWidth = 15;
constexpr int32_t kSoundFormat = 2;
constexpr size_t kMaxExecutableName = 31, kMaxPath = 1024;
constexpr const char* kPluginKey = "PYPluginEditorType";
constexpr const char* kPluginKind = "tvre";
// Spans the 16-bit coordinate range, so invalidating it covers a window of whatever size.
constexpr Rect kWholeWindow{-32768, -32768, 32767, 32767};

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}

void fail(int16_t err, const char* step, int line) {
    checkerr(err, "projMP", step, line);
}

// Takes the highest byte first, so 0x49434F4E becomes "ICON" whatever the host's byte order.
std::string typename4(OSType type) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; i++) s[size_t(i)] = char((type >> (24 - 8 * i)) & 0xFF);
    return s;
}

// Whether memory holds twice the resource record; otherwise the message and false.
bool roomfor(int32_t record) {
    uint32_t size = 0;
    fail(sizevir(four().project, record, &size), "openxres", __LINE__);
    // The limit is tested first because the doubled size must fit an int32_t: 1073741823 doubles
    // to 2147483646, and one more would overflow.
    if (size > uint32_t(INT32_MAX / 2) || nomemory(int32_t(size * 2))) {
        domessage(kOpenerMessages, kNoRoomMessage, kStopAlert);
        return false;
    }
    return true;
}

// The resource record at the row held, with room to edit it: false when the record is damaged in the
// file or memory is short (after the message).
bool heldxres(int32_t row, BookEntry* e, Handle* xres, const char* step) {
    // A false return comes before getvir, so the caller then has nothing to release; after true it
    // owes one putvir.
    if (!readablerow(row, RecordKind::xres, e) || !roomfor(e->recordid)) return false;
    fail(getvir(four().project, e->recordid, xres), step, __LINE__);
    return true;
}

// The plug-in of the type from the list, loading it the first time: null when there is none.
PluginEditorRecord* findplugin(OSType type) {
    // The records lie end to end in the handle and are searched by type. A failed load is not
    // remembered, so a type without a plug-in is looked up on disk at each opening.
    Handle& list = editorglobals.browsers.pluginlist;
    if (ishandlevalid(list)) {
        const size_t n = size_t(GetHandleSize(list)) / sizeof(PluginEditorRecord);
        auto* r = reinterpret_cast<PluginEditorRecord*>(HandlePtr(list));
        for (size_t i = 0; i < n; i++)
            if (r[i].type == type) return &r[i];
    }
    PluginEditorRecord loaded;
    if (LoadPluginEditor(type, &loaded) != 0) return nullptr;
    if (!ishandlevalid(list)) list = myNewHandle(0);
    // The old size is also the byte offset of the new record, which is copied in only after the
    // handle has grown.
    const Size at = ishandlevalid(list) ? GetHandleSize(list) : 0;
    if (!ishandlevalid(list) || (mySetHandleSize(list, at + Size(sizeof loaded)), MemError() != noErr))
        return nullptr;  // the list cannot grow: the built-in editor, and the next opening loads again
    std::memcpy(HandlePtr(list) + at, &loaded, sizeof loaded);
    return reinterpret_cast<PluginEditorRecord*>(HandlePtr(list) + at);
}

// Plays a format 2 sound: 0 when it ended, 1 when it was stopped or is no format 2 sound.
int16_t playsound(Handle data) {
    const auto* p = HandlePtr(data);
    const size_t n = size_t(GetHandleSize(data));
    SampledSound sound;
    if (SndResourceFormat(p, n) != kSoundFormat || DecodeSndResource(p, n, &sound) != 0) return 1;
    SndChannel channel = 0;
    if (SndNewChannel(&channel, reinterpret_cast<SndCallBackProc>(getproc(kSoundDoneSlot))) != 0) return 1;
    // Cleared before the sound starts, since a flag left set by an earlier sound would end the
    // wait at once.
    editorglobals.browsers.sounddone = 0;
    SndPlaySound(channel, sound);
    // Queued behind the sound, so the callback is reached only after the sound has been played.
    SndCallBack(channel, 0);
    // The loop tests sounddone before isabort, so a sound that has ended is not reported as
    // stopped. It sleeps 10 ms a round.
    bool stopped = false;
    while (!editorglobals.browsers.sounddone && !(stopped = isabort())) usleep(10000);
    SndDisposeChannel(channel);
    return stopped ? 1 : 0;
}

// The built-in editor of the type: 1 (the data changed when the editor says so, *changed).
int16_t builtin(OSType type, Handle data, int32_t id, bool* changed) {
    // *changed is written only for icons, cursors and colour tables, so the caller sets it to
    // false beforehand.
    const BrowserEditorHooks& e = editorglobals.hooks.editors;
    if (type == kIconType) {
        *changed = e.editicon(data) == 1;
    } else if (type == kCursorType) {
        *changed = e.editcursor(data, int16_t(id)) == 1;
    } else if (type == kClutType) {
        *changed = e.editclut(data) == 1;
    } else if (type == kSoundType) {
        return playsound(data);
    } else if (type != kColourIconType && type != kIconFamilyType) {
        // The 'cicn' and 'icns' types are kept out of this branch, so they answer 1 without a
        // message.
        domessage(kOpenerMessages, kNoEditorMessage, kStopAlert);
    }
    return 1;
}

// Builds the number byte by byte, so the comparisons in architecturetext hold on a host of either
// byte order.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Returns the rest of the first line that starts with the key and "=", byte for byte, so a
// trailing blank would make it differ from kPluginKind. A file that cannot be opened gives an
// empty string.
std::string keyvalue(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    const std::string want = std::string(kPluginKey) + "=";
    while (std::getline(in, line))
        if (line.compare(0, want.size(), want) == 0) return line.substr(want.size());
    return std::string();
}

}  // namespace

Rect rowzoomrect(int32_t row) {
    const ProjectBrowserData& b = four();
    const Rect w = b.window ? WindowBounds(b.window) : Rect{0, 0, 0, 0};
    // Rows count from the first one on screen: with toprow 10, row 12 starts at 58 + 16 * 2 = 90
    // and ends at 106. These are window coordinates; the window's origin is added below.
    const int16_t top = int16_t(kRowTop + kRowHeight * (row - b.toprow));
    Rect r{top, kRowLeft, int16_t(top + kRowHeight), int16_t(w.right - w.left - kBarWidth)};
    r.top = int16_t(r.top + w.top), r.bottom = int16_t(r.bottom + w.top);
    r.left = int16_t(r.left + w.left), r.right = int16_t(r.right + w.left);
    return r;
}

// An open card browser is matched by project and record id, not by row, so it is found even when
// the row's place in the list has changed.
int16_t openwind(int32_t row) {
    ProjectBrowserData& b = four();
    BookEntry e{};
    getbook(row, &e);
    if (const WindowRef open = haswind(kCardBrowser, b.project, e.recordid, 0, 0)) {
        BringToFront(open);
        return 0;
    }
    // Both structs live in this stack frame, so their addresses hold only until the handler
    // returns. Row 1 is sent as windnumber 2.
    CardBrowserRequest request{e.recordid, row + 1, e.objectid, rowzoomrect(row)};
    BrowserOpenRequest open{b.project, &request};
    return int16_t(editorglobals.hooks.windows.runcard(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0));
}

int16_t openmenu(int32_t row) {
    ProjectBrowserData& b = four();
    BookEntry e;
    if (!readablerow(row, RecordKind::menu, &e)) return 1;
    if (const WindowRef open = haswind(kMenuEditor, b.project, e.recordid, 0, 0)) {
        BringToFront(open);
        return 0;
    }
    // The menu editor's request (its own header names it MenuEditorRequest), in its field order.
    struct {
        int32_t reserved, menurecord, menunumber, menuid;
        WindowRef browser;
        Rect zoomfrom;
    } request{0, e.recordid, row + 1, e.objectid, b.window, rowzoomrect(row)};
    BrowserOpenRequest open{b.project, &request};
    return int16_t(editorglobals.hooks.windows.runmenu(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0));
}

int16_t openxres(int32_t row) {
    ProjectBrowserData& b = four();
    BookEntry e;
    Handle xres{};
    if (!heldxres(row, &e, &xres, "openxres")) return 1;
    int16_t result = 1;
    if (PluginEditorRecord* plugin = findplugin(e.restype)) {
        // Copied out first because plugin points into the pluginlist block, which can move when
        // the list grows.
        const PluginEditorMain main = plugin->main;
        Str255 name;
        fail(namevir(b.project, e.recordid, name), "openxres", __LINE__);
        Handle data = peekhandle(HandlePtr(xres), offsetof(XresObject, data));
        // Brings the data into host byte order for the plug-in; the matching call with 1 turns it
        // back.
        endianswapimportedxres(data, e.restype, 0);
        editorglobals.browsers.pluginbusy = 1;
        twobyte2utfstr(name);
        result = int16_t(main(e.objectid, name, &data));
        editorglobals.browsers.pluginbusy = 0;
        // The plug-in may have put another handle in data, so its id is stored whatever the
        // result; otherwise the record would go on naming the old one. HandlePtr is asked again
        // because the record's block may have moved during the call.
        poke32(HandlePtr(xres), offsetof(XresObject, data), int32_t(data.id));
        endianswapimportedxres(data, e.restype, 1);
        // A plug-in reports a change with 0, while the built-in editor hooks report it with 1.
        if (result == 0) fail(changevir(b.project, e.recordid), "openxres", __LINE__);
    } else {
        Handle data = peekhandle(HandlePtr(xres), offsetof(XresObject, data));
        bool changed = false;
        result = builtin(e.restype, data, e.objectid, &changed);
        if (changed) fail(changevir(b.project, e.recordid), "openxres", __LINE__);
    }
    // Pairs with the getvir in heldxres for both branches, and comes after changevir so the record
    // is marked while still held.
    fail(putvir(b.project, e.recordid), "openxres", __LINE__);
    return result;
}

std::string architecturetext(const uint8_t* p, size_t n) {
    if (n < 28) return "None";
    const uint32_t magic = be32(p);
    if (magic == 0xFEEDFACE) return "ppc";
    if (magic == 0xCEFAEDFE) return "i386";
    // Thin 64-bit Mach-O files, whose magic ends in CF rather than CE, also end here as "Other".
    if (magic != 0xCAFEBABE) return "Other";
    // The universal header: a count, then 20 bytes a part whose first word is the processor type.
    const uint32_t count = be32(p + 4);
    std::string out;
    // The count comes from the data, so each part's processor word must also lie within n. With 48
    // bytes, parts 0 and 1 end their words at 12 and 32 and are read; part 2 would need 52 bytes
    // and stops the loop.
    for (uint32_t i = 0; i < count && 8 + 20 * size_t(i) + 4 <= n; i++) {
        const uint32_t cpu = be32(p + 8 + 20 * size_t(i));
        if (!out.empty()) out += ",";
        out += cpu == 7 ? "i386" : cpu == 18 ? "ppc" : "Other";
    }
    return out.empty() ? "None" : out;
}

int16_t lowxres(int32_t row) {
    ProjectBrowserData& b = four();
    BookEntry e;
    Handle xres{};
    if (!heldxres(row, &e, &xres, "lowxres")) return 1;
    Handle name = peekhandle(HandlePtr(xres), offsetof(XresObject, name));
    Handle data = peekhandle(HandlePtr(xres), offsetof(XresObject, data));
    bool code = false;
    for (const OSType t : kCodeTypes) code = code || t == e.restype;

    InfoDialog d;
    // If the dialog does not load, this value stands: nothing is edited, the record is still
    // released and the answer is 1.
    int16_t item = kInfoCancel;
    if (loadinfodialog(kResourceInfoDialog, &d)) {
        d.params[0] = typename4(e.restype);
        d.params[1] =
            std::string(reinterpret_cast<const char*>(b.project->legacyname + 1), b.project->legacyname[0]);
        if (code) d.params[2] = architecturetext(HandlePtr(data), size_t(GetHandleSize(data)));
        showinfo(&d, kXresArchitecture, code);
        Str255 text;
        pellamy::handtostring(name, text);
        setinfotext(&d, kXresName, std::string(reinterpret_cast<const char*>(text + 1), text[0]), true);
        setinfotext(&d, kXresId, std::to_string(e.objectid));
        const uint32_t menus = DisableMenuBar();
        // Other items keep the dialog running. Open counts as acceptance, so the typed name and id
        // are stored before the resource is opened.
        do item = modalinfodialog(&d, nullptr, nullptr);
        while (item != kInfoOK && item != kInfoCancel && item != kXresOpen);
        if (item != kInfoCancel) {
            std::string typed = infotext(&d, kXresName);
            // The length byte of a Str255 holds at most 255, and the copy below relies on this
            // cut.
            if (typed.size() > 255) typed.resize(255);
            Str255 newname;
            newname[0] = uint8_t(typed.size());
            std::memcpy(newname + 1, typed.data(), typed.size());
            // Compared before stringtohand overwrites the old name.
            const bool renamed = pellamy::diffstring(name, newname);
            if (renamed) {
                uint32_t key = 0;
                getkey(newname, &key);
                // The row carries a key made from the name, so a rename must update both.
                e.namekey = int32_t(key);
                putbook(row, &e);
            }
            pellamy::stringtohand(newname, name);
            const int32_t id = infonumber(&d, kXresId);
            // The id is kept in the row's BookEntry, so a new id alone rewrites the row and does
            // not mark the resource record as changed.
            if (id != e.objectid) {
                e.objectid = id;
                putbook(row, &e);
            }
            if (renamed) fail(changevir(b.project, e.recordid), "lowxres", __LINE__);
        }
        if (b.window) InvalWindowRect(b.window, &kWholeWindow);
        ReEnableMenuBar(menus);
    }
    // Released before openxres, which takes its own hold on the same record.
    fail(putvir(b.project, e.recordid), "lowxres", __LINE__);
    if (item == kXresOpen) {
        // The editor's result is dropped: the answer is 1 even when a plug-in reports a change
        // with 0.
        openxres(row);
        return 1;
    }
    return item == kInfoOK ? 0 : 1;
}

std::string pluginsfolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "PlugIns";
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string exe(path, size_t(n));
    // Keeps the path up to and including its last slash, so /a/b/editor gives /a/b/PlugIns.
    return exe.substr(0, exe.rfind('/') + 1) + "PlugIns";
}

int16_t LoadPluginEditor(OSType type, PluginEditorRecord* record) {
    if (!record) return 1;
    *record = PluginEditorRecord{};
    const std::string name = typename4(type) + ".bundle";
    const std::string path = pluginsfolder() + "/" + name;
    // Four type characters and ".bundle" make 11, well under the name limit; the path length
    // depends on where the editor is installed.
    bool ascii = name.size() <= kMaxExecutableName && path.size() < kMaxPath;
    for (const char c : name) ascii = ascii && uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F;
    // The key is checked before dlopen because loading a shared object already runs its
    // initialisers.
    if (!ascii || keyvalue(path + ".key") != kPluginKind) return 1;
    // RTLD_NOW makes unresolved symbols fail here instead of during an edit, and RTLD_LOCAL keeps
    // one plug-in's main from being used to resolve another's symbols.
    void* bundle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!bundle) return 1;
    auto* main = reinterpret_cast<PluginEditorMain>(dlsym(bundle, "main"));
    if (!main) {
        dlclose(bundle);
        return 1;
    }
    // Filled only after each check has passed, so a failed load leaves the record cleared.
    record->type = type;
    record->bundle = bundle;
    record->main = main;
    return 0;
}

int16_t noeditresource(Handle) {
    return 0;
}
int16_t noeditcursor(Handle, int16_t) {
    return 0;
}

void callproc(SndChannel, int32_t) {
    // Ends the wait in playsound, which polls this flag.
    editorglobals.browsers.sounddone = 1;
}

}  // namespace pellamy
