// Embedded objects: the descriptor each object is, the instance's table of its objects in text order,
// the handler registry (one table an instance, one every instance shares), the making, inserting and
// freeing of objects, the calls into their handlers, their geometry and their properties.
//
// An object is the byte 0x01 of the text whose one-character style run names the object; the object
// lives as long as that run does (the run tables free it through _WEReleaseStyleObject). The instance's
// `objectTable` is an array of {offset, object} in ascending offset order whose last entry is the end
// marker at textByteCount + 1, so every walk of it stops there.
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstring>

// Resolves object references to descriptors and works on what they hold: placement, properties,
// handlers and position in the text. Making an object picks a handler row by type and stores table
// and index in the descriptor, so later calls reach the row without another search. Inserting puts
// in the character, makes the object, then applies the style that names it; when that style's
// count runs out, the object is freed. Code that has called out to a handler or an edit resolves
// its pointers again before writing through them. The table here maps selectors to field offsets
// and widths, shared by installing, removing and reading handlers.
const WESelectorEntry _weObjectHandlerSelectorTable[] = {
    {FourCC("clik"), uint16_t(offsetof(WEObjectHandlerEntry, clickHandler)),
     uint16_t(sizeof(WEClickObjectProcPtr))},
    {FourCC("draw"), uint16_t(offsetof(WEObjectHandlerEntry, drawHandler)),
     uint16_t(sizeof(WEDrawObjectProcPtr))},
    {FourCC("free"), uint16_t(offsetof(WEObjectHandlerEntry, freeHandler)),
     uint16_t(sizeof(WEDisposeObjectProcPtr))},
    {FourCC("new "), uint16_t(offsetof(WEObjectHandlerEntry, newHandler)),
     uint16_t(sizeof(WENewObjectProcPtr))},
    {FourCC("strm"), uint16_t(offsetof(WEObjectHandlerEntry, streamHandler)),
     uint16_t(sizeof(WEStreamObjectProcPtr))},
    {FourCC("hovr"), uint16_t(offsetof(WEObjectHandlerEntry, hoverHandler)),
     uint16_t(sizeof(WEHoverObjectProcPtr))},
    {FourCC("refc"), uint16_t(offsetof(WEObjectHandlerEntry, handlerRefCon)), uint16_t(sizeof(uint32_t))},
    {0, 0, 0},
};

namespace {

// A reference is the id of the descriptor's handle, so the conversion is a plain wrap and checks
// nothing; _WEObjectOf does the checking.
Handle handleof(WEObjectReference object) {
    return Handle{object};
}

// A registry table that has not been made yet counts as empty, so searches of it simply find
// nothing.
int32_t entrycount(Handle table) {
    return HandleIsLive(table) ? int32_t(GetHandleSize(table) / Size(sizeof(WEObjectHandlerEntry))) : 0;
}

// Index -1, which a failed type lookup gives, falls out here as nullptr. The result points into
// the table's block, so take it again after the table has grown.
WEObjectHandlerEntry* handlerat(Handle table, int32_t index) {
    if (index < 0 || index >= entrycount(table)) return nullptr;
    return reinterpret_cast<WEObjectHandlerEntry*>(HandlePtr(table)) + index;
}

// The handler entry an object was made with, nullptr when its type had none.
WEObjectHandlerEntry* handlersof(const WEObjectDesc* d) {
    return d ? handlerat(d->handlerTable, d->handlerIndex) : nullptr;
}

// The registry table of an instance (0: the shared one), by address so that it can be made.
Handle* tableslot(WEReference we, OSErr* err) {
    *err = noErr;
    // The address of the field is handed out, not the handle, because WEInstallObjectHandler
    // stores a newly made table through it.
    if (we == 0) return &mainglobals.textengine.objecthandlers;
    WERec* r = _WERecOf(we);
    if (!r) {
        *err = paramErr;
        return nullptr;
    }
    return &r->objectHandlerTable;
}

// The count includes the end marker, so a table without objects counts 1. Loops over real objects
// run while i + 1 < n.
int32_t objectcount(const WERec* r) {
    return int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
}

// The entry is copied out, so it stays valid if the table is later moved or spliced.
WEObjectEntry objectentry(const WERec* r, int32_t i) {
    WEObjectEntry e;
    std::memcpy(&e, HandlePtr(r->objectTable) + size_t(i) * sizeof e, sizeof e);
    return e;
}

}  // namespace

