// The native controls' widgets (see Controls_gtk.h): one toolkit widget per kind of control, put in
// the layer of its window at the control's bounds (window coordinates, which are the card area's), shown
// while the control is visible and not parked, and set from the control whenever the Control Manager
// says it changed. What the user does in a widget (a toggle, a slider moved, an item, tab or segment
// chosen, a button clicked, text typed, the focus taken or given up) goes back to the control as its
// value and to the runtime as a user event (NoteControlUserEvent). While a widget is set from its
// control its own signals are not reported.
#include "platform/toolbox/Controls_gtk.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A parked control lies this far out of every window.
constexpr int16_t kParkedBelow = -20000;

struct Widget {
    ControlRef control = 0;
    WindowRef window = 0;
    int16_t procid = 0;
    GtkWidget* outer = nullptr;      // what the layer holds
    GtkWidget* inner = nullptr;      // the widget of the kind (a tree view inside its scrolled window, ...)
    GtkWidget* sink = nullptr;       // a radio button's hidden partner, active while the control is off
    std::vector<GtkWidget*> parts;   // segments
    std::vector<std::string> items;  // the items (a browser's columns) last put in, to rebuild on change
    GtkCssProvider* font = nullptr;  // the control's font, once it has one
    std::string css;                 // the style last given to it
    std::vector<uint8_t> image;      // the content image last shown
    GtkWidget* picture = nullptr;    // an image well's picture, inside its frame
    int16_t x = 0, y = 0;
    bool placed = false;
};

struct Layer {
    std::map<WindowRef, GtkWidget*> layers;
    std::map<ControlRef, Widget> widgets;
    int syncing = 0;  // setting widgets from their controls: their signals are not the user's
};

Layer& layer() {
    static Layer l;
    return l;
}

bool isradio(int16_t p) {
    return p == kControlRadioButtonProc || p == kControlRadioButtonAutoToggleProc;
}
bool ischeck(int16_t p) {
    return p == kControlCheckBoxProc || p == kControlCheckBoxAutoToggleProc;
}
bool istabs(int16_t p) {
    return p >= kControlTabLargeNorthProc && p <= kControlTabLargeWestProc + 1;
}
bool isbevel(int16_t p) {
    return p >= kControlBevelButtonSmallBevelProc && p <= kControlBevelButtonLargeBevelProc;
}
bool ispopuparrow(int16_t p) {
    return p >= kControlPopupArrowEastProc && p < kControlPopupArrowEastProc + 8;
}

std::string title(ControlRef c) {
    Str255 t;
    GetControlTitle(c, t);
    return MacRomanToUtf8Gtk(std::string(reinterpret_cast<const char*>(t + 1), t[0]));
}

// The control's item titles (tabs, segments, a combo box's list) or, for a pop-up (a pop-up group
// box's too), its menu's items.
std::vector<std::string> items(ControlRef c, int16_t procid) {
    std::vector<std::string> out;
    if (procid == kControlPopupButtonProc || procid == kControlGroupBoxPopupButtonProc ||
        procid == kControlGroupBoxSecondaryPopupButtonProc) {
        uint32_t menu = 0;
        int32_t n = 0;
        if (GetControlData(c, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &n) ||
            !IsValidMenu(menu))
            return out;
        for (int16_t k = 1; k <= CountMenuItems(menu); k++) {
            Str255 t;
            GetMenuItemText(menu, k, t);
            out.push_back(MacRomanToUtf8Gtk(std::string(reinterpret_cast<const char*>(t + 1), t[0])));
        }
        return out;
    }
    if (procid == kControlDataBrowserProc) {
        for (int16_t k = 1;; k++) {
            std::string text = GetControlDataText(c, k, kControlDataBrowserColumnTag);
            if (text.empty()) return out;
            out.push_back(std::move(text));
        }
    }
    for (int16_t k = 1, n = CountControlItems(c); k <= n; k++)
        out.push_back(MacRomanToUtf8Gtk(GetControlDataText(c, k, kControlItemTitleTag)));
    return out;
}

// Makes the combo box's list the items, in place: the items it shows up to the first that differs
// stay, the rest are removed and the new ones appended. A combo box's entry keeps its text, and the
// pop-up's choice is set afterwards.
void replacetextitems(GtkComboBoxText* b, const std::vector<std::string>& shown,
                      const std::vector<std::string>& list) {
    size_t same = 0;
    while (same < shown.size() && same < list.size() && shown[same] == list[same]) same++;
    for (size_t k = shown.size(); k > same; k--) gtk_combo_box_text_remove(b, gint(k - 1));
    for (size_t k = same; k < list.size(); k++) gtk_combo_box_text_append_text(b, list[k].c_str());
}

