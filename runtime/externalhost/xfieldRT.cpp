// The field and user-property requests of classic externals. The field requests find their field in
// the current window record's spot lists and go through the put core for the store; the user-property
// requests resolve their reference with the whole call state saved around it, since resolving can
// evaluate expressions that call externals again.
#include "runtime/externalhost/xfieldRT.h"

#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/defineRT.h"
#include "runtime/setters/setupropRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Requests get no arguments of their own: they read inArgs and write outArgs and result in this
// one shared block. A nested external call would overwrite it, which is why readatoms holds a
// SavedCall while it resolves a reference.
XCmdBlock& block() {
    return externalhostown().call.xcmd;
}

// The spot list of the current card (non-zero flag) or background, and the field's index in it: false
// when there is no such field.
bool findfield(int16_t how, Handle* spots, int16_t* index) {
    XCmdBlock& b = block();
    const WindRecord* w = windowseam().currentwindowrecord();
    // Returning here leaves *spots and *index as the caller set them, so callers start them off
    // empty and use them after a true answer.
    if (!w) return false;
    *spots = b.inArgs[0] ? w->cardspots : w->backspots;
    if (!validhandle(*spots)) return false;
    int16_t err = kErrNoSuchObject;
    // inArgs[1] has three readings: the address of a Pascal string, a signed number, or an
    // unsigned id. Number and id keep just their low 16 bits, so an id given as 65541 looks up 5.
    switch (how) {
    case kFieldByName:
        if (!b.inArgs[1]) return false;
        err = getspotbyname(*spots, spotfieldkind, reinterpret_cast<const uint8_t*>(b.inArgs[1]), index);
        break;
    case kFieldByNumber:
        err = getspotbynum(*spots, spotfieldkind, int16_t(b.inArgs[1]), index);
        break;
    // A value of how other than the two above is taken as a request by id.
    default:
        err = getspotbyid(*spots, spotfieldkind, uint16_t(b.inArgs[1]), index);
        break;
    }
    return err == 0;
}

// The text of a field descriptor that destfield made a container, in a new handle: 0 or 37.
int16_t containertext(const ObjectDescriptor* d, Handle* out) {
    const Handle text = d->cell.texthand;
    const int32_t size = validhandle(text) ? int32_t(GetHandleSize(text)) : 0;
    // Both ends are clamped to the text, start first because end is measured against it. With 10
    // bytes of text, start 4 and end 50 give bytes 4 to 10, six in number; start 12 becomes 10 and
    // gives an empty range.
    const int32_t start = d->start < 0 ? 0 : (d->start > size ? size : d->start);
    const int32_t end = d->end < start ? start : (d->end > size ? size : d->end);
    // An empty range passes a null source with length 0, so no pointer is formed from a text
    // handle that may not be valid. The caller still gets a new handle to dispose.
    return PtrToHand(end > start ? HandlePtr(text) + start : nullptr, out, end - start) == noErr
               ? 0
               : kErrNoMemory;
}

}  // namespace

// On success b.result is left as it was; a failure is what gets written. The answer goes out
// through outArgs[0].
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
    ObjectDescriptor d = spotdescriptor(*windowseam().currentwindowrecord(), spots, index);
    // The descriptor is not released here, since destfield has already let it go when it fails.
    if (destfield(&d) != 0) {
        b.result = xresFail;
        return;
    }
    Handle out{};
    // The copy gets a terminating zero so that the external can read it as a C string. If copying
    // fails, nullterminate is not reached, and whatever handle exists is disposed.
    if (containertext(&d, &out) != 0 || nullterminate(out) != noErr) {
        if (validhandle(out)) DisposeHandle(out);
        b.result = xresFail;
    } else {
        // The handle now goes to the external as the answer, so it is not disposed here.
        b.outArgs[0] = intptr_t(tvhandle(out));
    }
    // Success and a failed copy both release the descriptor here, after containertext has finished
    // reading from its cell.
    fieldseam().writeobj(&d);
}

