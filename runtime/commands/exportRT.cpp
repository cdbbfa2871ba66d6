// The export command (see exportRT.h).
#include "runtime/commands/exportRT.h"

#include "runtime/commands/moveRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct WordCode {
    int16_t id;
    OSType code;
};
constexpr WordCode kTextFormats[] = {
    {atom_text, FourCC("TEXT")},       {atom_utf8, FourCC("utf8")},    {atom_utxt, FourCC("utxt")},
    {atom_rtf, FourCC("RTF ")},        {atom_rtfd, FourCC("RTFD")},    {atom_html, FourCC("HTML")},
    {atom_webarchive, FourCC("weba")}, {atom_word_98, FourCC("W8BN")}, {atom_word_xml, FourCC("DOCX")},
};

struct WordQuality {
    int16_t id;
    int16_t quality;
};
constexpr WordQuality kQualities[] = {
    {atom_minimum, 0}, {atom_low, 256},      {atom_normal, 512},
    {atom_high, 768},  {atom_maximum, 1023}, {atom_lossless, 1024},
};
constexpr int16_t kDefaultQuality = 512;  // the quality of the "to" form without "with"

// The format words of the "to" form, each followed by "file".
constexpr int16_t kFileFormats[] = {atom_jpeg, atom_png,       atom_tiff, atom_targa, atom_qtif,
                                    atom_bmp,  atom_photoshop, atom_gif,  atom_pdf};

// The words of the option lists, the format words and the quality words: read straight from the script.
constexpr int16_t kKnownWords[] = {
    atom_interlaced, atom_compressed, atom_standard, atom_clipboard, atom_file, atom_pict,
    atom_jpeg,       atom_png,        atom_tiff,     atom_targa,     atom_qtif, atom_bmp,
    atom_photoshop,  atom_gif,        atom_pdf,      atom_minimum,   atom_low,  atom_normal,
    atom_high,       atom_maximum,    atom_lossless};

// The graphic styles that show a picture; buttons show one in an image well.
constexpr int16_t kPictureStyles[] = {spotrectangle, spotroundrect,   spotoval,
                                      spotpolygon,   spottextgraphic, spotarc};

template <size_t N> bool among(const int16_t (&table)[N], int16_t id) {
    return std::find(std::begin(table), std::end(table), id) != std::end(table);
}

// The word at the atom: a known word as it stands, otherwise the value of the expression there taken
// as a word (a variable holding "jpeg" serves as the word jpeg). *used is the atoms it took.
int16_t wordat(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, int16_t* id) {
    if (among(kKnownWords, int16_t(atom->id)) || atom->id == atom_endofline) {
        *used = atom->id == atom_endofline ? 0 : 1;
        *id = int16_t(atom->id);
        return 0;
    }
    fred v{};
    if (int16_t err = expression(context, atom, text, vars, used, &v)) return err;
    Handle list{};
    const int16_t err = tokenizefred(&v, &list);
    disposfred(&v);
    *id = 0;
    if (!err && HandleIsLive(list) && GetHandleSize(list) >= Size(sizeof(Atom)))
        *id = int16_t(reinterpret_cast<const Atom*>(HandlePtr(list))->id);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    return err;
}

// The value of the expression at the atom as a POSIX path (through the file system's reading of path
// texts), and the text as the script gave it.
int16_t pathat(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
               std::string* posix, std::string* given) {
    Handle h{};
    int16_t err = expressiontext(context, atom, text, vars, used, &h);
    if (err) return err;
    given->assign(HandleIsLive(h) ? reinterpret_cast<const char*>(HandlePtr(h)) : "",
                  HandleIsLive(h) ? size_t(GetHandleSize(h)) : 0);
    err = mainglobals.hooks.exporting.filepath(h, posix) == 0 ? int16_t(0) : kErrNoSuchVolume;
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    return err;
}

// Puts the bytes (taken over) into the variable the destination names as its text value.
int16_t intovariable(ObjectDescriptor* dest, Handle data) {
    fred v{};
    int16_t err = handtonewfred(data, &v);
    DebugDisposeHandle(data);
    if (err) {
        disposfred(&dest->cell);
        return err;
    }
    err = pututil(dest, &v, int16_t(atom_into));
    if (err) disposfred(&v), disposfred(&dest->cell);
    return err;
}

// "text of FIELD to FORMAT file PATH".
int16_t exporttext(HierSlot* context, Atom* a, const uint8_t* text, Handle vars) {
    if (a->id != atom_in) return errorword(kErrChunkNoOf, a, text);
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a + 1, text, vars, &used, &desc)) return err;
    a += 1 + used;
    const uint8_t* spot = spotof(&desc);
    int16_t err = 0;
    OSType format = 0;
    std::string posix, given;
    if (desc.kind != kObjectSpot || !spot)
        err = kErrNotASpot;
    else if (peek16(spot, spotkindoff) != spotfieldkind)
        err = kErrNotTextField;
    else if (a->id != atom_to)
        err = errorword(kErrChunkBadIndex, a, text);
    else if (!(format = exporttextformat(int16_t(a[1].id))))
        err = errorword(kErrNoImageImporter, a + 1, text);
    else if (a[2].id != atom_file)
        err = errorword(kErrExpectedFile, a + 2, text);
    else
        err = pathat(context, a + 3, text, vars, &used, &posix, &given);
    // The writer's failure is the command's: a file that could not be written is not reported as written.
    if (!err) err = mainglobals.hooks.exporting.fieldtext(&desc, posix, format);
    writeobj(&desc);
    return err;
}

