// The dragData function: the data of one flavour of one item of the drag a card window is tracking or
// receiving (mainglobals.appshell.curdrag), read through the drag seam. Dragged data comes from other
// programs: every flavour's bytes are taken as the drag sized them and checked before they are read.
#include "runtime/functions/dragdataRT.h"

#include "platform/toolbox/Drag.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/hfsflavorRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One operand at atom i (a word that names nothing is its own text) as a short string; i moves past it.
int16_t operandtext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* i, Str255 out) {
    fred v{};
    int32_t used = 0;
    if (int16_t err = anyfact(context, atom + *i, text, vars, &used, &v)) return err;
    *i += used;
    const int16_t err = fredtostring(&v, out);
    disposfred(&v);
    return err;
}

OSType flavourtype(const Str255 s) {
    return OSType(s[1]) << 24 | OSType(s[2]) << 16 | OSType(s[3]) << 8 | OSType(s[4]);
}

bool sameword(const Str255 s, const char* word) {
    size_t n = 0;
    for (; word[n]; n++)
        if (n >= s[0] || std::tolower(s[n + 1]) != word[n]) return false;
    return n == s[0];
}

constexpr char kNoDrag[] = "DragReference is empty!";

Handle newtext(const std::string& s) {
    Handle h = nilhandle;
    return PtrToHand(s.data(), &h, Size(s.size())) == noErr ? h : nilhandle;
}

Handle errortext(int16_t err) {
    char text[32];
    std::snprintf(text, sizeof text, "Error %d", int(err));
    return newtext(text);
}

// The four characters of a type, nothing for 0.
std::string typetext(OSType t) {
    if (!t) return std::string();
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

// The long references of a dragged spot, or of each selected spot of a window that may be dragged (one
// a line, each line ended); the descriptor's bytes as they are for any other kind.
Handle spottext(Handle data) {
    ObjectDescriptor desc{};
    if (unpackziri(data, &desc) != 0) {
        Handle copy = data;
        return HandToHand(&copy) == noErr ? copy : nilhandle;
    }
    Handle text = NewHandle(0);
    if (!text) return nilhandle;
    if (desc.kind == kObjectSpot) {
        buildspotid(&desc, atom_long, text);
        return text;
    }
    if (desc.kind != kObjectWindow || !HandleIsLive(desc.spotlist)) {
        SetHandleSize(text, Size(sizeof desc));
        std::memcpy(HandlePtr(text), &desc, sizeof desc);
        return text;
    }
    const size_t count = size_t(GetHandleSize(desc.spotlist)) / sizeof(SpotRecord);
    for (size_t i = 0; i < count; i++) {
        SpotRecord spot;
        std::memcpy(&spot, HandlePtr(desc.spotlist) + i * sizeof spot, sizeof spot);
        if (!spot.selected || !(spot.flags & spotflagallowdrag)) continue;
        ObjectDescriptor one = desc;
        one.kind = kObjectSpot;
        one.spotindex = int16_t(i);
        if (buildspotid(&one, atom_long, text) || PtrAndHand("\r", text, 1) != noErr) {
            showerrordialog(kErrNoMemory);
            break;
        }
    }
    return text;
}

}  // namespace

Handle ListDragFlavors(DragRef drag) {
    std::string text;
    uint16_t items = 0;
    if (drag && CountDragItems(drag, &items) == noErr)
        for (uint16_t i = 1; i <= items; i++) {
            if (i > 1) text += '\r';
            DragItemRef item = 0;
            uint16_t flavours = 0;
            if (GetDragItemReferenceNumber(drag, i, &item) != noErr ||
                CountDragItemFlavors(drag, item, &flavours) != noErr)
                continue;
            for (uint16_t k = 1; k <= flavours; k++) {
                FlavorType type = 0;
                if (GetFlavorType(drag, item, k, &type) != noErr) return newtext(text);
                if (k > 1) text += ',';
                text += std::string{char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
            }
        }
    return newtext(text);
}

Handle GetDragData(DragRef drag, int32_t index, OSType flavour, bool type) {
    if (!drag) return newtext(kNoDrag);
    DragSeam& ds = dragseam();
    uint16_t count = 0;
    if (const int16_t err = ds.CountDragItems(drag, &count)) return errortext(err);
    if (index <= 0 || index > count) return newtext("");
    DragItemRef item = 0;
    if (const int16_t err = ds.GetDragItemReferenceNumber(drag, uint16_t(index), &item))
        return errortext(err);
    Handle data = NewHandle(0);
    if (!data) {
        showerrordialog(kErrNoMemory);
        return newtext("");
    }
    if (const int16_t err = ds.GetFlavorData(drag, item, flavour, data)) {
        DisposeHandle(data);
        return errortext(err);
    }
    Handle text = nilhandle;
    if (GetHandleSize(data) == 0) {
        text = newtext("");
    } else if (flavour == flavourZIRI) {
        text = spottext(data);
    } else if (flavour == kDragFlavorTypeHFS) {
        DraggedFileInfo file;
        const int16_t err = readhfsflavor(HandlePtr(data), size_t(GetHandleSize(data)), &file);
        if (err == kErrBadDragItem)
            text = errortext(err);
        else if (type)
            text = newtext(typetext(file.fileType) + "," + typetext(file.fileCreator));
        else if (err)
            text = errortext(err);
        else
            text = newtext(file.path);
    } else {
        text = data;
        data = nilhandle;
    }
    if (data) DisposeHandle(data);
    return text;
}

int16_t fundragdata(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    int32_t used = 0, item = 0;
    if (int16_t err = expressionlong(context, atom + 2, text, vars, &used, &item)) return err;
    if (atom[2 + used].id == atom_endofline) return kErrNoCloseParen;
    int32_t i = 2 + used + 1;  // past the comma after the item number
    Str255 flavour{};
    if (int16_t e = operandtext(context, atom, text, vars, &i, flavour)) return e;
    if (flavour[0] != 4) return kErrBadFlavourType;
    bool wantstype = false;
    if (atom[i].id == atom_comma) {
        i++;
        if (atom[i].id == atom_type || atom[i].id == atom_path) {
            wantstype = atom[i].id == atom_type;
            i++;
        } else {
            Str255 form{};
            if (int16_t e = operandtext(context, atom, text, vars, &i, form)) return e;
            if (!sameword(form, "type") && !sameword(form, "path")) return kErrBadParameter;
            wantstype = sameword(form, "type");
        }
    }
    if (atom[i].id != atom_rightparn) return kErrNoCloseParen;
    *count = i + 1;
    // Outside a drag the value is empty, as for an item the drag does not have.
    const DragRef drag = DragRef(mainglobals.appshell.curdrag);
    Handle data = drag ? GetDragData(drag, item, flavourtype(flavour), wantstype) : nilhandle;
    if (!data) return charstonewfred("", 0, value);
    const int16_t made =
        charstonewfred(reinterpret_cast<const char*>(HandlePtr(data)), int32_t(GetHandleSize(data)), value);
    DisposeHandle(data);
    return made;
}
