// The message box window on a display (see MessageWindow.h), part of the gtk module: the gtk backend
// answers the toolbox's message-window calls with these.
#include "platform/toolbox/MessageWindow.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

namespace {

constexpr int kWidth = 520;         // the window's width
constexpr int kBottomGap = 40;      // room left under the window at the bottom of the work area
constexpr size_t kStatusMax = 255;  // the status line keeps at most this much

struct MessageWindow {
    GtkWidget* window = nullptr;
    GtkWidget* entry = nullptr;
    GtkWidget* status = nullptr;
    std::string statustext;
    std::deque<std::string> lines;
    bool placed = false;    // moved by the program: showing it keeps its place
    int left = 0, top = 0;  // where its frame was last put or seen (the window's own answer lags)
    // A value the user has not touched is shown: the next key replaces the whole line, and an arrow
    // key does nothing. A click or a key clears it.
    bool replaceonkey = false;
    // A drag over the window: its file list is asked for once as it comes, and the one local file
    // it holds kept (empty when it holds anything else: the drag is then refused).
    GdkDragContext* drag = nullptr;
    bool asked = false, read = false, dropping = false;
    std::string dragfile;
};
MessageWindow gBox;

void onactivate(GtkEntry* entry, gpointer) {
    gBox.lines.push_back(gtk_entry_get_text(entry));
    // The line stays, selected, so the next key replaces it.
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
}

gboolean onkey(GtkWidget* entry, GdkEventKey* e, gpointer) {
    if (!gBox.replaceonkey || e->is_modifier) return FALSE;
    switch (e->keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
    case GDK_KEY_KP_Up:
    case GDK_KEY_KP_Down:
        return TRUE;
    default:
        break;
    }
    gBox.replaceonkey = false;
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    return FALSE;
}

gboolean onclick(GtkWidget*, GdkEventButton*, gpointer) {
    gBox.replaceonkey = false;
    return FALSE;
}

gboolean ondelete(GtkWidget* w, GdkEvent*, gpointer) {
    gtk_widget_hide(w);
    return TRUE;
}

// ---- a file dropped on the window ----

// The one local file of a file list; empty for none, several, or one that is not on this machine.
std::string onelocalfile(GtkSelectionData* data) {
    std::string file;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris && uris[0] && !uris[1]) {
        if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
            file = path;
            g_free(path);
        }
    }
    g_strfreev(uris);
    return file;
}

void forgetdrag() {
    if (gBox.entry) gtk_drag_unhighlight(gBox.entry);
    gBox.drag = nullptr;
    gBox.asked = gBox.read = false;
    gBox.dragfile.clear();
}

gboolean ondragmotion(GtkWidget* w, GdkDragContext* c, gint, gint, guint time, gpointer) {
    if (gBox.drag != c) {
        forgetdrag();
        gBox.drag = c;
    }
    if (!gBox.asked) {
        const GdkAtom target = gtk_drag_dest_find_target(w, c, nullptr);
        gBox.asked = true;
        if (target == GDK_NONE)
            gBox.read = true;  // no file list: never taken
        else
            gtk_drag_get_data(w, c, target, time);
    }
    // Until its list has come, a drag that offers one is taken (a drop asks for the list again and
    // refuses anything but one file); once read, only a drag of one file is.
    const bool offered = gBox.asked && !(gBox.read && gBox.dragfile.empty());
    gdk_drag_status(c, offered ? GDK_ACTION_COPY : GdkDragAction(0), time);
    return TRUE;
}

void ondragleave(GtkWidget*, GdkDragContext*, guint, gpointer) {
    forgetdrag();
}

gboolean ondragdrop(GtkWidget* w, GdkDragContext* c, gint, gint, guint time, gpointer) {
    const GdkAtom target = gtk_drag_dest_find_target(w, c, nullptr);
    if (target == GDK_NONE) {
        gtk_drag_finish(c, FALSE, FALSE, time);
        return TRUE;
    }
    gBox.dropping = true;
    gtk_drag_get_data(w, c, target, time);
    return TRUE;
}

void ondragreceived(GtkWidget* w, GdkDragContext* c, gint, gint, GtkSelectionData* data, guint, guint time,
                    gpointer) {
    const std::string file = onelocalfile(data);
    if (!gBox.dropping) {
        // The look as the drag comes: the line is ringed while a drag it takes is over it.
        gBox.read = true;
        gBox.dragfile = file;
        if (!file.empty()) gtk_drag_highlight(gBox.entry);
        gdk_drag_status(c, file.empty() ? GdkDragAction(0) : GDK_ACTION_COPY, time);
        return;
    }
    gBox.dropping = false;
    GdkModifierType mask{};
    if (GdkWindow* gw = gtk_widget_get_window(w))
        gdk_window_get_device_position(gw, gdk_drag_context_get_device(c), nullptr, nullptr, &mask);
    std::string text;
    const bool taken = !file.empty() && MessageWindowDropText(file, (mask & GDK_MOD1_MASK) != 0, &text);
    if (taken) {
        GtkEditable* line = GTK_EDITABLE(gBox.entry);
        gtk_editable_delete_selection(line);
        gint at = gtk_editable_get_position(line);
        gtk_editable_insert_text(line, text.c_str(), gint(text.size()), &at);
        gtk_editable_set_position(line, at);
        gtk_widget_grab_focus(gBox.entry);
        gtk_editable_select_region(line, at, at);
    }
    gtk_drag_finish(c, taken, FALSE, time);
    forgetdrag();
}

