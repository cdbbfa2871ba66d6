// Control fonts and pop-up menus of native controls (see controlfontRT.h).
#include "runtime/rendering/controlfontRT.h"

#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/ResourceFiles.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kSystemFontNumber = 0, kApplicationFontNumber = 1;
// Sizes of zero and below are codes, not points. GetFontSize replaces 0 and -1 with a theme font
// or a point size, and -2 only for the system font.
constexpr int16_t kSizeDefault = 0, kSizeSmall = -1, kSizeMini = -2;
constexpr int16_t kAppFontSize = 12, kSmallFontSize = 10, kSystemFontSize = 12;
constexpr uint8_t kBoldFace = 1;
constexpr uint8_t kIconMarker = 0xA0;
// The private bytes that stand for characters shown as typed while an item passes the metacharacter
// reading.
constexpr uint8_t kShownSlash = 1, kShownCaret = 2, kShownLess = 3, kShownBang = 4, kShownParen = 5;

// Makes a Pascal string, with the length in byte 0, and returns it so that the call can stand as
// an argument. The text must have at most 255 characters, as the length is kept in one byte.
Str255& pname(Str255& s, const char* text) {
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    return s;
}

// SmallIcon asks this about the byte before a marker. A yes means that the marker value is the
// second half of a two-byte character and must stay in the text.
bool leadbyte(uint8_t c) {
    return (c >= 0x81 && c <= 0x84) || (c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEA) ||
           (c >= 0xED && c <= 0xEE) || (c >= 0xFA && c <= 0xFB);
}

// The text of a user property of the spot, or nil.
Handle proptext(const SpotRecord* spot, const char* name) {
    Str255 n;
    Handle h{};
    // Any error from the lookup counts as no property, so callers only have to test for nil.
    if (prophandutil(spotuserprops(spot), pname(n, name), &h) != 0) return Handle{};
    return h;
}

std::string fontname(int16_t font) {
    Str255 n;
    GetFontName(font, n);
    return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
}

// Pairs of a letter and its QuickDraw face bit, which applymeta reads two bytes at a time.
constexpr uint8_t kStyleOf[] = {'B', 1, 'I', 2, 'U', 4, 'O', 8, 'S', 16};

// Applies the metacharacters of one item appended as the menu's last item.
void applymeta(MenuRef menu, int16_t item, std::string s) {
    const size_t n = s.size();
    // This comes before the loop, so that once the parenthesis is gone, a position of 0 below
    // means the first character of the real text.
    if (n && s[0] == '(') {
        DisableMenuItem(menu, item);
        s.erase(0, 1);
    }
    // A code needs a character after it, so a lone one at the end stays as text. After an erase i
    // is not moved, because the next character has slid into its place, and the size is read
    // afresh on each turn. "Open<B" becomes "Open" in bold.
    for (size_t i = 0; i + 1 < s.size();) {
        if (s[i] == '<') {
            uint8_t style = 0;
            for (size_t k = 0; k < sizeof kStyleOf; k += 2)
                if (uint8_t(s[i + 1]) == kStyleOf[k]) style = kStyleOf[k + 1];
            if (style) {
                SetItemStyle(menu, item, style);
                s.erase(i, 2);
                continue;
            }
        }
        // A mark counts only as the first or the last pair: both "!*Open" and "Open!*" give "Open"
        // marked with "*". A "^" pair in these places is taken out of the text without a call.
        if ((s[i] == '!' || s[i] == '^') && (i == 0 || i + 2 == s.size())) {
            if (s[i] == '!') SetItemMark(menu, item, uint8_t(s[i + 1]));
            s.erase(i, 2);
            continue;
        }
        i++;
    }
    Str255 t;
    t[0] = uint8_t(std::min<size_t>(s.size(), 255));
    std::memcpy(t + 1, s.data(), t[0]);
    // The characters shown as typed come back.
    for (int k = 1; k <= t[0]; k++) {
        static constexpr char kBack[] = {0, '/', '^', '<', '!', '('};
        if (t[k] >= kShownSlash && t[k] <= kShownParen) t[k] = uint8_t(kBack[t[k]]);
    }
    SetMenuItemText(menu, item, t);
}

