// PellamyLoomwork-10.4, the editor's first bridge bundle ("10.4.bundle" of the editor's Frameworks
// folder): its frame (InitializeCocoa, InitCarbonCallbacks with the editor's shorter callback record,
// carbacks), the system log (nslog, without an exception guard), unix tasks (the runtime bundle's
// unixTask, built from the same source) and relaunch, the document conversions the editor imports
// text with (the runtime bundle's, built from its source), the user's locale and its language test,
// and the script entries. Every function has C linkage; the bundle's export list
// (PellamyLoomwork104.exports) names exactly what is visible.
#include "Loomwork/SpellText.h"
#include "Loomwork/taskCommon.h"
#include "Loomwork/unixTasks.h"
#include "Loomwork/userLocale.h"
#include "editor/loomwork/pellamyFrame104.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/process/SystemLog.h"
#include "platform/resources/AppResources.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define PLW_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
__attribute__((visibility("default"))) PellamyCallbacks carbacks = {};
}

// Nothing starts on this platform: the desktop's toolkit is the editor's own.
PLW_EXPORT uint8_t InitializeCocoa() {
    return 1;
}

PLW_EXPORT void InitCarbonCallbacks(const PellamyCallbacks* record) {
    carbacks = *record;
}

PellamyReporter pellamyreporter() {
    return carbacks.exceptionReporterProc;
}

// The text to the system log as UTF-8, and to the standard error; the text is never a format.
PLW_EXPORT void nslog(CFStringRef text) {
    if (!text) return;
    const CFIndex length = CFStringGetLength(text);
    std::vector<uint8_t> buf(size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
    CFIndex used = 0;
    CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, buf.data(),
                     CFIndex(buf.size()), &used);
    const std::string line(reinterpret_cast<const char*>(buf.data()), size_t(used));
    WriteSystemLog(kSystemLogNotice, line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Starts the relaunch tool with the path and, when given, the one further argument itself; always -1.
PLW_EXPORT int32_t relaunch(CFStringRef path, CFStringRef extra) {
    try {
        std::vector<std::string> args{LWUTF8(path)};
        if (extra) args.push_back(LWUTF8(extra));
        startrelaunchtool(args);
    } catch (...) {
    }
    return -1;
}

// The user's locale setting as a new string, NULL when none is set.
PLW_EXPORT CFStringRef nsLocale() {
    const std::string locale = lwlocale::userlocale();
    if (locale.empty()) return nullptr;
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(locale.data()),
                                   CFIndex(locale.size()), kCFStringEncodingUTF8, false);
}

namespace {

constexpr uint32_t kTextType = 0x74787420;  // 'txt '
constexpr size_t kLatinCapacity = 512, kLatinEntry = 15;

// The "Latin Languages" list of the application's resources: one locale a line, leading white space
// skipped, each cut to 15 bytes, sorted; empty when the list is missing (then it is looked for again).
std::vector<std::string>& latinlanguages() {
    static std::vector<std::string> entries;
    if (!entries.empty()) return entries;
    for (int i = 0; i < kAppResourceCount; i++) {
        const AppResource& r = kAppResources[i];
        if (r.type != kTextType || !r.name || std::strcmp(r.name, "Latin Languages") != 0) continue;
        const std::string text(reinterpret_cast<const char*>(r.data), r.length);
        size_t at = 0;
        while (at < text.size() && entries.size() < kLatinCapacity) {
            at = text.find_first_not_of(" \t\n\r\v\f", at);
            if (at == std::string::npos) break;
            const size_t end = std::min(text.find_first_of("\n\r", at), text.size());
            std::string entry = text.substr(at, end - at);
            if (entry.size() > kLatinEntry) {
                size_t k = kLatinEntry;
                while (k > 0 && (uint8_t(entry[k]) & 0xC0) == 0x80) k--;
                entry.resize(k);
            }
            entries.push_back(entry);
            at = end;
        }
        std::stable_sort(entries.begin(), entries.end());
        break;
    }
    return entries;
}

}  // namespace

// 1 when the locale identifier is listed among the Latin-script languages, else 0.
PLW_EXPORT int isLatinLanguage(const char* identifier) {
    if (!identifier) return 0;
    const std::vector<std::string>& list = latinlanguages();
    return std::binary_search(list.begin(), list.end(), std::string(identifier)) ? 1 : 0;
}

// There is neither AppleScript nor another scripting component behind the editor's bundle: every
// script entry gives its failure value, with no text. The editor binds these and calls none but
// doAppleScript, whose callers take -1 as "no answer".
PLW_EXPORT int32_t doAppleScript(CFStringRef, CFStringRef, CFArrayRef, CFStringRef* text) {
    if (text) *text = nullptr;
    return -1;
}
PLW_EXPORT int32_t doAppleScriptFile(CFStringRef, CFStringRef, CFArrayRef, CFStringRef* text) {
    if (text) *text = nullptr;
    return -1;
}
PLW_EXPORT int32_t checkOSAScript(CFStringRef, CFStringRef, void*, void*, CFStringRef* text) {
    if (text) *text = nullptr;
    return -1;
}
PLW_EXPORT int32_t getOSARichText(CFStringRef, CFStringRef, void*, void*, CFTypeRef* rich) {
    if (rich) *rich = nullptr;
    return -1;
}
PLW_EXPORT int32_t doOSAScript(CFStringRef, CFStringRef, CFStringRef, CFArrayRef, CFStringRef* text) {
    if (text) *text = nullptr;
    return -1;
}
PLW_EXPORT int32_t doOSAScriptFile(CFStringRef, CFStringRef, CFStringRef, CFArrayRef, CFStringRef* text) {
    if (text) *text = nullptr;
    return -1;
}
