// The field and user-property requests of classic externals. The field requests find their field in
// the current window record's spot lists and go through the put core for the store; the user-property
// requests resolve their reference with the whole call state saved around it, since resolving can
// evaluate expressions that call externals again.
#include "runtime/externalhost/xfieldRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setupropRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

XCmdBlock& block() {
    return externalhostown().call.xcmd;
}

// The spot list of the current card (non-zero flag) or background, and the field's index in it: false
// when there is no such field.
bool findfield(int16_t how, Handle* spots, int16_t* index) {
    XCmdBlock& b = block();
    const WindRecord* w = windowseam().currentwindowrecord();
    if (!w) return false;
    *spots = b.inArgs[0] ? w->cardspots : w->backspots;
    if (!validhandle(*spots)) return false;
    int16_t err = kErrNoSuchObject;
    switch (how) {
    case kFieldByName:
        if (!b.inArgs[1]) return false;
        err = getspotbyname(*spots, spotfieldkind, reinterpret_cast<const uint8_t*>(b.inArgs[1]), index);
        break;
    case kFieldByNumber:
        err = getspotbynum(*spots, spotfieldkind, int16_t(b.inArgs[1]), index);
        break;
    default:
        err = getspotbyid(*spots, spotfieldkind, uint16_t(b.inArgs[1]), index);
        break;
    }
    return err == 0;
}

// A spot descriptor of entry `index` of the list, a spot of the window record's card or background.
ObjectDescriptor spotdescriptor(Handle spots, int16_t index, const WindRecord* window) {
    ObjectDescriptor d{};
    d.kind = kObjectSpot;
    d.wind = *window;
    d.spotlist = spots;
    d.spotindex = index;
    d.spotowner = spots == window->cardspots ? window->cardid : window->backid;
    return d;
}

}  // namespace

void getfield(int16_t how) {
    XCmdBlock& b = block();
    Handle spots{};
    int16_t index = 0;
    if (!findfield(how, &spots, &index)) {
        b.result = xresFail;
        return;
    }
    // The field as a container: the open field's typed text, else its stored text (a changed text
    // instance of the field packed back first).
    ObjectDescriptor d = spotdescriptor(spots, index, windowseam().currentwindowrecord());
    if (destfield(&d) != 0) {
        b.result = xresFail;
        return;
    }
    Handle out{};
    const Handle text = d.cell.texthand;
    const int32_t size = validhandle(text) ? int32_t(GetHandleSize(text)) : 0;
    const int32_t start = d.start < 0 ? 0 : (d.start > size ? size : d.start);
    const int32_t end = d.end < start ? start : (d.end > size ? size : d.end);
    if (PtrToHand(end > start ? HandlePtr(text) + start : nullptr, &out, end - start) != noErr ||
        nullterminate(out) != noErr) {
        if (validhandle(out)) DisposeHandle(out);
        b.result = xresFail;
    } else {
        b.outArgs[0] = intptr_t(tvhandle(out));
    }
    fieldseam().writeobj(&d);
}

void setfield(int16_t how) {
    XCmdBlock& b = block();
    Handle spots{};
    int16_t index = 0;
    const Handle given = hosthandle(TVHandle(b.inArgs[2]));
    if (!HandleValid(given) || !findfield(how, &spots, &index)) {
        b.result = xresFail;
        return;
    }
    Handle text{};
    makezerohand(given, &text);
    if (b.result == xresSucc && nomemory(int32_t(GetHandleSize(text))) != 0) b.result = xresFail;
    if (b.result == xresSucc && lowput(spots, index, HandlePtr(text), int32_t(GetHandleSize(text)),
                                       windowseam().currentwindowrecord()))
        b.result = xresFail;
    if (validhandle(text)) DisposeHandle(text);
}

int16_t lowput(Handle spots, int16_t index, const uint8_t* text, int32_t length, const WindRecord* window) {
    ObjectDescriptor d = spotdescriptor(spots, index, window);
    FieldSeam& fs = fieldseam();
    if (fs.readisfield(&d)) {
        TextEngineSeam& te = textengine();
        const WEReference we = mainglobals.appshell.openfieldtext;
        te.WESetSelection(0, te.WEGetTextLength(we), we);
        te.WEDelete(we);
        te.weinsert(text, length, we);
        mainglobals.appshell.openfieldchanged = 1;
        return fs.putdownfield();
    }
    if (int16_t err = destfield(&d)) return err;
    fred value{};
    newfred(&value, kFredOwner, kFredHandText, length);
    if (!validhandle(value.texthand) || GetHandleSize(value.texthand) != length) {
        disposfred(&value);
        fs.writeobj(&d);
        return kErrNoMemory;
    }
    if (length > 0) std::memcpy(HandlePtr(value.texthand), text, size_t(length));
    return pututil(&d, &value, atom_into);
}

// ---- user properties ----

