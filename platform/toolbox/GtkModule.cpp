// Loading the gtk module: the toolkit and everything it links are a shared object of their own
// (kGtkModuleName, built from GtkBackend.cpp), opened with dlopen only when a display is asked for,
// so that a headless program starts without loading them. The module calls the toolbox's registries
// back in the program, which exports them for it.
#include "platform/toolbox/ToolboxBackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The folder of the running executable, with its final slash; empty when it cannot be read.
std::string executablefolder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int16_t initgtkbackendfrom(const std::string& module, int* argc, char*** argv) {
    // Every reference is bound now, so a module that does not fit the program fails here, not later.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "Tolvane: the display module could not be loaded: %s\n", dlerror());
        return 1;
    }
    void* entry = dlsym(handle, kGtkModuleEntry);
    if (!entry) {
        std::fprintf(stderr, "Tolvane: the display module %s has no entry\n", module.c_str());
        dlclose(handle);
        return 1;
    }
    // The module stays loaded for the life of the program: its backend is in service from now on.
    return reinterpret_cast<GtkModuleEntry>(entry)(argc, argv);
}

int16_t initgtkbackend(int* argc, char*** argv) {
    return initgtkbackendfrom(executablefolder() + kGtkModuleName, argc, argv);
}

int16_t initgtkbackendabove(int* argc, char*** argv) {
    std::string folder = executablefolder();
    if (!folder.empty()) folder.pop_back();
    const size_t slash = folder.rfind('/');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return initgtkbackendfrom(folder + kGtkModuleName, argc, argv);
}
