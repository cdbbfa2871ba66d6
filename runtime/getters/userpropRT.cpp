// User property getters (see userpropRT.h).
#include "runtime/getters/userpropRT.h"

#include "platform/resources/ResourceFiles.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The getter and setter of latent visibility must share this creator and tag pair, since the
// window property is found again by both codes together.
constexpr OSType kLatentCreator = FourCC("DAVA");
constexpr OSType kLatentTag = FourCC("LVis");

// Resolves the reference after "of": a chunk word is read as a destination first (a menu item is then
// read again as an object reference).
int16_t resolveafterof(HierSlot* context, Atom* ref, const uint8_t* script, Handle vartable, int32_t* used,
                       ObjectDescriptor* desc) {
    *used = 0;
    // With an item word, a failed destination read leads to a second try. The descriptor and the
    // used count are cleared before it so that nothing of the failed read leaks into the object
    // scan. Other chunk words return their error at once.
    if (isatomchunk(ref->id)) {
        int16_t err = destination(context, ref, script, vartable, used, desc, 0, 0);
        if (err && ref->id == atom_item) {
            *desc = ObjectDescriptor{};
            *used = 0;
            err = scanobj(context, ref, script, vartable, used, desc);
        }
        return err;
    }
    return scanobj(context, ref, script, vartable, used, desc);
}

// The pieces of a text split at any of the separators, runs counting as one.
std::vector<std::string> pieces(const std::string& text, const std::string& separators) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // No separator follows the last piece, so it is stored here, after the loop.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

// Any error counts as absence: an object kind that carries no properties gives false just as a
// missing name does.
bool lowuserpropexists(ObjectDescriptor* desc, ConstStr255Param name) {
    return lowuserprop(desc, name, nullptr) == 0;
}

// The length byte is tested first, so the two characters read are within the name. "__" alone is
// hidden, "_x" is not.
bool hiddenpropname(ConstStr255Param name) {
    return name[0] >= 2 && name[1] == '_' && name[2] == '_';
}

// On an error the caller's list is left untouched. The three low lookups below all go through
// here, so they report the same error for an unsuitable object.
int16_t objectuserprops(const ObjectDescriptor* desc, Handle* list) {
    ObjSlot slot{};
    if (int16_t err = objectslot(desc, ObjSlotKind::userprops, &slot)) return err;
    *list = slothandle(slot);
    return 0;
}

int16_t lowuserprop(const ObjectDescriptor* desc, ConstStr255Param name, fred* value) {
    Handle list{};
    if (int16_t err = objectuserprops(desc, &list)) return err;
    return proputil(list, name, value);
}

int16_t lowuserpropidx(const ObjectDescriptor* desc, int32_t index, fred* value) {
    Handle list{};
    if (int16_t err = objectuserprops(desc, &list)) return err;
    return proputilidx(list, index, value);
}

int16_t lowuserprophand(const ObjectDescriptor* desc, ConstStr255Param name, Handle* out) {
    Handle list{};
    if (int16_t err = objectuserprops(desc, &list)) return err;
    return prophandutil(list, name, out);
}

// Atoms are taken in the order optional "the", name word, "of", object. For *the price of card 3*
// the name is atom 1 and the object starts at atom 3; if the resolver uses two atoms, the count is
// 5. The object is resolved before the name is evaluated, and from then on each path must reach
// writeobj.
int16_t userprop(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    int32_t n = 0;
    if (atom[n].id == atom_the) ++n;
    Atom* nameword = atom + n;
    // The end markers are tested before the following atom is looked at, so the test does not read
    // past the end of the script line.
    if (nameword->id == atom_endofline || nameword->id == atom_endofhand || nameword[1].id != atom_of)
        return kErrChunkNoOf;
    n += 2;
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = resolveafterof(context, atom + n, script, vartable, &used, &desc)) return err;
    *count = n + used;
    fred cell{};
    int32_t taken = 0;
    int16_t err = expression(context, nameword, script, vartable, &taken, &cell);
    // Evaluating the name word can count it as a bare word, though here it stands for a property
    // name. The count is lowered whether or not the evaluation succeeded, and not below zero.
    if (mainglobals.interpreter.barewords > 0) mainglobals.interpreter.barewords--;
    if (!err) {
        // A property is read by a short name, of at most kFredInlineMax bytes; a longer one, like a
        // hidden one, names none.
        Str255 name{};
        err = fredtostring(&cell, name);
        disposfred(&cell);
        if (!err)
            err = name[0] > kFredInlineMax || hiddenpropname(name) ? kErrNoSuchUserProperty
                                                                   : lowuserprop(&desc, name, value);
        if (err == kErrNoSuchUserProperty) errorvalue(err, name);
    }
    writeobj(&desc);
    return err;
}