bool itemenabled(ControlRef c, int16_t k) {
    uint8_t on = 1;
    int32_t n = 0;
    GetControlData(c, k, kControlItemEnabledTag, 1, &on, &n);
    return on != 0;
}

void report(ControlRef c, int16_t kind, int16_t part, int32_t value, uint8_t character = 0) {
    if (layer().syncing) return;
    ControlUserEvent e;
    e.control = c, e.kind = kind, e.part = part, e.value = value, e.character = character;
    NoteControlUserEvent(e);
}

ControlRef controlof(gpointer p) {
    return ControlRef(GPOINTER_TO_UINT(p));
}

// The text of an entry back into the control's edit part, as MacRoman.
void keeptext(ControlRef c, GtkWidget* entry) {
    const std::string text = Utf8ToMacRomanGtk(gtk_entry_get_text(GTK_ENTRY(entry)));
    layer().syncing++;
    SetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag, text);
    layer().syncing--;
}

// ---- the user's changes ----

void onclicked(GtkButton*, gpointer p) {
    report(controlof(p), kControlUserValue, kControlButtonPart, GetControl32BitValue(controlof(p)));
}
void ontoggled(GtkToggleButton* b, gpointer p) {
    const ControlRef c = controlof(p);
    const int16_t procid = GetControlProcID(c);
    if (isradio(procid) && !gtk_toggle_button_get_active(b)) return;  // its partner took over
    report(c, kControlUserValue,
           ischeck(procid) || isradio(procid) ? kControlCheckBoxPart : kControlButtonPart,
           gtk_toggle_button_get_active(b) ? 1 : 0);
}
void onscale(GtkRange* r, gpointer p) {
    report(controlof(p), kControlUserValue, kControlIndicatorPart, int32_t(gtk_range_get_value(r)));
}
void onpopup(GtkComboBox* b, gpointer p) {
    const gint active = gtk_combo_box_get_active(b);
    if (active >= 0) report(controlof(p), kControlUserItem, kControlButtonPart, active + 1);
}
void onpage(GtkNotebook*, GtkWidget*, guint page, gpointer p) {
    report(controlof(p), kControlUserValue, int16_t(page + 1), int32_t(page + 1));
}
void onexpanded(GObject* o, GParamSpec*, gpointer p) {
    report(controlof(p), kControlUserValue, kControlButtonPart,
           gtk_expander_get_expanded(GTK_EXPANDER(o)) ? 1 : 0);
}
void onsegment(GtkToggleButton* b, gpointer p) {
    if (!gtk_toggle_button_get_active(b)) return;
    const int32_t k = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "tv-segment"));
    report(controlof(p), kControlUserValue, int16_t(k), k);
}
// The search field's and combo box's text: each edit is a key of the edit part; Return, Enter, Tab and
// Escape are reported as their characters before the entry sees them.
void onchanged(GtkEditable* e, gpointer p) {
    const ControlRef c = controlof(p);
    if (layer().syncing) return;
    keeptext(c, GTK_WIDGET(e));
    report(c, kControlUserKey, kControlEditTextPart, 0, 0);
}
gboolean onentrykey(GtkWidget* w, GdkEventKey* e, gpointer p) {
    const ControlRef c = controlof(p);
    uint8_t character = 0;
    switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
        character = 13;
        break;
    case GDK_KEY_KP_Enter:
        character = 3;
        break;
    case GDK_KEY_Tab:
        character = 9;
        break;
    case GDK_KEY_Escape:
        keeptext(c, w);
        report(c, kControlUserCancel, kControlEditTextPart, 0, 27);
        return GetControlProcID(c) == kControlComboBoxProc;  // a combo box's own text comes back
    default:
        return FALSE;
    }
    keeptext(c, w);
    report(c, kControlUserKey, kControlEditTextPart, 0, character);
    return character == 9;  // the runtime moves the focus
}
gboolean onfocusin(GtkWidget* w, GdkEventFocus*, gpointer p) {
    keeptext(controlof(p), w);
    report(controlof(p), kControlUserFocus, kControlEditTextPart, 0);
    return FALSE;
}
gboolean onfocusout(GtkWidget* w, GdkEventFocus*, gpointer p) {
    keeptext(controlof(p), w);
    report(controlof(p), kControlUserBlur, kControlNoPart, 0);
    return FALSE;
}
void onstop(GtkSearchEntry* e, gpointer p) {
    keeptext(controlof(p), GTK_WIDGET(e));
    report(controlof(p), kControlUserCancel, kControlSearchCancelPart, 0);
}

