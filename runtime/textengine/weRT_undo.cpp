// Undo and redo: the modification count, the undo actions that capture what a change is about to
// destroy (its text, character styles and paragraph formats), their replay (which records the inverse,
// so redo is the same replay run the other way), grouped actions and the growing typing action.
//
// An action is a cleared block (`UndoAction`) on one of the two chains of the instance, newest first.
// The private style and ruler scraps it keeps are in host order and never leave the process; the
// embedded objects it destroys are kept as a "SOUP" of their data, made into new objects on replay, and
// a change of an object's size keeps the object's placement before the change.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int16_t kAllocHinted = 2;  // the allocation kind with the hint feature

UndoAction* actionof(Handle h) {
    return reinterpret_cast<UndoAction*>(HandlePtr(h));
}

// The result goes to _WEAllocate for the text, scraps and soup an action captures, so an instance
// with the hint feature gets that allocation kind for all of them.
int16_t allockind(const WERec* r) {
    return (r->featureWord & (1u << featureAllocHint)) ? kAllocHinted : 0;
}

// A private scrap: a 32-bit count, then `entry`-byte entries that open with a 32-bit offset.
int32_t scrapcount(Handle scrap) {
    // A handle shorter than the four count bytes reads as an empty scrap.
    int32_t n = 0;
    if (GetHandleSize(scrap) >= 4) std::memcpy(&n, HandlePtr(scrap), 4);
    return n;
}

// Writes into the block without growing it, so the scrap must already hold at least four bytes.
void setscrapcount(Handle scrap, int32_t n) {
    std::memcpy(HandlePtr(scrap), &n, 4);
}

// The address points into the handle's block and must be taken again after a splice or a resize,
// which may move the block.
uint8_t* scrapentry(Handle scrap, int32_t i, size_t entry) {
    return HandlePtr(scrap) + 4 + size_t(i) * entry;
}

int32_t entryoffset(Handle scrap, int32_t i, size_t entry) {
    int32_t off;
    std::memcpy(&off, scrapentry(scrap, i, entry), 4);
    return off;
}

// Prepends {0, value} unless the first entry already holds it, then moves every later entry by k.
OSErr prependentry(Handle scrap, const void* value, size_t valuesize, int32_t k) {
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const size_t entry = 4 + valuesize;
    int32_t n = scrapcount(scrap);
    // An equal first entry is left at offset 0 and simply covers k more bytes. With {0,A},{5,B}
    // and k = 3, prepending A gives {0,A},{8,B}, while prepending C gives {0,C},{3,A},{8,B}.
    if (n == 0 || !_WEBlockCmp(scrapentry(scrap, 0, entry) + 4, value, valuesize)) {
        // One buffer serves both scrap kinds, so a value may be no larger than a RulerRecord.
        uint8_t block[4 + sizeof(RulerRecord)] = {};
        std::memcpy(block + 4, value, valuesize);
        if (OSErr err = _WESplice(scrap, block, int32_t(entry), 4)) return err;
        setscrapcount(scrap, ++n);
    }
    // The loop starts at 1 because the first entry must stay at offset 0. When an entry was just
    // put in, n already counts it, so the former first entry moves by k too.
    for (int32_t i = 1; i < n; i++) {
        const int32_t off = entryoffset(scrap, i, entry) + k;
        std::memcpy(scrapentry(scrap, i, entry), &off, 4);
    }
    return noErr;
}

// Appends {offset, value} unless the last entry already holds it.
OSErr appendentry(Handle scrap, const void* value, size_t valuesize, int32_t offset) {
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const size_t entry = 4 + valuesize;
    const int32_t n = scrapcount(scrap);
    // An entry runs to the next entry's offset or to the end of the range, so an equal last entry
    // already covers the new stretch.
    if (n > 0 && _WEBlockCmp(scrapentry(scrap, n - 1, entry) + 4, value, valuesize)) return noErr;
    uint8_t block[4 + sizeof(RulerRecord)] = {};
    std::memcpy(block, &offset, 4);
    std::memcpy(block + 4, value, valuesize);
    // The insertion point comes from the count, not from the handle's size: it lies just past the
    // last counted entry.
    if (OSErr err = _WESplice(scrap, block, int32_t(entry), int32_t(4 + size_t(n) * entry))) return err;
    setscrapcount(scrap, n + 1);
    return noErr;
}

