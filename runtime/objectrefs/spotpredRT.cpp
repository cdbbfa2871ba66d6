// Spot record predicates and field text-engine helpers (see spotpredRT.h).
#include "runtime/objectrefs/spotpredRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace {

int16_t styleof(const uint8_t* spot) {
    return peek16(spot, offsetof(SpotRecord, style));
}
int32_t flagsof(const uint8_t* spot) {
    return peek32(spot, offsetof(SpotRecord, flags));
}
uint8_t flags2of(const uint8_t* spot) {
    return spot[spotflags2off];
}
bool stylein(const uint8_t* spot, std::initializer_list<int16_t> styles) {
    return spot && std::find(styles.begin(), styles.end(), styleof(spot)) != styles.end();
}
bool istextfield(const uint8_t* spot) {
    return stylein(spot, {spotfield, spotscrollingfield});
}
bool texttoolchosen() {
    const WindRecord* w = windowseam().currentwindowrecord();
    return w && w->thetool == kToolText;
}
int32_t userinfo(WEReference we, OSType tag) {
    int32_t v = 0;
    if (!we || textengine().WEGetUserInfo(tag, &v, we) != 0) return 0;
    return v;
}

}  // namespace

int16_t isversion4spot(const uint8_t* spot) {
    if (!spot || spot == reinterpret_cast<const uint8_t*>(-1)) return 0;
    return peek16(spot, offsetof(SpotRecord, kind)) == spotbutton && (flagsof(spot) & spotflagversion4);
}

int16_t hascontentype(const uint8_t* spot) {
    return stylein(spot, {buttonbevel, buttonround, buttontabs, buttonimagewell});
}

int16_t hasize(const uint8_t* spot) {
    return stylein(spot, {buttonradio, buttoncheckbox, buttonround, buttonslider, buttontabs,
                          buttondisclosure, buttonscrollbar, buttonprogressbar, buttonindeterminatebar,
                          buttonpopuparrow, buttoncombobox, buttonsearchfield});
}

int16_t hasorientation(const uint8_t* spot) {
    return stylein(spot, {buttonslider, buttontabs, buttonpopuparrow});
}

int16_t hasbarsize(const uint8_t* spot) {
    return stylein(spot, {spotscrollingfield, spotscrollinglist});
}

int16_t islist(const uint8_t* spot) {
    return stylein(spot, {spotlistfield, spotscrollinglist}) && !texttoolchosen();
}

int16_t istable(const uint8_t* spot) {
    return islist(spot) && (flagsof(spot) & spotflagmulticolumn);
}

int16_t fieldcanscroll(const uint8_t* spot) {
    if (!spot) return 0;
    return styleof(spot) == spotscrollingfield || (styleof(spot) == spotscrollinglist && texttoolchosen());
}

int16_t fieldhasruler(const uint8_t* spot) {
    return istextfield(spot) && (flags2of(spot) & spotflag2showruler);
}

int16_t allowsobjects(const uint8_t* spot) {
    return istextfield(spot) && (flagsof(spot) & spotflagallowobjects);
}

int16_t fieldisreadonly(const uint8_t* spot) {
    return spot && (flags2of(spot) & spotflag2cantmodify);
}

int16_t fieldismonostyle(const uint8_t* spot) {
    return spot && (flags2of(spot) & spotflag2monostyle);
}

int16_t fieldnowrap(const uint8_t* spot) {
    return spot && (flagsof(spot) & spotflagdontwrap);
}

void dumpfield() {
    if (mainglobals.appshell.openfield >= 0) return;
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldchanged = 0;
}

void setdirtyflag(int16_t value) {
    mainglobals.appshell.drawdirty = value;
}

int16_t getdirtyflag() {
    return mainglobals.appshell.drawdirty;
}

int16_t controltospot(ControlRef control, Handle* spots, int16_t* index) {
    *spots = nilhandle;
    *index = -1;
    ListSeam& l = listseam();
    if (!control || !l.IsValidControlHandle(control)) return 1;
    int32_t id = 0;
    uint32_t list = 0;
    if (l.GetControlProperty(control, creatorDAVA, tagSpID, 4, &id) != 0) return 1;
    if (l.GetControlProperty(control, creatorDAVA, tagSHnd, 4, &list) != 0 || list == 0) return 1;
    spots->id = list;
    const int32_t n = validhandle(*spots) ? GetHandleSize(*spots) / int32_t(sizeof(SpotRecord)) : 0;
    for (int32_t i = 0; i < n; i++) {
        if (peek32(HandlePtr(*spots) + size_t(i) * sizeof(SpotRecord), offsetof(SpotRecord, id)) == id) {
            *index = int16_t(i);
            break;
        }
    }
    return 0;
}