void setfield(int16_t how) {
    XCmdBlock& b = block();
    Handle spots{};
    int16_t index = 0;
    // The external's handle is checked before the field is looked up, and it stays the external's:
    // the store below works from the separate handle text.
    const Handle given = hosthandle(TVHandle(b.inArgs[2]));
    if (!HandleValid(given) || !findfield(how, &spots, &index)) {
        b.result = xresFail;
        return;
    }
    Handle text{};
    makezerohand(given, &text);
    // The steps are chained through b.result, which must read xresSucc on entry. Each step runs
    // while it still does, so a failure in makezerohand or the memory check skips the store, yet
    // the working copy is still disposed at the end.
    if (b.result == xresSucc && nomemory(int32_t(GetHandleSize(text))) != 0) b.result = xresFail;
    if (b.result == xresSucc && lowput(spots, index, HandlePtr(text), int32_t(GetHandleSize(text)),
                                       windowseam().currentwindowrecord()))
        b.result = xresFail;
    if (validhandle(text)) DisposeHandle(text);
}

// Stores text in a field for both setfield and the native callbacks, and answers 0 or an error. A
// field open in the text engine is changed there; another field is turned into a container and
// goes through pututil.
int16_t lowput(Handle spots, int16_t index, const uint8_t* text, int32_t length, const WindRecord* window) {
    ObjectDescriptor d = spotdescriptor(*window, spots, index);
    FieldSeam& fs = fieldseam();
    if (fs.readisfield(&d)) {
        TextEngineSeam& te = textengine();
        const WEReference we = mainglobals.appshell.openfieldtext;
        // The whole text is selected before the delete, because WEDelete removes just the
        // selection. Without this step, a user's partial selection would be all that is replaced.
        te.WESetSelection(0, te.WEGetTextLength(we), we);
        te.WEDelete(we);
        te.weinsert(text, length, we);
        // The mark is set before putdownfield, so that call finds the field flagged as changed.
        // Its answer becomes the answer of the store.
        mainglobals.appshell.openfieldchanged = 1;
        return fs.putdownfield();
    }
    if (int16_t err = destfield(&d)) return err;
    fred value{};
    newfred(&value, kFredOwner, kFredHandText, length);
    // newfred's outcome is judged by the handle it leaves: a missing handle or one of the wrong
    // size means memory ran out. Both the half-made cell and the descriptor must then be released.
    if (!validhandle(value.texthand) || GetHandleSize(value.texthand) != length) {
        disposfred(&value);
        fs.writeobj(&d);
        return kErrNoMemory;
    }
    if (length > 0) std::memcpy(HandlePtr(value.texthand), text, size_t(length));
    // From here the descriptor and the value are in pututil's hands; neither is released in this
    // function afterwards.
    return pututil(&d, &value, atom_into);
}

// Searches the table from the front and copies out the first match, so with duplicates the earlier
// record wins. The answer is 1 or 0, and *out is untouched on 0.
int16_t findnamedvar(ConstStr255Param name, Handle table, VarRecord* out) {
    if (!validhandle(table)) return 0;
    uint32_t key = 0;
    getkey(name, &key);
    // The division rounds down, so trailing bytes that do not fill a whole record are ignored.
    const size_t n = size_t(GetHandleSize(table)) / sizeof(VarRecord);
    for (size_t i = 0; i < n; i++) {
        VarRecord rec;
        std::memcpy(&rec, HandlePtr(table) + i * sizeof rec, sizeof rec);
        // The key is a quick first filter. The full name is compared as well, since equal keys
        // alone are not taken as proof of equal names.
        if (rec.key == key && validhandle(rec.name) && equalhand(rec.name, name)) {
            *out = rec;
            return 1;
        }
    }
    return 0;
}

// ---- user properties ----

namespace {

// The object the reference text names, resolved in the calling handler's context with the call state
// saved around it: 0, or the resolver's error.
int16_t resolvereference(Handle text, ObjectDescriptor* desc) {
    XCallState& call = externalhostown().call;
    // The handler context and variables are taken from the call before readatoms saves its state.
    // The descriptor is cleared inside the reader, so a failure to tokenize leaves it as the
    // caller had it.
    return readatoms(
        text, call.xcmdhier, call.xcmdvars,
        [desc](HierSlot* context, Atom* atoms, const uint8_t* script, Handle vars, int32_t* used) {
            *desc = ObjectDescriptor{};
            return readobj(context, atoms, script, vars, used, desc);
        });
}

}  // namespace

