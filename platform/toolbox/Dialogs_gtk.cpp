// The runtime's dialogs on a display (see Dialogs.h): movable modal GtkWindows laid out at fixed places
// in a GtkLayout (a GtkFixed whose own size is the one set, so that a wrapping prompt does not make the
// window as tall as its narrowest wrapping would) with our own key filter, and GtkFileChooserDialogs for the
// choosers. Each runs a nested main loop until an item is reported; the program's other windows keep drawing
// meanwhile (their draw signal paints their surfaces), while clicks in them beep (the dialog is modal).
#include "platform/toolbox/Dialogs.h"
#include "platform/time/Timing.h"

#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kMinButtonWidth = 70;  // no button is narrower
constexpr int kMargin = 20;          // the window's margin around the prompt and the buttons
constexpr int kButtonHeight = 20;

// One running dialog: its window, its nested loop and the item that ended it.
struct Running {
    GtkWidget* window = nullptr;
    GMainLoop* loop = nullptr;
    int16_t item = 0;
    bool cancel = true;      // not "without cancel": Control-period reports item 2
    bool hascancel = false;  // item 2 is a cancel button: Escape presses it
    GtkWidget* defaultbutton = nullptr;
    GtkWidget* cancelbutton = nullptr;
    GtkWidget* entry = nullptr;  // the ask dialog's answer
    guint timer = 0;
};

void finish(Running* r, int16_t item) {
    if (r->item) return;
    r->item = item;
    if (r->loop && g_main_loop_is_running(r->loop)) g_main_loop_quit(r->loop);
}

// A button pressed by a key flashes for 8 ticks before its item is reported.
void flashthen(Running* r, GtkWidget* button, int16_t item) {
    if (button) {
        gtk_widget_set_state_flags(button, GTK_STATE_FLAG_ACTIVE, FALSE);
        while (gtk_events_pending()) gtk_main_iteration();
        g_usleep(8 * 1000000 / 60);
        gtk_widget_unset_state_flags(button, GTK_STATE_FLAG_ACTIVE);
    }
    finish(r, item);
}

// The key filter: Return and Enter press the default button (when it is enabled), Escape the cancel
// button, Control-period reports item 2 unless cancelling is off; Alt-Return passes on.
gboolean onkey(GtkWidget*, GdkEventKey* e, gpointer p) {
    Running* r = static_cast<Running*>(p);
    const bool control = (e->state & GDK_CONTROL_MASK) != 0;
    const bool alt = (e->state & GDK_MOD1_MASK) != 0;
    switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        if (alt) return FALSE;
        if (r->defaultbutton && !gtk_widget_is_sensitive(r->defaultbutton)) return TRUE;
        flashthen(r, r->defaultbutton, kDialogItemDefault);
        return TRUE;
    case GDK_KEY_Escape:
        if (r->hascancel && r->cancelbutton && gtk_widget_get_visible(r->cancelbutton) &&
            gtk_widget_is_sensitive(r->cancelbutton)) {
            flashthen(r, r->cancelbutton, kDialogItemCancel);
            return TRUE;
        }
        return TRUE;  // nothing to cancel: the key goes nowhere
    case GDK_KEY_period:
        if (control && r->cancel) {
            flashthen(r, r->hascancel ? r->cancelbutton : nullptr, kDialogItemCancel);
            return TRUE;
        }
        return control;  // Control-period with cancelling off does nothing
    default:
        return FALSE;
    }
}

gboolean ondelete(GtkWidget*, GdkEvent*, gpointer p) {
    Running* r = static_cast<Running*>(p);
    finish(r, r->hascancel ? kDialogItemCancel : kDialogItemDefault);
    return TRUE;
}

gboolean ontimeout(gpointer p) {
    Running* r = static_cast<Running*>(p);
    r->timer = 0;
    finish(r, kDialogItemDefault);
    return G_SOURCE_REMOVE;
}

struct Press {
    Running* running;
    int16_t item;
};

void onclicked(GtkButton*, gpointer p) {
    const Press* press = static_cast<const Press*>(p);
    finish(press->running, press->item);
}

// The dialog's window, modal and above the others, with a layout in `fixed` to place its items on.
// `cancel` is false for a dialog without cancel; `hascancel` where item 2 is a cancel button.
GtkWidget* newwindow(Running* r, const std::string& title, bool cancel, bool hascancel, GtkWidget** fixed) {
    r->cancel = cancel;
    r->hascancel = hascancel;
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(w), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
    g_signal_connect(w, "key-press-event", G_CALLBACK(onkey), r);
    g_signal_connect(w, "delete-event", G_CALLBACK(ondelete), r);
    r->window = w;
    *fixed = gtk_layout_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(w), *fixed);
    return w;
}

// Places the window with its centre at (h, v), or centred on the screen without a place.
void place(GtkWidget* w, int32_t h, int32_t v) {
    if (h == kDialogNoPlace && v == kDialogNoPlace) return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(w), &width, &height);
    gtk_window_move(GTK_WINDOW(w), std::max(0, int(h) - width / 2), std::max(0, int(v) - height / 2));
}

// Shows the window and runs its nested loop until an item is reported; then destroys it.
int16_t run(Running* r, int32_t h, int32_t v, uint32_t timeout) {
    if (h == kDialogNoPlace && v == kDialogNoPlace)
        gtk_window_set_position(GTK_WINDOW(r->window), GTK_WIN_POS_CENTER);
    gtk_widget_show_all(r->window);
    place(r->window, h, v);
    gtk_window_present(GTK_WINDOW(r->window));
    if (r->defaultbutton) gtk_widget_grab_default(r->defaultbutton);
    if (timeout) r->timer = g_timeout_add_seconds(timeout, ontimeout, r);
    r->loop = g_main_loop_new(nullptr, FALSE);
    if (!r->item) g_main_loop_run(r->loop);
    if (r->timer) g_source_remove(r->timer);
    g_main_loop_unref(r->loop);
    gtk_widget_destroy(r->window);
    while (gtk_events_pending()) gtk_main_iteration();
    return r->item;
}

// A label of the prompt at the box (left, top, right, bottom), wrapped to its width; its height as it
// lays itself out in the real font.
GtkWidget* promptlabel(GtkLayout* fixed, const std::string& text, const int16_t box[4], int* height) {
    std::string t = text;
    std::replace(t.begin(), t.end(), '\r', '\n');
    GtkWidget* label = gtk_label_new(t.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    const int width = std::max(1, box[2] - box[0]);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);  // the width comes from the size request
    gtk_widget_set_size_request(label, width, std::max(1, box[3] - box[1]));
    gtk_layout_put(fixed, label, box[0], box[1]);
    gtk_widget_show(label);  // a hidden widget asks for no room
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height_for_width(label, width, &minimum, &natural);
    *height = std::max(natural, box[3] - box[1]);
    return label;
}

