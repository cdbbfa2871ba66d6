// The hardware profiler (see profilerRT.h). The reports are read whole, however long.
#include "runtime/functions/profilerRT.h"
#include "runtime/functions/functionsown.h"

#include "platform/resources/Resources.h"
#include "platform/sysinfo/SystemProfiler.h"
#include "platform/text/TextEncoding.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <plist/plist.h>

#include <cstring>

namespace {

constexpr int16_t kProfilerList = 1016;
constexpr int16_t kDataTypeItem = 2, kLabelItem = 3, kMachineKeyItem = 5;
constexpr int16_t kLastSelector = 17;
constexpr int16_t kNotPropertyListItem = 18;
constexpr int32_t kMostElements = 256;

std::string item(int16_t index) {
    Str255 s;
    GetIndString(s, kProfilerList, index);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The report of the list's data type, as this machine's profiler makes it.
bool runreport(bool xml, std::string* out) {
    const bool ran = SystemProfilerReport(item(kDataTypeItem), xml, out);
    if (ran) usleepfor(kMicrosecondsPerTick);  // the command's one tick
    return ran;
}

void setanswer(StringPtr answer, const uint8_t* bytes, size_t n) {
    if (n > 255) n = 255;
    answer[0] = uint8_t(n);
    std::memcpy(answer + 1, bytes, n);
}

// UTF-8 to MacRoman, a character without a MacRoman form as the loss byte, at most 255 bytes.
void utf8answer(const std::string& text, StringPtr answer) {
    std::u16string units;
    if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                           &units)) {
        answer[0] = 0;
        return;
    }
    uint8_t buf[255];
    const TextEncodeResult r = TextEncodeFromUTF16(kTextEncodingMacRoman, units.data(), units.size(),
                                                   lossyconversionbyte(), false, buf, sizeof buf);
    setanswer(answer, buf, r.bytesWritten);
}

int16_t plainmode(StringPtr answer) {
    Handle& cache = functionsown().profilerplain;
    if (!HandleIsLive(cache)) {
        std::string report;
        if (!runreport(false, &report)) return kErrCommandFailed;
        Handle h = DebugNewHandle(Size(report.size()));
        if (!HandleIsLive(h)) return kErrNoMemory;
        std::memcpy(HandlePtr(h), report.data(), report.size());
        if (nullterminate(h) != noErr) {
            DebugDisposeHandle(h);
            return kErrNoMemory;
        }
        uint8_t* p = HandlePtr(h);
        for (Size i = 0; i < GetHandleSize(h); i++)
            if (p[i] == '\n') p[i] = '\r';
        cache = h;
    }
    const std::string label = item(kLabelItem);
    if (label.empty()) return 0;
    const char* text = reinterpret_cast<const char*>(HandlePtr(cache));
    const char* at = std::strstr(text, label.c_str());
    if (!at) return 0;
    at += label.size();
    while (*at == ' ' || *at == '\t') at++;
    const char* end = at;
    while (*end && *end != '\r') end++;
    setanswer(answer, reinterpret_cast<const uint8_t*>(at), size_t(end - at));
    return 0;
}

bool dicthasvalue(plist_t dict, const std::string& text) {
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    bool found = false;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        std::free(key);
        if (plist_get_node_type(value) == PLIST_STRING) {
            char* s = nullptr;
            plist_get_string_val(value, &s);
            found = s && text == s;
            std::free(s);
            if (found) break;
        }
    }
    std::free(it);
    return found;
}

void resultdescription() {
    const std::string description = item(kNotPropertyListItem);
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = DebugNewHandle(0);
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) return;
    Str255 s;
    setanswer(s, reinterpret_cast<const uint8_t*>(description.data()), description.size());
    stringtohand(s, mainglobals.valuecore.resulttext);
}

int16_t xmlmode(int16_t selector, StringPtr answer) {
    Handle& cache = functionsown().profilerxml;
    if (!HandleIsLive(cache)) {
        std::string report;
        if (!runreport(true, &report)) return 0;
        Handle h = DebugNewHandle(Size(report.size()));
        if (!HandleIsLive(h)) return kErrNoMemory;
        std::memcpy(HandlePtr(h), report.data(), report.size());
        cache = h;
    }
    plist_t root = nullptr;
    if (GetHandleSize(cache) > 0)
        plist_from_xml(reinterpret_cast<const char*>(HandlePtr(cache)), uint32_t(GetHandleSize(cache)),
                       &root);
    if (!root) {
        resultdescription();
        return 0;
    }
    const std::string datatype = item(kDataTypeItem);
    const std::string key = item(selector == kProfilerMachine ? kMachineKeyItem : selector);
    plist_t section = nullptr;
    if (plist_get_node_type(root) == PLIST_ARRAY) {
        const uint32_t n = plist_array_get_size(root);
        for (uint32_t i = 0; i < n && i < uint32_t(kMostElements); i++) {
            plist_t e = plist_array_get_item(root, i);
            if (plist_get_node_type(e) == PLIST_DICT && dicthasvalue(e, datatype)) {
                section = e;
                break;
            }
        }
    }
    plist_t items = section ? plist_dict_get_item(section, "_items") : nullptr;
    plist_t first = items && plist_get_node_type(items) == PLIST_ARRAY && plist_array_get_size(items) > 0
                        ? plist_array_get_item(items, 0)
                        : nullptr;
    if (first && plist_get_node_type(first) == PLIST_DICT) {
        plist_t value = plist_dict_get_item(first, key.c_str());
        std::string text = "Unknown";
        if (value) {
            const plist_type type = plist_get_node_type(value);
            if (type == PLIST_UINT) {
                uint64_t n = 0;
                plist_get_uint_val(value, &n);
                text = std::to_string(n);
            } else if (type == PLIST_REAL) {
                double x = 0;
                plist_get_real_val(value, &x);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", x);
                text = buf;
            } else if (type == PLIST_STRING) {
                char* s = nullptr;
                plist_get_string_val(value, &s);
                text = s ? s : "";
                std::free(s);
            } else {
                text.clear();
            }
        }
        utf8answer(text, answer);
    }
    plist_free(root);
    return 0;
}

}  // namespace

int16_t hardware_profiler(int16_t selector, StringPtr answer) {
    if (selector == kProfilerMachineLong) return plainmode(answer);
    if (selector == kProfilerMachine || (selector > 5 && selector <= kLastSelector))
        return xmlmode(selector, answer);
    return 0;
}

void resetprofiler() {
    FunctionsOwn& own = functionsown();
    for (Handle* h : {&own.profilerplain, &own.profilerxml}) {
        if (HandleIsLive(*h)) DebugDisposeHandle(*h);
        *h = nilhandle;
    }
}