// Resolves the reference in inArgs[0], a handle in the long form and a Pascal string otherwise.
// After a 0 answer the caller holds the descriptor and has to see that it is released; after an
// error, callers just return.
int16_t requestobject(bool longform, ObjectDescriptor* desc) {
    const intptr_t given = block().inArgs[0];
    Handle text{};
    if (longform) {
        text = hosthandle(TVHandle(given));
        // HandToHand swaps the external's handle for a private copy, so the DisposeHandle below
        // frees the copy and not the external's own text.
        if (!HandleValid(text) || HandToHand(&text) != noErr) return kErrNoMemory;
    } else {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(given);
        // The first byte is the length, so the text starts at s + 1 and can hold 0 to 255 bytes.
        if (!s || PtrToHand(s + 1, &text, s[0]) != noErr) return kErrNoMemory;
    }
    const int16_t err = resolvereference(text, desc);
    DisposeHandle(text);
    return err;
}

namespace {

// The kinds with a list of their own, the two that refuse every request, and the rest, which have none.
bool refusesprops(uint16_t kind) {
    return kind == kObjectSharedProject || kind == kObjectApplication;
}
bool haslist(uint16_t kind) {
    // The range test relies on the kinds from menu item to window being numbered without a foreign
    // kind between them. A kind in neither group lets define, undefine and set succeed without
    // effect, while a get fails.
    return (kind >= kObjectMenuItem && kind <= kObjectWindow) || kind == kObjectProject;
}

// The object's list (nil for none) and its count of entries.
Handle proplist(const ObjectDescriptor* desc, int32_t* count) {
    Handle list{};
    *count = 0;
    // An error from objectuserprops is treated the same as having no list: the answer is nil with
    // a count of 0.
    if (haslist(desc->kind) && objectuserprops(desc, &list) == 0 && validhandle(list))
        *count = int32_t(GetHandleSize(list) / Size(sizeof(UserPropEntry)));
    else
        list = nilhandle;
    return list;
}

// The caller must have checked i against the count, as no bounds are tested here. The entry is
// copied out, so it stays readable if the list's storage moves.
UserPropEntry propentry(Handle list, int32_t i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
    return e;
}

// A value cell of the handle's whole content.
int16_t valuecell(Handle given, fred* value) {
    const Size size = GetHandleSize(given);
    newfred(value, kFredOwner, kFredHandText, int32_t(size));
    // A cell that could not get its full size is disposed before the error goes back; on success
    // the caller disposes it.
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
    // A conversion that reports no error but yields no handle is counted as out of memory, so the
    // external is not handed an empty handle.
    if (err || !validhandle(out)) return err ? err : kErrNoMemory;
    const TVHandle h = tvhandle(out);
    // The handle is stored byte by byte in effect, so the external's address needs no particular
    // alignment. The new handle belongs to the external, while the cell remains for the caller to
    // dispose.
    std::memcpy(reinterpret_cast<void*>(where), &h, sizeof h);
    return 0;
}

}  // namespace

