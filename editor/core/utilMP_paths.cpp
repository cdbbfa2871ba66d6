// The editor's paths, file references and text encodings.
#include "editor/core/utilMP_paths.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/cf/CFPreferences.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextEncoding.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pellamy {

namespace {

std::string texts(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The cut counts bytes: of a 300-byte text the first 255 are kept.
void setshort(StringPtr s, const std::string& t) {
    s[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(s + 1, t.data(), s[0]);
}

// Falls back to the root when getcwd fails, for instance when the path does not fit in the buffer,
// so callers always get an absolute folder.
std::string workingfolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string absolute(const std::string& posix) {
    if (!posix.empty() && posix[0] == '/') return posix;
    const std::string base = workingfolder();
    // The root already ends in a slash: "a" gives "/a" there, but "/home/ann/a" from /home/ann.
    return base == "/" ? "/" + posix : base + "/" + posix;
}

// The zero-ended text of a handle (without its zero).
std::string zerotext(Handle h) {
    const uint8_t* p = HandlePtr(h);
    const Size n = GetHandleSize(h);
    // Bytes after the first zero don't count; without a zero the whole handle is the text.
    const void* nul = std::memchr(p, 0, size_t(n));
    return std::string(reinterpret_cast<const char*>(p),
                       nul ? size_t(static_cast<const uint8_t*>(nul) - p) : size_t(n));
}

// The TN1150 folding of one UTF-16 unit: capitals to small letters in the scripts that have them, the
// ignorable format characters to 0, NUL past every other character.
UniChar foldunit(UniChar c) {
    // A result of 0 tells FastUnicodeCompare to skip the unit, so a real NUL needs another value.
    // 0xFFFF sorts it last.
    if (c == 0) return 0xFFFF;
    if ((c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x206A && c <= 0x206F) ||
        c == 0xFEFF)
        return 0;
    if (c >= 'A' && c <= 'Z') return UniChar(c + 32);
    if (c < 0x80) return c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return UniChar(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: pairs of capital and small, with the runs that are offset by one.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? UniChar(c + 1) : c;
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c & 1) ? c : UniChar(c + 1);
    }
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return UniChar(c + 32);  // Greek
    if (c >= 0x410 && c <= 0x42F) return UniChar(c + 32);                // Cyrillic
    // This row lies 80 below its small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return UniChar(c + 80);
    if (c >= 0x531 && c <= 0x556) return UniChar(c + 48);    // Armenian
    if (c >= 0x10A0 && c <= 0x10C5) return UniChar(c + 48);  // Georgian
    if (c >= 0x2160 && c <= 0x216F) return UniChar(c + 16);  // Roman numerals
    if (c >= 0xFF21 && c <= 0xFF3A) return UniChar(c + 32);  // fullwidth Latin
    return c;
}

}  // namespace

OSErr FSMakeFSRef(int16_t vrefnum, int32_t dirid, ConstStr255Param name, FSRef* ref) {
    if (name[0] == 0) {
        std::string folder;
        if (const OSErr err = FSFolderPath(vrefnum, dirid, &folder)) return err;
        Boolean isfolder = false;
        return FSPathMakeRef(folder.c_str(), ref, &isfolder);
    }
    // The decoded units are thrown away; the call serves only to test that the name is valid
    // UTF-8.
    std::u16string units;
    // A name that is not UTF-8 is asked for as the empty name: the folder holds no such item.
    if (!TextDecodeToUTF16(kTextEncodingUTF8, name + 1, name[0], &units)) return fnfErr;
    return ::FSMakeFSRef(vrefnum, dirid, texts(name).c_str(), ref);
}

bool myFSIsFSRefValid(const FSRef* ref) {
    std::string path;
    Boolean folder = false;
    FSRef again;
    // The reference is turned into a path and back, and the second step fails when nothing is at
    // that path any more. The new reference itself is not used.
    return ref && FSRefMakePath(ref, &path) == noErr && FSPathMakeRef(path.c_str(), &again, &folder) == noErr;
}

int16_t posixpath2fsref(const char* path, FSRef* ref) {
    if (!path) return kErrNotFound;
    // Only the caller's text is converted from Mac Roman. The working folder is joined on
    // afterwards, so its bytes stay as getcwd gave them.
    const std::string utf8 = absolute(TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                                  reinterpret_cast<const uint8_t*>(path), std::strlen(path)));
    Boolean folder = false;
    return FSPathMakeRef(utf8.c_str(), ref, &folder) == noErr ? int16_t(0) : kErrNotFound;
}

int16_t posixpath2url(const char* path, std::string* url) {
    if (!path || !url) return kErrNotFound;
    *url = "file://" + absolute(TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                            reinterpret_cast<const uint8_t*>(path), std::strlen(path)));
    return 0;
}

