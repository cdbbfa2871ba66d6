// The hardware report from the kernel's files (see SystemProfiler.h).
#include "platform/sysinfo/SystemProfiler.h"
#include "platform/sysinfo/LayerState.h"

#include <plist/plist.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// One line of the report. A number of 0 or more wins over the text; with the number at -1 and the
// text empty, both report forms skip the fact.
struct Fact {
    const char* key;
    const char* label;
    std::string text;     // empty: the machine does not give it
    int64_t number = -1;  // >= 0: the fact is an integer
};

// The first line of a small file, trimmed of white space at both ends; empty when unreadable.
std::string firstline(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    const size_t b = line.find_first_not_of(" \t\r\n");
    const size_t e = line.find_last_not_of(" \t\r\n");
    // A line of white space only has no first character to keep, so it gives "" like an unreadable
    // file.
    return b == std::string::npos ? "" : line.substr(b, e - b + 1);
}

// The value of the first "name : value" line of a /proc file whose name is `name`.
std::string procfield(const char* path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // /proc/cpuinfo pads its names with tabs before the colon ("model name\t: ..."), so the
        // padding goes before the comparison.
        std::string left = line.substr(0, colon);
        while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.pop_back();
        // The whole name must match, case included: "model" does not answer for "model name", nor
        // for "Model".
        if (left != name) continue;
        const size_t b = line.find_first_not_of(" \t", colon + 1);
        // Only the first colon separates, so a value may hold colons of its own.
        return b == std::string::npos ? "" : line.substr(b);
    }
    return "";
}

// Firmware tables say this where the maker left a field blank.
bool placeholder(const std::string& s) {
    return s.empty() || s == "To be filled by O.E.M." || s == "Default string" || s == "Not Specified" ||
           s == "System Product Name" || s == "None";
}

// Reads one firmware field, turning a maker's filler text into "" so that the report leaves the
// fact out or facts() falls back.
std::string dmi(const char* field) {
    std::string s = firstline((std::string("/sys/class/dmi/id/") + field).c_str());
    return placeholder(s) ? "" : s;
}

std::string architecture() {
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.machine) : "";
}

// Rounds to the nearest whole unit by adding half of one before dividing. MemTotal is somewhat
// below the installed memory: 16265432 kB plus 524288, divided by 1048576, gives "16 GB". 524288
// kB is under 1 GB and gives "512 MB".
std::string sizetext(uint64_t kilobytes) {
    char buf[32];
    if (kilobytes >= 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%llu GB",
                      (unsigned long long)((kilobytes + 512 * 1024) / (1024 * 1024)));
    else if (kilobytes >= 1024)
        std::snprintf(buf, sizeof buf, "%llu MB", (unsigned long long)((kilobytes + 512) / 1024));
    else
        std::snprintf(buf, sizeof buf, "%llu KB", (unsigned long long)kilobytes);
    return buf;
}

// The size of the processor cache of the level, as the kernel writes it ("256K"), in our form.
std::string cache(int level) {
    // The kernel numbers the cache entries from index0 without gaps, so the first one lacking a
    // level ends the search. Level 1 usually has two entries, data and instruction.
    for (int i = 0; i < 8; i++) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        const std::string l = firstline((dir + "level").c_str());
        if (l.empty()) break;
        if (std::atoi(l.c_str()) != level) continue;
        const std::string size = firstline((dir + "size").c_str());
        if (size.empty()) return "";
        // strtoull stops at the unit letter. "256K" stays 256; "8M" becomes 8192 kilobytes, which
        // sizetext writes as "8 MB".
        uint64_t n = std::strtoull(size.c_str(), nullptr, 10);
        if (size.back() == 'M') n *= 1024;
        return sizetext(n);
    }
    return "";
}

std::string processorspeed() {
    double mhz = 0;
    const std::string khz = firstline("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (!khz.empty()) mhz = std::strtod(khz.c_str(), nullptr) / 1000.0;
    if (mhz <= 0) mhz = std::strtod(procfield("/proc/cpuinfo", "cpu MHz").c_str(), nullptr);
    if (mhz <= 0) return "";
    char buf[32];
    if (mhz >= 1000)
        std::snprintf(buf, sizeof buf, "%.2f GHz", mhz / 1000.0);
    else
        std::snprintf(buf, sizeof buf, "%.0f MHz", mhz);
    return buf;
}

// The machine id (32 hex digits) as an upper-case UUID.
std::string machineuuid() {
    std::string id = firstline("/etc/machine-id");
    // The length check also protects the substr calls below, which throw when they start past the
    // end.
    if (id.size() != 32) return "";
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : id) c = char(std::toupper(uint8_t(c)));
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
           id.substr(20);
}