int16_t getmagicupropitem(const void* spot, ConstStr255Param name, int32_t line, StringPtr dest,
                          const char* delimiters) {
    if (!spot || !name || !dest) return 1;
    // The result is emptied before any lookup, so each later early return leaves a valid empty
    // string.
    dest[0] = 0;
    Handle list = peekhandle(spot, offsetof(SpotRecord, userprops));
    Handle h{};
    if (!HandleIsLive(list) || prophandutil(list, name, &h) != 0 || !HandleIsLive(h)) return 0;
    std::string text(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    // The text ends at its first zero byte; without one, find gives npos and the whole text is
    // kept.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    if (!myequalstring(name, reinterpret_cast<ConstStr255Param>("\x09popupData")) ||
        !popupresourcenames(h, &lines))
        lines = pieces(text, "\r");
    if (line < 1 || size_t(line) > lines.size()) return 0;
    std::string chosen = lines[size_t(line - 1)];
    if (delimiters) {
        const std::vector<std::string> parts = pieces(chosen, delimiters);
        // A line made of delimiters alone has no pieces, so the answer is empty.
        chosen = parts.empty() ? std::string() : parts[0];
    }
    // A Pascal string holds its length in one byte, so longer text is cut at 255.
    const size_t len = std::min<size_t>(chosen.size(), 255);
    dest[0] = uint8_t(len);
    std::memcpy(dest + 1, chosen.data(), len);
    return 0;
}

bool popupresourcenames(Handle value, std::vector<std::string>* names) {
    names->clear();
    constexpr Size kResourceForm = 5;
    // The size is tested before the marker byte is read, so an empty value is not dereferenced.
    if (!HandleIsLive(value) || GetHandleSize(value) != kResourceForm ||
        HandlePtr(value)[0] != kPopupResourceMarker)
        return false;
    const uint8_t* t = HandlePtr(value) + 1;
    // The type is put together byte by byte, high byte first, so the result does not depend on the
    // host's byte order or on alignment.
    const ResType type = ResType(t[0]) << 24 | ResType(t[1]) << 16 | ResType(t[2]) << 8 | t[3];
    // The joining comes before the count, because the count and the indexes below run over the
    // resource files open at that moment.
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) joinresources(p);
    const int16_t count = CountResources(type);
    for (int16_t k = 1; k <= count; k++) {
        int16_t id = 0;
        Str255 name;
        if (GetIndResInfo(type, k, &id, name) && name[0])
            names->emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    return true;
}

int16_t getwindowlatentvis(WindowRef window) {
    if (!window) return 0;
    int16_t value = 0;
    // A failed read gives 0, so a caller can't tell a stored 0 from a property that was not set.
    if (windowseam().GetWindowProperty(window, kLatentCreator, kLatentTag, sizeof value, &value) != 0)
        return 0;
    return value;
}

OSStatus setwindowlatentvis(WindowRef window, int16_t value) {
    // With no window nothing is stored, and the result is still 0, the success status.
    if (!window) return 0;
    return windowseam().SetWindowProperty(window, kLatentCreator, kLatentTag, sizeof value, &value);
}
