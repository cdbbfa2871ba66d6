// The user-property window's theme controls (see upropMP_theme.h).
#include "editor/uprop/upropMP_theme.h"

#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ThemeControls.h"

namespace pellamy {

// A disabled button is drawn inactive. The focus ring marks the default button and is drawn last,
// over the control.
void drawpropbutton(const Rect& r, ConstStr255Param title, bool enabled, bool isdefault) {
    ThemeControlInfo info;
    info.title = title;
    info.state = enabled ? kThemeStateActive : kThemeStateInactive;
    DrawThemeControl(kThemeControlPush, &r, &info);
    if (isdefault) DrawThemeFocusRect(&r, true);
}

void drawpropcheckbox(const Rect& r, ConstStr255Param title, bool checked) {
    ThemeControlInfo info;
    info.title = title;
    // The check mark is the control's value, 1 or 0.
    info.value = checked;
    info.align = kThemeAlignLeft;
    DrawThemeControl(kThemeControlCheckBox, &r, &info);
}

void drawpropbar(const Rect& r, int32_t min, int32_t max, int32_t value, int32_t viewsize) {
    ThemeControlInfo info;
    info.value = value, info.minimum = min, info.maximum = max, info.viewsize = viewsize;
    // With nothing to scroll, as a range of 0 to 0, the bar is drawn inactive; viewsize tells the
    // theme how much of the text is in view.
    info.state = max > min ? kThemeStateActive : kThemeStateInactive;
    DrawThemeControl(kThemeControlScrollBar, &r, &info);
}

}  // namespace pellamy
