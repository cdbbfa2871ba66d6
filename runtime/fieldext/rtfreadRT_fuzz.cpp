// libFuzzer target for the RTF reader: any bytes read into an instance holding a text with a selection
// either read whole or leave the text and the selection exactly as they were.
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/fieldext/underlineRT.h"

#include "runtime/core/mainglobals.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    // The run underlines and the dimmed text colours the text engine draws, as the player's start-up
    // gives them.
    mainglobals.hooks.fieldext.drawunderline = DrawRunUnderline;
    mainglobals.hooks.textengine.dimtextcolour = dimfieldtextcolour;
    static const char kBefore[] = "before after";
    const LongRect dest{0, 0, 2000, 400}, view{0, 0, 2000, 400};
    WEReference we = 0;
    if (WENew(&dest, &view, 0, &we) != noErr) std::abort();
    Handle text = NewHandle(Size(sizeof kBefore - 1));
    std::memcpy(HandlePtr(text), kBefore, sizeof kBefore - 1);
    WEUseText(text, we);
    WECalText(we);
    WESetSelection(3, 8, we);
    Handle input = NewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(input), data, size);
    {
        MyHandleStream s(input);
        if (rtfreadinto(s, we) != 0) {
            int32_t from = 0, to = 0;
            WEGetSelection(&from, &to, we);
            if (from != 3 || to != 8 || WEGetTextLength(we) != int32_t(sizeof kBefore - 1)) std::abort();
            if (std::memcmp(HandlePtr(WEGetText(we)), kBefore, sizeof kBefore - 1) != 0) std::abort();
        }
    }
    DisposeHandle(input);
    WEDispose(we);
    return 0;
}
