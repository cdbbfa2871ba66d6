// The least text engine; see plaintextRT.h.
#include "runtime/textengine/plaintextRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr uint8_t kReturn = 13;
// weconfigure's features as the least engine keeps them.
constexpr int16_t kFeatureReadOnly = 5;

struct Instance {
    LongRect dest{}, view{};
    GrafPtr port = 0;
    std::vector<uint8_t> text;
    int32_t selstart = 0, selend = 0;
    WETextStyle style{3, 0, 0, 12, {0, 0, 0}};  // the application font, 12 points, black
    int8_t alignment = 0;                       // 0 left (and default), 1 centre, -1 right
    bool dontwrap = false;
    bool erase = true;
    uint32_t features = 0;
    std::map<OSType, int32_t> userinfo;
    Handle texthandle = nilhandle;  // the text as a handle, made when asked for
};

class PlainTextEngine final : public TextEngineSeam {
  public:
    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t, WEReference* out) override {
        const WEReference we = next_++;
        Instance& in = instances_[we];
        in.dest = *dest;
        in.view = *view;
        *out = we;
        return 0;
    }
    void WEDispose(WEReference we) override {
        if (Instance* in = find(we); in && in->texthandle) DisposeHandle(in->texthandle);
        instances_.erase(we);
    }
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override {
        Instance* in = find(we);
        if (!in || feature < 0 || feature > 31) return 0;
        const uint32_t bit = 1u << feature;
        const int16_t was = (in->features & bit) ? 1 : 0;
        if (action == weBitSet) in->features |= bit;
        if (action == weBitClear) in->features &= ~bit;
        return was;
    }
    void WESetPort(GrafPtr port, WEReference we) override {
        if (Instance* in = find(we)) in->port = port;
    }
    GrafPtr WEGetPort(WEReference we) override {
        const Instance* in = find(we);
        return in ? in->port : 0;
    }
    void WESetErase(bool erase, WEReference we) override {
        if (Instance* in = find(we)) in->erase = erase;
    }

    int32_t WEGetTextLength(WEReference we) override {
        const Instance* in = find(we);
        return in ? int32_t(in->text.size()) : 0;
    }
    // The instance keeps the handle: it holds the text as it was when last asked for.
    Handle WEGetText(WEReference we) override {
        Instance* in = find(we);
        if (!in) return nilhandle;
        if (!in->texthandle) in->texthandle = NewHandle(0);
        SetHandleSize(in->texthandle, Size(in->text.size()));
        if (MemError() != 0) return nilhandle;
        if (!in->text.empty()) std::memcpy(HandlePtr(in->texthandle), in->text.data(), in->text.size());
        return in->texthandle;
    }
    // The one style is continuous over any range.
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override {
        const Instance* in = find(we);
        if (!in) return false;
        *style = in->style;
        return true;
    }
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override {
        const Instance* in = find(we);
        *start = in ? in->selstart : 0;
        *end = in ? in->selend : 0;
    }
    void WESetSelection(int32_t start, int32_t end, WEReference we) override {
        Instance* in = find(we);
        if (!in) return;
        const int32_t n = int32_t(in->text.size());
        in->selstart = std::clamp(std::min(start, end), 0, n);
        in->selend = std::clamp(std::max(start, end), 0, n);
    }
    OSErr WEDelete(WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        in->text.erase(in->text.begin() + in->selstart, in->text.begin() + in->selend);
        in->selend = in->selstart;
        return 0;
    }
    OSErr WEInsert(const void* text, int32_t length, WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        WEDelete(we);
        const uint8_t* p = static_cast<const uint8_t*>(text);
        if (length > 0) in->text.insert(in->text.begin() + in->selstart, p, p + length);
        in->selstart = in->selend = in->selstart + std::max(length, int32_t(0));
        return 0;
    }
    // Takes the characters and disposes of the handle: the instance owns it from here on.
    OSErr WEUseText(Handle text, WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        in->text.clear();
        if (HandleValid(text)) {
            const uint8_t* p = HandlePtr(text);
            in->text.assign(p, p + GetHandleSize(text));
            DisposeHandle(text);
        }
        in->selstart = in->selend = 0;
        return 0;
    }
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        if (mode & weDoFont) in->style.tsFont = style->tsFont;
        if (mode & weDoFace) in->style.tsFace = style->tsFace;
        if (mode & weDoSize) in->style.tsSize = style->tsSize;
        if (mode & weDoColor) in->style.tsColor = style->tsColor;
        return 0;
    }
    // The first run's style stands for the whole text (a 16-bit count, then 20-byte elements).
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        if (!HandleValid(styles) || GetHandleSize(styles) < Size(2 + sizeof(StyleElement))) return 0;
        int16_t count;
        std::memcpy(&count, HandlePtr(styles), 2);
        if (count < 1) return 0;
        StyleElement e;
        std::memcpy(&e, HandlePtr(styles) + 2, sizeof e);
        in->style = WETextStyle{e.font, e.face, 0, e.size, {e.red, e.green, e.blue}};
        return 0;
    }
    void WESetAlignment(int8_t alignment, WEReference we) override {
        if (Instance* in = find(we)) in->alignment = alignment;
    }
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override {
        const Instance* in = find(we);
        if (!in) return false;
        *style = in->style;
        return true;
    }
    void WEGetDestRect(LongRect* r, WEReference we) override {
        const Instance* in = find(we);
        *r = in ? in->dest : LongRect{};
    }
    void WESetDestRect(const LongRect* r, WEReference we) override {
        if (Instance* in = find(we)) in->dest = *r;
    }
    void WEGetViewRect(LongRect* r, WEReference we) override {
        const Instance* in = find(we);
        *r = in ? in->view : LongRect{};
    }
    void WESetViewRect(const LongRect* r, WEReference we) override {
        if (Instance* in = find(we)) in->view = *r;
    }
    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override {
        Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        in->userinfo[tag] = value;
        return 0;
    }
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override {
        const Instance* in = find(we);
        if (!in) return weNoInstanceErr;
        auto it = in->userinfo.find(tag);
        if (it == in->userinfo.end()) return weNoInstanceErr;
        *value = it->second;
        return 0;
    }
    void weconfigure(bool dontwrap, bool, bool, bool readonly, bool, WEReference we) override {
        Instance* in = find(we);
        if (!in) return;
        in->dontwrap = dontwrap;
        WEFeatureFlag(kFeatureReadOnly, readonly ? weBitSet : weBitClear, we);
    }
    void SetDontWrapFlag(WEReference we, bool flag) override {
        if (Instance* in = find(we)) in->dontwrap = flag;
    }

    void WEUpdate(RgnHandle region, WEReference we) override;

  private:
    Instance* find(WEReference we) {
        auto it = instances_.find(we);
        return it == instances_.end() ? nullptr : &it->second;
    }
    const Instance* find(WEReference we) const {
        auto it = instances_.find(we);
        return it == instances_.end() ? nullptr : &it->second;
    }
    std::map<WEReference, Instance> instances_;
    WEReference next_ = 0x8000;
};