// Serves the user-property requests in a fixed order: decode and check the arguments, resolve the
// object, run the service, release everything, then turn any error into xresFail.
void userproprequest(int16_t request) {
    XCmdBlock& b = block();
    const bool longform = request >= xreqDefineUserPropLong;
    // A long request is shifted onto its short twin: xreqDefineUserPropLong + 2 becomes
    // xreqDefineUserProp + 2. The two groups must therefore keep the same order, with the long
    // numbers above the short ones.
    const int16_t service =
        longform ? int16_t(request - (xreqDefineUserPropLong - xreqDefineUserProp)) : request;
    // The same argument is read both as a name pointer and as an index, and the service decides
    // which reading counts. Likewise, inArgs[2] is either an address for the answer or the handle
    // of a new value.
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
    // Arguments are checked before the reference is resolved, so a malformed request ends without
    // evaluating any expression.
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
    // Looked up for each service, though just the count, name-to-index and index-to-name cases
    // read it; the others pass the descriptor to routines that find the property themselves.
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
        // The external gets the value as text in a new handle; the cell itself is disposed at the
        // common exit.
        if (!err) err = givevalue(&value, where);
        break;
    case xreqSetUserProp:
    case xreqSetUserPropByIndex:
        if (refusesprops(kind)) {
            err = kErrBadParameter;
            break;
        }
        // Leaves err at 0, so setting a property on an object without a list reports success and
        // stores nothing.
        if (!haslist(kind)) break;
        err = valuecell(given, &value);
        if (!err)
            err = service == xreqSetUserProp ? lowsetuserprop(&desc, name, &value)
                                             : lowsetuserpropidx(&desc, index, &value);
        break;
    case xreqCountUserProps:
        // The count is written even if the request is then refused, so the external's variable is
        // set either way.
        std::memcpy(reinterpret_cast<void*>(where), &count, sizeof count);
        if (refusesprops(kind)) err = kErrBadParameter;
        break;
    case xreqUserPropNameToIndex: {
        int16_t at = -1;
        // A miss forces the index back to -1, whatever findprop left in it. The external receives
        // that -1 as a 32-bit value in addition to the failed result.
        if (!validhandle(list) || !findprop(list, &at, name)) at = -1;
        const int32_t found = at;
        std::memcpy(reinterpret_cast<void*>(where), &found, sizeof found);
        if (found < 0) err = kErrNoSuchUserProperty;
        break;
    }
    default: {  // the name at an index
        // Indexes start at 0: with a count of 3, indexes 0 to 2 are accepted and 3 is refused. On
        // refusal the external's buffer is not written.
        if (!validhandle(list) || index < 0 || index >= count) {
            err = kErrNoSuchUserProperty;
            break;
        }
        const UserPropEntry e = propentry(list, index);
        uint8_t* out = reinterpret_cast<uint8_t*>(where);
        const Size n = validhandle(e.name) ? GetHandleSize(e.name) : 0;
        // The length byte cannot exceed 255, so a 300-byte name is cut to its first 255 bytes. The
        // external's buffer needs up to 256 bytes, counting the length.
        out[0] = uint8_t(n > 255 ? 255 : n);
        if (out[0]) std::memcpy(out + 1, HandlePtr(e.name), out[0]);
        break;
    }
    }
    // Each service ends here once the object is resolved, including those that left value in its
    // initial empty state. The specific error code is lost: the external just sees xresFail.
    disposfred(&value);
    fieldseam().writeobj(&desc);
    if (err) b.result = xresFail;
}

// ---- object reads ----

static_assert(offsetof(ObjectDescriptor, cell) == xreadObjectBytes, "the object bytes of a read record");
// getread and putread move these records as raw bytes to and from the external's memory, so a
// change in the layout of either type has to stop the build.
static_assert(sizeof(XReadRecord) == xreadObjectBytes + 68, "a read record");

namespace {

// A read request's form: the query is answered with the string form, and a form the request does not
// take gets the incompatible-external answer. True when the request goes on in that form.
bool takesform(XCmdBlock& b, intptr_t form, bool handletoo) {
    // A query is answered in outArgs[0] and leaves the result alone. The caller must return on
    // false in either case, because the request has already had its answer.
    if (form == xreadFormQuery) {
        b.outArgs[0] = xreadFormString;
        return false;
    }
    if (form == xreadFormString || (handletoo && form == xreadFormHandle)) return true;
    forcetrace();
    return false;
}

}  // namespace

// Hands the resolved object to the external as a record. The descriptor is deliberately not
// released on success: the record carries its handles, and putread releases them later.
void getread() {
    XCmdBlock& b = block();
    const intptr_t form = b.inArgs[2];
    if (!takesform(b, form, true)) return;
    XReadRecord* out = reinterpret_cast<XReadRecord*>(b.inArgs[1]);
    ObjectDescriptor desc{};
    // The address is tested first, so a missing record fails before a descriptor is held that
    // would need releasing.
    if (!out || requestobject(form == xreadFormHandle, &desc) != 0) {
        b.result = xresFail;
        return;
    }
    // The record is built zeroed in local storage and copied out in one piece at the end, so the
    // external's memory is untouched until it is complete.
    XReadRecord r{};
    std::memcpy(r.object, &desc, sizeof r.object);
    fred& cell = desc.cell;
    r.cellkind = int16_t(cell.kind);
    // The type byte is sign-extended: 255 reaches the external as -1. putread keeps the low byte,
    // which turns -1 back into 255.
    r.celltype = int16_t(int8_t(cell.type));
    r.integer = cell.type == kFredBool ? (cell.flag ? 1 : 0) : NSDecimalToLong(&cell.number);
    r.number = nsdToDouble(&cell.number);
    r.text = tvhandle(cell.texthand);
    r.target = tvhandle(cell.target);
    std::memcpy(r.inlinetext, cell.text, sizeof r.inlinetext);
    // The length byte is capped at what the inline text can hold, so that a reader trusting it
    // stays inside the array. putread applies the same cap on the way back.
    if (r.inlinetext[0] > kFredInlineMax) r.inlinetext[0] = kFredInlineMax;
    // This copy starts at linestoadd and runs on for the size of r.after, so it depends on the
    // order of the descriptor's fields from there on.
    std::memcpy(r.after, &desc.linestoadd, sizeof r.after);
    std::memcpy(out, &r, sizeof r);
}

