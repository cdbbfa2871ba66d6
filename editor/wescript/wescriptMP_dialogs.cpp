// The script window's settings dialogs (see wescriptMP_dialogs.h): the text attributes dialog with
// its font, size and indentation pop-ups, and the colour dialog with its eighteen swatches.
#include "editor/wescript/wescriptMP_dialogs.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/screenMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "editor/wescript/wescriptMP_fonts.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/quickdraw/FontFamilies.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pellamy {

namespace {

// Offered in the pop-ups as decimal text, which chosennumber turns back into a number.
constexpr int16_t kScriptSizes[] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24};

// The first byte of a Pascal string is its length, and the characters follow it.
std::string pstring(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A 16-bit number under its key of the editor's preferences (written when the number can be made).
void writenumber(const char* key, int16_t value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    // Both objects come from Create calls and so are released here. The value is not flushed; the
    // caller synchronizes once after its last write.
    if (CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt16Type, &value)) {
        CFPreferencesSetAppValue(k, v, editorprefsdomain());
        CFRelease(v);
    }
    CFRelease(k);
}

// The pop-ups match fonts by name, so a family number has to be turned into its name before it can
// be shown as the current choice.
std::string fontname(int16_t family) {
    Str255 name{};
    GetFontName(family, name);
    return pstring(name);
}

// The global font's name as the shell keeps it (a handle of its characters).
std::string globalfontname() {
    // Without a live handle the name is empty, and the font pop-up then shows its first line. The
    // cap of 255 is the longest Pascal string.
    const Handle h = editorglobals.shell.prefs.globalscriptfont;
    if (!HandleIsLive(h)) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)),
                       size_t(std::min<Size>(GetHandleSize(h), 255)));
}

void setglobalfontname(const std::string& name) {
    // Taken by reference so that a handle created here is kept in the shell's preferences.
    Handle& h = editorglobals.shell.prefs.globalscriptfont;
    if (!HandleIsLive(h)) h = NewHandle(0);
    if (!HandleIsLive(h)) return;
    SetHandleSize(h, Size(name.size()));
    // The size is read back to see whether the resize worked; the characters are copied only when
    // the block really has room for them.
    if (GetHandleSize(h) == Size(name.size())) std::memcpy(HandlePtr(h), name.data(), name.size());
}

// Fills a pop-up with its lines, showing the first whose text is `current` (the default item, 1, when
// none is).
void fillpopup(InfoDialog* d, int16_t n, const std::vector<std::string>& lines, const std::string& current) {
    DialogItem* it = infoitem(d, n);
    if (!it) return;
    it->lines = lines;
    it->minimum = 1;
    it->maximum = int16_t(lines.size());
    const auto at = std::find(lines.begin(), lines.end(), current);
    // Pop-up values count from 1, so a match at index 3 gives the value 4. The function chosen
    // undoes the same shift.
    it->value = at == lines.end() ? int16_t(1) : int16_t(at - lines.begin() + 1);
}

// An empty result means that no valid line is selected; the callers take it as a sign to keep the
// old setting.
std::string chosen(InfoDialog* d, int16_t n, const std::vector<std::string>& lines) {
    const int16_t v = infovalue(d, n);
    return v >= 1 && size_t(v) <= lines.size() ? lines[size_t(v - 1)] : std::string();
}

// Reads the chosen line as a decimal number, "12" giving 12, and answers the value in `was` when
// no line is chosen.
int16_t chosennumber(InfoDialog* d, int16_t n, const std::vector<std::string>& lines, int16_t was) {
    const std::string s = chosen(d, n, lines);
    return s.empty() ? was : int16_t(std::strtol(s.c_str(), nullptr, 10));
}

}  // namespace

