// exists, errorText and the position of the last script error.
#include "runtime/functions/funRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ---- the file system's probes ----
// A colon path is split by the file seam (volume, folder and leaf, from which the item's POSIX path is
// rebuilt); any other text is a POSIX path. `name` then holds that POSIX path.

std::string posixpath(ConstStr255Param name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void setname(Str255 name, const std::string& path) {
    const size_t n = path.size() > 255 ? 255 : path.size();
    name[0] = uint8_t(n);
    std::memcpy(name + 1, path.data(), n);
}

int16_t plaindecompose(Handle path, Str255 name, int16_t* volume, int32_t* folder) {
    *volume = 0;
    *folder = 0;
    FileSeam& fs = fileseam();
    if (fs.handispath(path)) {
        Str255 leaf;
        std::string dir;
        if (fs.decomposepath(path, leaf, volume, folder) != 0 ||
            FSFolderPath(*volume, *folder, &dir) != noErr) {
            setname(name, "");
            return 1;
        }
        setname(name, dir + "/" + posixpath(leaf));
        *volume = 0;
        *folder = 0;
        return 0;
    }
    Size n = GetHandleSize(path);
    while (n > 0 && HandlePtr(path)[n - 1] == 0) n--;  // trailing NULs
    setname(name, std::string(reinterpret_cast<const char*>(HandlePtr(path)), size_t(n)));
    return 0;
}

bool plainitem(ConstStr255Param name, bool wantfolder) {
    if (name[0] == 0) return false;
    FSRef ref;
    Boolean dir = false;
    return FSPathMakeRef(posixpath(name).c_str(), &ref, &dir) == noErr && bool(dir) == wantfolder;
}

// exists(file ...), exists(folder ...), exists(volume ...): `word` is the kind word.
int16_t pathexists(HierSlot* context, Atom* atom, Atom* word, const uint8_t* text, Handle vars,
                   int32_t* count, fred* value) {
    // The path is the expression right after the kind word; a word that cannot begin one (the end of
    // the call, a comma, the end of the line) is no path.
    Atom* start = word + 1;
    if (start->id == atom_endofline) return kErrOpenCall;
    if (start->id == atom_rightparn || start->id == atom_comma) return kErrNoExpression;
    fred path{};
    int32_t used = 0;
    if (int16_t err = expression(context, start, text, vars, &used, &path)) return err;
    if (start[used].id != atom_rightparn) {
        disposfred(&path);
        return kErrNoCloseParen;
    }
    *count = int32_t(start + used + 1 - atom);
    Handle h = nilhandle;
    const int16_t err = fredtonewh(&path, &h);
    disposfred(&path);
    if (err != 0 || !HandleIsLive(h)) return kErrNoMemory;
    bool found = false;
    if (GetHandleSize(h) > 0) {
        Str255 name;
        int16_t volume = 0;
        int32_t folder = 0;
        plaindecompose(h, name, &volume, &folder);
        const bool isvolume = mainglobals.hooks.function.isvolume(name);
        switch (word->id) {
        case atom_file:
            found = plainitem(name, false);
            break;
        case atom_folder:
            found = plainitem(name, true) || isvolume;
            break;
        default:
            found = isvolume;
            break;
        }
    }
    DebugDisposeHandle(h);
    return booltonewfred(found ? 1 : 0, value);
}

}  // namespace

int16_t funexists(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    // Files, folders and volumes.
    if (a->id == atom_file || a->id == atom_folder || a->id == atom_volume)
        return pathexists(context, atom, a, text, vars, count, value);

    // An object reference that resolves.
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (mainglobals.hooks.eval.readobj(context, a, text, vars, &used, &desc) == 0) {
        fieldseam().writeobj(&desc);
        if (a[used].id != atom_rightparn) return kErrNoCloseParen;
        *count = int32_t(a + used + 1 - atom);
        return booltonewfred(1, value);
    }

    // Otherwise the atoms up to the matching ")": one word is a variable of the running handler.
    int32_t depth = 0;
    bool comma = false;
    Atom* p = a;
    for (;; p++) {
        if (p->id == atom_endofline) return kErrOpenCall;
        if (p->id == atom_leftparn) depth++;
        if (p->id == atom_rightparn && depth-- == 0) break;
        if (p->id == atom_comma) comma = true;
    }
    *count = int32_t(p + 1 - atom);
    const int32_t enclosed = int32_t(p - a);
    if (enclosed == 1) {
        VarRecord rec{};
        return booltonewfred(HandleIsLive(vars) && findvars(a, text, vars, &rec) == 0 ? 1 : 0, value);
    }
    if (comma) return kErrBadParameter;
    return booltonewfred(0, value);
}

int16_t funerrortext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    int32_t index = 0;
    if (int16_t err = onelongargument(context, atom, text, vars, count, &index)) return err;
    // The message the error dialog shows for that number, with the words of the error when they are its.
    std::string out;
    if (index > 0 && index <= kLastScriptError) out = errormessage(int16_t(index));
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

int16_t geterroroff(fred* value) {
    if (!HandleIsLive(mainglobals.interpreter.errorobject)) return 0;
    Handle script = nilhandle;
    if (int16_t err = mainglobals.hooks.function.objectscript(mainglobals.interpreter.errorobject, &script))
        return err;
    if (!HandleIsLive(script)) return 0;
    const int32_t offset = mainglobals.interpreter.erroroffset;
    int32_t line = 1, linestart = 0;
    const uint8_t* bytes = HandlePtr(script);
    Size size = GetHandleSize(script);
    int32_t o = offset;
    bool counted = true;
    if (securescript(script) != kScriptPlain) {
        // A secured script counts in its restored text, after the 8-byte header.
        const int16_t kind = securescript(script);
        if (size > 8 && (kind == kScriptSecured || kind == kScriptChained)) {
            codescript(script, kind == kScriptChained ? kCodeChained : kCodePlain);
            bytes = HandlePtr(script) + 8;
            size -= 8;
            o = offset - 8;
        } else {
            counted = false;  // the copy cannot be restored: line 1
        }
    }
    if (counted && o >= 0) {
        for (int32_t i = 0; i <= o && i < size; i++) {
            if (bytes[i] == '\r') {
                line++;
                linestart = i + 1;
            }
        }
    }
    DebugDisposeHandle(script);
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%ld,%ld,%ld", long(line), long(linestart), long(offset));
    return charstonewfred(buf, n, value);
}

int32_t errorline() {
    fred cell{};
    if (geterroroff(&cell) != 0 || cell.kind != kFredOwner) return 0;
    Str255 s;
    fredtostring(&cell, s);
    disposfred(&cell);
    uint8_t n = 0;
    while (n < s[0] && s[n + 1] != ',') n++;
    s[0] = n;
    int32_t line = 0;
    return stringtolong(s, &line) == 0 ? line : 0;
}
