// The gtk backend: one GtkWindow per shown window, its decorations and type hint from the window's
// kind and class (a palette is a utility window kept above, a modal one a modal dialog). The card is
// drawn by the runtime into the window's backing surface; the draw signal only paints that surface
// (it never runs scripts) and invalidation is queue_draw_area. GDK events are converted into event
// records that wait here until the main loop asks for them; the loop's ticks turn the GLib main
// context with g_main_context_iteration, sleeping at most the loop's sleep time. The open dialog is a
// modal GtkFileChooserDialog.
//
// This file is the gtk module (kGtkModuleName), a shared object of its own that links the toolkit:
// the program loads it only when a display is asked for (GtkModule.cpp) and it calls the toolbox's
// registries in the program that loaded it.
#include "platform/events/Events.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Controls_gtk.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/HelpTags.h"
#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/PeoplePicker.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kPaletteKind = 115;

// MacRoman's upper half as Unicode code points, for titles.
constexpr uint16_t kMacRomanHigh[128] = {
    0xC4,   0xC5,   0xC7,   0xC9,   0xD1,   0xD6,   0xDC,   0xE1,   0xE0,   0xE2,   0xE4, 0xE3,   0xE5,
    0xE7,   0xE9,   0xE8,   0xEA,   0xEB,   0xED,   0xEC,   0xEE,   0xEF,   0xF1,   0xF3, 0xF2,   0xF4,
    0xF6,   0xF5,   0xFA,   0xF9,   0xFB,   0xFC,   0x2020, 0xB0,   0xA2,   0xA3,   0xA7, 0x2022, 0xB6,
    0xDF,   0xAE,   0xA9,   0x2122, 0xB4,   0xA8,   0x2260, 0xC6,   0xD8,   0x221E, 0xB1, 0x2264, 0x2265,
    0xA5,   0xB5,   0x2202, 0x2211, 0x220F, 0x3C0,  0x222B, 0xAA,   0xBA,   0x3A9,  0xE6, 0xF8,   0xBF,
    0xA1,   0xAC,   0x221A, 0x192,  0x2248, 0x2206, 0xAB,   0xBB,   0x2026, 0xA0,   0xC0, 0xC3,   0xD5,
    0x152,  0x153,  0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0xF7,   0x25CA, 0xFF, 0x178,  0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0xB7,   0x201A, 0x201E, 0x2030, 0xC2, 0xCA,   0xC1,
    0xCB,   0xC8,   0xCD,   0xCE,   0xCF,   0xCC,   0xD3,   0xD4,   0xF8FF, 0xD2,   0xDA, 0xDB,   0xD9,
    0x131,  0x2C6,  0x2DC,  0xAF,   0x2D8,  0x2D9,  0x2DA,  0xB8,   0x2DD,  0x2DB,  0x2C7};

std::string toutf8(const std::string& macroman) {
    std::string out;
    for (unsigned char c : macroman) {
        const uint32_t u = c < 0x80 ? c : kMacRomanHigh[c - 0x80];
        char buffer[6];
        const int n = g_unichar_to_utf8(gunichar(u), buffer);
        out.append(buffer, size_t(n));
    }
    return out;
}

// The keys the desktop names rather than types: the character each gives the runtime's key handling
// and the keyboard's virtual key code that goes with it.
struct NamedKey {
    guint keyval;
    uint8_t character;
    uint8_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {GDK_KEY_Return, kReturnCharacter, 0x24},
    {GDK_KEY_KP_Enter, kEnterCharacter, 0x4C},
    {GDK_KEY_BackSpace, kBackspaceCharacter, 0x33},
    {GDK_KEY_Tab, kTabCharacter, 0x30},
    {GDK_KEY_Escape, kEscapeCharacter, 0x35},
    {GDK_KEY_Left, kLeftArrowCharacter, 0x7B},
    {GDK_KEY_Right, kRightArrowCharacter, 0x7C},
    {GDK_KEY_Up, kUpArrowCharacter, 0x7E},
    {GDK_KEY_Down, kDownArrowCharacter, 0x7D},
    {GDK_KEY_Home, kHomeCharacter, 0x73},
    {GDK_KEY_End, kEndCharacter, 0x77},
    {GDK_KEY_Page_Up, kPageUpCharacter, 0x74},
    {GDK_KEY_Page_Down, kPageDownCharacter, 0x79},
    {GDK_KEY_Help, kHelpCharacter, 0x72},
    {GDK_KEY_Delete, kForwardDeleteCharacter, 0x75},
};
// The keys that stand for a named key: the keypad's navigation keys (with Num Lock off) are the keys
// they show, shift-Tab is Tab, and Insert, where the Help key sits on other keyboards, is Help.
constexpr std::pair<guint, guint> kSameKeys[] = {
    {GDK_KEY_ISO_Left_Tab, GDK_KEY_Tab},   {GDK_KEY_Insert, GDK_KEY_Help},
    {GDK_KEY_KP_Left, GDK_KEY_Left},       {GDK_KEY_KP_Right, GDK_KEY_Right},
    {GDK_KEY_KP_Up, GDK_KEY_Up},           {GDK_KEY_KP_Down, GDK_KEY_Down},
    {GDK_KEY_KP_Home, GDK_KEY_Home},       {GDK_KEY_KP_End, GDK_KEY_End},
    {GDK_KEY_KP_Page_Up, GDK_KEY_Page_Up}, {GDK_KEY_KP_Page_Down, GDK_KEY_Page_Down},
    {GDK_KEY_KP_Insert, GDK_KEY_Help},     {GDK_KEY_KP_Delete, GDK_KEY_Delete},
};

// The character and key code of a named key or a function key (F1 to F19, which type
// kFunctionKeyCharacter with their codes); false for a key of neither kind.
bool namedkey(guint keyval, uint8_t* character, uint8_t* code) {
    for (const auto& [key, same] : kSameKeys)
        if (key == keyval) keyval = same;
    for (const NamedKey& k : kNamedKeys)
        if (k.keyval == keyval) {
            *character = k.character, *code = k.code;
            return true;
        }
    if (keyval >= GDK_KEY_F1 && keyval < GDK_KEY_F1 + std::size(kFunctionKeyCodes)) {
        *character = kFunctionKeyCharacter, *code = kFunctionKeyCodes[keyval - GDK_KEY_F1];
        return true;
    }
    return false;
}

// A Unicode character back to MacRoman (0 when it has none).
uint8_t tomacroman(gunichar u) {
    if (u < 0x80) return uint8_t(u);
    for (int i = 0; i < 128; i++)
        if (kMacRomanHigh[i] == u) return uint8_t(0x80 + i);
    return 0;
}

uint16_t modifiersof(guint state) {
    uint16_t m = 0;
    if (state & GDK_SHIFT_MASK) m |= shiftKey;
    if (state & GDK_CONTROL_MASK) m |= cmdKey;  // the command key of the desktop is Control here
    if (state & GDK_MOD1_MASK) m |= optionKey;
    return m;
}