// The size must match a descriptor exactly, which turns away live handles of other sizes. The
// pointer leads into the handle's block: after a call that can move memory or run a handler, ask
// for it again.
WEObjectDesc* _WEObjectOf(WEObjectReference object) {
    const Handle h = handleof(object);
    if (!PointerPasses32(object) || !HandleIsLive(h) || GetHandleSize(h) != Size(sizeof(WEObjectDesc)))
        return nullptr;
    return reinterpret_cast<WEObjectDesc*>(HandlePtr(h));
}

// ---- accessors ----

OSType WEGetObjectType(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectType : 0;
}
Handle WEGetObjectDataHandle(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectData : nilhandle;
}
WEReference WEGetObjectOwner(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectOwner : 0;
}
uint32_t WEGetObjectRefCon(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectRefCon : 0;
}
// A reference that does not resolve is ignored, with no error to the caller.
void WESetObjectRefCon(WEObjectReference object, uint32_t value) {
    if (WEObjectDesc* d = _WEObjectOf(object)) d->objectRefCon = value;
}
// The handle held before is neither freed nor returned; a caller replacing it must deal with the
// old one.
void WESetObjectDataHandle(WEObjectReference object, Handle data) {
    if (WEObjectDesc* d = _WEObjectOf(object)) d->objectData = data;
}
// The failure value is -1 because 0 is a real offset, that of an object starting the text.
int32_t WEGetObjectOffset(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectOffset : -1;
}
// A Point holds the vertical value first, hence height before width.
Point WEGetObjectSize(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? Point{d->objectHeight, d->objectWidth} : Point{0, 0};
}
int16_t WEGetObjectBaseline(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d ? d->objectBaseline : 0;
}
// A negative width counts as 0, so drawing an object cannot move the pen backwards.
int32_t _WEObjectWidth(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    return d && d->objectWidth > 0 ? d->objectWidth : 0;
}

// ---- geometry ----

OSErr WEGetObjectFrame(WEObjectReference object, LongRect* frame) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    WEExtRunInfo info{};
    _WEGetExtRunInfo(d->objectOffset, &info, d->objectOwner);
    // The run at the recorded offset must still name this object; otherwise the position computed
    // below would belong to something else.
    if (info.style.ts.embeddedObject != object) return kErrWENoSuchRun;
    LongPt p{};
    WEGetPoint(d->objectOffset, 1, &p, nullptr, d->objectOwner);
    const WERec* r = _WERecOf(d->objectOwner);
    if (!r) return kErrWENoSuchRun;
    const int32_t ascent = _WELine(r, _WEOffsetToLine(r, d->objectOffset))->lineAscentBits & kLineAscentMask;
    // The object's baseline is measured up from its bottom edge. With p.v 100, line ascent 30,
    // baseline shift 4 and object baseline 6, the bottom is 100 + 30 - 4 - 6 = 120; a height of 20
    // puts the top at 100.
    frame->bottom = p.v + ascent - info.style.ts.baselineShift - d->objectBaseline;
    frame->top = frame->bottom - d->objectHeight;
    frame->left = p.h;
    frame->right = p.h + d->objectWidth;
    return noErr;
}

