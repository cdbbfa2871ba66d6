// Help tags of controls (see HelpTags.h).
#include "platform/toolbox/HelpTags.h"
#include "platform/toolbox/LayerState.h"

#include "platform/resources/Resources.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <cstring>

namespace {

// Finds a control by id, treating one whose owner window is no longer valid as missing, so callers
// test only for null. The pointer leads into the registry's own entry, so writes through it change
// the control itself.
PlatToolboxState::Control* control(ControlRef ref) {
    auto& controls = plattoolbox.controls.get().controls;
    auto it = controls.find(ref);
    if (it == controls.end() || !IsValidWindowRef(it->second.owner)) return nullptr;
    return &it->second;
}

// A content's text: its own string or its string-list item; empty for none.
std::string contenttext(const HMHelpContent& c) {
    // Zeroed so that a content kind handled by neither branch keeps length byte 0 and gives an
    // empty string.
    Str255 s{};
    if (c.contentType == kHMPascalStrContent)
        std::memcpy(s, c.tagString, size_t(c.tagString[0]) + 1);
    else if (c.contentType == kHMStrResContent)
        GetIndString(s, c.tagStringRes.hmmResID, c.tagStringRes.hmmIndex);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Top and left edges are in, bottom and right are out: for top 20 and bottom 50, v = 20 hits and v
// = 50 misses. An empty rectangle holds no point.
bool inside(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

}  // namespace

OSStatus HMInstallControlContentCallback(ControlRef ref, HMControlContentProcPtr proc) {
    PlatToolboxState::Control* c = control(ref);
    if (!c) return errInvalidControl;
    c->helpcontent = proc;
    return noErr;
}

// Writes `*proc` even on failure, as null, so `proc` itself must not be null.
OSStatus HMGetControlContentCallback(ControlRef ref, HMControlContentProcPtr* proc) {
    const PlatToolboxState::Control* c = control(ref);
    *proc = c ? c->helpcontent : nullptr;
    return c ? noErr : errInvalidControl;
}

// Only stores the setting; HMTagAtPoint reads it at each call, so a change counts from the next
// query.
OSStatus HMSetHelpTagsDisplayed(bool displayed) {
    plattoolbox.helptags.displayed = displayed;
    return noErr;
}

bool HMAreHelpTagsDisplayed() {
    return plattoolbox.helptags.displayed;
}

OSStatus HMSetTagDelay(uint32_t milliseconds) {
    plattoolbox.helptags.delay = milliseconds;
    return noErr;
}

uint32_t HMGetTagDelay() {
    return plattoolbox.helptags.delay;
}

bool HMTagAtPoint(WindowRef window, Point where, std::string* text, Rect* hot) {
    if (!HMAreHelpTagsDisplayed() || !IsValidWindowRef(window)) return false;
    const Rect bounds = WindowBounds(window);
    // Points are built v first: local (35, 100) in a window at top 100, left 100 becomes global
    // (135, 200).
    const Point global{int16_t(where.v + bounds.top), int16_t(where.h + bounds.left)};
    // The topmost first: later controls lie over earlier ones.
    const auto& controls = plattoolbox.controls.get().controls;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const PlatToolboxState::Control& c = it->second;
        if (c.owner != window || !c.visible || !c.helpcontent || !inside(where, c.bounds)) continue;
        HMHelpContentRec content{};
        content.version = kMacHelpVersion;
        // Preset so that a procedure returning noErr without touching the flag counts as having no
        // tag, and the search goes on to the control beneath.
        int16_t provided = kHMContentNotProvided;
        if (c.helpcontent(it->first, global, kHMSupplyContent, &provided, &content) != noErr) return false;
        if (provided == kHMContentNotProvidedDontPropagate) return false;
        if (provided != kHMContentProvided) continue;
        *text = contenttext(content.content[kHMMinimumContentIndex]);
        // An empty text ends the search instead of trying lower controls; `*text` is then already
        // overwritten, while `*hot` is untouched.
        if (text->empty()) return false;
        // The procedure answers in global coordinates, so the window's origin is taken off again:
        // global top 120 in a window at top 100 gives 20.
        const Rect& r = content.absHotRect;
        *hot = Rect{int16_t(r.top - bounds.top), int16_t(r.left - bounds.left),
                    int16_t(r.bottom - bounds.top), int16_t(r.right - bounds.left)};
        return true;
    }
    return false;
}
