// The put core: a value into a variable, the message box, the edited field's selection or a spot.
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/types/errors.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kModule = "utilRT";
constexpr int16_t kTemporaryOptions = 4096;
constexpr int32_t kSpotSize = int32_t(sizeof(SpotRecord));

// The bytes to insert: the value's text, or a copy with the missing delimiters in front.
struct Insert {
    Handle source{};                   // the handle holding the bytes (the value's own, or `padded`)
    Handle padded{};                   // owned: the padded copy
    const uint8_t* inlined = nullptr;  // else the bytes themselves (a short text's, copied)
    int32_t length = 0;
    const uint8_t* bytes() const { return inlined ? inlined : HandlePtr(source); }
    ~Insert() {
        if (validhandle(padded)) DebugDisposeHandle(padded);
    }
};

int32_t delimiterwidth(uint16_t d) {
    return d > 255 ? 2 : 1;
}

void writedelimiter(uint8_t*& p, uint16_t d, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (d > 255) *p++ = uint8_t(d >> 8);
        *p++ = uint8_t(d);
    }
}

bool readspot(const ObjectDescriptor* desc, uint8_t* spot) {
    const Handle list = desc->spotlist;
    if (!validhandle(list) || desc->spotindex < 0) return false;
    const int64_t at = int64_t(desc->spotindex) * kSpotSize;
    if (at + kSpotSize > GetHandleSize(list)) return false;
    std::memcpy(spot, HandlePtr(list) + at, kSpotSize);
    return true;
}

void writespot(const ObjectDescriptor* desc, const uint8_t* spot) {
    const Handle list = desc->spotlist;
    if (!validhandle(list) || desc->spotindex < 0) return;
    const int64_t at = int64_t(desc->spotindex) * kSpotSize;
    if (at + kSpotSize > GetHandleSize(list)) return;
    std::memcpy(HandlePtr(list) + at, spot, kSpotSize);
}

uint8_t* spotinlist(const ObjectDescriptor* desc) {
    const Handle list = desc->spotlist;
    if (!validhandle(list) || desc->spotindex < 0) return nullptr;
    const int64_t at = int64_t(desc->spotindex) * kSpotSize;
    if (at + kSpotSize > GetHandleSize(list)) return nullptr;
    return HandlePtr(list) + at;
}

void markchanged(ProjectContext* project, int32_t recordid) {
    int16_t err = mainglobals.hooks.recordtext.changevir(project, recordid);
    if (err) checkerr(err, kModule, "pututil", __LINE__);
}

// The bytes of the packed text's style header: 2 + 20 x the style count (none below 1).
int32_t packedheader(Handle packed) {
    if (GetHandleSize(packed) < 2) return 2;
    int16_t count;
    std::memcpy(&count, HandlePtr(packed), 2);
    return 2 + 20 * std::max<int32_t>(count, 0);
}

int16_t stylecount(Handle packed) {
    if (GetHandleSize(packed) < 2) return 0;
    int16_t count;
    std::memcpy(&count, HandlePtr(packed), 2);
    return count;
}

// The range of the packed text [start, end) as offsets into the characters of a text instance.
void instancerange(Handle packed, int32_t start, int32_t end, WEReference we, int32_t* s, int32_t* e) {
    const int32_t header = packedheader(packed);
    const int32_t length = textengine().WEGetTextLength(we);
    *s = std::clamp(start - header, 0, length);
    *e = std::clamp(end - header, *s, length);
}

void invalspot(const ObjectDescriptor* desc, const uint8_t* spot) {
    Rect r;
    std::memcpy(&r, spot + offsetof(SpotRecord, bounds), sizeof r);
    windowseam().InvalWindowRect(desc->wind.window, &r);
}

// Whether the descriptor's spot list is one its card window shows now: a text field there keeps its
// laid-out text instance until the card is left (a field of a card not shown has a list of its own).
bool shownlist(const ObjectDescriptor* desc) {
    if (!desc->wind.window || !validhandle(desc->spotlist)) return false;
    WindowSeam& w = windowseam();
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (r && r->window == desc->wind.window && r->cardnum == desc->wind.cardnum &&
            (r->cardspots == desc->spotlist || r->backspots == desc->spotlist))
            return true;
    }
    return false;
}

