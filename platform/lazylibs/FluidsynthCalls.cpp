// The functions of libfluidsynth.so.3 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <fluidsynth.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// The first binding is normally the one for new_fluid_settings or fluid_set_log_function, since
// the other calls need an object that the library has made.
void* library() {
    static void* const lib = requiredlibrary("libfluidsynth.so.3");
    return lib;
}

}  // namespace

// If a definition below took other parameters than the header declares, it would be an overload,
// and &::name would be ambiguous here: the mismatch stops the build instead of corrupting a call.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// A synth keeps using the settings it was made from, so delete the synth first and the settings
// after it.
void(delete_fluid_settings)(fluid_settings_t* a0) {
    static const auto call = TV_BIND(delete_fluid_settings);
    call(a0);
}

void(delete_fluid_synth)(fluid_synth_t* a0) {
    static const auto call = TV_BIND(delete_fluid_synth);
    call(a0);
}

const char*(fluid_preset_get_name)(fluid_preset_t* a0) {
    static const auto call = TV_BIND(fluid_preset_get_name);
    return call(a0);
}

// Handlers are set per log level a0 for the whole process, not per synth; the previous handler is
// returned, which lets a caller put it back.
fluid_log_function_t(fluid_set_log_function)(int a0, fluid_log_function_t a1, void* a2) {
    static const auto call = TV_BIND(fluid_set_log_function);
    return call(a0, a1, a2);
}

int(fluid_settings_setint)(fluid_settings_t* a0, const char* a1, int a2) {
    static const auto call = TV_BIND(fluid_settings_setint);
    return call(a0, a1, a2);
}

// The setting's type must match the call: "synth.gain" is a number and is set here, while
// "synth.polyphony" is an integer and needs fluid_settings_setint.
int(fluid_settings_setnum)(fluid_settings_t* a0, const char* a1, double a2) {
    static const auto call = TV_BIND(fluid_settings_setnum);
    return call(a0, a1, a2);
}

fluid_preset_t*(fluid_sfont_get_preset)(fluid_sfont_t* a0, int a1, int a2) {
    static const auto call = TV_BIND(fluid_sfont_get_preset);
    return call(a0, a1, a2);
}

fluid_sfont_t*(fluid_synth_get_sfont_by_id)(fluid_synth_t* a0, int a1) {
    static const auto call = TV_BIND(fluid_synth_get_sfont_by_id);
    return call(a0, a1);
}

int(fluid_synth_noteoff)(fluid_synth_t* a0, int a1, int a2) {
    static const auto call = TV_BIND(fluid_synth_noteoff);
    return call(a0, a1, a2);
}

// A velocity a3 of 0 acts as a note-off, as MIDI has it.
int(fluid_synth_noteon)(fluid_synth_t* a0, int a1, int a2, int a3) {
    static const auto call = TV_BIND(fluid_synth_noteon);
    return call(a0, a1, a2, a3);
}

int(fluid_synth_program_select)(fluid_synth_t* a0, int a1, int a2, int a3, int a4) {
    static const auto call = TV_BIND(fluid_synth_program_select);
    return call(a0, a1, a2, a3, a4);
}

// Success returns the id of the loaded font, which fluid_synth_get_sfont_by_id and
// fluid_synth_program_select take; failure returns FLUID_FAILED, which is -1.
int(fluid_synth_sfload)(fluid_synth_t* a0, const char* a1, int a2) {
    static const auto call = TV_BIND(fluid_synth_sfload);
    return call(a0, a1, a2);
}

int(fluid_synth_system_reset)(fluid_synth_t* a0) {
    static const auto call = TV_BIND(fluid_synth_system_reset);
    return call(a0);
}

// a1 counts frames; a3 and a6 are the first index, a4 and a7 the step, for left and right.
// Interleaved stereo passes one buffer twice with 0, 2 and 1, 2: frame 3 lands at 6 and 7, and 64
// frames fill 128 floats.
int(fluid_synth_write_float)(fluid_synth_t* a0, int a1, void* a2, int a3, int a4, void* a5, int a6, int a7) {
    static const auto call = TV_BIND(fluid_synth_write_float);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

fluid_settings_t*(new_fluid_settings)() {
    static const auto call = TV_BIND(new_fluid_settings);
    return call();
}

fluid_synth_t*(new_fluid_synth)(fluid_settings_t* a0) {
    static const auto call = TV_BIND(new_fluid_synth);
    return call(a0);
}
