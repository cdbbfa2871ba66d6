// The script window's text tools (see wescriptMP_edit.h).
#include "editor/wescript/wescriptMP_edit.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "editor/wescript/wescriptMP_field.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/process/Process.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/chartables.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pellamy {

namespace {

constexpr uint8_t kNonBreakingSpace = 202, kOpenMark = 0xC7, kCloseMark = 0xC8;

WEReference current() {
    return editorglobals.script.templang.we;
}

const uint8_t* textof(WEReference we) {
    return HandlePtr(WEGetText(we));
}

void select(int32_t a, int32_t b) {
    WESetSelection(a, b, current());
}

void lineof(int32_t offset, int32_t* start, int32_t* end) {
    const WEReference we = current();
    WEGetLineRange(WEOffsetToLine(offset, we), start, end, we);
}

// Replaces [a, b) of the text by the bytes, as one change undo can take back.
void replacerange(int32_t a, int32_t b, const uint8_t* bytes, int32_t length) {
    const WEReference we = current();
    WESetSelection(a, b, we);
    WEInsert(bytes, length, Handle{}, Handle{}, we);
}

}  // namespace

void removeleadingblanks(int32_t* selstart, int32_t* selend) {
    const WEReference we = current();
    int32_t n = WEGetTextLength(we);
    for (int32_t guard = n; guard > 0 && n > 0; guard--, n--) {
        const uint8_t c = textof(we)[0];
        if (c != ' ' && c != kNonBreakingSpace) break;
        WESetSelection(0, 1, we);
        WEDelete(we);
        if (*selstart > 0) (*selstart)--;
        if (*selend > 0) (*selend)--;
    }
}

void commentit(bool on) {
    const WEReference we = current();
    WERec* r = _WERecOf(we);
    if (!r || WEGetTextLength(we) == 0) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    if (a == b) lineof(a, &a, &b);
    int32_t linestart = 0, lineend = 0;
    lineof(a, &linestart, &lineend);
    a = linestart;
    std::string copy(reinterpret_cast<const char*>(textof(we)) + a, size_t(b - a));
    const int16_t redraw = WEFeatureFlag(featureNoRedraw, 1, we);
    const int16_t size = GetAutoIndentSize(we);
    const int32_t first = WEOffsetToLine(a, we);
    for (int32_t line = WECountLines(we) - 1; line >= std::max<int32_t>(first - 1, 0); line--) {
        int32_t s = 0, e = 0;
        WEGetLineRange(line, &s, &e, we);
        if (s < a || s >= b) continue;
        const size_t at = size_t(s - a);
        size_t k = at;
        while (k < copy.size() && copy[k] == ' ') k++;
        const bool commented = copy.compare(k, 2, "--") == 0;
        if (!on) {
            if (!commented) continue;
            size_t m = k + 2;
            while (m < copy.size() && copy[m] == ' ') m++;
            copy.erase(k, m - k);
        } else {
            const int32_t spaces = int32_t(size) * _WELine(_WERecOf(we), line)->lineIndentCount;
            std::string insert = kCommentPrefix;
            if (!commented && spaces > 0) insert.append(size_t(std::min(spaces - 1, 65535)), ' ');
            copy.insert(at, insert);
        }
    }
    replacerange(a, b, reinterpret_cast<const uint8_t*>(copy.data()), int32_t(copy.size()));
    int32_t ns = a, ne = a + int32_t(copy.size()) - 1;
    removeleadingblanks(&ns, &ne);
    ne++;
    lineof(ns, &linestart, &lineend);
    ns = linestart;
    SetAutoIndentSize(we, scriptindent());
    const bool whole = ns == 0 && ne >= WEGetTextLength(we);
    if (whole) weConsolidateStyles(we);
    SetEditorFieldMaxWidth(we, 0);
    WECalText(we);
    fixrecord();
    fixbar();
    fixtop(false);
    select(ns, std::min(ne, WEGetTextLength(we)));
    if (whole)
        colorize(-1, -1, we);
    else
        colorize(ns, ne, we);
    WEFeatureFlag(featureNoRedraw, redraw, we);
    drawLineNumbers();
    updateview();
}