int16_t convertPathTypeAndEncoding(Handle path, int16_t fromstyle, CFStringEncoding fromenc, int16_t tostyle,
                                   CFStringEncoding toenc) {
    // An invalid handle also answers 0, and with equal style and encoding the text is not touched
    // at all, not even to add a zero. A result of 0 therefore does not prove a conversion.
    if (!HandleValid(path) || (fromstyle == tostyle && fromenc == toenc)) return 0;
    const Size n = GetHandleSize(path);
    // The zero is added before anything can fail to convert, so a text that is then left as it was
    // is still zero-ended.
    if (n == 0 || HandlePtr(path)[n - 1] != 0) {
        const uint8_t zero = 0;
        if (const OSErr err = DebugPtrAndHand(&zero, path, 1)) return err;
    }
    // Every conversion goes through an absolute POSIX path in UTF-8, so each style needs only one
    // step in and one out. A change of encoding alone therefore makes a relative path absolute
    // too.
    std::string utf8;
    const std::string source = zerotext(path);
    if (!recodetext(reinterpret_cast<const uint8_t*>(source.data()), source.size(), fromenc,
                    kCFStringEncodingUTF8, &utf8))
        return 0;
    std::string posix;
    if (fromstyle == kCFURLHFSPathStyle) {
        if (hfsutf8toposix(utf8, workingfolder(), &posix) != noErr) return 0;
    } else {
        posix = absolute(utf8);
    }
    const std::string styled = tostyle == kCFURLHFSPathStyle ? posixtohfsutf8(posix) : posix;
    std::string out;
    if (!recodetext(reinterpret_cast<const uint8_t*>(styled.data()), styled.size(), kCFStringEncodingUTF8,
                    toenc, &out))
        return 0;
    // The zero has to be part of the string, because the size passed below becomes the handle's
    // new size.
    out.push_back('\0');
    return DebugPtrToXHand(out.data(), path, Size(out.size()));
}

int16_t hfs2posixutf(Handle path) {
    return pellamy::convertPathTypeAndEncoding(path, kCFURLHFSPathStyle, kCFStringEncodingMacRoman,
                                               kCFURLPOSIXPathStyle, kCFStringEncodingUTF8);
}

// A colon decides the case: with one the text is a path to look up, without one it is a name in
// the given folder. *vrefnum and *dirid are read in the second case, so the caller must set them
// first.
int16_t decomposepath(Handle path, StringPtr name, int16_t* vrefnum, int32_t* dirid, FSRef* ref) {
    if (!HandleValid(path)) return 1;
    const std::string text = zerotext(path);
    if (text.find(':') != std::string::npos) {
        // DebugHandToHand puts a new handle in the variable, so the conversion in place changes
        // the copy and not the caller's path.
        Handle copy = path;
        if (DebugHandToHand(&copy) != noErr) return 1;
        const int16_t err = pellamy::convertPathTypeAndEncoding(
            copy, kCFURLHFSPathStyle, kCFStringEncodingUTF8, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8);
        // The text is taken out before the handle is disposed of.
        const std::string posix = zerotext(copy);
        DebugDisposeHandle(copy);
        FSRef item;
        Boolean folder = false;
        std::string leaf;
        int16_t v = 0;
        int32_t d = 0;
        if (err || FSPathMakeRef(posix.c_str(), &item, &folder) != noErr ||
            ::FSRefGetName(&item, &leaf) != noErr || FSRefGetParent(&item, &v, &d) != noErr)
            return 1;
        // The outputs are written only after each lookup has succeeded, so a path that fails
        // leaves them unchanged.
        setshort(name, leaf);
        *vrefnum = v;
        *dirid = d;
        if (ref) *ref = item;
        return 0;
    }
    // Only the folder is looked up for a bare name: 0 does not say that the item exists, and ref
    // is not written. The name and folder are filled in even when the answer is 1.
    setshort(name, text);
    if (*vrefnum == 0) *vrefnum = editorglobals.shell.defaultfolder.vrefnum;
    if (*dirid == 0) *dirid = editorglobals.shell.defaultfolder.dirid;
    std::string folder;
    return FSFolderPath(*vrefnum, *dirid, &folder) == noErr ? 0 : 1;
}

int16_t tildexpand(Handle path) {
    if (!HandleValid(path) || !PointerPasses32(path.id)) return kErrUnreadable;
    if (GetHandleSize(path) == 0 || HandlePtr(path)[0] != '~') return 0;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return kErrUnreadable;
    // With HOME at /home/ann, "~/Notes" becomes "/home/ann/Notes". The rest is copied by the
    // handle's size, so a closing zero is kept.
    std::string text(reinterpret_cast<const char*>(HandlePtr(path)) + 1, size_t(GetHandleSize(path) - 1));
    text = home + text;
    return DebugPtrToXHand(text.data(), path, Size(text.size())) == noErr ? int16_t(0) : kErrUnreadable;
}

bool hfsunistr255tostring(const HFSUniStr255* name, StringPtr out) {
    return hfsunistr255toutf8string(name, out) != 0;
}

