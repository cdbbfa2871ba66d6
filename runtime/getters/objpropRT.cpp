// Object getters (see objpropRT.h).
#include "runtime/getters/objpropRT.h"

#include "runtime/getters/propRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>
#include <string>

namespace {

using Builder = int16_t (*)(const ObjectDescriptor* desc, int16_t form, Handle text);

// The name and id builders by object kind (nullptr: the kind builds nothing).
struct BuilderRow {
    uint16_t kind;
    // Both builders get the wanted form and an empty handle to fill, and report failure by a
    // nonzero result.
    Builder name;
    Builder id;
};
constexpr BuilderRow kBuilders[] = {
    {kObjectMenuItem, builditemname, builditemid},   {kObjectMenu, buildmenuname, buildmenuid},
    {kObjectSpot, buildspotname, buildspotid},       {kObjectCard, buildcardname, buildcardid},
    {kObjectBackground, buildbackname, buildbackid}, {kObjectWindow, buildwindname, buildwindid},
    {kObjectEmbedded, buildiotaname, buildiotaid},
};

// The callers treat nullptr as nothing to build: the text stays empty, so a kind without a row
// that they do not refuse themselves answers empty text and no error.
const BuilderRow* builders(uint16_t kind) {
    for (const BuilderRow& r : kBuilders)
        if (r.kind == kind) return &r;
    return nullptr;
}

// The optional name form and the property word: *form the form (dflt when none), *n past them.
void readform(const Atom* atom, int32_t* n, int16_t* form, bool* given, int16_t dflt) {
    *n = 0;
    // n ends on the atom after the property word, where the callers expect `of`: for `the short
    // name` it goes from 1 to 3, for a bare `name` from 0 to 1.
    if (atom[0].id == atom_the) *n = 1;
    *given = atom[*n].id >= kNameFormFirst && atom[*n].id <= kNameFormLast;
    *form = *given ? int16_t(atom[*n].id) : dflt;
    *n += *given ? 2 : 1;
}

bool calendarword(int32_t id) {
    return id == atom_calendar || id == atom_event || id == atom_task;
}

int16_t texttocell(Handle text, fred* value) {
    return charstonewfred(HandlePtr(text), int32_t(GetHandleSize(text)), value);
}

int16_t stringcell(const char* text, fred* value) {
    return textonewfred(text, value);
}

}  // namespace

// Resolves the object that follows `of`. A chunk word goes to destination, other words go straight
// to scanobj. The word `item` can open a text chunk or a menu item, so when destination fails on
// it the same atoms are read again as an object; for the other chunk words the first error stands.
int16_t propertyobject(HierSlot* context, Atom* ref, const uint8_t* script, Handle vartable, int32_t* used,
                       ObjectDescriptor* desc) {
    if (!isatomchunk(ref->id)) return scanobj(context, ref, script, vartable, used, desc);
    const int16_t err = destination(context, ref, script, vartable, used, desc, 0, 0);
    if (!err || ref->id != atom_item) return err;
    *desc = ObjectDescriptor{};
    *used = 0;
    // The descriptor and the atom count were cleared just before, so nothing the failed attempt
    // wrote reaches this one.
    return scanobj(context, ref, script, vartable, used, desc);
}

// Shared start of the getters below that take `[the] property of object`. In `the kind of card 1`,
// n is 1 at the property word and 3 at the reference, and *count becomes 3 plus the atoms the
// reference used. *count is written only on success. After a success the caller must pass the
// descriptor to writeobj before it returns, also when it goes on to fail.
int16_t getprologue(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    ObjectDescriptor* desc) {
    *desc = ObjectDescriptor{};
    int32_t n = atom[0].id == atom_the ? 1 : 0;
    // The end test comes first, so the atom behind the end of the phrase is not looked at.
    if (endatom(atom[n].id) || atom[n + 1].id != atom_of) return kErrChunkNoOf;
    n += 2;
    Atom* ref = atom + n;
    int32_t used = 0;
    const int16_t err = propertyobject(context, ref, script, vartable, &used, desc);
    if (err) return err;
    *count = n + used;
    return 0;
}