// One frame of an animated theme cursor, drawn: the watch's hand, the spinning cursor's darkest
// spoke and the ball's colours turn an eighth of a circle a frame. The hot spot is the centre.
GdkCursor* animatedcursor(GdkDisplay* display, int32_t cursor, int32_t frame) {
    constexpr int side = 32;
    constexpr double c = side / 2.0, r = 11.0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    const double turn = frame * 2 * G_PI / kAnimatedCursorFrames;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (cursor == kThemeSpinningCursor) {
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < kAnimatedCursorFrames; i++) {
            // The spoke at the frame is black, the ones behind it fade.
            const int behind = (frame - i + kAnimatedCursorFrames) % kAnimatedCursorFrames;
            const double a = i * 2 * G_PI / kAnimatedCursorFrames - G_PI / 2;
            cairo_set_source_rgba(cr, 0, 0, 0, 1.0 - behind * 0.11);
            cairo_move_to(cr, c + 5 * std::cos(a), c + 5 * std::sin(a));
            cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
            cairo_stroke(cr);
        }
    } else if (cursor == kThemeBallCursor) {
        constexpr double colours[4][3] = {
            {0.9, 0.2, 0.2}, {0.95, 0.8, 0.1}, {0.2, 0.7, 0.3}, {0.2, 0.4, 0.9}};
        for (int q = 0; q < 4; q++) {
            cairo_move_to(cr, c, c);
            cairo_arc(cr, c, c, r, turn + q * G_PI / 2, turn + (q + 1) * G_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, colours[q][0], colours[q][1], colours[q][2]);
            cairo_fill(cr);
        }
        cairo_arc(cr, c, c, r, 0, 2 * G_PI);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {  // the watch
        cairo_arc(cr, c, c, r, 0, 2 * G_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        const double a = turn - G_PI / 2;
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + (r - 3) * std::cos(a), c + (r - 3) * std::sin(a));
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    GdkCursor* made = gdk_cursor_new_from_surface(display, surface, c, c);
    cairo_surface_destroy(surface);
    return made;
}

// The source of the main context that fires the due Time Manager tasks: its wait is the time until
// the first armed task is due, so the context sleeps no longer than that.
gboolean timetasksprepare(GSource*, gint* timeout) {
    const int64_t wait = TimeTaskWait();
    *timeout = wait < 0 ? -1 : gint(std::min<int64_t>((wait + 999) / 1000, G_MAXINT));
    return wait == 0;
}
gboolean timetaskscheck(GSource*) {
    return TimeTaskWait() == 0;
}
gboolean timetasksdispatch(GSource*, GSourceFunc, gpointer) {
    RunTimeTasks();
    return G_SOURCE_CONTINUE;
}
GSourceFuncs timetaskfuncs = {timetasksprepare, timetaskscheck, timetasksdispatch, nullptr, nullptr, nullptr};

class GtkBackend;
struct Link {
    GtkBackend* backend;
    WindowRef ref;
    // The window's input method, whether a composition runs, and the key it is filtering (its code and
    // modifiers go with text it commits outside a composition, which is ordinary typing).
    GtkIMContext* im = nullptr;
    bool composing = false;
    uint32_t keycode = 0;
    guint keystate = 0;
};

gboolean ondraw(GtkWidget*, cairo_t* cr, gpointer p);
// The key a menu item's command character names, for its label: the arrows by their keys, any other
// character by its lower case.
guint keyvalof(uint8_t key) {
    switch (key) {
    case kLeftArrowCharacter:
        return GDK_KEY_Left;
    case kRightArrowCharacter:
        return GDK_KEY_Right;
    case kUpArrowCharacter:
        return GDK_KEY_Up;
    case kDownArrowCharacter:
        return GDK_KEY_Down;
    default:
        return gdk_unicode_to_keyval(gunichar(g_ascii_tolower(char(key))));
    }
}

gboolean onpress(GtkWidget*, GdkEventButton* e, gpointer p);
gboolean onrelease(GtkWidget*, GdkEventButton* e, gpointer p);
gboolean onmotion(GtkWidget*, GdkEventMotion* e, gpointer p);
gboolean onleave(GtkWidget*, GdkEventCrossing* e, gpointer p);
gboolean onquerytooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tip, gpointer p);
gboolean onscroll(GtkWidget*, GdkEventScroll* e, gpointer p);
gboolean ongesture(GtkWidget*, GdkEvent* e, gpointer p);
gboolean ondrawtip(GtkWidget*, cairo_t* cr, gpointer);
gboolean onkey(GtkWidget*, GdkEventKey* e, gpointer p);
gboolean ondelete(GtkWidget*, GdkEvent*, gpointer p);
gboolean onwindowstate(GtkWidget* widget, GdkEventWindowState* e, gpointer p);
gboolean onconfigure(GtkWidget*, GdkEventConfigure* e, gpointer p);
gboolean onfocusin(GtkWidget*, GdkEventFocus*, gpointer p);
gboolean onfocusout(GtkWidget*, GdkEventFocus*, gpointer p);
void onpreeditchanged(GtkIMContext* im, gpointer p);
void oncommit(GtkIMContext* im, gchar* text, gpointer p);
void onpreeditend(GtkIMContext* im, gpointer p);

// The parts of a shown window: its drawing area (the card), the menu bar above it and the bar's
// holder, which clips the bar to the window's width instead of widening the window to the bar's;
// `shaped` once the window's own definition gave it its shape (it then shows no bar).
struct Parts {
    GtkWidget* area;
    GtkWidget* menubar;
    GtkWidget* barholder;
    bool shaped = false;
};

class GtkBackend : public ToolboxBackend {
  public:
    std::map<WindowRef, GtkWidget*> windows;
    std::map<WindowRef, Parts> parts;
    std::deque<EventRecord> pending;
    std::deque<PreeditUpdate> preedits;
    bool inputwindow = false;  // the input methods compose in their own window (useinputwindow)
    // The last button press, for handing a drag over to the window manager.
    guint pressbutton = 0;
    gint pressx = 0, pressy = 0;
    guint32 presstime = 0;
    // The lines of smooth scrolling not yet posted (less than one each way).
    double smoothx = 0, smoothy = 0;
    // The touchpad gesture under way: a swipe's travel so far, and a pinch's scale at its last record.
    double swipex = 0, swipey = 0, pinchscale = 1;
    // Our own last move or resize of each window: configure events that come before the window reaches
    // it are its steps, not the user's. The window manager may answer elsewhere than asked (a frame held
    // on the screen puts the window a pixel lower), so the answer is the run of configure events that
    // begins with the first one after the request (or, for a window not mapped yet, with its map) and
    // lasts kOwnMoveMicros from there: a loaded machine hands the program the whole answer late, but
    // together. `asked` is when the request was made, `since` when its answer began (0 until then); an
    // answer that has not begun kAnswerMicros after the request is none of it. `waitmap` holds the answer
    // back until the window maps.
    struct Request {
        Rect bounds;
        gint64 asked;
        gint64 since;
        bool waitmap;
    };
    std::map<WindowRef, Request> requested;
    // Each window's place and size as its last configure event gave them (the frame's, its menu bar
    // included): a request of just that place is answered by nothing.
    struct Placed {
        int x, y, width, height;
    };
    std::map<WindowRef, Placed> placed;
    // Whether one of our windows has the keyboard focus (the program is in front); suspend and resume
    // events follow it. Focus passing between two of our windows is no switch: the loss is only
    // believed once the main loop is idle again and no window of ours has the focus. Our windows are
    // all the program's toplevels, the message box and dialogs among them, not only the card windows:
    // a window manager that gives a newly shown message box the focus takes it from the palette.
    bool front = true;
    bool checkpending = false;

    void postswitch(bool resume) {
        front = resume;
        pending.push_back(EventRecord{osEvt, suspendResumeMessage | (resume ? resumeFlag : 0u), TickCount(),
                                      Point{0, 0}, 0});
    }
    void focusgained() {
        if (!front) postswitch(true);
    }
    static bool anyactive() {
        GList* all = gtk_window_list_toplevels();
        bool active = false;
        for (GList* i = all; i && !active; i = i->next) active = gtk_window_is_active(GTK_WINDOW(i->data));
        g_list_free(all);
        return active;
    }
    // A window that is not a card window (the message box) took the focus while the program was
    // behind: it is in front again.
    void noteactive() {
        if (!front && anyactive()) postswitch(true);
    }
    void focuslost() {
        if (checkpending) return;
        checkpending = true;
        g_idle_add(
            [](gpointer data) -> gboolean {
                GtkBackend* b = static_cast<GtkBackend*>(data);
                b->checkpending = false;
                if (!anyactive() && b->front) b->postswitch(false);
                return G_SOURCE_REMOVE;
            },
            this);
    }
    static constexpr gint64 kOwnMoveMicros = 500000;
    static constexpr gint64 kAnswerMicros = 10000000;