// Appends the names of the resources a "popupData" of the resource form lists, each shown as it is
// named; false for any other value.
bool appendresourcenames(MenuRef menu, Handle data) {
    std::vector<std::string> names;
    // The refusal comes before anything is appended, so populateMenu can still read the same data
    // as plain items into an empty menu.
    if (!popupresourcenames(data, &names)) return false;
    for (const std::string& n : names) {
        Str255 item, placeholder;
        item[0] = uint8_t(std::min<size_t>(n.size(), 255));
        std::memcpy(item + 1, n.data(), item[0]);
        // AppendMenu reads metacharacters in its text, while SetMenuItemText takes it as it
        // stands. A placeholder is therefore appended first and the real name set afterwards.
        AppendMenu(menu, pname(placeholder, "x"));
        SetMenuItemText(menu, CountMenuItems(menu), item);
    }
    return true;
}

}  // namespace

// Turns the size codes in r into a theme font or a point size, in place. Returns 1 when it
// replaced a code or when the font is the system or application font, and 0 for another font with
// a size of its own. OverrideControlFont looks up a remembered font name only after a 0.
int16_t GetFontSize(ControlFontStyleRec* r) {
    int16_t result = 0;
    if (r->font == kSystemFontNumber) {
        if (r->size == kSizeDefault) {
            // The theme font brings its own size, so only the font bit stays in flags and the zero
            // size is not applied.
            r->font = kControlFontBigSystemFont, r->flags = kControlUseFontMask;
            return 1;
        }
        if (r->size == kSizeSmall) {
            // A plain bold face picks the small bold theme font, and the bold bit is then cleared
            // so that it is not applied twice. An italic face, 2, keeps the ordinary small font,
            // and the face bit in flags makes the italic count.
            r->font = r->style == kBoldFace ? kControlFontSmallBoldSystemFont : kControlFontSmallSystemFont;
            r->flags = kControlUseFontMask;
            if (r->style) {
                r->style = int16_t(r->style & ~kBoldFace);
                r->flags = kControlUseFontMask | kControlUseFaceMask;
            }
            return 1;
        }
        if (r->size == kSizeMini) {
            r->font = kControlFontMiniSystemFont, r->flags = kControlUseFontMask;
            return 1;
        }
        result = 1;
    } else if (r->font == kApplicationFontNumber) {
        if (r->size == kSizeDefault || r->size == kSizeSmall) {
            r->size = r->size == kSizeDefault ? kAppFontSize : kSmallFontSize;
            return 1;
        }
        result = 1;
    }
    // The system and application fonts are recognised both by the numbers 0 and 1 and by the real
    // font numbers behind them.
    const bool systemorapp = r->font == kSystemFontNumber || r->font == kApplicationFontNumber ||
                             r->font == GetSysFont() || r->font == GetAppFont();
    if (r->size == kSizeDefault) {
        r->size = systemorapp && (r->font == kSystemFontNumber || r->font == GetSysFont()) ? kSystemFontSize
                                                                                           : kAppFontSize;
        return 1;
    }
    if (r->size == kSizeSmall) {
        r->size = kSmallFontSize;
        return 1;
    }
    return systemorapp ? int16_t(1) : result;
}