// The chain an action belongs on.
Handle* chainfor(WERec* r, uint16_t flags) {
    return (flags & kUndoRedo) ? &r->redoChain : &r->undoChain;
}

}  // namespace

// ---- private scraps ----

OSErr _WEBuildPrivateStyleScrap(int32_t start, int32_t end, Handle scrap, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const int32_t first = _WEOffsetToRun(r, start);
    // The last run is looked up at end - 1, so a range that stops on a run boundary does not take
    // in the run after it. With runs starting at 0, 5 and 9, the range 3 to 9 gives two entries,
    // and an empty range gives none.
    const int32_t n = end > start ? _WEOffsetToRun(r, end - 1) - first + 1 : 0;
    if (OSErr err = DebugSetHandleSize(scrap, Size(4) + Size(n) * Size(kPrivateStyleEntry))) return err;
    setscrapcount(scrap, n);
    for (int32_t i = 0; i < n; i++) {
        WEExtRunInfo info{};
        if (OSErr err = _WEGetIndStyle(first + i, &info, we)) return err;
        // The first run may begin before the range; its negative offset is raised to 0. For a
        // range from 3, runs starting at 0 and 5 are stored at 0 and 2.
        const int32_t off = std::max(info.runStart - start, int32_t(0));
        uint8_t* e = scrapentry(scrap, i, kPrivateStyleEntry);
        std::memcpy(e, &off, 4);
        std::memcpy(e + 4, &info.style.ts, sizeof(RunStyle));
    }
    return noErr;
}

OSErr _WEBuildPrivateRulerScrap(int32_t start, int32_t end, Handle scrap, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const int32_t first = _WEOffsetToParaRun(r, start);
    // Unlike the style scrap, this looks up the end itself, so the paragraph run holding the
    // range's end is included and an empty range still gives one entry. _WEApplyPrivateRulerScrap
    // relies on that last entry when a deletion had joined two paragraphs.
    const int32_t n = _WEOffsetToParaRun(r, std::max(end, start)) - first + 1;
    if (OSErr err = DebugSetHandleSize(scrap, Size(4) + Size(n) * Size(kPrivateRulerEntry))) return err;
    setscrapcount(scrap, n);
    for (int32_t i = 0; i < n; i++) {
        WEParaInfo info{};
        _WEGetIndRuler(first + i, &info, we);
        const int32_t off = std::max(info.paraStart - start, int32_t(0));
        uint8_t* e = scrapentry(scrap, i, kPrivateRulerEntry);
        std::memcpy(e, &off, 4);
        std::memcpy(e + 4, &info.ruler, sizeof(RulerRecord));
    }
    return noErr;
}

OSErr _WEPrependStyleToPrivateStyleScrap(Handle scrap, const RunStyle* style, int32_t k) {
    return prependentry(scrap, style, sizeof *style, k);
}

OSErr _WEPrependRulerToPrivateRulerScrap(Handle scrap, const RulerRecord* ruler, int32_t k) {
    return prependentry(scrap, ruler, sizeof *ruler, k);
}

OSErr _WEAppendStyleToPrivateStyleScrap(Handle scrap, const RunStyle* style, int32_t offset) {
    return appendentry(scrap, style, sizeof *style, offset);
}

OSErr _WEAppendRulerToPrivateRulerScrap(Handle scrap, const RulerRecord* ruler, int32_t offset) {
    return appendentry(scrap, ruler, sizeof *ruler, offset);
}

OSErr _WEApplyPrivateStyleScrap(int32_t start, int32_t end, Handle scrap, WEReference we) {
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const int32_t n = scrapcount(scrap);
    // The count comes from the scrap itself, so it is checked against the handle's size before any
    // entry is read; a count too large for the block is an error, not a read past its end.
    if (GetHandleSize(scrap) < Size(4) + Size(n) * Size(kPrivateStyleEntry)) return kErrAECorruptData;
    for (int32_t i = 0; i < n; i++) {
        const int32_t from = start + entryoffset(scrap, i, kPrivateStyleEntry);
        // Each entry styles up to where the next one starts, and the last up to the end. With
        // start 10, end 20 and entries at 0 and 4, the stretches are 10 to 14 and 14 to 20.
        const int32_t to = i + 1 < n ? start + entryoffset(scrap, i + 1, kPrivateStyleEntry) : end;
        // An empty stretch would leave an empty run behind; it has no characters to style.
        if (from >= to) continue;
        RunStyle ts;
        std::memcpy(&ts, scrapentry(scrap, i, kPrivateStyleEntry) + 4, sizeof ts);
        if (OSErr err = _WESetStyleRange(from, to, weModeFormatted, &ts, we)) return err;
    }
    return noErr;
}