    bool headless() const override { return false; }
    void controlchanged(uint32_t control) override { ControlChangedGtk(control); }
    void controldisposed(uint32_t control) override { ControlDisposedGtk(control); }
    void keyboardfocus(WindowRef window, uint32_t control) override { KeyboardFocusGtk(window, control); }
    bool infront() const override { return front; }
    bool hasfocus(WindowRef ref) const override {
        const auto it = windows.find(ref);
        return it != windows.end() && gtk_window_is_active(GTK_WINDOW(it->second));
    }
    int16_t buttondialog(const ButtonDialog& d) override { return RunButtonDialogGtk(d); }
    int16_t dialogbuttonwidth(const std::string& title) override { return DialogButtonWidthGtk(title); }
    int16_t askdialog(const AskDialog& d, std::string* answer) override { return RunAskDialogGtk(d, answer); }
    bool drawndialog(const DrawnDialog& d) override { return RunDrawnDialogGtk(d); }
    bool showaboutbox(const AboutBox& box) override {
        ShowAboutBoxGtk(box);
        return true;
    }
    int16_t hideaboutboxes() override { return HideAboutBoxesGtk(); }
    int16_t listdialog(const ListDialog& d, std::vector<int32_t>* selected) override {
        return RunListDialogGtk(d, selected);
    }
    int16_t chooser(const Chooser& c, ChooserAnswer* answer) override { return RunChooserGtk(c, answer); }
    bool colourpicker(Point where, const std::string& prompt, RGBColor* colour) override {
        return GetColorGtk(where, prompt, colour);
    }
    uint32_t showsheet(const ButtonDialog& d) override { return ShowSheetGtk(d); }
    void addrecentdocument(const std::string& path) override {
        if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
            gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
            g_free(uri);
        }
    }
    bool showpeoplepicker(const ABPickerContents& contents, const Rect& frame, int32_t group,
                          const std::vector<int32_t>& people) override {
        ShowPeoplePickerGtk(contents, frame, group, people);
        return true;
    }
    void hidepeoplepicker() override { HidePeoplePickerGtk(); }
    bool takesheetchoice(uint32_t* sheet, int16_t* item) override { return TakeSheetChoiceGtk(sheet, item); }
    void closesheet(uint32_t sheet) override { CloseSheetGtk(sheet); }
    bool presssheetitem(uint32_t sheet, int16_t item) override { return PressSheetItemGtk(sheet, item); }
    void showmessagewindow(bool show) override {
        if (show)
            ShowMessageWindowGtk();
        else
            HideMessageWindowGtk();
    }
    bool messagewindowvisible() override { return MessageWindowVisibleGtk(); }
    void setmessagewindowtext(const std::string& text, int caret) override {
        SetMessageWindowTextGtk(text, caret);
    }
    std::string messagewindowtext() override { return MessageWindowTextGtk(); }
    void setmessagewindowstatus(const std::string& text) override { SetMessageWindowStatusGtk(text); }
    std::string messagewindowstatus() override { return MessageWindowStatusGtk(); }
    bool takemessagewindowline(std::string* line) override { return TakeMessageWindowLineGtk(line); }
    void selectmessagewindowtext(int start, int end) override { SelectMessageWindowTextGtk(start, end); }
    void messagewindowkey(const std::string& key) override { MessageWindowKeyGtk(key); }
    bool messagewindowbounds(int* left, int* top, int* right, int* bottom) override {
        return MessageWindowBoundsGtk(left, top, right, bottom);
    }
    void movemessagewindow(int left, int top) override { MoveMessageWindowGtk(left, top); }
    void scrapclaimed() override { ScrapClaimGtk(); }
    uint32_t scrapforeignchanges() override { return ScrapForeignChangesGtk(); }
    std::vector<std::string> scrapforeigntargets() override { return ScrapForeignTargetsGtk(); }
    bool scrapforeigndata(const std::string& target, std::string* bytes) override {
        return ScrapForeignDataGtk(target, bytes);
    }
    bool desktopdrag(uint32_t drag, Point start, int16_t* result) override {
        WindowRef w = 0;
        FindWindow(start, &w);
        const auto it = parts.find(w);
        if (it == parts.end()) return false;
        return DesktopDragGtk(drag, w, it->second.area, start, pressbutton, result);
    }
    int16_t choosefile(const std::string& prompt, std::string* path) override {
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(prompt.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        int16_t result = kNavUserCanceled;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            if (char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                *path = chosen;
                g_free(chosen);
                result = 0;
            }
        }
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) gtk_main_iteration();
        return result;
    }
    void makefront(bool allwindows) override {
        const std::vector<WindowRef> order = WindowsFrontToBack();
        if (!allwindows) {
            if (!order.empty())
                if (GtkWidget* w = find(order.front())) gtk_window_present(GTK_WINDOW(w));
            return;
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it)  // from the back, so the order stays
            if (GtkWidget* w = find(*it)) gtk_window_present(GTK_WINDOW(w));
    }
    void flushevents(uint16_t mask) override {
        std::erase_if(pending,
                      [mask](const EventRecord& e) { return e.what < 16 && (mask & (1u << e.what)); });
    }
    bool cancelwaiting() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return std::any_of(pending.begin(), pending.end(),
                           [](const EventRecord& e) { return IsUserCancelEvent(&e); });
    }
    bool peekevent(uint16_t mask, EventRecord* event) override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        for (const EventRecord& e : pending)
            if (e.what < 16 && (mask & (1u << e.what))) {
                *event = e;
                return true;
            }
        return false;
    }

    void beep() override {
        if (GdkDisplay* d = gdk_display_get_default()) gdk_display_beep(d);
    }
    void attention(bool on) override {
        for (const auto& [ref, w] : windows) gtk_window_set_urgency_hint(GTK_WINDOW(w), on ? TRUE : FALSE);
    }
    // The cursor of Feedback.h on the card area of every shown window.
    void cursorchanged() override {
        for (const auto& [ref, p] : parts) showcursor(p.area);
    }
    // The tooltip of Feedback.h: an undecorated popup window whose area paints the light grey box
    // and the text in 11-pixel type, its baseline 13 pixels down and 3 in.
    GtkWidget* tipwindow = nullptr;
    void tooltipchanged() override {
        if (!ToolTipShown()) {
            if (tipwindow) gtk_widget_hide(tipwindow);
            return;
        }
        if (!tipwindow) {
            tipwindow = gtk_window_new(GTK_WINDOW_POPUP);
            gtk_window_set_accept_focus(GTK_WINDOW(tipwindow), FALSE);
            gtk_widget_set_app_paintable(tipwindow, TRUE);
            g_signal_connect(tipwindow, "draw", G_CALLBACK(ondrawtip), nullptr);
        }
        const Rect b = ToolTipBounds();
        const int width = std::max(1, b.right - b.left), height = std::max(1, b.bottom - b.top);
        gtk_widget_set_size_request(tipwindow, width, height);
        gtk_window_resize(GTK_WINDOW(tipwindow), width, height);
        gtk_window_move(GTK_WINDOW(tipwindow), b.left, b.top);
        gtk_widget_show_all(tipwindow);
        gtk_widget_queue_draw(tipwindow);
    }
    // The poof of Feedback.h: a popup window over the point, shaped to the puffs of each frame, showing
    // the frames one after another on a timer of the main loop and destroyed after the last.
    struct Poof {
        GtkWidget* window = nullptr;
        int16_t side = 0, frame = 0;
        std::vector<std::vector<uint32_t>> frames;
    };
    static void shapepoof(Poof* p) {
        const std::vector<uint32_t>& px = p->frames[size_t(p->frame)];
        cairo_region_t* shape = cairo_region_create();
        for (int y = 0; y < p->side; y++)
            for (int x = 0; x < p->side;) {
                if (px[size_t(y) * size_t(p->side) + size_t(x)] == 0xFFFFFF) {
                    x++;
                    continue;
                }
                int end = x;
                while (end < p->side && px[size_t(y) * size_t(p->side) + size_t(end)] != 0xFFFFFF) end++;
                const cairo_rectangle_int_t run{x, y, end - x, 1};
                cairo_region_union_rectangle(shape, &run);
                x = end;
            }
        gtk_widget_shape_combine_region(p->window, shape);
        cairo_region_destroy(shape);
    }
    static gboolean drawpoof(GtkWidget*, cairo_t* cr, gpointer data) {
        Poof* p = static_cast<Poof*>(data);
        std::vector<uint32_t>& px = p->frames[size_t(p->frame)];
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_RGB24, p->side, p->side, p->side * 4);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(image);
        return TRUE;
    }
    static gboolean nextpoof(gpointer data) {
        Poof* p = static_cast<Poof*>(data);
        if (++p->frame >= int16_t(p->frames.size())) {
            gtk_widget_destroy(p->window);
            delete p;
            return G_SOURCE_REMOVE;
        }
        shapepoof(p);
        gtk_widget_queue_draw(p->window);
        return G_SOURCE_CONTINUE;
    }
    void animationeffect(int32_t, Point centre, int16_t side) override {
        auto* p = new Poof;
        p->side = side;
        for (int16_t i = 0; i < kPoofFrames; i++) {
            p->frames.emplace_back();
            if (!PoofFramePixels(i, side, &p->frames.back())) {
                delete p;
                return;
            }
        }
        p->window = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_accept_focus(GTK_WINDOW(p->window), FALSE);
        GtkWidget* area = gtk_drawing_area_new();
        gtk_widget_set_size_request(area, side, side);
        gtk_container_add(GTK_CONTAINER(p->window), area);
        gtk_window_move(GTK_WINDOW(p->window), centre.h - side / 2, centre.v - side / 2);
        g_signal_connect(area, "draw", G_CALLBACK(drawpoof), p);
        shapepoof(p);
        gtk_widget_show_all(p->window);
        g_timeout_add(guint(kPoofFrameTicks * 1000 / 60), nextpoof, p);
    }
    void showcursor(GtkWidget* area) {
        GdkWindow* gw = gtk_widget_get_window(area);
        if (!gw) return;
        GdkDisplay* display = gdk_window_get_display(gw);
        GdkCursor* c = !CursorHidden() && CurrentCursorFrame() >= 0
                           ? animatedcursor(display, CurrentCursor(), CurrentCursorFrame())
                           : gdk_cursor_new_from_name(display, CurrentCursorName());
        gdk_window_set_cursor(gw, c);
        if (c) g_object_unref(c);
    }

    void windowshown(WindowRef ref, bool shown) override {
        if (!shown) {
            if (GtkWidget* w = find(ref)) gtk_widget_hide(w);
            return;
        }
        GtkWidget* w = find(ref);
        if (!w) w = make(ref);
        gtk_widget_show_all(w);
        if (auto it = parts.find(ref); it != parts.end()) showcursor(it->second.area);
        lowerbackdrop(ref);
    }
    void windowdisposed(WindowRef ref) override {
        WindowControlsGoneGtk(ref);
        requested.erase(ref);
        placed.erase(ref);
        parts.erase(ref);
        if (GtkWidget* w = find(ref)) {
            windows.erase(ref);
            gtk_widget_destroy(w);
        }
    }
    void windowmoved(WindowRef ref) override {
        GtkWidget* w = find(ref);
        if (!w) return;
        const Rect b = WindowBounds(ref);
        const int width = std::max(1, b.right - b.left), height = std::max(1, b.bottom - b.top);
        if (!(GetWindowAttributes(ref) & kWindowResizableAttribute))
            gtk_widget_set_size_request(parts[ref].area, width, height);
        const int bar = barheight(ref);
        // A window still waiting for its map keeps waiting: the manager's placing of it is still to come.
        // A shown window asked for the place it has gets no answer, and so no request to wait for.
        const auto before = requested.find(ref);
        const bool unmapped =
            !gtk_widget_get_mapped(w) || (before != requested.end() && before->second.waitmap);
        const auto at = placed.find(ref);
        if (!unmapped && at != placed.end() && at->second.x == b.left && at->second.y == b.top - bar &&
            at->second.width == width && at->second.height == height + bar)
            requested.erase(ref);
        else
            requested[ref] = Request{b, g_get_monotonic_time(), 0, unmapped};
        gtk_window_move(GTK_WINDOW(w), b.left, b.top - bar);
        gtk_window_resize(GTK_WINDOW(w), width, height + bar);
    }
    // The height of the window's menu bar while it shows one, else 0: the window's frame holds the bar
    // above the card, whose bounds the registry keeps.
    int barheight(WindowRef ref) {
        auto it = parts.find(ref);
        if (it == parts.end() || !gtk_widget_get_visible(it->second.menubar)) return 0;
        gint natural = 0;
        gtk_widget_get_preferred_height(it->second.menubar, nullptr, &natural);
        return natural;
    }
    // The bar's own width: its holder asks for none, so the window may be narrower than its menus.
    int16_t menubarwidth(WindowRef ref) override {
        auto it = parts.find(ref);
        if (it == parts.end() || !gtk_widget_get_visible(it->second.menubar)) return 0;
        gint minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(it->second.menubar, &minimum, &natural);
        return int16_t(std::clamp(std::max(minimum, natural), 0, 32767));
    }
    // The menu bar's model shown in every document window: the menus of the bar, the application menu
    // under the program's name first, while the bar holds any menu. A project without menus of its own
    // still shows the application menu, where a person finds About and Quit.
    void menubarchanged() override {
        for (auto& [ref, w] : windows) {
            auto it = parts.find(ref);
            if (it == parts.end()) continue;
            GtkWidget* bar = it->second.menubar;
            const bool was = gtk_widget_get_visible(bar);
            GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
            for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
            g_list_free(children);
            bool any = false;
            for (MenuRef m : hasbar(ref) ? MenuBarMenus() : std::vector<MenuRef>{}) {
                any = true;
                Str255 title;
                GetMenuTitle(m, title);
                std::string t(reinterpret_cast<const char*>(title + 1), title[0]);
                if (t == "\x14") t = "Tolvane";
                GtkWidget* top = gtk_menu_item_new_with_label(toutf8(t).c_str());
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), buildmenu(m, 0));
                gtk_widget_set_sensitive(top, IsMenuItemEnabled(m, 0));
                gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
            }
            if (any) {
                // The bar keeps out of the window's show-all while it is empty, and shows its menus here.
                gtk_widget_set_no_show_all(bar, FALSE);
                gtk_widget_show_all(bar);
                gtk_widget_set_no_show_all(bar, TRUE);
                gtk_widget_show(it->second.barholder);
            } else {
                gtk_widget_hide(bar);
                gtk_widget_hide(it->second.barholder);
            }
            if (was != any && IsWindowShown(ref)) windowmoved(ref);
        }
    }
    // Palettes, modal windows and the backdrop show no menu bar.
    // Floating and plain windows (tips, overlays, pop-up panels) show none either: the bar would push
    // their content below the place their bounds give it.
    bool hasbar(WindowRef ref) {
        if (auto it = parts.find(ref); it != parts.end() && it->second.shaped) return false;
        const int16_t cls = GetWindowClass(ref);
        return WindowKind(ref) != kPaletteKind && WindowKind(ref) != kBackdropWindowKind &&
               cls != kModalWindowClass && cls != kMovableModalWindowClass && cls != kFloatingWindowClass &&
               cls != kPlainWindowClass;
    }
    // The pop-up: the menu built as the bar's are, its choice taken here in a nested loop instead of
    // waiting for the main loop, put up at the point over the front window.
    int16_t popupmenu(uint32_t ref, int16_t top, int16_t left, int16_t) override {
        const std::vector<WindowRef> order = WindowsFrontToBack();
        GtkWidget* host = nullptr;
        WindowRef front = 0;
        for (WindowRef w : order)
            if (GtkWidget* g = find(w); g && gtk_widget_get_visible(g)) {
                host = g;
                front = w;
                break;
            }
        // Without a toolbox window shown, the active window of the program hosts it (a drawn dialog
        // asking for a contextual menu), placed from that window's origin on the screen.
        GtkWidget* active = nullptr;
        if (!host) {
            GList* all = gtk_window_list_toplevels();
            for (GList* l = all; l; l = l->next)
                if (gtk_window_is_active(GTK_WINDOW(l->data))) active = GTK_WIDGET(l->data);
            g_list_free(all);
            if (!active) return 0;
            host = active;
        }
        struct Wait {
            GMainLoop* loop;
            int16_t chosen;
        } wait{g_main_loop_new(nullptr, FALSE), 0};
        popupwait = &wait.chosen;
        GtkWidget* menu = buildmenu(MenuRef(ref), 0);
        popupwait = nullptr;
        g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                             // The activation of an item comes after the deactivation: quit once idle.
                             g_idle_add(
                                 [](gpointer d) -> gboolean {
                                     g_main_loop_quit(static_cast<Wait*>(d)->loop);
                                     return G_SOURCE_REMOVE;
                                 },
                                 data);
                         }),
                         &wait);
        gtk_menu_attach_to_widget(GTK_MENU(menu), host, nullptr);
        gtk_widget_show_all(menu);
        GdkWindow* gw = gtk_widget_get_window(host);
        GdkRectangle at{0, 0, 1, 1};
        if (active) {
            int x = 0, y = 0;
            if (gw) gdk_window_get_origin(gw, &x, &y);
            at.x = left - x, at.y = top - y;
        } else {
            const Rect b = WindowBounds(front);
            const int bar = barheight(front);
            at = GdkRectangle{left - b.left, top - b.top + bar, 1, 1};
        }
        if (gw) {
            // The press that asked for the menu was taken by the runtime's own tracking: the menu is
            // given that press again as its trigger, so that it can take the pointer and, from the
            // press's time, tell the release of a quick click (the menu stays up) from a release after
            // holding the button over it (the menu goes).
            GdkEvent* trigger = gtk_get_current_event();
            if (!trigger) {
                trigger = gdk_event_new(GDK_BUTTON_PRESS);
                trigger->button.window = GDK_WINDOW(g_object_ref(gw));
                trigger->button.time = presstime ? presstime : GDK_CURRENT_TIME;
                trigger->button.button = pressbutton ? pressbutton : 1;
                gdk_event_set_device(
                    trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(gw))));
            }
            gtk_menu_popup_at_rect(GTK_MENU(menu), gw, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                                   trigger);
            gdk_event_free(trigger);
        }
        g_main_loop_run(wait.loop);
        g_main_loop_unref(wait.loop);
        gtk_widget_destroy(menu);
        return wait.chosen;
    }
    // While a pop-up is built: where its items' choices go.
    int16_t* popupwait = nullptr;

    GtkWidget* buildmenu(MenuRef m, int depth) {
        GtkWidget* menu = gtk_menu_new();
        for (int16_t i = 1, n = CountMenuItems(m); i <= n; i++) {
            if (IsMenuItemSeparator(m, i)) {
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
                continue;
            }
            Str255 text;
            GetMenuItemText(m, i, text);
            const std::string label = toutf8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
            const std::string icon = GetMenuItemIconName(m, i);
            GtkWidget* item = IsMenuItemChecked(m, i) ? gtk_check_menu_item_new_with_label(label.c_str())
                              : icon.empty()          ? gtk_menu_item_new_with_label(label.c_str())
                                                      : gtk_menu_item_new();
            if (!icon.empty() && !IsMenuItemChecked(m, i)) {
                // The icon from the desktop's theme, then the text.
                GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
                gtk_container_add(GTK_CONTAINER(box),
                                  gtk_image_new_from_icon_name(icon.c_str(), GTK_ICON_SIZE_MENU));
                gtk_container_add(GTK_CONTAINER(box), gtk_label_new(label.c_str()));
                gtk_container_add(GTK_CONTAINER(item), box);
            }
            if (IsMenuItemChecked(m, i)) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            gtk_widget_set_sensitive(item, IsMenuItemEnabled(m, i));
            const MenuID sub = GetMenuItemHierarchicalID(m, i);
            if (MenuRef s = sub ? GetMenuHandle(sub) : 0; s && depth < 8) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), buildmenu(s, depth + 1));
            } else {
                // The command key as the item's accelerator label, with Control for the command key;
                // the key itself reaches the runtime as any key does, which finds the item (MenuKey).
                const uint8_t key = GetItemCmd(m, i);
                if (key && key != 0x1B) {
                    const uint8_t mods = GetMenuItemModifiers(m, i);
                    guint state = mods & kMenuNoCommandModifier ? 0 : GDK_CONTROL_MASK;
                    if (mods & kMenuShiftModifier) state |= GDK_SHIFT_MASK;
                    if (mods & kMenuOptionModifier) state |= GDK_MOD1_MASK;
                    if (mods & kMenuControlModifier) state |= GDK_META_MASK;
                    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
                    if (GTK_IS_ACCEL_LABEL(child))
                        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), keyvalof(key),
                                                  GdkModifierType(state));
                }
                if (popupwait && depth == 0) {
                    g_object_set_data(G_OBJECT(item), "tv-item", GINT_TO_POINTER(i));
                    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* it, gpointer data) {
                                         *static_cast<int16_t*>(data) = int16_t(
                                             GPOINTER_TO_INT(g_object_get_data(G_OBJECT(it), "tv-item")));
                                     }),
                                     popupwait);
                } else {
                    const int32_t choice = int32_t(uint32_t(uint16_t(GetMenuID(m))) << 16 | uint32_t(i));
                    // The choice comes with the modifier keys held as the item was chosen (a Shift-choice
                    // of a project's item means more than a choice).
                    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                                         GdkModifierType state{};
                                         if (gtk_get_current_event_state(&state))
                                             NoteKeyModifiers(modifiersof(state));
                                         PostMenuChoice(GPOINTER_TO_INT(data));
                                     }),
                                     GINT_TO_POINTER(choice));
                }
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        }
        return menu;
    }
    // The window mapped: the window manager's placing of it is the answer to the request it waits on.
    void mapped(WindowRef ref) {
        if (auto it = requested.find(ref); it != requested.end() && it->second.waitmap) {
            it->second.waitmap = false;
            it->second.since = g_get_monotonic_time();
        }
    }
    // Whether a configured place is still on the way to our own request (then it is not the user's).
    bool ownstep(WindowRef ref, const Rect& now, const Placed& frame) {
        placed[ref] = frame;
        auto it = requested.find(ref);
        if (it == requested.end()) return false;
        Request& r = it->second;
        const Rect& b = r.bounds;
        if (now.top == b.top && now.left == b.left && now.bottom == b.bottom && now.right == b.right) {
            requested.erase(it);
            return true;
        }
        if (r.waitmap) return true;
        const gint64 t = g_get_monotonic_time();
        if (!r.since) {
            if (t - r.asked > kAnswerMicros) {
                requested.erase(it);
                return false;
            }
            r.since = t;
            return true;
        }
        if (t - r.since > kOwnMoveMicros) {
            requested.erase(it);
            return false;
        }
        return true;
    }
    void windowcollapsed(WindowRef ref, bool collapsed) override {
        GtkWidget* w = find(ref);
        if (!w) return;
        if (collapsed)
            gtk_window_iconify(GTK_WINDOW(w));
        else
            gtk_window_deiconify(GTK_WINDOW(w));
    }
    // The window manager keeps the button's release for itself once it drags: the release is given
    // here, so that the button is up again for the runtime.
    void releasegrabbed() {
        pending.push_back(EventRecord{mouseUp, 0, TickCount(), Point{int16_t(pressy), int16_t(pressx)}, 0});
        pressbutton = 0;
    }
    bool beginmovedrag(WindowRef ref, Point) override {
        GtkWidget* w = find(ref);
        if (!w || !pressbutton) return false;
        gtk_window_begin_move_drag(GTK_WINDOW(w), gint(pressbutton), pressx, pressy, presstime);
        releasegrabbed();
        return true;
    }
    bool beginresizedrag(WindowRef ref, Point) override {
        GtkWidget* w = find(ref);
        if (!w || !pressbutton) return false;
        gtk_window_begin_resize_drag(GTK_WINDOW(w), GDK_WINDOW_EDGE_SOUTH_EAST, gint(pressbutton), pressx,
                                     pressy, presstime);
        releasegrabbed();
        return true;
    }
    void windowtitled(WindowRef ref) override {
        if (GtkWidget* w = find(ref))
            gtk_window_set_title(GTK_WINDOW(w),
                                 ((IsWindowModified(ref) ? "*" : "") + toutf8(WindowTitle(ref))).c_str());
    }
    void windowordered(WindowRef ref) override {
        if (ref == FrontWindow())
            if (GtkWidget* w = find(ref)) gtk_window_present(GTK_WINDOW(w));
        lowerbackdrop(ref);
    }
    // The backdrop stays below every other window, also where no window manager keeps it there.
    void lowerbackdrop(WindowRef ref) {
        if (WindowKind(ref) != kBackdropWindowKind) return;
        if (GtkWidget* w = find(ref))
            if (GdkWindow* gw = gtk_widget_get_window(w)) gdk_window_lower(gw);
    }
    // A window of the program's own definition has no frame of the window manager's: its shape is
    // the definition's structure region.
    void windowshaped(WindowRef ref, const std::vector<Rect>& shape) override {
        GtkWidget* w = find(ref);
        if (!w) return;
        gtk_window_set_decorated(GTK_WINDOW(w), FALSE);
        // The shape is the card's, from the window's top left: a menu bar above the card would move
        // the card out of it.
        if (auto it = parts.find(ref); it != parts.end() && !it->second.shaped) {
            it->second.shaped = true;
            menubarchanged();
        }
        cairo_region_t* region = cairo_region_create();
        for (const Rect& r : shape) {
            const cairo_rectangle_int_t c{r.left, r.top, r.right - r.left, r.bottom - r.top};
            cairo_region_union_rectangle(region, &c);
        }
        gtk_widget_shape_combine_region(w, region);
        cairo_region_destroy(region);
    }
    void surfacechanged(WindowRef ref, const Rect* r) override {
        GtkWidget* w = find(ref);
        if (!w) return;
        GtkWidget* area = parts[ref].area;
        gtk_widget_queue_draw_area(area, r->left, r->top, r->right - r->left, r->bottom - r->top);
    }

    void presentnow() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    bool waitevent(uint16_t mask, EventRecord* event, uint32_t ticks) override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        noteactive();
        if (take(mask, event)) return true;
        // A record a handler posted to the runtime's own queue is the caller's next event.
        if (ticks == 0 || InternalEventWaiting()) return false;
        bool fired = false;
        const guint source = g_timeout_add(
            guint(ticks * 1000 / 60),
            [](gpointer data) -> gboolean {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &fired);
        // An event of another program ends the wait too (the caller takes it).
        bool called = false;
        const int32_t fd = (mask & highLevelEventMask) ? HighLevelEventDescriptor() : -1;
        const guint watch = fd < 0 ? 0
                                   : g_unix_fd_add(
                                         fd, G_IO_IN,
                                         [](gint, GIOCondition, gpointer data) -> gboolean {
                                             *static_cast<bool*>(data) = true;
                                             return G_SOURCE_REMOVE;
                                         },
                                         &called);
        while (!fired && !called && pending.empty() && !MenuChoiceWaiting() && !InternalEventWaiting()) {
            g_main_context_iteration(nullptr, TRUE);
            noteactive();
        }
        if (!fired) g_source_remove(source);
        if (watch && !called) g_source_remove(watch);
        return take(mask, event);
    }

  private:
    GtkWidget* find(WindowRef ref) {
        auto it = windows.find(ref);
        return it == windows.end() ? nullptr : it->second;
    }

    bool takepreedit(PreeditUpdate* update) override {
        if (preedits.empty()) return false;
        *update = std::move(preedits.front());
        preedits.pop_front();
        return true;
    }
    void useinputwindow(bool use) override {
        inputwindow = use;
        for (const auto& [ref, w] : windows)
            if (const Link* link = static_cast<Link*>(g_object_get_data(G_OBJECT(w), "tv-link"));
                link && link->im)
                gtk_im_context_set_use_preedit(link->im, !use);
    }
    void setpreeditspot(WindowRef ref, const Rect* caret) override {
        GtkWidget* w = find(ref);
        Link* link = w ? static_cast<Link*>(g_object_get_data(G_OBJECT(w), "tv-link")) : nullptr;
        if (!link || !link->im) return;
        const GdkRectangle spot{caret->left, caret->top + barheight(ref), caret->right - caret->left,
                                caret->bottom - caret->top};
        gtk_im_context_set_cursor_location(link->im, &spot);
    }
    bool take(uint16_t mask, EventRecord* event) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->what >= 16 || !(mask & (1u << it->what))) continue;
            *event = *it;
            pending.erase(it);
            return true;
        }
        if (mask & (1u << updateEvt))
            if (WindowRef w = NextUpdateWindow()) {
                *event = EventRecord{updateEvt, w, TickCount(), Point{0, 0}, 0};
                return true;
            }
        return false;
    }

  public:
    void post(uint16_t what, uint32_t message, WindowRef ref, double x, double y, uint16_t modifiers) {
        const Rect b = WindowBounds(ref);
        pending.push_back(EventRecord{what, message, TickCount(),
                                      Point{int16_t(b.top + int(y)), int16_t(b.left + int(x))}, modifiers});
    }

    GtkWidget* make(WindowRef ref) {
        GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        const Rect b = WindowBounds(ref);
        const uint32_t attributes = GetWindowAttributes(ref);
        const int16_t cls = GetWindowClass(ref);
        gtk_window_set_title(GTK_WINDOW(w), toutf8(WindowTitle(ref)).c_str());
        gtk_window_set_default_size(GTK_WINDOW(w), std::max(1, b.right - b.left),
                                    std::max(1, b.bottom - b.top));
        requested[ref] = Request{b, g_get_monotonic_time(), 0, true};
        // The window's bounds are its content's: its moves place the content there, and the frame a
        // window manager draws goes around it.
        gtk_window_set_gravity(GTK_WINDOW(w), GDK_GRAVITY_STATIC);
        gtk_window_move(GTK_WINDOW(w), b.left, b.top);
        gtk_window_set_resizable(GTK_WINDOW(w), (attributes & kWindowResizableAttribute) != 0);
        gtk_window_set_decorated(GTK_WINDOW(w), !(attributes & kWindowNoTitleBarAttribute));
        if (WindowKind(ref) == kBackdropWindowKind) {
            // The backdrop covers the desktop behind every window and never takes the focus.
            gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DESKTOP);
            gtk_window_set_keep_below(GTK_WINDOW(w), TRUE);
            gtk_window_set_accept_focus(GTK_WINDOW(w), FALSE);
            gtk_window_set_skip_taskbar_hint(GTK_WINDOW(w), TRUE);
            gtk_window_set_decorated(GTK_WINDOW(w), FALSE);
        } else if (WindowKind(ref) == kPaletteKind) {
            gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_UTILITY);
            gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
        } else if (cls == kModalWindowClass || cls == kMovableModalWindowClass) {
            gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
            gtk_window_set_modal(GTK_WINDOW(w), TRUE);
        }
        if (attributes & kWindowIgnoreClicksAttribute) {
            // A window laid over another that takes no clicks: never focused, no frame, and the pointer
            // passes through it to the window below (an empty input shape).
            gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_TOOLTIP);
            gtk_window_set_accept_focus(GTK_WINDOW(w), FALSE);
            gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
            gtk_window_set_skip_taskbar_hint(GTK_WINDOW(w), TRUE);
            cairo_region_t* none = cairo_region_create();
            gtk_widget_input_shape_combine_region(w, none);
            cairo_region_destroy(none);
        }
        gtk_widget_set_opacity(w, double(GetWindowAlpha(ref)));
        GtkWidget* area = gtk_drawing_area_new();
        // A window the user may size keeps no fixed size request, so that it can shrink too.
        if (attributes & kWindowResizableAttribute)
            gtk_widget_set_size_request(area, 1, 1);
        else
            gtk_widget_set_size_request(area, std::max(1, b.right - b.left), std::max(1, b.bottom - b.top));
        gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                        GDK_SMOOTH_SCROLL_MASK | GDK_TOUCHPAD_GESTURE_MASK);
        gtk_widget_set_can_focus(area, TRUE);
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* menubar = gtk_menu_bar_new();
        gtk_widget_set_no_show_all(menubar, TRUE);
        // A window narrower than its bar's menus keeps the width it was given and cuts the bar short:
        // the holder asks for no width of its own, only for the bar's height.
        GtkWidget* barholder = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(barholder), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(barholder), GTK_SHADOW_NONE);
        gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(barholder), TRUE);
        gtk_container_add(GTK_CONTAINER(barholder), menubar);
        if (GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(barholder)); GTK_IS_VIEWPORT(viewport))
            gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
        gtk_widget_set_no_show_all(barholder, TRUE);
        gtk_box_pack_start(GTK_BOX(box), barholder, FALSE, FALSE, 0);
        // The native controls' widgets lie in a layer over the card; where there is none, the input
        // passes through to the card.
        GtkWidget* overlay = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(overlay), area);
        GtkWidget* controls = gtk_fixed_new();
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), controls);
        gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), controls, TRUE);
        AttachControlLayerGtk(ref, controls);
        gtk_box_pack_start(GTK_BOX(box), overlay, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(w), box);
        parts[ref] = Parts{area, menubar, barholder};
        // The card is a drop site of the desktop's drags, and drags of ours begin there. The site is
        // the overlay: a drag over the card is offered to the controls' layer and its parents, which
        // hold the overlay but not the card's area.
        AttachDragGtk(ref, area, overlay);
        gtk_widget_add_events(w, GDK_KEY_PRESS_MASK);
        Link* link = new Link{this, ref};
        g_object_set_data_full(G_OBJECT(w), "tv-link", link,
                               [](gpointer p) { delete static_cast<Link*>(p); });
        g_signal_connect(area, "draw", G_CALLBACK(ondraw), link);
        g_signal_connect(area, "button-press-event", G_CALLBACK(onpress), link);
        g_signal_connect(area, "button-release-event", G_CALLBACK(onrelease), link);
        // Motion moves the mouse position GetMouse answers (a thumb follows it while the button is down).
        g_signal_connect(area, "motion-notify-event", G_CALLBACK(onmotion), link);
        // No motion comes once the pointer is outside: its leaving tells where it went.
        g_signal_connect(area, "leave-notify-event", G_CALLBACK(onleave), link);
        // The help tags of the controls over the card show as the area's tooltip.
        gtk_widget_set_has_tooltip(area, TRUE);
        g_signal_connect(area, "query-tooltip", G_CALLBACK(onquerytooltip), link);
        // The wheel and the trackpad's scrolling become posted wheel records, one per notch.
        g_signal_connect(area, "scroll-event", G_CALLBACK(onscroll), link);
        // The touchpad's swipes, pinches and turns become posted gesture records.
        g_signal_connect(area, "event", G_CALLBACK(ongesture), link);
        g_signal_connect(w, "key-press-event", G_CALLBACK(onkey), link);
        // The window manager's close: a click in the close box, which the dispatcher closes the window for.
        g_signal_connect(w, "delete-event", G_CALLBACK(ondelete), link);
        // The window manager's minimize and maximize: a collapse, and a click in the zoom box.
        g_signal_connect(w, "window-state-event", G_CALLBACK(onwindowstate), link);
        // Moves and resizes by the user or the window manager reach the window registry.
        g_signal_connect(w, "configure-event", G_CALLBACK(onconfigure), link);
        g_signal_connect(w, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) {
                             const Link* l = static_cast<Link*>(p);
                             l->backend->mapped(l->ref);
                             return FALSE;
                         }),
                         link);
        // The program goes behind when none of its windows has the focus, and comes to the front again.
        g_signal_connect(w, "focus-in-event", G_CALLBACK(onfocusin), link);
        g_signal_connect(w, "focus-out-event", G_CALLBACK(onfocusout), link);
        // The input method composes into the card: its preedit reaches the runtime as updates.
        link->im = gtk_im_multicontext_new();
        gtk_im_context_set_use_preedit(link->im, !inputwindow);
        g_object_set_data_full(G_OBJECT(w), "tv-im", link->im, g_object_unref);
        g_signal_connect(link->im, "preedit-changed", G_CALLBACK(onpreeditchanged), link);
        g_signal_connect(link->im, "commit", G_CALLBACK(oncommit), link);
        g_signal_connect(link->im, "preedit-end", G_CALLBACK(onpreeditend), link);
        g_signal_connect(area, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer p) {
                             gtk_im_context_set_client_window(static_cast<Link*>(p)->im,
                                                              gtk_widget_get_window(widget));
                         }),
                         link);
        windows[ref] = w;
        menubarchanged();
        return w;
    }
};

