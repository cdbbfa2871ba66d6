// The user-property window's text tools (see upropMP_tools.h).
#include "editor/uprop/upropMP_tools.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_paths.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/uprop/upropMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "editor/uprop/upropMP_script.h"
#include "editor/wescript/wescriptMP_shell.h"
#include "platform/files/Files.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/valuecore/sniffRT.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/codecRT.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <vector>

namespace pellamy {
namespace {

EditorUpropState& U() {
    return editorglobals.uprop;
}

// Null when the window has no text engine, so the tools test it before they ask for a selection.
WEReference pane() {
    return U().propedit;
}

// A copy of the pane's bytes, empty without a pane. The text engine's length is used, not the size
// of its handle.
std::string text() {
    const WEReference we = pane();
    if (!we) return {};
    return std::string(reinterpret_cast<const char*>(HandlePtr(WEGetText(we))), size_t(WEGetTextLength(we)));
}

// The selection's bytes, or the whole text when nothing is selected.
std::string source() {
    // Callers test the pane first; nothing here does.
    const WEReference we = pane();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    const std::string t = text();
    if (a == b) return t;
    return t.substr(size_t(a), size_t(b - a));
}

void after() {
    if (!pane()) return;
    // The lines are measured before the layout, so that the bars adjust sets match the new text.
    WECalText(pane());
    adjust(U().bounds);
}

// Runs a transform of a handle holding the source and inserts its result.
template <typename F> void transform(F f) {
    if (!pane()) return;
    const std::string s = source();
    // The transform works on a copy, so the pane keeps its text when f fails or memory is short.
    Handle h = myNewHandle(Size(s.size()));
    if (!h) return;
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    // The size is read after f has run, since f may grow or shrink the handle. With no selection
    // the source was the whole text, but the result goes in at the caret and does not replace it.
    if (f(h)) upinsertext(HandlePtr(h), int32_t(GetHandleSize(h)), true);
    // Disposed whether or not f succeeded, so f must not dispose it.
    DisposeHandle(h);
}

// Longer text is cut: of 300 bytes the first 255 are kept. The target needs room for 256 bytes.
void setstring(uint8_t* s, const std::string& t) {
    s[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(s + 1, t.data(), s[0]);
}

// The search with the editor's case folding, from a start forwards or backwards: -1 when none.
int32_t search(const std::string& t, int32_t start, bool backwards) {
    const EditorUpropState& u = U();
    // The search calls take a handle, so each search copies the text. Without memory for it the
    // answer is -1, as for no match.
    Handle h = myNewHandle(Size(t.size()));
    if (!h) return -1;
    if (!t.empty()) std::memcpy(HandlePtr(h), t.data(), t.size());
    const int32_t r = backwards ? handsearchbackward(h, start, u.searchstring + 1, u.searchstring[0])
                                : handsearch(h, start, u.searchstring + 1, u.searchstring[0]);
    DisposeHandle(h);
    return r;
}

void toclipboard(const std::string& s) {
    ClearCurrentScrap();
    // The reference is asked for after the clearing, which starts a new scrap; one taken earlier
    // would be out of date.
    ScrapRef scrap{};
    if (GetCurrentScrap(&scrap) == noErr)
        PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, Size(s.size()), s.data());
}

bool askcommand(std::string* command) {
    AskDialog d;
    d.title = "Shell Command";
    d.prompt = "Run this shell command (begin with \"|\" to pass the selection through it):";
    // Offers the last command again. The editor's strings are converted for the dialog here and
    // the answer is converted back below.
    d.answer = toplatform(U().with + 1, U().with[0]);
    std::string answer;
    // Any answer but 1 leaves *command as it was.
    if (RunAskDialog(d, &answer) != 1) return false;
    *command = fromplatform(answer);
    return true;
}

// Asks for one line, with a Pascal string as the first answer. True when the user accepts, even an
// empty line, which the callers test for; otherwise *answer is untouched.
bool askline(const char* title, const char* prompt, std::string* answer, const uint8_t* initial) {
    AskDialog d;
    d.title = title;
    d.prompt = prompt;
    d.answer = toplatform(initial + 1, initial[0]);
    std::string a;
    if (RunAskDialog(d, &a) != 1) return false;
    *answer = fromplatform(a);
    return true;
}

}  // namespace

// Replaces the selection with the bytes, or inserts them at the caret. The window's tools put
// their results in through here, so the limit, the selection left behind and the new layout are
// alike for them.
void upinsertext(const void* bytes, int32_t length, bool select) {
    const WEReference we = pane();
    if (!we) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    // Judges the length after the replacement: with 100 bytes, 20 selected and 30 to insert it is
    // 100 - 20 + 30 = 110. The sum is made in 64 bits so that it cannot overflow, and a refusal
    // leaves text and selection as they were.
    if (int64_t(WEGetTextLength(we)) - (b - a) + length > kMaxPropValue) {
        PYBeep(kLimitBeep);
        return;
    }
    // Smart cut and paste may add or take away blanks next to the edit, which would make the
    // offsets below wrong. It is turned off for the two edits and turned on again only if it was
    // on.
    const bool smart = WEFeatureFlag(featureSmartCutPaste, weBitClear, we) != 0;
    if (a != b) WEDelete(we);
    // With a length of 0 the call only deletes the selection.
    if (length > 0) WEInsert(bytes, length, Handle{}, Handle{}, we);
    if (smart) WEFeatureFlag(featureSmartCutPaste, weBitSet, we);
    // A selected result lets the next tool work on it, so ROT13 twice gives the first text back.
    if (select)
        WESetSelection(a, a + length, we);
    else
        WESetSelection(a + length, a + length, we);
    after();
}

// Changes single bytes and keeps the length. A return followed by a line feed therefore becomes
// two line feeds, or two returns the other way.
void upConvertLineDelimiters(bool tolinefeeds) {
    transform([&](Handle h) {
        // The pointer stays good through the loop because nothing in it resizes the handle.
        uint8_t* p = HandlePtr(h);
        for (Size i = 0; i < GetHandleSize(h); i++) {
            if (tolinefeeds && p[i] == 13)
                p[i] = 10;
            else if (!tolinefeeds && p[i] == 10)
                p[i] = 13;
        }
        return true;
    });
}

void upCompressor(bool compress) {
    transform([&](Handle h) {
        // The coder reads one handle while it writes the other, so the result needs a handle of
        // its own.
        Handle out = myNewHandle(0);
        if (!out) return false;
        compress ? pellamy::deflatehand(h, out) : pellamy::inflatehand(h, out);
        // The result goes back into h, whose size is what transform inserts.
        SetHandleSize(h, GetHandleSize(out));
        if (GetHandleSize(out) > 0) std::memcpy(HandlePtr(h), HandlePtr(out), size_t(GetHandleSize(out)));
        DisposeHandle(out);
        return true;
    });
}

// Base64, in spite of the name. Both ways write into a buffer first, then h gets the bytes and the
// length.
void upUUEncoder(bool encode) {
    transform([&](Handle h) {
        const Size n = GetHandleSize(h);
        // Encoding makes 4 characters of 3 bytes: for 12 bytes 16, and the 16 more leave room for
        // padding and an ending zero. Decoding gives fewer bytes than it reads, so n is enough
        // there.
        const Size reserve = encode ? n * 4 / 3 + 16 : n + 16;
        if (nomemory(reserve)) return false;
        std::vector<char> out(size_t(reserve) + 4, 0);
        int32_t written = 0;
        if (encode) {
            written = HTUU_encode(HandlePtr(h), int32_t(n), out.data());
        } else {
            // The decoder reads a C string and the handle has no ending zero, so it gets a copy
            // that has one.
            std::string src(reinterpret_cast<const char*>(HandlePtr(h)), size_t(n));
            written = HTUU_decode(src.c_str(), reinterpret_cast<uint8_t*>(out.data()), int32_t(reserve));
        }
        SetHandleSize(h, written);
        if (written > 0) std::memcpy(HandlePtr(h), out.data(), size_t(written));
        return true;
    });
}

void uprot13() {
    // ROT13 changes the bytes in place and keeps the length.
    transform([](Handle h) {
        rot_h(h);
        return true;
    });
}

// Selects the next match and answers its offset, or beeps and answers -1 with the selection
// unchanged.
int32_t propfindagain(bool backwards) {
    EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we || u.searchstring[0] == 0) {
        PYBeep(kLimitBeep);
        return -1;
    }
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    const std::string t = text();
    const int32_t n = u.searchstring[0];
    // Forwards starts at the selection's end and backwards one before its start, so the match now
    // selected is not found again.
    int32_t hit = backwards ? search(t, a - 1, true) : search(t, b, false);
    if (hit < 0 && u.wrapsearch) {
        // Goes round once. Backwards begins at the last place a match can fit: for 11 bytes and a
        // search string of 3 that is 8.
        hit = backwards ? search(t, int32_t(t.size()) - n, true) : search(t, 0, false);
        // Coming round to the match that is already selected counts as finding nothing.
        if (hit == a) hit = -1;
    }
    if (hit < 0) {
        PYBeep(kLimitBeep);
        return -1;
    }
    // A caret at the match's start comes first, so that the scrolling brings the start of the
    // match into view; the match itself is selected afterwards.
    WESetSelection(hit, hit, we);
    fixpropbar(), fixtop(), viewinsert();
    WESetSelection(hit, hit + n, we);
    return hit;
}