namespace {

// The object the reference text names, resolved in the calling handler's context with the call state
// saved around it: 0, or the resolver's error.
int16_t resolvereference(Handle text, ObjectDescriptor* desc) {
    XCallState& call = externalhostown().call;
    Handle atoms{};
    int16_t err = tokenize(text, &atoms);
    if (!err) {
        SavedCall saved;
        HierSlot* context = call.xcmdhier;
        Handle vars = call.xcmdvars;
        int32_t used = 0;
        *desc = ObjectDescriptor{};
        err = readobj(context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(text), vars, &used, desc);
    }
    if (validhandle(atoms)) DisposeHandle(atoms);
    return err;
}

// The reference of a request (length-prefixed, or the external's handle for the long forms) resolved.
int16_t requestobject(bool longform, ObjectDescriptor* desc) {
    const intptr_t given = block().inArgs[0];
    Handle text{};
    if (longform) {
        text = hosthandle(TVHandle(given));
        if (!HandleValid(text) || HandToHand(&text) != noErr) return kErrNoMemory;
    } else {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(given);
        if (!s || PtrToHand(s + 1, &text, s[0]) != noErr) return kErrNoMemory;
    }
    const int16_t err = resolvereference(text, desc);
    DisposeHandle(text);
    return err;
}

// The kinds with a list of their own, the two that refuse every request, and the rest, which have none.
bool refusesprops(uint16_t kind) {
    return kind == kObjectSharedProject || kind == kObjectApplication;
}
bool haslist(uint16_t kind) {
    return (kind >= kObjectMenuItem && kind <= kObjectWindow) || kind == kObjectProject;
}

// The object's list (nil for none) and its count of entries.
Handle proplist(const ObjectDescriptor* desc, int32_t* count) {
    Handle list{};
    *count = 0;
    if (haslist(desc->kind) && objectuserprops(desc, &list) == 0 && validhandle(list))
        *count = int32_t(GetHandleSize(list) / Size(sizeof(UserPropEntry)));
    else
        list = nilhandle;
    return list;
}

UserPropEntry propentry(Handle list, int32_t i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
    return e;
}

// A value cell of the handle's whole content.
int16_t valuecell(Handle given, fred* value) {
    const Size size = GetHandleSize(given);
    newfred(value, kFredOwner, kFredHandText, int32_t(size));
    if (!validhandle(value->texthand) || GetHandleSize(value->texthand) != size) {
        disposfred(value);
        return kErrNoMemory;
    }
    if (size > 0) std::memcpy(HandlePtr(value->texthand), HandlePtr(given), size_t(size));
    return 0;
}

// The value text of a cell into a new handle stored through the external's pointer.
int16_t givevalue(fred* value, intptr_t where) {
    Handle out{};
    const int16_t err = fredtonewh(value, &out);
    if (err || !validhandle(out)) return err ? err : kErrNoMemory;
    const TVHandle h = tvhandle(out);
    std::memcpy(reinterpret_cast<void*>(where), &h, sizeof h);
    return 0;
}

}  // namespace

void userproprequest(int16_t request) {
    XCmdBlock& b = block();
    const bool longform = request >= xreqDefineUserPropLong;
    const int16_t service =
        longform ? int16_t(request - (xreqDefineUserPropLong - xreqDefineUserProp)) : request;
    const uint8_t* name = reinterpret_cast<const uint8_t*>(b.inArgs[1]);
    const int32_t index = int32_t(b.inArgs[1]);
    const intptr_t where = b.inArgs[2];
    const bool named = service == xreqDefineUserProp || service == xreqUndefineUserProp ||
                       service == xreqGetUserProp || service == xreqSetUserProp ||
                       service == xreqUserPropNameToIndex;
    const bool answers = service != xreqDefineUserProp && service != xreqUndefineUserProp &&
                         service != xreqSetUserProp && service != xreqSetUserPropByIndex;
    const bool setting = service == xreqSetUserProp || service == xreqSetUserPropByIndex;
    const Handle given = hosthandle(TVHandle(where));
    if ((named && !name) || (answers && !where) || (setting && !HandleValid(given))) {
        b.result = xresFail;
        return;
    }
    ObjectDescriptor desc{};
    if (requestobject(longform, &desc) != 0) {
        b.result = xresFail;
        return;
    }
    const uint16_t kind = desc.kind;
    int16_t err = 0;
    fred value{};
    int32_t count = 0;
    const Handle list = proplist(&desc, &count);
    switch (service) {
    case xreqDefineUserProp:
    case xreqUndefineUserProp:
        if (refusesprops(kind))
            err = kErrBadParameter;
        else if (haslist(kind))
            err = lowdefine(&desc, name, service == xreqDefineUserProp ? atom_define : atom_undefine);
        break;
    case xreqGetUserProp:
    case xreqGetUserPropByIndex:
        if (!haslist(kind)) {
            err = kErrBadParameter;
            break;
        }
        err = service == xreqGetUserProp ? lowuserprop(&desc, name, &value)
                                         : lowuserpropidx(&desc, index, &value);
        if (!err) err = givevalue(&value, where);
        break;
    case xreqSetUserProp:
    case xreqSetUserPropByIndex:
        if (refusesprops(kind)) {
            err = kErrBadParameter;
            break;
        }
        if (!haslist(kind)) break;
        err = valuecell(given, &value);
        if (!err)
            err = service == xreqSetUserProp ? lowsetuserprop(&desc, name, &value)
                                             : lowsetuserpropidx(&desc, index, &value);
        break;
    case xreqCountUserProps:
        std::memcpy(reinterpret_cast<void*>(where), &count, sizeof count);
        if (refusesprops(kind)) err = kErrBadParameter;
        break;
    case xreqUserPropNameToIndex: {
        int16_t at = -1;
        if (!validhandle(list) || !findprop(list, &at, name)) at = -1;
        const int32_t found = at;
        std::memcpy(reinterpret_cast<void*>(where), &found, sizeof found);
        if (found < 0) err = kErrNoSuchUserProperty;
        break;
    }
    default: {  // the name at an index
        if (!validhandle(list) || index < 0 || index >= count) {
            err = kErrNoSuchUserProperty;
            break;
        }
        const UserPropEntry e = propentry(list, index);
        uint8_t* out = reinterpret_cast<uint8_t*>(where);
        const Size n = validhandle(e.name) ? GetHandleSize(e.name) : 0;
        out[0] = uint8_t(n > 255 ? 255 : n);
        if (out[0]) std::memcpy(out + 1, HandlePtr(e.name), out[0]);
        break;
    }
    }
    disposfred(&value);
    fieldseam().writeobj(&desc);
    if (err) b.result = xresFail;
}
