// Fuzz target: any bytes as a "WEst" character-style stream, parsed and, with the character runs of a
// real range, put over inserted text; and the point-size rewrite of script pastes over the same bytes.
// A damaged stream must be refused with the text unchanged; nothing may read outside a handle.
#include "runtime/textengine/weRT_fuzz_testkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Handle stream = wefuzz::handof(data, size);
    Handle styles = nilhandle;
    if (_WEParseStyleScrap(stream, &styles, 0, nullptr) == noErr) _WEForgetStyleArray(&styles);
    wefuzz::check(styles == nilhandle);
    WEResizeStyleFormatScrap(stream, 10);
    wefuzz::check(GetHandleSize(stream) == Size(size));
    // Runs of three styles over the inserted text, so that every record is used.
    const int32_t runs[] = {0, 0, 3, 1, 6, 2};
    Handle charruns = wefuzz::handof(reinterpret_cast<const uint8_t*>(runs), sizeof runs);
    Handle bytes = wefuzz::handof(data, size);
    wefuzz::put({{FourCC("WEcf"), charruns}, {FourCC("WEst"), bytes}});
    DisposeHandle(charruns);
    DisposeHandle(bytes);
    DisposeHandle(stream);
    return 0;
}