// Replaces whatever is selected, without comparing it with the search string; the search before it
// makes that a match.
void propreplaceone() {
    EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    if (a == b) return;
    const bool smart = WEFeatureFlag(featureSmartCutPaste, weBitClear, we) != 0;
    WEDelete(we);
    if (u.replacestring[0]) WEInsert(u.replacestring + 1, u.replacestring[0], Handle{}, Handle{}, we);
    if (smart) WEFeatureFlag(featureSmartCutPaste, weBitSet, we);
    // The caret goes after the new text, so the next forward search does not look inside it.
    WESetSelection(a + u.replacestring[0], a + u.replacestring[0], we);
    // A replace-all lays the window out once at its end, not after each replacement.
    if (!u.inreplaceall) after();
}

void propreplaceall() {
    EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we || u.searchstring[0] == 0) {
        PYBeep(kLimitBeep);
        return;
    }
    int32_t a0 = 0, b0 = 0;
    // Kept so that the user's selection can be put back when nothing is replaced.
    WEGetSelection(&a0, &b0, we);
    WESetSelection(0, 0, we);
    u.inreplaceall = 1;
    const int32_t n = u.searchstring[0], r = u.replacestring[0];
    int32_t made = 0, lastend = 0;
    bool wrapped = false;
    for (;;) {
        int32_t a = 0, b = 0;
        // After a replacement this is the caret behind the new text, so the search goes on from
        // there.
        WEGetSelection(&a, &b, we);
        // Taken again in each round, since the last replacement changed the text.
        const std::string t = text();
        int32_t hit = search(t, b, false);
        // The search goes round once at most.
        if (hit < 0 && u.wrapsearch && !wrapped) {
            wrapped = true;
            hit = search(t, 0, false);
            if (hit == a) hit = -1;
        }
        // After going round, a hit before the end of the last replacement is in text already dealt
        // with. "cat dog cat" with "catcat" for "cat" has its last replacement end at 17; the
        // search then goes round to 0 and stops there.
        if (hit < 0 || (made > 0 && wrapped && hit < lastend)) break;
        // propreplaceone inserts without looking at the limit, so it is tested here before each
        // replacement. Those already made stay.
        if (int64_t(t.size()) - n + r > kMaxPropValue) {
            PYBeep(kLimitBeep);
            break;
        }
        WESetSelection(hit, hit + n, we);
        propreplaceone();
        made++;
        lastend = hit + r;
        if (wrapped) break;
    }
    if (made == 0) {
        WESetSelection(a0, b0, we);
        PYBeep(kLimitBeep);
    }
    u.inreplaceall = 0;
    // The one layout for all the replacements, made once the flag is cleared.
    after();
}

