// Replacing text, clearing, cutting, copying and pasting, and the intelligent cut and paste that takes
// or adds the space between whole words.
//
// Every change follows one order: record the undo action, delete and/or insert, apply the formatting
// that came with the text, set the selection, then lay out and redraw the changed lines. The clipboard
// is reached through the clipboard seam; what is copied is the plain text with its "styl" scrap (and
// the "FISH" font table that maps the scrap's fonts by name), what is pasted that or Unicode text,
// which becomes the 8-bit text of the font it is put in.
#include "runtime/core/mainglobals.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/text/ScriptManager.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr OSType kFlavourText = FourCC("TEXT"), kFlavourStyl = FourCC("styl"), kFlavourFish = FourCC("FISH"),
                 kFlavourUnicode = FourCC("utxt"), kFlavourCharRuns = FourCC("WEcf"),
                 kFlavourStyles = FourCC("WEst"), kFlavourParaRuns = FourCC("WEpf"),
                 kFlavourRulers = FourCC("WEru"), kFlavourSoup = FourCC("SOUP"), kFlavourRTF = FourCC("RTF ");
constexpr int16_t kAllocHinted = 2;  // the allocation kind with the hint feature

int16_t allockind(const WERec* r) {
    return (r->featureWord & (1u << featureAllocHint)) ? kAllocHinted : 0;
}

bool smart(const WERec* r) {
    return (r->featureWord & (1u << featureSmartCutPaste)) != 0;
}

// UTF-16 text in host order; with the byte-order option a leading mark is dropped (and the text
// swapped when the mark shows the other order), *marked then telling so.
std::u16string unitsof(const void* text, int32_t length, uint32_t options, bool* marked) {
    std::u16string units(size_t(length / 2), u'\0');
    if (!units.empty()) std::memcpy(units.data(), text, units.size() * 2);
    *marked = false;
    if ((options & kWEPutByteOrderMark) && !units.empty() && (units[0] == 0xFEFF || units[0] == 0xFFFE)) {
        const bool swapped = units[0] == 0xFFFE;
        units.erase(0, 1);
        if (swapped) _WEEndianSwap(units.data(), units.data(), int32_t(units.size()));
        *marked = true;
    }
    return units;
}

// A copy of a run flavour that the conversion of Unicode text may change (the caller's stays as it is).
Handle runcopy(Handle runs) {
    if (!HandleIsLive(runs)) return nilhandle;
    Handle copy = runs;
    return DebugHandToHand(&copy) == noErr ? copy : nilhandle;
}

// The paste table: the flavours looked for beside the text, each row giving the row to try next when
// its flavour is there and when it is not; a zero flavour ends the walk.
struct PasteRow {
    OSType flavour;
    int32_t present, absent;
};
constexpr PasteRow kPasteTable[] = {
    {kFlavourCharRuns, 1, 2}, {kFlavourStyles, 4, 2}, {kFlavourStyl, 3, 4},   {kFlavourFish, 4, 4},
    {kFlavourParaRuns, 5, 6}, {kFlavourRulers, 6, 6}, {FourCC("SOUP"), 7, 7}, {0, 0, 0},
};
constexpr int32_t kPasteRows = int32_t(sizeof kPasteTable / sizeof kPasteTable[0]);

// A handle the caller disposes of, freed on every way out of a paste.
struct Owned {
    Handle h = nilhandle;
    ~Owned() { _WEForgetHandle(&h); }
};
struct OwnedStyles {
    Handle h = nilhandle;
    ~OwnedStyles() { _WEForgetStyleArray(&h); }
};

// Drops the preference for Unicode text when a paste ends, however it ends.
struct ClearPreference {
    TextEngineState& te;
    ~ClearPreference() { te.preferutxt = 0; }
};

// The formatting on the scrap beside the text, by the paste table: each flavour found is held in
// found[its row] and listed in types and handles. The number listed.
int32_t scrapformats(Owned* found, OSType* types, Handle* handles) {
    int32_t count = 0;
    for (int32_t row = 0; row < kPasteRows && kPasteTable[row].flavour;) {
        const PasteRow& p = kPasteTable[row];
        if (_WEGetScrapHandle(p.flavour, kAllocHinted, &found[row].h) == noErr) {
            types[count] = p.flavour;
            handles[count++] = found[row].h;
            row = p.present;
        } else {
            row = p.absent;
        }
    }
    return count;
}

}  // namespace