gpointer data(ControlRef c) {
    return GUINT_TO_POINTER(c);
}

void connectentry(GtkWidget* entry, ControlRef c) {
    g_signal_connect(entry, "changed", G_CALLBACK(onchanged), data(c));
    g_signal_connect(entry, "key-press-event", G_CALLBACK(onentrykey), data(c));
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(onfocusin), data(c));
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(onfocusout), data(c));
}

// The data browser: a tree view inside a scrolled window; its columns come from the control's data
// (see setbrowsercolumns), which the browser's builder gives after the control is made.
GtkWidget* makebrowser(ControlRef, Widget* w) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    GtkWidget* view = gtk_tree_view_new();
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    w->inner = view;
    return scrolled;
}

// The browser's columns as the control's data describes them (one text of tab-separated fields each),
// over a new list store of text with one column for each, and its frame.
void setbrowsercolumns(ControlRef c, Widget* w, const std::vector<std::string>& texts) {
    GtkTreeView* view = GTK_TREE_VIEW(w->inner);
    while (GtkTreeViewColumn* old = gtk_tree_view_get_column(view, 0)) gtk_tree_view_remove_column(view, old);
    const gint count = std::max<gint>(1, gint(texts.size()));
    std::vector<GType> types(size_t(count), G_TYPE_STRING);
    GtkListStore* store = gtk_list_store_newv(count, types.data());
    gtk_tree_view_set_model(view, GTK_TREE_MODEL(store));
    g_object_unref(store);
    for (size_t k = 0; k < texts.size(); k++) {
        const std::vector<std::string> f = SplitAtTabs(texts[k]);
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        GtkTreeViewColumn* col = gtk_tree_view_column_new_with_attributes(MacRomanToUtf8Gtk(f[0]).c_str(),
                                                                          cell, "text", gint(k), nullptr);
        if (f.size() > 6) {
            gtk_tree_view_column_set_min_width(col, std::atoi(f[4].c_str()));
            gtk_tree_view_column_set_max_width(col, std::atoi(f[5].c_str()));
            const int just = std::atoi(f[6].c_str());
            gtk_tree_view_column_set_alignment(col, just == 1 ? 0.5f : just == -1 ? 1.0f : 0.0f);
        }
        // Columns sized automatically share the view's width between their limits.
        gtk_tree_view_column_set_expand(col, IsDataBrowserAutoSizing(c));
        gtk_tree_view_column_set_resizable(col, TRUE);
        gtk_tree_view_append_column(view, col);
    }
    gtk_tree_view_set_headers_visible(view, !texts.empty());
}

// A style sheet of the rules, kept for the program's life.
GtkCssProvider* newcss(const char* rules) {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rules, -1, nullptr);
    return css;
}

// The widget takes the style sheet over the theme's rules.
void addcss(GtkWidget* g, GtkCssProvider* css) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(g), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// A slider keeps within its control's bounds: the theme's padding around its trough and the shadow
// under its knob go, so that the knob sets its height.
void fitstyle(GtkWidget* g) {
    static GtkCssProvider* fit =
        newcss("scale { padding: 0px; margin: 0px; min-height: 0px; min-width: 0px; } "
               "scale slider { box-shadow: none; }");
    addcss(g, fit);
}

// A search field or combo box keeps within its control's bounds: its entry and its button give up the
// theme's minimum height and their padding above and below the text (on the widget and every part).
void fitentry(GtkWidget* g) {
    static GtkCssProvider* fit =
        newcss("entry, button { min-height: 0px; padding-top: 0px; padding-bottom: 0px; }");
    addcss(g, fit);
    if (GTK_IS_CONTAINER(g))
        gtk_container_forall(
            GTK_CONTAINER(g), [](GtkWidget* c, gpointer) { fitentry(c); }, nullptr);
}

// The background a control's colour procedure set up, painted over the widget's whole allocation
// before the widget draws itself: the control stands on what lies behind it, as on the card.
gboolean ondrawbehind(GtkWidget* g, cairo_t* cr, gpointer p) {
    RGBColor c;
    if (!GetControlBackgroundColor(controlof(p), &c)) return FALSE;
    cairo_save(cr);
    cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(g), gtk_widget_get_allocated_height(g));
    cairo_fill(cr);
    cairo_restore(cr);
    return FALSE;
}

