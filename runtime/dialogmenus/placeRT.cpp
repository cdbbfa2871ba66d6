// Placing dialogs and windows (see placeRT.h).
#include "runtime/dialogmenus/placeRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/valuecore/pathformRT.h"

#include <cstring>

namespace {

// An empty or inverted rectangle counts as 0. The product needs 32 bits: 1024 by 768 is 786432,
// far more than an int16_t holds.
int32_t area(const Rect& r) {
    return r.right > r.left && r.bottom > r.top ? int32_t(r.right - r.left) * int32_t(r.bottom - r.top) : 0;
}

// The script codes of the two-byte systems, and the list fonts each tries in order.
constexpr int16_t kJapanese = 1, kTradChinese = 2, kKorean = 3, kSimpChinese = 25;
// Each list ends with a null pointer, which stops the search in localizedListFont. The order is
// the order of preference.
constexpr const char* kJapaneseFonts[] = {"Osaka", nullptr};
// The third name in the Korean Mac encoding: Apple SD Sandol Gothic Neo, its lightest weight.
constexpr const char* kKoreanFonts[] = {
    "AppleGothic", "AppleMyungjo",
    "Apple SD \xBB\xEA\xB5\xB9\xB0\xED\xB5\xF1 Neo \xBE\xC6\xC1\xD6\xBF\xB6\xC0\xBA\xC3\xBC", nullptr};
constexpr const char* kSimpChineseFonts[] = {
    "PingFang SC Regular", "PingFang SC Medium", "Heiti SC", "Heiti SC Medium", "Hei", "Kai", nullptr};
constexpr const char* kTradChineseFonts[] = {"PingFang TC Regular",
                                             "Heiti TC Medium",
                                             "PingFang TC Medium",
                                             "PingFang TC Light",
                                             "Heiti TC Light",
                                             "Apple LiSung Light",
                                             "Apple LiSung",
                                             "Apple LiGothic",
                                             "Apple LiGothic Medium",
                                             "LiHei Pro",
                                             nullptr};
constexpr const char* kRomanFonts[] = {"Lucida Grande", nullptr};

}  // namespace

void GetMaxRect(WindowRef window, Rect* out) {
    *out = Rect{};
    const Rect content = WindowBounds(window);
    // The frame starts out equal to the content, so when the structure region cannot be had, the
    // four border widths below come out as 0.
    Rect frame = content;
    if (RgnHandle structure = NewRgn()) {
        if (GetWindowRegion(window, kWindowStructureRgn, structure) == noErr)
            GetRegionBounds(structure, &frame);
        DisposeRgn(structure);
    }
    const int32_t t = content.top - frame.top, l = content.left - frame.left;
    const int32_t b = frame.bottom - content.bottom, r = frame.right - content.right;
    // The screen that holds the largest part of the window, the main one when none does.
    GDHandle best = GetMainDevice();
    // The strict comparison keeps the earlier screen on a tie. A window 200 high that spans 900 to
    // 1100 across an edge at 1024 has 24800 on the left screen and 15200 on the right, so the left
    // one wins.
    int32_t most = 0;
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect screen, common;
        GetDeviceRect(d, &screen);
        if (SectRect(&screen, &frame, &common) && area(common) > most) most = area(common), best = d;
    }
    Rect avail{};
    if (best) GetDeviceRect(best, &avail);
    // The menu bar comes off before limitrect, so the size limit applies to the space that is
    // left.
    if (best == GetMainDevice() && IsMenuBarVisible()) avail.top = int16_t(avail.top + kMenuBarHeight);
    limitrect(&avail);
    // Half the sum of two borders insets both sides and half their difference shifts the result,
    // which gives each side its own width. With 22 above and 6 below, dv is 14 and ov is 8: the
    // top moves down by 22 and the bottom up by 6.
    const int32_t dh = (l + r) >> 1, dv = (t + b) >> 1;
    const int32_t oh = -((r - l) >> 1), ov = (t - b) >> 1;
    out->left = int16_t(avail.left + dh + oh);
    out->right = int16_t(avail.right - dh + oh);
    out->top = int16_t(avail.top + dv + ov);
    out->bottom = int16_t(avail.bottom - dv + ov);
}

bool isonscreen(WindowRef window) {
    if (!window || !IsValidWindowRef(window)) return false;
    // The content alone is tested, so a window with just its frame on a screen counts as off
    // screen.
    const Rect port = WindowBounds(window);
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect screen, common;
        GetDeviceRect(d, &screen);
        if (SectRect(&screen, &port, &common)) return true;
    }
    return false;
}

int16_t localizedListFont() {
    // The Roman list stands for every script code the switch does not name, 0 included.
    const char* const* names = kRomanFonts;
    switch (two_byte_script()) {
    case kJapanese:
        names = kJapaneseFonts;
        break;
    case kKorean:
        names = kKoreanFonts;
        break;
    case kSimpChinese:
        names = kSimpChineseFonts;
        break;
    case kTradChinese:
        names = kTradChineseFonts;
        break;
    default:
        break;
    }
    for (; *names; ++names) {
        Str255 name;
        // GetFNum takes a Pascal string, a length byte followed by the characters, so "Osaka"
        // becomes 5 and its five letters. It answers 0 for a name it does not know, and the loop
        // goes on to the next one.
        name[0] = uint8_t(std::strlen(*names));
        std::memcpy(name + 1, *names, name[0]);
        int16_t family = 0;
        GetFNum(name, &family);
        if (family) return family;
    }
    return 0;
}