void _WEPinToCharacters(int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !(r->statusWord & statusTwoByteScript)) return;
    // An end on the second byte of a two-byte character moves to the character's edge: the start
    // back before it, the end on past it; an insertion point goes before it.
    const bool point = *start == *end;
    if (*start > 0 && WECharByte(*start, we) == smLastByte) (*start)--;
    if (point) {
        *end = *start;
        return;
    }
    if (*end < r->textByteCount && WECharByte(*end, we) == smLastByte) (*end)++;
}

// ---- intelligent cut and paste ----

bool _WEIsPunct(int32_t offset, WEReference we) {
    const int16_t type = WECharType(offset, we);
    const int16_t subclass = int16_t(type & 0x0F00);
    return (type & 0x000F) == smCharPunct && (subclass == smPunctNormal || subclass == smPunctBlank);
}

bool _WEIsWordRange(int32_t start, int32_t end, WEReference we) {
    int32_t ws = 0, we2 = 0;
    WEFindWord(start, kEdgeAt, &ws, &we2, we);
    if (ws != start) return false;
    WEFindWord(end, kEdgeBefore, &ws, &we2, we);
    return we2 == end;
}

void _WEIntelligentCut(int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !smart(r) || *end <= *start) return;
    if (!_WEIsWordRange(*start, *end, we)) return;
    if (_WEIsPunct(*start, we) || _WEIsPunct(*end - 1, we)) return;
    if (WEGetChar(*start - 1, we) == kSpace)
        (*start)--;
    else if (WEGetChar(*end, we) == kSpace)
        (*end)++;
}

int16_t _WEIntelligentPaste(int32_t start, int32_t end, WEReference we) {
    if (_WEIsPunct(start, we) || _WEIsPunct(end - 1, we)) return 0;
    const bool after = _WEIsPunct(end, we);
    if (!_WEIsPunct(start - 1, we)) return after ? int16_t(-1) : int16_t(0);
    return after ? int16_t(0) : int16_t(1);
}

// ---- replacing text ----

OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding, uint32_t options,
            int32_t count, const OSType* types, const Handle* handles, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    if (OSErr err = _WEPinRange(r, &start, &end)) return err;
    _WEPinToCharacters(&start, &end, we);
    if (length < 0 || (length > 0 && !text)) return paramErr;
    Handle styl = nilhandle, fish = nilhandle, charruns = nilhandle, stylestream = nilhandle,
           pararuns = nilhandle, rulerstream = nilhandle, soup = nilhandle;
    for (int32_t i = 0; i < count && types && handles; i++) {
        if (types[i] == kFlavourStyl) styl = handles[i];
        if (types[i] == kFlavourFish) fish = handles[i];
        if (types[i] == kFlavourCharRuns) charruns = handles[i];
        if (types[i] == kFlavourStyles) stylestream = handles[i];
        if (types[i] == kFlavourParaRuns) pararuns = handles[i];
        if (types[i] == kFlavourRulers) rulerstream = handles[i];
        if (types[i] == kFlavourSoup) soup = handles[i];
    }
    // Every flavour is read and checked before the text changes, so a damaged one changes nothing.
    const bool objects = (r->refValue & kRefObjectsAllowed) != 0;
    if (!objects) soup = nilhandle;
    OwnedStyles styles;
    Owned rulers;
    if (HandleIsLive(stylestream))
        if (OSErr err = _WEParseStyleScrap(stylestream, &styles.h, allockind(r), r->fontNameToFamilyHook))
            return err;
    if (HandleIsLive(rulerstream))
        if (OSErr err = _WEParseRulerScrap(rulerstream, &rulers.h)) return err;
    if (HandleIsLive(charruns) && styles.h)
        if (OSErr err = _WECheckRunArray(charruns, int32_t(GetHandleSize(styles.h) / Size(sizeof(RunStyle)))))
            return err;
    if (objects && HandleIsLive(pararuns) && rulers.h)
        if (OSErr err =
                _WECheckRunArray(pararuns, int32_t(GetHandleSize(rulers.h) / Size(sizeof(RulerRecord)))))
            return err;
    if (HandleIsLive(styl) && !(HandleIsLive(charruns) && styles.h))
        if (OSErr err = _WECheckTextEditStyleScrap(styl)) return err;
    if (HandleIsLive(soup))
        if (OSErr err = _WECheckSoup(soup)) return err;
    // Unicode becomes 8-bit text: with character runs each character in its style's encoding, else in
    // Mac Roman or the system script's encoding with the runs of the encodings used (which then give
    // foreign stretches a font of their encoding); the run flavours are translated on copies.
    Owned converted, encodingruns, ownchars, ownparas;
    if (encoding == kWEEncodingUnicode) {
        if (length & 1) return kErrWEOddUnicode;
        bool marked = false;
        const std::u16string units = unitsof(text, length, options, &marked);
        ownchars.h = runcopy(charruns);
        ownparas.h = runcopy(pararuns);
        if (marked) {
            _WEBumpRunArray(ownchars.h, -2);
            _WEBumpRunArray(ownparas.h, -2);
        }
        converted.h = DebugNewHandle(0);
        if (!converted.h) return memFullErr;
        const int32_t n = int32_t(units.size());
        if (HandleIsLive(ownchars.h) && styles.h) {
            if (OSErr err =
                    _WEConvertStyledUnicode(units.data(), n, ownchars.h, ownparas.h, styles.h, converted.h))
                return err;
        } else {
            encodingruns.h = DebugNewHandle(0);
            if (!encodingruns.h) return memFullErr;
            if (_WEConvertUnicodeToCurrentScriptText(units.data(), n, converted.h, encodingruns.h) != noErr)
                if (OSErr err =
                        _WEConvertUnicodeToMultiScriptText(units.data(), n, converted.h, encodingruns.h))
                    return err;
        }
        charruns = ownchars.h;
        pararuns = ownparas.h;
        text = HandlePtr(converted.h);
        length = int32_t(GetHandleSize(converted.h));
    } else if (encoding != kWEEncodingOwnText) {
        return kErrWEEncoding;
    }
    // The selection after the put, kept relative to the replaced range.
    const int32_t oldFrom = r->selFrom, oldTo = r->selTo;
    const bool before = start < oldTo && oldFrom >= end;
    const bool overlap = start < oldTo && oldFrom < end;
    const bool pureinsert = !before && !overlap && oldFrom == oldTo && oldFrom == start && start == end;
    if (start != oldFrom) r->statusWord &= ~statusTypingStyleValid;
    const bool extend = (options & kWEPutExtendTyping) && start == end && start == oldFrom &&
                        _WEGetTypingActionKind(we) == weAKTyping;
    if (!extend) {
        _WEModify(start, end, length, weAKUnspecified, kUndoTextChange, we);
        if (OSErr err = _WEDeleteRange(start, end, we)) return err;
    }
    if (OSErr err = _WEInsertText(start, text, length, we)) return err;
    if (extend) _WEAdjustUndoRange(length, we);
    int32_t e = start + length;
    const bool mono = (r->featureWord & (1u << featureMonoStyled)) != 0;
    if (!mono && HandleIsLive(charruns) && styles.h) {
        if (OSErr err = _WEApplyCharacterFormatting(start, e, charruns, styles.h, weModeFormatted, we))
            return err;
    } else if (!mono && HandleIsLive(styl)) {
        bool changed = false;
        if (HandleIsLive(fish) && WEUpdateFontTable(fish, r->fontNameToFamilyHook, &changed) == noErr &&
            changed)
            WEUpdateStyleScrap(styl, fish);
        if (OSErr err = _WEApplyTextEditStyleScrap(start, e, styl, we)) return err;
    } else if (!mono && HandleIsLive(encodingruns.h)) {
        if (OSErr err = _WEApplyEncodingScrap(start, e, encodingruns.h, we)) return err;
    }
    // Objects and paragraph formats come only into a field that allows embedded objects.
    if (HandleIsLive(soup))
        if (OSErr err = _WEApplySoup(start, e, soup, we)) return err;
    if (objects && HandleIsLive(pararuns) && rulers.h)
        if (OSErr err = _WEApplyParagraphFormatting(start, e, pararuns, rulers.h, we)) return err;
    if ((options & kWEPutIntelligent) && length > 0) {
        const int16_t side = _WEIntelligentPaste(start, e, we);
        if (side != 0) {
            const uint8_t space = kSpace;
            if (OSErr err = _WEInsertText(side < 0 ? start : e, &space, 1, we)) return err;
            _WEAdjustUndoRange(1, we);
            e++;
        }
    }
    const int32_t total = e - start;
    r->statusWord &= ~statusTypingStyleValid;
    if (before) {
        const int32_t delta = start + total - end;
        r->selFrom = oldFrom + delta;
        r->selTo = oldTo + delta;
        r->anchorFrom += delta;
        r->anchorTo += delta;
    } else if (overlap || pureinsert) {
        r->selFrom = r->selTo = start + total;
        r->clickTally = 0;
    }
    // An old selection that reached past the replaced range was painted there too: those lines are
    // drawn again with the new insertion point, so no highlight stays behind.
    int32_t from = start, to = e;
    if (overlap && oldFrom != oldTo) {
        from = std::min(from, oldFrom);
        to = std::max(to, oldTo + total - (end - start));
    }
    return _WERedraw(from, to, we);
}