// The lines of the text: [start, end) ranges, broken at returns and, when wrapping, after the last
// space that keeps the line within the width (a word longer than the width is broken where it no
// longer fits).
std::vector<std::pair<int32_t, int32_t>> breaklines(const std::vector<uint8_t>& text, int32_t width,
                                                    bool wrap) {
    std::vector<std::pair<int32_t, int32_t>> lines;
    const int32_t n = int32_t(text.size());
    int32_t start = 0;
    while (start <= n) {
        int32_t end = start;
        while (end < n && text[size_t(end)] != kReturn) end++;
        // The paragraph [start, end) is wrapped into lines.
        int32_t from = start;
        while (wrap && from < end) {
            int32_t fit = from, lastspace = -1;
            while (fit < end && TextWidth(text.data(), int16_t(from), int16_t(fit + 1 - from)) <= width) {
                if (text[size_t(fit)] == ' ') lastspace = fit;
                fit++;
            }
            if (fit >= end) break;
            int32_t cut = lastspace >= from ? lastspace + 1 : std::max(fit, from + 1);
            lines.emplace_back(from, cut);
            from = cut;
        }
        lines.emplace_back(from, end);
        if (end >= n) break;
        start = end + 1;
    }
    return lines;
}

void PlainTextEngine::WEUpdate(RgnHandle region, WEReference we) {
    Instance* in = find(we);
    if (!in || (in->features & (1u << weFInhibitRedraw))) return;
    GrafPtr saved;
    GetPort(&saved);
    if (in->port) SetPort(in->port);
    const Rect dest{int16_t(in->dest.top), int16_t(in->dest.left), int16_t(in->dest.bottom),
                    int16_t(in->dest.right)};
    // Clip to the destination (and the region), keeping the port's own clip.
    RgnHandle oldclip = NewRgn(), clip = NewRgn();
    GetClip(oldclip);
    RectRgn(clip, &dest);
    if (region) SectRgn(clip, region, clip);
    SectRgn(clip, oldclip, clip);
    SetClip(clip);
    if (in->erase) EraseRect(&dest);
    TextFont(in->style.tsFont);
    TextSize(in->style.tsSize);
    TextFace(in->style.tsFace);
    TextMode(srcOr);
    RGBForeColor(&in->style.tsColor);
    FontInfo fi;
    GetFontInfo(&fi);
    const int16_t lineheight = int16_t(fi.ascent + fi.descent + fi.leading);
    const int32_t width = dest.right - dest.left;
    int32_t v = dest.top + fi.ascent;
    for (const auto& [a, b] : breaklines(in->text, width, !in->dontwrap)) {
        if (v - fi.ascent >= dest.bottom) break;
        int32_t e = b;
        while (e > a && in->text[size_t(e - 1)] == ' ') e--;  // trailing spaces take no room
        const int16_t count = int16_t(e - a);
        const int16_t w = count > 0 ? TextWidth(in->text.data(), int16_t(a), count) : int16_t(0);
        int32_t h = dest.left;
        if (in->alignment == 1) h = dest.left + (width - w) / 2;
        if (in->alignment == -1) h = dest.right - w;
        MoveTo(int16_t(h), int16_t(v));
        if (count > 0) DrawText(in->text.data(), int16_t(a), count);
        v += lineheight;
    }
    SetClip(oldclip);
    DisposeRgn(oldclip);
    DisposeRgn(clip);
    SetPort(saved);
}

}  // namespace

TextEngineSeam& plaintextengine() {
    static PlainTextEngine engine;
    return engine;
}