// The field open for editing takes the text (container kind 0, the descriptor names that field).
int16_t putintoeditedfield(ObjectDescriptor* desc, const Insert& v, int32_t start, int32_t end) {
    TextEngineSeam& te = textengine();
    FieldSeam& fs = fieldseam();
    const WEReference we = mainglobals.appshell.openfieldtext;
    te.WESetSelection(start, end, we);
    te.WEFeatureFlag(7, weBitClear, we);
    te.WEDelete(we);
    if (desc->chunkflag == 0) {
        if (uint8_t* spot = spotinlist(desc)) {
            const int32_t scroll = fs.getfieldscroll(spot);
            LongRect dest;
            te.WEGetDestRect(&dest, we);
            dest.top += scroll;
            dest.bottom += scroll;
            te.WESetDestRect(&dest, we);
            fs.setfieldscroll(spot, 0);
        }
    }
    te.weinsert(v.bytes(), v.length, we);
    uint8_t spot[kSpotSize];
    if (readspot(desc, spot)) {
        LongRect dest, view;
        fs.ldestview(spot, &dest, &view);
        te.WESetDestRect(&dest, we);
        te.WESetViewRect(&view, we);
    }
    te.WECalText(we);
    te.WEFeatureFlag(7, weBitSet, we);
    fs.recalcfldscroll(desc->spotlist, desc->spotindex, we);
    mainglobals.appshell.openfieldchanged = 1;
    const int16_t result = fs.putdownfield();
    if (readspot(desc, spot)) {
        fs.putdownspotwerec(spot, 1);
        writespot(desc, spot);
    }
    fs.writeobj(desc);
    return result;
}

// A text field with a live instance: the instance takes the change and is packed back into the record;
// it stays the field's, laid out, for the next change and the next drawing. A script's change is not
// one that undo takes back, and the text it changed leaves nothing to undo.
void putintoliveinstance(ObjectDescriptor* desc, uint8_t* spot, Handle packed, const Insert& v, int32_t start,
                         int32_t end, int16_t preposition) {
    TextEngineSeam& te = textengine();
    FieldSeam& fs = fieldseam();
    const RecordTextHooks& hooks = mainglobals.hooks.recordtext;
    const WEReference we = WEReference(peek32(spot, offsetof(SpotRecord, runtime78)));
    int32_t s, e;
    instancerange(packed, start, end, we, &s, &e);
    te.WESetSelection(s, e, we);
    te.WEFeatureFlag(7, weBitClear, we);
    te.WEFeatureFlag(12, weBitSet, we);
    const int16_t undo = te.WEFeatureFlag(weFUndo, weBitClear, we);
    te.WEClearUndo(we);
    te.WEDelete(we);
    if (v.length != 0)
        te.weinsert(v.bytes(), v.length, we);
    else
        hooks.SetWERecDirtyFlag(we, 1);
    if (undo) te.WEFeatureFlag(weFUndo, weBitSet, we);
    te.WEFeatureFlag(7, weBitSet, we);
    te.WEFeatureFlag(12, weBitClear, we);
    fs.putdownspotwerec(spot, 0);
    writespot(desc, spot);
    markchanged(desc->wind.path, desc->spotowner);
    markchanged(desc->wind.path, desc->wind.cardid);
    markchanged(desc->wind.path, desc->wind.backid);
    if (preposition == atom_into && desc->chunkflag == 0)
        if (uint8_t* live = spotinlist(desc)) fs.setfieldscroll(live, 0);
    invalspot(desc, spot);
    fs.drawput(desc);
    invalspot(desc, spot);
}

// Styled text without an instance: a temporary instance loads it, takes the change and packs it back.
int16_t putintostyledtext(ObjectDescriptor* desc, uint8_t* spot, Handle packed, const Insert& v,
                          int32_t start, int32_t end) {
    TextEngineSeam& te = textengine();
    WindowSeam& w = windowseam();
    FieldSeam& fs = fieldseam();
    const RecordTextHooks& hooks = mainglobals.hooks.recordtext;
    const int16_t style = peek16(spot, offsetof(SpotRecord, style));
    const bool textfield = style == spotfield || style == spotscrollingfield;
    w.HidePen();
    LongRect dest, view;
    fs.ldestview(spot, &dest, &view);
    WEReference we = 0;
    if (te.WENew(&dest, &view, kTemporaryOptions, &we) != 0 || !we) {
        w.ShowPen();
        return kErrNoMemory;
    }
    Handle userprops = peekhandle(spot, offsetof(SpotRecord, userprops));
    if (textfield) {
        const bool objects = fs.allowsobjects(spot);
        te.SetAllowObjectsFlag(we, objects);
        if (objects) hooks.WEInstallObjectHandlers(we);
        hooks.wenewunpacktext(spot, we);
    } else {
        hooks.weunpacktext(packed, &userprops, we, 1);
        pokehandle(spot, offsetof(SpotRecord, userprops), userprops);
    }
    // The instance is never shown: the spot is drawn from its stored text once the put is done, so the
    // change only lays out its lines again.
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    int32_t s, e;
    instancerange(packed, start, end, we, &s, &e);
    te.WESetSelection(s, e, we);
    te.WEDelete(we);
    te.weinsert(v.bytes(), v.length, we);
    if (textfield) {
        hooks.wenewpacktext(spot, we);
        poke32(spot, offsetof(SpotRecord, runtime78), 0);
    } else {
        hooks.wepacktext(packed, &userprops, we, 1);
        pokehandle(spot, offsetof(SpotRecord, userprops), userprops);
    }
    te.WEDispose(we);
    writespot(desc, spot);
    w.ShowPen();
    return 0;
}

