// Printers (see Printers.h) over the CUPS destination list and its PWG media names. The CUPS client
// library is loaded on the first listing, so that a program that never lists printers does not load it
// (and the many libraries it needs) at start-up.
#include "platform/print/Printers.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

struct NamedMedia {
    const char* name;
    int32_t width, height;  // points
};
// The common names the scheduler and lpoptions use besides the PWG names.
constexpr NamedMedia kCommonMedia[] = {
    {"Letter", 612, 792}, {"Legal", 612, 1008}, {"Tabloid", 792, 1224},  {"Executive", 522, 756},
    {"A3", 842, 1191},    {"A4", 595, 842},     {"A5", 420, 595},        {"B5", 499, 709},
    {"Env10", 297, 684},  {"EnvDL", 312, 624},  {"Statement", 396, 612},
};

// The client library's calls; all null when it cannot be loaded.
struct CupsCalls {
    decltype(&cupsGetDests2) getdests = nullptr;
    decltype(&cupsGetOption) getoption = nullptr;
    decltype(&cupsFreeDests) freedests = nullptr;
};

CupsCalls loadcups() {
    CupsCalls calls;
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return calls;
    calls.getdests = reinterpret_cast<decltype(&cupsGetDests2)>(dlsym(lib, "cupsGetDests2"));
    calls.getoption = reinterpret_cast<decltype(&cupsGetOption)>(dlsym(lib, "cupsGetOption"));
    calls.freedests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(lib, "cupsFreeDests"));
    if (!calls.getdests || !calls.getoption || !calls.freedests) calls = CupsCalls{};
    return calls;  // the library stays loaded for the program's life
}

}  // namespace

std::vector<PrinterEntry> ListPrinters() {
    std::vector<PrinterEntry> list;
    static const CupsCalls cups = loadcups();
    if (!cups.getdests) return list;
    cups_dest_t* dests = nullptr;
    const int count = cups.getdests(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        const cups_dest_t& d = dests[i];
        PrinterEntry e;
        e.name = d.name ? d.name : "";
        if (d.instance) e.name += std::string("/") + d.instance;
        if (const char* m = cups.getoption("printer-make-and-model", d.num_options, d.options))
            e.makeandmodel = m;
        if (const char* m = cups.getoption("media", d.num_options, d.options)) e.media = m;
        e.isdefault = d.is_default != 0;
        list.push_back(e);
    }
    cups.freedests(count, dests);
    return list;
}

std::string PrintingSystemVersion() {
    return "CUPS " + std::to_string(CUPS_VERSION_MAJOR) + "." + std::to_string(CUPS_VERSION_MINOR) + "." +
           std::to_string(CUPS_VERSION_PATCH);
}

bool MediaSizeInPoints(const std::string& media, int32_t* width, int32_t* height) {
    for (const NamedMedia& m : kCommonMedia) {
        if (strcasecmp(m.name, media.c_str()) == 0) {
            *width = m.width, *height = m.height;
            return true;
        }
    }
    // A PWG self-describing name: class_name_WxHunit, the unit "in" or "mm".
    const size_t last = media.rfind('_');
    if (last == std::string::npos) return false;
    const std::string size = media.substr(last + 1);
    char* end = nullptr;
    const double w = std::strtod(size.c_str(), &end);
    if (!end || *end != 'x') return false;
    const char* rest = end + 1;
    const double h = std::strtod(rest, &end);
    if (end == rest || w <= 0 || h <= 0) return false;
    double scale = 0;
    if (std::strcmp(end, "in") == 0) scale = 72.0;
    if (std::strcmp(end, "mm") == 0) scale = 72.0 / 25.4;
    if (scale == 0 || w * scale > 100000 || h * scale > 100000) return false;
    *width = int32_t(std::lround(w * scale));
    *height = int32_t(std::lround(h * scale));
    return true;
}