void OverrideControlFont(SpotRecord* spot, ControlFontStyleRec* r) {
    // "__textFont" is made where a script or the user gives the spot a font (the text setter), which
    // marks the spot's record changed; drawing only reads it, so that showing a card leaves an
    // unchanged project unchanged.
    const Handle aqua = proptext(spot, "aquaFont");
    const Handle remembered = proptext(spot, "__textFont");
    if (aqua) {
        // The font's name, then its size, separated by commas, returns or tabs.
        const std::string a = handletext(aqua);
        // "Geneva,14" is cut at 6 into the name and the size 14. With no separator the whole text
        // is the name and the size in r stays as it was.
        const size_t cut = a.find_first_of(",\r\t");
        const std::string name = a.substr(0, cut);
        Str255 n;
        n[0] = uint8_t(std::min<size_t>(name.size(), 255));
        std::memcpy(n + 1, name.data(), n[0]);
        int16_t font = 0;
        // GetFNum gives 0 for a name it does not know, and 0 is the system font.
        GetFNum(n, &font);
        r->font = font;
        setspottextfont(spot, font);
        if (cut != std::string::npos) {
            const std::string rest = a.substr(cut + 1);
            // Only the text up to the next separator is read, and atoi gives 0 where there is no
            // number.
            const int size = std::atoi(rest.substr(0, rest.find_first_of(",\r\t")).c_str());
            r->size = int16_t(size);
            setspottextsize(spot, int16_t(size));
        }
    } else if (GetFontSize(r) == 0 && remembered) {
        // GetFontSize has to stay first in the condition above, as it must adjust r even when no
        // name is remembered. A remembered name that is found outranks the font number in r; when
        // it is not found, the number stands.
        const std::string name = handletext(remembered);
        Str255 n;
        n[0] = uint8_t(std::min<size_t>(name.size(), 255));
        std::memcpy(n + 1, name.data(), n[0]);
        int16_t font = 0;
        GetFNum(n, &font);
        if (font) r->font = font;
    }
    // Theme fonts have negative numbers and the system font is 0, so neither replaces the
    // remembered name.
    if (remembered && r->font > 0) sethandletext(remembered, fontname(r->font));
}

// Looks for a marker byte followed by an icon digit and cuts the item there. "Cut", the marker and
// "3" have length 5; the marker is at 4, so icon becomes 3 and the length 3. Without a marker icon
// is left untouched, so the caller has to set it beforehand.
bool SmallIcon(StringPtr item, int16_t* icon) {
    const int n = item[0];
    if (!n) return false;
    for (int p = 1; p <= n; p++) {
        if (item[p] != kIconMarker) continue;
        if (p > 1 && leadbyte(item[p - 1])) continue;
        *icon = p < n ? int16_t(item[p + 1] - '0') : int16_t(0);
        // Shortening the length byte cuts the item in place, so the marker and all that follows it
        // are gone even when the result is false.
        item[0] = uint8_t(p - 1);
        return *icon > 0;
    }
    return false;
}

void AppendSanitizedItems(MenuRef menu, Handle h) {
    const std::string all = handletext(h);
    size_t start = 0;
    // Items end at a semicolon or a return. Empty ones are skipped, so two separators in a row add
    // nothing and item numbers count only what is appended.
    while (start <= all.size()) {
        size_t end = all.find_first_of(";\r", start);
        if (end == std::string::npos) end = all.size();
        std::string item = all.substr(start, end - start);
        start = end + 1;
        if (const size_t nul = item.find('\0'); nul != std::string::npos) item.resize(nul);
        if (item.empty()) continue;
        if (item.size() > 255) item.resize(255);
        // The characters that show as typed are put aside first.
        const size_t n = item.size();
        // Each shown character is swapped for one private byte, so n and the positions stay valid
        // during the loop. In "2^10" the "^" is at 1 and 1 + 2 is not 4, so it is shown as typed.
        // In "Stop(now)" the parenthesis is shown because it is not first.
        for (size_t i = 0; i < n; i++) {
            const char c = item[i];
            const bool edge = i == 0 || i + 2 == n;
            const char next = i + 1 < n ? item[i + 1] : '\0';
            if (c == '/') item[i] = char(kShownSlash);
            if (c == '^' && !(edge && uint8_t(next) > '/' && next != ';' && next != '<'))
                item[i] = char(kShownCaret);
            if (c == '<' && !(next == 'B' || next == 'O' || next == 'I' || next == 'S' || next == 'U'))
                item[i] = char(kShownLess);
            if (c == '!' && !edge) item[i] = char(kShownBang);
            if (c == '(' && i != 0) item[i] = char(kShownParen);
        }
        Str255 s;
        s[0] = uint8_t(item.size());
        std::memcpy(s + 1, item.data(), s[0]);
        // SmallIcon may leave this untouched, and the test below relies on 0 meaning no icon.
        int16_t icon = 0;
        SmallIcon(s, &icon);
        Str255 placeholder;
        pname(placeholder, "x");
        AppendMenu(menu, placeholder);
        const int16_t at = CountMenuItems(menu);
        // The text goes through applymeta instead of AppendMenu, which would give its own reading
        // to the characters.
        applymeta(menu, at, std::string(reinterpret_cast<const char*>(s + 1), s[0]));
        if (icon > 0) SetItemCmd(menu, at, 0x1E);
        if (start > all.size()) break;
    }
}