// ---- find and replace ----

namespace {

// Shows a found range: the insertion point brought into view first, then the range selected.
void showfound(int32_t at, int32_t length) {
    select(at, at);
    fixbar();
    fixtop(false);
    viewinsert(true);
    select(at, at + length);
}

// The next match of the pattern from the selection's end (wrapping to 0 unless told not to; a wrapped
// hit at the selection's start counts as none); -1 when none.
int32_t searchforward(const uint8_t* pattern, int32_t n, int32_t from, int32_t selstart) {
    Handle text = WEGetText(current());
    int32_t at = handsearch(text, from, pattern, n);
    if (at >= 0) return at;
    if (editorglobals.script.noautowrap) return -1;
    at = handsearch(text, 0, pattern, n);
    return at == selstart ? -1 : at;
}

}  // namespace

int32_t findagain(bool backwards) {
    EditorScriptState& s = editorglobals.script;
    const uint8_t* pattern = s.searchstring + 1;
    const int32_t n = s.searchstring[0];
    if (n == 0) {
        PYBeep(2);
        return -1;
    }
    const WEReference we = current();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    int32_t at = -1;
    if (!backwards) {
        at = searchforward(pattern, n, b, a);
    } else {
        Handle text = WEGetText(we);
        at = a > 0 ? handsearchbackward(text, a - 1, pattern, n) : -1;
        if (at < 0 && !s.noautowrap) {
            at = handsearchbackward(text, WEGetTextLength(we) - n, pattern, n);
            if (at == a) at = -1;
        }
    }
    if (at < 0) {
        PYBeep(2);
        return -1;
    }
    showfound(at, n);
    return at;
}

int32_t findproxy(bool backwards) {
    const WEReference we = current();
    int32_t a0 = 0, b0 = 0;
    WEGetSelection(&a0, &b0, we);
    const int32_t n = WEGetTextLength(we);
    const uint8_t* t = textof(we);
    // Scans once from the offset for a placeholder on one line; its start and end, or false.
    auto scan = [&](int32_t from, int32_t* ps, int32_t* pe) {
        t = textof(we);
        if (!backwards) {
            for (int32_t i = std::max(from, 0); i < n; i++) {
                if (t[i] != kOpenMark) continue;
                for (int32_t k = i + 1; k < n && t[k] != kCarriageReturn && t[k] != kOpenMark; k++)
                    if (t[k] == kCloseMark) {
                        *ps = i;
                        *pe = k + 1;
                        return true;
                    }
            }
        } else {
            for (int32_t i = std::min(from, n - 1); i >= 0; i--) {
                if (t[i] != kCloseMark) continue;
                for (int32_t k = i - 1; k >= 0 && t[k] != kCarriageReturn && t[k] != kCloseMark; k--)
                    if (t[k] == kOpenMark) {
                        *ps = k;
                        *pe = i + 1;
                        return true;
                    }
            }
        }
        return false;
    };
    int32_t ps = 0, pe = 0;
    const int32_t from = backwards ? a0 - 1 : b0;
    bool found = scan(from, &ps, &pe);
    if (!found && !editorglobals.script.noautowrap) found = scan(backwards ? n - 1 : 0, &ps, &pe);
    if (found && ps == a0 && pe == b0) found = false;
    if (!found) {
        PYBeep(2);
        select(a0, b0);
        return -1;
    }
    showfound(ps, pe - ps);
    return ps;
}

void replaceone() {
    EditorScriptState& s = editorglobals.script;
    const WEReference we = current();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    if (a == b) return;
    const int16_t smart = WEFeatureFlag(featureSmartCutPaste, 0, we);
    WEInsert(s.replacestring + 1, s.replacestring[0], Handle{}, Handle{}, we);
    select(a + s.replacestring[0], a + s.replacestring[0]);
    WEFeatureFlag(featureSmartCutPaste, smart, we);
    if (s.inreplaceall) return;
    fixbar();
    fixtop(false);
    colorize(a, a + s.replacestring[0], we);
    if (!viewinsert(true)) {
        drawLineNumbers();
        updateview();
    }
}