OSErr _WEApplyPrivateRulerScrap(int32_t start, int32_t end, Handle scrap, WEReference we) {
    if (!HandleIsLive(scrap)) return nilHandleErr;
    const int32_t n = scrapcount(scrap);
    if (GetHandleSize(scrap) < Size(4) + Size(n) * Size(kPrivateRulerEntry)) return kErrAECorruptData;
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    for (int32_t i = 0; i < n; i++) {
        const int32_t from = start + entryoffset(scrap, i, kPrivateRulerEntry);
        int32_t to = i + 1 < n ? start + entryoffset(scrap, i + 1, kPrivateRulerEntry) : end;
        // An empty stretch names the paragraph that starts there (the one after the range). The last
        // entry is the format of the paragraph run that held the range's end, so when the range ends
        // at a paragraph start that paragraph takes it too: its own format went when it was joined.
        if (i + 1 == n && to > from && to < r->textByteCount && _WEIsParaStart(r, to)) to++;
        RulerRecord ruler;
        std::memcpy(&ruler, scrapentry(scrap, i, kPrivateRulerEntry) + 4, sizeof ruler);
        // The end is raised to at least the start, so an empty stretch reaches the setter as
        // from..from and never as a reversed range.
        if (OSErr err = _WESetRulerRange(from, std::max(from, to), weDoAllRuler, &ruler, we)) return err;
    }
    return noErr;
}

OSErr _WEPrependObjectToSoup(Handle soup, WEObjectReference object, int32_t k) {
    if (!HandleIsLive(soup)) return nilHandleErr;
    // Every element already held moves k bytes on; the object's element, when there is one, comes first.
    const int32_t size = int32_t(GetHandleSize(soup));
    // An element is a fixed header followed by its data. The header has the offset at byte 0 and
    // the data length at byte 12, and that length is what leads to the next element.
    for (int32_t at = 0; at + kSoupHeaderSize <= size;) {
        uint8_t* e = HandlePtr(soup) + at;
        int32_t offset, length;
        std::memcpy(&offset, e, 4);
        std::memcpy(&length, e + 12, 4);
        offset += k;
        std::memcpy(e, &offset, 4);
        // The stored length must keep the walk inside the soup; a negative or overlong one ends
        // it.
        if (length < 0 || length > size - at - kSoupHeaderSize) break;
        at += kSoupHeaderSize + length;
    }
    // A null object asks only for the shift: k bytes of text went in front, with no object to
    // record.
    if (!object) return noErr;
    // The element is built in a handle of its own because _WEAppendObjectToSoup writes at the end,
    // while this one has to go in at the front. The temporary handle is disposed of whether or not
    // the splice succeeds.
    Handle element = DebugNewHandle(0);
    if (!element) return memFullErr;
    OSErr err = _WEAppendObjectToSoup(element, object, kObjectDestCopy, 0);
    if (!err) err = _WESplice(soup, HandlePtr(element), int32_t(GetHandleSize(element)), 0);
    DebugDisposeHandle(element);
    return err;
}