gboolean ondraw(GtkWidget*, cairo_t* cr, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    std::vector<uint32_t>* s = WindowSurface(l->ref);
    const Rect r = WindowBounds(l->ref);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (!s || width <= 0 || height <= 0) return TRUE;
    // The top byte of the surface's pixels is not read: a flush sets it over what it shows, and pixels
    // drawn since the last flush, which a draw signal of the desktop's may show first, keep it clear.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(s->data()), CAIRO_FORMAT_RGB24, width, height, width * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    return TRUE;
}
gboolean onpress(GtkWidget*, GdkEventButton* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    if (e->type != GDK_BUTTON_PRESS) return TRUE;  // double clicks are timed by the runtime
    l->backend->pressbutton = e->button;
    l->backend->pressx = gint(e->x_root), l->backend->pressy = gint(e->y_root);
    l->backend->presstime = e->time;
    l->backend->post(mouseDown, e->button == 3 ? kContextClickMessage : 0, l->ref, e->x, e->y,
                     modifiersof(e->state));
    return TRUE;
}
gboolean onrelease(GtkWidget*, GdkEventButton* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    l->backend->post(mouseUp, 0, l->ref, e->x, e->y, modifiersof(e->state));
    return TRUE;
}
gboolean onmotion(GtkWidget*, GdkEventMotion* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    const Rect b = WindowBounds(l->ref);
    NoteMousePosition(Point{int16_t(b.top + int(e->y)), int16_t(b.left + int(e->x))});
    return TRUE;
}
gboolean onleave(GtkWidget*, GdkEventCrossing* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    const Rect b = WindowBounds(l->ref);
    NoteMousePosition(Point{int16_t(b.top + int(e->y)), int16_t(b.left + int(e->x))});
    return FALSE;
}
gboolean onquerytooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tip, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    std::string text;
    Rect hot{};
    if (keyboard || !HMTagAtPoint(l->ref, Point{int16_t(y), int16_t(x)}, &text, &hot)) return FALSE;
    gtk_tooltip_set_text(tip, text.c_str());
    const GdkRectangle area{hot.left, hot.top, hot.right - hot.left, hot.bottom - hot.top};
    gtk_tooltip_set_tip_area(tip, &area);
    return TRUE;
}
gboolean ondrawtip(GtkWidget*, cairo_t* cr, gpointer) {
    constexpr double kGrey = double(0xF4) / 255, kTextSize = 11, kLeft = 3, kBaseline = 13;
    cairo_set_source_rgb(cr, kGrey, kGrey, kGrey);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Lucida Grande", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kTextSize);
    cairo_move_to(cr, kLeft, kBaseline);
    cairo_show_text(cr, ToolTipText().c_str());
    return TRUE;
}
// The wheel's delta counts lines, and a notch of the desktop's wheel scrolls three of them.
constexpr int32_t kWheelLinesPerNotch = 3;