OSErr HFSNameGetUnicodeName(ConstStr255Param name, TextEncoding encoding, HFSUniStr255* out) {
    if (!out) return kErrParameter;
    // Cleared first, so that a name that can't be decoded leaves an empty result.
    out->length = 0;
    if (name[0] == 0) return 0;
    if (encoding == kSystemEncodingHint)
        encoding = editorglobals.core.scriptcode16 != kScriptNone
                       ? TextEncoding(editorglobals.core.scriptcode16)
                       : kTextEncodingMacRoman;
    std::u16string units;
    if (!TextDecodeToUTF16(encoding, name + 1, name[0], &units)) return kTextMalformedInputErr;
    // At most 510 bytes of the name.
    if (units.size() > 255) units.resize(255);
    // The length counts UTF-16 units while the copy counts bytes, two for each unit.
    out->length = uint16_t(units.size());
    std::memcpy(out->unicode, units.data(), units.size() * 2);
    return 0;
}

OSErr cfconvertextencoding(Handle h, CFStringEncoding from, CFStringEncoding to) {
    if (!HandleValid(h)) return kErrUnreadable;
    // The leading :: picks the runtime's routine; without it this function would be a candidate
    // for the call as well. Only mFulErr is changed on the way back, to -41.
    const OSErr err = ::cfconvertextencoding(h, from, to);
    return err == mFulErr ? kErrUnreadable : err;
}

OSErr convertextencoding(Handle h, int32_t from, int32_t to) {
    if (!HandleValid(h)) return kErrNoMemory;
    return OSErr(::convertextencoding(h, from, to));
}

bool stringismultibyte(ConstStr255Param s) {
    const int16_t script = editorglobals.core.scriptcode16;
    if (script == kScriptNone) return false;
    // The search ends at the first lead byte, so the bytes before it are all single characters and
    // no second byte needs skipping. The int counter can pass 255 and end the loop.
    for (int i = 1; i <= s[0]; i++)
        if (ScriptIsLeadByte(script, s[i])) return true;
    return false;
}

bool fsisfolder(const FSRef* ref) {
    return myFSIsFSRefValid(ref) && FSRefIsFolder(ref);
}

// Not the opposite of fsisfolder: both answer false for a reference whose item is gone.
bool fsisfile(const FSRef* ref) {
    return myFSIsFSRefValid(ref) && !FSRefIsFolder(ref);
}

bool dirthere(ConstStr255Param path, int32_t* dirid, int16_t* vrefnum) {
    std::string posix;
    if (hfsutf8toposix(texts(path), workingfolder(), &posix) != noErr) return false;
    FSRef ref;
    Boolean folder = false;
    // An existing item that is no folder also answers false, and the outputs are set only once the
    // folder's ids are known.
    if (FSPathMakeRef(posix.c_str(), &ref, &folder) != noErr || !folder) return false;
    int16_t v = 0;
    int32_t d = 0;
    if (FSFolderForPath(posix.c_str(), &v, &d) != noErr) return false;
    *dirid = d;
    *vrefnum = v;
    return true;
}

OSErr fsclose(int16_t refnum) {
    // The flush must come first, since the reference number is no longer good after the close. Its
    // own result is not passed on.
    FSFlushFork(refnum);
    return FSCloseFork(refnum);
}

Handle NavCreateOpenHandle(OSType creator, int16_t count, const OSType* types) {
    if (!types || count <= 0) return Handle{};
    // Three types take 12 + 12 = 24 bytes: creator at 0, reserved word at 4, count at 6, types
    // from 8 to 19 and the spare bytes from 20. Clearing the block sets the parts that are not
    // written to zero. The caller owns the handle.
    Handle h = DebugNewHandleClear(Size(12 + 4 * count));
    if (!HandleValid(h)) return Handle{};
    uint8_t* p = HandlePtr(h);
    std::memcpy(p, &creator, 4);
    std::memcpy(p + 6, &count, 2);
    std::memcpy(p + 8, types, size_t(4 * count));
    return h;
}

Handle CFPreferencesGetAppHandleValue(CFStringRef key, CFStringRef application) {
    // A Copy call hands over ownership, hence the release below on both branches. The handle gets
    // its own copy of the bytes and outlives the value.
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, application);
    if (!value) return Handle{};
    Handle h{};
    if (CFGetTypeID(value) == CFDataGetTypeID()) {
        const CFDataRef data = static_cast<CFDataRef>(value);
        DebugPtrToHand(CFDataGetBytePtr(data), &h, Size(CFDataGetLength(data)));
    } else {
        // Setting a null value removes the key, so the next call finds nothing there.
        CFPreferencesSetAppValue(key, nullptr, application);
    }
    CFRelease(value);
    return h;
}

// Compares by folded code value, not by a language's order. Ignorable units are skipped on each
// side separately, so "a", 0x200D, "b" equals "ab".
int32_t FastUnicodeCompare(const UniChar* a, int32_t alength, const UniChar* b, int32_t blength) {
    int32_t i = 0, k = 0;
    while (true) {
        // 0 stands for the end of a name, which sorts a shorter name first: "ab" against "abc"
        // compares 0 with 'c' and gives -1. When both are 0, both names have ended and are equal.
        UniChar x = 0, y = 0;
        while (i < alength && (x = foldunit(a[i++])) == 0) {
        }
        while (k < blength && (y = foldunit(b[k++])) == 0) {
        }
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

}  // namespace pellamy
