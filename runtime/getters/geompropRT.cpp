// The geometry getters (see geompropRT.h).
#include "runtime/getters/geompropRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

Rect readrect(Handle h, size_t off) {
    Rect r{};
    // The whole rectangle must lie inside the handle. Otherwise the result is the zero rectangle,
    // which callers pass on as a value, not as an error.
    if (validhandle(h) && size_t(GetHandleSize(h)) >= off + sizeof r)
        std::memcpy(&r, HandlePtr(h) + off, sizeof r);
    return r;
}

// The message box's phrase after "of" at n: *the rect of msg [window|box]*.
int16_t messageboxrect(int32_t id, const Atom* atom, int32_t n, int32_t* count, fred* value) {
    if (atom[n].id == atom_the) n++;
    if (atom[n].id != atom_message) return kErrBadParameter;
    n++;
    if (atom[n].id == atom_wd || atom[n].id == atom_box) n++;
    *count = n;
    const WindowRef box = WindowRef(mainglobals.appshell.msgwindow);
    // The box must exist and still be a valid window before its bounds are asked for. The count
    // has been set by then, so it is written even when this error is returned.
    if (!box || !IsValidWindowRef(box)) return kErrDialogsNotAvailable;
    const Rect r = WindowBounds(box);
    return rectoresult(id, &r, value);
}

}  // namespace

Rect windobjectrect(Handle windata) {
    // This is the rectangle stored in the window's record, not the bounds of the open window.
    return readrect(windata, offsetof(WindObject, rect));
}

Rect backobjectrect(Handle backdata) {
    if (!validhandle(backdata) || size_t(GetHandleSize(backdata)) < sizeof(BackObject)) return Rect{};
    const uint8_t* b = HandlePtr(backdata);
    // A background has a size but no position, so its top left corner is 0,0. One 300 high and 400
    // wide gives top 0, left 0, bottom 300, right 400.
    return Rect{0, 0, peek16(b, offsetof(BackObject, height)), peek16(b, offsetof(BackObject, width))};
}

// False means a spot that cannot be read or a kind without a rectangle, cards among them. A window
// or background without its record still answers true, with the zero rectangle.
bool objectrect(const ObjectDescriptor* desc, Rect* r) {
    switch (desc->kind) {
    case kObjectSpot: {
        SpotBytes s;
        if (!readspot(desc, &s)) return false;
        *r = s.bounds();
        return true;
    }
    case kObjectWindow:
        *r = windobjectrect(desc->wind.windata);
        return true;
    case kObjectBackground:
        *r = backobjectrect(desc->wind.backdata);
        return true;
    default:
        return false;
    }
}

int16_t proploc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value) {
    const int32_t id = handlerword(atom)->id;
    ObjectDescriptor desc{};
    // The prologue's error is dropped, since a phrase that names no object may still be one of the
    // forms below; they report their own errors.
    if (getprologue(context, atom, script, vartable, count, &desc) == 0) {
        Rect r{};
        // The rectangle is taken out before writeobj releases the descriptor it is read through.
        const bool has = objectrect(&desc, &r);
        writeobj(&desc);
        return has ? rectoresult(id, &r, value) : kErrBadParameter;
    }
    // No object: the message box, or a calendar event; anything else names nothing here.
    int32_t n = atom->id == atom_the ? 2 : 1;
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    n++;
    // An event's location is the calendar getter's.
    if (atom[n].id == atom_event) return propcalendarphrase(context, atom, script, vartable, count, value);
    return messageboxrect(id, atom, n, count, value);
}

int16_t propsize(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    const int32_t id = handlerword(atom)->id;
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    int16_t answer = 0;
    const uint16_t kind = desc.kind;
    const bool inproject =
        kind == kObjectCard || kind == kObjectBackground || kind == kObjectWindow || kind == kObjectProject;
    // Every case leaves by break and puts its result in answer, so that the single writeobj after
    // the switch runs on errors too. A return inside a case would skip the release.
    switch (id) {
    case atom_owner:
        if (kind != kObjectCard) {
            answer = kErrNoSuchCard;
            break;
        }
        // The handle starts empty and buildbackid fills it; its size is then the length of the
        // text. It is disposed whether or not the text could be built, after the value has been
        // made from it.
        if (Handle text = DebugNewHandle(0); HandleIsLive(text)) {
            answer = buildbackid(&desc, int16_t(atom_long), text);
            if (!answer) answer = charstonewfred(HandlePtr(text), int32_t(GetHandleSize(text)), value);
            DebugDisposeHandle(text);
        } else {
            answer = kErrNoMemory;
        }
        break;
    case atom_backsize: {
        if (kind != kObjectBackground) {
            answer = kErrNoSuchBackground;
            break;
        }
        const Rect r = backobjectrect(desc.wind.backdata);
        // With the corner at 0,0, right is the width and bottom the height, so the pair reads
        // width, height.
        answer = loctonewfred(r.right, r.bottom, value);
        break;
    }
    case atom_size:
    case atom_freesize:
        // Size and free size belong to the project, so a card, background or window answers for
        // the project it is in. Other kinds, and an object without a project path, are refused.
        if (!inproject || !desc.wind.path) {
            answer = kErrBadParameter;
            break;
        }
        answer = longlongtonewfred(
            id == atom_size ? desc.wind.path->head.storesize : desc.wind.path->head.freetotal, value);
        break;
    default: {  // windowSize
        if (kind != kObjectWindow) {
            answer = kErrNoSuchWindow;
            break;
        }
        // The pair is width, then height: a window stored with top 100, left 100, bottom 400 and
        // right 500 gives 400,300.
        const Rect r = windobjectrect(desc.wind.windata);
        answer = loctonewfred(int16_t(r.right - r.left), int16_t(r.bottom - r.top), value);
        break;
    }
    }
    writeobj(&desc);
    return answer;
}