// A notch up or left is a positive delta, down or right a negative one, each notch one record of
// kWheelLinesPerNotch lines. Smooth scrolling (a trackpad, where 1 is a notch's worth) adds up its
// lines until a whole one is there and posts them as one record.
gboolean onscroll(GtkWidget*, GdkEventScroll* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    static constexpr uint32_t kHorizontal = 0, kVertical = 1;
    const Rect b = WindowBounds(l->ref);
    const Point where{int16_t(b.top + int(e->y)), int16_t(b.left + int(e->x))};
    auto post = [&](uint32_t axis, int32_t delta) {
        if (delta == 0) return;
        const EventRecord wheel{kPostedWheelEvent, axis << 16 | uint16_t(int16_t(delta)), uint32_t(l->ref),
                                where, modifiersof(e->state)};
        PostEventToInternalQueue(&wheel);
    };
    switch (e->direction) {
    case GDK_SCROLL_UP:
        post(kVertical, kWheelLinesPerNotch);
        break;
    case GDK_SCROLL_DOWN:
        post(kVertical, -kWheelLinesPerNotch);
        break;
    case GDK_SCROLL_LEFT:
        post(kHorizontal, kWheelLinesPerNotch);
        break;
    case GDK_SCROLL_RIGHT:
        post(kHorizontal, -kWheelLinesPerNotch);
        break;
    case GDK_SCROLL_SMOOTH: {
        l->backend->smoothx += e->delta_x * kWheelLinesPerNotch;
        l->backend->smoothy += e->delta_y * kWheelLinesPerNotch;
        const int32_t dy = int32_t(l->backend->smoothy), dx = int32_t(l->backend->smoothx);
        l->backend->smoothy -= dy;
        l->backend->smoothx -= dx;
        post(kVertical, -dy);
        post(kHorizontal, -dx);
        break;
    }
    }
    return TRUE;
}
// A swipe shorter than this (in the touchpad's pixels) each way is no swipe.
constexpr double kSwipeTravel = 40;

