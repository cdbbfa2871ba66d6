// The styled-text engine behind the text-engine seam (see weseamRT.h).
#include "runtime/textengine/weseamRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/Regions.h"

#include <algorithm>
#include <cstring>

namespace {

// The user information of a script field's indent size, in spaces.
// The properties the field flags leave for the field code: wrapping and the kind of field.
constexpr OSType kPropDontWrap = FourCC("dont"), kPropFieldType = FourCC("ftyp");
// User-information tag that weinsert sets to 1 once an insertion has succeeded; a failed insertion
// leaves its value as it was.
constexpr OSType kTagDirty = FourCC("DIRT");

// Fonts are named and found as the shell knows them; a family the shell cannot name keeps the name
// the engine gave it.
OSErr seamfontname(int16_t family, StringPtr name) {
    // A Pascal string keeps its length in byte 0, so zeroing that byte first makes "no name found"
    // recognisable after the call. A name of 6 characters is copied as 7 bytes, length included.
    // When the length stays 0, the caller's buffer is not touched, and noErr is returned either
    // way.
    Str255 shell;
    shell[0] = 0;
    windowseam().GetFontName(family, shell);
    if (shell[0] != 0) std::memcpy(name, shell, size_t(shell[0]) + 1);
    return noErr;
}

// The reverse lookup. An empty or unknown name leaves *family at the number the caller put there
// and still returns noErr, so a miss cannot be told from the result code.
OSErr seamfontnumber(ConstStr255Param name, int16_t, int16_t* family) {
    int16_t f = 0;
    // The lookup writes into a local, so that nothing a failed search may leave there reaches the
    // caller's family number.
    if (name[0] != 0 && windowseam().GetFNum(name, &f)) *family = f;
    return noErr;
}

// An erase hook that draws nothing, put in place by WESetErase(false) so that an update leaves the
// pixels behind the text alone.
void noerase(const Rect*, WEReference) {}

// One of the field text extensions' installers, for an instance.
void install(void (*installer)(WEReference), WEReference we) {
    // Only the instance is checked here; the installer taken from the hook table has to be set
    // before the call.
    if (we) installer(we);
}

// The engine scrolled a field's text by itself (the caret kept in view, a selection dragged past the
// view): the mouse tools bring the field's scroll and its bar along.
void enginescrolled(WEReference we) {
    mainglobals.hooks.textengine.scrolled(we);
}

// Runs a change with the read-only feature lifted: the field code restyles and formats locked
// fields too.
template <class F> OSErr unlocked(WEReference we, F change) {
    // WEFeatureFlag hands back the previous setting, which is kept for the way out. For a locked
    // field it is nonzero: the bit is cleared, the change runs, and the bit is set again even if
    // the change failed. For an unlocked field it is 0 and the bit stays clear. The error returned
    // is the change's own.
    const int16_t readonly = WEFeatureFlag(featureReadOnly, weBitClear, we);
    const OSErr err = change();
    WEFeatureFlag(featureReadOnly, readonly ? weBitSet : weBitClear, we);
    return err;
}

// Adapts the engine's free functions to the seam's virtual methods. Many methods share a name with
// the engine function they call, so the leading :: matters: without it the name resolves to the
// member. The class has no fields of its own; all state lives in the instance record reached
// through _WERecOf, which yields null for an unusable reference, and that is what the guards test.
class StyledTextEngine : public TextEngineSeam {
  public:
    // ---- instances ----
    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override {
        // A null destination or view rectangle becomes an empty one, so the engine is always given
        // two valid pointers.
        const LongRect none{};
        const OSErr err = ::WENew(dest ? dest : &none, view ? view : &none, options, out);
        // The font hooks can only be stored once a record exists, and they make this instance use
        // the shell's font names and numbers from here on.
        if (WERec* r = _WERecOf(*out)) {
            r->fontFamilyToNameHook = seamfontname;
            r->fontNameToFamilyHook = seamfontnumber;
        }
        return err;
    }
    void WEDispose(WEReference we) override { ::WEDispose(we); }
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override {
        return ::WEFeatureFlag(feature, action, we);
    }
    void WESetPort(GrafPtr port, WEReference we) override {
        // Only records the port for the instance; nothing is drawn or recalculated.
        if (WERec* r = _WERecOf(we)) r->hostPort = port;
    }
    GrafPtr WEGetPort(WEReference we) override {
        const WERec* r = _WERecOf(we);
        return r ? r->hostPort : 0;
    }
    void WEUpdate(RgnHandle region, WEReference we) override {
        const WERec* r = _WERecOf(we);
        // featureNoRedraw is a bit number, not a mask, hence the shift. An instance with redrawing
        // switched off ignores even an explicit update.
        if (!r || (r->featureWord & (1u << featureNoRedraw))) return;
        ::WEUpdate(region, we);
    }
    void WESetErase(bool erase, WEReference we) override {
        // Switching erasing on installs the engine's standard hook, not whichever hook was there
        // before it was switched off.
        if (WERec* r = _WERecOf(we)) r->eraseHook = erase ? _WEStandardHooks().erase : noerase;
    }

