// Print-error masking, visual-effect descriptions, script decompiling and the print debug dump (see
// miscRT.h).
#include "runtime/objectrefs/miscRT.h"

#include "platform/process/Process.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/objectrefsown.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Puts the high byte first whatever the host's byte order: the bytes 0, 0, 1, 2 give 258.
uint32_t peekbe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The decompiler's output goes to the end of the text handle; a failed append stops the run.
struct DecompileSink {
    Handle text;
    OSErr err = 0;
};

// Answering false makes the run stop. The error stays in the sink, because the run's status alone
// cannot tell which append error caused it.
bool appendoutput(void* context, const uint8_t* bytes, size_t count) {
    auto* sink = static_cast<DecompileSink*>(context);
    sink->err = DebugPtrAndHand(bytes, sink->text, Size(count));
    return sink->err == 0;
}

}  // namespace

int16_t maskBadOSVersionErr(int16_t err) {
    if (err != kErrNoDefaultPrinter && err != kErrNotSupported) return err;
    const uint8_t* text = resultstr(kResultNoPrinter);
    Handle result = mainglobals.valuecore.resulttext;
    // The first byte of the message is its length and is not copied. Without a valid handle or
    // enough memory the text is skipped, yet the answer is still 0.
    if (validhandle(result) && nomemory(text[0]) == 0) {
        SetHandleSize(result, text[0]);
        if (MemError() == 0) std::memcpy(HandlePtr(result), text + 1, text[0]);
    }
    return 0;
}

int16_t unFlattenEffectInfo(Handle flat, OSType* type, int16_t* order, int32_t* length, Handle* params) {
    if (!flat) return 0;
    *params = nilhandle;
    *length = 0;
    // The parameter handle and length are already cleared, so a refusal leaves no stale values. An
    // invalid handle counts as size 0 and fails the header test.
    Size size = validhandle(flat) ? GetHandleSize(flat) : 0;
    if (size < kEffectHeader) return kErrDamagedRecord;
    const uint8_t* p = HandlePtr(flat);
    uint32_t n = peekbe32(p + kEffectLengthOffset);
    // The header test comes first, so the subtraction cannot go below zero, and the unsigned
    // comparison also refuses lengths with the top bit set. In 14 bytes a length of 4 fits and 5
    // does not.
    if (n > uint32_t(size - kEffectHeader)) return kErrDamagedRecord;
    *type = peekbe32(p + kEffectTypeOffset);
    *order = int16_t((p[kEffectOrderOffset] << 8) | p[kEffectOrderOffset + 1]);
    *length = int32_t(n);
    if (n == 0) return 0;
    Handle h = DebugNewHandle(Size(n));
    std::memcpy(HandlePtr(h), HandlePtr(flat) + kEffectHeader, n);
    *params = h;
    return 0;
}

int16_t decompilescript(const FSRef* file, Handle* out) {
    std::string path;
    if (OSErr err = FSRefMakePath(file, &path)) return err;
    std::string program;
    if (validhandle(mainglobals.objectrefs.decompilerpath))
        program.assign(reinterpret_cast<const char*>(HandlePtr(mainglobals.objectrefs.decompilerpath)),
                       size_t(GetHandleSize(mainglobals.objectrefs.decompilerpath)));
    if (program.empty()) return kDecompileFailed;
    DecompileSink sink{DebugNewHandle(0)};
    ChildRunResult r = RunChildTool(program, {path}, kDecompileTimeoutMs, appendoutput, &sink);
    // Partial output is thrown away. An append error is reported as itself; other unfinished runs
    // give the general failure.
    if (r.status != childExited) {
        DebugDisposeHandle(sink.text);
        return r.status == childStopped && sink.err ? sink.err : kDecompileFailed;
    }
    utf2macromanhand(sink.text);
    // The replacement is one byte for one. The output is set only after it, so a failed run leaves
    // the caller's handle untouched.
    myreplacechar(sink.text, 0, '\n', '\r');
    *out = sink.text;
    return 0;
}

void DumpDebugFile(Handle picture) {
    // Counted before the write, so a failed write still uses up its number.
    const int32_t number = ++objectrefsown().debugfilecount;
    char name[64];
    std::snprintf(name, sizeof name, "PrintCard %ld.PICT", long(number));
    // The handle holds just the characters of the name, with no length byte and no closing zero.
    Handle h = DebugNewHandle(Size(std::strlen(name)));
    std::memcpy(HandlePtr(h), name, std::strlen(name));
    mainglobals.hooks.refs.newimagefile(h, picture, FourCC("PICT"));
    DebugDisposeHandle(h);
}
