// The print and page setup dialogs: the GTK module loaded on the first dialog while the toolbox shows
// a display, and the settings carried to it and back in its record.
#include "platform/print/PrintDialogs.h"
#include "platform/print/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The module's calls: loaded once, kept for the life of the program (nullptr when it cannot be).
const PMDialogCalls* dialogcalls() {
    return platprint.dialogs.get([] {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return static_cast<const PMDialogCalls*>(nullptr);
        // Beside the program, or one folder up for a program in a folder of its own (the editor's).
        std::string folder(self, size_t(n));
        folder.resize(folder.rfind('/') + 1);
        std::string path = folder + kPrintDialogModuleName;
        if (access(path.c_str(), R_OK) != 0 && folder.size() > 1) {
            const std::string up = folder.substr(0, folder.rfind('/', folder.size() - 2) + 1);
            if (access((up + kPrintDialogModuleName).c_str(), R_OK) == 0) path = up + kPrintDialogModuleName;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "Tolvane: the print dialogs could not be loaded: %s\n", dlerror());
            return static_cast<const PMDialogCalls*>(nullptr);
        }
        void* entry = dlsym(handle, kPrintDialogModuleEntry);
        return entry ? reinterpret_cast<PMDialogModuleEntry>(entry)() : nullptr;
    });
}

void puttext(char* buffer, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), kPMDialogText - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

PMDialogRecord torecord(const PMDialogSettings& s) {
    PMDialogRecord r{};
    puttext(r.title, s.title);
    puttext(r.printer, s.printer);
    puttext(r.file, s.file);
    r.copies = s.copies, r.first = s.first, r.last = s.last, r.pages = s.pages;
    r.paperwidth = s.paperwidth, r.paperheight = s.paperheight, r.orientation = s.orientation;
    return r;
}

void fromrecord(const PMDialogRecord& r, PMDialogSettings* s) {
    s->printer.assign(r.printer, strnlen(r.printer, kPMDialogText));
    s->file.assign(r.file, strnlen(r.file, kPMDialogText));
    s->copies = std::clamp<int32_t>(r.copies, 1, 32000);
    s->first = r.first, s->last = r.last;
    s->paperwidth = r.paperwidth, s->paperheight = r.paperheight;
    s->orientation = r.orientation == 2 ? int16_t(2) : int16_t(1);
}

// Runs one dialog of the module: its answer, or kPMDialogNotShown headless or without the module.
int16_t rundialog(int16_t (*PMDialogCalls::*which)(PMDialogRecord*), PMDialogSettings* settings) {
    if (toolbox().headless()) return kPMDialogNotShown;
    const PMDialogCalls* calls = dialogcalls();
    if (!calls || !(calls->*which)) return kPMDialogNotShown;
    PMDialogRecord record = torecord(*settings);
    const int16_t answer = (calls->*which)(&record);
    if (answer == kPMDialogAccepted) fromrecord(record, settings);
    return answer;
}

}  // namespace

int16_t PMRunPrintDialog(PMDialogSettings* settings) {
    return rundialog(&PMDialogCalls::printdialog, settings);
}

int16_t PMRunPageSetupDialog(PMDialogSettings* settings) {
    return rundialog(&PMDialogCalls::pagesetupdialog, settings);
}