// Returns 1 on OK, even if no value differs, and 0 on Cancel or when the dialog cannot be loaded.
// Until OK the settings live only in the dialog's items. Then the global half goes to the shell
// and the preferences, and the own half to the shared working fields, so the window concerned must
// be loaded before the call. The output flag covers the global half only.
int16_t dlogtext(bool* globalchanged) {
    *globalchanged = false;
    EditorPrefs& p = editorglobals.shell.prefs;
    ScriptSettings& own = editorglobals.script.longcode;
    InfoDialog d;
    if (!loadinfodialog(kScriptTextDialog, &d)) return 0;
    // The fonts that suit scripts (every one with the option key held), the sizes and indentations.
    const bool allfonts = (editorglobals.shell.event.modifiers & optionKey) != 0;
    std::vector<std::string> fonts, sizes, tabs;
    for (const qdfonts::Family& f : qdfonts::kFamilies) {
        Str255 name{};
        // The filter takes a Pascal string, so the name is cut at 255 bytes for the test; the list
        // itself gets the full name.
        name[0] = uint8_t(std::min<size_t>(std::strlen(f.name), 255));
        std::memcpy(name + 1, f.name, name[0]);
        if (allfonts || !extraneousfontname(name)) fonts.push_back(f.name);
    }
    for (const int16_t s : kScriptSizes) sizes.push_back(std::to_string(s));
    // Both ends are included: nine lines from 0 to 8, with indentation t at pop-up value t + 1.
    for (int16_t t = 0; t <= kScriptMaxIndent; t++) tabs.push_back(std::to_string(t));
    doradio(&d, kScriptTextGlobal, kScriptTextOwn,
            p.useglobalscriptfont ? kScriptTextGlobal : kScriptTextOwn);
    // Kept from before the dialog runs, for the comparison that decides whether the global font
    // changed.
    const std::string wasfont = globalfontname();
    fillpopup(&d, kScriptTextGlobalFont, fonts, wasfont);
    fillpopup(&d, kScriptTextGlobalSize, sizes, std::to_string(p.globalscriptsize));
    fillpopup(&d, kScriptTextGlobalTab, tabs, std::to_string(p.globalscripttab));
    fillpopup(&d, kScriptTextFont, fonts, fontname(own.font));
    fillpopup(&d, kScriptTextSize, sizes, std::to_string(own.size));
    fillpopup(&d, kScriptTextTab, tabs, std::to_string(own.indentsize));
    // The returned state is handed back right after the loop, ahead of the Cancel return, so both
    // ways out give the menu bar back.
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoOK || item == kInfoCancel) break;
        // The two radio buttons exclude each other. Changing them only affects the dialog until
        // OK.
        if (item == kScriptTextGlobal || item == kScriptTextOwn)
            doradio(&d, kScriptTextGlobal, kScriptTextOwn, item);
    }
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return 0;
    // The global settings into the shell and the editor's preferences.
    const int16_t use = getradio(&d, kScriptTextGlobal, kScriptTextOwn) == 0 ? 1 : 0;
    const std::string font = chosen(&d, kScriptTextGlobalFont, fonts);
    const int16_t size = chosennumber(&d, kScriptTextGlobalSize, sizes, p.globalscriptsize);
    const int16_t tab = std::clamp<int16_t>(chosennumber(&d, kScriptTextGlobalTab, tabs, p.globalscripttab),
                                            0, kScriptMaxIndent);
    *globalchanged = use != p.useglobalscriptfont || (!font.empty() && font != wasfont) ||
                     size != p.globalscriptsize || tab != p.globalscripttab;
    // The old values are overwritten only now, because the comparison above still needed them.
    p.useglobalscriptfont = use;
    if (!font.empty()) setglobalfontname(font);
    p.globalscriptsize = size;
    p.globalscripttab = tab;
    writenumber("Use Global Script Font", use);
    // The name is read back from the shell's handle, so the preference matches what the shell
    // holds, including when no font was chosen and the old name stayed.
    CFStringRef name =
        CFStringCreateWithCString(nullptr, globalfontname().c_str(), kCFStringEncodingMacRoman);
    if (name) {
        CFPreferencesSetAppValue(CFSTR("Global Script Font"), name, editorprefsdomain());
        CFRelease(name);
    }
    writenumber("Global Script Size", size);
    writenumber("Global Script Tab", tab);
    // One flush covers all four global settings.
    CFPreferencesAppSynchronize(editorprefsdomain());
    // The script's own settings, which its tail takes when the window is saved.
    Str255 wanted{};
    const std::string ownfont = chosen(&d, kScriptTextFont, fonts);
    wanted[0] = uint8_t(std::min<size_t>(ownfont.size(), 255));
    std::memcpy(wanted + 1, ownfont.data(), wanted[0]);
    // Starts from the present family, which therefore stays when the pop-up gave no name.
    int16_t family = own.font;
    if (!ownfont.empty()) GetFNum(wanted, &family);
    own.font = family;
    own.size = chosennumber(&d, kScriptTextSize, sizes, own.size);
    own.indentsize =
        std::clamp<int16_t>(chosennumber(&d, kScriptTextTab, tabs, own.indentsize), 0, kScriptMaxIndent);
    return 1;
}