// The widget is drawn again when the control's background changed (kept on the widget as a key).
void followbackground(ControlRef c, GtkWidget* outer) {
    RGBColor b;
    const guint64 key =
        GetControlBackgroundColor(c, &b) ? (guint64(b.red) << 32 | guint64(b.green) << 16 | b.blue) + 1 : 0;
    auto* kept = static_cast<guint64*>(g_object_get_data(G_OBJECT(outer), "tv-background"));
    if (kept && *kept == key) return;
    auto* now = g_new(guint64, 1);
    *now = key;
    g_object_set_data_full(G_OBJECT(outer), "tv-background", now, g_free);
    if (kept) gtk_widget_queue_draw(outer);
}

// The widget of the control's kind, its signals connected.
GtkWidget* makewidget(ControlRef c, Widget* w) {
    const int16_t p = w->procid;
    const std::string t = title(c);
    GtkWidget* g = nullptr;
    if (ischeck(p)) {
        g = gtk_check_button_new_with_label(t.c_str());
        g_signal_connect(g, "toggled", G_CALLBACK(ontoggled), data(c));
    } else if (isradio(p)) {
        g = gtk_radio_button_new_with_label(nullptr, t.c_str());
        w->sink = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(g));
        g_object_ref_sink(w->sink);
        g_signal_connect(g, "toggled", G_CALLBACK(ontoggled), data(c));
    } else if (p == kControlToggleButtonProc) {
        g = gtk_toggle_button_new_with_label(t.c_str());
        g_signal_connect(g, "toggled", G_CALLBACK(ontoggled), data(c));
    } else if (p == kControlPushButtonProc || p == kControlRoundButtonProc ||
               p == kControlDisclosureButtonProc || isbevel(p)) {
        g = gtk_button_new_with_label(t.c_str());
        g_signal_connect(g, "clicked", G_CALLBACK(onclicked), data(c));
    } else if (p == kControlPopupButtonProc) {
        g = gtk_combo_box_text_new();
        g_signal_connect(g, "changed", G_CALLBACK(onpopup), data(c));
    } else if (p == kControlSliderProc) {
        Rect b;
        GetControlBounds(c, &b);
        const bool vertical = b.bottom - b.top > b.right - b.left;
        g = gtk_scale_new_with_range(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0, 1,
                                     1);
        gtk_scale_set_draw_value(GTK_SCALE(g), FALSE);
        fitstyle(g);
        g_signal_connect(g, "value-changed", G_CALLBACK(onscale), data(c));
    } else if (p == kControlScrollBarProc) {
        Rect b;
        GetControlBounds(c, &b);
        const bool vertical = b.bottom - b.top > b.right - b.left;
        g = gtk_scrollbar_new(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
        g_signal_connect(g, "value-changed", G_CALLBACK(onscale), data(c));
    } else if (istabs(p)) {
        g = gtk_notebook_new();
        static constexpr GtkPositionType kSides[4] = {GTK_POS_TOP, GTK_POS_BOTTOM, GTK_POS_RIGHT,
                                                      GTK_POS_LEFT};
        gtk_notebook_set_tab_pos(GTK_NOTEBOOK(g), kSides[((p - kControlTabLargeNorthProc) / 2) & 3]);
        g_signal_connect(g, "switch-page", G_CALLBACK(onpage), data(c));
    } else if (p == kControlTriangleProc) {
        g = gtk_expander_new(t.c_str());
        g_signal_connect(g, "notify::expanded", G_CALLBACK(onexpanded), data(c));
    } else if (p == kControlProgressBarProc || p == kControlIndeterminateBarProc) {
        g = gtk_progress_bar_new();
    } else if (p == kControlRelevanceBarProc) {
        g = gtk_level_bar_new();
    } else if (p == kControlChasingArrowsProc) {
        g = gtk_spinner_new();
        gtk_spinner_start(GTK_SPINNER(g));
    } else if (IsGroupBoxProc(p)) {
        // A check-box group box's title is a check box; a pop-up group box's the item chosen.
        g = gtk_frame_new(nullptr);
        if (p == kControlGroupBoxCheckBoxProc || p == kControlGroupBoxSecondaryCheckBoxProc)
            gtk_frame_set_label_widget(GTK_FRAME(g), gtk_check_button_new_with_label(t.c_str()));
    } else if (p == kControlImageWellProc || p == kControlPlacardProc || p == kControlWindowHeaderProc ||
               p == kControlWindowListViewHeaderProc) {
        g = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(g), GTK_SHADOW_IN);
    } else if (p == kControlSeparatorLineProc) {
        Rect b;
        GetControlBounds(c, &b);
        g = gtk_separator_new(b.bottom - b.top > b.right - b.left ? GTK_ORIENTATION_VERTICAL
                                                                  : GTK_ORIENTATION_HORIZONTAL);
    } else if (ispopuparrow(p)) {
        static constexpr const char* kIcons[4] = {"pan-end-symbolic", "pan-start-symbolic", "pan-up-symbolic",
                                                  "pan-down-symbolic"};
        g = gtk_image_new_from_icon_name(kIcons[((p - kControlPopupArrowEastProc) / 2) & 3],
                                         GTK_ICON_SIZE_MENU);
    } else if (p == kControlSegmentedProc) {
        g = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_style_context_add_class(gtk_widget_get_style_context(g), "linked");
    } else if (p == kControlComboBoxProc) {
        g = gtk_combo_box_text_new_with_entry();
        g_signal_connect(g, "changed", G_CALLBACK(onpopup), data(c));
        connectentry(gtk_bin_get_child(GTK_BIN(g)), c);
        fitentry(g);
    } else if (p == kControlSearchFieldProc) {
        g = gtk_search_entry_new();
        connectentry(g, c);
        fitentry(g);
        g_signal_connect(g, "stop-search", G_CALLBACK(onstop), data(c));
    } else if (p == kControlDataBrowserProc) {
        return makebrowser(c, w);
    } else {
        return nullptr;
    }
    w->inner = g;
    return g;
}