// The counterpart of getread: rebuilds a descriptor from the external's record and releases it
// through writeobj. It takes the string form alone, whichever form the read used.
void putread() {
    XCmdBlock& b = block();
    const intptr_t form = b.inArgs[1];
    if (!takesform(b, form, false)) return;
    const XReadRecord* in = reinterpret_cast<const XReadRecord*>(b.inArgs[0]);
    if (!in) {
        b.result = xresFail;
        return;
    }
    XReadRecord r;
    std::memcpy(&r, in, sizeof r);
    ObjectDescriptor desc{};
    std::memcpy(static_cast<void*>(&desc), r.object, sizeof r.object);
    fred& cell = desc.cell;
    cell.kind = uint16_t(r.cellkind);
    cell.type = uint8_t(r.celltype);
    // Just the one representation that the cell's type names is read back; for another type the
    // flag and number stay zero from the initial clearing.
    if (cell.type == kFredBool)
        cell.flag = r.integer != 0;
    else if (cell.type == kFredInteger)
        NSDecimalFromLong(r.integer, &cell.number);
    else if (cell.type == kFredFraction)
        doubleToNSD(r.number, &cell.number);
    // The handles are taken from the record as it stands now, so a handle the external has
    // replaced is the one that writeobj gets.
    cell.texthand = hosthandle(r.text);
    cell.target = hosthandle(r.target);
    std::memcpy(cell.text, r.inlinetext, sizeof cell.text);
    if (cell.text[0] > kFredInlineMax) cell.text[0] = kFredInlineMax;
    std::memcpy(&desc.linestoadd, r.after, sizeof r.after);
    fieldseam().writeobj(&desc);
}

// Tokenizes the text and runs the reader over the atoms. The text stays the caller's here, unlike
// in the overload below, which disposes it.
int16_t readatoms(Handle text, HierSlot* context, Handle vars, const AtomReader& read) {
    Handle atoms{};
    int16_t err = tokenize(text, &atoms);
    if (!err) {
        // The saved state covers just the read and ends with this block, before the atoms are
        // disposed.
        SavedCall saved;
        int32_t used = 0;
        // The reader works on raw pointers into both handles, so neither may be resized or
        // disposed until it returns.
        err = read(context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(text), vars, &used);
    }
    if (validhandle(atoms)) DisposeHandle(atoms);
    return err;
}

// Takes over the text and disposes it whether or not the read succeeds. Context and variables come
// from the external's block instead of the current call.
int16_t readatoms(Handle text, XRtnBlockPtr block, const AtomReader& read) {
    const int16_t err =
        readatoms(text, static_cast<HierSlot*>(block->context), hosthandle(block->vars), read);
    DisposeHandle(text);
    return err;
}

// The descriptor is not cleared here, so a caller that needs a clean start must clear it first, as
// nativefield does.
int16_t readinto(Handle text, void* descriptor, XRtnBlockPtr block) {
    ObjectDescriptor* desc = static_cast<ObjectDescriptor*>(descriptor);
    return readatoms(text, block,
                     [desc](HierSlot* context, Atom* atoms, const uint8_t* script, Handle vars,
                            int32_t* used) { return readobj(context, atoms, script, vars, used, desc); });
}

int16_t PGetRead(const uint8_t* reference, void* descriptor, XRtnBlockPtr block) {
    Handle text{};
    // The null tests come before reference[0] is read. Missing arguments give the same error as a
    // failed allocation.
    if (!reference || !descriptor || !block || PtrToHand(reference + 1, &text, reference[0]) != noErr)
        return kErrNoMemory;
    return readinto(text, descriptor, block);
}

int16_t PPutRead(void* descriptor) {
    if (descriptor) fieldseam().writeobj(static_cast<ObjectDescriptor*>(descriptor));
    return 0;
}

