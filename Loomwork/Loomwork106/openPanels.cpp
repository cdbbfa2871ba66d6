// The open and save panels of the third bundle. The bundle shows no window of its own: the host's
// choosers (the desktop's file choosers, or the terminal) live in the host's toolkit, so the host hands
// the bundle the routines that show them (InitPanelCallbacks) and each panel turns its arguments into
// one request for them: the allowed types joined and sorted, the volume mode with its delegate, the
// extension check box in and out. Nothing is kept between calls but the host's table.
#include "Loomwork/Loomwork106/openPanels.h"
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/Loomwork106/LayerState.h"
#include "Loomwork/SpellText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders this system mounts the user's volumes in.
constexpr const char* kVolumesFolders[] = {"/media/", "/run/media/", "/mnt/"};

// A text argument as the request carries it: nullptr for none.
struct Text {
    explicit Text(CFStringRef s) : given(s != nullptr), text(LWUTF8UpToNul(s)) {}
    const char* get() const { return given ? text.c_str() : nullptr; }
    bool given;
    std::string text;
};

void addstrings(CFArrayRef array, std::set<std::string>* into) {
    if (!array) return;
    for (CFIndex i = 0; i < CFArrayGetCount(array); i++) {
        const auto s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i));
        if (s && CFGetTypeID(s) == CFStringGetTypeID()) into->insert(LWUTF8UpToNul(s));
    }
}

// The Finder's order of names: letters without regard to case, a run of digits by its value, and
// only then the names' bytes.
bool finderorder(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] == '0') ei++;
            while (ej < b.size() && b[ej] == '0') ej++;
            size_t di = ei, dj = ej;
            while (di < a.size() && std::isdigit(static_cast<unsigned char>(a[di]))) di++;
            while (dj < b.size() && std::isdigit(static_cast<unsigned char>(b[dj]))) dj++;
            if (di - ei != dj - ej) return di - ei < dj - ej;
            const int c = a.compare(ei, di - ei, b, ej, dj - ej);
            if (c != 0) return c < 0;
            i = di, j = dj;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        i++, j++;
    }
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    return a < b;
}

// The allowed types of an open panel: both lists joined, each entry once, in the Finder's order.
std::vector<std::string> allowedtypes(CFArrayRef types, CFArrayRef extensions) {
    std::set<std::string> joined;
    addstrings(types, &joined);
    addstrings(extensions, &joined);
    std::vector<std::string> sorted(joined.begin(), joined.end());
    std::sort(sorted.begin(), sorted.end(), finderorder);
    return sorted;
}

// The extension flag on the way in: 0 leaves the panel's own state, any other value v hides the
// extension when the low byte of v - 1 is not 0.
int16_t extensionstate(const int16_t* flag) {
    if (!flag || *flag == 0) return -1;
    return uint8_t(*flag - 1) != 0 ? 1 : 0;
}

uint8_t enablevolume(void* filter, const char* path) {
    return shouldEnableURL(static_cast<const OpenPanelTypeFilter*>(filter), path);
}

void takeinto(void* array, const char* path) {
    CFStringRef s = CFStringCreateWithCString(nullptr, path, kCFStringEncodingUTF8);
    if (!s) return;
    CFArrayAppendValue(static_cast<CFMutableArrayRef>(array), s);
    CFRelease(s);
}

void takefirst(void* out, const char* path) {
    auto* into = static_cast<CFStringRef*>(out);
    if (!*into) *into = CFStringCreateWithCString(nullptr, path, kCFStringEncodingUTF8);
}

// Whether the host's table is there to show a panel.
bool hostready() {
    return loomwork106.panels.version == kPanelCallbacksVersion;
}

}  // namespace