// Resolves the object, lets the builder of its kind write the name into a temporary handle and
// makes the value from that. Once scanobj has succeeded there is no early return: err gates the
// steps instead, so writeobj and the disposal of the handle are reached on each path.
int16_t propname(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    int32_t n = 0;
    int16_t form = 0;
    bool given = false;
    readform(atom, &n, &form, &given, atom_abbr);
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    // The calendar's objects have their own getter.
    if (calendarword(atom[n + 1].id))
        return propcalendarphrase(context, atom, script, vartable, count, value);
    ++n;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + n, script, vartable, &used, &desc)) return err;
    *count = n + used;
    Handle text = DebugNewHandle(0);
    int16_t err = HandleIsLive(text) ? int16_t(0) : kErrNoMemory;
    if (!err) {
        // Projects have no row in kBuilders. Their name is built from a path: the descriptor's
        // own, or for the shared project the one in the record store, where a missing path is an
        // error.
        if (desc.kind == kObjectProject) {
            err = buildfilename(desc.wind.path, form, text);
        } else if (desc.kind == kObjectSharedProject) {
            err = mainglobals.recordstore.sharedproject
                      ? buildfilename(mainglobals.recordstore.sharedproject, form, text)
                      : kErrBadParameter;
        } else if (desc.kind == kObjectApplication) {
            err = kErrBadParameter;
        } else if (const BuilderRow* row = builders(desc.kind)) {
            err = row->name(&desc, form, text);
        }
    }
    // The text is complete in its own handle by now, so the descriptor can go before the value is
    // made.
    writeobj(&desc);
    if (!err) err = texttocell(text, value);
    if (HandleIsLive(text)) DebugDisposeHandle(text);
    return err;
}

// Follows the same steps as propname with the id builders, but refuses projects, the shared
// project and the application instead of building something from their path.
int16_t propid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               fred* value) {
    int32_t n = 0;
    int16_t form = 0;
    bool given = false;
    // form alone cannot tell a written form from the default, and only a default may be changed to
    // the short form below; that is why given is kept as well.
    readform(atom, &n, &form, &given, atom_abbr);
    // readform leaves n just past the property word, so n - 1 is that word whether or not `the`
    // and a form came before it.
    if (atom[n - 1].id != atom_id) return kErrBadParameter;
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    ++n;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + n, script, vartable, &used, &desc)) return err;
    *count = n + used;
    // Without a form, spots and backgrounds answer their short id.
    if (!given && (desc.kind == kObjectSpot || desc.kind == kObjectBackground)) form = atom_short;
    Handle text = DebugNewHandle(0);
    int16_t err = HandleIsLive(text) ? int16_t(0) : kErrNoMemory;
    if (!err) {
        if (desc.kind == kObjectProject || desc.kind == kObjectSharedProject ||
            desc.kind == kObjectApplication)
            err = kErrBadParameter;
        else if (const BuilderRow* row = builders(desc.kind))
            err = row->id(&desc, form, text);
    }
    writeobj(&desc);
    if (!err) err = texttocell(text, value);
    if (HandleIsLive(text)) DebugDisposeHandle(text);
    return err;
}

int16_t propnumber(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value) {
    // The number of a collection (the number of cards) is the function dispatcher's.
    const int16_t declined = mainglobals.hooks.eval.sysfun(context, atom, script, vartable, count, value);
    // An answer or a lack of memory is final. Any other error means that the phrase may still name
    // a single object, so it is kept in declined while the second attempt runs.
    if (declined == 0 || declined == kErrNoMemory) return declined;
    // Set back to -1, so that a position recorded during the declined count does not stay for the
    // second attempt.
    mainglobals.interpreter.erroroffset = -1;
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) {
        // A phrase that names neither a collection nor an object (the number of fish) answers what the
        // counting said of it, not that the object road could not read it; nor does a collection word
        // that is also a function's (the windows of a card, read as windows without its "(").
        const bool namesnothing =
            err == kErrBadParameter || err == kErrNoSuchVariable || err == kErrNoOpenParen;
        return namesnothing ? declined : err;
    }
    int32_t number = 0;
    int16_t err = 0;
    switch (desc.kind) {
    case kObjectMenuItem:
        // The index is 0-based, so the first item answers 1; the menu, card and window numbers
        // below are given as stored.
        number = desc.index + 1;
        break;
    case kObjectMenu:
        number = desc.menuline.menunum;
        break;
    case kObjectCard:
        number = desc.wind.cardnum;
        break;
    case kObjectWindow:
        number = desc.wind.windnum;
        break;
    case kObjectBackground:
        // The descriptor holds the background's id and not its position, so the number has to be
        // looked up, and the lookup can fail.
        err = backidtobacknum(desc.wind.path, desc.wind.windata, desc.wind.backid, &number);
        break;
    case kObjectSpot: {
        // A spot's number is its position among the spots of its own kind. In a list of button,
        // field, button the last one is button 2: the kind test skips the field, and the count
        // goes up before the ids are compared, so the spot counts itself. base and me point into
        // the list's block, so nothing in this case may resize the list.
        const uint8_t* base = HandlePtr(desc.spotlist);
        const size_t spots = size_t(GetHandleSize(desc.spotlist)) / sizeof(SpotRecord);
        const uint8_t* me = base + size_t(desc.spotindex) * sizeof(SpotRecord);
        const int16_t kind = peek16(me, offsetof(SpotRecord, kind));
        const int32_t id = peek32(me, offsetof(SpotRecord, id));
        bool found = false;
        for (size_t i = 0; i < spots && !found; ++i) {
            const uint8_t* s = base + i * sizeof(SpotRecord);
            if (peek16(s, offsetof(SpotRecord, kind)) != kind) continue;
            ++number;
            found = peek32(s, offsetof(SpotRecord, id)) == id;
        }
        // Without a match number holds the count of the whole kind, so the error has to keep it
        // from being returned.
        if (!found) err = kErrNotASpot;
        break;
    }
    case kObjectEmbedded:
        // The resolver found the object at this position among the field's embedded objects.
        number = desc.index + 1;
        break;
    case kObjectProject:
    case kObjectSharedProject:
    case kObjectApplication:
        err = kErrBadParameter;
        break;
    // A kind not listed above answers 0 without an error.
    default:
        break;
    }
    writeobj(&desc);
    return err ? err : longtonewfred(number, value);
}