int16_t PGetReadLong(TVHandle reference, void* descriptor, XRtnBlockPtr block) {
    Handle text = hosthandle(reference);
    // The reference is copied because readinto disposes the text it is given; the external keeps
    // its own handle.
    if (!descriptor || !block || !HandleValid(text) || HandToHand(&text) != noErr) return kErrNoMemory;
    return readinto(text, descriptor, block);
}

// ---- the incompatible-external alert ----

void incompatiblealert(const char* kind) {
    // The message being handled: the innermost level's (a statement's or a call's first atom).
    Str255 name{};
    // Without an active level the name stays empty, and the alert then shows the prefix alone.
    if (const LevelRecord* level = addlevel(0); level && level->atoms && level->text)
        atomtostring(level->atoms, level->text, name);
    uint8_t* text = mainglobals.appshell.paramtext[0];
    const size_t prefix = std::strlen(kind);
    // The prefix is kept whole and the name gives way: 5 prefix bytes and a 255-byte name make
    // 260, cut to 255, so 250 bytes of the name are copied.
    const size_t n = std::min<size_t>(255, prefix + name[0]);
    std::memcpy(text + 1, kind, prefix);
    std::memcpy(text + 1 + prefix, name + 1, n - prefix);
    text[0] = uint8_t(n);

    Str255 prompt{}, explanation{}, quit{}, goon{};
    GetIndString(prompt, kIncompatibleList, kIncompatiblePromptItem);
    GetIndString(explanation, kIncompatibleList, kIncompatibleExplanationItem);
    GetIndString(quit, kIncompatibleList, kIncompatibleQuitItem);
    GetIndString(goon, kIncompatibleList, kIncompatibleContinueItem);
    std::string message = toplatform(prompt);
    // Just the first ^0 is replaced, and a prompt without one is shown unchanged.
    if (const size_t at = message.find("^0"); at != std::string::npos)
        message.replace(at, 2, toplatform(text));
    ButtonDialog d;
    d.prompt = message;
    d.explanation = toplatform(explanation);
    d.icon = kDialogIconStop;
    d.buttons[0] = toplatform(goon);  // named from left to right: item 1, the default, is the last
    d.buttons[1] = toplatform(quit);
    d.count = 2;
    int16_t item = 0;
    dialogseam().buttondialog(d, &item);
    // quitcaught is asked only after the default button was chosen, and a true answer cancels the
    // exit. Any other item, including the initial 0, lets the program continue.
    if (item == kDialogItemDefault && !quitcaught()) myExitToShell(0);
}

// Ends a request as incompatible and tells the user. It returns normally if the user continues, so
// the caller still has to abandon the request itself.
void forcetrace() {
    XCallState& call = externalhostown().call;
    call.xcmd.result = xresIncompatible;
    incompatiblealert(call.xcmdtype == kCallCommand ? "XCMD " : "XFCN ");
}

// ---- the native externals' field callbacks ----

