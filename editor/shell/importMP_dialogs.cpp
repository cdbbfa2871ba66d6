// The File menu's import items and the graphic import (see importMP_dialogs.h).
#include "editor/shell/importMP_dialogs.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_paths.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/importMP.h"
#include "editor/shell/importMP_files.h"
#include "editor/shell/importMP_filters.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/saveMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/valuecore/pathformRT.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {

namespace {

void setpstring(const std::string& s, StringPtr out) {
    out[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(out + 1, s.data(), out[0]);
}

// The volume, folder and name (UTF-8) of a reference: 0, or the error.
OSErr placeof(const FSRef* ref, int16_t* vrefnum, int32_t* dirid, StringPtr name) {
    std::string leaf;
    if (OSErr err = FSRefGetParent(ref, vrefnum, dirid)) return err;
    if (OSErr err = FSRefGetName(ref, &leaf)) return err;
    setpstring(leaf, name);
    return noErr;
}

// One of the import choosers: the files chosen, in the order picked (none when cancelled).
std::vector<std::string> choosefiles(int16_t prompt, int16_t title, bool (*filter)(const std::string&),
                                     bool several, ChooserKind kind = ChooserKind::file) {
    Chooser c;
    c.kind = kind;
    c.prompt = editortext(kAlertTitleList, prompt);
    c.title = editortext(kAlertTitleList, title);
    c.accept = filter;
    c.multiple = several;
    ChooserAnswer answer;
    if (RunChooser(c, &answer) != 0) return {};
    return answer.paths;
}

using Importer = int16_t (*)(FSRef* file, int16_t index, int16_t count, uint64_t total);

// The explanation of the bundle refusal: its format's "%.*s" takes the folder's name.
void notexternaltext(const std::string& name, StringPtr out) {
    Str255 format;
    editorstring(kAlertTitleList, kNotAnExternal, format);
    std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
    if (const size_t at = text.find("%.*s"); at != std::string::npos) text.replace(at, 4, name);
    setpstring(text, out);
    utf2legacystr(out);
}

// The first pass over chosen bundles: folders without a bundle reported and kept, bundles that hold no
// external offered to be left out. False when the command ends; the executables' sizes in *total.
bool checkbundles(std::vector<FSRef>* refs, uint64_t* total) {
    for (size_t i = 0; i < refs->size();) {
        FSRef& ref = (*refs)[i];
        std::string folder;
        if (FSRefMakePath(&ref, &folder) != noErr || !FSRefIsFolder(&ref)) {
            showmessage(kNoFolderReference);
            i++;
            continue;
        }
        FSRef plist{};
        if (FSPathMakeRef((folder + "/Info.plist").c_str(), &plist, nullptr) != noErr) {
            showmessage(kNotABundle);
            i++;
            continue;
        }
        ResType type = 0;
        std::string executable;
        if (bundleexternal(&ref, &type, &executable)) {
            FSRef exe{};
            int64_t size = 0;
            int16_t fork = 0;
            if (FSPathMakeRef(executable.c_str(), &exe, nullptr) == noErr &&
                FSOpenFork(&exe, fsRdPerm, &fork) == 0) {
                FSGetForkSize(fork, &size);
                FSCloseFork(fork);
            }
            *total += uint64_t(size);
            i++;
            continue;
        }
        Str255 explanation;
        notexternaltext(folder.substr(folder.rfind('/') + 1), explanation);
        if (!importalert(explanation, refs->size() - i > 1)) {
            refs->erase(refs->begin() + long(i));
            continue;
        }
        return *total != 0;
    }
    return true;
}

}  // namespace

void importbatch(int16_t item) {
    if (!projectroom()) return;
    std::vector<std::string> paths;
    Importer importer = nullptr;
    switch (item) {
    case kFileImportBundles:
        paths =
            choosefiles(kPromptBundles, kTitleBundles, NavBundlesOnlyFilterProc, true, ChooserKind::folder);
        importer = importbundlex;
        break;
    case kFileImportIcons:
        paths = choosefiles(kPromptIcons, kTitleImport, icnsOnlyFilterProc, true);
        importer = importicns;
        break;
    case kFileImportSounds:
        paths = choosefiles(kPromptSounds, kTitleSounds, aiffOnlyFilterProc, true);
        importer = importaiff;
        break;
    default:
        return;
    }
    std::vector<FSRef> refs;
    for (const std::string& p : paths) {
        FSRef ref{};
        if (FSPathMakeRef(p.c_str(), &ref, nullptr) == noErr) refs.push_back(ref);
    }
    if (refs.empty()) return;
    uint64_t total = 0;
    if (item == kFileImportBundles) {
        if (!checkbundles(&refs, &total)) return;
        // Only folders are handed to the bundle importer.
        std::erase_if(refs, [](const FSRef& r) { return !FSRefIsFolder(&r); });
        if (refs.empty()) return;
    }
    const int16_t count = int16_t(refs.size());
    for (int16_t n = 1; n <= count; n++)
        if (importer(&refs[size_t(n - 1)], n, count, item == kFileImportBundles ? total : 0) != 0) return;
    afterimport(&refs.back());
}

void importfile(int16_t kind) {
    if (kind != 0) {
        importbatch(kFileImportBundles);
        return;
    }
    if (!projectroom()) return;
    const std::vector<std::string> paths = choosefiles(kPromptResources, kTitleImport, nullptr, false);
    if (paths.empty()) return;
    FSRef ref{};
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    checkerr(FSPathMakeRef(paths.front().c_str(), &ref, nullptr), "importMP", "importfile", __LINE__);
    checkerr(placeof(&ref, &vrefnum, &dirid, name), "importMP", "importfile", __LINE__);
    // A file another program holds open can't be opened for writing.
    int16_t fork = 0;
    if (FSOpenFork(&ref, fsRdWrPerm, &fork) != noErr) {
        showmessage(kFileInUse);
        return;
    }
    FSCloseFork(fork);
    if (import(&vrefnum, &dirid, name) == 0) lowopen(vrefnum, dirid, name);
}

void importaiffile() {
    importbatch(kFileImportSounds);
}

void importiconfiles() {
    importbatch(kFileImportIcons);
}

void afterimport(const FSRef* project) {
    disableupdates();
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (placeof(project, &vrefnum, &dirid, name) != noErr || lowopen(vrefnum, dirid, name) != 0) {
        enableupdates();
        return;
    }
    // The project's first window, made as AutoGenerate makes it: a new window (its card browser comes
    // in front) and a new card in it (its layout window comes in front); both windows closed again.
    auto front = [](DeskEntry* e) { return getwind(FrontWindow(), e) != 0; };
    for (int i = 0; i < 2; i++) {
        DeskEntry e;
        if (front(&e)) runmain(kMsgNew, 0, e.window);
    }
    for (int i = 0; i < 2; i++) {
        DeskEntry e;
        if (front(&e) && e.kind != kProjectBrowser) runmain(kMsgClose, 0, e.window);
    }
    DeskEntry e;
    ProjectContext* ctx = nullptr;
    if (front(&e)) ctx = e.project;
    if (const WindowRef browser = projectbrowser(ctx)) {
        // The card browser and the layout window came and went within this command and took the menus
        // they had put up with them, unseen by the browser in front again: it is activated anew.
        runmain(kMsgActivate, 0, browser);
        runmain(kMsgMenu5, kListResources, browser);
        // The first entry of the list selected.
        DeskEntry now;
        const Handle data = getwind(browser, &now) ? now.privatedata : Handle{};
        if (data && GetHandleSize(data) >= Size(sizeof(ProjectBrowserData))) {
            ProjectBrowserData b;
            std::memcpy(static_cast<void*>(&b), HandlePtr(data), sizeof b);
            if (b.selflags && GetHandleSize(b.selflags) > 0) HandlePtr(b.selflags)[0] = 1;
        }
        runmain(kMsgUpdate, 0, browser);
        // The window made above is written into the file, so that the project is unchanged in truth.
        if (ctx->changed) savefile(browser);
        updatewindowmodifieds(browser, 0);
    }
    enableupdates();
}

// ---- the graphic import ----

int16_t myNavGetImageDialog(ConstStr255Param prompt, StringPtr name, FSRef* ref) {
    Chooser c;
    c.kind = ChooserKind::file;
    c.prompt = romantext(prompt);
    c.title = kGraphicTitle;
    c.accept = myImagesFilterProc;
    ChooserAnswer answer;
    const int16_t err = RunChooser(c, &answer);
    if (err == kDialogCancelled || (err == 0 && answer.paths.empty())) return 0;
    if (err != 0) return err;
    FSRef chosen{};
    if (OSErr e = FSPathMakeRef(answer.paths.front().c_str(), &chosen, nullptr)) return e;
    if (name) {
        const std::string& p = answer.paths.front();
        setpstring(p.substr(p.rfind('/') + 1), name);
        utf2macromanstr(name);
    }
    if (ref) *ref = chosen;
    return 0;
}

int16_t askuserforgraphicfile(FSRef* file, Handle* path) {
    Str255 prompt;
    editorstring(kAlertTitleList, kPromptGraphic, prompt);
    FSRef chosen{};
    Str255 name = {0};
    if (myNavGetImageDialog(prompt, name, &chosen) != 0 || name[0] == 0) return 0;
    if (file) *file = chosen;
    if (!path) return 1;
    std::string posix;
    FSRefMakePath(&chosen, &posix);
    Handle h = DebugNewHandle(Size(posix.size()));
    if (!h) return 0;
    std::memcpy(HandlePtr(h), posix.data(), posix.size());
    pellamy::convertPathTypeAndEncoding(h, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8, kCFURLHFSPathStyle,
                                        kCFStringEncodingMacRoman);
    std::string hfs(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    if (!hfs.empty() && hfs.back() == 0) hfs.pop_back();
    if (GetCurrentKeyModifiers() & shiftKey) {
        // Relative to the folder of the current layout window's project.
        std::string folder;
        if (const ProjectContext* ctx = editorglobals.layout.project) {
            FSRef projectref{};
            std::string projectpath;
            if (FSMakeFSRef(ctx->store.vrefnum, ctx->store.dirid, ctx->name, &projectref) == noErr &&
                FSRefMakePath(&projectref, &projectpath) == noErr) {
                Handle ph = DebugNewHandle(Size(projectpath.size()));
                if (ph) {
                    std::memcpy(HandlePtr(ph), projectpath.data(), projectpath.size());
                    pellamy::convertPathTypeAndEncoding(ph, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8,
                                                        kCFURLHFSPathStyle, kCFStringEncodingMacRoman);
                    folder.assign(reinterpret_cast<const char*>(HandlePtr(ph)), size_t(GetHandleSize(ph)));
                    DebugDisposeHandle(ph);
                    if (!folder.empty() && folder.back() == 0) folder.pop_back();
                    folder.resize(folder.rfind(':') == std::string::npos ? 0 : folder.rfind(':') + 1);
                }
            }
        }
        if (const size_t at = folder.empty() ? std::string::npos : hfs.find(folder); at != std::string::npos)
            hfs.replace(at, folder.size(), ":");
        else
            SysBeep();
    }
    SetHandleSize(h, Size(hfs.size()));
    std::memcpy(HandlePtr(h), hfs.data(), hfs.size());
    *path = h;
    return 1;
}

namespace {

// A picture file: of type 'PICT', or named with a picture file's extension.
bool pictfile(const FSRef* file) {
    FileInfo info{};
    if (FSGetFinderInfo(file, &info) == noErr && info.fileType == FourCC("PICT")) return true;
    std::string path, extension;
    FSRefMakePath(file, &path);
    const std::string leaf = path.substr(path.rfind('/') + 1);
    if (const size_t dot = leaf.rfind('.'); dot != std::string::npos) extension = leaf.substr(dot + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "pict" || extension == "pct";
}

// The picture of a picture file: its data after the header. 0 or the message of list 1010.
int16_t readpictfile(const FSRef* file, PicHandle* pic) {
    int16_t fork = 0;
    if (FSOpenFork(file, fsRdPerm, &fork) != noErr) return kGraphicCantOpen;
    int64_t size = 0;
    if (FSGetForkSize(fork, &size) != noErr || size <= kPictFileHeader) {
        FSCloseFork(fork);
        return kGraphicCantRead;
    }
    const int32_t length = int32_t(size - kPictFileHeader);
    if (nomemory(length * 2)) {
        FSCloseFork(fork);
        return kGraphicNoRoom;
    }
    Handle h = DebugNewHandle(length);
    uint32_t got = 0;
    if (!h) {
        FSCloseFork(fork);
        return kGraphicNoRoom;
    }
    if (FSReadFork(fork, fsFromStart, kPictFileHeader, uint32_t(length), HandlePtr(h), &got) != noErr ||
        got != uint32_t(length)) {
        DebugDisposeHandle(h);
        FSCloseFork(fork);
        return kGraphicCantRead;
    }
    FSCloseFork(fork);
    *pic = h;
    return 0;
}

// The picture of an image file through the image readers. 0 or the message of list 1010.
int16_t readimagefile(const FSRef* file, PicHandle* pic) {
    int16_t fork = 0;
    if (FSOpenFork(file, fsRdPerm, &fork) != noErr) return kGraphicCantOpen;
    int64_t size = 0;
    std::vector<uint8_t> bytes;
    if (FSGetForkSize(fork, &size) == noErr && size > 0 && size < INT32_MAX) {
        bytes.resize(size_t(size));
        uint32_t got = 0;
        if (FSReadFork(fork, fsFromStart, 0, uint32_t(size), bytes.data(), &got) != noErr || got != size)
            bytes.clear();
    }
    FSCloseFork(fork);
    if (ImageFormatOf(bytes.data(), bytes.size()) == ImageFormat::unknown) return kGraphicNoImporter;
    // The reader checks the file and gives its size before the picture is made.
    Ptr pixels = nullptr;
    int32_t width = 0, height = 0;
    const OSErr decoded = ImageDecode(bytes.data(), bytes.size(), &pixels, &width, &height);
    if (pixels) DisposePtr(pixels);
    if (decoded == memFullErr) return kGraphicImageRoom;
    if (decoded != noErr) return kGraphicRefused;
    if (nomemory(int32_t(int64_t(width) * height * 4 > INT32_MAX ? INT32_MAX : int64_t(width) * height * 4)))
        return kGraphicImageRoom;
    const OSErr made = ImageToPicture(bytes.data(), bytes.size(), pic);
    if (made == memFullErr) return kGraphicImageRoom;
    return made == noErr ? 0 : kGraphicRefused;
}

// The picture on the cleared clipboard as 'PICT' and as 'TIFF'; the picture is released. True when
// the clipboard took it.
bool putPICTonScrapAndKill(PicHandle pic) {
    bool ok = ClearCurrentScrap() == noErr;
    ScrapRef scrap = 0;
    ok = ok && GetCurrentScrap(&scrap) == noErr;
    const Handle h = pic;
    ok = ok && PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone, GetHandleSize(h),
                              HandlePtr(h)) == noErr;
    std::string tiff;
    if (ok && PictureToTIFF(pic, &tiff) == noErr)
        ok = PutScrapFlavor(scrap, kScrapFlavorTypeTIFF, kScrapFlavorMaskNone, Size(tiff.size()),
                            tiff.data()) == noErr;
    KillPicture(pic);
    return ok;
}

}  // namespace

int16_t importgraphic() {
    FSRef file{};
    if (!askuserforgraphicfile(&file, nullptr)) {
        mySetThemeCursor(kThemeArrowCursor);
        return 0;
    }
    killall();
    mySetThemeCursor(kThemeWatchCursor);
    PicHandle pic{};
    int16_t message = pictfile(&file) ? readpictfile(&file, &pic) : readimagefile(&file, &pic);
    if (message == 0) {
        const bool onclipboard = putPICTonScrapAndKill(pic);
        SaveScrapSeed();
        if (onclipboard) editorglobals.hooks.clipboards.readdesk();
        message = onclipboard ? kGraphicDone : kGraphicNoRoom;
    }
    mySetThemeCursor(kThemeArrowCursor);
    return domessage(kGraphicMessages, message, message == kGraphicDone ? kNoteAlert : kCautionAlert);
}

}  // namespace pellamy