namespace {

// Records the change of an object's placement as one undoable action and redraws its line.
OSErr changeplacement(WEObjectReference object, int16_t height, int16_t width, int16_t baseline) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    const WEReference we = d->objectOwner;
    if (WEFeatureFlag(featureReadOnly, -1, we) == 1) return kErrWEReadOnly;
    // Setting the placement it already has records no undo action and redraws nothing.
    if (d->objectHeight == height && d->objectWidth == width && d->objectBaseline == baseline) return noErr;
    WEStopInlineSession(we);
    const int32_t at = d->objectOffset;
    // Recorded before the fields change, while the descriptor still holds the old placement.
    _WEModify(at, at + 1, 1, weAKObjectChange, kUndoObjectSize, we);
    // Recording the action may move memory, so the descriptor is resolved again before it is
    // written.
    d = _WEObjectOf(object);
    d->objectHeight = height;
    d->objectWidth = width;
    d->objectBaseline = baseline;
    return _WERedraw(at, at + 1, we);
}

}  // namespace

OSErr WESetObjectSize(WEObjectReference object, Point size) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    return changeplacement(object, size.v, size.h, d->objectBaseline);
}

OSErr WESetObjectBaseline(WEObjectReference object, int16_t baseline) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    return changeplacement(object, d->objectHeight, d->objectWidth, baseline);
}

// Height, width and baseline change under a single recorded action. Calling WESetObjectSize and
// then WESetObjectBaseline would record one for each value that differs.
OSErr WESetObjectPlacement(WEObjectReference object, const WEObjectPlacement* placement) {
    if (!placement) return paramErr;
    return changeplacement(object, placement->objectSize.v, placement->objectSize.h,
                           placement->objectBaseline);
}

// ---- properties ----

OSErr WESetObjectProperty(WEObjectReference object, OSType tag, OSType id, int32_t size, const void* data) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    // The bag call takes the handle by address and may replace it, so it works on a local copy
    // that is stored back whatever the result. The descriptor is resolved again for that store.
    Handle bag = d->objectProperties;
    const OSErr err = _WEBagSetItem(&bag, tag, id, size, data);
    _WEObjectOf(object)->objectProperties = bag;
    return err;
}

OSErr WEGetObjectProperty(WEObjectReference object, OSType tag, OSType id, int32_t size, int32_t* actualSize,
                          void* buffer) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    return _WEBagGetItem(d->objectProperties, tag, id, size, actualSize, buffer);
}

OSErr WEGetObjectPropertySize(WEObjectReference object, OSType tag, OSType id, int32_t* size) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    // Size 0 with no buffer asks for the property's length without copying any data.
    return _WEBagGetItem(d->objectProperties, tag, id, 0, size, nullptr);
}

OSErr WERemoveObjectProperty(WEObjectReference object, OSType tag, OSType id) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    return _WEBagRemoveItem(d->objectProperties, tag, id);
}

// ---- finding objects ----

OSErr WEGetObjectAtOffset(int32_t offset, WEObjectReference* object, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return kErrWENoSuchRun;
    WEExtRunInfo info{};
    _WEGetExtRunInfo(offset, &info, we);
    *object = info.style.ts.embeddedObject;
    // A run of ordinary text names no object, so the caller gets 0 together with the error.
    return *object ? noErr : kErrWENoSuchRun;
}

OSErr WEGetSelectedObject(WEObjectReference* object, WEReference we) {
    *object = 0;
    const WERec* r = _WERecOf(we);
    // Just one character may be selected: 5 to 6 passes, while a caret at 5 or a selection from 5
    // to 7 fails.
    if (!r || _WEIsScriptField(r) || r->selTo - 1 != r->selFrom) return kErrWENoSuchRun;
    return WEGetObjectAtOffset(r->selFrom, object, we);
}