OSErr _WEAppendObjectToSoup(Handle soup, WEObjectReference object, int16_t destKind, int32_t offset) {
    if (!HandleIsLive(soup)) return nilHandleErr;
    if (!object) return noErr;
    // A non-null reference with no object behind it is an error, whereas a null one above is
    // accepted as nothing to add.
    if (!_WEObjectOf(object)) return kErrWENoSuchRun;
    WEStreamedObject o;
    OSErr err = _WEStreamObjectData(destKind, object, &o);
    if (!err) {
        const int32_t n = o.length;
        // Cleared first, so the header bytes not filled in below, such as 8 to 11, are zero.
        uint8_t header[kSoupHeaderSize] = {};
        const Point size = WEGetObjectSize(object);
        const int16_t baseline = WEGetObjectBaseline(object);
        std::memcpy(header, &offset, 4);
        std::memcpy(header + 4, &o.type, 4);
        std::memcpy(header + 12, &n, 4);
        std::memcpy(header + 16, &size.v, 2);
        std::memcpy(header + 18, &size.h, 2);
        std::memcpy(header + 20, &baseline, 2);
        // The old end is taken before the header goes in; the data then belongs exactly one header
        // further on.
        const int32_t end = int32_t(GetHandleSize(soup));
        err = _WESplice(soup, header, kSoupHeaderSize, end);
        if (!err && n > 0) err = _WESplice(soup, HandlePtr(o.data), n, end + kSoupHeaderSize);
    }
    return err;
}

// ---- actions ----

OSErr _WENewAction(int32_t start, int32_t end, int32_t newLength, int16_t kind, uint16_t flags,
                   WEReference we, Handle* action) {
    *action = nilhandle;
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // Must run before the change, since it copies what the range holds now. Replacing 5 to 8 with
    // two characters gives rangeStart 5, savedLength 3 and newLength 2; replay then deletes 5 to 7
    // and puts the three old characters back.
    Handle h = DebugNewHandleClear(Size(sizeof(UndoAction)));
    if (!h) return memFullErr;
    {
        UndoAction* a = actionof(h);
        a->kind = kind;
        a->flags = flags;
        a->instance = we;
        a->rangeStart = start;
        a->newLength = newLength;
        a->savedLength = end - start;
        a->selStart = r->selFrom;
        a->selEnd = r->selTo;
    }
    OSErr err = noErr;
    const int16_t kindofalloc = allockind(r);
    // Does nothing once err is set, so after a first failure the later captures are skipped and
    // their slots stay nil.
    auto make = [&](Handle* slot) {
        if (err) return;
        Handle made = nilhandle;
        if ((err = _WEAllocate(0, kindofalloc, &made)) == noErr) *slot = made;
    };
    // A composite action captures nothing itself: its text field is the head of its list of
    // sub-actions, which _WEPushAction fills.
    if (!(flags & kUndoComposite)) {
        Handle text = nilhandle, styles = nilhandle, soup = nilhandle, rulers = nilhandle;
        if (flags & kUndoText) {
            make(&text);
            if (!err && end > start) err = _WESplice(text, _WEText(r) + start, end - start, 0);
        }
        if (flags & kUndoStyles) {
            make(&styles);
            if (!err) err = _WEBuildPrivateStyleScrap(start, end, styles, we);
        }
        if (flags & kUndoSoup) {
            make(&soup);
            if (!err) err = WEStreamRange(start, end, FourCC("SOUP"), uint32_t(kObjectDestCopy), soup, we);
        }
        // The placement is kept in the same objects field as a soup; the action's flags tell the
        // replay which of the two it holds.
        if (flags & kUndoObjectSize) {
            // The placement of the object at the start, as it stands before the change.
            make(&soup);
            WEObjectReference object = 0;
            if (!err && (err = WEGetObjectAtOffset(start, &object, we)) == noErr) {
                const WEObjectPlacement p{WEGetObjectSize(object), WEGetObjectBaseline(object)};
                err = _WESplice(soup, &p, int32_t(sizeof p), 0);
            }
        }
        if (flags & kUndoRulers) {
            make(&rulers);
            if (!err) err = _WEBuildPrivateRulerScrap(start, end, rulers, we);
        }
        // The action's address is taken again because the allocations above may have moved its
        // block. The handles are stored even after an error, so that _WEDisposeAction frees those
        // already made.
        UndoAction* a = actionof(h);
        a->text = text;
        a->styles = styles;
        a->objects = soup;
        a->rulers = rulers;
    }
    if (err) {
        _WEDisposeAction(h);
        return err;
    }
    *action = h;
    return noErr;
}