// Builds the menu from the "popupData" property and chooses its first selection. The outputs are
// preset, so a return of 0 leaves a selection of 1 and a menu id of 0.
MenuRef populateMenu(SpotRecord* spot, ConstStr255Param title, int16_t* selected, MenuID* menuID) {
    *selected = 1;
    *menuID = 0;
    const Handle data = proptext(spot, "popupData");
    if (!data || GetHandleSize(data) == 0) return 0;
    // Takes the first id from kFirstControlMenuID upwards that no menu in the menu list uses.
    MenuID id = kFirstControlMenuID;
    while (GetMenuHandle(id)) id++;
    const MenuRef menu = NewMenu(id, title);
    if (!menu) return 0;
    *menuID = id;
    // The resource form lists its resources' names; any other value is items.
    if (!appendresourcenames(menu, data)) AppendSanitizedItems(menu, data);
    const int16_t count = CountMenuItems(menu);
    // Here the selection comes from the stored control value, and the spot's name is made to
    // follow it. The name is written only when the value is in 1..count, and a spot without a name
    // handle is given one first.
    if ((spotflags(spot) & spotflagpercardhilite) && spottype(spot) != buttonsearchfield) {
        *selected = peek16(spot, spotcontrolvalueoff);
        if (*selected >= 1 && *selected <= count) {
            Str255 t;
            GetMenuItemText(menu, *selected, t);
            Handle name = spotname(spot);
            if (!validhandle(name)) {
                name = DebugNewHandle(0);
                setspotname(spot, name);
            }
            sethandletext(name, std::string(reinterpret_cast<const char*>(t + 1), t[0]));
        }
    } else if (title && title[0]) {
        // The first item whose text equals the title wins when there are duplicates. With no match
        // the selection stays 1.
        for (int16_t i = 1; i <= count; i++) {
            Str255 t;
            GetMenuItemText(menu, i, t);
            if (myequalstring(t, title)) {
                *selected = i;
                break;
            }
        }
    }
    return menu;
}

