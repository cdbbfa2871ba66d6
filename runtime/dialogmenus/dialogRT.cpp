// The dialogs' layouts, their fitting to the prompt, and the dialogs behind the dialog seam (see
// dialogRT.h).
#include "runtime/dialogmenus/dialogRT.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/seams/seams_pending.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

// The system font at its size: what prompts are measured in.
constexpr int16_t kSystemFontSize = 12;
// Only the fallback in bestbuttonwidth adds this; a width measured by the theme is taken as it
// comes.
constexpr int16_t kButtonSides = 24;  // a push button's room beside its title

// The resources' layouts for a one-line prompt.
constexpr AnswerLayout kAnswerLayout = {
    420,
    112,
    {{326, 72, 396, 92}, {246, 72, 316, 92}, {166, 72, 236, 92}, {24, 24, 396, 40}},
};
// Boxes read left, top, right, bottom, unlike a QuickDraw Rect, which starts with top. The buttons
// run from the right edge: OK at 326, Cancel at 246, with 10 pixels between them.
constexpr AskLayout kAskLayout = {
    420,
    132,
    {{326, 92, 396, 112}, {246, 92, 316, 112}, {24, 16, 396, 32}, {24, 44, 396, 60}},
};

void down(ItemBox* b, int16_t d) {
    b->top = int16_t(b->top + d);
    b->bottom = int16_t(b->bottom + d);
}

}  // namespace

// Returns a copy, so adjustanswer can stretch it for one dialog and the next still starts from the
// one-line layout.
AnswerLayout answerlayout() {
    return kAnswerLayout;
}

AskLayout asklayout() {
    return kAskLayout;
}

int16_t getlines(const uint8_t* text, size_t length, int16_t width) {
    if (length == 0) return 1;
    int16_t widths[256] = {};
    if (CharWidthsIn(GetSysFont(), kSystemFontSize, 0, widths) != 0) return 1;
    const int32_t room = std::max<int32_t>(1, width - 4);  // 2 pixels in on each side
    int32_t lines = 1, used = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] == '\r') {
            lines++, used = 0, i++;
            continue;
        }
        // The next word with the spaces before it.
        size_t j = i;
        int32_t w = 0;
        while (j < length && text[j] == ' ') w += widths[text[j++]];
        const size_t word = j;
        int32_t ww = 0;
        while (j < length && text[j] != ' ' && text[j] != '\r') ww += widths[text[j++]];
        // A break is made only on a line that already holds something, so a word too wide for any
        // line does not leave an empty line before it.
        if (used > 0 && used + w + ww > room) {
            lines++, used = 0;
            w = 0;  // the spaces at the break are not shown
        }
        if (ww > room) {
            // A word wider than the line breaks where it must.
            for (size_t k = word; k < j; k++) {
                // The test for used > 0 lets a character wider than the room still take its place.
                // A word of 25 characters of 10 pixels with 100 of room gives lines of 10, 10 and
                // 5, and the next word continues after 50 pixels.
                if (used + widths[text[k]] > room && used > 0) lines++, used = 0;
                used += widths[text[k]];
            }
        } else {
            used += w + ww;
        }
        i = j;
    }
    return int16_t(std::min<int32_t>(lines, INT16_MAX));
}

// Changes the layout in place, so it must be given a fresh one; a second call would add the growth
// again. Five lines give 4 extra and 64 pixels: the height goes from 112 to 176, the button tops
// from 72 to 136 and the prompt's bottom from 40 to 104.
void adjustanswer(AnswerLayout* d, const uint8_t* prompt, size_t length) {
    ItemBox& p = d->items[3];
    const int16_t count = getlines(prompt, std::min<size_t>(length, 255), int16_t(p.right - p.left));
    if (count <= 1) return;
    const int16_t extra = count > kDialogMaxLines ? int16_t(kDialogMaxLines - 1) : int16_t(count - 1);
    const int16_t grow = int16_t(kDialogLineHeight * extra);
    d->height = int16_t(d->height + grow);
    for (int i = 0; i < 3; i++) down(&d->items[i], grow);
    p.bottom = int16_t(p.bottom + grow);
}