namespace {

// The dialog's working copy. The table holds all nineteen colours although only eighteen have a
// swatch, so the last one travels along unchanged unless the defaults are loaded. It lives on the
// stack of dlogcolors, which is enough because the dialog is modal.
struct ColourRun {
    RGBColor table[kScriptColours];
    std::string titles[kScriptColourSwatches];
};

// The swatch of category n: three columns of six, a square colour well inset by 5 with its title to
// the right.
void drawswatches(const InfoDialog* d) {
    // The context is the ColourRun that dlogcolors attached before running the dialog. The colours
    // are read from it at each drawing, so a newly picked one shows the next time the swatches are
    // drawn.
    const ColourRun* run = static_cast<const ColourRun*>(d->drawcontext);
    RGBColor pen{};
    GetForeColor(&pen);
    TextFont(0);
    TextSize(12);
    for (int16_t n = 0; n < kScriptColourSwatches; n++) {
        // Item numbers count from 1 and the vector from 0, hence the - 1 below. The loop ends
        // early if the dialog has fewer items than swatches.
        if (size_t(kScriptColourFirstSwatch + n) > d->model.items.size()) break;
        const DialogRect& r = d->model.items[size_t(kScriptColourFirstSwatch + n - 1)].rect;
        const int16_t side = int16_t(r.bottom - r.top);
        // The item's height sets the side of the square. An item with left 100, top 40 and bottom
        // 60 gives a well of 100 to 120 across, inset to 105 to 115, and its title starts at 123
        // with the baseline at 51.
        Rect well{r.top, r.left, r.bottom, int16_t(r.left + side)};
        InsetRect(&well, 5, 5);
        RGBForeColor(&run->table[n]);
        PaintRect(&well);
        const RGBColor black{0, 0, 0};
        // Black serves both the frame and the title that follows; without it they would be drawn
        // in the swatch's own colour.
        RGBForeColor(&black);
        FrameRect(&well);
        MoveTo(int16_t(well.right + 8), int16_t(well.bottom - 4));
        Str255 title{};
        title[0] = uint8_t(std::min<size_t>(run->titles[n].size(), 255));
        std::memcpy(title + 1, run->titles[n].data(), title[0]);
        DrawString(title);
    }
    RGBForeColor(&pen);
}

}  // namespace

// The colour picker is placed by the desktop.
constexpr Point kNoColourPlace{int16_t(kDialogNoPlace), int16_t(kDialogNoPlace)};

// Runs on a copy of the live table, so Cancel needs no undoing. True means OK was pressed and the
// new colours are in force; open windows are not recoloured here.
bool dlogcolors() {
    EditorScriptState& s = editorglobals.script;
    InfoDialog d;
    if (!loadinfodialog(kScriptColourDialog, &d)) return false;
    ColourRun run;
    std::memcpy(run.table, s.colors, sizeof run.table);
    for (int16_t n = 0; n < kScriptColourSwatches; n++) {
        Str255 title{};
        // The string list counts from 1, so category n has string n + 1. The same title serves as
        // the label and as the prompt of the colour picker.
        editorstring(kScriptColourTitles, int16_t(n + 1), title);
        run.titles[n] = pstring(title);
        setinfotext(&d, int16_t(kScriptColourFirstSwatch + n), run.titles[n]);
    }
    d.drawing = drawswatches;
    d.drawcontext = &run;
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoOK || item == kInfoCancel) break;
        // Replaces the copy only and keeps the dialog open; the live table follows on OK.
        if (item == kScriptColourDefaults) std::memcpy(run.table, defaultColors, sizeof run.table);
        // Turns the item number back into a category. Items outside the swatches give a number out
        // of range and are ignored, while a swatch opens the picker, which works directly on the
        // copy's entry.
        const int16_t n = int16_t(item - kScriptColourFirstSwatch);
        if (n >= 0 && n < kScriptColourSwatches) GetColor(kNoColourPlace, run.titles[n], &run.table[n]);
    }
    ReEnableMenuBar(menus);
    if (item == kInfoOK) {
        // The live table is set before anything is stored, so the colours apply in this session
        // even when no handle can be made for the preference.
        std::memcpy(s.colors, run.table, sizeof s.colors);
        // The colours are kept in the runtime's preferences domain, while the text settings go to
        // the editor's.
        CFStringRef domain = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
        if (Handle bytes = NewHandle(Size(sizeof s.colors))) {
            // Stored as the raw bytes of the table, so the number and layout of its entries are
            // part of the preference's format.
            std::memcpy(HandlePtr(bytes), s.colors, sizeof s.colors);
            CFPreferencesSetAppHandleValue(CFSTR("Syntax Group Colors"), bytes, domain);
            CFPreferencesAppSynchronize(domain);
            DisposeHandle(bytes);
        }
        CFRelease(domain);
    }
    // With Command and Control both held, the live table is also written to a file. This happens
    // after Cancel as well, and then shows the unchanged colours.
    const uint16_t held = editorglobals.shell.event.modifiers;
    if ((held & cmdKey) && (held & controlKey)) DumpColors(s.colors, kScriptColours);
    return item == kInfoOK;
}

// Writes the table as source text with carriage returns as line ends. The first default entry
// becomes {0xB6B3, 0x81A4, 0x137A} after a tab. Such a line has 27 characters, well within the
// 64-byte buffer, and an empty entry closes the list.
std::string colorsettingstext(const RGBColor* table, int16_t count) {
    std::string text = "RGBColor defaultColors[] = {\r";
    for (int16_t i = 0; i < count; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "\t{0x%04X, 0x%04X, 0x%04X},\r", table[i].red, table[i].green,
                      table[i].blue);
        text += line;
    }
    return text + "\t{}\r};\r";
}

// Gives up silently when HOME is unset or empty or the file cannot be opened. An existing file of
// that name is replaced.
void DumpColors(const RGBColor* table, int16_t count) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return;
    const std::string path = std::string(home) + "/Desktop/colorsettings.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const std::string text = colorsettingstext(table, count);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace pellamy