namespace {

// The memory asked of the purge before an icon picture is made: for a project icon, and for one from
// the application's resources.
constexpr int32_t kIconPictRoom = 8192, kIconResourcePictRoom = 1024;

// The picture of the 128 bytes of a black-and-white icon: plotted into a 32 by 32 world on white, faded
// for a disabled spot.
PicHandle iconpicture(const SpotRecord* spot, const uint8_t* bits) {
    const Rect frame{0, 0, kIconPictSide, kIconPictSide};
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &frame, nilhandle, 0, 0) != noErr || !world) return nilhandle;
    // From here on each way out has to dispose of the world.
    if (!LockPixels(GetGWorldPixMap(world))) {
        DisposeGWorld(world);
        return nilhandle;
    }
    // The current port is saved because clipping, erasing and plotting act on whichever port is
    // set. It is put back before the picture is made.
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    SetGWorld(world, GDHandle{});
    ClipRect(&frame);
    EraseRect(&frame);
    IconImage im;
    im.width = im.height = kIconPictSide;
    // Zero pixels are transparent, so the white laid down by EraseRect shows wherever the icon has
    // no bit.
    im.argb.assign(size_t(kIconPictSide) * kIconPictSide, 0);
    // Each row takes 4 bytes, with the leftmost pixel in the highest bit. For x = 10 and y = 1
    // that is byte 5 and mask 0x20.
    for (int32_t y = 0; y < kIconPictSide; y++)
        for (int32_t x = 0; x < kIconPictSide; x++)
            if (bits[y * 4 + x / 8] & (0x80 >> (x % 8))) im.argb[size_t(y * kIconPictSide + x)] = 0xFF000000;
    PlotIconImage(&im, &frame, spothasflag(spot, spotflagdisabled) ? kTransformDisabled : kTransformNone);
    SetGWorld(saved, device);
    // The picture is taken while the world still exists and its pixels are locked.
    const PicHandle picture = PictFromWorld(world);
    UnlockPixels(GetGWorldPixMap(world));
    DisposeGWorld(world);
    return picture;
}

}  // namespace

PicHandle GetIconAsPICT(const SpotRecord* spot) {
    if (!spot || nomemory(kIconPictRoom)) return nilhandle;
    uint8_t bits[kBWIconBytes] = {};
    if (!geticon(spoticonid(spot), bits)) return nilhandle;
    return iconpicture(spot, bits);
}

PicHandle GetIconResourceAsPICT(const SpotRecord* spot) {
    if (!spot || nomemory(kIconResourcePictRoom)) return nilhandle;
    // Resource ids are signed 16-bit numbers, so only the low half of the icon id is used: 65535
    // asks for -1.
    const Handle res = GetChainResource(FourCC("ICON"), int16_t(spoticonid(spot) & 0xFFFF));
    if (!res) return nilhandle;
    uint8_t bits[kBWIconBytes];
    // The bits are copied out before the resource is disposed of, and the picture is then made
    // from the copy alone.
    const bool ok = ReadBWIcon(HandlePtr(res), int32_t(GetHandleSize(res)), bits) == noErr;
    DisposeHandle(res);
    return ok ? iconpicture(spot, bits) : nilhandle;
}

namespace {

// The window style whose controls keep the theme's font.
constexpr int16_t kMetalWindowStyle = 11;

int16_t currentwindowstyle() {
    const Handle w = mainglobals.appshell.currwind.windata;
    // A missing window, or a block too small for a WindObject, gives style 0. That is not the
    // metal style, so setcontrolfont carries on.
    if (!validhandle(w) || GetHandleSize(w) < Size(sizeof(WindObject))) return 0;
    return peek16(HandlePtr(w), offsetof(WindObject, style));
}

}  // namespace

void setcontrolfont(SpotRecord* spot) {
    if (!spot) return;
    const ControlRef control = ControlRef(uint32_t(peek32(spot, spotcontroloff)));
    if (!IsValidControlHandle(control) || currentwindowstyle() == kMetalWindowStyle) return;
    // Starts from the spot's own font, size and face with all three marked as given.
    // OverrideControlFont may then change the values and narrow the flags before the control sees
    // them.
    ControlFontStyleRec r{int16_t(kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask),
                          spottextfont(spot), spottextsize(spot), spottextface(spot)};
    OverrideControlFont(spot, &r);
    SetControlFontStyle(control, &r);
    if (spottype(spot) != buttonradio) return;
    uint16_t count = 0;
    CountSubControls(control, &count);
    // The buttons inside a radio group are controls of their own and are given the same style one
    // by one. Their index starts at 1, and count stays 0 if the call above cannot fill it.
    for (uint16_t k = 1; k <= count; k++) {
        ControlRef sub = 0;
        if (GetIndexedSubControl(control, k, &sub) == noErr) SetControlFontStyle(sub, &r);
    }
}