// The segments anew from the control's items: linked toggle buttons, one active.
void makesegments(ControlRef c, Widget* w, const std::vector<std::string>& labels) {
    for (GtkWidget* s : w->parts) gtk_widget_destroy(s);
    w->parts.clear();
    GSList* group = nullptr;
    for (size_t k = 0; k < labels.size(); k++) {
        GtkWidget* s = gtk_radio_button_new_with_label(group, labels[k].c_str());
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(s));
        gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(s), FALSE);  // drawn as a button
        g_object_set_data(G_OBJECT(s), "tv-segment", GINT_TO_POINTER(gint(k + 1)));
        gtk_widget_set_sensitive(s, itemenabled(c, int16_t(k + 1)));
        g_signal_connect(s, "toggled", G_CALLBACK(onsegment), data(c));
        gtk_box_pack_start(GTK_BOX(w->outer), s, TRUE, TRUE, 0);
        gtk_widget_show(s);
        w->parts.push_back(s);
    }
}

// The style that gives the widget the control's font (its family, its size in pixels, as the ports
// draw a point, and its face), or empty for a control without a font record: the theme's font then.
// The rule names the widget's own class and everything inside it, so that the labels the widget makes
// and remakes (whose own theme rules would win over an inherited font) take it too.
std::string fontcss(ControlRef c, const std::string& cls) {
    ControlFontStyleRec r;
    if (GetControlFontStyle(c, &r) != noErr || !r.flags) return std::string();
    int16_t font = systemFont, size = kThemeSystemFontSize;
    uint8_t face = normal;
    GetControlTextStyle(c, &font, &size, &face);
    std::string family;
    for (char ch : InstalledFontFamily(font))
        if (ch != '"' && ch != '\\') family += ch;  // a family name never ends the quoted string
    return "." + cls + ", ." + cls + " * { font-family: \"" + family +
           "\"; font-size: " + std::to_string(size) +
           "px; font-weight: " + (face & bold ? "bold" : "normal") +
           "; font-style: " + (face & italic ? "italic" : "normal") +
           "; text-decoration-line: " + (face & underline ? "underline" : "none") + "; }";
}

// Gives the widget the control's font through a style of the screen for the widget's class; the
// style is loaded again only when it changed.
void syncfont(ControlRef c, Widget* w) {
    const std::string cls = "tv-control-" + std::to_string(c);
    const std::string css = fontcss(c, cls);
    if (css == w->css) return;
    w->css = css;
    if (!w->font) {
        w->font = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(w->outer),
                                                  GTK_STYLE_PROVIDER(w->font),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_style_context_add_class(gtk_widget_get_style_context(w->outer), cls.c_str());
    }
    gtk_css_provider_load_from_data(w->font, css.c_str(), -1, nullptr);
}