int32_t replaceall() {
    EditorScriptState& s = editorglobals.script;
    const WEReference we = current();
    const uint8_t* pattern = s.searchstring + 1;
    const int32_t n = s.searchstring[0];
    int32_t a0 = 0, b0 = 0;
    WEGetSelection(&a0, &b0, we);
    const int16_t redraw = WEFeatureFlag(featureNoRedraw, 1, we);
    const int16_t recalc = WEFeatureFlag(featureNoRecalc, 1, we);
    select(0, 0);
    s.inreplaceall = 1;
    weConsolidateStyles(we);
    int32_t count = 0, lastend = 0;
    while (n > 0) {
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, we);
        const int32_t at = searchforward(pattern, n, b, a);
        if (at < 0 || at < lastend) break;
        if (int64_t(s.replacestring[0]) + WEGetTextLength(we) > kMaxScriptText) {
            PYBeep(2);
            break;
        }
        select(at, at + n);
        replaceone();
        lastend = at + s.replacestring[0];
        count++;
    }
    if (count == 0) {
        select(a0, b0);
        PYBeep(2);
    }
    s.inreplaceall = 0;
    WEFeatureFlag(featureNoRecalc, recalc, we);
    WEFeatureFlag(featureNoRedraw, redraw, we);
    fixrecord();
    fixbar();
    fixtop(false);
    colorize(-1, -1, we);
    updateview();
    return count;
}

int32_t lineoffset(int32_t number) {
    const WEReference we = current();
    const int32_t line = std::max<int32_t>(std::min(number, WECountLines(we)) - 1, 0);
    int32_t a = 0, b = 0;
    WEGetLineRange(line, &a, &b, we);
    return a;
}

void gotoline(int32_t number) {
    const int32_t at = lineoffset(number);
    select(at, at);
    fixbar();
    fixtop(false);
    viewinsert(true);
}

// ---- the handler list and help templates ----

std::vector<HandlerEntry> handlerlist(const uint8_t* text, int32_t length) {
    std::vector<HandlerEntry> out;
    auto starts = [&](int32_t at, const char* word) {
        const int32_t n = int32_t(std::strlen(word));
        if (at + n > length) return false;
        for (int32_t i = 0; i < n; i++)
            if (lowertable[text[at + i]] != uint8_t(word[i])) return false;
        return true;
    };
    for (int32_t at = 0; at < length && int32_t(out.size()) < kMaxHandlerEntries;) {
        uint8_t style = 0;
        int32_t k = -1;
        if (starts(at, "on ")) k = at + 3;
        if (starts(at, "function ")) k = at + 9, style = 2;
        if (k >= 0) {
            while (k < length && text[k] == ' ') k++;
            int32_t e = k;
            while (e < length && text[e] != ' ' && text[e] != kCarriageReturn) e++;
            if (e > k) out.push_back(HandlerEntry{k, e, style});
        }
        while (at < length && text[at] != kCarriageReturn) at++;
        at++;
    }
    return out;
}

int popcomp(const uint8_t* a, int32_t alength, const uint8_t* b, int32_t blength) {
    const int32_t n = std::min(alength, blength);
    for (int32_t i = 0; i < n; i++) {
        const int x = lowertable[a[i]], y = lowertable[b[i]];
        if (x != y) return x - y;
    }
    return alength - blength;
}

std::string processbars(const std::string& text, int32_t* first, int32_t* second) {
    std::string out;
    *first = *second = -1;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '|') {
            out += text[i];
            continue;
        }
        if (*first < 0)
            *first = int32_t(out.size());
        else if (*second < 0)
            *second = int32_t(out.size());
        if (i + 1 < text.size() && text[i + 1] == char(kCarriageReturn)) out += ' ';
    }
    return out;
}

