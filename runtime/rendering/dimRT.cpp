// Dimming spots of inactive windows.
#include "runtime/rendering/dimRT.h"

#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"

namespace {

// The depth of the screen the rectangle is drawn for: the screens all share the main device's depth.
int16_t devicedepth() {
    PixMapHandle pm = GetDevicePixMap(GetMainDevice());
    return pm ? pm->pixelSize : 1;
}

// The grey between white and black that the device shows, when it shows one.
bool devicegray(RGBColor* gray) {
    if (devicedepth() < 2) return false;
    *gray = RGBColor{0x7FFF, 0x7FFF, 0x7FFF};
    return true;
}

}  // namespace

int16_t bgShouldBeGrayed(const SpotRecord* spot) {
    if (!spot || !spothasflag(spot, spotflagautodim) || drawpass().clipboardimage) return 0;
    WindowSeam& ws = windowseam();
    const WindowRef window = ws.currentcardwindow();
    return !ws.IsWindowHilited(window) || !ws.IsRootControlActive(window) ? 1 : 0;
}

void GrayOutBox(const Rect* r) {
    PenState pen;
    GetPenState(&pen);
    RGBColor gray;
    if (devicegray(&gray)) {
        RGBColor fore, back;
        GetForeColor(&fore);
        GetBackColor(&back);
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&gray);
        RGBBackColor(&white);
        PenMode(addMax);
        penstandard(GetQDGlobalsBlack);
        PaintRect(r);
        RGBForeColor(&fore);
        RGBBackColor(&back);
    } else {
        penstandard(GetQDGlobalsGray);
        PenMode(notPatBic);
        PaintRect(r);
    }
    SetPenState(&pen);
}