// The window, made on first use.
MessageWindow* box() {
    if (gBox.window) return &gBox;
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w), "Message");
    gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(w), kWidth, -1);
    g_signal_connect(w, "delete-event", G_CALLBACK(ondelete), nullptr);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_container_set_border_width(GTK_CONTAINER(column), 4);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_max_length(GTK_ENTRY(entry), 32000);
    g_signal_connect(entry, "activate", G_CALLBACK(onactivate), nullptr);
    g_signal_connect(entry, "key-press-event", G_CALLBACK(onkey), nullptr);
    g_signal_connect(entry, "button-press-event", G_CALLBACK(onclick), nullptr);
    GtkWidget* rule = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    GtkWidget* status = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(status), 0.0f);
    gtk_label_set_ellipsize(GTK_LABEL(status), PANGO_ELLIPSIZE_END);
    PangoAttrList* small = pango_attr_list_new();
    pango_attr_list_insert(small, pango_attr_scale_new(PANGO_SCALE_SMALL));
    gtk_label_set_attributes(GTK_LABEL(status), small);
    pango_attr_list_unref(small);
    gtk_box_pack_start(GTK_BOX(column), entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), rule, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), status, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(w), column);
    // Drops are the window's, not the entry's own (which would insert whatever text a drag carries):
    // one local file is taken, as its path.
    gtk_drag_dest_unset(entry);
    gtk_drag_dest_set(w, GtkDestDefaults(0), nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(w);
    g_signal_connect(w, "drag-motion", G_CALLBACK(ondragmotion), nullptr);
    g_signal_connect(w, "drag-leave", G_CALLBACK(ondragleave), nullptr);
    g_signal_connect(w, "drag-drop", G_CALLBACK(ondragdrop), nullptr);
    g_signal_connect(w, "drag-data-received", G_CALLBACK(ondragreceived), nullptr);
    gtk_widget_show_all(column);
    gBox.window = w, gBox.entry = entry, gBox.status = status;
    return &gBox;
}

// The work area of the screen that holds the middle of the window the program placed (the primary
// screen for one it has not): false when there is no screen.
bool workarea(MessageWindow* b, GdkRectangle* area) {
    GdkDisplay* display = gdk_display_get_default();
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(b->window), &width, &height);
    GdkMonitor* monitor =
        !display    ? nullptr
        : b->placed ? gdk_display_get_monitor_at_point(display, b->left + width / 2, b->top + height / 2)
                    : gdk_display_get_primary_monitor(display);
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return false;
    gdk_monitor_get_workarea(monitor, area);
    return true;
}

// The widths of the window's frame (0 before it is first shown, and without a window manager).
MessageWindowRect framewidths(MessageWindow* b) {
    MessageWindowRect f;
    GdkWindow* g = gtk_widget_get_window(b->window);
    if (!g || !gtk_widget_get_realized(b->window)) return f;
    GdkRectangle outer{};
    gdk_window_get_frame_extents(g, &outer);
    int x = 0, y = 0;
    gdk_window_get_origin(g, &x, &y);
    const int width = gdk_window_get_width(g), height = gdk_window_get_height(g);
    f.left = std::max(0, x - outer.x), f.top = std::max(0, y - outer.y);
    f.right = std::max(0, outer.x + outer.width - (x + width));
    f.bottom = std::max(0, outer.y + outer.height - (y + height));
    return f;
}

// Places the window: where the program put it, or the first time at the bottom of the work area moved
// in from its edges; then shrunk to fit the work area and kept inside it.
void placebox(MessageWindow* b) {
    GdkRectangle work{};
    if (!workarea(b, &work)) return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(b->window), &width, &height);
    const MessageWindowRect frame = framewidths(b);
    int x = b->left, y = b->top;  // the frame's corner
    if (!b->placed) {
        const int outer = std::min(width + frame.left + frame.right, work.width);
        x = work.x + std::max(0, (work.width - outer) / 8);
        y = work.y + std::max(0, work.height - height - frame.top - frame.bottom - kBottomGap);
    }
    const MessageWindowRect area{work.x, work.y, work.x + work.width, work.y + work.height};
    const MessageWindowRect at{x + frame.left, y + frame.top, x + frame.left + width, y + frame.top + height};
    const MessageWindowRect fit = FitMessageWindow(at, frame, area);
    if (fit.right - fit.left != width || fit.bottom - fit.top != height) {
        gtk_window_set_default_size(GTK_WINDOW(b->window), fit.right - fit.left, -1);
        gtk_window_resize(GTK_WINDOW(b->window), fit.right - fit.left, fit.bottom - fit.top);
    }
    b->left = fit.left - frame.left, b->top = fit.top - frame.top;
    gtk_window_move(GTK_WINDOW(b->window), b->left, b->top);
}

}  // namespace