void _WEPushAction(Handle action) {
    UndoAction* a = actionof(action);
    WERec* r = _WERecOf(a->instance);
    if (!r) return;
    Handle* chain = chainfor(r, a->flags);
    // While the newest action on the chain is an open group, a new action goes to the front of the
    // group's list instead of onto the chain. The sub-actions are thus newest first, the order in
    // which an undo must replay them.
    if (*chain && actionof(*chain)->kind == kWEActionOpen) {
        UndoAction* group = actionof(*chain);
        actionof(action)->next = group->text;
        group->text = action;
        return;
    }
    actionof(action)->next = *chain;
    *chain = action;
}

// Frees one action with everything it owns and returns the one after it, which lets callers walk a
// chain while destroying it. The caller must store the result, since nothing else unlinks the
// action.
Handle _WEDisposeAction(Handle action) {
    if (!HandleIsLive(action)) return nilhandle;
    UndoAction* a = actionof(action);
    const Handle next = a->next;
    if (a->flags & kUndoComposite) {
        // In a composite the text field holds actions, not characters, so each is disposed of by
        // this same function.
        Handle sub = a->text;
        while (sub) sub = _WEDisposeAction(sub);
    } else {
        _WEForgetHandle(&a->text);
        _WEForgetHandle(&a->styles);
        _WEForgetHandle(&a->objects);
        _WEForgetHandle(&a->rulers);
    }
    DebugDisposeHandle(action);
    return next;
}

void _WEForgetAction(Handle* chain) {
    Handle h = *chain;
    while (h) h = _WEDisposeAction(h);
    *chain = nilhandle;
}

void _WEModify(int32_t start, int32_t end, int32_t newLength, int16_t kind, uint16_t flags, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    // The change is counted even when the undo feature is off and nothing is recorded.
    r->editCount++;
    if (!(r->featureWord & (1u << featureUndo))) return;
    // Redo actions hold offsets into the text as it was before this change, so they cannot be
    // replayed after it.
    _WEForgetAction(&r->redoChain);
    // With single-level undo the new action replaces the previous one. While an action is open the
    // chain is kept, because its top is the group that this change must join.
    if (!(r->featureWord & (1u << featureMultiUndo)) && !(r->statusWord & statusActionOpen))
        _WEForgetAction(&r->undoChain);
    Handle action = nilhandle;
    // A failed capture pushes nothing and is not reported to the caller.
    if (_WENewAction(start, end, newLength, kind, flags, we, &action) == noErr) _WEPushAction(action);
}

