// The rtfMerge command (see rtfmergeRT.h).
#include "runtime/filesystem/rtfmergeRT.h"

#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/setters/settextRT.h"
#include "runtime/textengine/weRT.h"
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
#include "runtime/valuecore/utilRT_words.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kTitleList = 1014;        // the texts around the title: before it, after it
constexpr size_t kLineMost = 255;           // a line of the file list, a separator, the title
constexpr int32_t kMergeWidth = 1024;       // the scratch instance's rectangles
constexpr int32_t kMergeHeight = 768;       //
constexpr char kPackageText[] = "TXT.rtf";  // the RTF text inside an RTFD package
constexpr OSType kFormatRTF = 0x52544620;   // 'RTF '
constexpr OSType kFormatRTFD = 0x52544644;  // 'RTFD'

// The value of an expression as a text (at most `most` bytes when `most` is not 0).
int16_t textof(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
               std::string* out, size_t most = 0) {
    Handle h{};
    if (int16_t err = expressiontext(context, atom, text, vars, used, &h)) return err;
    *out = handletext(h);
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    if (most && out->size() > most) out->resize(most);
    return 0;
}

// Releases a resolved destination: a field's hold, a variable's cell.
void release(ObjectDescriptor* dest) {
    if (dest->destkind == destvariable)
        disposfred(&dest->cell);
    else
        writeobj(dest);
}

bool exists(const std::string& posix, bool* folder) {
    struct stat st {};
    if (posix.empty() || ::stat(posix.c_str(), &st) != 0) return false;
    *folder = S_ISDIR(st.st_mode);
    return true;
}

// The file a line of the list names, by the first place that has it: the path itself (full, or from
// the process's current folder), the file commands' reading of it, the default folder, the current
// project's folder. False when none has it.
bool findfile(const std::string& line, std::string* posix, bool* folder) {
    if (line.empty() || line.size() > kLineMost) return false;
    std::string utf8;
    if (!recodetext(reinterpret_cast<const uint8_t*>(line.data()), line.size(), current_text_encoding(),
                    kCFStringEncodingUTF8, &utf8))
        return false;
    std::vector<std::string> places;
    if (utf8[0] == '/') {
        places.push_back(utf8);
    } else {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) places.push_back(std::string(cwd) + "/" + utf8);
    }
    Handle h = DebugNewHandle(Size(line.size()));
    if (HandleIsLive(h)) {
        std::memcpy(HandlePtr(h), line.data(), line.size());
        std::string p;
        if (userfilepath(h, &p) == noErr) places.push_back(p);
        DebugDisposeHandle(h);
    }
    if (utf8[0] != '/') {
        places.push_back(defaultfolderpath() + "/" + utf8);
        places.push_back(projectfolderpath() + "/" + utf8);
    }
    for (const std::string& p : places)
        if (exists(p, folder)) return *posix = p, true;
    return false;
}

// The bytes of a file in a new handle: false when it is no regular file, cannot be read or holds more
// than a handle does.
bool readwhole(const std::string& posix, Handle* out) {
    std::string bytes;
    if (FSReadWholeFile(posix, uint64_t(kMaxHandleSize), &bytes) != noErr) return false;
    *out = DebugNewHandle(Size(bytes.size()));
    if (!HandleIsLive(*out)) return false;
    if (!bytes.empty()) std::memcpy(HandlePtr(*out), bytes.data(), bytes.size());
    return true;
}

int16_t readerror(int32_t result) {
    return result == memFullErr || result == memLockedErr ? kErrNoMemory : kErrRTFNotStreamed;
}

// Reads one file of the list at the end of the instance's text: an RTFD package by its RTF text, with
// the package as the place of its attachments.
int16_t readone(const std::string& posix, bool folder, WEReference we) {
    const std::string file = folder ? posix + "/" + kPackageText : posix;
    Handle rtf{};
    if (!readwhole(file, &rtf)) return kErrRTFNotStreamed;
    TextEngineSeam& te = textengine();
    const int32_t end = te.WEGetTextLength(we);
    int32_t result = 0;
    if (folder) {
        FSRef base{};
        Boolean isfolder = false;
        result = FSPathMakeRef(file.c_str(), &base, &isfolder) == noErr
                     ? RTFDReadHandleCrutch(end, end, we, rtf, &base)
                     : int32_t(kErrRTFNotStreamed);
    } else {
        result = RTFReadHandleCrutch(end, end, we, rtf);
    }
    DebugDisposeHandle(rtf);
    return result == 0 ? int16_t(0) : readerror(result);
}

// The raw RTF that carries the title: the title, its braces and backslashes escaped, between the two
// texts of the title list.
std::string titlefooter(const std::string& title) {
    Str255 before{}, after{};
    GetIndString(before, kTitleList, 1);
    GetIndString(after, kTitleList, 2);
    std::string out(reinterpret_cast<const char*>(before + 1), before[0]);
    for (char c : title) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    out.append(reinterpret_cast<const char*>(after + 1), after[0]);
    return out;
}