// A swipe is posted once it ends, toward the side it travelled most; a pinch posts its change of scale
// at each step, and a turn its change of angle (the desktop's radians, clockwise positive, as degrees
// counter-clockwise).
gboolean ongesture(GtkWidget*, GdkEvent* e, gpointer p) {
    if (e->type != GDK_TOUCHPAD_SWIPE && e->type != GDK_TOUCHPAD_PINCH) return FALSE;
    const Link* l = static_cast<Link*>(p);
    GtkBackend* b = l->backend;
    const Rect bounds = WindowBounds(l->ref);
    auto post = [&](uint16_t what, uint32_t message, double x, double y, guint state) {
        const Point where{int16_t(bounds.top + int(y)), int16_t(bounds.left + int(x))};
        const EventRecord r{what, message, uint32_t(l->ref), where, modifiersof(state)};
        PostEventToInternalQueue(&r);
    };
    auto floatbits = [](double v) {
        const float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    };
    if (e->type == GDK_TOUCHPAD_SWIPE) {
        const GdkEventTouchpadSwipe& s = e->touchpad_swipe;
        if (s.phase == GDK_TOUCHPAD_GESTURE_PHASE_BEGIN) b->swipex = b->swipey = 0;
        b->swipex += s.dx;
        b->swipey += s.dy;
        if (s.phase != GDK_TOUCHPAD_GESTURE_PHASE_END) return TRUE;
        const double ax = std::fabs(b->swipex), ay = std::fabs(b->swipey);
        if (std::max(ax, ay) < kSwipeTravel) return TRUE;
        const uint32_t side = ax >= ay ? (b->swipex < 0 ? kLeftArrowCharacter : kRightArrowCharacter)
                                       : (b->swipey < 0 ? kUpArrowCharacter : kDownArrowCharacter);
        post(kPostedSwipeEvent, side, s.x, s.y, s.state);
        return TRUE;
    }
    const GdkEventTouchpadPinch& s = e->touchpad_pinch;
    if (s.phase == GDK_TOUCHPAD_GESTURE_PHASE_BEGIN) b->pinchscale = 1;
    if (s.phase != GDK_TOUCHPAD_GESTURE_PHASE_UPDATE) return TRUE;
    if (s.scale != b->pinchscale)
        post(kPostedMagnifyEvent, floatbits(s.scale - b->pinchscale), s.x, s.y, s.state);
    b->pinchscale = s.scale;
    if (s.angle_delta != 0)
        post(kPostedRotateEvent, floatbits(-s.angle_delta * 180 / M_PI), s.x, s.y, s.state);
    return TRUE;
}