// A spot (container kind 0).
int16_t putintospot(ObjectDescriptor* desc, const Insert& v, Handle text, int32_t start, int32_t end,
                    int16_t preposition) {
    FieldSeam& fs = fieldseam();
    if (fs.readisfield(desc)) return putintoeditedfield(desc, v, start, end);
    uint8_t spot[kSpotSize];
    const bool have = readspot(desc, spot);
    if (mainglobals.appshell.openfield < 0) {
        mainglobals.appshell.curtext = 0;
        mainglobals.appshell.openfieldchanged = 0;
    }
    const int32_t s = GetHandleSize(text);
    const int16_t style = have ? peek16(spot, offsetof(SpotRecord, style)) : 0;
    const int16_t kind = have ? peek16(spot, offsetof(SpotRecord, kind)) : 0;
    const bool textfield =
        have && kind == spotfieldkind && (style == spotfield || style == spotscrollingfield);
    // A text field of the card shown gets its instance now, kept: the change lays out only what it changed.
    if (textfield && peek32(spot, offsetof(SpotRecord, runtime78)) == 0 && shownlist(desc) &&
        makefieldinstance(spot) != 0)
        writespot(desc, spot);
    if (textfield && peek32(spot, offsetof(SpotRecord, runtime78)) != 0) {
        putintoliveinstance(desc, spot, text, v, start, end, preposition);
        fs.writeobj(desc);
        return 0;
    }
    int16_t result = 0;
    if (!have || stylecount(text) < 1) {
        // A plain text takes only as much of the value as ends it at the cap.
        result = doinsert(v.bytes(), putfit(s, start, end, v.length), text, start, end);
    } else {
        result = putintostyledtext(desc, spot, text, v, start, end);
    }
    if (result || !have) {
        fs.writeobj(desc);
        return result;
    }
    markchanged(desc->wind.path, desc->wind.cardid);
    readspot(desc, spot);
    if ((style == spotlistfield || style == spotscrollinglist) && currenttool() != kToolText &&
        desc->wind.window) {
        WindowSeam& w = windowseam();
        const GrafPtr saved = w.GetPort();
        const GrafPtr port = w.GetWindowPort(desc->wind.window);
        w.SetPort(port);
        WindRecord current{};
        w.swapcurrentwindow(&desc->wind, &current);
        listseam().forcelistload(spot, 1);
        if (style == spotscrollinglist) listseam().scrolltostored(spot);
        writespot(desc, spot);
        WindRecord standin{};
        w.swapcurrentwindow(&current, &standin);
        if (saved != port) w.SetPort(saved);
    }
    if (preposition == atom_into && desc->chunkflag == 0 && style != spotscrollinglist)
        if (uint8_t* live = spotinlist(desc)) fs.setfieldscroll(live, 0);
    fs.drawput(desc);
    fs.writeobj(desc);
    return 0;
}

}  // namespace

int32_t putfit(int32_t size, int32_t start, int32_t end, int32_t n) {
    const int64_t rest = int64_t(size) - (int64_t(end) - start);
    const int64_t room = maxputtext - rest;
    if (room <= 0 || n <= 0) return 0;
    return room < n ? int32_t(room) : n;
}