// Works in place on a fresh layout, like adjustanswer. A prompt of 3 lines and an answer of 2 add
// 48 pixels: the height goes from 132 to 180, the answer box from 44-60 to 76-108 and the button
// tops from 92 to 140.
void adjustask(AskLayout* d, const uint8_t* prompt, size_t plength, const uint8_t* answer, size_t alength) {
    ItemBox& p = d->items[2];
    ItemBox& a = d->items[3];
    int16_t t = getlines(prompt, std::min<size_t>(plength, 255), int16_t(p.right - p.left));
    int16_t u = getlines(answer, std::min<size_t>(alength, 255), int16_t(a.right - a.left));
    // The prompt has first claim on the 14 lines but leaves one for the answer, so there is always
    // a line to type on.
    if (t > kDialogMaxLines - 1) {
        t = kDialogMaxLines - 1;
        u = std::min<int16_t>(u, 1);
    } else {
        u = std::min<int16_t>(u, int16_t(kDialogMaxLines - t));
    }
    if (t <= 1 && u <= 1) return;
    d->height = int16_t(d->height + (t + u - 2) * kDialogLineHeight);
    if (t > 1) {
        const int16_t dt = int16_t((t - 1) * kDialogLineHeight);
        down(&d->items[0], dt);
        down(&d->items[1], dt);
        down(&a, dt);
        p.bottom = int16_t(p.bottom + dt);
    }
    // The prompt's growth has already moved the answer box down, so here only its bottom moves,
    // and the buttons move a second time.
    if (u > 1) {
        const int16_t du = int16_t((u - 1) * kDialogLineHeight);
        a.bottom = int16_t(a.bottom + du);
        down(&d->items[0], du);
        down(&d->items[1], du);
    }
}

int16_t bestbuttonwidth(ConstStr255Param title) {
    // On a display the button is the theme's, measured as it draws itself; on the terminal the title
    // in the system font with the button's sides.
    int32_t w = DialogButtonWidth(toplatform(title));
    // Zero or less means that no theme measured the button. If the font cannot be measured either,
    // only the 24 pixels of sides remain and the clamp below raises them to 70.
    if (w <= 0) {
        int16_t widths[256] = {};
        if (CharWidthsIn(GetSysFont(), kSystemFontSize, 0, widths) == 0)
            for (int i = 1; i <= title[0]; i++) w += widths[title[i]];
        w += kButtonSides;
    }
    return int16_t(std::clamp<int32_t>(w, kDialogMinButton, INT16_MAX));
}

// The subtracted constants are the layout's margins, 24 on each side, and 10 for each gap between
// buttons: 48, 58 or 68. Widths that already fit are left alone. Otherwise the buttons wider than
// an equal share give up the excess, and narrower ones keep their width.
void answerbuttons(int16_t w, int16_t count, int16_t wanted[3]) {
    int32_t w1 = wanted[0], w2 = wanted[1], w3 = wanted[2];
    const auto atleast = [](int32_t x) { return std::max<int32_t>(kDialogMinButton, x); };
    if (count <= 1) {
        w1 = std::min<int32_t>(w1, w - 48);
    } else if (count == 2) {
        const int32_t room = w - 58, excess = w1 + w2 - room;
        if (excess > 0) {
            const int32_t half = room / 2;
            if (half >= w1) {
                w2 -= excess;
            } else if (half < w2) {
                // Both buttons exceed half the room. In a 420 window the room is 362; wanted
                // widths of 200 and 220 are 58 over, so the first loses 26 (200 * 29 / 220, cut to
                // a whole number) and becomes 174, and the second takes the remaining 188.
                w1 = atleast(w1 - int32_t(double(w1) * (double(excess) * 0.5) / double(w2)));
                w2 = atleast(room - w1);
            } else {
                w1 -= excess;
            }
        }
    } else {
        const int32_t room = w - 68, excess = w1 + w2 + w3 - room, third = room / 3;
        if (excess > 0) {
            const bool b1 = w1 > third, b2 = w2 > third, b3 = w3 > third;
            if (b1 && b2 && b3) {
                w1 = atleast(w1 - excess / 3);
                w2 = atleast(w2 - excess / 3);
                // The last button takes what is left, which absorbs the rounding of the divisions.
                // With 352 of room, 150, 140 and 130 are 68 over and become 128, 118 and 106.
                w3 = room - w1 - w2;
            } else if (b1 && b2) {
                w1 = atleast(w1 - excess / 2);
                w2 = room - w3 - w1;
            } else if (b1 && b3) {
                w1 = atleast(w1 - excess / 2);
                w3 = room - w2 - w1;
            } else if (b1) {
                w1 -= excess;
            } else if (b2 && b3) {
                w2 = atleast(w2 - excess / 2);
                w3 = room - w1 - w2;
            } else if (b2) {
                w2 = room - w1 - w3;
            } else {
                w3 = room - w1 - w2;
            }
        }
    }
    wanted[0] = int16_t(w1), wanted[1] = int16_t(w2), wanted[2] = int16_t(w3);
}