// Whether the key is the desktop's key that opens a window's menu bar (F10 unless its settings name
// another) and the window shows a bar with a project's menus: that key is the bar's, as on every
// window of the desktop. A bar of the application menu alone leaves the key to the card's scripts
// (functionKey 10) and to the authoring program's debugger, whose step key it is.
bool menubarkey(const Link* l, GtkWidget* widget, const GdkEventKey* e) {
    const auto it = l->backend->parts.find(l->ref);
    if (it == l->backend->parts.end() || !gtk_widget_get_visible(it->second.menubar)) return false;
    const std::vector<MenuRef> menus = MenuBarMenus();
    if (std::none_of(menus.begin(), menus.end(),
                     [](MenuRef m) { return GetMenuID(m) != kApplicationMenuID; }))
        return false;
    gchar* accel = nullptr;
    g_object_get(gtk_widget_get_settings(widget), "gtk-menu-bar-accel", &accel, nullptr);
    guint key = 0;
    GdkModifierType mods{};
    if (accel && *accel) gtk_accelerator_parse(accel, &key, &mods);
    g_free(accel);
    const guint held = e->state & gtk_accelerator_get_default_mod_mask();
    return key && gdk_keyval_to_lower(e->keyval) == gdk_keyval_to_lower(key) && held == guint(mods);
}
gboolean onkey(GtkWidget* widget, GdkEventKey* e, gpointer p) {
    Link* l = static_cast<Link*>(p);
    // The input method sees every key first; what it takes it composes or commits.
    l->keycode = uint32_t(e->hardware_keycode & 0xFF);
    l->keystate = e->state;
    // Keys typed into a control's widget (a search field, a combo box) are the widget's, but for the
    // command keys other than the editing ones (select all, copy, paste, cut, undo and the cancel),
    // which go to the program as menu keys do.
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(widget))))
        if (IsControlWidgetGtk(focus)) {
            const gunichar u = gdk_keyval_to_unicode(gdk_keyval_to_lower(e->keyval));
            const bool editing = u && std::string("acvxz.").find(char(u)) != std::string::npos;
            if (!(e->state & GDK_CONTROL_MASK) || editing || !u) return FALSE;
        }
    if (l->im && gtk_im_context_filter_keypress(l->im, e)) return TRUE;
    if (menubarkey(l, widget, e)) return FALSE;
    // A named key gives its own character and key code; any other key its character with the key's
    // hardware code, and a key with neither is not the runtime's.
    uint8_t c = 0, code = 0;
    if (namedkey(e->keyval, &c, &code)) {
        // F17, F18 and F19 come as the character 16 with their key codes, as the runtime's own key
        // handler posts them.
        if (c == kFunctionKeyCharacter && e->keyval >= GDK_KEY_F17) {
            l->backend->pending.push_back(
                EventRecord{keyDown, uint32_t(code) << 8 | c, TickCount(), Point{0, 0}, 0});
            return TRUE;
        }
    } else {
        c = tomacroman(gdk_keyval_to_unicode(e->keyval));
        code = uint8_t(e->hardware_keycode & 0xFF);
    }
    if (!c) return FALSE;
    const uint32_t message = uint32_t(code) << 8 | c;
    l->backend->post(keyDown, message, l->ref, 0, 0, modifiersof(e->state));
    return TRUE;
}
// The window manager minimized the window or showed it again: the runtime hears of it. It maximized the
// window: the window is given its size back and the program hears a click in its zoom box (none when it
// has no zoom box), so that the card's scripts are asked and the window takes the size its zoom gives.
gboolean onwindowstate(GtkWidget* widget, GdkEventWindowState* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    // The manager's minimize and the window shown again are the window collapsed and expanded.
    if ((e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && IsValidWindowRef(l->ref))
        NoteWindowCollapsed(l->ref, (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    if (!(e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) ||
        !(e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) || !IsValidWindowRef(l->ref))
        return FALSE;
    gtk_window_unmaximize(GTK_WINDOW(widget));
    const uint32_t attributes = GetWindowAttributes(l->ref);
    if (!(attributes & kWindowFullZoomAttribute)) return TRUE;
    const int x = (attributes & kWindowCloseBoxAttribute ? kCloseBoxWidth : 0) + 2;
    l->backend->post(mouseDown, 0, l->ref, x, -kTitleBarHeight / 2, 0);
    l->backend->post(mouseUp, 0, l->ref, x, -kTitleBarHeight / 2, 0);
    return TRUE;
}

gboolean ondelete(GtkWidget*, GdkEvent*, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    l->backend->post(mouseDown, 0, l->ref, 2, -kTitleBarHeight / 2, 0);
    l->backend->post(mouseUp, 0, l->ref, 2, -kTitleBarHeight / 2, 0);
    return TRUE;
}

// The content's new place and size: the origin of the window's own GDK window (the frame, when the
// window manager draws one, lies outside it) and the configured size. Our own moves arrive here too
// and change nothing, since the registry already has those bounds.
gboolean onconfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer p) {
    const Link* l = static_cast<Link*>(p);
    if (!IsValidWindowRef(l->ref)) return FALSE;
    // The manager's maximized place is never the window's: the maximize is taken back and turned into
    // a click in the zoom box at the window's own place (onwindowstate).
    if (GdkWindow* g = gtk_widget_get_window(widget);
        g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_MAXIMIZED))
        return FALSE;
    gint x = e->x, y = e->y;
    if (GdkWindow* g = gtk_widget_get_window(widget)) gdk_window_get_origin(g, &x, &y);
    const int bar = l->backend->barheight(l->ref);
    // Where the card begins in the window, below its menu bar, and the window's height it was
    // measured in, for the programs that look at the window from outside and find a point of the card
    // in it (xdotool in the display tests): a height that is no longer the window's tells them that a
    // change of the bar is still on its way.
    if (GdkWindow* g = gtk_widget_get_window(widget)) {
        const long top[2] = {bar, e->height};
        gdk_property_change(g, gdk_atom_intern_static_string("_TOLVANE_CARD_TOP"),
                            gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(top), 2);
    }
    const Rect now{int16_t(y + bar), int16_t(x), int16_t(y + e->height), int16_t(x + e->width)};
    if (!l->backend->ownstep(l->ref, now, {x, y, e->width, e->height})) NoteWindowBoundsChanged(l->ref, &now);
    return FALSE;
}

gboolean onfocusin(GtkWidget*, GdkEventFocus*, gpointer p) {
    Link* l = static_cast<Link*>(p);
    if (l->im) gtk_im_context_focus_in(l->im);
    l->backend->focusgained();
    NoteWindowFocused(l->ref);
    return FALSE;
}
gboolean onfocusout(GtkWidget*, GdkEventFocus*, gpointer p) {
    Link* l = static_cast<Link*>(p);
    if (l->im) gtk_im_context_focus_out(l->im);
    l->backend->focuslost();
    return FALSE;
}

// The composition as it stands: its text, the caret, and each attribute stretch by its look (a
// background or reverse marks the stretch being chosen, an underline converted text, else raw).
void onpreeditchanged(GtkIMContext* im, gpointer p) {
    Link* l = static_cast<Link*>(p);
    gchar* text = nullptr;
    PangoAttrList* attrs = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(im, &text, &attrs, &cursor);
    PreeditUpdate u;
    u.window = l->ref;
    u.text = text ? text : "";
    u.caret = int32_t(g_utf8_offset_to_pointer(u.text.c_str(), cursor) - u.text.c_str());
    // An empty preedit outside a composition (after a commit) tells nothing.
    if (u.text.empty() && !l->composing) {
        if (attrs) pango_attr_list_unref(attrs);
        g_free(text);
        return;
    }
    l->composing = true;
    if (attrs) {
        PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
        do {
            gint start = 0, end = 0;
            pango_attr_iterator_range(it, &start, &end);
            end = std::min<gint>(end, gint(u.text.size()));
            if (start >= end) continue;
            int16_t style = kPreeditRaw;
            if (pango_attr_iterator_get(it, PANGO_ATTR_BACKGROUND))
                style = kPreeditSelectedConverted;
            else if (pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE))
                style = kPreeditConverted;
            u.segments.push_back(PreeditSegment{start, end, style});
        } while (pango_attr_iterator_next(it));
        pango_attr_iterator_destroy(it);
        pango_attr_list_unref(attrs);
    }
    g_free(text);
    l->backend->preedits.push_back(std::move(u));
}