OSErr WEInsert(const void* text, int32_t length, Handle styl, Handle soup, WEReference we) {
    return WEInsertFormattedText(text, length, styl, soup, nilhandle, nilhandle, we);
}

OSErr WEInsertFormattedText(const void* text, int32_t length, Handle styl, Handle soup, Handle paraFormat,
                            Handle rulers, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    const OSType types[] = {kFlavourStyl, FourCC("SOUP"), FourCC("WEpf"), FourCC("WEru")};
    const Handle handles[] = {styl, soup, paraFormat, rulers};
    return WEPut(-1, -1, text, length, kWEEncodingOwnText, smart(r) ? kWEPutIntelligent : 0, 4, types,
                 handles, we);
}

OSErr WEDelete(WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    if (r->selFrom == r->selTo) return noErr;
    int32_t start = r->selFrom, end = r->selTo;
    _WEPinToCharacters(&start, &end, we);
    _WEIntelligentCut(&start, &end, we);
    _WEModify(start, end, 0, weAKClear, kUndoTextChange, we);
    if (OSErr err = _WEDeleteRange(start, end, we)) return err;
    r->selFrom = r->selTo = start;
    r->clickTally = 0;
    return _WERedraw(start, start, we);
}

// ---- the clipboard ----

OSErr _WEGetScrapHandle(OSType flavour, int16_t, Handle* out) {
    *out = nilhandle;
    Handle h = nilhandle;
    const int16_t err = clipboardseam().GetScrapFlavor(flavour, &h);
    if (err) {
        _WEForgetHandle(&h);
        return err;
    }
    *out = h;
    return noErr;
}

bool _WEHasScrapFlavor(OSType flavour) {
    Handle h = nilhandle;
    const bool has = _WEGetScrapHandle(flavour, 0, &h) == noErr;
    _WEForgetHandle(&h);
    return has;
}

OSErr WECopy(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (r->selFrom == r->selTo) return kErrWEOutOfRange;
    ClipboardSeam& clip = clipboardseam();
    if (OSErr err = clip.ClearCurrentScrap()) return err;
    // A selection that is one embedded object puts that object's own flavour alone (a script field has
    // none: it always copies text).
    WEObjectReference object = 0;
    if (WEGetSelectedObject(&object, we) == noErr) {
        Owned data;
        data.h = DebugNewHandle(0);
        if (!data.h) return memFullErr;
        OSType type = 0;
        bool dispose = true;
        OSErr err = _WEStreamObject(kObjectDestClipboard, &type, &data.h, &dispose, object);
        if (!err) err = clip.PutScrapFlavor(type, HandlePtr(data.h), int32_t(GetHandleSize(data.h)));
        if (!dispose) data.h = nilhandle;  // the object's own data stays the object's
        return err;
    }
    // Every flavour of the instance's list but rich text (which the field code writes): a mono-styled
    // instance gives its plain text alone. Each is built in the one scratch handle the copy keeps.
    static constexpr OSType kStandard[] = {kFlavourText,   kFlavourStyl,     kFlavourFish,   kFlavourParaRuns,
                                           kFlavourRulers, kFlavourCharRuns, kFlavourStyles, kFlavourSoup};
    const bool mono = (r->featureWord & (1u << featureMonoStyled)) != 0;
    const size_t count = mono ? 1 : sizeof kStandard / sizeof kStandard[0];
    Handle& temp = textengineown().copyscratch;
    if (!HandleIsLive(temp)) temp = DebugNewHandle(0);
    if (!HandleIsLive(temp)) return memFullErr;
    for (size_t i = 0; i < count; i++) {
        r = _WERecOf(we);
        OSErr err = WEStreamRange(r->selFrom, r->selTo, kStandard[i], 0, temp, we);
        if (!err) err = clip.PutScrapFlavor(kStandard[i], HandlePtr(temp), int32_t(GetHandleSize(temp)));
        DebugSetHandleSize(temp, 0);
        if (err) return err;
    }
    // Rich text beside them, for other programs, by the field code's writer.
    if (!mono) {
        r = _WERecOf(we);
        if (mainglobals.hooks.rtf.writehandle(r->selFrom, r->selTo, we, temp, nullptr, 0) == 0) {
            const OSErr err = clip.PutScrapFlavor(kFlavourRTF, HandlePtr(temp), int32_t(GetHandleSize(temp)));
            DebugSetHandleSize(temp, 0);
            if (err) return err;
        }
        DebugSetHandleSize(temp, 0);
    }
    return noErr;
}