// A push button with the title; a title wider than the button's box is cut short with an ellipsis, so
// that the button keeps to its box and never reaches over its neighbour.
GtkWidget* pushbutton(const std::string& title) {
    GtkWidget* b = gtk_button_new_with_label(title.c_str());
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(b)); label && GTK_IS_LABEL(label))
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    return b;
}

// How much taller than its box the theme draws the button: its least height less the box's.
int overheight(GtkWidget* b, const int16_t box[4]) {
    gtk_widget_show_all(b);  // a hidden widget asks for no room
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(b, &minimum, &natural);
    return std::max(0, minimum - (box[3] - box[1]));
}

// The default button is outlined: a ring in the theme's selection colour goes round it, three pixels
// wide with a pixel of the window's background between the ring and the button. The ring is the
// button's own style, so that it stays on item 1 wherever the keyboard focus goes, as Return does. GTK
// paints the last of the shadows on top: the ring first, then the background's pixel over its inside.
// The standard alert's buttons meet each other and the window's edge, so there the ring lies inside.
constexpr char kDefaultRing[] =
    "button { box-shadow: 0 0 0 4px @theme_selected_bg_color, 0 0 0 1px @theme_bg_color; }";
constexpr char kDefaultRingInside[] =
    "button { box-shadow: inset 0 0 0 4px @theme_selected_bg_color, inset 0 0 0 1px @theme_bg_color; }";

// Makes the button the dialog's default: outlined with the ring, the window's default when shown, and
// the one that Return and Enter press.
void markdefault(Running* r, GtkWidget* b, const char* ring = kDefaultRing) {
    gtk_widget_set_can_default(b, TRUE);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, ring, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(b), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    r->defaultbutton = b;
}

GtkWidget* button(Running* r, GtkLayout* fixed, const std::string& title, int16_t item, const int16_t box[4],
                  int shift, Press* press) {
    GtkWidget* b = pushbutton(title);
    press->running = r, press->item = item;
    g_signal_connect(b, "clicked", G_CALLBACK(onclicked), press);
    gtk_widget_set_size_request(b, std::max(1, box[2] - box[0]), std::max(1, box[3] - box[1]));
    gtk_layout_put(fixed, b, box[0], box[1] + shift);
    return b;
}

// A layout for a dialog the caller did not fit: the prompt box on top, the buttons below it on the
// right, each at least 70 wide.
void defaultlayout(const std::string* titles, int16_t count, int16_t* width, int16_t prompt[4],
                   int16_t boxes[3][4], int16_t* height) {
    *width = 420;
    prompt[0] = kMargin, prompt[1] = kMargin, prompt[2] = int16_t(*width - kMargin), prompt[3] = kMargin + 16;
    int right = *width - kMargin;
    for (int16_t p = 0; p < count; p++) {
        const std::string& t = titles[count - 1 - p];
        const int w = std::max<int>(kMinButtonWidth, DialogButtonWidthGtk(t));
        int16_t* b = boxes[p];
        b[0] = int16_t(right - w), b[1] = int16_t(prompt[3] + 16), b[2] = int16_t(right),
        b[3] = int16_t(prompt[3] + 16 + kButtonHeight);
        right -= w + 10;
    }
    *height = int16_t(prompt[3] + 16 + kButtonHeight + kMargin);
}

}  // namespace

namespace {

// An alert with an icon: the platform's standard alert (a GtkMessageDialog) with the prompt, the
// explanation under it in smaller type, and the buttons from left to right, their items as the answer
// dialog's; our key filter runs before the dialog's own keys.
gboolean onalertkey(GtkWidget* w, GdkEventKey* e, gpointer p) {
    Running* r = static_cast<Running*>(p);
    if (!onkey(w, e, p)) return FALSE;
    if (r->item) gtk_dialog_response(GTK_DIALOG(w), r->item);
    return TRUE;
}

int16_t runalert(const ButtonDialog& d) {
    static constexpr GtkMessageType kTypes[] = {GTK_MESSAGE_ERROR, GTK_MESSAGE_INFO, GTK_MESSAGE_WARNING,
                                                GTK_MESSAGE_OTHER};
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    Running r;
    r.cancel = d.cancel;
    r.hascancel = d.cancel && count >= 2;
    GtkWidget* w =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kTypes[std::clamp<int16_t>(d.icon, 0, 3)],
                               GTK_BUTTONS_NONE, "%s", d.prompt.c_str());
    if (!d.explanation.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(w), "%s", d.explanation.c_str());
    if (!d.title.empty()) gtk_window_set_title(GTK_WINDOW(w), d.title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
    for (int16_t p = 0; p < count; p++) {
        const int16_t item = p == count - 1   ? kDialogItemDefault
                             : p == count - 2 ? kDialogItemCancel
                                              : kDialogItemOther;
        GtkWidget* b = gtk_dialog_add_button(GTK_DIALOG(w), d.buttons[p].c_str(), item);
        if (item == kDialogItemDefault) markdefault(&r, b, kDefaultRingInside);
        if (item == kDialogItemCancel) r.cancelbutton = b;
    }
    gtk_dialog_set_default_response(GTK_DIALOG(w), kDialogItemDefault);
    g_signal_connect(w, "key-press-event", G_CALLBACK(onalertkey), &r);
    r.window = w;
    // The time-out presses the default button; it is taken away when a button came first.
    struct Timeout {
        GtkWidget* dialog;
        guint id;
    };
    Timeout timeout{w, 0};
    if (d.timeout)
        timeout.id = g_timeout_add_seconds(
            d.timeout,
            [](gpointer p) -> gboolean {
                Timeout* t = static_cast<Timeout*>(p);
                t->id = 0;
                gtk_dialog_response(GTK_DIALOG(t->dialog), kDialogItemDefault);
                return G_SOURCE_REMOVE;
            },
            &timeout);
    int response = 0;
    do {
        response = gtk_dialog_run(GTK_DIALOG(w));
        // The close box cancels where there is a cancel button and is refused otherwise.
        if (response == GTK_RESPONSE_DELETE_EVENT && r.hascancel) response = kDialogItemCancel;
    } while (response < kDialogItemDefault || response > kDialogItemOther);
    if (timeout.id) g_source_remove(timeout.id);
    gtk_widget_destroy(w);
    while (gtk_events_pending()) gtk_main_iteration();
    return int16_t(response);
}

}  // namespace

int16_t DialogButtonWidthGtk(const std::string& title) {
    GtkWidget* b = GTK_WIDGET(g_object_ref_sink(gtk_button_new_with_label(title.c_str())));
    gtk_widget_show_all(b);  // a hidden widget asks for no room
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(b, &minimum, &natural);
    gtk_widget_destroy(b);
    g_object_unref(b);
    return int16_t(std::clamp(natural, 0, int(INT16_MAX)));
}