// Where an image export goes: the request, and the variable of an "into" form.
struct Destination {
    ExportImageRequest request;
    ObjectDescriptor variable{};
};

// "into VARIABLE" at a (the word into): the variable's descriptor in d->variable and the request's
// destination set; anything but a variable is refused with kErrBadParameter. *used covers the
// variable's words.
int16_t intovariable(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Destination* d,
                     int32_t* used) {
    if (int16_t err = destination(context, a + 1, text, vars, used, &d->variable, 1, 0)) return err;
    if (d->variable.destkind != destvariable) {
        if (d->variable.destkind == destspot) writeobj(&d->variable);
        d->variable = ObjectDescriptor{};
        return errorword(kErrBadParameter, a + 1, text);
    }
    d->request.dest = kExportToVariable;
    return 0;
}

// Reads the destination and the option value of an image export, from the atom after the object.
int16_t readdestination(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Destination* d) {
    ExportImageRequest& r = d->request;
    int32_t used = 0;
    auto options = [&](bool tofile) -> int16_t {
        // Options until the word that ends the list: "clipboard" and "file", a format word.
        for (;;) {
            int16_t id = 0;
            if (int16_t err = wordat(context, a, text, vars, &used, &id)) return err;
            Atom* word = a;
            a += used;
            if (id == atom_interlaced || id == atom_compressed) {
                r.option = 1;
                continue;
            }
            if (id == atom_standard) continue;
            r.format = id;
            if (!tofile) return 0;
            if (id == atom_clipboard) {
                r.dest = kExportToClipboard;
                return 0;
            }
            if (id == atom_file) return 0;
            if (!among(kFileFormats, id)) return errorword(kErrExpectedFile, word, text);
            if (a->id != atom_file) return errorword(kErrExpectedFile, a, text);
            a++;
            return 0;
        }
    };
    auto quality = [&]() -> int16_t {
        if (a->id != atom_with) return 0;
        int16_t id = 0;
        if (int16_t err = wordat(context, a + 1, text, vars, &used, &id)) return err;
        const int16_t q = exportquality(id);
        if (q < 0) return errorword(kErrUnknownQuality, a + 1, text);
        r.option = q;
        a += 1 + used;
        if (a->id == atom_quality) a++;
        return 0;
    };
    if (a->id == atom_to) {
        a++;
        r.dest = kExportToFile;
        if (int16_t err = options(true)) return err;
        if (r.dest == kExportToFile) {
            if (int16_t err = pathat(context, a, text, vars, &used, &r.path, &r.title)) return err;
            a += used;
            r.option = kDefaultQuality;
            if (int16_t err = quality()) return err;
        }
    } else if (a->id == atom_into) {
        if (int16_t err = intovariable(context, a, text, vars, d, &used)) return err;
        a += 1 + used;
        r.format = atom_pict;
        if (a->id == atom_as) {
            a++;
            if (int16_t err = options(false)) return err;
            if (int16_t err = quality()) return err;
        }
    } else {
        return errorword(kErrExpectedToOrInto, a, text);
    }
    if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    return 0;
}

// "raw pict of SPOT to clipboard | to [pict] file PATH | into VARIABLE".
int16_t readraw(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Destination* d) {
    ExportImageRequest& r = d->request;
    int32_t used = 0;
    if (a->id == atom_to) {
        a++;
        if (a->id == atom_clipboard) {
            r.dest = kExportToClipboard;
            a++;
        } else {
            if (a->id == atom_pict) a++;
            if (a->id != atom_file) return errorword(kErrExpectedFile, a, text);
            r.dest = kExportToFile;
            r.format = atom_file;
            if (int16_t err = pathat(context, a + 1, text, vars, &used, &r.path, &r.title)) return err;
            a += 1 + used;
        }
    } else if (a->id == atom_into) {
        if (int16_t err = intovariable(context, a, text, vars, d, &used)) return err;
        a += 1 + used;
    } else {
        return errorword(kErrExpectedToOrInto, a, text);
    }
    if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    return 0;
}

// The card's rectangle: (0, 0, its width, its height) from the current window's background.
Rect cardrect() {
    const WindRecord* w = currentwindrecord();
    if (!w || !HandleIsLive(w->backdata) || GetHandleSize(w->backdata) < Size(sizeof(BackObject)))
        return Rect{};
    const uint8_t* b = HandlePtr(w->backdata);
    return Rect{0, 0, peek16(b, offsetof(BackObject, height)), peek16(b, offsetof(BackObject, width))};
}

