// A resource fork's fonts for the process (see Fonts.h).
#include "platform/toolbox/Fonts.h"

#include "platform/quickdraw/QDText.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ResType kFontResource = FourCC("sfnt");

}  // namespace

OSErr FMActivateFonts(const FSRef* file) {
    std::string path;
    if (!file || FSRefMakePath(file, &path) != noErr) return fnfErr;
    std::vector<uint8_t> fork;
    if (OSErr err = FSReadResourceFork(file, &fork)) return err;
    // Read through a path of its own, taken off the chain again at once; the current file stays.
    const ResFileRefNum current = CurResFile();
    ResFileRefNum r = -1;
    if (OSErr err = OpenResourceBytes(fork, &r)) return err;
    std::vector<std::vector<uint8_t>> fonts;
    for (int16_t i = 1, n = Count1Resources(kFontResource); i <= n; i++) {
        Handle h = Get1IndResource(kFontResource, i);
        if (!h) continue;
        const uint8_t* bytes = HandlePtr(h);
        fonts.emplace_back(bytes, bytes + GetHandleSize(h));
        DisposeHandle(h);
    }
    CloseResFile(r);
    if (current && current != r) UseResFile(current);
    return AddProcessFonts(path, fonts);
}

OSErr FMDeactivateFonts(const FSRef* file) {
    std::string path;
    if (!file || FSRefMakePath(file, &path) != noErr) return kFontNotFoundErr;
    return RemoveProcessFonts(path) ? noErr : kFontNotFoundErr;
}