OSErr _WEDoAction(Handle action) {
    if (!HandleIsLive(action)) return nilHandleErr;
    const WEReference we = actionof(action)->instance;
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    // A caret on the screen is dealt with before the text and selection under it change.
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    // Without the undo feature the action is still replayed, but no inverse is recorded for it.
    const bool undoing = (r->featureWord & (1u << featureUndo)) != 0;
    const bool composite = (actionof(action)->flags & kUndoComposite) != 0;
    const int16_t groupkind = actionof(action)->kind;
    Handle* inverse = nullptr;
    // The inverse group is pushed first, still marked open, so every inverse pushed in the loop
    // lands inside it. Flipping the redo bit puts it on the opposite chain from the action being
    // replayed.
    if (composite && undoing) {
        Handle group = nilhandle;
        if (OSErr err = _WENewAction(0, 0, 0, kWEActionOpen, uint16_t(actionof(action)->flags ^ kUndoRedo),
                                     we, &group))
            return err;
        _WEPushAction(group);
        inverse = chainfor(r, actionof(group)->flags);
    }
    // Starts as an empty range, low above high, and widens to cover every stretch replayed, so a
    // group is redrawn once at the end.
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    OSErr err = noErr;
    Handle x = composite ? actionof(action)->text : action;
    while (x) {
        // A copy, because the allocations and splices during the replay may move the action's
        // block.
        const UndoAction a = *actionof(x);
        const int32_t s = a.rangeStart, n = a.newLength, o = a.savedLength;
        // Undoing takes the count back and redoing raises it again: after two changes the count is
        // 2, one undo makes it 1 and a redo 2.
        r->editCount += (a.flags & kUndoRedo) ? 1 : -1;
        if (undoing) {
            Handle inv = nilhandle;
            // The inverse must be captured before anything is altered, with the two lengths
            // swapped. For three characters typed at 4, n is 3 and o is 0, so it saves 4 to 7 and
            // expects nothing in their place.
            if (_WENewAction(s, s + n, o, a.kind, uint16_t(a.flags ^ kUndoRedo), we, &inv) == noErr)
                _WEPushAction(inv);
        }
        // The text comes first: the styles, objects and rulers below are applied to s..s + o,
        // which covers the old characters only once they are back.
        if (a.flags & kUndoText) {
            if ((err = _WEDeleteRange(s, s + n, we)) != noErr) break;
            const int32_t saved = int32_t(GetHandleSize(a.text));
            if (saved > 0 && (err = _WEInsertText(s, HandlePtr(a.text), saved, we)) != noErr) break;
        }
        if ((a.flags & kUndoStyles) && (err = _WEApplyPrivateStyleScrap(s, s + o, a.styles, we)) != noErr)
            break;
        if ((a.flags & kUndoSoup) && (err = _WEApplySoup(s, s + o, a.objects, we)) != noErr) break;
        if (a.flags & kUndoObjectSize) {
            WEObjectReference object = 0;
            if ((err = WEGetObjectAtOffset(s, &object, we)) != noErr) break;
            WEObjectPlacement p{};
            if (GetHandleSize(a.objects) < Size(sizeof p)) {
                err = kErrAECorruptData;
                break;
            }
            std::memcpy(&p, HandlePtr(a.objects), sizeof p);
            // The old placement is written straight into the object's descriptor; the present one
            // has already been saved by the inverse.
            WEObjectDesc* d = _WEObjectOf(object);
            d->objectHeight = p.objectSize.v;
            d->objectWidth = p.objectSize.h;
            d->objectBaseline = p.objectBaseline;
        }
        if ((a.flags & kUndoRulers) && (err = _WEApplyPrivateRulerScrap(s, s + o, a.rulers, we)) != noErr)
            break;
        lo = std::min(lo, s);
        hi = std::max(hi, s + o);
        r->statusWord &= ~statusTypingStyleValid;
        // In a group only the last sub-action sets the selection. That is the oldest change when
        // undoing, so the selection returns to where it stood before the whole group. Both ends
        // are pinned to the text's length, and the end is never before the start.
        if (!composite || !a.next) {
            r->selFrom = _WEPinInRange(a.selStart, 0, r->textByteCount);
            r->selTo = _WEPinInRange(a.selEnd, r->selFrom, r->textByteCount);
            r->clickTally = 0;
        }
        x = composite ? a.next : nilhandle;
    }
    // Giving the inverse group its real kind is what closes it. This is done after a failure too,
    // or later actions on that chain would go on joining the group.
    if (inverse && *inverse) actionof(*inverse)->kind = groupkind;
    if (err) return err;
    // A group without sub-actions leaves the range empty, and there is nothing to redraw.
    if (lo > hi) return noErr;
    return _WERedraw(lo, hi, we);
}

// ---- the public calls ----

OSErr WEBeginAction(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (r->statusWord & statusActionOpen) return kErrWEActionOpen;
    r->statusWord |= statusActionOpen;
    _WEForgetAction(&r->redoChain);
    if (!(r->featureWord & (1u << featureMultiUndo))) _WEForgetAction(&r->undoChain);
    Handle group = nilhandle;
    // The group has the open kind until WEEndAction names it, and that kind is what makes
    // _WEPushAction collect changes into it. If it cannot be made, the status bit is cleared again
    // so that a later begin is not refused.
    if (OSErr err = _WENewAction(0, 0, 0, kWEActionOpen, kUndoComposite, we, &group)) {
        r->statusWord &= ~statusActionOpen;
        return err;
    }
    _WEPushAction(group);
    return noErr;
}

OSErr WEEndAction(int16_t kind, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!(r->statusWord & statusActionOpen)) return kErrWEActionOpen;
    // Kinds below 1 are refused before the status bit is cleared, so the action stays open and can
    // still be ended with a proper kind.
    if (kind < 1) return paramErr;
    r->statusWord &= ~statusActionOpen;
    // The group may have gone with a clearing of the chains while it was open: then there is nothing
    // to name.
    if (r->undoChain && actionof(r->undoChain)->kind == kWEActionOpen) actionof(r->undoChain)->kind = kind;
    return noErr;
}