int16_t RunButtonDialogGtk(const ButtonDialog& d) {
    if (d.icon != kDialogIconNone) return runalert(d);
    Running r;
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    GtkWidget* fixed = nullptr;
    newwindow(&r, d.title, d.cancel, d.cancel && count >= 2, &fixed);
    int16_t width = d.width, height = d.height, prompt[4], boxes[3][4];
    std::copy(d.promptbox, d.promptbox + 4, prompt);
    for (int i = 0; i < 3; i++) std::copy(d.buttonbox[i], d.buttonbox[i] + 4, boxes[i]);
    if (width <= 0) defaultlayout(d.buttons, count, &width, prompt, boxes, &height);
    std::string text = d.prompt;
    if (!d.explanation.empty()) text += "\n\n" + d.explanation;
    int shown = 0;
    promptlabel(GTK_LAYOUT(fixed), text, prompt, &shown);
    // The prompt as the real font lays it out may need more room than the fitted box: the buttons and
    // the window move down by the difference, so the prompt is always shown whole.
    const int shift = std::max(0, shown - (prompt[3] - prompt[1]));
    Press presses[3];
    // Buttons the theme draws taller than their boxes make the window as much taller, so that the
    // margin below them stays.
    int taller = 0;
    for (int16_t p = 0; p < count; p++) {
        const int16_t item = int16_t(p + 1);
        const std::string& title = d.buttons[item == 1 ? count - 1 : item == 2 ? count - 2 : 0];
        GtkWidget* b = button(&r, GTK_LAYOUT(fixed), title, item, boxes[p], shift, &presses[p]);
        taller = std::max(taller, overheight(b, boxes[p]));
        if (item == kDialogItemDefault) markdefault(&r, b);
        if (item == kDialogItemCancel) r.cancelbutton = b;
    }
    gtk_widget_set_size_request(fixed, width, height + shift + taller);
    return run(&r, d.h, d.v, d.timeout);
}

namespace {

// The sheets up, and the choices of those that closed.
struct Sheet {
    uint32_t number;
    int16_t count;  // its buttons
    Running running;
    Press presses[3];
};
struct Sheets {
    std::vector<Sheet*> up;
    std::deque<std::pair<uint32_t, int16_t>> choices;
    uint32_t last = 0;
};
Sheets gSheets;
// The item of a sheet closed without a choice.
constexpr int16_t kSheetClosed = -1;

// A sheet's item came: the sheet goes and its choice waits.
gboolean closesheet(gpointer p) {
    Sheet* sheet = static_cast<Sheet*>(p);
    if (sheet->running.item != kSheetClosed) gSheets.choices.emplace_back(sheet->number, sheet->running.item);
    if (sheet->running.timer) g_source_remove(sheet->running.timer);
    gtk_widget_destroy(sheet->running.window);
    gSheets.up.erase(std::remove(gSheets.up.begin(), gSheets.up.end(), sheet), gSheets.up.end());
    delete sheet;
    return G_SOURCE_REMOVE;
}

}  // namespace

uint32_t ShowSheetGtk(const ButtonDialog& d) {
    Sheet* sheet = new Sheet{};
    sheet->number = ++gSheets.last;
    Running& r = sheet->running;
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    sheet->count = count;
    GtkWidget* fixed = nullptr;
    GtkWidget* w = newwindow(&r, d.title, d.cancel, d.cancel && count >= 2, &fixed);
    gtk_window_set_modal(GTK_WINDOW(w), FALSE);
    int16_t width = 0, height = 0, prompt[4], boxes[3][4];
    defaultlayout(d.buttons, count, &width, prompt, boxes, &height);
    std::string text = d.prompt;
    if (!d.explanation.empty()) text += "\n\n" + d.explanation;
    int shown = 0;
    promptlabel(GTK_LAYOUT(fixed), text, prompt, &shown);
    const int shift = std::max(0, shown - (prompt[3] - prompt[1]));
    int taller = 0;
    for (int16_t p = 0; p < count; p++) {
        const int16_t item = int16_t(p + 1);
        const std::string& title = d.buttons[item == 1 ? count - 1 : item == 2 ? count - 2 : 0];
        GtkWidget* b = button(&r, GTK_LAYOUT(fixed), title, item, boxes[p], shift, &sheet->presses[p]);
        taller = std::max(taller, overheight(b, boxes[p]));
        if (item == kDialogItemDefault) markdefault(&r, b);
        if (item == kDialogItemCancel) r.cancelbutton = b;
    }
    gtk_widget_set_size_request(fixed, width, height + shift + taller);
    gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER);
    // The sheet's nested loop is the program's own: an item ends it through its loop's quit, which a
    // sheet has none of, so the item is watched for here.
    r.loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(
        50,
        [](gpointer p) -> gboolean {
            Sheet* s = static_cast<Sheet*>(p);
            if (!s->running.item) return G_SOURCE_CONTINUE;
            g_main_loop_unref(s->running.loop);
            closesheet(s);
            return G_SOURCE_REMOVE;
        },
        sheet);
    if (d.timeout) r.timer = g_timeout_add_seconds(d.timeout, ontimeout, &r);
    gtk_widget_show_all(w);
    gtk_widget_grab_default(r.defaultbutton);
    gSheets.up.push_back(sheet);
    return sheet->number;
}

void CloseSheetGtk(uint32_t number) {
    const auto at = std::find_if(gSheets.up.begin(), gSheets.up.end(),
                                 [&](const Sheet* s) { return s->number == number; });
    if (at == gSheets.up.end()) return;
    Sheet* sheet = *at;
    if (sheet->running.timer) g_source_remove(sheet->running.timer);
    sheet->running.timer = 0;
    // The watch of its item ends it without a choice.
    sheet->running.item = kSheetClosed;
}

bool PressSheetItemGtk(uint32_t number, int16_t item) {
    const auto at = std::find_if(gSheets.up.begin(), gSheets.up.end(),
                                 [&](const Sheet* s) { return s->number == number; });
    if (at == gSheets.up.end() || (*at)->running.item || item < 1 || item > (*at)->count) return false;
    finish(&(*at)->running, item);  // the watch of its item closes it with the choice
    return true;
}

bool TakeSheetChoiceGtk(uint32_t* sheet, int16_t* item) {
    while (!gSheets.choices.empty()) {
        const auto [n, i] = gSheets.choices.front();
        gSheets.choices.pop_front();
        *sheet = n, *item = i;
        return true;
    }
    return false;
}