// The comparison is strict, so passing back the returned offset steps through the objects. With
// objects at 3 and 9, offset -1 gives 3, 3 gives 9, and 9 gives -1 for no more.
int32_t WEFindNextObject(int32_t offset, WEObjectReference* object, WEReference we) {
    if (object) *object = 0;
    const WERec* r = _WERecOf(we);
    if (!r) return -1;
    if (_WEIsScriptField(r)) return kErrWENoSuchRun;
    const int32_t n = objectcount(r);
    for (int32_t i = 0; i + 1 < n; i++) {  // the last entry is the end marker
        const WEObjectEntry e = objectentry(r, i);
        if (e.offset > offset) {
            if (object) *object = e.object;
            return e.offset;
        }
    }
    return -1;
}

int32_t WEFindPreviousObject(int32_t offset, WEObjectReference* object, WEReference we) {
    if (object) *object = 0;
    const WERec* r = _WERecOf(we);
    if (!r) return -1;
    // Here -1 asks for the last object. In a text of 10 bytes the search starts from 10, so an
    // object at 9, the final character, is still found.
    if (offset == -1) offset = r->textByteCount;
    // The nearest object before the offset.
    for (int32_t i = objectcount(r) - 2; i >= 0; i--) {
        const WEObjectEntry e = objectentry(r, i);
        if (e.offset < offset) {
            if (object) *object = e.object;
            return e.offset;
        }
    }
    return -1;
}

// ---- the registry ----

int32_t _WELookupObjectType(OSType type, Handle table) {
    // Returns the row's position, or -1 when the type is absent or there is no table.
    const int32_t n = entrycount(table);
    for (int32_t i = 0; i < n; i++)
        if (handlerat(table, i)->handlerObjectType == type) return i;
    return -1;
}

OSErr _WEGetIndObjectType(int32_t index, OSType* type, WEReference we) {
    *type = 0;
    if (index < 0) return kErrWENoSuchHandler;
    const WERec* r = _WERecOf(we);
    const Handle own = r ? r->objectHandlerTable : nilhandle;
    // The instance's rows are numbered first and the shared ones follow. With 2 own and 3 shared
    // rows, index 3 is shared row 1 and index 5 is past the end. A type registered in both is
    // listed twice.
    const int32_t a = entrycount(own);
    if (index < a) {
        *type = handlerat(own, index)->handlerObjectType;
        return noErr;
    }
    const Handle global = mainglobals.textengine.objecthandlers;
    if (index - a >= entrycount(global)) return kErrWENoSuchHandler;
    *type = handlerat(global, index - a)->handlerObjectType;
    return noErr;
}

OSErr WEInstallObjectHandler(OSType type, OSType selector, const void* handler, WEReference we) {
    OSErr err = noErr;
    Handle* slot = tableslot(we, &err);
    if (!slot) return err;
    if (!*slot) {
        const Handle made = DebugNewHandle(0);
        if (!HandleIsLive(made)) return memFullErr;
        *slot = made;
    }
    int32_t index = _WELookupObjectType(type, *slot);
    if (index < 0) {
        WEObjectHandlerEntry e{};
        e.handlerObjectType = type;
        index = entrycount(*slot);
        // A new row goes at the end, so the indexes already stored in descriptors keep naming the
        // same rows.
        if ((err = _WESplice(*slot, &e, int32_t(sizeof e), index * int32_t(sizeof e))) != noErr) return err;
    }
    if (!handler) return paramErr;
    return _WESetField(_weObjectHandlerSelectorTable, selector, handler, handlerat(*slot, index));
}

OSErr WERemoveObjectHandler(OSType type, OSType selector, const void* handler, WEReference we) {
    OSErr err = noErr;
    Handle* slot = tableslot(we, &err);
    if (!slot) return err;
    const int32_t index = _WELookupObjectType(type, *slot);
    if (index < 0) return kErrWENoSuchHandler;
    const WESelectorEntry* field = nullptr;
    _WELookupSelector(_weObjectHandlerSelectorTable, selector, &field);
    if (!field) return paramErr;
    uint8_t* at = reinterpret_cast<uint8_t*>(handlerat(*slot, index)) + field->offset;
    // The handler argument is the address of the value to compare, not the value itself. When
    // given, it must match what is installed; null removes whatever is there.
    if (handler && std::memcmp(at, handler, field->width) != 0) return kErrAEHandlerNotFound;
    // The field is cleared but the row stays, even if it is now empty: taking it out would shift
    // the rows after it, and descriptors refer to rows by index.
    std::memset(at, 0, field->width);
    return noErr;
}