int16_t pututil(ObjectDescriptor* desc, fred* value, int16_t preposition) {
    fred* container = &desc->cell;
    const int16_t kind = desc->destkind;
    // A constant takes nothing.
    if (container->kind == kFredConstant) return kErrReadOnly;
    // A whole variable takes the value as it is, type and all.
    if (preposition == atom_into && kind == destvariable && desc->chunkflag == 0) {
        fredtofred(value, container);
        disposfred(value);
        disposfred(container);
        return 0;
    }
    // The value as text. An inline text put into a variable with no delimiters to add is inserted from
    // its own bytes, without being copied into a text handle first.
    Insert v;
    const int32_t lines = std::max(desc->linestoadd, 0), items = std::max(desc->itemstoadd, 0);
    uint8_t inlined[kFredInlineMax + 1];
    if (kind == destvariable && value->type == kFredShortText && lines + int64_t(items) == 0) {
        v.length = std::min<int32_t>(value->text[0], kFredInlineMax);
        std::memcpy(inlined, value->text + 1, size_t(v.length));
        v.inlined = inlined;
    } else if (formatfred(value, kFredHandText) != 0 || !validhandle(value->texthand)) {
        disposfred(value);
        if (kind == destspot) fieldseam().writeobj(desc);
        return kErrNoMemory;
    } else {
        v.source = value->texthand;
        v.length = GetHandleSize(v.source);
    }
    // Missing delimiters go in front, whole delimiters each (two bytes for a two-byte character).
    if (lines + int64_t(items) != 0) {
        const int64_t pad = int64_t(lines) * delimiterwidth(mainglobals.valuecore.linedelimiter) +
                            int64_t(items) * delimiterwidth(mainglobals.valuecore.itemdelimiter);
        const int64_t total = v.length + pad;
        if (total > maxputtext || nomemory(int32_t(total)) != 0) {
            if (kind == destspot) fieldseam().writeobj(desc);
            disposfred(value);
            return kErrNoMemory;
        }
        v.padded = DebugNewHandle(Size(total));
        uint8_t* p = HandlePtr(v.padded);
        writedelimiter(p, mainglobals.valuecore.linedelimiter, lines);
        writedelimiter(p, mainglobals.valuecore.itemdelimiter, items);
        if (v.length) std::memcpy(p, HandlePtr(v.source), size_t(v.length));
        v.source = v.padded;
        v.length = int32_t(total);
    }
    // The container as text; a number or truth value is replaced to its end.
    const uint8_t wastype = container->type;
    formatfred(container, kFredHandText);
    const Handle text = container->texthand;
    const int32_t s = GetHandleSize(text);
    int32_t start = desc->start, end = desc->end;
    if (wastype <= kFredUpDown) end = s;
    start = std::clamp(start, 0, s);
    end = std::clamp(end, start, s);
    // Before and after narrow the range to a point.
    if (preposition == atom_before)
        end = start;
    else if (preposition == atom_after)
        start = end;
    // The value shares the container's handle (put x after x): insert a copy.
    if (!v.inlined && v.source == text) {
        v.padded = DebugNewHandle(v.length);
        if (v.length) std::memcpy(HandlePtr(v.padded), HandlePtr(text), size_t(v.length));
        v.source = v.padded;
    }
    // A spot or the selection is changed with screen updates suspended, in the card window's port.
    WindowSeam& w = windowseam();
    const bool drawing = kind == destspot || kind == destselection;
    GrafPtr savedport = 0, cardport = 0;
    if (drawing) {
        savedport = w.GetPort();
        cardport = w.GetWindowPort(w.currentcardwindow());
        if (cardport != savedport) w.SetPort(cardport);
        if (mainglobals.appshell.updatesoff == 0) w.DisableScreenUpdates();
        mainglobals.appshell.updatesoff++;
    }
    // Store by container kind.
    int16_t result = 0;
    switch (kind) {
    case destvariable:
        if (int64_t(s) - (end - start) + v.length > maxputtext)
            result = kErrNoMemory;
        else
            result = doinsert(v.bytes(), v.length, text, start, end);
        break;
    case destmessagebox: {
        if (!validhandle(mainglobals.appshell.msgboxtext))
            mainglobals.appshell.msgboxtext = DebugNewHandle(0);
        result = handtohand(v.source, mainglobals.appshell.msgboxtext);
        static const uint8_t kPutMessage[] = "\x0AputMessage";
        if (!result) result = messageboxseam().cardsend(kPutMessage, 2, w.currentcardwindow());
        break;
    }
    case destselection: {
        TextEngineSeam& te = textengine();
        const WEReference we = mainglobals.appshell.openfieldtext;
        te.WESetSelection(start, end, we);
        te.WEFeatureFlag(7, weBitClear, we);
        te.WEDelete(we);
        te.weinsert(v.bytes(), v.length, we);
        te.WEFeatureFlag(7, weBitSet, we);
        mainglobals.appshell.openfieldchanged = 1;
        break;
    }
    default:
        result = putintospot(desc, v, text, start, end, preposition);
        break;
    }
    // Screen updates resume when the outermost put ends.
    if (drawing) {
        if (--mainglobals.appshell.updatesoff <= 0) {
            mainglobals.appshell.updatesoff = 0;
            w.EnableScreenUpdates();
        }
        if (savedport != cardport) w.SetPort(savedport);
    }
    // Last, the value and the container are released.
    disposfred(value);
    disposfred(container);
    return result;
}