int16_t RunAskDialogGtk(const AskDialog& d, std::string* answer) {
    Running r;
    GtkWidget* fixed = nullptr;
    GtkWidget* w = newwindow(&r, d.title, d.cancel, d.cancel, &fixed);
    int16_t width = d.width, height = d.height, prompt[4], field[4], boxes[2][4];
    std::copy(d.promptbox, d.promptbox + 4, prompt);
    std::copy(d.answerbox, d.answerbox + 4, field);
    for (int i = 0; i < 2; i++) std::copy(d.buttonbox[i], d.buttonbox[i] + 4, boxes[i]);
    if (width <= 0) {
        int16_t b3[3][4] = {};
        const std::string titles[2] = {"Cancel", "OK"};
        defaultlayout(titles, 2, &width, prompt, b3, &height);
        field[0] = prompt[0], field[1] = int16_t(prompt[3] + 8), field[2] = prompt[2],
        field[3] = int16_t(field[1] + 24);
        for (int i = 0; i < 2; i++) {
            std::copy(b3[i], b3[i] + 4, boxes[i]);
            boxes[i][1] = int16_t(boxes[i][1] + 32), boxes[i][3] = int16_t(boxes[i][3] + 32);
        }
        height = int16_t(height + 32);
    }
    int shown = 0;
    promptlabel(GTK_LAYOUT(fixed), d.prompt, prompt, &shown);
    const int shift = std::max(0, shown - (prompt[3] - prompt[1]));
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(entry), !d.password);
    if (!d.password) gtk_entry_set_text(GTK_ENTRY(entry), d.answer.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), FALSE);
    gtk_widget_set_size_request(entry, std::max(1, field[2] - field[0]), std::max(1, field[3] - field[1]));
    gtk_layout_put(GTK_LAYOUT(fixed), entry, field[0], field[1] + shift);
    r.entry = entry;
    Press presses[2];
    static const char* const kTitles[2] = {"OK", "Cancel"};
    // The layout's buttons are as wide as the narrowest: a title the theme draws wider widens its
    // button to the left, and Cancel keeps its distance to the left of OK.
    const int gap = boxes[0][0] - boxes[1][2];
    for (int16_t p = 0; p < 2; p++) {
        if (p == 1) {
            const int over = boxes[1][2] - (boxes[0][0] - gap);
            boxes[1][0] = int16_t(boxes[1][0] - over), boxes[1][2] = int16_t(boxes[1][2] - over);
        }
        const int want = DialogButtonWidthGtk(kTitles[p]);
        if (boxes[p][2] - boxes[p][0] < want) boxes[p][0] = int16_t(boxes[p][2] - want);
    }
    int taller = 0;
    for (int16_t p = 0; p < 2; p++) {
        GtkWidget* b =
            button(&r, GTK_LAYOUT(fixed), kTitles[p], int16_t(p + 1), boxes[p], shift, &presses[p]);
        taller = std::max(taller, overheight(b, boxes[p]));
        if (p == 0)
            markdefault(&r, b);
        else
            r.cancelbutton = b;
    }
    gtk_widget_set_size_request(fixed, width, height + shift + taller);
    gtk_widget_show_all(w);
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    // The entry is read before the window goes: run() destroys it.
    struct Keep {
        GtkWidget* entry;
        std::string text;
    };
    Keep keep{entry, {}};
    g_signal_connect(w, "unmap", G_CALLBACK(+[](GtkWidget*, gpointer p) {
                         Keep* k = static_cast<Keep*>(p);
                         k->text = gtk_entry_get_text(GTK_ENTRY(k->entry));
                     }),
                     &keep);
    const int16_t item = run(&r, d.h, d.v, 0);
    if (item == kDialogItemDefault) *answer = keep.text;
    return item;
}

namespace {

// A row of a list whose owner draws its rows: its picture, with the row's selection.
struct PaintedRow {
    const ListDialog* dialog;
    int32_t row;
};
gboolean drawpaintedrow(GtkWidget* w, cairo_t* cr, gpointer p) {
    const PaintedRow* row = static_cast<const PaintedRow*>(p);
    GtkWidget* parent = gtk_widget_get_parent(w);
    const bool on = GTK_IS_LIST_BOX_ROW(parent) && gtk_list_box_row_is_selected(GTK_LIST_BOX_ROW(parent));
    std::vector<uint32_t> argb;
    row->dialog->paintrow(row->row, on, &argb);
    const int wd = row->dialog->rowwidth, ht = row->dialog->rowheight;
    if (argb.size() != size_t(wd) * size_t(ht)) return FALSE;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(argb.data()),
                                                             CAIRO_FORMAT_ARGB32, wd, ht, wd * 4);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    return TRUE;
}

}  // namespace

// The list dialog's default button shows another title while a modifier key is held.
struct ModifierTitles {
    const ListDialog* dialog;
    GtkWidget* button = nullptr;
    int16_t current = 0;  // 0 its own title, 1 option, 2 command, 3 control, 4 shift
};

gboolean onmodifierkey(GtkWidget*, GdkEventKey* e, gpointer p) {
    ModifierTitles* t = static_cast<ModifierTitles*>(p);
    // The state after this key: the event's state is the one before it.
    guint state = e->state;
    guint mask = 0;
    switch (e->keyval) {
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        mask = GDK_MOD1_MASK;
        break;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        mask = GDK_CONTROL_MASK;
        break;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        mask = GDK_SUPER_MASK | GDK_META_MASK | GDK_MOD4_MASK;
        break;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        mask = GDK_SHIFT_MASK;
        break;
    default:
        break;
    }
    if (e->type == GDK_KEY_PRESS)
        state |= mask;
    else
        state &= ~mask;
    const bool down[4] = {(state & GDK_MOD1_MASK) != 0, (state & GDK_CONTROL_MASK) != 0,
                          (state & (GDK_SUPER_MASK | GDK_META_MASK | GDK_MOD4_MASK)) != 0,
                          (state & GDK_SHIFT_MASK) != 0};
    const ListDialog& d = *t->dialog;
    int16_t now = t->current;
    bool any = false;
    for (int16_t m = 0; m < 4; m++) {
        any = any || down[m];
        if (down[m] && t->current != m + 1 && !d.modifiertitles[m].empty()) {
            now = int16_t(m + 1);
            break;
        }
    }
    if (!any) now = 0;
    if (now != t->current) {
        t->current = now;
        const std::string& title =
            now ? d.modifiertitles[now - 1] : d.buttons[std::clamp<int16_t>(d.count, 1, 3) - 1];
        gtk_button_set_label(GTK_BUTTON(t->button), title.c_str());
    }
    return FALSE;
}

// Typing selects the first line that begins with what was typed.
struct TypeSelecting {
    const ListDialog* dialog;
    GtkWidget* list;
    TypeSelect state;
};

