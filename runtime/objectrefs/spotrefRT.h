// Spot references: the part of an object reference that names a spot (*card button 3*, *last field*,
// *bkgnd graphic id 12*, *part "Logo"*) parsed into a layer, a spot-kind filter and a `FormPart`
// (`viewspot`), and turned into the spot's 0-based index in its card's or background's spot list
// (`getspotoff` and the one-form lookups the find command and the external interface use).
//
// Spot numbers count from 1 among the spots of one kind, or among all spots for "part"; indexes count
// from 0 over the whole list. The id and name lookups match a spot only when its kind is the filter's,
// so *part id 5* and *part "Logo"* find nothing (11).
//
// Embedded objects: the part *object id 7* or *object "Chart"* (`viewiota`) names one of the objects in
// a field's styled text, found through the text engine's chain of the field being edited, the field's
// kept instance, or a temporary instance built from the stored spot. Positions count every embedded
// object (pictures and links too); numbers, ids and names only the scriptable 'Iota' and 'iota' ones.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstdint>
#include <functional>
#include <string>

// The filter that counts every kind ("part"); the other filters are the `SpotKindCode`s.
inline constexpr int16_t filterallspots = 4;
// Layers: the object kinds of a card and of a background.
inline constexpr int16_t layercard = 4, layerback = 5;

// viewspot's two readings out of line: a part the running form keeps, other than one named by a number
// numberFormat writes as its plain digits, and a part it does not keep, parsed.
int16_t keptspotform(const KeptSpot& kept, FormPart* form);
int16_t parsespot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  int16_t* layer, int16_t* filter, FormPart* form);
// Parses a spot part: an optional ordinal, an optional layer word, the spot word and (without an
// ordinal) "id" and a factor, or one operand as number or name. 0, 2 (no spot word) or the evaluator's
// or the conversion's error; the form's previous name handle is replaced. A part the running handler's
// form keeps (mainglobals.hooks.refeval.keptspot) is answered as its parse answers it, in line where it
// names its spot by a number: the literal's number as the evaluator makes it, a whole number cell, names
// the part as its text does, by the number where numberFormat writes it as its plain digits (cellform's
// reading of such a cell), else by the text laid out.
inline int16_t viewspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                        int32_t* consumed, int16_t* layer, int16_t* filter, FormPart* form) {
    const KeptSpot* kept = mainglobals.hooks.refeval.keptspot(atom, vartable);
    if (!kept) return parsespot(context, atom, script, vartable, consumed, layer, filter, form);
    *consumed = kept->consumed;
    *layer = kept->layer;
    *filter = kept->filter;
    if (kept->numbered && wholenumbersplain()) {
        form->how = hownumber;
        form->value = kept->value;
        return 0;
    }
    return keptspotform(*kept, form);
}
// Reads the spot part at `atom` once, for the handler compiler, as viewspot reads it, when it names its
// spot by an ordinal, by plain digits (after "id" too) or by a quoted literal, which every pass reads
// the same. False for any other part. viewspot answers a part kept so from the running handler's form
// (mainglobals.hooks.refeval.keptspot) in place of reading it.
bool keepspot(Atom* atom, const uint8_t* script, KeptSpot* kept);
// The number of spot records in a spot list (0 for no list).
inline int32_t spotrecords(Handle spots) {
    return HandleValid(spots) ? int32_t(GetHandleSize(spots) / Size(sizeof(SpotRecord))) : 0;
}
// getspotbynum over the list's first `total` spots, the count its caller has in hand. The list is read
// in place: nothing here moves it.
inline int16_t spotbynumber(Handle spots, int32_t total, int16_t filter, int32_t number, int16_t* index) {
    if (filter == filterallspots) {
        if (number < 1 || number > total) return kErrNotASpot;
        *index = int16_t(number - 1);
        return 0;
    }
    const uint8_t* list = total > 0 ? HandlePtr(spots) : nullptr;
    for (int32_t i = 0, seen = 0; i < total; i++) {
        if (peek16(list + size_t(i) * sizeof(SpotRecord), offsetof(SpotRecord, kind)) == filter &&
            ++seen == number) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}
inline int16_t getspotbynum(Handle spots, int16_t filter, int32_t number, int16_t* index) {
    return spotbynumber(spots, spotrecords(spots), filter, number, index);
}
// getspotoff of a form that names its spot otherwise than by number.
int16_t spotofform(Handle spots, int16_t filter, const FormPart* form, int16_t* index);
// The index of the spot the form names: 0, or 11 when there is none. Hows 0, 4 and 5 leave the index.
// In line for a spot named by number (getspotbynum), the commonest.
inline int16_t getspotoff(Handle spots, int16_t filter, const FormPart* form, int16_t* index) {
    if (form->how == hownumber) return getspotbynum(spots, filter, form->value, index);
    return spotofform(spots, filter, form, index);
}
int16_t getspotbyid(Handle spots, int16_t filter, int32_t id, int16_t* index);
int16_t getspotbyname(Handle spots, int16_t filter, ConstStr255Param name, int16_t* index);
int16_t countspots(Handle spots, int16_t filter);
// The last spot of the kind before position n (1-based); with filter 4 position n - 1.
int16_t getlastspotoff(Handle spots, int16_t filter, int32_t n, int16_t* index);
// The first spot with the id, whatever its kind.
int16_t spotid2offset(Handle spots, int32_t id, int16_t* index);
// A parsed spot part as a person writes it, for a message: *card button 3*, *background field "Notes"*,
// *last card graphic*, *card part id 12*.
std::string spotreftext(int16_t layer, int16_t filter, const FormPart* form);

// Parses an embedded-object part from the word "object": 0, 2 (no "object") or the evaluator's error.
int16_t viewiota(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 FormPart* form);
// The position among all embedded objects of the descriptor's field that the form names: 0, or 225
// when there is none (also when no text instance can be had). Hows 0, 4 and 5 leave the index.
int16_t getiotaoff(const ObjectDescriptor* desc, const FormPart* form, int16_t* index);
int16_t countiotas(const ObjectDescriptor* desc);
int16_t getiotabynum(const ObjectDescriptor* desc, int32_t n, int16_t* index);
int16_t getiotabyname(const ObjectDescriptor* desc, ConstStr255Param name, int16_t* index);
int16_t getiotabyid(const ObjectDescriptor* desc, int32_t id, int16_t* index);
// The id and name of the embedded object at a position (any type), through the same instance; false
// when there is no such scriptable object. The name is cut to 255 bytes, trailing zero bytes dropped.
bool iotaat(const ObjectDescriptor* desc, int32_t position, int32_t* id, StringPtr name);
// Shows each 'Iota' and 'iota' object of the field's text to `visit` in text order, with its type, its
// header and the offset of its character in the text, through the same instance, which lives as long
// as the walk: nothing is shown when no text instance can be had.
void eachiota(const ObjectDescriptor* desc,
              const std::function<void(OSType type, const IotaHeader& header, int32_t offset)>& visit);