int16_t propkind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    static constexpr std::pair<uint16_t, const char*> kKinds[] = {
        {kObjectMenuItem, "item"},         {kObjectMenu, "menu"},     {kObjectCard, "card"},
        {kObjectBackground, "background"}, {kObjectWindow, "window"}, {kObjectProject, "project"},
    };
    // Stays in force for a kind that is neither a spot nor in the table, such as the application,
    // the shared project or an embedded object.
    int16_t err = kErrNoSuchProperty;
    Str255 name{};
    if (desc.kind == kObjectSpot) {
        const int16_t kind = peek16(HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord),
                                    offsetof(SpotRecord, kind));
        err = spotkindstring(kind, name);
    } else {
        for (auto [k, text] : kKinds)
            if (k == desc.kind) {
                cstrtopstr(text, name);
                err = 0;
            }
    }
    // name is a local copy, so it can still be used after the descriptor is gone.
    writeobj(&desc);
    return err ? err : stringtonewfred(name, value);
}

int16_t propstyle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    // Indexed by the style stored in the window, so the order must follow the style numbers: 0
    // reads standard and 11 metal, while 12 or a negative number reads unknown.
    static constexpr const char* kWindowStyles[] = {
        "standard", "scrolling", "roundRect",    "dialog",        "plain",        "shadow",
        "palette",  "movable",   "customWindow", "customPalette", "customDialog", "metal",
    };
    // The answer for an object that is neither a spot nor a window, such as a card.
    int16_t err = kErrBadParameter;
    Str255 name{};
    if (desc.kind == kObjectSpot) {
        const int16_t style = peek16(HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord),
                                     offsetof(SpotRecord, style));
        err = spotstylestring(style, name);
    } else if (desc.kind == kObjectWindow) {
        const int16_t style = peek16(HandlePtr(desc.wind.windata), offsetof(WindObject, style));
        const char* text =
            style >= 0 && size_t(style) < std::size(kWindowStyles) ? kWindowStyles[style] : "unknown";
        cstrtopstr(text, name);
        err = 0;
    }
    writeobj(&desc);
    return err ? err : stringtonewfred(name, value);
}

// Answers the stored script without the kScriptTrailer bytes at its end. When objectslot fails,
// the shared project and the application pass its error on, while the other kinds answer empty
// text.
int16_t propscript(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    ObjSlot slot{};
    int16_t err = objectslot(&desc, ObjSlotKind::script, &slot);
    Handle h{};
    if (!err) {
        h = slothandle(slot);
    } else if (desc.kind != kObjectSharedProject && desc.kind != kObjectApplication) {
        err = 0;  // an object without scripts: empty
    }
    if (!err) {
        // A handle that is not live counts as size 0. A block no longer than the trailer holds no
        // text, and testing that first keeps the length computed below above 0.
        const Size size = HandleIsLive(h) ? GetHandleSize(h) : 0;
        // securescript is asked only when there is text to give. If it returns nonzero the answer
        // is empty text with no error, so the caller cannot tell this case from an empty script.
        if (size <= kScriptTrailer || securescript(h) != 0)
            err = charstonewfred("", 0, value);
        else
            err = charstonewfred(HandlePtr(h), int32_t(size - kScriptTrailer), value);
    }
    writeobj(&desc);
    return err;
}

