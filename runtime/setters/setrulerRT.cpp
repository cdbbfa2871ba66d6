// The ruler and paragraph setters of text fields (see setrulerRT.h).
#include "runtime/setters/setrulerRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The value words of an enumerated entry and the codes they stand for.
struct ValueWord {
    const char* word;
    int8_t code;
};
constexpr ValueWord kAlignWords[] = {{"left", -2},  {"right", -1}, {"default", 0},
                                     {"center", 1}, {"full", 2},   {nullptr, 0}};
constexpr ValueWord kDirectionWords[] = {
    {"rightToLeft", -1}, {"leftToRight", 0}, {"default", 1}, {nullptr, 0}};
constexpr ValueWord kBorderWords[] = {{"none", 0}, {"thin", 1}, {"dotted", 2}, {"thick", 3}, {nullptr, 0}};

// The entries: the name's atom, its text as the single property's restatement spells it, its given bit
// and, for an enumerated entry, its words.
struct Entry {
    int32_t atom;
    const char* key;
    uint32_t given;
    const ValueWord* words;
    int32_t RulerInfo::*cell;  // the numeric field an entry without words sets
};
constexpr Entry kEntries[] = {
    {atom_textalign, "textAlign=", kRulerGivenAlignment, kAlignWords, nullptr},
    {atom_textdirection, "textDirection=", kRulerGivenDirection, kDirectionWords, nullptr},
    {atom_borderstyle, "borderStyle=", kRulerGivenBorder, kBorderWords, nullptr},
    {atom_leftindent, "leftIndent=", kRulerGivenLeftIndent, nullptr, &RulerInfo::leftIndent},
    {atom_rightindent, "rightIndent=", kRulerGivenRightIndent, nullptr, &RulerInfo::rightIndent},
    {atom_firstlineindent, "firstLineIndent=", kRulerGivenFirstIndent, nullptr, &RulerInfo::firstIndent},
    {atom_linespacing, "lineSpacing=", kRulerGivenLineSpacing, nullptr, &RulerInfo::lineSpacing},
    {atom_spacebefore, "spaceBefore=", kRulerGivenSpaceBefore, nullptr, &RulerInfo::spaceBefore},
    {atom_spaceafter, "spaceAfter=", kRulerGivenSpaceAfter, nullptr, &RulerInfo::spaceAfter},
};

const Entry* entryof(int32_t atom) {
    for (const Entry& e : kEntries)
        if (e.atom == atom) return &e;
    return nullptr;
}

bool sameword(const uint8_t* text, size_t n, const char* word) {
    if (n != std::strlen(word)) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(text[i]) != std::tolower(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

const ValueWord* findword(const ValueWord* words, const uint8_t* text, size_t n) {
    for (const ValueWord* w = words; w->word; w++)
        if (sameword(text, n, w->word)) return w;
    return nullptr;
}

// The value word at the atoms: a word written there is taken as it is; any other operand is evaluated
// and its text looked up. 0 with the word (null when it is none of the entry's), or the evaluation's
// error.
int16_t valueword(HierSlot* context, Atom*& a, const uint8_t* script, Handle vars, const ValueWord* words,
                  const ValueWord** found) {
    *found = nullptr;
    if (script && a->length > 0 && a->text == nullptr) {
        if ((*found = findword(words, script + a->offset, size_t(a->length)))) {
            a++;
            return 0;
        }
    }
    fred v{};
    int32_t used = 0;
    if (int16_t err = anyfact(context, a, script, vars, &used, &v)) return err;
    a += used;
    Str255 s;
    const int16_t err = fredtostring(&v, s);
    disposfred(&v);
    if (err) return err;
    *found = findword(words, s + 1, s[0]);
    return 0;
}

// A whole number of points as 16.16, pinned to the 16-bit range.
int32_t points(double n) {
    const double t = std::trunc(n);
    if (t > 32767) return int32_t(0x7FFF0000);
    if (t < -32768) return int32_t(uint32_t(-32768) << 16);
    return int32_t(uint32_t(int32_t(t)) << 16);
}

// The field's instance when it is open or keeps a live one (0 none).
uint32_t liveinstance(const SpotBytes& s, bool open) {
    if (open) return mainglobals.appshell.openfieldtext;
    return uint32_t(s.w32(spottextinstanceoff));
}

}  // namespace

int16_t lowsetrulerinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, RulerInfo* r,
                        int16_t textmode) {
    r->givenMask = 0;
    int16_t result = 0;
    Atom* a = atom;
    while (!entriesend(a, textmode)) {
        if (textmode && a->id == atom_endofline) {
            a++;
            continue;
        }
        const Entry* e = entryof(a->id);
        if (!e) return errorword(kErrBadParameter, a, script);
        a++;
        if (a->id == atom_is) a++;
        // "mixed", what a field reads over paragraphs that differ in it, leaves that field as it is, so
        // that the text read from such a selection can be set back.
        if (script && a->text == nullptr &&
            sameword(script + a->offset, size_t(std::max(a->length, 0)), "mixed")) {
            a++;
            continue;
        }
        if (e->words) {
            r->givenMask |= e->given;
            const ValueWord* w = nullptr;
            Atom* at = a;
            if (int16_t err = valueword(context, a, script, vars, e->words, &w)) return err;
            if (!w) {
                result = errorword(kErrBadParameter, at, script);
                continue;
            }
            if (e->given == kRulerGivenAlignment) r->alignment = w->code;
            if (e->given == kRulerGivenDirection) r->direction = w->code;
            if (e->given == kRulerGivenBorder) r->borderStyle = uint8_t(w->code);
            continue;
        }
        fred v{};
        int32_t used = 0;
        if (int16_t err = factor(context, a, script, vars, &used, &v)) return err;
        a += used;
        double n = 0;
        const int16_t err = fredtodouble(&v, &n);
        disposfred(&v);
        if (err) return err;
        int32_t value = 0;
        if (e->given == kRulerGivenLineSpacing)
            value = int32_t(std::lround(std::max(n - 1, 0.0) * 65536.0));
        else
            value = points(n);
        r->*e->cell = value;
        r->givenMask |= e->given;
        if (value) r->nonzeroMask |= e->given;
    }
    return result;
}

