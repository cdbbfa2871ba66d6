// Printers (see Printers.h) over the CUPS destination list and its PWG media names. The CUPS client
// library is loaded on the first listing, so that a program that never lists printers does not load it
// (and the many libraries it needs) at start-up.
#include "platform/print/Printers.h"
#include "platform/print/LayerState.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The one state shared by the print code: the session registry and the table of CUPS calls. With
// constinit it is ready before any constructor of a global runs.
constinit PlatPrintState platprint;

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

using CupsCalls = PlatPrintState::CupsCalls;

// The headers give the types while dlsym gives the addresses, so nothing here links to CUPS.
// Without the library the table comes back empty, and callers test a pointer before using it.
CupsCalls loadcups() {
    CupsCalls calls;
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return calls;
    calls.getdests = reinterpret_cast<decltype(&cupsGetDests2)>(dlsym(lib, "cupsGetDests2"));
    calls.getoption = reinterpret_cast<decltype(&cupsGetOption)>(dlsym(lib, "cupsGetOption"));
    calls.freedests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(lib, "cupsFreeDests"));
    calls.printfile = reinterpret_cast<decltype(&cupsPrintFile)>(dlsym(lib, "cupsPrintFile"));
    calls.addoption = reinterpret_cast<decltype(&cupsAddOption)>(dlsym(lib, "cupsAddOption"));
    calls.freeoptions = reinterpret_cast<decltype(&cupsFreeOptions)>(dlsym(lib, "cupsFreeOptions"));
    // These calls are needed together, so one missing empties the whole table and there is no
    // half-working state to handle.
    if (!calls.getdests || !calls.getoption || !calls.freedests || !calls.printfile || !calls.addoption ||
        !calls.freeoptions)
        return CupsCalls{};
    calls.copydestinfo = reinterpret_cast<decltype(&cupsCopyDestInfo)>(dlsym(lib, "cupsCopyDestInfo"));
    calls.freedestinfo = reinterpret_cast<decltype(&cupsFreeDestInfo)>(dlsym(lib, "cupsFreeDestInfo"));
    calls.mediacount =
        reinterpret_cast<decltype(&cupsGetDestMediaCount)>(dlsym(lib, "cupsGetDestMediaCount"));
    calls.mediabyindex =
        reinterpret_cast<decltype(&cupsGetDestMediaByIndex)>(dlsym(lib, "cupsGetDestMediaByIndex"));
    calls.localizemedia =
        reinterpret_cast<decltype(&cupsLocalizeDestMedia)>(dlsym(lib, "cupsLocalizeDestMedia"));
    // The media calls are a second group, without which printers can still be listed and printed
    // to. A null copydestinfo marks the group as absent; localizemedia may be missing on its own.
    if (!calls.copydestinfo || !calls.freedestinfo || !calls.mediacount || !calls.mediabyindex)
        calls.copydestinfo = nullptr;
    return calls;  // the library stays loaded for the program's life
}

}  // namespace

const CupsCalls& cupscalls() {
    return platprint.cups.get(loadcups);  // loaded once: the library stays for the process
}

// Asks CUPS anew at each call, so the list follows printers added or removed. It is empty when the
// library could not be loaded.
std::vector<PrinterEntry> ListPrinters() {
    std::vector<PrinterEntry> list;
    const CupsCalls& cups = cupscalls();
    if (!cups.getdests) return list;
    cups_dest_t* dests = nullptr;
    const int count = cups.getdests(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        const cups_dest_t& d = dests[i];
        PrinterEntry e;
        e.name = d.name ? d.name : "";
        // An instance is listed as its own entry, for example "office/draft". PrinterPapers builds
        // names the same way, and PrintFileToPrinter cuts them at the slash.
        if (d.instance) e.name += std::string("/") + d.instance;
        if (const char* m = cups.getoption("printer-make-and-model", d.num_options, d.options))
            e.makeandmodel = m;
        if (const char* m = cups.getoption("media", d.num_options, d.options)) e.media = m;
        e.isdefault = d.is_default != 0;
        list.push_back(e);
    }
    // Frees the strings the options point to; the entries hold copies by now.
    cups.freedests(count, dests);
    return list;
}