// Comments or uncomments whole lines: the selection is widened to them, a new text is built line
// by line, and it replaces the old in one insertion that stays selected.
void propcommentit(bool comment) {
    EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we || WEGetTextLength(we) == 0) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    const std::string t = text();
    // The range from the start of its first line to the end of its last.
    while (a > 0 && t[size_t(a - 1)] != '\r') a--;
    // A caret takes its whole line, and a selection ending inside a line is widened to that line's
    // return.
    if (b == a || (b > a && t[size_t(b - 1)] != '\r'))
        while (b < int32_t(t.size()) && t[size_t(b)] != '\r') b++;
    // The marker is the language's comment character twice, as "--" for an AppleScript property.
    const std::string marker(2, char(u.gCommentChar));
    std::string out;
    size_t p = size_t(a);
    while (p <= size_t(b)) {
        size_t e = t.find('\r', p);
        // The last line ends at the range's end, whether or not a return follows it.
        if (e == std::string::npos || e > size_t(b)) e = size_t(b);
        std::string line = t.substr(p, e - p);
        if (comment) {
            line = marker + " " + line;
        } else {
            // Blanks, tabs and MacRoman's non-breaking space (202) may stand before the marker,
            // and that indent is kept.
            size_t k = 0;
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || uint8_t(line[k]) == 202)) k++;
            // Takes away the marker and one blank after it, so "-- say hi" becomes "say hi". A
            // line without the marker stays as it is.
            if (line.compare(k, 2, marker) == 0) {
                line.erase(k, 2);
                if (k < line.size() && line[k] == ' ') line.erase(k, 1);
            }
        }
        out += line;
        // Puts back the return between two lines, but none after the last, as the return there
        // lies outside the range.
        if (e < size_t(b)) out += '\r';
        p = e + 1;
        if (e >= size_t(b)) break;
    }
    WESetSelection(a, b, we);
    upinsertext(out.data(), int32_t(out.size()), true);
}