namespace {

WEReference keptinstance(const uint8_t* spot) {
    return istextfield(spot) ? WEReference(peek32(spot, offsetof(SpotRecord, runtime78))) : 0;
}
bool samerect(const LongRect& a, const LongRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

int16_t fldrecthaschanged(const uint8_t* spot) {
    const WEReference we = keptinstance(spot);
    if (!we) return 0;
    LongRect dest, view, old;
    fieldseam().ldestview(spot, &dest, &view);
    textengine().WEGetViewRect(&old, we);
    return !samerect(view, old);
}

void resyncwerects(uint8_t* spot) {
    resyncwerectsof(spot, keptinstance(spot));
}

void resyncwerectsof(uint8_t* spot, WEReference we) {
    if (!we) return;
    TextEngineSeam& te = textengine();
    WindowSeam& w = windowseam();
    const GrafPtr port = te.WEGetPort(we);
    if (port && w.GetPort() != port) w.SetPort(port);
    LongRect dest, view, oldview, olddest;
    fieldseam().ldestview(spot, &dest, &view);
    te.WEGetViewRect(&oldview, we);
    if (samerect(view, oldview)) return;
    te.WEGetDestRect(&olddest, we);
    Rect margins;
    fieldseam().fldmargins(spot, &margins);
    LongRect fresh{};
    fresh.left = dest.left;
    fresh.right = dest.right;
    fresh.top = view.top + margins.top;
    fresh.bottom = fresh.top + (olddest.bottom - olddest.top);
    const bool samesize = view.right - view.left == oldview.right - oldview.left &&
                          view.bottom - view.top == oldview.bottom - oldview.top;
    if (samesize && dest.right - dest.left == olddest.right - olddest.left) {
        // Only moved: the text keeps its scroll position.
        const int32_t scroll = peek32(spot, offsetof(SpotRecord, scroll72));
        fresh.top -= scroll;
        fresh.bottom -= scroll;
    }
    te.WESetViewRect(&view, we);
    te.WESetDestRect(&fresh, we);
    const Rect region{int16_t(view.top), int16_t(view.left), int16_t(view.bottom), int16_t(view.right)};
    te.WESetViewRgn(&region, we);
    if (!samesize) te.WECalText(we);
}

int16_t cleanweundos() {
    WindowSeam& w = windowseam();
    TextEngineSeam& te = textengine();
    int16_t changed = 0;
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (!r) continue;
        for (Handle list : {r->cardspots, r->backspots}) {
            if (!validhandle(list)) continue;
            const int32_t count = GetHandleSize(list) / int32_t(sizeof(SpotRecord));
            for (int32_t k = 0; k < count; k++) {
                const WEReference we = keptinstance(HandlePtr(list) + size_t(k) * sizeof(SpotRecord));
                if (!we || we == mainglobals.appshell.openfieldtext || te.WEGetModCount(we) == 0) continue;
                te.WEResetModCount(we);
                changed = 1;
            }
        }
    }
    return changed;
}

int16_t cleanwerecs(int16_t onlyclean) {
    WindowSeam& w = windowseam();
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (!r || !r->window) continue;
        for (Handle list : {r->cardspots, r->backspots}) {
            if (!validhandle(list)) continue;
            const int32_t count = GetHandleSize(list) / int32_t(sizeof(SpotRecord));
            for (int32_t k = 0; k < count; k++) {
                uint8_t* spot = HandlePtr(list) + size_t(k) * sizeof(SpotRecord);
                const WEReference we = WEReference(peek32(spot, offsetof(SpotRecord, runtime78)));
                if (!istextfield(spot) || !we) continue;
                const bool dirty = GetWERecDirtyFlag(we) != 0;
                if (onlyclean && dirty) continue;
                if (dirty) {
                    wenewpacktext(spot, we);
                    spot = HandlePtr(list) + size_t(k) * sizeof(SpotRecord);  // packing may move the list
                }
                textengine().WEDispose(we);
                poke32(spot, offsetof(SpotRecord, runtime78), 0);
                return 1;
            }
        }
    }
    return 0;
}

int16_t WEGetAutoIndentFlag(WEReference we) {
    return we && (textengine().WEGetExtraFlags(we) & weautoindentflag) ? 1 : 0;
}

void SetAutoIndentSize(WEReference we, int16_t size) {
    if (we) textengine().WESetUserInfo(tagTSIZ, size, we);
}
int32_t GetAutoIndentSize(WEReference we) {
    return userinfo(we, tagTSIZ);
}
int32_t GetAutoIndentSpaceWidth(WEReference we) {
    return userinfo(we, tagEMSP);
}
void SetScriptClickFlag(WEReference we, int32_t flag) {
    if (we) textengine().WESetUserInfo(tagKLIK, flag, we);
}
int32_t GetScriptClickFlag(WEReference we) {
    return userinfo(we, tagKLIK);
}