std::string toplatform(const uint8_t* bytes, size_t length) {
    std::string s = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, bytes, length);
    // Done after the conversion, which is sound because a return byte never occurs inside a
    // multi-byte UTF-8 character.
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

std::string toplatform(ConstStr255Param s) {
    return toplatform(s + 1, s[0]);
}

std::string fromplatform(const std::string& utf8) {
    std::string s = TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman,
                                reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    std::replace(s.begin(), s.end(), '\n', '\r');
    return s;
}

namespace {

// The runtime's dialogs: the platform's (on the terminal without a display). The project chooser stays
// the platform's open dialog, whose headless answers tests script.
class RuntimeDialogs final : public DialogSeam {
  public:
    // The project chooser starts in the defaultFolder when one is set, and offers folders and project
    // files only, unless the Option key is down, when it offers every file.
    int16_t myNavGetProjectDialogReply(const std::string& prompt, std::string* path) override {
        Chooser c;
        c.prompt = prompt;
        if (const Handle folder = mainglobals.appshell.defaultfolder; HandleIsLive(folder))
            c.startfolder.assign(reinterpret_cast<const char*>(HandlePtr(folder)),
                                 size_t(GetHandleSize(folder)));
        // Option counts when held in the event being handled, or now.
        if (((uint16_t(mainglobals.appshell.theevent.modifiers) | GetCurrentKeyModifiers()) & optionKey) == 0)
            c.accept = isprojectfile;
        return NavChooseFile(c, path);
    }
    int16_t myNavPutProjectDialogReply(const std::string& prompt, const std::string& name,
                                       std::string* path) override {
        Chooser c;
        c.kind = ChooserKind::save;
        c.prompt = prompt;
        c.defaultname = name;
        // Any failure of the chooser, not just a cancel, reaches the caller as kUserCanceled.
        return RunChooser(c, path) == 0 ? 0 : kUserCanceled;
    }
    void domessage(int16_t list, int16_t item, ConstStr255Param param) override {
        // Without a display the message is printed and nothing waits for a button.
        if (toolbox().headless()) {
            printmessageitem(list, item, param);
            return;
        }
        Str255 text;
        GetIndString(text, list, item);
        std::string line = toplatform(text);
        // The marker is looked for once, before the parameter goes in, so a "^0" within the
        // parameter stays as text. A null parameter just removes the marker.
        const size_t at = line.find("^0");
        if (at != std::string::npos) line.replace(at, 2, param ? toplatform(param) : std::string());
        ButtonDialog d;
        d.prompt = line;
        d.buttons[0] = "OK";
        d.icon = kDialogIconCaution;
        RunButtonDialog(d);
    }
    // The return value is always 0; the button pressed, a cancel included, is told only through
    // *item.
    int16_t buttondialog(const ButtonDialog& dialog, int16_t* item) override {
        *item = RunButtonDialog(dialog);
        return 0;
    }
    int16_t askdialog(const AskDialog& dialog, int16_t* item, std::string* answer) override {
        *item = RunAskDialog(dialog, answer);
        return 0;
    }
    int16_t choose(const Chooser& chooser, std::string* path) override {
        return RunChooser(chooser, path) == 0 ? 0 : kUserCanceled;
    }
};
RuntimeDialogs gRuntimeDialogs;

}  // namespace