gboolean ontypeselect(GtkWidget*, GdkEventKey* e, gpointer p) {
    TypeSelecting* t = static_cast<TypeSelecting*>(p);
    if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
    char c = 0;
    if (e->keyval == GDK_KEY_BackSpace) {
        c = '\b';
    } else {
        const guint32 u = gdk_keyval_to_unicode(e->keyval);
        if (u < 32 || u >= 127) return FALSE;
        c = char(u);
    }
    const int32_t row = TypeSelectKey(&t->state, t->dialog->lines, c, TickCount());
    gtk_list_box_unselect_all(GTK_LIST_BOX(t->list));
    if (GtkListBoxRow* r = row >= 0 ? gtk_list_box_get_row_at_index(GTK_LIST_BOX(t->list), row) : nullptr) {
        gtk_list_box_select_row(GTK_LIST_BOX(t->list), r);
        gtk_widget_grab_focus(GTK_WIDGET(r));  // scrolls it into view
    }
    return TRUE;
}

// A notch of the wheel scrolls the list by rows: more of them with Alt or Control held.
struct ListWheel {
    GtkWidget* scroll;
    GtkWidget* list;
};

gboolean onlistwheel(GtkWidget*, GdkEventScroll* e, gpointer p) {
    const ListWheel* w = static_cast<const ListWheel*>(p);
    const bool option = (e->state & GDK_MOD1_MASK) != 0, command = (e->state & GDK_CONTROL_MASK) != 0;
    if (!option && !command) return FALSE;  // the list scrolls as it does by itself
    int direction = 0;
    if (e->direction == GDK_SCROLL_UP) direction = -1;
    if (e->direction == GDK_SCROLL_DOWN) direction = 1;
    if (e->direction == GDK_SCROLL_SMOOTH) {
        gdouble dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
        direction = dy < 0 ? -1 : dy > 0 ? 1 : 0;
    }
    if (!direction) return TRUE;
    GtkListBoxRow* first = gtk_list_box_get_row_at_index(GTK_LIST_BOX(w->list), 0);
    if (!first) return TRUE;
    const int rowheight = gtk_widget_get_allocated_height(GTK_WIDGET(first));
    GtkAdjustment* a = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(w->scroll));
    const double to = gtk_adjustment_get_value(a) + direction * ListWheelRows(option, command) * rowheight;
    gtk_adjustment_set_value(
        a, std::clamp(to, gtk_adjustment_get_lower(a),
                      std::max(gtk_adjustment_get_lower(a),
                               gtk_adjustment_get_upper(a) - gtk_adjustment_get_page_size(a))));
    return TRUE;
}

int16_t RunListDialogGtk(const ListDialog& d, std::vector<int32_t>* selected) {
    Running r;
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    GtkWidget* fixed = nullptr;
    GtkWidget* w = newwindow(&r, d.title, d.cancel, d.cancel && count >= 2, &fixed);
    int16_t width = 0, height = 0, prompt[4], boxes[3][4];
    defaultlayout(d.buttons, count, &width, prompt, boxes, &height);
    int shown = 0;
    if (!d.prompt.empty()) promptlabel(GTK_LAYOUT(fixed), d.prompt, prompt, &shown);
    const int top = d.prompt.empty() ? kMargin : kMargin + shown + 8;
    const int rows = std::clamp<int>(int(d.lines.size()), 10, 20);
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list),
                                    d.onlyone ? GTK_SELECTION_SINGLE : GTK_SELECTION_MULTIPLE);
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(list), FALSE);
    // Rows the owner draws: one drawing area a row, painted from its picture, selected or not.
    std::vector<std::unique_ptr<PaintedRow>> painted;
    for (size_t i = 0; i < d.lines.size(); i++) {
        if (!d.paintrow || d.rowwidth <= 0 || d.rowheight <= 0) {
            GtkWidget* l = gtk_label_new(d.lines[i].c_str());
            gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
            gtk_container_add(GTK_CONTAINER(list), l);
            continue;
        }
        painted.push_back(std::make_unique<PaintedRow>(PaintedRow{&d, int32_t(i)}));
        GtkWidget* area = gtk_drawing_area_new();
        gtk_widget_set_size_request(area, d.rowwidth, d.rowheight);
        g_signal_connect(area, "draw", G_CALLBACK(drawpaintedrow), painted.back().get());
        gtk_container_add(GTK_CONTAINER(list), area);
    }
    if (d.paintrow)  // a selected row draws its own selection
        g_signal_connect(list, "selected-rows-changed",
                         G_CALLBACK(+[](GtkListBox* l, gpointer) { gtk_widget_queue_draw(GTK_WIDGET(l)); }),
                         nullptr);
    for (const int32_t n : d.selected)
        if (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), n - 1))
            gtk_list_box_select_row(GTK_LIST_BOX(list), row);
    if (d.doubleclickok)
        g_signal_connect(list, "row-activated", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow*, gpointer p) {
                             finish(static_cast<Running*>(p), kDialogItemDefault);
                         }),
                         &r);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scroll), list);
    gtk_container_set_focus_vadjustment(GTK_CONTAINER(list),
                                        gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroll)));
    TypeSelecting typing{&d, list, {}};
    g_signal_connect(w, "key-press-event", G_CALLBACK(ontypeselect), &typing);
    const int rowheight = d.paintrow && d.rowheight > 0 ? d.rowheight + 2 : 18;
    ListWheel wheel{scroll, list};
    g_signal_connect(scroll, "scroll-event", G_CALLBACK(onlistwheel), &wheel);
    // A list of drawn rows is as wide as its rows and the scroll bar.
    const int listwidth =
        d.paintrow ? std::max<int>(width - 2 * kMargin, d.rowwidth + 20) : width - 2 * kMargin;
    gtk_widget_set_size_request(scroll, listwidth, rows * rowheight);
    gtk_layout_put(GTK_LAYOUT(fixed), scroll, kMargin, top);
    const int shift = top + rows * rowheight + 16 - boxes[0][1];
    Press presses[3];
    ModifierTitles modifiers{&d};
    for (int16_t p = 0; p < count; p++) {
        const int16_t item = p == 2 ? kDialogItemListThird : int16_t(p + 1);
        const std::string& title = d.buttons[p == 0 ? count - 1 : p == 1 ? count - 2 : 0];
        GtkWidget* b = button(&r, GTK_LAYOUT(fixed), title, item, boxes[p], shift, &presses[p]);
        if (p == 0) markdefault(&r, b), modifiers.button = b;
        if (p == 1) r.cancelbutton = b;
    }
    if (std::any_of(std::begin(d.modifiertitles), std::end(d.modifiertitles),
                    [](const std::string& t) { return !t.empty(); })) {
        g_signal_connect(w, "key-press-event", G_CALLBACK(onmodifierkey), &modifiers);
        g_signal_connect(w, "key-release-event", G_CALLBACK(onmodifierkey), &modifiers);
    }
    gtk_widget_set_size_request(fixed, std::max<int>(width, listwidth + 2 * kMargin), height + shift);
    // The selection is read before the window goes.
    struct Keep {
        GtkWidget* list;
        std::vector<int32_t> rows;
    };
    Keep keep{list, {}};
    g_signal_connect(w, "unmap", G_CALLBACK(+[](GtkWidget*, gpointer p) {
                         Keep* k = static_cast<Keep*>(p);
                         GList* rows = gtk_list_box_get_selected_rows(GTK_LIST_BOX(k->list));
                         for (GList* i = rows; i; i = i->next)
                             k->rows.push_back(gtk_list_box_row_get_index(GTK_LIST_BOX_ROW(i->data)) + 1);
                         g_list_free(rows);
                     }),
                     &keep);
    const int16_t item = run(&r, d.h, d.v, 0);
    std::sort(keep.rows.begin(), keep.rows.end());
    *selected = keep.rows;
    if (d.modifier) *d.modifier = modifiers.current;
    return item;
}

