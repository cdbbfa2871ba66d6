// PellamyLoomwork-10.5, the editor's second bridge bundle ("10.5.bundle" of the editor's Frameworks
// folder): the call stack for the editor's crash log (callstack) and in the system log (logstack), the
// font suitability tests the editor's font menus are filtered by, and the printer of a page format.
// It has no frame and no exception guards. The handle callstack answers is the editor's own: the
// bundle calls the memory of the program that loads it.
#include "Loomwork/Loomwork105/fontFaces.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "platform/print/PrintSession.h"
#include "platform/print/Printers.h"
#include "platform/process/SystemLog.h"

#include <execinfo.h>

#include <cstdlib>
#include <cstring>

#define PLW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kLogFrames = 128, kStackFrames = 256;
constexpr Size kStackReserve = 4096;
// The family the editor's script-text tests refuse by its QuickDraw name before anything else.
constexpr char kRefusedScriptFamily[] = "STSong";

using namespace fontfaces;

// The editor's form of the "YuMincho" prefix test: only as many characters as the family's name has
// are compared, so a shorter name that begins the refused one matches it too.
bool refusedprefix(const char* name) {
    const size_t n = std::strlen(name);
    return std::strncmp(name, kRefusedFamily,
                        n < sizeof kRefusedFamily - 1 ? n : sizeof kRefusedFamily - 1) == 0;
}

}  // namespace

// Whether the family suits field text: a font of it can be had and it is not "YuMincho".
PLW_EXPORT uint8_t ctQualifyFieldFont(int16_t number) {
    return suitsfieldtext(number) ? 1 : 0;
}

// Whether the family suits script text: not "STSong", a font of it can be had, its name does not
// begin "YuMincho", it has "A" and "a", it is plain upright type and speaks English.
PLW_EXPORT uint8_t ctQualifyScriptFont(int16_t number) {
    const qdfonts::Family* f = family(number);
    if (!f || std::strcmp(f->name, kRefusedScriptFamily) == 0) return 0;
    FcPattern* face = regularface(*f);
    if (!face) return 0;
    const bool ok = !refusedprefix(f->name) && hasletters(face) && !styled(face) && speaksenglish(face);
    FcPatternDestroy(face);
    return ok ? 1 : 0;
}

// Both answers at once for a host whose text is in `hostencoding` (0: no two-byte script): the family's
// encoding must agree with the host's, then the name and the script-text tests apply. "STSong" leaves
// both answers as the caller set them.
PLW_EXPORT void ctQualifyFont(int16_t number, int32_t hostencoding, uint8_t* field, uint8_t* script) {
    const qdfonts::Family* f = family(number);
    if (f && std::strcmp(f->name, kRefusedScriptFamily) == 0) return;
    FcPattern* face = f ? regularface(*f) : nullptr;
    if (!face) {
        *field = *script = 0;
        return;
    }
    FaceFacts facts;
    facts.encoding = encoding(face);
    facts.refusedname = std::strncmp(f->name, kRefusedFamily, sizeof kRefusedFamily - 1) == 0;
    facts.letters = hasletters(face);
    facts.styled = styled(face);
    facts.english = speaksenglish(face);
    bool F = true, S = true;
    qualifyboth(facts, hostencoding, &F, &S);
    FcPatternDestroy(face);
    *field = F ? 1 : 0;
    *script = S ? 1 : 0;
}

// The printer of the page format: the printing system's default printer, as a new string in *printer.
// 0, kPMNoPrinter when there is none, kPMInvalidParameter for a null argument.
PLW_EXPORT OSStatus pmPageFormatGetPrinterID(PMPageFormat format, CFStringRef* printer) {
    if (!format || !printer) return kPMInvalidParameter;
    *printer = nullptr;
    const std::string name = DefaultPrinterName();
    if (name.empty()) return kPMNoPrinter;
    *printer = CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(name.data()),
                                       CFIndex(name.size()), kCFStringEncodingUTF8, false);
    return *printer ? OSStatus(0) : kPMNoPrinter;
}

// Up to 128 frames of the calling thread, frame 0 (this function) included, one log line each.
PLW_EXPORT void logstack() {
    void* frames[kLogFrames];
    const int n = backtrace(frames, kLogFrames);
    char** lines = backtrace_symbols(frames, n);
    if (!lines) return;
    for (int i = 0; i < n; i++) WriteSystemLog(kSystemLogNotice, lines[i]);
    std::free(lines);
}

// A new handle (4096 bytes reserved, size 0) with the caller's frames from frame 1 on, each whole
// symbol line followed by a return; empty when there are no frames. The caller disposes of it. The
// handle crosses the C boundary as its 32-bit id.
PLW_EXPORT uint32_t callstack() {
    Handle text = NewHandleReserved(0, kStackReserve, false);
    if (!HandleIsLive(text)) return text.id;
    void* frames[kStackFrames];
    const int n = backtrace(frames, kStackFrames);
    char** lines = n > 0 ? backtrace_symbols(frames, n) : nullptr;
    if (!lines) return text.id;
    for (int i = 1; i < n; i++) {
        const Size at = GetHandleSize(text), length = Size(std::strlen(lines[i]));
        SetHandleSize(text, at + length + 1);
        if (GetHandleSize(text) != at + length + 1) break;
        std::memcpy(HandlePtr(text) + at, lines[i], size_t(length));
        HandlePtr(text)[at + length] = '\r';
    }
    std::free(lines);
    return text.id;
}