uint8_t shouldEnableURL(const OpenPanelTypeFilter* filter, const char* path) {
    if (!path || !filter || !filter->answerVolumeMode) return 0;
    struct stat item {};
    if (stat(path, &item) != 0) return 0;
    const std::string p = path;
    if (p == "/") return 1;
    if (!S_ISDIR(item.st_mode)) return 0;
    const bool inside =
        loomwork106.volumesfolder[0]
            ? p.compare(0, std::strlen(loomwork106.volumesfolder), loomwork106.volumesfolder) == 0
            : std::any_of(std::begin(kVolumesFolders), std::end(kVolumesFolders),
                          [&](const char* f) { return p.compare(0, std::strlen(f), f) == 0; });
    if (!inside) return 0;
    // A volume is the top folder of a file system of its own: its parent lies on another device.
    std::string parent = p;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const size_t slash = parent.rfind('/');
    parent = slash == 0 ? "/" : parent.substr(0, slash);
    struct stat above {};
    if (stat(parent.c_str(), &above) != 0) return 0;
    return item.st_dev != above.st_dev ? 1 : 0;
}

void InitPanelCallbacks(const PanelCallbacks* callbacks) {
    if (callbacks && callbacks->version == kPanelCallbacksVersion)
        loomwork106.panels = *callbacks;
    else
        loomwork106.panels = PanelCallbacks{};
}

int32_t openpanel(CFStringRef message, CFStringRef title, CFStringRef prompt, CFArrayRef types,
                  CFArrayRef extensions, CFStringRef directory, int16_t multiple, int16_t folders,
                  int16_t files, int16_t packages, int16_t* extensionflag, const Point* where,
                  CFArrayRef* out) {
    (void)where;  // the host's chooser places itself
    if (!out) return kPanelCancelled;
    *out = nullptr;
    return LW_LATER_GUARDED(int32_t(kPanelCancelled), {
        // Neither folders nor files: a volume, which the delegate judges item by item.
        OpenPanelTypeFilter filter;
        const bool volumes = folders == 0 && files == 0;
        if (volumes) filter.answerVolumeMode = 1;
        const std::vector<std::string> allowed =
            volumes ? std::vector<std::string>() : allowedtypes(types, extensions);
        std::vector<const char*> typelist;
        for (const std::string& t : allowed) typelist.push_back(t.c_str());
        const Text m(message), t(title), p(prompt), d(directory);
        PanelRequest request{};
        request.message = m.get(), request.title = t.get(), request.prompt = p.get();
        request.directory = d.get();
        request.types = typelist.empty() ? nullptr : typelist.data();
        request.typecount = int32_t(typelist.size());
        request.multiple = uint8_t(multiple) != 0;
        request.folders = volumes || uint8_t(folders) != 0;
        request.files = volumes || uint8_t(files) != 0;
        request.packages = uint8_t(packages) != 0;
        request.extensionhidden = extensionstate(extensionflag);
        if (volumes) request.enable = enablevolume, request.enablecontext = &filter;
        if (!hostready()) return int32_t(kPanelCancelled);
        CFMutableArrayRef chosen = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        if (!chosen) return int32_t(kPanelCancelled);
        if (loomwork106.panels.openpanel(&request, takeinto, chosen) != kPanelChosen) {
            CFRelease(chosen);
            return int32_t(kPanelCancelled);
        }
        *out = chosen;
        if (extensionflag) *extensionflag = request.extensionhidden == 1 ? 1 : 0;
        return int32_t(kPanelChosen);
    });
}

int32_t savepanel(CFStringRef message, CFStringRef title, CFStringRef prompt, CFStringRef name,
                  CFStringRef directory, int16_t packages, int16_t* extensionflag, const void* unused,
                  CFStringRef* out) {
    (void)unused;
    if (!out) return kPanelCancelled;
    *out = nullptr;
    return LW_LATER_GUARDED(int32_t(kPanelCancelled), {
        const Text m(message), t(title), p(prompt), n(name), d(directory);
        PanelRequest request{};
        request.message = m.get(), request.title = t.get(), request.prompt = p.get();
        request.name = n.get(), request.directory = d.get();
        request.files = 1;
        request.packages = uint8_t(packages) != 0;
        request.extensionhidden = extensionstate(extensionflag);
        if (!hostready()) return int32_t(kPanelCancelled);
        CFStringRef chosen = nullptr;
        if (loomwork106.panels.savepanel(&request, takefirst, &chosen) != kPanelChosen || !chosen) {
            if (chosen) CFRelease(chosen);
            return int32_t(kPanelCancelled);
        }
        *out = chosen;
        if (extensionflag) *extensionflag = request.extensionhidden == 1 ? 1 : 0;
        return int32_t(kPanelChosen);
    });
}