namespace {

// The first n bytes of a list item and of the word are the same in any case.
bool samekey(const std::string& item, const std::string& word, size_t n) {
    for (size_t k = 0; k < n; k++)
        if (lowertable[uint8_t(item[k])] != lowertable[uint8_t(word[k])]) return false;
    return true;
}

// The word becomes the template with its bars taken out; the selection is what stood between the two
// bars, an insertion point at a lone bar, or at the start when there is none.
void puttemplate(const std::string& text, std::string* word, int32_t* selstart, int32_t* selend) {
    int32_t a = -1, b = -1;
    *word = processbars(text, &a, &b);
    *selstart = a < 0 ? 0 : a;
    *selend = b < 0 ? *selstart : b;
}

}  // namespace

bool myfinditem(int16_t listid, std::string* word, int32_t* selstart, int32_t* selend) {
    const int16_t count = editorcount(listid);
    for (int16_t i = 1; i <= count; i++) {
        Str255 item{};
        editorstring(listid, i, item);
        const std::string s(reinterpret_cast<const char*>(item + 1), item[0]);
        const size_t eq = s.find('=');
        if (eq == std::string::npos || eq != word->size()) continue;
        if (!samekey(s, *word, eq)) continue;
        puttemplate(s.substr(eq + 1), word, selstart, selend);
        return true;
    }
    return false;
}

namespace {

bool blank(uint8_t c) {
    return c == ' ' || c == '\t' || c == kCarriageReturn || c == kNonBreakingSpace;
}

bool wordedge(uint8_t c) {
    return blank(c) || (c < 128 && !std::isalnum(c) && c != '_');
}

// The lists searched by the word, in order; 5002's templates take a space after them.
constexpr int16_t kCommandList = 5000, kFunctionList = 5001, kPropertyList = 5002, kHandlerList = 5003,
                  kControlList = 5004, kHelpAppList = 5006;

}  // namespace

std::string insertiontext(const std::string& item) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return item;
    size_t k = eq + 1;
    if (k < item.size() && item[k] == char(kCarriageReturn)) k++;
    return item.substr(k);
}

namespace {

// The command templates, items 16 to 29 of the command list: each key a name, ".", and anything,
// found by the name alone (of the word's length, in any case). The template is the text after "=".
constexpr int16_t kFirstCommandTemplate = 16, kLastCommandTemplate = 29;

bool commandtemplate(std::string* word, int32_t* selstart, int32_t* selend) {
    const int16_t last = std::min<int16_t>(editorcount(kCommandList), kLastCommandTemplate);
    for (int16_t i = kFirstCommandTemplate; i <= last; i++) {
        Str255 item{};
        editorstring(kCommandList, i, item);
        const std::string s(reinterpret_cast<const char*>(item + 1), item[0]);
        const size_t eq = s.find('=');
        if (eq == std::string::npos) continue;
        const size_t dot = s.find('.');
        if (dot == std::string::npos || dot > eq || dot != word->size()) continue;
        if (!samekey(s, *word, dot)) continue;
        puttemplate(insertiontext(s), word, selstart, selend);
        return true;
    }
    return false;
}

}  // namespace

void inserttemplate(const std::string& text) {
    const WEReference we = current();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    int32_t first = -1, second = -1;
    const std::string body = processbars(text, &first, &second);
    const int16_t inhibited = WEFeatureFlag(featureNoRedraw, 1, we);
    LongRect d{};
    WEGetDestRect(&d, we);
    replacerange(a, b, reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()));
    LongRect after{};
    WEGetDestRect(&after, we);
    WEOffsetLongRect(&after, 0, d.top - after.top);  // no vertical scroll from the insertion
    WESetDestRect(&after, we);
    int32_t ns = first >= 0 ? a + first : a,
            ne = first >= 0 ? a + (second >= 0 ? second : first) : a + int32_t(body.size());
    removeleadingblanks(&ns, &ne);
    SetAutoIndentSize(we, scriptindent());
    SetEditorFieldMaxWidth(we, 0);
    WECalText(we);
    select(ns, ne);
    fixrecord();
    fixbar();
    fixtop(false);
    WEFeatureFlag(featureNoRedraw, inhibited, we);
    viewinsert(true);
    colorize(a, a + int32_t(body.size()), we);
    drawLineNumbers();
    updateview();
}