bool upInsertShellResult(const std::string& typed, bool toclipboard_) {
    EditorUpropState& u = U();
    // Kept before the command runs, so the dialog offers it again even if it fails. Only the kept
    // string is cut to 255 bytes; the whole command is run.
    setstring(u.with, typed);
    // One poll loop writes a filter's input while it reads the output to its end, and always reaps the
    // command: a command that fails leaves the selection and the clipboard as they were.
    std::string back;
    if (!runshellcommand(typed, pane() ? source() : std::string(), &back)) return false;
    if (toclipboard_) {
        // The clipboard needs no pane, so this comes before the pane is tested.
        toclipboard(back);
        return true;
    }
    if (!pane()) return false;
    upinsertext(back.data(), int32_t(back.size()), true);
    return true;
}

namespace {

// Runs a chooser of the kind with the prompt: true when *path is the one chosen.
bool choose(const char* prompt, ChooserKind kind, std::string* path) {
    Chooser c;
    c.prompt = prompt;
    c.kind = kind;
    // The chooser answers 0 for a choice.
    return RunChooser(c, path) == 0;
}

bool startswith(Handle h, const char* head) {
    const size_t n = std::strlen(head);
    // The length is compared first, so a file shorter than the head is not read past its end.
    return GetHandleSize(h) >= Size(n) && std::memcmp(HandlePtr(h), head, n) == 0;
}

// The document types read by a converter of the document library.
struct DocumentConverter {
    // A file type and the call that turns such a file's bytes into text within the same handle.
    OSType type;
    int16_t (*convert)(Handle);
};
constexpr DocumentConverter kDocumentConverters[] = {
    {FourCC("DOCX"), convertwordxmltotext},    {FourCC("WXBN"), convertwordxmltotext},
    {FourCC("W8BN"), convertwordtotext},       {FourCC("HTML"), converthtmltotext},
    {FourCC("PDF "), convertpdftotext},        {FourCC("RTF "), convertrtftotext},
    {FourCC("weba"), convertwebarchivetotext},
};

// The file's bytes in the handle made the text its type holds (the type its name's extension gives); a
// failed conversion leaves what the handle holds, and a type no conversion reads stays as it is.
void filetext(const std::string& path, Handle h) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    Str255 extension{};
    // A dot counts only after the last slash: "/a.b/notes" has no extension, while "/a/x.txt"
    // gives ".txt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        // Cut to 255 bytes, the most the length byte can tell.
        const std::string e = path.substr(dot, 255);  // the extension with its "."
        extension[0] = uint8_t(e.size());
        std::memcpy(extension + 1, e.data(), e.size());
    }
    // Without an extension the type is 0, which matches none of the conversions, so the bytes go
    // in as they are.
    const OSType type = extension[0] ? upFileTypeFromExtension(extension) : OSType(0);
    for (const DocumentConverter& d : kDocumentConverters) {
        if (d.type == type) {
            d.convert(h);
            return;
        }
    }
    if (type == FourCC("TEXT")) {
        // The file's own encoding made MacRoman, and its line feeds the pane's returns.
        pellamy::cfconvertextencoding(h, sniffEncoding(h), kCFStringEncodingMacRoman);
        // Comes after the conversion, when each character is one byte; pointer and size are read
        // again because the text may have changed length.
        std::replace(HandlePtr(h), HandlePtr(h) + GetHandleSize(h), uint8_t('\n'), uint8_t('\r'));
    } else if (type == FourCC("osas")) {
        FSRef ref;
        Handle source{};
        // Only a compiled script, known by this head, is turned into its source. Otherwise the
        // bytes stay.
        if (startswith(h, "FasdUAS ") && FSPathMakeRef(path.c_str(), &ref, nullptr) == noErr &&
            decompilescript(&ref, &source) == 0 && source) {
            SetHandleSize(h, GetHandleSize(source));
            // The copy waits for a resize that worked; otherwise the source could run past the
            // handle's end.
            if (MemError() == noErr)
                std::memcpy(HandlePtr(h), HandlePtr(source), size_t(GetHandleSize(source)));
            DisposeHandle(source);
        }
    } else if (type == FourCC("plst")) {
        // A binary list becomes XML first. One that is XML already only gets its line ends
        // changed.
        if (startswith(h, "bplist00")) convertbinaryplist(h, nullptr);
        std::replace(HandlePtr(h), HandlePtr(h) + GetHandleSize(h), uint8_t('\n'), uint8_t('\r'));
    }
}

}  // namespace