OSErr WEGetObjectHandler(OSType type, OSType selector, void* handler, WEReference we) {
    const WESelectorEntry* field = nullptr;
    _WELookupSelector(_weObjectHandlerSelectorTable, selector, &field);
    // With a known selector the caller's buffer is cleared before the other checks, so a failed
    // call leaves zeros in it.
    if (field && handler) std::memset(handler, 0, field->width);
    OSErr err = noErr;
    Handle* slot = tableslot(we, &err);
    if (!slot) return err;
    const int32_t index = _WELookupObjectType(type, *slot);
    if (index < 0) return kErrWENoSuchHandler;
    if (!field) return paramErr;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(handlerat(*slot, index)) + field->offset;
    bool set = false;
    // Zero bytes mean unset, so a reference constant installed as 0 is reported as not found.
    for (uint16_t i = 0; i < field->width; i++) set |= at[i] != 0;
    if (!set) return kErrAEHandlerNotFound;
    // A null buffer makes the call a test of whether the handler is installed.
    if (handler) std::memcpy(handler, at, field->width);
    return noErr;
}

// ---- making and freeing ----

OSErr _WENewObject(OSType type, Handle data, int32_t offset, WEReference we, WEObjectReference* object) {
    *object = 0;
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The instance's row for a type replaces the shared one as a whole. If it has a draw handler
    // but no click handler, the shared click handler is not consulted.
    Handle table = r->objectHandlerTable;
    int32_t index = _WELookupObjectType(type, table);
    if (index < 0) {
        table = mainglobals.textengine.objecthandlers;
        index = _WELookupObjectType(type, table);
    }
    // With no row in either table the object keeps a nil table and index -1, and _WEDrawObject
    // then draws a plain frame for it.
    if (index < 0) table = nilhandle;
    Handle h{};
    if (OSErr err = _WEAllocate(Size(sizeof(WEObjectDesc)), 1, &h)) return err;
    WEObjectDesc* d = reinterpret_cast<WEObjectDesc*>(HandlePtr(h));
    d->objectType = type;
    d->objectData = data;
    d->handlerIndex = index;
    d->handlerTable = table;
    d->objectOwner = we;
    d->objectOffset = offset;
    d->objectHeight = d->objectWidth = kWEDefaultObjectSide;
    if (const WEObjectHandlerEntry* e = handlersof(d)) {
        d->objectRefCon = e->handlerRefCon;
        if (const WENewObjectProcPtr made = e->newHandler) {
            // The handler starts from the default size and may change it. Its error cancels the
            // object: the descriptor is disposed before it has entered the object table, and the
            // data handle is left to the caller.
            Point size{d->objectHeight, d->objectWidth};
            const OSErr err = made(&size, h.id);
            if (err != noErr) {
                DebugDisposeHandle(h);
                return err;
            }
            d = _WEObjectOf(h.id);
            d->objectHeight = size.v;
            d->objectWidth = size.h;
        }
    }
    // Into the table before the first entry with a greater offset (the end marker at the latest).
    r = _WERecOf(we);
    const int32_t n = objectcount(r);
    // With entries at 3 and 9 and the end marker at 21, an object at 5 goes in at index 1. An
    // equal offset is passed over, and the bound on at keeps the marker last.
    int32_t at = 0;
    while (at + 1 < n && objectentry(r, at).offset <= offset) at++;
    const WEObjectEntry e{offset, h.id};
    if (OSErr err = _WESplice(r->objectTable, &e, int32_t(sizeof e), at * int32_t(sizeof e))) {
        DebugDisposeHandle(h);
        return err;
    }
    *object = h.id;
    return noErr;
}