    // ---- text and selection ----
    int32_t WEGetTextLength(WEReference we) override { return ::WEGetTextLength(we); }
    Handle WEGetText(WEReference we) override { return ::WEGetText(we); }
    // Both offsets are zeroed before the engine is asked, so a caller reads an empty selection at
    // 0 if the engine writes nothing.
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override {
        *start = *end = 0;
        ::WEGetSelection(start, end, we);
    }
    void WESetSelection(int32_t start, int32_t end, WEReference we) override {
        ::WESetSelection(start, end, we);
    }
    OSErr WEDelete(WEReference we) override { return _WERecOf(we) ? ::WEDelete(we) : weNoInstanceErr; }
    OSErr WEInsert(const void* text, int32_t length, WEReference we) override {
        if (!_WERecOf(we)) return weNoInstanceErr;
        return ::WEInsert(text, length, nilhandle, nilhandle, we);
    }
    OSErr WEUseText(Handle text, WEReference we) override {
        // A dead text handle is reported with the same error as a missing instance, so callers
        // cannot tell the two apart.
        if (!_WERecOf(we) || !HandleIsLive(text)) return weNoInstanceErr;
        // Lines are recalculated only after the new text has been accepted, because the old line
        // starts describe the old text. An error from either step is returned.
        if (OSErr err = ::WEUseText(text, we)) return err;
        return ::WECalText(we);
    }
    OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                uint32_t options, int32_t count, const OSType* flavours, const Handle* data,
                WEReference we) override {
        if (!_WERecOf(we)) return weNoInstanceErr;
        return ::WEPut(start, end, text, length, encoding, options, count, flavours, data, we);
    }
    void WECalText(WEReference we) override { ::WECalText(we); }
    void WEResetModCount(WEReference we) override { ::WEResetModCount(we); }
    int32_t WEGetModCount(WEReference we) override { return ::WEGetModCount(we); }
    uint32_t WEGetExtraFlags(WEReference we) override {
        const WERec* r = _WERecOf(we);
        // Exposes the auto-indent bit alone; WEGetFieldFlags returns the whole flag word.
        return r ? r->refValue & kRefAutoIndent : 0;
    }