int16_t setrulerinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    RulerInfo request{};
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vars, &count, &desc, 1, kFrontPlain)) return err;
    SpotBytes s;
    const bool spot = desc.kind == kObjectSpot && readspot(&desc, &s);
    writeobj(&desc);
    if (!spot) return kErrNotASpot;
    if (s.kind() != spotfieldkind || (s.style() != spotfield && s.style() != spotscrollingfield))
        return kErrNotTextField;
    if (!allowsobjects(s.b)) return kErrNoSuchSetting;
    int16_t err = setterentries(
        context, atom + count, script, vars,
        [](HierSlot* c, Atom* a, const uint8_t* t, Handle v, void* r, int16_t textform) {
            return lowsetrulerinfo(c, a, t, v, static_cast<RulerInfo*>(r), textform);
        },
        &request);
    if (err) return err;
    if ((err = dofront(context, atom, script, vars, &count, &desc, 1, kFrontPlain))) return err;
    if (!readspot(&desc, &s)) {
        writeobj(&desc);
        return kErrNotASpot;
    }
    const Rect old = spotextent(&desc);
    const bool open = editingfield(&desc);
    // The open field's unsaved edits go into its stored text first, so a chunk's positions and a later
    // repack both see them.
    if (open && mainglobals.appshell.openfieldtext && GetWERecDirtyFlag(mainglobals.appshell.openfieldtext)) {
        wenewpacktext(s.b, mainglobals.appshell.openfieldtext);
        writespot(&desc, s);
    }
    if ((err = mainglobals.hooks.setter.applyrulerinfo(&desc, &request))) {
        writeobj(&desc);
        return err;
    }
    readspot(&desc, &s);
    if (const uint32_t we = liveinstance(s, open); we && !open) textengine().WECalText(we);
    markspot(&desc, "setrulerinfo", __LINE__);
    if (spotredrawn(&desc, s)) redrawspot(&desc, old);
    writeobj(&desc);
    return 0;
}

int16_t spotfldproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    Atom* prop = atom->id == atom_the ? atom + 1 : atom;
    const Entry* e = entryof(prop->id);
    if (!e) return errorword(kErrBadParameter, prop, script);
    // The reference runs to the first "to" outside a chunk: in a chunk ("line 1 to 3 of") the first "of"
    // or "to" after the chunk word belongs to the chunk.
    Atom* to = prop + 1;
    bool inchunk = false;
    for (; !entriesend(to, 0); to++) {
        if (isatomchunk(to->id)) {
            inchunk = true;
        } else if (inchunk && (to->id == atom_of || to->id == atom_to)) {
            inchunk = false;
        } else if (to->id == atom_to) {
            break;
        }
    }
    if (to->id != atom_to) return kErrChunkBadIndex;
    Atom* end = to + 1;
    while (!entriesend(end, 0)) end++;
    return restated(context, "the rulerinfo ", prop + 1, to + 1, e->key, to + 1, end, script, vars,
                    setrulerinfo, atom_rulerinfo);
}