int16_t propcontents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                     fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    ObjSlot slot{};
    int16_t err = 0;
    Handle h{};
    // These two kinds fail at once. For the others a failure of objectslot is not passed on: h
    // stays nil and the result is empty text.
    if (desc.kind == kObjectSharedProject || desc.kind == kObjectApplication)
        err = kErrBadParameter;
    else if (objectslot(&desc, ObjSlotKind::contents, &slot) == 0)
        h = slothandle(slot);
    // A field and a text graphic keep their text where other objects keep their contents: they answer
    // its characters (a field as it reads in an expression), not the stored block with its style runs.
    const uint8_t* spot = desc.kind == kObjectSpot && HandleIsLive(desc.spotlist)
                              ? HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord)
                              : nullptr;
    const bool field = spot && peek16(spot, offsetof(SpotRecord, kind)) == spotfieldkind;
    const bool textgraphic = spot && peek16(spot, offsetof(SpotRecord, kind)) == spotgraphic &&
                             peek16(spot, offsetof(SpotRecord, style)) == spottextgraphic;
    if (!err && (field || textgraphic)) {
        // The reference starts behind the optional `the`, the property word and `of`: at atom 3 in
        // `the contents of field 1`, at atom 2 without the `the`.
        Atom* reference = atom + (atom->id == atom_the ? 1 : 0) + 2;
        writeobj(&desc);
        // A text graphic, or a phrase whose reference opens with a chunk word, is answered from
        // the stored block through datatotext; a plain field reference goes on to sourceobject.
        if (textgraphic || isatomchunk(reference->id))
            return HandleIsLive(h) ? datatotext(h, value) : charstonewfred("", 0, value);
        // The field reference is evaluated a second time, now as an expression. getprologue has
        // already set *count for the whole phrase, so the count of this pass is dropped.
        int32_t used = 0;
        return sourceobject(context, reference, script, vartable, &used, value);
    }
    if (!err) err = HandleIsLive(h) ? texttocell(h, value) : charstonewfred("", 0, value);
    writeobj(&desc);
    return err;
}

// Unlike propcontents, this getter passes a failure of objectslot on to the caller instead of
// answering empty text.
int16_t propusers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    ObjSlot slot{};
    int16_t err = objectslot(&desc, ObjSlotKind::userprops, &slot);
    if (!err) err = propuserutil(slothandle(slot), value);
    writeobj(&desc);
    return err;
}

int16_t propcmdkey(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    // The answer for anything but a menu item, the one kind handled here.
    int16_t err = kErrBadParameter;
    if (desc.kind == kObjectMenuItem) {
        const int16_t ch = peek16(HandlePtr(desc.menuline.items) + size_t(desc.index) * sizeof(MenuItemEntry),
                                  offsetof(MenuItemEntry, cmdchar));
        // Only the low byte of the stored 16 bits is kept as the character. A stored 0 gives the
        // length 0 below, so the answer is empty text and not a NUL character.
        const char c = char(ch);
        err = charstonewfred(&c, ch ? 1 : 0, value);
    }
    writeobj(&desc);
    return err;
}

int16_t propcmdmodifiers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* count, fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    int16_t err = kErrBadParameter;
    if (desc.kind == kObjectMenuItem) {
        const int32_t flags =
            peek32(HandlePtr(desc.menuline.items) + size_t(desc.index) * sizeof(MenuItemEntry),
                   offsetof(MenuItemEntry, flags));
        // The order of this table is the order of the answer: an item with the shift and control
        // bits reads `shiftKey,controlKey`, and one with none of the three bits reads as empty
        // text.
        static constexpr std::pair<int32_t, const char*> kKeys[] = {
            {kItemShiftKey, "shiftKey"}, {kItemOptionKey, "optionKey"}, {kItemControlKey, "controlKey"}};
        std::string text;
        // text is still empty before the first name is added, so a comma is put only between two
        // names.
        for (auto [bit, name] : kKeys)
            if (flags & bit) text += (text.empty() ? "" : ",") + std::string(name);
        err = stringcell(text.c_str(), value);
    }
    writeobj(&desc);
    return err;
}
