// Launching applications (see launchRT.h).
#include "runtime/osservices/launchRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/process/Process.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char kEntrySuffix[] = ".desktop";

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

bool endswith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool exists(const std::string& path, struct stat* st) {
    return !path.empty() && stat(path.c_str(), st) == 0;
}

// What an application text names: a desktop entry (its id or file), a program, or an existing file
// that is no application (to be opened as a document).
struct Application {
    std::string entry, program, document;
};

bool findapplication(const std::string& text, Application* app) {
    if (text.find('/') != std::string::npos) {
        struct stat st {};
        std::string path = text;
        if (!exists(path, &st) && !endswith(path, kEntrySuffix)) path += kEntrySuffix;
        if (!exists(path, &st)) return false;
        if (endswith(path, kEntrySuffix))
            app->entry = path;
        else if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
            app->program = path;
        else
            app->document = path;
        return true;
    }
    app->entry = FindApplicationId(text);
    if (app->entry.empty() && !endswith(text, kEntrySuffix))
        app->entry = FindApplicationId(text + kEntrySuffix);
    if (app->entry.empty()) app->program = FindProgram(text);
    return !app->entry.empty() || !app->program.empty();
}

// The folder of this program.
std::string programfolder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    const std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/'));
}

// A document: a path that exists, or a bare name found in the bundle's resources (a standalone's
// only), the default folder, this program's folder or the folder of the current window's project, the
// first that has it.
bool finddocument(const std::string& text, std::string* path) {
    struct stat st {};
    if (text.find('/') != std::string::npos) {
        *path = text;
        return exists(text, &st);
    }
    std::string places[4];
    if (amialone()) {
        const char* bundle =
            mainglobals.appshell.mainbundle ? mainglobals.appshell.mainbundle : CFBundleGetBundlePath();
        if (bundle && *bundle) places[0] = std::string(bundle) + "/" + kBundleResources;
    }
    // The default folder noted at start-up (the desktop), not the choosers' defaultFolder.
    places[1] = defaultfolderpath();
    places[2] = programfolder();
    if (ProjectContext* project = mainglobals.appshell.currwind.path) {
        std::string file;
        if (FSRefMakePath(&project->fsref, &file) == noErr) places[3] = file.substr(0, file.rfind('/'));
    }
    for (const std::string& place : places) {
        if (place.empty()) continue;
        *path = place + "/" + text;
        if (exists(*path, &st)) return true;
    }
    return false;
}

// The text of the expression at the atom, as a POSIX path when it is an HFS path, in UTF-8.
int16_t pathtext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 std::string* out) {
    fred cell{};
    if (int16_t err = expression(context, atom, text, vars, used, &cell)) return err;
    if (int16_t err = hfs2posixfred(&cell)) {
        disposfred(&cell);
        return err;
    }
    return cellutf8(&cell, out);
}

}  // namespace

int16_t newlaunch(const std::string& application, const std::string& document) {
    Application app;
    const bool found = !application.empty() && findapplication(application, &app);
    std::string doc = document;
    if (doc.empty() && !application.empty() && !found) doc = application;
    if (doc.empty()) doc = app.document;
    if (!doc.empty()) {
        std::string path;
        if (!finddocument(doc, &path)) return kErrNoSuchPath;
        int32_t pid = 0;
        // The names and paths go to the program as its arguments, each its own: no shell reads them.
        if (!app.program.empty()) return LaunchDetached(app.program, {path}) ? int16_t(0) : kErrNoSuchPath;
        std::string entry = app.entry.empty() ? DefaultApplicationFor(path) : app.entry;
        if (entry.empty()) return kErrNoSuchPath;
        return LaunchApplicationEntry(entry, path, &pid, nullptr) == 0 ? int16_t(0) : kErrNoSuchPath;
    }
    int32_t pid = 0;
    if (!app.program.empty()) return LaunchDetached(app.program, {}) ? int16_t(0) : kErrNoSuchPath;
    if (!app.entry.empty())
        return LaunchApplicationEntry(app.entry, "", &pid, nullptr) == 0 ? int16_t(0) : kErrNoSuchPath;
    return kErrNoSuchPath;
}

int16_t comlaunch(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    std::string first, application, document;
    int32_t used = 0;
    if (int16_t err = pathtext(context, atom + 1, text, vars, &used, &first)) return err;
    const Atom* a = atom + 1 + used;
    if (a->id == atom_with) {
        if (int16_t err = pathtext(context, const_cast<Atom*>(a) + 1, text, vars, &used, &application))
            return err;
        document = first;
    } else {
        application = first;
    }
    return newlaunch(application, document);
}
