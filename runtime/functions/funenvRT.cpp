// doAsMsg (`fundoasmsg`), bundleInfo (`fungetbundleplistkey`), and version and diskSpace (`fundisk`).
#include "runtime/functions/funRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/files/Files.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void setresult(const std::string& s) {
    // The text passes through a Str255, which suits the short error numbers sent here but not text
    // beyond 255 bytes. The handle is made on demand, and when that fails the result is left
    // unset.
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = DebugNewHandle(0);
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) return;
    Str255 p;
    cstrtopstr(s.c_str(), p);
    stringtohand(p, mainglobals.valuecore.resulttext);
}

// ---- bundleInfo ----

// The value of one key; *set is false when the value is to be left unset.
std::string infotext(const CFInfoValue& v, bool* set) {
    *set = true;
    switch (v.kind) {
    case CFInfoValue::kString:
    case CFInfoValue::kBoolean:
    case CFInfoValue::kNumber:
        return v.text;
    case CFInfoValue::kDictionary:
        return CFDictionaryCopyKeysAndValues(v);
    // An array of the strings a and b gives `[2]:`, a return, `a`, a return and `b`. The number
    // counts the elements, while an element of another kind, such as a nested array, gets no line.
    // An empty array is left unset, not shown as `[0]:`.
    case CFInfoValue::kArray: {
        if (v.elements.empty()) {
            *set = false;
            return "";
        }
        std::string out = "[" + std::to_string(v.elements.size()) + "]:\r";
        bool first = true;
        for (const CFInfoValue& e : v.elements) {
            std::string line;
            if (e.kind == CFInfoValue::kString || e.kind == CFInfoValue::kBoolean ||
                e.kind == CFInfoValue::kNumber)
                line = e.text;
            else if (e.kind == CFInfoValue::kDictionary)
                line = CFDictionaryCopyKeysAndValues(e);
            else
                continue;
            // Returns separate the elements, so a return inside one element becomes a newline; a
            // dictionary element thus stays one item.
            std::replace(line.begin(), line.end(), '\r', '\n');
            out += (first ? "" : "\r") + line;
            first = false;
        }
        return out;
    }
    default:
        return "";
    }
}

// ---- version and diskSpace ----

// The project the call names, or the current window's; nullptr when there is none.
int16_t projectof(HierSlot* context, Atom* at, const uint8_t* text, Handle vars, int32_t* used,
                  ProjectContext** project) {
    ObjectDescriptor desc{};
    if (int16_t err = mainglobals.hooks.eval.readobj(context, at, text, vars, used, &desc)) return err;
    // The kind and the project are taken out of the descriptor before writeobj gets it. *project
    // is filled even for an object of another kind, so it counts only when the return is 0.
    const bool isproject = desc.kind == kObjectProject;
    *project = desc.wind.path;
    fieldseam().writeobj(&desc);
    return isproject ? 0 : kErrBadParameter;
}

ProjectContext* currentproject() {
    const WindRecord* w = windowseam().currentwindowrecord();
    return w ? w->path : nullptr;
}

int16_t diskspace(ProjectContext* project, fred* value) {
    std::string path;
    if (project) {
        if (FSRefMakePath(&project->fsref, &path) != noErr) return kErrNoSuchPath;
    } else {
        // With no project, the volume measured is the one that holds the running executable.
        // readlink does not end its text with a zero, so the length comes from n.
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return kErrNoSuchPath;
        path.assign(buf, size_t(n));
    }
    struct statvfs fs {};
    if (statvfs(path.c_str(), &fs) != 0) return kErrNoSuchPath;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. The product is
    // taken in 128 bits so that a huge volume cannot overflow it before the division: 1,000,000
    // blocks of 4096 bytes are 4,096,000,000 bytes, reported as 4,000,000 kilobytes.
    const unsigned __int128 bytes = (unsigned __int128)fs.f_bavail * fs.f_frsize;
    const uint64_t kilobytes = uint64_t(bytes / 1024);
    return longlongtonewfred(int64_t(kilobytes), value);
}