// Takes the widget's font style off the screen.
void dropfont(Widget* w) {
    if (!w->font) return;
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(w->font));
    g_object_unref(w->font);
    w->font = nullptr;
}

// The control's content image as a toolkit image, or nullptr when it has none or its bytes are damaged.
GtkWidget* contentimage(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4) return nullptr;
    int16_t width = 0, height = 0;
    std::memcpy(&width, bytes.data(), 2);
    std::memcpy(&height, bytes.data() + 2, 2);
    if (width <= 0 || height <= 0 || width > kControlContentImageMaxSide ||
        height > kControlContentImageMaxSide || bytes.size() != 4 + size_t(width) * size_t(height) * 4)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int16_t y = 0; y < height; y++)
        std::memcpy(pixels + size_t(y) * size_t(stride), bytes.data() + 4 + size_t(y) * size_t(width) * 4,
                    size_t(width) * 4);
    cairo_surface_mark_dirty(surface);
    GtkWidget* image = gtk_image_new_from_surface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// Shows the control's content image in a button (beside its title) or an image well (inside its
// frame), made anew only when the image changed. A button's image follows the placement the control
// says at every change, since a builder may set the placement after the image.
void syncimage(ControlRef c, Widget* w) {
    GtkWidget* g = w->inner;
    const bool button = GTK_IS_BUTTON(g) && !ischeck(w->procid) && !isradio(w->procid);
    if (!button && w->procid != kControlImageWellProc) return;
    if (button) {
        // A push button's icon sits on the side of its title the control says (its right by default).
        int16_t placement = kControlPushButtonIconOnRight;
        int32_t got = 0;
        if (w->procid == kControlPushButtonProc)
            GetControlData(c, 0, kControlPushButtonContentPlacementTag, sizeof placement, &placement, &got);
        gtk_button_set_image_position(
            GTK_BUTTON(g), placement == kControlPushButtonIconOnLeft ? GTK_POS_LEFT : GTK_POS_RIGHT);
    }
    std::vector<uint8_t> bytes;
    int32_t size = 0;
    GetControlData(c, 0, kControlContentImageTag, 0, nullptr, &size);  // the size alone
    if (size > 0) {
        bytes.resize(size_t(size));
        if (GetControlData(c, 0, kControlContentImageTag, size, bytes.data(), &size) != noErr) bytes.clear();
    }
    if (bytes == w->image) return;
    w->image = bytes;
    GtkWidget* image = contentimage(bytes);
    if (button) {
        gtk_button_set_image(GTK_BUTTON(g), image);  // nullptr takes the old one away
        gtk_button_set_always_show_image(GTK_BUTTON(g), image != nullptr);
        return;
    }
    if (w->picture) gtk_widget_destroy(w->picture);
    w->picture = image;
    if (image) {
        gtk_container_add(GTK_CONTAINER(g), image);
        gtk_widget_show(image);
    }
}

// A button's title, set only when it changed: setting it makes the button's label anew.
void setlabel(GtkWidget* g, const std::string& t) {
    const char* have = gtk_button_get_label(GTK_BUTTON(g));
    if (!have || t != have) gtk_button_set_label(GTK_BUTTON(g), t.c_str());
}

