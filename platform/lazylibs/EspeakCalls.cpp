// The functions of libespeak-ng.so.1 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libespeak-ng.so.1");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

const espeak_VOICE**(espeak_ListVoices)(espeak_VOICE* a0) {
    static const auto call = TV_BIND(espeak_ListVoices);
    return call(a0);
}

void(espeak_SetSynthCallback)(t_espeak_callback(*a0)) {
    static const auto call = TV_BIND(espeak_SetSynthCallback);
    call(a0);
}

const char*(espeak_TextToPhonemes)(const void** a0, int a1, int a2) {
    static const auto call = TV_BIND(espeak_TextToPhonemes);
    return call(a0, a1, a2);
}

int(espeak_ng_GetSampleRate)() {
    static const auto call = TV_BIND(espeak_ng_GetSampleRate);
    return call();
}

espeak_ng_STATUS(espeak_ng_Initialize)(espeak_ng_ERROR_CONTEXT* a0) {
    static const auto call = TV_BIND(espeak_ng_Initialize);
    return call(a0);
}

espeak_ng_STATUS(espeak_ng_InitializeOutput)(espeak_ng_OUTPUT_MODE a0, int a1, const char* a2) {
    static const auto call = TV_BIND(espeak_ng_InitializeOutput);
    return call(a0, a1, a2);
}

void(espeak_ng_InitializePath)(const char* a0) {
    static const auto call = TV_BIND(espeak_ng_InitializePath);
    call(a0);
}

espeak_ng_STATUS(espeak_ng_SetParameter)(espeak_PARAMETER a0, int a1, int a2) {
    static const auto call = TV_BIND(espeak_ng_SetParameter);
    return call(a0, a1, a2);
}

espeak_ng_STATUS(espeak_ng_SetVoiceByName)(const char* a0) {
    static const auto call = TV_BIND(espeak_ng_SetVoiceByName);
    return call(a0);
}

espeak_ng_STATUS(espeak_ng_Synthesize)(const void* a0, size_t a1, unsigned int a2, espeak_POSITION_TYPE a3,
                                       unsigned int a4, unsigned int a5, unsigned int* a6, void* a7) {
    static const auto call = TV_BIND(espeak_ng_Synthesize);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}