bool upInsertFileContents(const std::string& path, bool astext) {
    // Opened at the end, so that the position below is the file's size.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        PYBeep(1);
        return false;
    }
    const std::streamoff size = f.tellg();
    // A negative position means the size could not be read. Files too large are refused here,
    // before memory is asked for.
    if (size < 0 || size > kMaxInsertedFile) {
        PYBeep(1);
        return false;
    }
    Handle h = myNewHandle(Size(size));
    if (!h) return false;
    f.seekg(0);
    // An empty file skips the read and goes in as empty text, which deletes the selection.
    if (size && !f.read(reinterpret_cast<char*>(HandlePtr(h)), size)) {
        DisposeHandle(h);
        return false;
    }
    if (astext) filetext(path, h);
    // The handle's size is used, not the file's: "caf\xC3\xA9" has 5 bytes in the file and 4 once
    // converted.
    upinsertext(reinterpret_cast<const char*>(HandlePtr(h)), int32_t(GetHandleSize(h)), true);
    DisposeHandle(h);
    return true;
}

// Writes the pane's bytes unconverted, so returns stay returns. A file already there is replaced.
int16_t exportuprop(const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return ioErr;
    const std::string t = text();
    f.write(t.data(), std::streamsize(t.size()));
    return f ? int16_t(noErr) : int16_t(ioErr);
}