OSErr WECut(WEReference we) {
    if (OSErr err = WECopy(we)) return err;
    if (OSErr err = WEDelete(we)) return err;
    if (UndoAction* a = _WETopAction(we)) a->kind = weAKCut;
    return noErr;
}

namespace {

// A clipboard without text: the first flavour of an object type the instance knows, in the order the
// types are registered, becomes an object at the selection. -102 when there is none or the instance
// takes no objects.
OSErr pasteobject(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !(r->refValue & kRefObjectsAllowed)) return kErrNoScrapFlavor;
    OSType type = 0;
    for (int32_t i = 0; _WEGetIndObjectType(i, &type, we) == noErr; i++) {
        Handle data = nilhandle;
        const OSErr err = _WEGetScrapHandle(type, allockind(r), &data);
        if (err == kErrNoScrapFlavor) continue;
        if (err) return err;
        // The object owns its data once it is in; a refused one leaves it to be released here.
        if (OSErr ierr = WEInsertObject(type, data, Point{0, 0}, we)) {
            _WEForgetHandle(&data);
            return ierr;
        }
        if (UndoAction* a = _WETopAction(we)) a->kind = weAKPaste;
        return noErr;
    }
    return kErrNoScrapFlavor;
}

}  // namespace

void WESetPreferUTXTFlag(int16_t flag) {
    mainglobals.textengine.preferutxt = flag;
}

OSErr WEPaste(WEReference we) {
    TextEngineState& te = mainglobals.textengine;
    const ClearPreference clear{te};
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    // Unicode text first when it is asked for or the instance has several scripts, else plain text with
    // its style scrap, else rich text, else Unicode text.
    const uint32_t smartoption = smart(r) ? kWEPutIntelligent : 0;
    auto pasteunicode = [&](Handle units) {
        const OSErr err = WEPut(-1, -1, HandlePtr(units), int32_t(GetHandleSize(units)), kWEEncodingUnicode,
                                kWEPutByteOrderMark | smartoption, 0, nullptr, nullptr, we);
        if (err == noErr)
            if (UndoAction* a = _WETopAction(we)) a->kind = weAKPaste;
        return err;
    };
    Owned text, units;
    if (te.preferutxt != 0 || (r->statusWord & statusManyScripts)) {
        const OSErr err = _WEGetScrapHandle(kFlavourUnicode, 0, &units.h);
        if (err == noErr) return pasteunicode(units.h);
        if (err != kErrNoScrapFlavor) return err;
    }
    if (OSErr err = _WEGetScrapHandle(kFlavourText, 0, &text.h)) {
        if (err != kErrNoScrapFlavor) return err;
        // No plain text: rich text through the field code's reader, which replaces the selection.
        Owned rich;
        if (_WEGetScrapHandle(kFlavourRTF, 0, &rich.h) == noErr) {
            // While pasting, the reader's default tab width leaves the field's tab size alone.
            const int16_t pasting = mainglobals.fieldext.pasting;
            mainglobals.fieldext.pasting = 1;
            const int32_t rerr = mainglobals.hooks.rtf.readhandle(r->selFrom, r->selTo, we, rich.h);
            mainglobals.fieldext.pasting = pasting;
            return rerr == 0 ? noErr : rerr == memFullErr ? memFullErr : kErrBadFlavour;
        }
        const OSErr uerr = _WEGetScrapHandle(kFlavourUnicode, 0, &units.h);
        if (uerr == noErr) return pasteunicode(units.h);
        if (uerr != kErrNoScrapFlavor) return uerr;
        return pasteobject(we);
    }
    // The formatting beside the text, by the paste table: character runs with their styles, else the
    // style scrap with its font table; paragraph runs with their formats; objects.
    Owned found[kPasteRows];
    int32_t count = 0;
    OSType types[kPasteRows];
    Handle handles[kPasteRows];
    if (te.styledpaste != 0 && !(r->featureWord & (1u << featureMonoStyled))) {
        count = scrapformats(found, types, handles);
    }
    const OSErr err = WEPut(-1, -1, HandlePtr(text.h), int32_t(GetHandleSize(text.h)), kWEEncodingOwnText,
                            smartoption, count, types, handles, we);
    if (err) return err;
    if (UndoAction* a = _WETopAction(we)) a->kind = weAKPaste;
    return noErr;
}