    // ---- styles, streams and attributes ----
    OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle,
                      WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r) return weNoInstanceErr;
        // Offsets are pinned first and ordered afterwards, so any pair gives a valid range. With
        // 10 bytes of text, start 12 and end -3 become 10 and 0, then 0 and 10.
        start = _WEPinInRange(start, 0, r->textByteCount);
        end = _WEPinInRange(end, 0, r->textByteCount);
        if (end < start) std::swap(start, end);
        if (HandleIsLive(text)) {
            // The handle is resized to exactly the range, and its pointer is fetched only
            // afterwards because resizing may move the block. An empty range leaves a handle of
            // size 0 and copies nothing. If the resize fails, the styles are not built either.
            if (OSErr err = DebugSetHandleSize(text, end - start)) return err;
            if (end > start) std::memcpy(HandlePtr(text), _WEText(r) + start, size_t(end - start));
        }
        // Text and styles are independent: a handle that is not live simply skips its half, and
        // both halves use the same pinned range.
        if (HandleIsLive(styles)) return _WEBuildTextEditStyleScrap(start, end, styles, we);
        return noErr;
    }
    OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                        WEReference we) override {
        if (!_WERecOf(we)) return weNoInstanceErr;
        return ::WEStreamRange(start, end, flavour, options, dest, we);
    }
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override {
        return ::WEContinuousStyle(mode, style, we);
    }
    // The mode is widened through uint16_t so that its top bit is not spread by sign extension:
    // -32768 becomes 0x00008000, not 0xFFFF8000, which would switch on unrelated mode bits. A null
    // style is answered with weNoInstanceErr.
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override {
        if (!_WERecOf(we) || !style) return weNoInstanceErr;
        // A face given replaces the old one.
        uint32_t m = uint32_t(uint16_t(mode));
        if (m & weDoFaceMerge) m |= weDoReplaceFace;
        const RunStyle ts = _WERunStyleOf(*style);
        return unlocked(we, [&] { return ::WESetStyle(m, &ts, we); });
    }
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override {
        WERec* r = _WERecOf(we);
        if (!r) return weNoInstanceErr;
        // The shortcut needs one whole style element after the two leading bytes. A shorter scrap,
        // or a text that is not empty, goes to the engine's own routine below.
        if (r->textByteCount == 0 && HandleIsLive(styles) && GetHandleSize(styles) >= 2 + kStylElementSize) {
            // An empty text types in the scrap's first style.
            StyleElement e;
            // The first element starts at byte 2, which need not be aligned for the structure, so
            // it is copied out instead of being read through a cast pointer.
            std::memcpy(&e, HandlePtr(styles) + 2, sizeof e);
            RunStyle ts{};
            ts.fontFamily = e.font;
            ts.faceBits = e.face;
            ts.pointSize = e.size;
            ts.textColor = RGBColor{e.red, e.green, e.blue};
            // The earlier typing style is marked invalid before the scrap's style is applied.
            // WEGetNullStyle tests this same bit to choose between the typing style and that of
            // the neighbouring text.
            r->statusWord &= ~statusTypingStyleValid;
            return _WESetNullStyle(weModeStylElement, &ts, we);
        }
        // With text present the scrap is applied by the engine, with read-only lifted for the
        // duration.
        return unlocked(we, [&] { return ::WEUseStyleScrap(styles, we); });
    }
    void WESetAlignment(int8_t alignment, WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r) return;
        // The field's alignment is one for its whole text.
        RulerRecord ruler{};
        // Only the alignment in this zeroed ruler counts, since weDoAlignment is the one mode bit
        // passed. The text is redrawn only if the ruler was accepted.
        ruler.alignment = alignment;
        if (_WESetRulerRange(0, r->textByteCount, weDoAlignment, &ruler, we) == noErr)
            _WERedraw(0, r->textByteCount, we);
    }
    // The end offset is ignored: the attribute is read at start, even when the caller passes a
    // range. WEMatchAttributes is the one that takes both ends.
    OSErr WEGetOneAttribute(int32_t start, int32_t, OSType tag, void* value, int32_t size,
                            WEReference we) override {
        if (!_WERecOf(we) || !value) return weNoInstanceErr;
        return ::WEGetOneAttribute(start, tag, value, size, we);
    }
    OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                            const void* values, bool* matches, bool* continuous, WEReference we) override {
        // Null arrays are acceptable only when there is nothing to compare, that is, with a count
        // of 0 or less.
        if (!_WERecOf(we) || (count > 0 && (!values || !matches))) return weNoInstanceErr;
        return ::WEMatchAttributes(start, end, tag, size, count, values, matches, continuous, we);
    }
    OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                            WEReference we) override {
        if (!_WERecOf(we) || !value) return weNoInstanceErr;
        // Attributes may be set on a locked field, so the change runs through unlocked, which puts
        // the read-only state back.
        return unlocked(we, [&] { return ::WESetOneAttribute(start, end, tag, value, size, we); });
    }
    int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) override {
        // Without an instance or a point the answer is offset 0, and edge is left unwritten.
        if (!_WERecOf(we) || !where) return 0;
        return ::WEGetOffset(where, edge, we);
    }
    void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) override {
        if (!_WERecOf(we)) {
            if (start) *start = 0;
            if (end) *end = 0;
            return;
        }
        ::WEGetLineRange(line, start, end, we);
    }
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                        WEReference we) override {
        if (!_WERecOf(we)) return weNoInstanceErr;
        return ::WESetProperty(creator, tag, size, value, we);
    }
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override {
        // With no valid typing style, the character before the insertion point decides: for
        // selFrom 5 the run holding offset 4 is found, and its index selects the style entry. At
        // the start of the text the lookup is made with -1. When false is returned, the caller's
        // style is unchanged.
        const WERec* r = _WERecOf(we);
        if (!r) return false;
        // Read without making it the typing style: the style of the character before the insertion
        // point unless one was set there.
        if (r->statusWord & statusTypingStyleValid)
            *style = _WETextStyleOf(r->typingStyle.ts);
        else
            *style = _WETextStyleOf(
                _WEStyleEntry(r, _WEStyleRun(r, _WEOffsetToRun(r, r->selFrom - 1))->index)->style.ts);
        return true;
    }
    uint32_t WEGetFieldFlags(WEReference we) override {
        const WERec* r = _WERecOf(we);
        return r ? r->refValue : 0;
    }

    // ---- font tables ----
    OSErr WEBuildFontTable(Handle dest, WEReference we) override {
        return ::WEBuildFontTable(dest, seamfontname, we);
    }
    // There is no instance here to supply a font hook, so the shell's lookup is passed explicitly.
    OSErr WEUpdateFontTable(Handle table, bool* changed) override {
        return ::WEUpdateFontTable(table, seamfontnumber, changed);
    }
    OSErr WEUpdateStyleScrap(Handle styles, Handle table) override {
        return ::WEUpdateStyleScrap(styles, table);
    }
    void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) override {
        ::myFetchFontInfo(font, size, face, info);
    }

    // ---- rectangles ----
    void WEGetDestRect(LongRect* r, WEReference we) override {
        *r = LongRect{};
        ::WEGetDestRect(r, we);
    }
    void WESetDestRect(const LongRect* r, WEReference we) override { ::WESetDestRect(r, we); }
    void WEGetViewRect(LongRect* r, WEReference we) override {
        *r = LongRect{};
        ::WEGetViewRect(r, we);
    }
    void WESetViewRect(const LongRect* r, WEReference we) override { ::WESetViewRect(r, we); }
    void WESetViewRgn(const Rect* rect, WEReference we) override {
        // Reshapes the instance's existing view region in place; viewBounds is not changed here. A
        // null rectangle is ignored.
        if (WERec* r = _WERecOf(we); r && rect) RectRgn(r->viewRegion, rect);
    }

    // ---- user info ----
    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override {
        // Tag 0 is refused, with the same error as a missing instance.
        if (!_WERecOf(we) || tag == 0) return weNoInstanceErr;
        return ::WESetUserInfo(tag, uint32_t(value), we);
    }
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r) return weNoInstanceErr;
        uint32_t v = 0;
        const OSErr err = _WEPGetUserInfo(tag, &v, r);
        // The caller's value is written only on success, and a null pointer lets it test merely
        // whether the tag exists. Signed values survive the unsigned storage: -1 is kept as
        // 0xFFFFFFFF and read back as -1.
        if (err == noErr && value) *value = int32_t(v);
        return err;
    }

    // ---- hooks and embedded objects: the object handler sets are the field text extensions' ----
    void WEInstallCrOnlyHook(WEReference we) override { ::WEInstallCrOnlyHook(we); }
    // The tab stops belong to the field text extensions, which install their hooks into the instance.
    void WEInstallTabHooks(WEReference we, int16_t tabwidth) override {
        mainglobals.hooks.fieldext.installtabhooks(we, tabwidth);
    }
    void WEInstallScrollCallbackHook(WEReference we) override {
        if (WERec* r = _WERecOf(we)) r->scrollHook = enginescrolled;
    }
    void InstallPictureObject(WEReference we) override {
        install(mainglobals.hooks.fieldext.installpicture, we);
    }
    void InstallTIFFObject(WEReference we) override { install(mainglobals.hooks.fieldext.installtiff, we); }
    void InstallHyperlinkObjects(WEReference we) override {
        install(mainglobals.hooks.fieldext.installlinks, we);
    }
    void InstallIotaObject(WEReference we) override { install(mainglobals.hooks.fieldext.installiota, we); }
    bool WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                       WEReference we) override {
        *type = 0;
        *data = nilhandle;
        *offset = 0;
        const WERec* r = _WERecOf(we);
        if (!r || position < 0 || !HandleIsLive(r->objectTable)) return false;
        // The last entry of the table closes it and is no object.
        const int32_t n = int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
        // In a table of three entries, positions 0 and 1 are objects and 2 is the closing entry: 2
        // + 1 >= 3, so it returns false. The outputs then keep the nil and zero values set at the
        // top.
        if (position + 1 >= n) return false;
        WEObjectEntry e;
        // The entry is copied to a local, so the calls below do not depend on a pointer into the
        // handle's block.
        std::memcpy(&e, HandlePtr(r->objectTable) + size_t(position) * sizeof e, sizeof e);
        *type = WEGetObjectType(e.object);
        *data = WEGetObjectDataHandle(e.object);
        *offset = e.offset;
        return true;
    }

    // ---- the shell's instance helpers ----
    OSErr weinsert(const void* text, int32_t length, WEReference we) override {
        if (!_WERecOf(we)) return weNoInstanceErr;
        // Both features are saved and cleared so that a locked field accepts the text and smart
        // pasting does not adjust its spacing. They are put back whether or not the insertion
        // succeeds.
        const int16_t readonly = ::WEFeatureFlag(featureReadOnly, weBitClear, we);
        const int16_t smart = ::WEFeatureFlag(featureSmartCutPaste, weBitClear, we);
        // Without the leading ::, this is the class's own WEInsert, which supplies the two nil
        // handles.
        const OSErr err = WEInsert(text, length, we);
        ::WEFeatureFlag(featureReadOnly, readonly ? weBitSet : weBitClear, we);
        ::WEFeatureFlag(featureSmartCutPaste, smart ? weBitSet : weBitClear, we);
        if (err == noErr) ::WESetUserInfo(kTagDirty, 1, we);
        return err;
    }
    // Lines break only at returns while the text does not wrap; a scroll bar scrolls the text along
    // with the selection. Read-only and one style are only ever switched on here.
    void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                     WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r) return;
        if (dontwrap) {
            SetDontWrapFlag(we, true);
            ::WEInstallCrOnlyHook(we);
        } else if (r->refValue & kRefDontWrap) {
            // The wrap flag is cleared and the hook removed only for a field that had been marked
            // as not wrapping; other fields are left as they are. The hook is removed only if
            // WEIsCrOnly finds it in place.
            SetDontWrapFlag(we, false);
            if (::WEIsCrOnly(we)) ::WERemoveCrOnlyHook(we);
        }
        if (scroll) {
            SetScrollBarFlag(we, true);
            ::WEFeatureFlag(featureAutoScroll, weBitSet, we);
        } else {
            ::WEFeatureFlag(featureAutoScroll, weBitClear, we);
            SetScrollBarFlag(we, false);
        }
        SetAllowObjectsFlag(we, allowobjects);
        if (readonly) ::WEFeatureFlag(featureReadOnly, weBitSet, we);
        if (monostyle) ::WEFeatureFlag(featureMonoStyled, weBitSet, we);
    }
    void SetDontWrapFlag(WEReference we, bool flag) override {
        // The setting is kept twice: as a bit in refValue, which WEGetFieldFlags returns, and as
        // an engine property. The bool is widened to int32_t because the property is passed as 4
        // bytes.
        setflag(we, kRefDontWrap, flag);
        const int32_t v = flag;
        ::WESetProperty(kWEPropertyCreator, kPropDontWrap, 4, &v, we);
    }
    void SetScrollBarFlag(WEReference we, bool flag) override { setflag(we, kRefScrollBar, flag); }
    void SetAllowObjectsFlag(WEReference we, bool flag) override {
        setflag(we, kRefObjectsAllowed, flag);
        // The property is 2 when objects are allowed and 1 when they are not, so 0 is never stored
        // here.
        const int32_t v = flag ? 2 : 1;
        ::WESetProperty(kWEPropertyCreator, kPropFieldType, 4, &v, we);
    }
    // The field's margins, which the click loop's automatic scrolling lets the text go past.
    void SetFieldMargins(const uint8_t* spot, WEReference we) override {
        if (!spot || !_WERecOf(we)) return;
        Rect margins{};
        fieldseam().fldmargins(spot, &margins);
        ::WESetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &margins, we);
    }

    // ---- script auto-indentation ----
    int32_t WECountLines(WEReference we) override { return ::WECountLines(we); }
    int16_t WEGetLineLevel(int32_t line, WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r || line < 0 || line >= r->lineTotal) return 0;
        return _WELine(r, line)->lineIndentCount;
    }
    void WESetLineLevel(int32_t line, int16_t level, WEReference we) override {
        const WERec* r = _WERecOf(we);
        if (!r || line < 0 || line >= r->lineTotal) return;
        // The level is written straight into the line's record; nothing is redrawn here.
        _WELine(r, line)->lineIndentCount = level;
    }
    int16_t WEGetAutoIndentSize(WEReference we) override {
        uint32_t v = 0;
        // A missing tag and a stored size of 0 both give 0. A stored value is narrowed to 16 bits.
        return ::WEGetUserInfo(kWETagIndentSize, &v, we) == noErr ? int16_t(v) : int16_t(0);
    }
    bool WEIsTwoByte(WEReference we) override {
        const WERec* r = _WERecOf(we);
        return r && (r->statusWord & statusTwoByteScript);
    }
    // The whole view is drawn again by each update.
    void WEInvalidateView(WEReference) override {}

    // ---- positions and undo ----
    void WEGetPoint(int32_t offset, int16_t direction, LongPt* where, int16_t* lineheight,
                    WEReference we) override {
        *where = LongPt{};
        // Callers that do not need the line height may pass null; the point, by contrast, must
        // always be supplied.
        if (lineheight) *lineheight = 0;
        ::WEGetPoint(offset, direction, where, lineheight, we);
    }
    int16_t WEGetUndoInfo(bool* redo, WEReference we) override { return ::WEGetUndoInfo(redo, we); }
    void WEClearUndo(WEReference we) override { ::WEClearUndo(we); }
    // The field text under the mouse is the mouse tools' to name.
    int16_t mousechunk(int16_t form, Handle* text) override {
        *text = nilhandle;
        return mainglobals.hooks.textengine.mousechunk(form, text);
    }
    void WEKey(uint16_t key, uint16_t modifiers, WEReference we) override { ::WEKey(key, modifiers, we); }
    void WEClick(Point where, uint16_t modifiers, uint32_t clicktime, WEReference we) override {
        ::WEClick(where, modifiers, clicktime, we);
    }
    void WEActivate(WEReference we) override { ::WEActivate(we); }
    void WEDeactivate(WEReference we) override { ::WEDeactivate(we); }
    bool WEIsActive(WEReference we) override { return ::WEIsActive(we); }
    void WEIdle(WEReference we) override {
        // The engine reports how long it can wait until the next idle call, but this method
        // returns nothing, so the value is dropped.
        uint32_t sleep = 0;
        ::WEIdle(&sleep, we);
    }
    void removeinputhandlers() override { WERemoveTSMHandlers(); }
    void installinputhandlers() override { WEInstallTSMHandlers(); }

  private:
    // Takes a mask, unlike the feature numbers, which are shifted before testing. Clearing 0x4 in
    // 0x6 leaves 0x2, so the other flags in refValue survive.
    static void setflag(WEReference we, uint32_t bit, bool on) {
        WERec* r = _WERecOf(we);
        if (!r) return;
        r->refValue = on ? (r->refValue | bit) : (r->refValue & ~bit);
    }
};

// One object can serve every field because it stores nothing between calls.
StyledTextEngine gStyledEngine;

}  // namespace

// Returns a reference to that shared object, which callers must not delete.
TextEngineSeam& weengine() {
    return gStyledEngine;
}