// Writes the bytes to the file (an RTFD package: its RTF text inside the package folder, which is
// made when missing). 0, or 227 when the file cannot be written.
int16_t writeout(const std::string& posix, OSType format, Handle rtf) {
    std::string file = posix;
    if (format == kFormatRTFD) {
        if (::mkdir(posix.c_str(), 0777) != 0 && errno != EEXIST) return kErrNoSuchPath;
        file = posix + "/" + kPackageText;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return kErrNoSuchPath;
    const size_t n = size_t(GetHandleSize(rtf));
    const bool written = (n == 0 || std::fwrite(HandlePtr(rtf), 1, n, f) == n);
    return (std::fclose(f) == 0 && written) ? int16_t(0) : kErrNoSuchPath;
}

// The clauses of the command, as they were read.
struct Clauses {
    Atom* into = nullptr;  // the destination's first atom
    bool tofile = false;   // the later of into and to was to
    std::string path;      // the file of "to"
    OSType format = kFormatRTF;
    bool using_ = false;
    std::string separators;
    std::string title;
};

// "to [rtf | rtfd] file path": the format word is a word of the script or the first word of a value.
int16_t toclause(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, int32_t* used, Clauses* c) {
    Atom* w = a + 1;
    c->format = kFormatRTF;
    if (w->id == atom_rtf || w->id == atom_rtfd) {
        c->format = w->id == atom_rtf ? kFormatRTF : kFormatRTFD;
        w++;
    } else if (w->id != atom_file) {
        Str255 t{};
        int32_t n = 0;
        fred v{};
        // Words that make no value are no format either.
        if (factor(context, w, text, vars, &n, &v) != 0) {
            disposfred(&v);
            return errorword(kErrBadParameter, w, text);
        }
        fredtostring(&v, t);
        disposfred(&v);
        std::string word(reinterpret_cast<const char*>(t + 1), t[0]);
        word = word.substr(0, word.find_first_of(" \t\r"));
        for (char& ch : word) ch = char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        if (word == "rtf")
            c->format = kFormatRTF;
        else if (word == "rtfd")
            c->format = kFormatRTFD;
        else
            return errorword(kErrBadParameter, w, text);
        w += n;
    }
    if (w->id != atom_file) return errorword(kErrExpectedFile, w, text);
    std::string path;
    int32_t n = 0;
    if (int16_t err = textof(context, w + 1, text, vars, &n, &path)) return err;
    Handle h = DebugNewHandle(Size(path.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    if (!path.empty()) std::memcpy(HandlePtr(h), path.data(), path.size());
    const OSErr bad = userfilepath(h, &c->path);
    DebugDisposeHandle(h);
    // A path that names no file of an existing folder is refused before anything is made.
    if (bad || c->path.empty() || c->path.back() == '/') return kErrNoSuchVolume;
    struct stat st {};
    const std::string folder = c->path.substr(0, c->path.rfind('/') + 1);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNoSuchVolume;
    c->tofile = true;
    *used = int32_t(w + 1 + n - a);
    return 0;
}

int16_t readclauses(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Clauses* c) {
    bool into = false;
    while (a->id != atom_endofline) {
        int32_t used = 0;
        if (a->id == atom_into) {
            // Resolved now to find where it ends, and again when the result is put there.
            ObjectDescriptor dest{};
            if (int16_t err = destination(context, a + 1, text, vars, &used, &dest, 1, 0)) return err;
            release(&dest);
            c->into = a + 1;
            c->tofile = false;
            into = true;
            a += 1 + used;
        } else if (a->id == atom_to) {
            if (int16_t err = toclause(context, a, text, vars, &used, c)) return err;
            a += used;
        } else if (a->id == atom_using) {
            if (int16_t err = textof(context, a + 1, text, vars, &used, &c->separators)) return err;
            c->using_ = true;
            a += 1 + used;
        } else if (a->id == atom_title) {
            if (int16_t err = textof(context, a + 1, text, vars, &used, &c->title, kLineMost)) return err;
            a += 1 + used;
        } else {
            return errorword(kErrExpectedEndOfLine, a, text);
        }
    }
    if (!into && !c->tofile) return kErrChunkBadIndex;
    return 0;
}

// Reads every file of the list into the instance, each followed by its separator: the items of the
// separators in turn, the last one again for every further file.
int16_t mergefiles(const std::vector<std::string>& files, const std::vector<bool>& folders, const Clauses& c,
                   WEReference we) {
    std::vector<std::string> items;
    if (c.using_) {
        const char delimiter = char(mainglobals.valuecore.itemdelimiter);
        size_t from = 0;
        for (;;) {
            const size_t at = c.separators.find(delimiter, from);
            items.push_back(
                c.separators.substr(from, std::min(at, c.separators.size()) - from).substr(0, kLineMost));
            if (at == std::string::npos) break;
            from = at + 1;
        }
    }
    TextEngineSeam& te = textengine();
    size_t next = 0;
    for (size_t i = 0; i < files.size(); i++) {
        if (int16_t err = readone(files[i], folders[i], we)) return err;
        if (!c.using_) continue;
        const std::string& sep = items[next];
        if (next + 1 < items.size()) next++;
        const int32_t end = te.WEGetTextLength(we);
        te.WESetSelection(end, end, we);
        if (!sep.empty() && te.WEInsert(sep.data(), int32_t(sep.size()), we) != noErr) return kErrNoMemory;
    }
    // Line feeds of the merged text are returns.
    if (Handle t = te.WEGetText(we); HandleIsLive(t)) {
        uint8_t* p = HandlePtr(t);
        for (int32_t i = 0, n = te.WEGetTextLength(we); i < n; i++)
            if (p[i] == '\n') p[i] = '\r';
    }
    return 0;
}

// Puts the merged RTF (released here) into the container the clause names: a variable takes the text,
// a text field reads it as its styled text, anything else takes nothing.
int16_t putinto(HierSlot* context, Atom* into, const uint8_t* text, Handle vars, Handle rtf) {
    ObjectDescriptor dest{};
    int32_t used = 0;
    if (int16_t err = destination(context, into, text, vars, &used, &dest, 1, 0)) {
        DebugDisposeHandle(rtf);
        return err;
    }
    if (dest.destkind == destvariable) {
        fred v{};
        int16_t err = handtonewfred(rtf, &v);
        DebugDisposeHandle(rtf);
        if (err) {
            disposfred(&dest.cell);
            return err;
        }
        err = pututil(&dest, &v, int16_t(atom_into));
        if (err == kErrReadOnly) disposfred(&v), disposfred(&dest.cell);
        return err;
    }
    if (dest.destkind != destspot) {
        DebugDisposeHandle(rtf);
        return 0;
    }
    const Size at = Size(dest.spotindex) * Size(sizeof(SpotRecord));
    const bool fits = HandleIsLive(dest.spotlist) && dest.spotindex >= 0 &&
                      GetHandleSize(dest.spotlist) >= at + Size(sizeof(SpotRecord));
    const uint8_t* spot = fits ? HandlePtr(dest.spotlist) + at : nullptr;
    const int16_t style = fits ? peek16(spot, spottypeoff) : int16_t(0);
    if (!fits || dest.kind != kObjectSpot || peek16(spot, spotkindoff) != spotfieldkind ||
        (style != spotfield && style != spotscrollingfield)) {
        writeobj(&dest);
        DebugDisposeHandle(rtf);
        return kErrNoSuchSetting;
    }
    return rtfintofield(&dest, rtf);
}

}  // namespace

int16_t rtfmerge(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    std::string list;
    int32_t used = 0;
    if (int16_t err = textof(context, atom + 1, text, vars, &used, &list)) return err;
    Clauses c;
    if (int16_t err = readclauses(context, atom + 1 + used, text, vars, &c)) return err;
    std::vector<std::string> files;
    std::vector<bool> folders;
    size_t from = 0;
    while (from <= list.size()) {
        size_t at = list.find('\r', from);
        if (at == std::string::npos) at = list.size();
        const std::string line = list.substr(from, at - from);
        from = at + 1;
        if (line.empty()) continue;
        std::string posix;
        bool folder = false;
        if (!findfile(line, &posix, &folder)) return kErrNoSuchVolume;
        files.push_back(posix);
        folders.push_back(folder);
    }
    TextEngineSeam& te = textengine();
    const LongRect r{0, 0, kMergeHeight, kMergeWidth};
    WEReference we = 0;
    if (te.WENew(&r, &r, 0, &we) != noErr || !we) return kErrNoMemory;
    te.WEFeatureFlag(featureNoRecalc, weBitSet, we);
    te.SetAllowObjectsFlag(we, true);
    WEInstallObjectHandlers(we);
    int16_t err = mergefiles(files, folders, c, we);
    Handle rtf{};
    if (!err) {
        rtf = DebugNewHandle(0);
        const std::string footer = c.title.empty() ? std::string() : titlefooter(c.title);
        const char* const tail = footer.empty() ? nullptr : footer.c_str();
        // An RTFD package is made first, so that the writer puts the pictures into it as files.
        const bool package = c.tofile && c.format == kFormatRTFD;
        if (package && ::mkdir(c.path.c_str(), 0777) != 0 && errno != EEXIST) err = kErrNoSuchPath;
        const int32_t written =
            err || !HandleIsLive(rtf) ? int32_t(err ? 0 : memFullErr)
            : package ? RTFDWriteHandleFolder(0, te.WEGetTextLength(we), we, rtf, c.path.c_str(), tail)
                      : RTFWriteHandleCrutch(0, te.WEGetTextLength(we), we, rtf, tail, 1);
        if (written) err = readerror(written);
    }
    te.WEDispose(we);
    if (err) {
        if (HandleIsLive(rtf)) DebugDisposeHandle(rtf);
        return err;
    }
    if (c.tofile) {
        err = writeout(c.path, c.format, rtf);
        DebugDisposeHandle(rtf);
        return err;
    }
    return putinto(context, c.into, text, vars, rtf);
}