namespace {

// The field the name text names, resolved in the block's context: 0 with its descriptor held (the
// caller releases it), 10 for a spot that is no field, 11 for anything else, or the resolver's error.
int16_t nativefield(Handle text, ObjectDescriptor* d, XRtnBlockPtr b) {
    *d = ObjectDescriptor{};
    if (int16_t err = readinto(text, d, b)) return err;
    SpotBytes spot;
    int16_t err = 0;
    // The kind is tested before readspot, so an object of another kind is not read as a spot.
    if (d->kind != kObjectSpot || !readspot(d, &spot))
        err = kErrNotASpot;
    else if (spot.kind() != spotfieldkind)
        err = kErrNotAField;
    // The reference did resolve, so the descriptor is held and has to be released before the wrong
    // kind is reported.
    if (err) fieldseam().writeobj(d);
    return err;
}

// The two overloads let the templates below serve Pascal-string and handle names alike. Each
// returns a private copy, or nil on failure, and nativefield uses that copy up.
Handle nametext(ConstStr255Param name) {
    Handle text{};
    if (!name || PtrToHand(name + 1, &text, name[0]) != noErr) return nilhandle;
    return text;
}
Handle nametext(TVHandle name) {
    Handle text = hosthandle(name);
    if (!HandleValid(text) || HandToHand(&text) != noErr) return nilhandle;
    return text;
}

// The field's text in a new handle (the open field's as typed so far): 0 or an error.
template <class Name> int16_t fieldtext(Name name, Handle* out, XRtnBlockPtr b) {
    const Handle text = nametext(name);
    if (!text || !b) return kErrNoMemory;
    ObjectDescriptor d{};
    // The name text is already disposed at this point, whatever the outcome, so no path below
    // frees it.
    if (int16_t err = nativefield(text, &d, b)) return err;
    if (int16_t err = destfield(&d)) return err;  // released on failure
    const int16_t err = containertext(&d, out);
    fieldseam().writeobj(&d);
    return err;
}

template <class Name> int16_t gethandle(Name name, TVHandle* out, XRtnBlockPtr b) {
    Handle h{};
    const int16_t err = fieldtext(name, &h, b);
    // *out is written on success alone, and the external then owns the handle. Unlike getfield's
    // answer, this text gets no terminating zero.
    if (!err) *out = tvhandle(h);
    return err;
}
template <class Name> int16_t getstring(Name name, unsigned char* out, XRtnBlockPtr b) {
    Handle h{};
    const int16_t err = fieldtext(name, &h, b);
    if (err) return err;
    const Size n = GetHandleSize(h);
    // Longer text is cut to 255 bytes to fit the length byte, so 400 bytes of field text give the
    // first 255.
    out[0] = uint8_t(n > 255 ? 255 : n);
    if (out[0]) std::memcpy(out + 1, HandlePtr(h), out[0]);
    DisposeHandle(h);
    return 0;
}

// The field's text replaced by the bytes (read in place): lowput's answer.
template <class Name> int16_t setbytes(Name name, const uint8_t* bytes, int32_t length, XRtnBlockPtr b) {
    const Handle text = nametext(name);
    if (!text || !b) return kErrNoMemory;
    ObjectDescriptor d{};
    if (int16_t err = nativefield(text, &d, b)) return err;
    // lowput builds its own descriptor from the list, index and window held in d. That is why d is
    // released separately, and not until lowput has finished with d.wind.
    const int16_t err = lowput(d.spotlist, d.spotindex, bytes, length, &d.wind);
    fieldseam().writeobj(&d);
    return err;
}
template <class Name> int16_t sethandle(Name name, TVHandle given, XRtnBlockPtr b) {
    const Handle h = hosthandle(given);
    if (!HandleValid(h)) return kErrNoMemory;
    // The bytes are copied first: the store may move the external's handle.
    Handle copy = h;
    if (HandToHand(&copy) != noErr) return kErrNoMemory;
    const int16_t err = setbytes(name, HandlePtr(copy), int32_t(GetHandleSize(copy)), b);
    DisposeHandle(copy);
    return err;
}
template <class Name> int16_t setstring(Name name, ConstStr255Param value, XRtnBlockPtr b) {
    if (!value) return kErrNoMemory;
    Str255 copy;
    // The value is copied before the name is resolved, since resolving can run other code that
    // might change the external's buffer. Length byte and text together take at most 256 bytes,
    // which Str255 holds.
    std::memcpy(copy, value, size_t(value[0]) + 1);
    return setbytes(name, copy + 1, copy[0], b);
}

}  // namespace

// The exported entry points differ in the type they pass for the name, which selects the matching
// nametext overload: a Pascal string here, a handle in the Long versions.
int16_t PGetFieldHandle(const uint8_t* name, TVHandle* out, XRtnBlockPtr b) {
    return gethandle(name, out, b);
}
int16_t PGetFieldString(const uint8_t* name, unsigned char* out, XRtnBlockPtr b) {
    return getstring(name, out, b);
}
int16_t PSetFieldHandle(const uint8_t* name, TVHandle text, XRtnBlockPtr b) {
    return sethandle(name, text, b);
}
int16_t PSetFieldString(const uint8_t* name, const uint8_t* text, XRtnBlockPtr b) {
    return setstring(name, text, b);
}
int16_t PGetFieldHandleLong(TVHandle name, TVHandle* out, XRtnBlockPtr b) {
    return gethandle(name, out, b);
}
int16_t PGetFieldStringLong(TVHandle name, unsigned char* out, XRtnBlockPtr b) {
    return getstring(name, out, b);
}
int16_t PSetFieldHandleLong(TVHandle name, TVHandle text, XRtnBlockPtr b) {
    return sethandle(name, text, b);
}
int16_t PSetFieldStringLong(TVHandle name, const uint8_t* text, XRtnBlockPtr b) {
    return setstring(name, text, b);
}