int16_t versiontext(ProjectContext* project, fred* value) {
    if (!project) return textvalue(std::string("Tolvane ") + TV_VERSION_TEXT, value);
    // The project's version packs two numbers: the high 16 bits go before the point and the low 16
    // after it, so 0x00020005 reads 2.5. The cast to unsigned keeps sign extension out of the
    // shift.
    const int32_t v = project->head.version;
    return textvalue("Tolvane " + std::to_string(int16_t(uint32_t(v) >> 16)) + "." +
                         std::to_string(int16_t(v & 0xFFFF)),
                     value);
}

}  // namespace

int16_t fundoasmsg(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value) {
    fred x{};
    if (int16_t err = oneargument(context, atom, text, vars, count, &x)) return err;
    Handle source = nilhandle;
    int16_t err = fredtonewh(&x, &source);
    disposfred(&x);
    if (err || !HandleIsLive(source)) return kErrNoMemory;
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);

    Handle copy = nilhandle, list = nilhandle;
    if (handtonewh(source, &copy) != 0 || !HandleIsLive(copy) || tokenize(copy, &list) != 0 ||
        !HandleIsLive(list)) {
        if (HandleIsLive(copy)) DebugDisposeHandle(copy);
        DebugDisposeHandle(source);
        return kErrNoMemory;
    }
    const int16_t barewords = mainglobals.interpreter.barewords;
    Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
    int32_t used = 0;
    // atoms and the text pointer are raw addresses inside relocatable blocks, so both handles stay
    // locked while expression runs. source is not part of this attempt and remains for the send
    // below.
    HLock(copy);
    HLock(list);
    *value = fred{};
    const int16_t evalerr = expression(context, atoms, HandlePtr(copy), vars, &used, value);
    // The text counts as an expression when evaluation used all of it: after `1+2` the next atoms
    // must be the end of the line and the end of the list. The second is read only if the first
    // matched, which keeps the index inside the list.
    const bool whole =
        evalerr == 0 && atoms[used].id == atom_endofline && atoms[used + 1].id == atom_endofhand;
    // A one-atom text during which the barewords counter moved is sent as a message even if it
    // evaluated.
    const bool loneword = used == 1 && mainglobals.interpreter.barewords != barewords;
    HUnlock(list);
    HUnlock(copy);
    DebugDisposeHandle(list);
    DebugDisposeHandle(copy);
    if (whole && !loneword) {
        DebugDisposeHandle(source);
        return 0;
    }
    // From here the text is sent as a message. The value of an expression that evaluated but was
    // not accepted is dropped first, and the function's own value becomes empty text.
    if (evalerr == 0) disposfred(value);
    textvalue("", value);
    if (!HandleIsLive(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = DebugNewHandle(0);
    const int16_t r = meesendlong(source, mainglobals.valuecore.globalvars, context);
    localtoglobal();
    DebugDisposeHandle(source);
    // A failed send is reported through the result, and the function itself returns 0. A send that
    // returns 1 yields the evaluation error, or kErrBadParameter when the expression did evaluate;
    // another nonzero code is given as it is, and 0 adds nothing to the result here.
    if (r == 1)
        setresult(std::to_string(evalerr ? evalerr : kErrBadParameter));
    else if (r != 0)
        setresult(std::to_string(r));
    return 0;
}

int16_t fungetbundleplistkey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                             fred* value) {
    Atom* p = openparen(atom);
    if (!p) return kErrNoOpenParen;
    // Empty parentheses ask for the list of keys, separated by returns. Each is cut to 255 bytes
    // after conversion, so the limit applies to the Mac text and not to the UTF-8.
    if (p->id == atom_rightparn) {
        *count = int32_t(p + 1 - atom);
        const CFInfoValue* info = CFBundleGetInfoDictionary();
        if (!info) return 0;
        std::string out;
        for (size_t i = 0; i < info->entries.size(); i++) {
            std::string key = utf8tomactext(info->entries[i].key);
            if (key.size() > 255) key.resize(255);
            out += (i ? "\r" : "") + key;
        }
        return textvalue(out, value);
    }
    // The key is the parenthesised group.
    Atom* word = atom->id == atom_the ? atom + 1 : atom;
    fred k{};
    int32_t used = 0;
    // factor starts at the opening parenthesis and takes the whole group, so used already covers
    // both parentheses.
    if (int16_t err = factor(context, word + 1, text, vars, &used, &k)) return err;
    *count = int32_t(word + 1 + used - atom);
    Handle h = nilhandle;
    const int16_t err = fredtonewh(&k, &h);
    disposfred(&k);
    if (err || !HandleIsLive(h)) return kErrNoMemory;
    std::string key(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    if (key.empty()) return kErrBadParameter;
    std::u16string units;
    std::string utf8;
    if (TextDecodeToUTF16(kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                          &units)) {
        const TextEncodeResult need =
            TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), 0, false, nullptr, 0);
        utf8.resize(need.bytesWritten);
        TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), 0, false,
                            reinterpret_cast<uint8_t*>(utf8.data()), utf8.size());
    }
    const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey(utf8);
    // A missing key, like an empty array, is no error: the return is 0 and value is not written.
    if (!v) return 0;
    bool set = true;
    const std::string out = infotext(*v, &set);
    if (!set) return 0;
    return textvalue(utf8tomactext(out), value);
}