int16_t doSyntaxLookup(const std::string& word, bool tofront) {
    Str255 app{}, prefix{};
    editorstring(kHelpAppList, 1, app);
    editorstring(kHelpAppList, 2, prefix);
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = n > 0 ? std::string(exe, size_t(n)) : std::string();
    folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
    const std::string path = folder + "/" + std::string(reinterpret_cast<const char*>(app + 1), app[0]);
    if (!app[0] || !prefix[0] || access(path.c_str(), X_OK) != 0) {
        PYBeep(1);
        return 0;
    }
    const std::string script =
        std::string(reinterpret_cast<const char*>(prefix + 1), prefix[0]) + " \"" + word + "\"";
    LaunchDetached(path, {script, tofront ? "--front" : "--behind"});
    return 1;
}

namespace {

// The selection less the blanks at its ends, in *a and *b: false when it starts or ends inside a word.
bool trimmedselection(WEReference we, int32_t* a, int32_t* b) {
    WEGetSelection(a, b, we);
    const uint8_t* t = textof(we);
    while (*a < *b && blank(t[*a])) ++*a;
    while (*b > *a && blank(t[*b - 1])) --*b;
    return (*a <= 0 || wordedge(t[*a - 1])) && (*b >= WEGetTextLength(we) || wordedge(t[*b]));
}

}  // namespace

int16_t dosyntaxhelp(bool tofront) {
    const WEReference we = current();
    int32_t a = 0, b = 0;
    if (!trimmedselection(we, &a, &b)) {
        PYBeep(0);
        return 0;
    }
    const uint8_t* t = textof(we);
    select(a, b);
    const std::string word(reinterpret_cast<const char*>(t) + a, size_t(std::min(b - a, 255)));
    const int16_t result = doSyntaxLookup(word, tofront);
    if (result == 0) PYBeep(1);
    return result;
}

bool dohelptemplate() {
    const WEReference we = current();
    int32_t a = 0, b = 0;
    if (!trimmedselection(we, &a, &b) || a == b) {
        PYBeep(0);
        return false;
    }
    const uint8_t* t = textof(we);
    std::string word(reinterpret_cast<const char*>(t) + a, size_t(std::min(b - a, 255)));
    std::string found = word;
    int32_t s0 = 0, s1 = 0;
    std::string insert;
    if (myfinditem(kFunctionList, &found, &s0, &s1)) {
        insert = found;
    } else if (found = word; myfinditem(kPropertyList, &found, &s0, &s1)) {
        insert = found + " ";
    } else if (found = "on " + word + "..."; myfinditem(kHandlerList, &found, &s0, &s1)) {
        insert = found + "\r";
    } else if (found = word;
               myfinditem(kControlList, &found, &s0, &s1) || commandtemplate(&found, &s0, &s1)) {
        insert = found;
    } else {
        // A handler's first line: the line, an empty body and its end.
        int32_t ls = 0, le = 0;
        lineof(a, &ls, &le);
        std::string line(reinterpret_cast<const char*>(t) + ls, size_t(le - ls));
        if (!line.empty() && line.back() == char(kCarriageReturn)) line.pop_back();
        const size_t sp = line.find(' ');
        const std::string first = line.substr(0, sp),
                          rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        const bool skeleton = ls == a && (first == "on" || first == "function") && !rest.empty();
        if (!skeleton) {
            PYBeep(0);
            return false;
        }
        const std::string name = rest.substr(0, rest.find(' '));
        select(ls, le);
        inserttemplate(line + "\r\rend " + name + "\r");
        const int32_t body = ls + int32_t(line.size()) + 1;  // the insertion point on the empty body line
        select(body, body);
        viewinsert(true);
        return true;
    }
    select(a, b);
    // A template's bars as they were found, put back for the insertion's selection.
    if (s1 > s0) insert.insert(size_t(s1), "|");
    if (s0 > 0 || s1 > s0) insert.insert(size_t(s0), "|");
    inserttemplate(insert);
    return true;
}

}  // namespace pellamy