bool WECanPaste(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || _WEIsReadOnly(r)) return false;
    if (_WEHasScrapFlavor(kFlavourText) || _WEHasScrapFlavor(kFlavourUnicode)) return true;
    // Without text, the flavour of an object the instance can hold.
    if (!(r->refValue & kRefObjectsAllowed)) return false;
    OSType type = 0;
    for (int32_t i = 0; _WEGetIndObjectType(i, &type, we) == noErr; i++)
        if (_WEHasScrapFlavor(type)) return true;
    return false;
}

// ---- pasting into script text ----

int16_t inquote(Handle text, int32_t offset) {
    const int32_t n = HandleIsLive(text) ? std::min<int32_t>(offset, int32_t(GetHandleSize(text))) : 0;
    if (n <= 0) return 0;
    const uint8_t* t = HandlePtr(text);
    int32_t quotes = 0;
    for (int32_t i = 0; i < n; i++) quotes += t[i] == kQuote;
    return int16_t(quotes & 1);
}

OSErr WEResizeStyleFormatScrap(Handle stream, int16_t size) {
    if (!HandleIsLive(stream)) return nilHandleErr;
    const WEDataDesc list{FourCC("list"), stream, 0};
    int32_t count = 0;
    if (OSErr err = _WEDataDesc_CountItems(&list, &count)) return err;
    const int32_t fixed = int32_t(size) * kFixedOne;
    for (int32_t i = 0; i < count; i++) {
        WEDataDesc record{};
        if (OSErr err = _WEDataDesc_GetNthItem(&list, i, nullptr, &record)) return err;
        if (record.type != FourCC("reco")) return kErrAECorruptData;
        const OSErr err =
            _WEDataDesc_ForEachItem(&record, [&](OSType key, OSType, const uint8_t* data, int32_t n) {
                if (key == FourCC("ptsz") && data && n >= 4)
                    std::memcpy(const_cast<uint8_t*>(data), &fixed, 4);
                return noErr;
            });
        if (err) return err;
    }
    return noErr;
}

void WEResizeStyleScrap(Handle styl) {
    // A "styl" scrap keeps its sizes: only its count is read.
    int16_t count = 0;
    if (HandleIsLive(styl) && GetHandleSize(styl) >= 2) std::memcpy(&count, HandlePtr(styl), 2);
    (void)count;
}

namespace {

// A byte that starts a line's indentation: white space of the locale, or the non-breaking space.
bool indentbyte(uint8_t b) {
    return b == kNonBreakingSpace || b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f';
}

// The clipboard text with the leading white space of every line removed; the line breaks stay.
bool stripindentation(const uint8_t* text, int32_t length, std::vector<uint8_t>* out) {
    out->clear();
    int32_t at = 0;
    while (at <= length) {
        int32_t end = at;
        while (end < length && text[end] != kCarriageReturn) end++;
        int32_t from = at;
        while (from < end && indentbyte(text[from])) from++;
        out->insert(out->end(), text + from, text + end);
        if (end < length) out->push_back(kCarriageReturn);
        if (end >= length) break;
        at = end + 1;
    }
    return true;
}

// The text of the RTF on the clipboard, read by the field extensions' reader into a scratch instance:
// false when the clipboard holds none or no text came of it.
bool rtftext(Handle* out) {
    Owned rtf;
    if (!_WEHasScrapFlavor(kFlavourRTF) || _WEGetScrapHandle(kFlavourRTF, 0, &rtf.h) != noErr) return false;
    const LongRect box{0, 0, 500, 500};
    WEReference scratch = 0;
    if (WENew(&box, &box, 1u << featureNoRecalc, &scratch) != noErr || !scratch) return false;
    const WERec* s = _WERecOf(scratch);
    mainglobals.hooks.fieldext.readrtf(s->selFrom, s->selTo, scratch, rtf.h);
    s = _WERecOf(scratch);
    Handle copy = s && s->textByteCount > 0 ? NewHandle(s->textByteCount) : nilhandle;
    if (copy) std::memcpy(HandlePtr(copy), _WEText(s), size_t(s->textByteCount));
    WEDispose(scratch);
    if (!copy || GetHandleSize(copy) == 0) {
        _WEForgetHandle(&copy);
        return false;
    }
    *out = copy;
    return true;
}

}  // namespace

