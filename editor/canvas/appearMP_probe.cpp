// The probe of how the platform draws an empty image well (see appearMP.h). Apart from the other
// files of the library: the theme controls' header and the Quartz layer's name their states alike.
#include "editor/canvas/appearMP.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ThemeControls.h"
#include "editor/core/utilMP_system.h"

namespace pellamy {

namespace {

constexpr int16_t kProbeSide = 64, kProbeDepth = 16, kProbePixel = 32;
constexpr ThemeBrush kProbeBrush = 15;

}  // namespace

bool emptywellwhite() {
    if (!RunningOnCarbonXdotfour()) return false;
    const Rect area{0, 0, kProbeSide, kProbeSide};
    GWorldPtr world = 0;
    if (NewGWorld(&world, kProbeDepth, &area, nilhandle, 0, 0) != noErr || !world) return false;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GetGWorld(&savedport, &saveddevice);
    SetGWorld(world, 0);
    ClipRect(&area);
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    SetThemeBackground(kProbeBrush, kProbeDepth, true);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&area);
    const ThemeControlInfo empty{};
    DrawThemeControl(kThemeControlImageWell, &area, &empty);
    RGBColor middle{};
    GetCPixel(kProbePixel, kProbePixel, &middle);
    SetThemeDrawingState(state, true);
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
    return middle.red == 0xFFFF && middle.green == 0xFFFF && middle.blue == 0xFFFF;
}

}  // namespace pellamy