namespace {

gboolean picturefilter(const GtkFileFilterInfo* info, gpointer) {
    if (!info->filename) return FALSE;
    const std::string name = info->filename;
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && IsPictureExtension(name.substr(dot + 1));
}

gboolean acceptfilter(const GtkFileFilterInfo* info, gpointer p) {
    const auto accept = reinterpret_cast<bool (*)(const std::string&)>(p);
    return info->filename && accept(info->filename);
}

void updatepreview(GtkFileChooser* chooser, gpointer p) {
    GtkWidget* image = static_cast<GtkWidget*>(p);
    char* file = gtk_file_chooser_get_preview_filename(chooser);
    GdkPixbuf* pixbuf = file ? gdk_pixbuf_new_from_file_at_size(file, 160, 160, nullptr) : nullptr;
    g_free(file);
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
    gtk_file_chooser_set_preview_widget_active(chooser, pixbuf != nullptr);
}

}  // namespace

bool GetColorGtk(Point where, const std::string& prompt, RGBColor* colour) {
    GtkWidget* dialog = gtk_color_chooser_dialog_new(prompt.empty() ? "Colour" : prompt.c_str(), nullptr);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    const GdkRGBA start{colour->red / 65535.0, colour->green / 65535.0, colour->blue / 65535.0, 1.0};
    gtk_color_chooser_set_rgba(chooser, &start);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (where.h >= 0 && where.v >= 0) gtk_window_move(GTK_WINDOW(dialog), where.h, where.v);
    const bool picked = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (picked) {
        GdkRGBA c;
        gtk_color_chooser_get_rgba(chooser, &c);
        const auto component = [](double x) { return uint16_t(std::clamp(x, 0.0, 1.0) * 65535.0 + 0.5); };
        *colour = RGBColor{component(c.red), component(c.green), component(c.blue)};
    }
    gtk_widget_destroy(dialog);
    return picked;
}

int16_t RunChooserGtk(const Chooser& c, ChooserAnswer* answer) {
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* accept = "_Open";
    if (c.kind == ChooserKind::folder || c.kind == ChooserKind::volume)
        action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, accept = "_Choose";
    if (c.kind == ChooserKind::save) action = GTK_FILE_CHOOSER_ACTION_SAVE, accept = "_Save";
    if (!c.button.empty()) accept = c.button.c_str();
    const std::string title = !c.title.empty() ? c.title : c.prompt;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The start folder, else the working folder (the chooser's recent files offer no folder to choose).
    char here[4096];
    if (!c.startfolder.empty())
        gtk_file_chooser_set_current_folder(chooser, c.startfolder.c_str());
    else if (c.kind == ChooserKind::volume)
        gtk_file_chooser_set_current_folder(chooser, "/media");
    else if (getcwd(here, sizeof here))
        gtk_file_chooser_set_current_folder(chooser, here);
    if (!c.startfile.empty()) gtk_file_chooser_select_filename(chooser, c.startfile.c_str());
    if (c.kind == ChooserKind::save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, c.defaultname.c_str());
    } else if (c.multiple) {
        gtk_file_chooser_set_select_multiple(chooser, TRUE);
    }
    if (c.kind == ChooserKind::picture) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Pictures");
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, picturefilter, nullptr, nullptr);
        gtk_file_chooser_add_filter(chooser, filter);
        GtkWidget* preview = gtk_image_new();
        gtk_file_chooser_set_preview_widget(chooser, preview);
        g_signal_connect(chooser, "update-preview", G_CALLBACK(updatepreview), preview);
    } else if (c.kind == ChooserKind::file && (!c.extensions.empty() || c.accept)) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Files offered");
        for (const std::string& e : c.extensions) gtk_file_filter_add_pattern(filter, ("*." + e).c_str());
        if (c.accept)
            gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, acceptfilter,
                                       reinterpret_cast<gpointer>(c.accept), nullptr);
        gtk_file_chooser_add_filter(chooser, filter);
    }
    // Below the browser: the prompt when the title took the window's title, and the check box that
    // hides the name's extension.
    GtkWidget* extensionbox = nullptr;
    GtkWidget* extra = nullptr;
    if (!c.prompt.empty() && !c.title.empty()) extra = gtk_label_new(c.prompt.c_str());
    if (c.extensionbox) {
        extensionbox = gtk_check_button_new_with_label("Hide extension");
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(extensionbox), c.hideextension);
        if (extra) {
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
            gtk_box_pack_start(GTK_BOX(box), extra, FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(box), extensionbox, FALSE, FALSE, 0);
            gtk_widget_show_all(box);
            extra = box;
        } else {
            extra = extensionbox;
        }
    }
    if (extra) gtk_file_chooser_set_extra_widget(chooser, extra);
    int16_t result = kDialogCancelled;
    // A choice the chooser's test refuses keeps the dialog up.
    while (result != 0 && gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        std::vector<std::string> chosen;
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* f = files; f; f = f->next) {
            chosen.push_back(static_cast<const char*>(f->data));
            g_free(f->data);
        }
        g_slist_free(files);
        const bool taken =
            !chosen.empty() && (!c.enable || std::all_of(chosen.begin(), chosen.end(), c.enable));
        if (!taken) {
            gtk_widget_error_bell(dialog);
            continue;
        }
        answer->paths = chosen;
        answer->extensionhidden =
            extensionbox ? gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(extensionbox)) : c.hideextension;
        result = 0;
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    return result;
}

// ---- the drawn dialogs ----