OSErr WEPasteTextMinusIndenting(WEReference we) {
    TextEngineState& te = mainglobals.textengine;
    const ClearPreference clear{te};
    if (_WEHasScrapFlavor(kFlavourUnicode) && !_WEHasScrapFlavor(kFlavourText)) te.preferutxt = 1;
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    auto markpaste = [&](OSErr err) {
        if (err == noErr)
            if (UndoAction* a = _WETopAction(we)) a->kind = weAKPaste;
        return err;
    };
    Owned text, units;
    if (te.preferutxt != 0 || (r->statusWord & statusManyScripts)) {
        if (_WEGetScrapHandle(kFlavourUnicode, kAllocHinted, &units.h) == noErr &&
            GetHandleSize(units.h) % 2 == 0) {
            // Line ends become single returns; the indentation stays.
            std::u16string s(size_t(GetHandleSize(units.h) / 2), u'\0');
            if (!s.empty()) std::memcpy(s.data(), HandlePtr(units.h), s.size() * 2);
            std::u16string lines;
            for (size_t i = 0; i < s.size(); i++) {
                if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
                lines.push_back(s[i] == u'\n' ? u'\r' : s[i]);
            }
            return markpaste(WEPut(-1, -1, lines.data(), int32_t(lines.size() * 2), kWEEncodingUnicode,
                                   kWEPutByteOrderMark, 0, nullptr, nullptr, we));
        }
    }
    bool plain = false;  // text read from RTF: pasted as it came, without formatting
    if (OSErr err = _WEGetScrapHandle(kFlavourText, 0, &text.h)) {
        if (err != kErrNoScrapFlavor || !rtftext(&text.h)) return err;
        plain = true;
    }
    Owned found[kPasteRows];
    int32_t count = 0;
    OSType types[kPasteRows];
    Handle handles[kPasteRows];
    std::vector<uint8_t> stripped;
    const uint8_t* bytes = HandlePtr(text.h);
    int32_t length = int32_t(GetHandleSize(text.h));
    r = _WERecOf(we);
    if (plain) {
    } else if (mainglobals.valuecore.twobyte == 0) {
        if (!inquote(r->textH, std::min(r->selFrom, r->textByteCount)) &&
            stripindentation(bytes, length, &stripped)) {
            bytes = stripped.data();
            length = int32_t(stripped.size());
        }
        // A script editor's text holds no tabs, line feeds or NULs outside quoted strings: each becomes
        // a space (a double quote toggles "inside").
        if ((r->statusWord & statusScriptEditor) && !(r->statusWord & statusManyScripts)) {
            if (bytes != stripped.data()) stripped.assign(bytes, bytes + length);
            bool inside = false;
            for (uint8_t& c : stripped) {
                if (c == '"') inside = !inside;
                if (!inside && (c == '\t' || c == 0xCA || c == '\n' || c == 0)) c = ' ';
            }
            bytes = stripped.data();
            length = int32_t(stripped.size());
        }
    } else if (te.styledpaste != 0) {
        count = scrapformats(found, types, handles);
    }
    // Pasted styles take the point size at the insertion point.
    Fixed size = 0;
    if (WEGetOneAttribute(-1, FourCC("ptsz"), &size, 4, we) == noErr)
        for (int32_t i = 0; i < count; i++) {
            if (types[i] == kFlavourStyles) WEResizeStyleFormatScrap(handles[i], int16_t(size >> 16));
            if (types[i] == kFlavourStyl) WEResizeStyleScrap(handles[i]);
        }
    return markpaste(WEPut(-1, -1, bytes, length, kWEEncodingOwnText,
                           smart(_WERecOf(we)) ? kWEPutIntelligent : 0, count, types, handles, we));
}