void upinsertuuid() {
    std::random_device rd;
    uint8_t b[16];
    for (uint8_t& x : b) x = uint8_t(rd());
    // Marks the random bytes as a version 4 UUID: AB in byte 6 becomes 4B, and FF in byte 8
    // becomes BF.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40), b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    char s[40];
    std::snprintf(s, sizeof s, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    // 32 hex digits and 4 hyphens make 36; the ending zero is not inserted.
    upinsertext(s, 36, true);
}

void upinsertdate(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char out[256];
    // The two patterns in the C library's terms.
    const bool longform = std::strcmp(format, kLongDateFormat) == 0;
    // Any format but the long one gets the short pattern.
    const size_t n =
        std::strftime(out, sizeof out, longform ? "%A %B %d, %Y %l:%M:%S %p" : "%Y-%m-%d %H:%M:%S %z", &tm);
    std::string s(out, n);
    if (longform) {
        // The pattern pads an hour under 10 with a blank, which together with the blank before it
        // makes two; one is taken out.
        const size_t sp = s.find("  ");
        if (sp != std::string::npos) s.erase(sp, 1);
    }
    upinsertext(s.data(), int32_t(s.size()), true);
}

// Says whether the menu may offer the tool now. Without a pane nothing is offered.
bool proptoolenabled(int16_t item) {
    const EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we) return false;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    bool redo = false;
    switch (item) {
    case kToolUndo:
        // The engine keeps one answer for both: redo tells whether the step it holds would be done
        // again or undone.
        return WEGetUndoInfo(&redo, we) != 0 && !redo;
    case kToolRedo:
        return WEGetUndoInfo(&redo, we) != 0 && redo;
    case kToolCut:
    case kToolCopy:
        return a != b;
    case kToolPaste:
        return WECanPaste(we);
    case kToolCheckScript:
    case kToolRunScript:
    case kToolComment:
    case kToolUncomment:
        return u.gEditingScript != 0;
    default:
        break;
    }
    const bool empty = WEGetTextLength(we) == 0;
    if (item == kToolSelectAll || (item >= kToolFind && item <= kToolReplacePrevious)) {
        if (empty) return false;
        // These need a search string already set. Find does not, because it asks for one.
        if (u.searchstring[0] == 0 &&
            (item == kToolFindNext || item == kToolFindPrevious || item >= kToolReplaceAll))
            return false;
    }
    return item != 3 && item != 8 && item != 17 && item != 21 && item != 27 && item != 30 && item != 35 &&
           item != 41;
}