namespace {

struct Drawn {
    const DrawnDialog* dialog;
    // The content's size now: the dialog's own, or the last the window was resized to.
    int16_t width = 0, height = 0;
    // Zoomed out by Command-Control-Z, and the window's place and size before (to zoom back to).
    bool zoomed = false;
    gint userx = 0, usery = 0, userwidth = 0, userheight = 0;
    gint placedx = G_MININT, placedy = G_MININT;  // where `moved` last said the window stands
    std::vector<uint32_t> pixels;
    Running running;
    GtkWidget* area = nullptr;
    // The first button's press not yet released (taken by `press`): where, and whether it doubled.
    bool down = false, twice = false, shift = false;
    int16_t downh = 0, downv = 0;
};

void redraw(Drawn* d) {
    d->dialog->draw(d->dialog->context, d->pixels.data());
    if (d->area) gtk_widget_queue_draw(d->area);
}

gboolean ondrawndraw(GtkWidget*, cairo_t* cr, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(d->pixels.data()),
                                            CAIRO_FORMAT_RGB24, d->width, d->height, d->width * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    return TRUE;
}

gboolean ondrawnpress(GtkWidget*, GdkEventButton* e, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    const bool context = e->button == 3 || (e->button == 1 && (e->state & GDK_CONTROL_MASK));
    if (context && d->dialog->contextclick && e->type == GDK_BUTTON_PRESS) {
        const bool ended = d->dialog->contextclick(d->dialog->context, int16_t(e->x), int16_t(e->y),
                                                   int16_t(e->x_root), int16_t(e->y_root));
        redraw(d);
        if (ended) finish(&d->running, 1);
        return TRUE;
    }
    if (e->button != 1 || (e->type != GDK_BUTTON_PRESS && e->type != GDK_2BUTTON_PRESS)) return TRUE;
    if (d->dialog->press) {
        // A double click's second press comes twice (once plain, once doubled); its release takes it.
        if (e->type == GDK_2BUTTON_PRESS) {
            d->twice = true;
        } else {
            d->down = true, d->twice = false;
            d->shift = (e->state & GDK_SHIFT_MASK) != 0;
            d->downh = int16_t(e->x), d->downv = int16_t(e->y);
            if (d->dialog->down) d->dialog->down(d->dialog->context, d->downh, d->downv);
        }
        return TRUE;
    }
    const bool ended =
        d->dialog->click(d->dialog->context, int16_t(e->x), int16_t(e->y), e->type == GDK_2BUTTON_PRESS);
    redraw(d);
    if (ended) finish(&d->running, 1);
    return TRUE;
}

gboolean ondrawnmotion(GtkWidget*, GdkEventMotion* e, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    if (!d->down || !d->dialog->drag) return TRUE;
    d->dialog->drag(d->dialog->context, int16_t(e->x), int16_t(e->y));
    redraw(d);  // what the drag moved shows while the button is held
    return TRUE;
}

gboolean ondrawnrelease(GtkWidget*, GdkEventButton* e, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    if (e->button != 1 || !d->down || !d->dialog->press) return TRUE;
    d->down = false;
    const bool ended = d->dialog->press(d->dialog->context, d->downh, d->downv, int16_t(e->x), int16_t(e->y),
                                        d->twice, d->shift);
    redraw(d);
    if (ended) finish(&d->running, 1);
    return TRUE;
}

// The key's character as the dialog takes it: the named keys, then a typed character of Latin-1 (which
// the caller's MacRoman shares for ASCII), 0 for others.
uint8_t drawnkey(const GdkEventKey* e) {
    switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
        return 13;
    case GDK_KEY_KP_Enter:
        return 3;
    case GDK_KEY_Escape:
        return 27;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return 9;
    case GDK_KEY_BackSpace:
        return 8;
    case GDK_KEY_Left:
        return 28;
    case GDK_KEY_Right:
        return 29;
    case GDK_KEY_Up:
        return 30;
    case GDK_KEY_Down:
        return 31;
    case GDK_KEY_Home:
        return 1;
    case GDK_KEY_End:
        return 4;
    case GDK_KEY_Page_Up:
        return 11;
    case GDK_KEY_Page_Down:
        return 12;
    default: {
        const guint32 u = gdk_keyval_to_unicode(e->keyval);
        return u >= 32 && u < 127 ? uint8_t(u) : 0;
    }
    }
}

// A new size of a resizable dialog's content: it lays itself out for it and is drawn at it.
void ondrawnsize(GtkWidget*, GdkRectangle* a, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    // Within the dialog's bounds, which it keeps to as well: its drawing fills exactly the pixels made.
    const DrawnDialog& g = *d->dialog;
    const auto within = [](int n, int least, int most) {
        least = std::max(least, 1);
        return int16_t(std::min(std::max(n, least), most > 0 ? std::max(most, least) : 32767));
    };
    const int16_t w = within(a->width, g.minwidth, g.maxwidth),
                  h = within(a->height, g.minheight, g.maxheight);
    if (w == d->width && h == d->height) return;
    d->width = w, d->height = h;
    d->pixels.assign(size_t(w) * size_t(h), 0xFFFFFFFFu);
    d->dialog->resize(d->dialog->context, w, h);
    redraw(d);
}

gboolean ondrawnconfigure(GtkWidget* w, GdkEvent*, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    gint x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(w), &x, &y);
    if (x != d->placedx || y != d->placedy) {
        d->placedx = x, d->placedy = y;
        d->dialog->moved(d->dialog->context, x, y);
    }
    return FALSE;
}

// Command-Control-Z of a resizable dialog: zoomed out over the screen's work area (within its largest
// size), or back to where it was and the size it had; with Shift or Option a beep.
bool zoomkey(Drawn* d, const GdkEventKey* e) {
    const guint super = GDK_SUPER_MASK | GDK_META_MASK | GDK_MOD4_MASK;
    if (!d->dialog->resize || (e->keyval != GDK_KEY_z && e->keyval != GDK_KEY_Z) ||
        !(e->state & GDK_CONTROL_MASK) || !(e->state & super))
        return false;
    GtkWindow* w = GTK_WINDOW(d->running.window);
    if (e->state & (GDK_SHIFT_MASK | GDK_MOD1_MASK)) {
        gdk_display_beep(gdk_display_get_default());
    } else if (d->zoomed) {
        d->zoomed = false;
        gtk_window_move(w, d->userx, d->usery);
        gtk_window_resize(w, d->userwidth, d->userheight);
    } else {
        d->zoomed = true;
        gtk_window_get_position(w, &d->userx, &d->usery);
        gtk_window_get_size(w, &d->userwidth, &d->userheight);
        GdkRectangle area{0, 0, d->dialog->maxwidth, d->dialog->maxheight};
        GdkDisplay* display = gdk_display_get_default();
        GdkWindow* on = gtk_widget_get_window(d->running.window);
        if (GdkMonitor* m = on ? gdk_display_get_monitor_at_window(display, on) : nullptr)
            gdk_monitor_get_workarea(m, &area);
        // The work area less the window's frame (its title bar and borders), inset by 1.
        GdkRectangle frame{0, 0, d->userwidth, d->userheight};
        if (on) gdk_window_get_frame_extents(on, &frame);
        const int framew = std::max(0, frame.width - d->userwidth),
                  frameh = std::max(0, frame.height - d->userheight);
        int wide = area.width - framew - 2, high = area.height - frameh - 2;
        if (d->dialog->maxwidth > 0) wide = std::min(wide, int(d->dialog->maxwidth));
        if (d->dialog->maxheight > 0) high = std::min(high, int(d->dialog->maxheight));
        gtk_window_move(w, area.x + 1, area.y + 1);
        gtk_window_resize(w, std::max(wide, 1), std::max(high, 1));
    }
    return true;
}