void controlfontfor(ControlRef control, int16_t* font, int16_t* size, uint8_t* face) {
    GetControlTextStyle(control, font, size, face);
}

// Scales the control's icon or picture to fit the box and hands it over as pixels. Without a
// graphic, or when nothing is left after scaling, it sends an empty value instead.
void setcontentimage(ControlRef control, const Rect* box) {
    if (!IsValidControlHandle(control)) return;
    IconImage icon;
    PicHandle picture = nilhandle;
    Rect frame{};
    const bool has = contentgraphic(control, &icon, &picture);
    if (has && picture)
        QDGetPictureBounds(picture, &frame);
    else if (has)
        frame = Rect{0, 0, icon.height, icon.width};
    // The natural size, scaled down to the room the box leaves.
    int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int32_t roomw = std::min<int32_t>(box->right - box->left - 2 * kContentImageInset,
                                            kControlContentImageMaxSide),
                  roomh = std::min<int32_t>(box->bottom - box->top - 2 * kContentImageInset,
                                            kControlContentImageMaxSide);
    // The height is worked out before w changes, as it needs the old width. An image of 100 by 200
    // in a room of 50 by 40 first becomes 50 by 100, then 20 by 40. A smaller image is not
    // enlarged.
    if (w > roomw && w > 0) h = h * roomw / w, w = roomw;
    if (h > roomh && h > 0) w = w * roomh / h, h = roomh;
    // A box narrower than its insets gives a size of zero or less, and so can rounding: 200 by 2
    // in a room 50 wide gets the height 2 * 50 / 200 = 0.
    if (!has || w <= 0 || h <= 0) {
        SetControlData(control, 0, kControlContentImageTag, 0, nullptr);
        return;
    }
    // The white matters for a picture, which may not cover its whole frame. For an icon each pixel
    // is replaced: at half size, column 5 takes source column 10.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFFFFFFFFu);
    if (!picture) {
        // The icon's own premultiplied pixels, each taken from the nearest source pixel.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                pixels[size_t(y * w + x)] =
                    icon.argb[size_t((y * icon.height / h) * icon.width + x * icon.width / w)];
    } else {
        // The picture drawn on white into a world over the pixels, which are opaque (0xAARRGGBB).
        GWorldPtr world = 0;
        const Rect bounds{0, 0, int16_t(h), int16_t(w)};
        // The world draws straight into the memory of pixels, so the vector must not be resized
        // until the world is disposed of. A row is w * 4 bytes, with no padding.
        if (NewGWorldFromPtr(&world, 32, &bounds, nilhandle, GDHandle{}, 0,
                             reinterpret_cast<uint8_t*>(pixels.data()), int32_t(w * 4)) == noErr) {
            CGrafPtr savedport = 0;
            GDHandle saveddevice{};
            GetGWorld(&savedport, &saveddevice);
            SetGWorld(world, GDHandle{});
            DrawPicture(picture, &bounds);
            SetGWorld(savedport, saveddevice);
            DisposeGWorld(world);
        }
        // Drawing may leave anything in the top byte, so each pixel is made opaque here.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
    }
    // The value is a 2-byte width, a 2-byte height and then 4 bytes for each pixel, row by row. An
    // image of 50 by 25 takes 4 + 1250 * 4 = 5004 bytes.
    std::vector<uint8_t> bytes(4 + pixels.size() * 4);
    const int16_t width = int16_t(w), height = int16_t(h);
    std::memcpy(bytes.data(), &width, 2);
    std::memcpy(bytes.data() + 2, &height, 2);
    std::memcpy(bytes.data() + 4, pixels.data(), pixels.size() * 4);
    SetControlData(control, 0, kControlContentImageTag, int32_t(bytes.size()), bytes.data());
}