// Collects the facts afresh at each call, in the order the plain report prints them. A source that
// cannot be read leaves its text empty instead of failing the whole list.
std::vector<Fact> facts() {
    const std::string arch = architecture();
    const std::string vendor = dmi("sys_vendor");
    const std::string product = dmi("product_name");
    // The vendor counts only beside a product name; without one the name is, for example, "Linux
    // x86_64".
    std::string name =
        product.empty() ? "Linux " + arch : (vendor.empty() ? product : vendor + " " + product);
    std::string cpu = procfield("/proc/cpuinfo", "model name");
    // Some ARM kernels give no "model name" but a "Model" line; the architecture is the last
    // resort.
    if (cpu.empty()) cpu = procfield("/proc/cpuinfo", "Model");
    if (cpu.empty()) cpu = arch;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // The value reads like "16265432 kB" and parsing stops at the space. A missing field gives 0,
    // which leaves the memory out below.
    const uint64_t memkb = std::strtoull(procfield("/proc/meminfo", "MemTotal").c_str(), nullptr, 10);
    // The kernel normally lets only root read this file, so an ordinary user's report carries the
    // machine id instead.
    std::string uuid = firstline("/sys/class/dmi/id/product_uuid");
    for (char& c : uuid) c = char(std::toupper(uint8_t(c)));
    if (uuid.empty()) uuid = machineuuid();

    // Entries without a fourth value keep the number -1 and so count as text. The processor count
    // falls back to 1 when sysconf fails, so this fact is always reported.
    std::vector<Fact> list = {
        {"machine_name", "Model Name", name},
        {"machine_model", "Model Identifier", product.empty() ? arch : product},
        {"cpu_type", "Processor Name", cpu},
        {"number_processors", "Number of Processors", "", online > 0 ? int64_t(online) : 1},
        {"current_processor_speed", "Processor Speed", processorspeed()},
        {"physical_memory", "Memory", memkb ? sizetext(memkb) : ""},
        {"boot_rom_version", "Boot ROM Version", dmi("bios_version")},
        {"serial_number", "Serial Number", dmi("product_serial")},
        {"platform_UUID", "Hardware UUID", uuid},
        {"l2_cache", "L2 Cache", cache(2)},
        {"l3_cache", "L3 Cache", cache(3)},
    };
    return list;
}

}  // namespace

// Takes effect from the next report on; one already under way keeps the maker it loaded.
void SetSystemProfilerProc(SystemProfilerProc proc) {
    platsysinfo.profiler.store(proc);
}

// Clears *out first, so a failed or empty report leaves no old text behind. An unknown data type
// is no failure: it returns true with an empty plain text or an empty XML array.
bool SystemProfilerReport(const std::string& datatype, bool xml, std::string* out) {
    out->clear();
    // The pointer is loaded once into a local, so a switch back to null on another thread cannot
    // fall between the test and the call.
    if (const SystemProfilerProc proc = platsysinfo.profiler.load()) return proc(datatype, xml, out);
    const bool hardware = datatype == kSystemProfilerHardware;
    if (!xml) {
        if (!hardware) return true;
        std::ostringstream s;
        s << "Hardware:\n\n    Hardware Overview:\n\n";
        for (const Fact& f : facts()) {
            if (f.number >= 0)
                s << "      " << f.label << ": " << f.number << "\n";
            else if (!f.text.empty())
                s << "      " << f.label << ": " << f.text << "\n";
        }
        s << "\n";
        *out = s.str();
        return true;
    }
    // Adding a node to an array or dictionary hands it to that parent. Everything built below thus
    // ends up owned by `top`, and the single plist_free releases the tree.
    plist_t top = plist_new_array();
    if (hardware) {
        plist_t item = plist_new_dict();
        for (const Fact& f : facts()) {
            if (f.number >= 0)
                plist_dict_set_item(item, f.key, plist_new_uint(uint64_t(f.number)));
            else if (!f.text.empty())
                plist_dict_set_item(item, f.key, plist_new_string(f.text.c_str()));
        }
        plist_t items = plist_new_array();
        plist_array_append_item(items, item);
        plist_t type = plist_new_dict();
        plist_dict_set_item(type, "_dataType", plist_new_string(datatype.c_str()));
        plist_dict_set_item(type, "_items", items);
        plist_array_append_item(top, type);
    }
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(top, &text, &length);
    // The XML text is a buffer of its own, so the tree can go before the text is copied, and goes
    // on the failure path too.
    plist_free(top);
    if (!text) return false;
    out->assign(text, length);
    // libplist allocated the text, so its own function must free it, after the copy into *out.
    plist_to_xml_free(text);
    return true;
}