// "from P to P": the rectangle of the two points cut to the export rectangle.
int16_t readfrom(HierSlot* context, Atom** at, const uint8_t* text, Handle vars, Rect* rect) {
    Atom* a = *at;
    Point p[2];
    for (int i = 0; i < 2; i++) {
        Handle list{};
        int32_t used = 0;
        if (int16_t err = getloclist(context, a, text, vars, &used, &list)) return err;
        const bool one = HandleIsLive(list) && GetHandleSize(list) == Size(sizeof(Point));
        if (one) std::memcpy(&p[i], HandlePtr(list), sizeof(Point));
        if (HandleIsLive(list)) DebugDisposeHandle(list);
        if (!one) return errorword(kErrBadParameter, a, text);
        a += used;
        if (i == 0) {
            if (a->id != atom_to) return errorword(kErrChunkBadIndex, a, text);
            a++;
        }
    }
    const Rect wanted{std::min(p[0].v, p[1].v), std::min(p[0].h, p[1].h), std::max(p[0].v, p[1].v),
                      std::max(p[0].h, p[1].h)};
    const Rect cut{std::max(wanted.top, rect->top), std::max(wanted.left, rect->left),
                   std::min(wanted.bottom, rect->bottom), std::min(wanted.right, rect->right)};
    if (cut.top >= cut.bottom || cut.left >= cut.right) return kErrEmptyRect;
    *rect = cut;
    *at = a;
    return 0;
}

// The image forms and the raw form, from the atom after "export" (and "the").
int16_t exportimage(HierSlot* context, Atom* a, const uint8_t* text, Handle vars) {
    Destination d;
    ExportImageRequest& r = d.request;
    if (a->id == atom_raw) {
        r.raw = 1;
        a++;
        if (a->id != atom_pict && a->id != atom_pictdata) return errorword(kErrBadParameter, a, text);
    } else if (a->id == atom_transparent) {
        r.transparent = 1;
        a++;
    }
    ObjectDescriptor desc{};
    bool held = false;
    uint8_t spot[sizeof(SpotRecord)];
    int16_t err = 0;
    if (!r.raw && a->id == atom_card) {
        r.rect = cardrect();
        a++;
    } else if (a->id == atom_pict || a->id == atom_pictdata) {
        if (a[1].id != atom_in) return errorword(kErrChunkNoOf, a + 1, text);
        int32_t used = 0;
        if ((err = scanobj(context, a + 2, text, vars, &used, &desc))) return err;
        held = true;
        a += 2 + used;
        const uint8_t* s = spotof(&desc);
        if (!s)
            err = kErrNotASpot;
        else if (!picturespot(s))
            err = kErrNotAnImageSpot;
        else
            std::memcpy(spot, s, sizeof spot), r.spot = spot;
    } else {
        return errorword(kErrExpectedExportObject, a, text);
    }
    if (!err && r.raw) {
        err = readraw(context, a, text, vars, &d);
    } else if (!err) {
        if (r.spot) {
            r.rect = Rect{};
            mainglobals.hooks.exporting.picturerect(r.spot, &r.rect);
        }
        if (a->id == atom_from) {
            a++;
            err = readfrom(context, &a, text, vars, &r.rect);
        }
        if (!err) err = readdestination(context, a, text, vars, &d);
    }
    Handle data{};
    if (!err) err = mainglobals.hooks.exporting.image(&r, &data);
    if (held) writeobj(&desc);
    if (r.dest == kExportToVariable && d.variable.destkind == destvariable) {
        if (!err && HandleIsLive(data)) return intovariable(&d.variable, data);
        disposfred(&d.variable.cell);
    }
    if (HandleIsLive(data)) DebugDisposeHandle(data);
    return err;
}

}  // namespace

const uint8_t* spotof(const ObjectDescriptor* desc) {
    if (desc->kind != kObjectSpot || !HandleIsLive(desc->spotlist) || desc->spotindex < 0) return nullptr;
    const Size at = Size(desc->spotindex) * Size(sizeof(SpotRecord));
    if (GetHandleSize(desc->spotlist) < at + Size(sizeof(SpotRecord))) return nullptr;
    return HandlePtr(desc->spotlist) + at;
}

bool picturespot(const uint8_t* spot) {
    const int16_t kind = peek16(spot, spotkindoff), style = peek16(spot, spottypeoff);
    return (kind == spotbutton && style == spotimagewell) ||
           (kind == spotgraphic && among(kPictureStyles, style));
}

OSType exporttextformat(int16_t id) {
    for (const WordCode& w : kTextFormats)
        if (w.id == id) return w.code;
    return 0;
}

int16_t exportquality(int16_t id) {
    for (const WordQuality& q : kQualities)
        if (q.id == id) return q.quality;
    return -1;
}

int16_t comexport(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* a = atom + 1;
    if (a->id == atom_the) a++;
    if (a->id == atom_text) return exporttext(context, a + 1, text, vars);
    return exportimage(context, a, text, vars);
}