int16_t propscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    // The copy keeps the kind and the window and control references for use after writeobj. The
    // spot's record is read before the release for the same reason.
    const ObjectDescriptor d = desc;
    SpotBytes s;
    const bool spot = d.kind == kObjectSpot && readspot(&desc, &s);
    writeobj(&desc);
    if (d.kind == kObjectWindow) {
        if (!d.wind.window) return kErrNoSuchWindow;
        // A window without one of its scroll bars counts as unscrolled in that direction and gives
        // 0 there.
        const int32_t h = d.wind.horcontrol ? GetControl32BitValue(d.wind.horcontrol) : 0;
        const int32_t v = d.wind.vercontrol ? GetControl32BitValue(d.wind.vercontrol) : 0;
        return loctonewfred(int16_t(h), int16_t(v), value);
    }
    // The kind tells the two failures apart: a spot whose record could not be read, or an object
    // that is no spot at all.
    if (!spot) return d.kind == kObjectSpot ? kErrNotASpot : kErrBadParameter;
    if (s.style() != spotscrollingfield && s.style() != spotscrollinglist) return kErrNotScrolling;
    const int32_t v = fieldseam().getfieldscroll(s.b);
    // A table answers two numbers, horizontal first: 12 and 40 give "12,40". Other scrolling
    // fields and lists answer the vertical scroll alone.
    if (istable(s.b)) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d", int(s.w16(spotfieldhscrolloff)), int(v));
        return textonewfred(text, value);
    }
    return longtonewfred(v, value);
}

int16_t mostscroll(const SpotBytes& s, int32_t* most) {
    // The text instance: the field's own while it has one, else one made for the measurement.
    TextEngineSeam& te = textengine();
    WEReference we = WEReference(s.w32(spottextinstanceoff));
    const bool temporary = !we;
    LongRect dest{}, view{};
    if (temporary) {
        fieldseam().ldestview(s.b, &dest, &view);
        // A view without height leaves nothing to measure. The test comes before the instance is
        // made, so this return has nothing to dispose.
        if (view.bottom <= view.top) return kErrFieldsNotAvailable;
        // createwerec is handed a copy of the record, so the caller's s stays as it was.
        SpotBytes copy = s;
        we = createwerec(copy.b, &dest, &view);
        if (!we) return kErrTextEngineNotAvailable;
    }
    // Both rectangles are read from the instance, whether it is the field's own or temporary, so
    // the measurement is the same for both.
    te.WEGetDestRect(&dest, we);
    te.WEGetViewRect(&view, we);
    Rect margins{};
    fieldseam().fldmargins(s.b, &margins);
    // The room is the view's height less the margins, and the text can scroll by what exceeds it.
    // A view 100 high with margins of 4 and 4 has room 92: text 250 high gives 158, text 60 high
    // gives 0, not a negative number.
    const int32_t room = (view.bottom - view.top) - margins.top - margins.bottom;
    *most = std::max<int32_t>(0, (dest.bottom - dest.top) - room);
    // Only an instance made here is disposed; the field's own stays in use. A return added between
    // its creation and this line would have to dispose it as well.
    if (temporary) te.WEDispose(we);
    return 0;
}

int16_t propmaxscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                      fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    const uint16_t kind = desc.kind;
    SpotBytes s;
    const bool spot = kind == kObjectSpot && readspot(&desc, &s);
    writeobj(&desc);
    if (!spot) return kind == kObjectSpot ? kErrNotASpot : kErrBadParameter;
    // Only the scrolling field style is measured. A scrolling list, which propscroll accepts,
    // gives kErrNotScrolling here.
    if (s.style() != spotscrollingfield) return kErrNotScrolling;
    int32_t most = 0;
    if (int16_t err = mostscroll(s, &most)) return err;
    return longtonewfred(most, value);
}