// Takes a name as ListPrinters gives it. An unknown printer, or one whose details cannot be
// fetched, gives an empty list.
std::vector<PrinterPaper> PrinterPapers(const std::string& printer) {
    std::vector<PrinterPaper> papers;
    const CupsCalls& cups = cupscalls();
    if (!cups.getdests || !cups.copydestinfo || printer.empty()) return papers;
    cups_dest_t* dests = nullptr;
    const int count = cups.getdests(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        cups_dest_t& d = dests[i];
        std::string name = d.name ? d.name : "";
        if (d.instance) name += std::string("/") + d.instance;
        if (name != printer) continue;
        if (cups_dinfo_t* info = cups.copydestinfo(CUPS_HTTP_DEFAULT, &d)) {
            const int n = cups.mediacount(CUPS_HTTP_DEFAULT, &d, info, CUPS_MEDIA_FLAGS_DEFAULT);
            for (int k = 0; k < n; k++) {
                cups_size_t size{};
                if (!cups.mediabyindex(CUPS_HTTP_DEFAULT, &d, info, k, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                    continue;
                // Sizes come in hundredths of millimetres.
                PrinterPaper p;
                p.keyword = size.media;
                // An inch is 2540 of these units and 72 points. A4 is 21000 by 29700, that is
                // 595.28 by 841.89 points, rounded to 595 by 842.
                p.width = int32_t(std::lround(size.width * 72.0 / 2540.0));
                p.height = int32_t(std::lround(size.length * 72.0 / 2540.0));
                const char* shown =
                    cups.localizemedia ? cups.localizemedia(CUPS_HTTP_DEFAULT, &d, info, 0, &size) : nullptr;
                // Falls back to the keyword when CUPS has no readable name, so a listed paper can
                // still be told from the others.
                p.name = shown && *shown ? shown : p.keyword;
                // The scheduler lists a paper once for each set of margins; a paper is one size here.
                const bool listed = std::any_of(papers.begin(), papers.end(), [&p](const PrinterPaper& q) {
                    return q.width == p.width && q.height == p.height;
                });
                if (p.width > 0 && p.height > 0 && !listed) papers.push_back(p);
            }
            cups.freedestinfo(info);
        }
        break;
    }
    cups.freedests(count, dests);
    return papers;
}

// These numbers come from the CUPS headers the program was built with, so asking does not load the
// library.
std::string PrintingSystemVersion() {
    return "CUPS " + std::to_string(CUPS_VERSION_MAJOR) + "." + std::to_string(CUPS_VERSION_MINOR) + "." +
           std::to_string(CUPS_VERSION_PATCH);
}

// Tries the common names first, whatever their case, then reads the size out of the name. On false
// the width and height are left untouched.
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
    // For "na_letter_8.5x11in" this leaves "8.5x11in": strtod reads 8.5 and stops at the x, then
    // reads 11 and stops at "in", giving 612 by 792.
    const std::string size = media.substr(last + 1);
    char* end = nullptr;
    const double w = std::strtod(size.c_str(), &end);
    if (!end || *end != 'x') return false;
    const char* rest = end + 1;
    const double h = std::strtod(rest, &end);
    // When no number follows the x, strtod does not move and end equals rest. A missing width, as
    // in "x11in", reads as 0 and is refused here too.
    if (end == rest || w <= 0 || h <= 0) return false;
    double scale = 0;
    if (std::strcmp(end, "in") == 0) scale = 72.0;
    if (std::strcmp(end, "mm") == 0) scale = 72.0 / 25.4;
    // An unknown unit leaves the scale at 0. The upper limit keeps the rounded sizes well inside
    // 32 bits.
    if (scale == 0 || w * scale > 100000 || h * scale > 100000) return false;
    *width = int32_t(std::lround(w * scale));
    *height = int32_t(std::lround(h * scale));
    return true;
}

// The first printer stands in when none is marked as default; an empty string means there are no
// printers.
std::string DefaultPrinterName() {
    const std::vector<PrinterEntry> list = ListPrinters();
    for (const PrinterEntry& e : list)
        if (e.isdefault) return e.name;
    return list.empty() ? std::string() : list.front().name;
}

// Returns the job's number, or 0 when CUPS is absent, no printer is found or the job is refused.
// An empty printer name means the default one.
int32_t PrintFileToPrinter(const std::string& printer, const std::string& path, const std::string& title,
                           int32_t copies) {
    const CupsCalls& cups = cupscalls();
    const std::string name = printer.empty() ? DefaultPrinterName() : printer;
    if (!cups.printfile || name.empty()) return 0;
    // An instance ("name/instance") prints on its printer.
    const std::string queue = name.substr(0, name.find('/'));
    cups_option_t* options = nullptr;
    int count = 0;
    // Adding an option may move the array and returns the new count, so both are carried from call
    // to call. One copy or fewer adds no option.
    if (copies > 1) count = cups.addoption("copies", std::to_string(copies).c_str(), count, &options);
    count = cups.addoption("document-format", "application/pdf", count, &options);
    const int job = cups.printfile(queue.c_str(), path.c_str(), title.c_str(), count, options);
    cups.freeoptions(count, options);
    return job > 0 ? int32_t(job) : 0;
}