// The tests run from cheap to costly: folder, file type, name extension, and only then the file's
// contents.
bool isprojectfile(const std::string& path) {
    FSRef ref{};
    Boolean folder = false;
    const bool there = FSPathMakeRef(path.c_str(), &ref, &folder) == noErr;
    if (there && folder) return true;
    const size_t slash = path.rfind('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    FileInfo info{};
    // A type set on the file wins over one derived from its name; a path that does not exist is
    // judged by name alone.
    const OSType type = there && FSGetFinderInfo(&ref, &info) == noErr && info.fileType
                            ? info.fileType
                            : FSTypeForName(leaf.c_str());
    if (std::find(std::begin(kProjectFileTypes), std::end(kProjectFileTypes), type) !=
        std::end(kProjectFileTypes))
        return true;
    const size_t dot = leaf.rfind('.');
    // The commas force a whole-word match in the list: "Game.TV45" becomes ",tv45," and is found,
    // while "Game.tv4" becomes ",tv4," and is not.
    std::string extension = dot == std::string::npos ? std::string() : "," + leaf.substr(dot + 1) + ",";
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!extension.empty() && std::strstr(kProjectExtensions, extension.c_str()) != nullptr) return true;
    // Files here carry no type unless a program gave them one: a project made without a project
    // extension is known by its header.
    uint8_t head[kStarHeadSize];
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the header fails the read and is no project.
    if (!there || !in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    in.seekg(0, std::ios::end);
    return starheadisproject(head, int64_t(in.tellg()));
}

DialogSeam& runtimedialogs() {
    return gRuntimeDialogs;
}

// The cursor passes the whole line even when only 255 bytes are copied, so the cut tail does not
// return as another line. For "ab\rcd" the first call gives "ab" and true; after the caller's step
// over the return, the second gives "cd" and false. Without that step every further call would
// give an empty line and true.
bool collectoreturn(const uint8_t** cursor, StringPtr line, bool* overflow) {
    const uint8_t* p = *cursor;
    size_t n = 0;
    while (p[n] != '\r' && p[n] != 0) n++;
    if (overflow) *overflow = n > 255;
    if (line) {
        line[0] = uint8_t(std::min<size_t>(n, 255));
        std::memcpy(line + 1, p, line[0]);
    }
    *cursor = p + n;
    return p[n] == '\r';
}

namespace {

// The baseline is an offset up from the text's bottom edge, normally negative. With the pen at v
// 100, a height of 16 and a baseline of -4, the box runs from 88 to 104. The pen state is put back
// whether or not the drawing succeeds.
OSStatus themestring(ConstStr255Param text, ThemeFontID font, bool active) {
    Point size{};
    int16_t baseline = 0;
    if (const OSStatus err = GetThemeTextDimensions(text, font, &size, &baseline)) return err;
    PenState pen;
    GetPenState(&pen);
    const Point at = pen.pnLoc;
    const Rect box{int16_t(at.v - baseline - size.v), int16_t(at.h - 1), int16_t(at.v - baseline),
                   int16_t(at.h + size.h - 1)};
    const OSStatus err = DrawThemeTextBox(text, font, active, &box, 0);
    SetPenState(&pen);
    return err;
}

}  // namespace

OSStatus DrawThemePascalString(ConstStr255Param text, ThemeFontID font) {
    GrafPtr port = 0;
    GetPort(&port);
    const WindowRef window = port ? windowseam().GetWindowFromPort(port) : 0;
    // A port that belongs to no window draws as inactive.
    return themestring(text, font, window && windowseam().IsWindowHilited(window));
}

OSStatus PSThemeTextBox(ConstStr255Param text, ThemeFontID font) {
    return themestring(text, font, true);
}