OSErr _WEInsertObjectAtOffset(int32_t offset, OSType type, Handle data, Point size, WEReference we) {
    // The character goes in first because the style applied at the end needs a character to cover.
    if (OSErr err = _WEInsertText(offset, &kWEObjectCharacter, 1, we)) return err;
    WEObjectReference object = 0;
    if (OSErr err = _WENewObject(type, data, offset, we, &object)) return err;
    // A height of 0 means no size was asked for, so the default or the handler's size stands and
    // the width passed in is ignored.
    if (size.v != 0) {
        WEObjectDesc* d = _WEObjectOf(object);
        d->objectHeight = size.v;
        d->objectWidth = size.h;
    }
    RunStyle ts{};
    ts.embeddedObject = object;
    return _WESetStyleRange(offset, offset + 1, kWEModeObject, &ts, we);
}

OSErr WEInsertObject(OSType type, Handle data, Point size, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (WEFeatureFlag(featureReadOnly, -1, we) == 1) return kErrWEReadOnly;
    // The object's handlers may move the instance's port: it is put back once the object is in.
    const GrafPtr port = r->hostPort;
    WEStopInlineSession(we);
    // The selection is read only after the inline session has stopped, since ending it can change
    // the text and the selection.
    r = _WERecOf(we);
    const int32_t from = r->selFrom, to = r->selTo;
    _WEModify(from, to, 1, weAKUnspecified, kUndoTextChange, we);
    if (to > from)
        if (OSErr err = _WEDeleteRange(from, to, we)) return err;
    if (OSErr err = _WEInsertObjectAtOffset(from, type, data, size, we)) return err;
    r = _WERecOf(we);
    r->statusWord &= ~statusTypingStyleValid;
    // The caret lands just after the object: inserted at 5, it leaves the selection at 6.
    r->selFrom = r->selTo = from + 1;
    r->clickTally = 0;
    r->hostPort = port;
    return _WERedraw(from, from + 1, we);
}

OSErr _WEFreeObject(WEObjectReference object) {
    if (!PointerPasses32(object)) return nilHandleErr;
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return nilHandleErr;
    // If the owner no longer resolves, its table is skipped, but the free handler still runs and
    // the handles are still released.
    if (WERec* r = _WERecOf(d->objectOwner)) {
        // A hover reference left in place would name a freed object.
        if (r->hoverObject.id == object) r->hoverObject = nilhandle;
        const int32_t n = objectcount(r);
        for (int32_t i = 0; i + 1 < n; i++)
            if (objectentry(r, i).object == object) {
                // A negative length removes that many bytes. The entry goes before the free
                // handler runs, so a handler searching the table no longer finds this object.
                _WESplice(r->objectTable, nullptr, -int32_t(sizeof(WEObjectEntry)),
                          i * int32_t(sizeof(WEObjectEntry)));
                break;
            }
    }
    OSErr result = noErr;
    if (const WEObjectHandlerEntry* e = handlersof(d); e && e->freeHandler) {
        result = e->freeHandler(object);
        // The handler may have disposed the descriptor itself, in which case nothing is left to
        // do. Otherwise the data counts as the handler's to free, and clearing the field keeps it
        // from being freed a second time below.
        d = _WEObjectOf(object);
        if (!d) return result;
        d->objectData = nilhandle;
    }
    Handle data = d->objectData, properties = d->objectProperties;
    _WEForgetHandle(&data);
    _WEForgetHandle(&properties);
    DebugDisposeHandle(handleof(object));
    // An error from the free handler is passed on, but it does not stop the descriptor from being
    // disposed.
    return result;
}