namespace {

OSErr replaytop(Handle* source) {
    if (!*source) return kErrWENothingToUndo;
    const Handle top = *source;
    const OSErr err = _WEDoAction(top);
    // The replay pushed onto the other chain only, so the top is still the source's first action.
    *source = actionof(top)->next;
    // The action is used up whether or not the replay succeeded; it has already left its chain,
    // and its inverse stands on the other one.
    actionof(top)->next = nilhandle;
    _WEDisposeAction(top);
    return err;
}

// The record of an instance about to undo or redo, its inline session ended: paramErr for no instance,
// kErrWEActionOpen while an action is open.
OSErr replayable(WEReference we, WERec** r) {
    if (!_WERecOf(we)) return paramErr;
    // The inline session is ended before the status is tested, so the test sees the record as the
    // session leaves it.
    WEStopInlineSession(we);
    *r = _WERecOf(we);
    return ((*r)->statusWord & statusActionOpen) ? kErrWEActionOpen : noErr;
}

}  // namespace

OSErr WEUndo(WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = replayable(we, &r)) return err;
    Handle* source = &r->undoChain;
    // With single-level undo the same command toggles: the first call moves the change to the redo
    // chain, and the next finds the undo chain empty and replays it from there.
    if (!(r->featureWord & (1u << featureMultiUndo)) && !r->undoChain) source = &r->redoChain;
    return replaytop(source);
}

OSErr WERedo(WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = replayable(we, &r)) return err;
    return replaytop(&r->redoChain);
}

void WEClearUndo(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    // Only the chains go; the modification count stays, unlike in WEResetModCount.
    _WEForgetAction(&r->undoChain);
    _WEForgetAction(&r->redoChain);
}

int16_t WEGetUndoInfo(bool* redo, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (redo) *redo = false;
    if (!r) return 0;
    // The redo chain is asked first, so after an undo this reports the action that a redo would
    // replay, even when older undo actions remain.
    if (r->redoChain) {
        if (redo) *redo = true;
        return actionof(r->redoChain)->kind;
    }
    return r->undoChain ? actionof(r->undoChain)->kind : int16_t(0);
}

int16_t WEGetIndUndoInfo(int32_t index, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || index == 0) return 0;
    Handle h = index > 0 ? r->undoChain : r->redoChain;
    // Positive indexes walk the undo chain and negative ones the redo chain, with 1 and -1 the
    // newest. An index of 3 follows two links; one past the end of the chain gives 0.
    for (int32_t i = index > 0 ? index : -index; h && i > 1; i--) h = actionof(h)->next;
    return h ? actionof(h)->kind : int16_t(0);
}

int32_t WEGetModCount(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->editCount : 0;
}

void WEResetModCount(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    r->editCount = 0;
    WEClearUndo(we);
}

int16_t _WEGetTypingActionKind(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !r->undoChain) return 0;
    const UndoAction* a = actionof(r->undoChain);
    if (a->kind != weAKTyping && a->kind != weAKBackspace && a->kind != weAKFwdDelete) return 0;
    // Typing can continue only from an insertion point, not from a selected range, and not from an
    // action made by a replay that carries the redo bit.
    if ((a->flags & kUndoRedo) || r->selFrom != r->selTo) return 0;
    // The caret must stand exactly at the end of what the action produced. With rangeStart 10 and
    // newLength 3, a caret at 13 continues the action, while one at 12 gives 0.
    return r->selFrom == a->rangeStart + a->newLength ? a->kind : int16_t(0);
}

bool WEIsTyping(WEReference we) {
    return _WEGetTypingActionKind(we) != 0;
}

void _WEAdjustUndoRange(int32_t delta, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !r->undoChain) return;
    UndoAction* a = actionof(r->undoChain);
    // For a group the change is made to its newest sub-action, the head of its list; an empty
    // group has nothing to adjust.
    if (a->flags & kUndoComposite) {
        if (!a->text) return;
        a = actionof(a->text);
    }
    // Growing the length widens what an undo will delete: a typing action of length 3 given one
    // more character becomes 4, and its undo removes all four.
    a->newLength += delta;
}

// The pointer leads into the action's handle, so it holds only until that block is moved or
// disposed of.
UndoAction* _WETopAction(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r && r->undoChain ? actionof(r->undoChain) : nullptr;
}