gboolean ondrawnkey(GtkWidget*, GdkEventKey* e, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    if (zoomkey(d, e)) return TRUE;
    const uint8_t c = drawnkey(e);
    if (!c) return FALSE;
    const bool ended = d->dialog->key(d->dialog->context, c, (e->state & GDK_CONTROL_MASK) != 0);
    redraw(d);
    if (ended) finish(&d->running, 1);
    return TRUE;
}

gboolean ondrawnscroll(GtkWidget*, GdkEventScroll* e, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    if (!d->dialog->wheel) return FALSE;
    int16_t axis = 1;
    int32_t delta = 0;
    switch (e->direction) {
    case GDK_SCROLL_UP:
        delta = 1;
        break;
    case GDK_SCROLL_DOWN:
        delta = -1;
        break;
    case GDK_SCROLL_LEFT:
        axis = 0, delta = 1;
        break;
    case GDK_SCROLL_RIGHT:
        axis = 0, delta = -1;
        break;
    default: {
        gdouble dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
        if (dy != 0)
            delta = dy < 0 ? 1 : -1;
        else if (dx != 0)
            axis = 0, delta = dx < 0 ? 1 : -1;
        break;
    }
    }
    if (delta == 0) return TRUE;
    d->dialog->wheel(d->dialog->context, int16_t(e->x), int16_t(e->y), axis, delta,
                     (e->state & GDK_CONTROL_MASK) != 0, (e->state & GDK_MOD1_MASK) != 0);
    redraw(d);
    return TRUE;
}

gboolean ondrawndelete(GtkWidget*, GdkEvent*, gpointer p) {
    Drawn* d = static_cast<Drawn*>(p);
    if (d->dialog->key(d->dialog->context, 27, false)) finish(&d->running, 1);
    return TRUE;
}

}  // namespace

bool RunDrawnDialogGtk(const DrawnDialog& dialog) {
    if (!dialog.click || !dialog.key) return false;
    Drawn d;
    d.dialog = &dialog;
    d.width = dialog.width, d.height = dialog.height;
    d.pixels.assign(size_t(dialog.width) * size_t(dialog.height), 0xFFFFFFFFu);
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w), dialog.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(w), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(w), dialog.resize ? TRUE : FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
    d.running.window = w;
    d.area = gtk_drawing_area_new();
    if (dialog.resize) {
        gtk_widget_set_size_request(d.area, std::max<int>(dialog.minwidth, 1),
                                    std::max<int>(dialog.minheight, 1));
        gtk_window_set_default_size(GTK_WINDOW(w), dialog.width, dialog.height);
        if (dialog.maxwidth > 0 && dialog.maxheight > 0) {
            GdkGeometry limit{};
            limit.max_width = dialog.maxwidth, limit.max_height = dialog.maxheight;
            gtk_window_set_geometry_hints(GTK_WINDOW(w), nullptr, &limit, GDK_HINT_MAX_SIZE);
        }
        g_signal_connect(d.area, "size-allocate", G_CALLBACK(ondrawnsize), &d);
    } else {
        gtk_widget_set_size_request(d.area, dialog.width, dialog.height);
    }
    gtk_widget_add_events(d.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      (dialog.wheel ? GDK_SCROLL_MASK : 0) |
                                      (dialog.drag ? GDK_BUTTON1_MOTION_MASK : 0));
    gtk_container_add(GTK_CONTAINER(w), d.area);
    g_signal_connect(d.area, "draw", G_CALLBACK(ondrawndraw), &d);
    g_signal_connect(d.area, "button-press-event", G_CALLBACK(ondrawnpress), &d);
    g_signal_connect(d.area, "button-release-event", G_CALLBACK(ondrawnrelease), &d);
    g_signal_connect(d.area, "motion-notify-event", G_CALLBACK(ondrawnmotion), &d);
    g_signal_connect(d.area, "scroll-event", G_CALLBACK(ondrawnscroll), &d);
    g_signal_connect(w, "key-press-event", G_CALLBACK(ondrawnkey), &d);
    g_signal_connect(w, "delete-event", G_CALLBACK(ondrawndelete), &d);
    if (dialog.moved) g_signal_connect(w, "configure-event", G_CALLBACK(ondrawnconfigure), &d);
    redraw(&d);
    run(&d.running, dialog.h, dialog.v, 0);
    return true;
}

namespace {

// The about boxes shown and not yet closed, oldest first.
std::vector<GtkWidget*> gAboutBoxes;

void onaboutgone(GtkWidget* w, gpointer) {
    gAboutBoxes.erase(std::remove(gAboutBoxes.begin(), gAboutBoxes.end(), w), gAboutBoxes.end());
}

// The icon the about box shows for the program: the theme's icon of a program. Without one in the
// theme the box shows no icon (the dialog's own choice would be the theme's missing-image icon).
constexpr const char* kProgramIcon = "application-x-executable";

void hideimages(GtkWidget* w, gpointer) {
    if (GTK_IS_IMAGE(w))
        gtk_widget_set_no_show_all(w, TRUE), gtk_widget_hide(w);
    else if (GTK_IS_CONTAINER(w))
        gtk_container_forall(GTK_CONTAINER(w), hideimages, nullptr);
}

}  // namespace

void ShowAboutBoxGtk(const AboutBox& box) {
    GtkWidget* w = gtk_about_dialog_new();
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(w);
    gtk_window_set_title(GTK_WINDOW(w), ("About " + box.name).c_str());
    gtk_about_dialog_set_program_name(about, box.name.c_str());
    gtk_about_dialog_set_version(about, box.version.c_str());
    if (!box.copyright.empty()) gtk_about_dialog_set_copyright(about, box.copyright.c_str());
    gtk_about_dialog_set_comments(about, box.credits.c_str());
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kProgramIcon))
        gtk_about_dialog_set_logo_icon_name(about, kProgramIcon);
    else
        hideimages(gtk_dialog_get_content_area(GTK_DIALOG(w)), nullptr);
    g_signal_connect(w, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    g_signal_connect(w, "destroy", G_CALLBACK(onaboutgone), nullptr);
    gAboutBoxes.push_back(w);
    gtk_widget_show(w);
    while (gtk_events_pending()) gtk_main_iteration();
}

int16_t HideAboutBoxesGtk() {
    int16_t closed = 0;
    // Each is taken before it goes: destroying one takes it out of the list.
    while (!gAboutBoxes.empty()) {
        GtkWidget* w = gAboutBoxes.back();
        gtk_widget_destroy(w);
        if (!gAboutBoxes.empty() && gAboutBoxes.back() == w) gAboutBoxes.pop_back();
        closed++;
    }
    while (gtk_events_pending()) gtk_main_iteration();
    return closed;
}