void proptool(int16_t item) {
    EditorUpropState& u = U();
    const WEReference we = pane();
    if (!we) return;
    // A case that breaks goes on to the layout at the end. One that returns has changed no text,
    // or its tool has made the layout already.
    switch (item) {
    case kToolUndo:
        WEUndo(we);
        break;
    case kToolRedo:
        WERedo(we);
        break;
    case kToolCut:
        WECut(we);
        break;
    case kToolCopy:
        WECopy(we);
        break;
    case kToolPaste:
        wepaste(we);
        break;
    case kToolSelectAll:
        WESetSelection(0, WEGetTextLength(we), we);
        break;
    case kToolUseSelection: {
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, we);
        // A Pascal string holds 255 bytes, so a longer selection is refused with a beep and not
        // cut.
        if (b - a >= 256) {
            PYBeep(0);
            return;
        }
        setstring(u.searchstring, text().substr(size_t(a), size_t(b - a)));
        return;
    }
    case kToolFind: {
        std::string s;
        if (askline("Find", "Find this text:", &s, u.searchstring) && !s.empty()) {
            setstring(u.searchstring, s);
            propfindagain(false);
        }
        return;
    }
    case kToolFindNext:
    case kToolFindPrevious:
        propfindagain(item == kToolFindPrevious);
        return;
    case kToolReplace: {
        std::string s, r;
        // Both answers are taken before either is stored, so cancelling the second dialog leaves
        // both old strings.
        if (!askline("Replace", "Find this text:", &s, u.searchstring) || s.empty()) return;
        if (!askline("Replace", "Replace it with:", &r, u.replacestring)) return;
        setstring(u.searchstring, s);
        setstring(u.replacestring, r);
        // The search selects the match that is then replaced; with no match nothing changes.
        if (propfindagain(false) >= 0) propreplaceone();
        return;
    }
    case kToolReplaceAll:
        propreplaceall();
        return;
    case kToolReplaceNext:
    case kToolReplacePrevious:
        // Replaces the selected match first, then moves on to the next one and selects it, so the
        // user can judge each before it goes.
        propreplaceone();
        propfindagain(item == kToolReplacePrevious);
        return;
    case kToolInsertFile:
    case kToolInsertFileText: {
        std::string path;
        if (choose("Insert the contents of a file:", ChooserKind::file, &path))
            upInsertFileContents(path, item == kToolInsertFileText);
        else
            PYBeep(1);
        return;
    }
    case kToolExport: {
        std::string path;
        if (choose("Export the text to a file:", ChooserKind::save, &path)) exportuprop(path);
        return;
    }
    case kToolHFSPath:
    case kToolPOSIXPath: {
        std::string path;
        if (!choose("Choose a file or folder:", ChooserKind::file, &path)) return;
        if (item == kToolHFSPath) {
            // "/Users/a/b.txt" becomes ":Users:a:b.txt", and the first colon is then dropped to
            // give "Users:a:b.txt".
            std::replace(path.begin(), path.end(), '/', ':');
            if (!path.empty() && path[0] == ':') path.erase(0, 1);
        }
        upinsertext(path.data(), int32_t(path.size()), true);
        return;
    }
    case kToolUUID:
        upinsertuuid();
        return;
    case kToolLongDate:
    case kToolShortDate:
        upinsertdate(item == kToolLongDate ? kLongDateFormat : kShortDateFormat);
        return;
    case kToolShellClipboard:
    case kToolShellInsert: {
        std::string command;
        if (askcommand(&command)) upInsertShellResult(command, item == kToolShellClipboard);
        return;
    }
    case kToolToMacRoman:
        transform([](Handle h) {
            rot_h(h);
            utf2macromanhand(h);
            return true;
        });
        return;
    case kToolToUTF8:
        transform([](Handle h) {
            editorglobals.core.twobyteinterface ? twobyte2utfhand(h) : macroman2utfhand(h);
            return true;
        });
        return;
    case kToolToLineFeeds:
    case kToolToReturns:
        upConvertLineDelimiters(item == kToolToLineFeeds);
        return;
    case kToolCompress:
    case kToolDecompress:
        upCompressor(item == kToolCompress);
        return;
    case kToolEncode64:
    case kToolDecode64:
        upUUEncoder(item == kToolEncode64);
        return;
    case kToolROT13:
        uprot13();
        return;
    case kToolComment:
    case kToolUncomment:
        if (u.gEditingScript) propcommentit(item == kToolComment);
        return;
    case kToolCheckScript:
    case kToolRunScript: {
        if (!u.gEditingScript) return;
        Handle error{};
        item == kToolCheckScript ? upCheckScript(&error) : upRunScript(&error);
        // The message or result has been shown by then; the handle is this caller's to dispose.
        if (HandleValid(error)) DisposeHandle(error);
        break;
    }
    default:
        return;
    }
    after();
}

