// examplexcmd: a sample of the editor's resource-editor plug-ins. The editor's project browser loads
// it as cicn.bundle from its plug-ins folder (its key file names it a resource editor) and calls its
// `main` for every colour icon ('cicn') the user opens. It does not edit: it shows the icon with the
// resource's id, name, size, depth and dimensions in an alert (a dialog of the editor's dialog module,
// in a window of its own with a display, on the dialogs' terminal without one) and tells the editor
// that nothing changed.
//
// The plug-in calls the editor's routines (the memory manager's handles, the runtime's colour icon
// conversion, the dialog module), which the editor program exports to its plug-ins.
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/rendering/iconRT.h"

#include <cstdio>
#include <cstring>
#include <string>

#define EXPORT __attribute__((visibility("default")))

namespace {

constexpr OSType kColourIconType = FourCC("cicn");
// Where the pixel map's bounds and pixel size lie in the icon's data.
constexpr size_t kBoundsAt = 6, kPixelSizeAt = 32;
// The alert's items: OK, the main text, the informative text and the icon, last.
constexpr int16_t kAlertOK = 1, kAlertIcon = 4;
constexpr int16_t kAlertWidth = 380, kAlertHeight = 230;

int16_t hostword(const uint8_t* data, size_t at) {
    int16_t v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

// What the alert's icon item draws: the icon at its own size, centred in the item.
struct Shown {
    IconImage image;
};

void drawicon(const pellamy::InfoDialog* dialog) {
    const auto* shown = static_cast<const Shown*>(dialog->drawcontext);
    const DialogItem& item = dialog->model.items[kAlertIcon - 1];
    const IconImage& im = shown->image;
    if (im.width <= 0 || im.height <= 0) return;
    Rect from{0, 0, im.height, im.width};
    GWorldPtr world = 0;
    if (NewGWorldFromPtr(&world, 32, &from, nilhandle, 0, 0,
                         reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(im.argb.data())),
                         int16_t(im.width * 4)) != noErr)
        return;
    const int16_t top = int16_t((item.rect.top + item.rect.bottom - im.height) >> 1);
    const int16_t left = int16_t((item.rect.left + item.rect.right - im.width) >> 1);
    const Rect to{top, left, int16_t(top + im.height), int16_t(left + im.width)};
    GrafPtr port;
    GetPort(&port);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &from, &to, srcCopy, nilhandle);
    DisposeGWorld(world);
}

DialogItem statictext(DialogRect r, const std::string& text) {
    DialogItem i;
    i.type = kItemStaticText | 0x80;
    i.rect = r;
    i.text = text;
    return i;
}

// The colour icon of data in host order: the stored order is made on a copy for the conversion.
int16_t iconfromhost(Handle data, CIconHandle* out) {
    *out = nilhandle;
    const Size size = GetHandleSize(data);
    Handle stored = NewHandle(size);
    if (!stored) return 0;
    std::memcpy(HandlePtr(stored), HandlePtr(data), size_t(size));
    endianswapimportedxres(stored, kColourIconType, 1);
    const int16_t made = handtocicon(stored, out);
    DisposeHandle(stored);
    return made;
}

}  // namespace

// A copy of the handle's bytes (an empty handle for none): 0, or -1 when memory runs out.
EXPORT int16_t samplehandtonewh(Handle from, Handle* out) __asm__("handtonewh");
int16_t samplehandtonewh(Handle from, Handle* out) {
    const Size size = HandleIsLive(from) ? GetHandleSize(from) : 0;
    *out = NewHandle(size);
    if (!*out) return -1;
    if (size) std::memcpy(HandlePtr(*out), HandlePtr(from), size_t(size));
    return 0;
}

// 1 with a colour icon built from the data (stored order), 0 and none otherwise.
EXPORT int16_t samplehandtocicon(Handle data, CIconHandle* out) __asm__("handtocicon");
int16_t samplehandtocicon(Handle data, CIconHandle* out) {
    return handtocicon(data, out);
}

// The editor's entry point: the resource id, its name (a length byte and UTF-8), the address of its
// data handle (host order). 1: the resource was not changed.
EXPORT int32_t examplemain(int32_t id, const uint8_t* name, Handle* data) __asm__("main");
int32_t examplemain(int32_t id, const uint8_t* name, Handle* data) {
    SetThemeCursor(kThemeArrowCursor);
    if (!data || !HandleIsLive(*data)) return 1;
    const Size size = GetHandleSize(*data);
    CIconHandle icon = nilhandle;
    if (size <= int32_t(kPixelSizeAt + 2) || !iconfromhost(*data, &icon)) return 1;
    const uint8_t* p = HandlePtr(*data);
    const int16_t top = hostword(p, kBoundsAt), left = hostword(p, kBoundsAt + 2);
    const int16_t bottom = hostword(p, kBoundsAt + 4), right = hostword(p, kBoundsAt + 6);
    const int16_t depth = hostword(p, kPixelSizeAt);
    const int16_t width = int16_t(right - left), height = int16_t(bottom - top);

    char title[64], info[600];
    std::snprintf(title, sizeof title, "Resource ID %ld", long(id));
    std::snprintf(info, sizeof info,
                  "\rType: cicn\r\rName: %.*s\r\rSize: %ld bytes\r\rDepth: %hd bit\r\rDimensions: %hd x %hd",
                  int(name ? name[0] : 0), name ? reinterpret_cast<const char*>(name + 1) : "", long(size),
                  depth, width, height);

    Shown shown{ciconimage(icon)};
    pellamy::InfoDialog d;
    d.model.dialog.bounds = DialogRect{0, 0, kAlertHeight, kAlertWidth};
    d.model.dialog.title = "cicn";
    DialogItem ok;
    ok.type = kItemButton;
    ok.rect = DialogRect{int16_t(kAlertHeight - 36), int16_t(kAlertWidth - 90), int16_t(kAlertHeight - 16),
                         int16_t(kAlertWidth - 20)};
    ok.text = "OK";
    d.model.items.push_back(ok);
    d.model.items.push_back(statictext(DialogRect{16, 84, 34, int16_t(kAlertWidth - 20)}, title));
    d.model.items.push_back(
        statictext(DialogRect{34, 84, int16_t(kAlertHeight - 44), int16_t(kAlertWidth - 20)}, info));
    // The icon item: 64 pixels square, shrunk by 16 on each side for a 32-pixel icon and by 24 for a
    // 16-pixel one, so that it fits the icon.
    const int16_t inset = width <= 16 && height <= 16 ? 24 : 16;
    DialogItem pict;
    pict.type = kItemUser | 0x80;
    pict.rect =
        DialogRect{int16_t(16 + inset), int16_t(10 + inset), int16_t(80 - inset), int16_t(74 - inset)};
    d.model.items.push_back(pict);
    d.drawing = drawicon;
    d.drawcontext = &shown;
    // Until OK (Return, Enter) or Escape dismisses it; whatever was done, nothing changed.
    int16_t item;
    do item = pellamy::modalinfodialog(&d, nullptr, nullptr);
    while (item != kAlertOK && item != pellamy::kInfoCancel);
    DisposeHandle(icon);
    return 1;
}