void _WEReleaseStyleObject(StyleTableEntry* e, const WERec* r) {
    // The style table may hold one style for several runs; the object goes only when the count has
    // dropped to 0.
    if (!e || e->styleRefCount > 0 || e->style.ts.embeddedObject == 0) return;
    // The reference leaves the style before the object is freed, so the entry does not name it
    // while its handler runs.
    const WEObjectReference object = e->style.ts.embeddedObject;
    e->style.ts.embeddedObject = 0;
    // A script field never owns an object that a style of its names: it drops the reference alone.
    if (!_WEIsScriptField(r)) _WEFreeObject(object);
}

// ---- handler calls ----

OSErr _WEDrawObject(WEObjectReference object) {
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return noErr;
    PenState saved;
    GetPenState(&saved);
    const int16_t width = int16_t(_WEObjectWidth(object));
    Rect dest;
    // The pen marks the baseline at the left edge. With the pen at h 40, v 100, width 30, height
    // 20 and baseline 3, the rectangle is left 40, right 70, bottom 97, top 77.
    dest.left = saved.pnLoc.h;
    dest.right = int16_t(dest.left + width);
    dest.bottom = int16_t(saved.pnLoc.v - d->objectBaseline);
    dest.top = int16_t(dest.bottom - d->objectHeight);
    OSErr result = noErr;
    // The frame is for objects whose type had no handlers. A type with a row but no draw handler
    // draws nothing.
    if (HandleIsLive(d->handlerTable)) {
        if (const WEObjectHandlerEntry* e = handlersof(d); e && e->drawHandler)
            result = e->drawHandler(&dest, object);
    } else {
        PenNormal();
        FrameRect(&dest);
    }
    // The pen state from before the call returns, moved right by the object's width, so what
    // follows on the line starts in the right place whatever the handler did to the pen.
    saved.pnLoc.h = int16_t(saved.pnLoc.h + width);
    SetPenState(&saved);
    return result;
}

bool _WEClickObject(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEObjectReference object) {
    const WEObjectHandlerEntry* e = handlersof(_WEObjectOf(object));
    // Without a click handler the answer is false, the same as a handler declining the click.
    return e && e->clickHandler && e->clickHandler(hitPt, modifiers, clickTime, object);
}

bool _WEHoverObject(int16_t stage, Point mouse, RgnHandle mouseRgn, WEObjectReference object) {
    const WEObjectHandlerEntry* e = handlersof(_WEObjectOf(object));
    // The hover handler returns an error code, not a bool: noErr is what counts as handled.
    return e && e->hoverHandler && e->hoverHandler(stage, mouse, mouseRgn, object) == noErr;
}

OSErr _WEStreamObject(int16_t destKind, OSType* type, Handle* data, bool* mustDispose,
                      WEObjectReference object) {
    *mustDispose = true;
    const WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return kErrWENoSuchRun;
    *type = d->objectType;
    if (const WEObjectHandlerEntry* e = handlersof(d); e && e->streamHandler) {
        // The handler gets the caller's handle to fill and may change the type. Answering
        // kErrAEEventNotHandled falls through to the default below; other results, errors
        // included, end the call.
        const OSErr err = e->streamHandler(destKind, type, *data, object);
        if (err != kErrAEEventNotHandled) return err;
        d = _WEObjectOf(object);
    }
    if (d->objectData) {
        // By default the object's own data is lent out: the caller's handle is released, and
        // mustDispose turns false so the caller does not free data the object still holds.
        _WEForgetHandle(data);
        *data = d->objectData;
        *mustDispose = false;
    }
    *type = d->objectType;
    return noErr;
}

OSErr _WEStreamObjectData(int16_t destKind, WEObjectReference object, WEStreamedObject* out) {
    // An empty handle is supplied for a stream handler to fill. Afterwards out->dispose tells
    // whether out->data belongs to the caller or is still the object's.
    out->data = DebugNewHandle(0);
    if (!out->data) return memFullErr;
    if (OSErr err = _WEStreamObject(destKind, &out->type, &out->data, &out->dispose, object)) return err;
    out->length = HandleIsLive(out->data) ? int32_t(GetHandleSize(out->data)) : 0;
    return noErr;
}