void ShowMessageWindowGtk() {
    MessageWindow* b = box();
    if (!b || gtk_widget_get_visible(b->window)) return;
    placebox(b);
    b->replaceonkey = true;
    gtk_widget_show(b->window);
    while (gtk_events_pending()) gtk_main_iteration();
}

void HideMessageWindowGtk() {
    MessageWindow* b = box();
    if (!b) return;
    if (GdkWindow* g = gtk_widget_get_window(b->window); g && gtk_widget_get_mapped(b->window))
        gdk_window_get_root_origin(g, &b->left, &b->top);
    gtk_widget_hide(b->window);
}

bool MessageWindowVisibleGtk() {
    return gBox.window && gtk_widget_get_visible(gBox.window);
}

void SetMessageWindowTextGtk(const std::string& text, int caret) {
    MessageWindow* b = box();
    if (!b) return;
    const std::string line = text.substr(0, text.find_first_of("\r\n"));
    gtk_entry_set_text(GTK_ENTRY(b->entry), line.c_str());
    gtk_widget_grab_focus(b->entry);
    b->replaceonkey = caret < 0;
    if (caret >= 0) {
        gtk_editable_set_position(GTK_EDITABLE(b->entry), caret);
    } else {
        gtk_editable_select_region(GTK_EDITABLE(b->entry), 0, -1);
    }
}

std::string MessageWindowTextGtk() {
    return gBox.entry ? std::string(gtk_entry_get_text(GTK_ENTRY(gBox.entry))) : std::string();
}

void SetMessageWindowStatusGtk(const std::string& text) {
    MessageWindow* b = box();
    if (!b) return;
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() > kStatusMax) {
        size_t n = kStatusMax;
        while (n > 0 && (uint8_t(line[n]) & 0xC0) == 0x80) n--;  // not inside a character
        line.resize(n);
    }
    b->statustext = line;
    gtk_label_set_text(GTK_LABEL(b->status), line.c_str());
}

std::string MessageWindowStatusGtk() {
    return gBox.statustext;
}

bool TakeMessageWindowLineGtk(std::string* line) {
    if (gBox.lines.empty()) return false;
    *line = gBox.lines.front();
    gBox.lines.pop_front();
    return true;
}

void SelectMessageWindowTextGtk(int start, int end) {
    MessageWindow* b = box();
    if (!b) return;
    gtk_widget_grab_focus(b->entry);
    b->replaceonkey = false;
    gtk_editable_select_region(GTK_EDITABLE(b->entry), start, end);
}

void MessageWindowKeyGtk(const std::string& key) {
    MessageWindow* b = box();
    if (!b || key.empty()) return;
    GtkEditable* line = GTK_EDITABLE(b->entry);
    const unsigned char first = static_cast<unsigned char>(key[0]);
    const bool arrow = key.size() == 1 && (first == 28 || first == 29);
    if (b->replaceonkey) {
        if (arrow) return;
        b->replaceonkey = false;
        gtk_editable_select_region(line, 0, -1);
    }
    int start = 0, end = 0;
    const bool some = gtk_editable_get_selection_bounds(line, &start, &end);
    const int at = gtk_editable_get_position(line);
    const int length = int(gtk_entry_get_text_length(GTK_ENTRY(b->entry)));
    if (key.size() == 1 && first < 32) {
        if (first == 28 || first == 29) {
            const int to =
                some ? (first == 28 ? start : end) : std::clamp(at + (first == 28 ? -1 : 1), 0, length);
            gtk_editable_set_position(line, to);
        } else if (first == 8 && (some || at > 0)) {
            gtk_editable_delete_text(line, some ? start : at - 1, some ? end : at);
        }
        return;
    }
    if (key.size() == 1 && first == 127) {
        if (some || at < length) gtk_editable_delete_text(line, some ? start : at, some ? end : at + 1);
        return;
    }
    if (some) gtk_editable_delete_selection(line);
    int position = gtk_editable_get_position(line);
    gtk_editable_insert_text(line, key.data(), int(key.size()), &position);
    gtk_editable_set_position(line, position);
}

bool MessageWindowBoundsGtk(int* left, int* top, int* right, int* bottom) {
    MessageWindow* b = box();
    if (!b) return false;
    // The frame the screen shows, once the window has one; before that, what the window asks for.
    if (GdkWindow* g = gtk_widget_get_window(b->window); g && gtk_widget_get_mapped(b->window)) {
        GdkRectangle r{};
        gdk_window_get_frame_extents(g, &r);
        *left = r.x, *top = r.y, *right = r.x + r.width, *bottom = r.y + r.height;
        return true;
    }
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(b->window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(b->window), &width, &height);
    *left = x, *top = y, *right = x + width, *bottom = y + height;
    return true;
}

void MoveMessageWindowGtk(int left, int top) {
    MessageWindow* b = box();
    if (!b) return;
    b->placed = true;
    b->left = left, b->top = top;
    gtk_window_move(GTK_WINDOW(b->window), left, top);
    while (gtk_events_pending()) gtk_main_iteration();
}