int16_t fundisk(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const bool the = atom->id == atom_the;
    Atom* word = the ? atom + 1 : atom;
    const bool isversion = word->id == atom_version;
    ProjectContext* project = nullptr;
    int32_t used = 0;
    if (the && word[1].id == atom_leftparn) return kErrOpenCall;
    if (the && word[1].id != atom_of) {
        *count = 2;
    } else if (word[1].id == atom_of) {
        if (int16_t err = projectof(context, word + 2, text, vars, &used, &project)) return err;
        *count = int32_t(word + 2 + used - atom);
    } else if (word[1].id == atom_leftparn) {
        Atom* p = word + 2;
        // `version(date)` is tested before projectof, which would otherwise be given the word to
        // read as an object. It answers with the date and time at which this source was compiled.
        if (isversion && p->id == atom_date && p[1].id == atom_rightparn) {
            *count = int32_t(p + 2 - atom);
            return textvalue(std::string(__DATE__) + " " + __TIME__, value);
        }
        if (p->id != atom_rightparn) {
            if (int16_t err = projectof(context, p, text, vars, &used, &project)) return err;
            p += used;
            if (p->id != atom_rightparn) return kErrNoCloseParen;
        }
        *count = int32_t(p + 1 - atom);
    } else {
        Atom* p = word + 1;
        if (int16_t err = projectof(context, p, text, vars, &used, &project)) return err;
        p += used;
        if (p->id != atom_rightparn) return kErrNoCloseParen;
        *count = int32_t(p + 1 - atom);
    }
    if (isversion) {
        return versiontext(project, value);
    }
    // diskSpace falls back to the current window's project and then, inside diskspace, to the
    // executable. version has no such fallback: without a named project it gives the program's own
    // version.
    return diskspace(project ? project : currentproject(), value);
}

std::string utf8tomactext(const std::string& utf8) {
    std::u16string units;
    if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(),
                           &units))
        return "";
    // This first call has no buffer and just measures. It must be given the same substitution byte
    // as the writing call, so that both agree on the length.
    const TextEncodeResult need = TextEncodeFromUTF16(kTextEncodingMacRoman, units.data(), units.size(),
                                                      lossyconversionbyte(), false, nullptr, 0);
    std::string out(need.bytesWritten, '\0');
    TextEncodeFromUTF16(kTextEncodingMacRoman, units.data(), units.size(), lossyconversionbyte(), false,
                        reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}
