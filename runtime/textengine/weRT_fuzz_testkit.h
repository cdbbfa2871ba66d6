// The fuzz targets' common part: an instance holding styled text with an embedded object and two
// paragraph formats, the put of damaged flavours into it, and the checks that hold afterwards: a
// refused put changed nothing, an accepted one inserted the text, and the run tables, the object table
// and the objects stay consistent.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace wefuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline Handle handof(const uint8_t* data, size_t size) {
    Handle h = DebugNewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(h), data, size);
    return h;
}

// "Hello", an object, " world", a return, "end": bold, the object, the second paragraph centred. The
// runs' extra underlines, which the field extensions draw above the text engine, are drawn by nothing,
// and the text's colours are never dimmed.
inline WEReference source() {
    mainglobals.hooks.fieldext.drawunderline = [](const uint8_t*, int32_t, int16_t, Point, Point,
                                                  WEReference) {};
    mainglobals.hooks.textengine.dimtextcolour = [](RGBColor*) {};
    const LongRect dest{0, 0, 400, 300}, view{0, 0, 400, 300};
    WEReference we = 0;
    check(WENew(&dest, &view, 0, &we) == noErr);
    const char text[] = "Hello\x01 world\rend";
    check(WEUseText(handof(reinterpret_cast<const uint8_t*>(text), sizeof text - 1), we) == noErr);
    WERec* r = _WERecOf(we);
    r->refValue |= kRefObjectsAllowed;
    RunStyle bold{};
    bold.faceBits = 1;
    check(_WESetStyleRange(0, 5, weDoFaceMerge | weDoReplaceFace, &bold, we) == noErr);
    WEObjectReference object = 0;
    const char abc[] = "abc";
    check(_WENewObject(FourCC("PICT"), handof(reinterpret_cast<const uint8_t*>(abc), 3), 5, we, &object) ==
          noErr);
    RunStyle holder{};
    holder.embeddedObject = object;
    check(_WESetStyleRange(5, 6, kWEModeObject, &holder, we) == noErr);
    RulerRecord centred{};
    centred.alignment = 1;
    centred.paraDirection = 1;
    check(_WESetRulerRange(13, 16, weDoAllRuler, &centred, we) == noErr);
    check(WECalText(we) == noErr);
    return we;
}

inline std::string stream(WEReference we, OSType flavour, uint32_t flags = 0) {
    Handle h = DebugNewHandle(0);
    check(WEStreamRange(0, WEGetTextLength(we), flavour, flags, h, we) == noErr);
    std::string out(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

// The tables agree with the text: runs ascending from 0 and ending at the text's end, every style run
// naming a used style, every object in the object table on its placeholder and carried by its run.
inline void consistent(WEReference we) {
    const WERec* r = _WERecOf(we);
    check(r != nullptr);
    const int32_t n = r->textByteCount;
    for (int32_t i = 0; i < r->styleRunTotal; i++) {
        const RunEntry* run = _WEStyleRun(r, i);
        check(i > 0 || run->runStart == 0);
        check(run->runStart < _WEStyleRun(r, i + 1)->runStart);
        check(_WEStyleEntry(r, run->index)->styleRefCount > 0);
    }
    check(_WEStyleRun(r, r->styleRunTotal)->runStart == n + 1);
    for (int32_t i = 0; i < r->paraRunTotal; i++)
        check(_WEParaRun(r, i)->runStart < _WEParaRun(r, i + 1)->runStart);
    for (int32_t at = WEFindNextObject(-1, nullptr, we), last = -1; at >= 0;
         at = WEFindNextObject(at, nullptr, we)) {
        check(at > last && at < n && _WEByte(r, at) == kWEObjectCharacter);
        WEObjectReference object = 0;
        check(WEGetObjectAtOffset(at, &object, we) == noErr && WEGetObjectOffset(object) == at);
        last = at;
    }
}

// Puts the source's text (as 8-bit text or as Unicode) with the flavours into a fresh copy of the source
// at offset 4; a refusal must leave the text as it was.
inline void put(const std::vector<std::pair<OSType, Handle>>& flavours, bool unicode = false) {
    const WEReference we = source();
    const std::string before = stream(we, FourCC("TEXT"));
    // The same text as UTF-16, when the put is of Unicode.
    const std::string units = unicode ? stream(we, FourCC("utxt")) : before;
    std::vector<OSType> types;
    std::vector<Handle> handles;
    for (const auto& [type, h] : flavours) {
        types.push_back(type);
        handles.push_back(h);
    }
    const OSErr err =
        WEPut(4, 4, units.data(), int32_t(units.size()), unicode ? kWEEncodingUnicode : kWEEncodingOwnText, 0,
              int32_t(types.size()), types.data(), handles.data(), we);
    const std::string after = stream(we, FourCC("TEXT"));
    if (err != noErr)
        check(after == before);
    else
        check(after.size() == 2 * before.size());
    consistent(we);
    // Every flavour of the result can be made.
    for (OSType f : {FourCC("styl"), FourCC("WEst"), FourCC("WEru"), FourCC("SOUP"), FourCC("utxt")})
        stream(we, f, kWEStreamObjects | uint32_t(kObjectDestCopy));
    WEDispose(we);
}

// The font layer's caches are made on its first look-ups; making them before the first input keeps
// the leak checker from taking those one-time allocations for an input's leak.
inline void warmup() {
    const WEReference we = source();
    for (OSType f :
         {FourCC("styl"), FourCC("FISH"), FourCC("WEst"), FourCC("WEru"), FourCC("utxt"), FourCC("utf8")})
        stream(we, f, kWEStreamObjects | uint32_t(kObjectDestCopy));
    Handle st = DebugNewHandle(0);
    check(WEStreamRange(0, WEGetTextLength(we), FourCC("WEst"), 0, st, we) == noErr);
    Handle styles = nilhandle;
    check(_WEParseStyleScrap(st, &styles, 0, nullptr) == noErr);
    _WEForgetStyleArray(&styles);
    DisposeHandle(st);
    WEDispose(we);
    const uint8_t unknown[] = "\x0FNo Such Font Zz";
    int16_t family = 0;
    _WEMapFontName(unknown, 0, 0, nullptr, &family);
}

}  // namespace wefuzz

// Every target warms up once, before its first input. Each target includes this header from its one
// source file, so the definition stands once in each program.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wefuzz::warmup();
    return 0;
}