// Text committed inside a composition confirms it; outside one it is typing, posted as keys.
void oncommit(GtkIMContext*, gchar* text, gpointer p) {
    Link* l = static_cast<Link*>(p);
    if (l->composing) {
        PreeditUpdate u;
        u.window = l->ref;
        u.text = text;
        u.confirmed = -1;
        u.caret = int32_t(u.text.size());
        l->composing = false;
        l->backend->preedits.push_back(std::move(u));
        return;
    }
    // Text a character of which no key can carry (an input method composing in its own window commits
    // all it composed this way) is a composition confirmed at once, which the open field takes whole.
    for (const gchar* c = text; *c; c = g_utf8_next_char(c)) {
        if (tomacroman(g_utf8_get_char(c))) continue;
        PreeditUpdate u;
        u.window = l->ref;
        u.text = text;
        u.confirmed = -1;
        u.caret = int32_t(u.text.size());
        l->backend->preedits.push_back(std::move(u));
        return;
    }
    for (const gchar* c = text; *c; c = g_utf8_next_char(c)) {
        const uint8_t byte = tomacroman(g_utf8_get_char(c));
        if (byte) l->backend->post(keyDown, l->keycode << 8 | byte, l->ref, 0, 0, modifiersof(l->keystate));
    }
}

// A composition given up without a commit leaves nothing composed.
void onpreeditend(GtkIMContext*, gpointer p) {
    Link* l = static_cast<Link*>(p);
    if (!l->composing) return;
    l->composing = false;
    PreeditUpdate u;
    u.window = l->ref;
    u.confirmed = -1;
    l->backend->preedits.push_back(std::move(u));
}

}  // namespace

std::string MacRomanToUtf8Gtk(const std::string& macroman) {
    return toutf8(macroman);
}

std::string Utf8ToMacRomanGtk(const char* utf8) {
    std::string out;
    for (const gchar* c = utf8; c && *c; c = g_utf8_next_char(c))
        if (const uint8_t byte = tomacroman(g_utf8_get_char(c))) out += char(byte);
    return out;
}

// The screens are the display's monitors, the primary one first as the main screen, in global
// coordinates whose origin is the main screen's top left (GDK's logical pixels).
void configurescreens() {
    GdkDisplay* display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    if (count <= 0) return;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    if (!primary) primary = gdk_display_get_monitor(display, 0);
    GdkRectangle main;
    gdk_monitor_get_geometry(primary, &main);
    auto global = [&main](GdkMonitor* m) {
        GdkRectangle g;
        gdk_monitor_get_geometry(m, &g);
        auto clamp = [](int v) { return int16_t(std::clamp(v, -32767, 32767)); };
        return Rect{clamp(g.y - main.y), clamp(g.x - main.x), clamp(g.y - main.y + g.height),
                    clamp(g.x - main.x + g.width)};
    };
    std::vector<Rect> screens{global(primary)};
    for (int i = 0; i < count; i++)
        if (GdkMonitor* m = gdk_display_get_monitor(display, i); m && m != primary)
            screens.push_back(global(m));
    QDConfigureScreens(screens.data(), int16_t(screens.size()), 32);
}

// The module's entry (kGtkModuleEntry): opens the display and installs the backend, 0 or 1.
extern "C" __attribute__((visibility("default"))) int16_t tolvane_gtk_init(int* argc, char*** argv) {
    static_assert(std::is_same_v<decltype(&tolvane_gtk_init), GtkModuleEntry>);
    // Every window is drawn with cairo, never with GL. Left to itself GDK takes the visual that suits
    // GL best as the one for all its windows, and on an X server without a compositing manager (Xvfb,
    // a bare X session) that visual is not the root's: such windows are composited by the server, and
    // one of them over another (the poof's popup over a card window, one window over another) never
    // shows what it paints, only its black background. Without GL, GDK keeps the screen's own visual.
    // A setting of the person's own is kept, and the variable goes again once GDK has read it, so that
    // the programs we start do not inherit it.
    const bool setgl = !g_getenv("GDK_GL") && g_setenv("GDK_GL", "disable", TRUE);
    const bool inited = gtk_init_check(argc, argv);
    if (setgl) g_unsetenv("GDK_GL");
    if (!inited) return 1;
    // Selected text is shown in the theme's selection colour, as in the desktop's other programs.
    GtkWidget* entry = gtk_entry_new();
    g_object_ref_sink(entry);
    GdkRGBA selected;
    if (gtk_style_context_lookup_color(gtk_widget_get_style_context(entry), "theme_selected_bg_color",
                                       &selected)) {
        auto channel = [](double v) { return uint16_t(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); };
        const RGBColor c{channel(selected.red), channel(selected.green), channel(selected.blue)};
        SetThemeSelectionColor(&c);
    }
    g_object_unref(entry);
    configurescreens();
    static GtkBackend backend;
    settoolboxbackend(&backend);
    // Time Manager tasks fire from the main context, wherever it is turned.
    GSource* timetasks = g_source_new(&timetaskfuncs, sizeof(GSource));
    g_source_attach(timetasks, nullptr);
    g_source_unref(timetasks);
    return 0;
}