// Builds the tool menu, lets the user choose and runs the choice: the item's number, or 0 for
// none.
int16_t contextuprop(Point where) {
    const EditorUpropState& u = U();
    MenuRef menu = NewMenu(kToolMenu, reinterpret_cast<const uint8_t*>("\0"));
    if (!menu) return 0;
    // The items of list 8000's strings 13 to 18 (and 19 for a script), in menu-item notation.
    const int16_t last = u.gEditingScript ? 19 : 18;
    for (int16_t k = 13; k <= last; k++) {
        Str255 s;
        editorstring(kToolMenuList, k, s);
        std::string all(reinterpret_cast<const char*>(s + 1), s[0]);
        size_t start = 0;
        // Each string holds several items parted by semicolons.
        while (start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            std::string text = all.substr(start, end - start);
            uint8_t key = 0;
            const size_t slash = text.rfind('/');
            // A slash and one character at the very end give the Command key: "Copy/C" becomes the
            // item "Copy" with the key C. A slash elsewhere stays in the item's text.
            if (slash != std::string::npos && slash + 2 == text.size() && text != "(-") {
                key = uint8_t(text[slash + 1]);
                text.resize(slash);
            }
            Str255 t;
            setstring(t, text);
            AppendMenu(menu, t);
            // The count is the new item's number, running on through all the strings. The tools
            // are chosen by that number, so adding or moving an item in the strings shifts the
            // tools behind it.
            const int16_t item = CountMenuItems(menu);
            if (key) SetItemCmd(menu, item, key);
            if (item == 2 || item == 12 || item == 13 || item == 16 || item == 28 || item == 29)
                SetMenuItemModifiers(menu, item, kMenuOptionModifier);
            if (!proptoolenabled(item)) DisableMenuItem(menu, item);
            start = end + 1;
        }
    }
    // A pop-up menu must be in the menu list while it is tracked; it is taken out and disposed
    // before the tool runs.
    InsertMenu(menu, kInsertHierarchicalMenu);
    const int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 1);
    DeleteMenu(kToolMenu);
    DisposeMenu(menu);
    // The answer holds the menu's number in its high half and the item in its low half.
    const int16_t item = int16_t(choice & 0xFFFF);
    if (choice >> 16 == kToolMenu && item > 0) proptool(item);
    return choice >> 16 == kToolMenu ? item : 0;
}

namespace {

// The tools the text's Command keys choose, without and with Option; the script's own tools only while
// a script is edited.
struct ToolKey {
    // In lower case, since the key is made lower case before it is compared.
    uint8_t key;
    int16_t plain, withoption;
    bool scriptonly;
};
constexpr ToolKey kToolKeys[] = {
    {'a', kToolSelectAll, kToolSelectAll, false},
    {'c', kToolCopy, kToolShellClipboard, false},
    {'x', kToolCut, kToolCut, false},
    {'v', kToolPaste, kToolShellInsert, false},
    {'z', kToolUndo, kToolRedo, false},
    {'e', kToolUseSelection, kToolUseSelection, false},
    {'f', kToolFind, kToolReplace, false},
    {'g', kToolFindNext, kToolFindPrevious, false},
    {'l', kToolReplaceNext, kToolReplacePrevious, false},
    {'y', kToolReplaceAll, kToolReplaceAll, false},
    {'k', kToolCheckScript, kToolCheckScript, true},
    {'r', kToolRunScript, kToolRunScript, true},
    {']', kToolComment, kToolComment, true},
    {'[', kToolUncomment, kToolUncomment, true},
};

}  // namespace

// Handles a Command key typed in the text. Command-period runs no tool and answers true with *item
// set to 2; other keys answer false, whether or not they chose a tool.
bool propcontedit(uint8_t key, bool option, int16_t* item) {
    const EditorUpropState& u = U();
    // Shift or Caps Lock makes no difference to the tool chosen.
    const uint8_t c = uint8_t(std::tolower(key));
    if (c == '.') {
        *item = 2;
        return true;
    }
    int16_t tool = 0;
    // A script tool's key does nothing while an ordinary property is edited; tool then stays 0.
    for (const ToolKey& k : kToolKeys)
        if (k.key == c && (!k.scriptonly || u.gEditingScript)) tool = option ? k.withoption : k.plain;
    if (tool) proptool(tool);
    after();
    return false;
}

}  // namespace pellamy