// Sets the widget from the control: items, title, value and range, highlight.
void sync(ControlRef c, Widget* w) {
    GtkWidget* g = w->inner;
    const int16_t p = w->procid;
    const int32_t value = GetControl32BitValue(c), low = GetControl32BitMinimum(c),
                  high = GetControl32BitMaximum(c);
    const std::vector<std::string> list = items(c, p);
    const bool rebuild = list != w->items;
    const std::vector<std::string> shown = rebuild ? w->items : std::vector<std::string>();
    w->items = list;
    if (ischeck(p)) {
        setlabel(g, title(c));
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(g), value == 2);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g), value == 1);
    } else if (isradio(p)) {
        setlabel(g, title(c));
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(g), value == 2);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(value == 1 ? g : w->sink), TRUE);
    } else if (p == kControlToggleButtonProc) {
        setlabel(g, title(c));
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g), value != 0);
    } else if (GTK_IS_BUTTON(g)) {
        setlabel(g, title(c));
        uint8_t dflt = 0;
        int32_t n = 0;
        GetControlData(c, 0, kControlPushButtonDefaultTag, 1, &dflt, &n);
        GtkStyleContext* style = gtk_widget_get_style_context(g);
        if (dflt)
            gtk_style_context_add_class(style, "suggested-action");
        else
            gtk_style_context_remove_class(style, "suggested-action");
    } else if (p == kControlPopupButtonProc) {
        if (rebuild) replacetextitems(GTK_COMBO_BOX_TEXT(g), shown, list);
        gtk_combo_box_set_active(GTK_COMBO_BOX(g), value >= 1 && value <= gint(list.size()) ? value - 1 : -1);
    } else if (p == kControlSliderProc || p == kControlScrollBarProc) {
        gtk_range_set_range(GTK_RANGE(g), low, std::max(high, low + 1));
        gtk_range_set_value(GTK_RANGE(g), value);
    } else if (istabs(p)) {
        if (rebuild) {
            while (gtk_notebook_get_n_pages(GTK_NOTEBOOK(g)) > 0)
                gtk_notebook_remove_page(GTK_NOTEBOOK(g), -1);
            for (size_t k = 0; k < list.size(); k++) {
                GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
                GtkWidget* label = gtk_label_new(list[k].c_str());
                gtk_widget_set_sensitive(label, itemenabled(c, int16_t(k + 1)));
                gtk_widget_show(page);
                gtk_notebook_append_page(GTK_NOTEBOOK(g), page, label);
            }
        }
        if (value >= 1 && value <= gtk_notebook_get_n_pages(GTK_NOTEBOOK(g)))
            gtk_notebook_set_current_page(GTK_NOTEBOOK(g), value - 1);
    } else if (p == kControlTriangleProc) {
        gtk_expander_set_label(GTK_EXPANDER(g), title(c).c_str());
        gtk_expander_set_expanded(GTK_EXPANDER(g), value != 0);
    } else if (p == kControlProgressBarProc) {
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(g),
                                      high > low ? double(value - low) / (high - low) : 0);
    } else if (p == kControlIndeterminateBarProc) {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(g));  // each change moves it on
    } else if (p == kControlRelevanceBarProc) {
        gtk_level_bar_set_min_value(GTK_LEVEL_BAR(g), low);
        gtk_level_bar_set_max_value(GTK_LEVEL_BAR(g), std::max(high, low + 1));
        gtk_level_bar_set_value(GTK_LEVEL_BAR(g), value);
    } else if (IsGroupBoxProc(p)) {
        std::string t = title(c);
        GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(g));
        if (label && GTK_IS_CHECK_BUTTON(label)) {
            gtk_button_set_label(GTK_BUTTON(label), t.c_str());
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(label), value != 0);
            gtk_widget_show(label);
        } else {
            if (p == kControlGroupBoxPopupButtonProc || p == kControlGroupBoxSecondaryPopupButtonProc)
                t = value >= 1 && size_t(value) <= list.size() ? list[size_t(value - 1)] : std::string();
            gtk_frame_set_label(GTK_FRAME(g), t.empty() ? nullptr : t.c_str());
        }
    } else if (p == kControlSegmentedProc) {
        if (rebuild) makesegments(c, w, list);
        if (value >= 1 && value <= gint(w->parts.size()))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->parts[size_t(value - 1)]), TRUE);
    } else if (p == kControlComboBoxProc || p == kControlSearchFieldProc) {
        if (p == kControlComboBoxProc && rebuild) replacetextitems(GTK_COMBO_BOX_TEXT(g), shown, list);
        GtkWidget* entry = p == kControlComboBoxProc ? gtk_bin_get_child(GTK_BIN(g)) : g;
        const std::string text =
            MacRomanToUtf8Gtk(GetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag));
        if (text != gtk_entry_get_text(GTK_ENTRY(entry))) gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
        if (p == kControlSearchFieldProc) {
            const std::string hint = MacRomanToUtf8Gtk(GetControlDataText(c, 0, FourCC("dtxt")));
            gtk_entry_set_placeholder_text(GTK_ENTRY(entry), hint.c_str());
        }
    } else if (p == kControlDataBrowserProc) {
        if (rebuild) setbrowsercolumns(c, w, list);
        uint8_t frame = 0;
        int32_t n = 0;
        GetControlData(c, 0, kControlDataBrowserFrameTag, 1, &frame, &n);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(w->outer),
                                            frame ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    }
    syncfont(c, w);
    syncimage(c, w);
    gtk_widget_set_sensitive(w->outer, IsControlActive(c));
}

}  // namespace

void AttachControlLayerGtk(WindowRef window, GtkWidget* fixed) {
    layer().layers[window] = fixed;
}

void WindowControlsGoneGtk(WindowRef window) {
    Layer& l = layer();
    l.layers.erase(window);
    for (auto it = l.widgets.begin(); it != l.widgets.end();) {
        if (it->second.window != window) {
            ++it;
            continue;
        }
        if (it->second.sink) g_object_unref(it->second.sink);
        dropfont(&it->second);
        it = l.widgets.erase(it);  // the widgets went with their window
    }
}

void ControlChangedGtk(ControlRef control) {
    Layer& l = layer();
    if (l.syncing) return;
    const WindowRef window = GetControlOwner(control);
    auto at = l.layers.find(window);
    if (at == l.layers.end()) return;
    auto it = l.widgets.find(control);
    if (it == l.widgets.end()) {
        Widget w;
        w.control = control, w.window = window, w.procid = GetControlLook(control);
        w.outer = makewidget(control, &w);
        if (!w.outer) return;
        gtk_widget_set_no_show_all(w.outer, TRUE);
        g_signal_connect(w.outer, "draw", G_CALLBACK(ondrawbehind), data(control));
        if (w.outer != w.inner && w.inner) gtk_widget_show(w.inner);
        it = l.widgets.emplace(control, w).first;
    }
    Widget& w = it->second;
    l.syncing++;
    sync(control, &w);
    followbackground(control, w.outer);
    Rect b;
    GetControlBounds(control, &b);
    const bool shown = IsControlVisible(control) && b.left > kParkedBelow && b.top > kParkedBelow;
    const int width = std::max(1, b.right - b.left), height = std::max(1, b.bottom - b.top);
    gtk_widget_set_size_request(w.outer, width, height);
    if (!w.placed) {
        gtk_fixed_put(GTK_FIXED(at->second), w.outer, std::max<int16_t>(0, b.left),
                      std::max<int16_t>(0, b.top));
        w.placed = true;
    } else if (shown && (w.x != b.left || w.y != b.top)) {
        gtk_fixed_move(GTK_FIXED(at->second), w.outer, b.left, b.top);
    }
    if (shown) w.x = b.left, w.y = b.top;
    if (shown && !gtk_widget_get_visible(w.outer))
        gtk_widget_show(w.outer);
    else if (!shown && gtk_widget_get_visible(w.outer))
        gtk_widget_hide(w.outer);
    l.syncing--;
}

void ControlDisposedGtk(ControlRef control) {
    Layer& l = layer();
    auto it = l.widgets.find(control);
    if (it == l.widgets.end()) return;
    if (it->second.sink) g_object_unref(it->second.sink);
    dropfont(&it->second);
    GtkWidget* outer = it->second.outer;
    l.widgets.erase(it);
    gtk_widget_destroy(outer);
}

void KeyboardFocusGtk(WindowRef window, ControlRef control) {
    Layer& l = layer();
    const auto at = l.layers.find(window);
    if (at == l.layers.end()) return;
    GtkWidget* top = gtk_widget_get_toplevel(at->second);
    if (!GTK_IS_WINDOW(top)) return;
    const auto it = control ? l.widgets.find(control) : l.widgets.end();
    if (it == l.widgets.end()) {
        // No control has the focus: a widget of one that holds it lets it go.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
        if (focus && IsControlWidgetGtk(focus)) gtk_window_set_focus(GTK_WINDOW(top), nullptr);
        return;
    }
    const Widget& w = it->second;
    GtkWidget* entry = w.procid == kControlComboBoxProc      ? gtk_bin_get_child(GTK_BIN(w.inner))
                       : w.procid == kControlSearchFieldProc ? w.inner
                                                             : nullptr;
    if (entry && gtk_widget_get_can_focus(entry) && !gtk_widget_has_focus(entry))
        gtk_widget_grab_focus(entry);
}

bool IsControlWidgetGtk(GtkWidget* widget) {
    for (const auto& [ref, w] : layer().widgets)
        if (widget == w.outer || gtk_widget_is_ancestor(widget, w.outer)) return true;
    return false;
}

GtkWidget* ControlWidgetGtk(ControlRef control) {
    auto it = layer().widgets.find(control);
    return it == layer().widgets.end() ? nullptr : it->second.outer;
}
