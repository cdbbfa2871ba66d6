// Drag and drop on a display: the card windows' drawing areas are drop sites of the desktop's drag and
// drop. Another program's drag over them becomes a drag of the layer (DragForeignBegin) whose flavours
// are fetched from the source only when a handler reads one, during the drop; a drag of ours begun in
// a card window becomes a GTK drag offering the layer's targets (DragExportTargets), whose bytes are
// made when a program asks, with the drag image as its icon. Over our own windows a drag of ours stays
// the layer's own, sender-only flavours included.
//
// GTK tells a drop site it has been left just before it is dropped on, and when the drag moves from one
// of our windows to another: the leave is believed only once the main loop is idle again.
//
// Part of the gtk module (kGtkModuleName); it calls the drag layer of the program that loaded it.
#include "platform/toolbox/Drag.h"

#include "platform/toolbox/Windows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// How long a drop waits for the source to hand over one target's bytes.
constexpr guint kFetchMillis = 5000;

struct GtkDrag {
    // The drag of ours on the desktop, while it runs.
    DragRef out = 0;
    bool ended = false;
    bool failed = false;
    GtkDragResult failure = GTK_DRAG_RESULT_SUCCESS;
    bool droppedhere = false;  // dropped on one of our windows, whose answer this is
    int16_t answer = noErr;
    // The desktop drag over our windows now: its context, the layer's drag for it, whether that is
    // ours, and a leave waiting to be believed.
    GdkDragContext* context = nullptr;
    DragRef over = 0;
    bool own = false;
    guint leave = 0;
    // The motion or drop being read: its widget and time, and the target whose bytes are awaited.
    GtkWidget* dropwidget = nullptr;
    guint droptime = 0;
    bool waiting = false;
    bool got = false;
    GdkAtom want = nullptr;
    std::string bytes;
};

GtkDrag& gd() {
    static GtkDrag s;
    return s;
}

uint16_t dragmodifiers() {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    const guint state = keymap ? gdk_keymap_get_modifier_state(keymap) : 0;
    uint16_t m = 0;
    if (state & GDK_SHIFT_MASK) m |= kDragShiftKey;
    if (state & GDK_CONTROL_MASK) m |= kDragCommandKey;  // the command key of the desktop is Control here
    if (state & GDK_MOD1_MASK) m |= kDragOptionKey;
    return m;
}

// The layer's drag for the context is over no window of ours any more.
void forget() {
    GtkDrag& s = gd();
    if (s.leave) g_source_remove(s.leave);
    s.leave = 0;
    if (s.over) {
        DragDesktopLeave(s.over);
        if (!s.own) DisposeDrag(s.over);
    }
    s.over = 0;
    s.context = nullptr;
    s.own = false;
}

// Another program's target's bytes, during a motion or the drop: asked for, then awaited on the main
// loop (the motions and a drop that come meanwhile are only answered, see onmotion and ondrop).
bool fetch(const std::string& target, std::string* bytes, void*) {
    GtkDrag& s = gd();
    bytes->clear();
    if (!s.context || !s.dropwidget || s.waiting) return false;
    s.want = gdk_atom_intern(target.c_str(), FALSE);
    s.waiting = true;
    s.got = false;
    s.bytes.clear();
    GdkDragContext* context = s.context;
    g_object_ref(context);
    bool timedout = false;
    const guint timer = g_timeout_add(
        kFetchMillis,
        [](gpointer p) -> gboolean {
            *static_cast<bool*>(p) = true;
            return G_SOURCE_REMOVE;
        },
        &timedout);
    gtk_drag_get_data(s.dropwidget, context, s.want, s.droptime);
    while (s.waiting && !timedout) g_main_context_iteration(nullptr, TRUE);
    if (!timedout) g_source_remove(timer);
    g_object_unref(context);
    s.waiting = false;
    if (!s.got) return false;
    *bytes = std::move(s.bytes);
    return true;
}

Point globalof(gpointer window, gint x, gint y) {
    const Rect b = WindowBounds(WindowRef(GPOINTER_TO_UINT(window)));
    return Point{int16_t(b.top + y), int16_t(b.left + x)};
}

// The context's drag as the layer's, made when it first comes over one of our windows (the widget
// and time of that motion or drop). Another program's file list is read then, before any handler
// sees the drag, so that it enters a window with its files.
DragRef layerdrag(GdkDragContext* context, GtkWidget* widget, guint time) {
    GtkDrag& s = gd();
    if (s.leave) g_source_remove(s.leave);
    s.leave = 0;
    if (s.context == context && s.over) return s.over;
    if (s.context) forget();
    s.context = context;
    s.own = s.out && gtk_drag_get_source_widget(context) != nullptr;
    if (s.own) {
        s.over = s.out;
        return s.over;
    }
    std::vector<std::string> targets;
    for (GList* l = gdk_drag_context_list_targets(context); l; l = l->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(l->data));
        if (name) targets.push_back(name);
        g_free(name);
    }
    s.over = DragForeignBegin(targets, fetch, nullptr, dragmodifiers());
    GtkWidget* const was = s.dropwidget;
    const guint wastime = s.droptime;
    s.dropwidget = widget;
    s.droptime = time;
    DragForeignReadFiles(s.over);
    s.dropwidget = was;
    s.droptime = wastime;
    return s.over;
}

GdkDragAction actionfor(GdkDragContext* context) {
    const GdkDragAction offered = gdk_drag_context_get_actions(context);
    const GdkDragAction suggested = gdk_drag_context_get_suggested_action(context);
    if (suggested & offered) return suggested;
    if (offered & GDK_ACTION_COPY) return GDK_ACTION_COPY;
    return (offered & GDK_ACTION_MOVE) ? GDK_ACTION_MOVE : GDK_ACTION_COPY;
}

gboolean onmotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer window) {
    // While bytes are awaited the drag's state stays as it is: the motion is only answered.
    if (!gd().waiting) DragDesktopMove(layerdrag(context, widget, time), globalof(window, x, y));
    gdk_drag_status(context, actionfor(context), time);
    return TRUE;
}

void onleave(GtkWidget*, GdkDragContext* context, guint, gpointer) {
    GtkDrag& s = gd();
    if (s.context != context || s.leave) return;
    s.leave = g_idle_add(
        [](gpointer) -> gboolean {
            gd().leave = 0;
            forget();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

gboolean ondrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer window) {
    GtkDrag& s = gd();
    if (s.waiting) {
        // Dropped while its file list is still being read: refused, nothing taken.
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    const DragRef drag = layerdrag(context, widget, time);
    DragDesktopMove(drag, globalof(window, x, y));
    s.dropwidget = widget;
    s.droptime = time;
    const OSErr answer = DragDesktopDrop(drag);
    s.dropwidget = nullptr;
    if (s.own) {
        s.droppedhere = true;
        s.answer = answer;
    }
    gtk_drag_finish(context, answer == noErr, FALSE, time);
    forget();
    return TRUE;
}

void onreceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                gpointer) {
    GtkDrag& s = gd();
    if (!s.waiting || context != s.context) return;
    // Another program's bytes: only what the selection's own length says is there, and not too many.
    const gint length = data ? gtk_selection_data_get_length(data) : -1;
    const guchar* p = data ? gtk_selection_data_get_data(data) : nullptr;
    if (length >= 0 && (p || length == 0) && size_t(length) <= kMostForeignFlavorBytes) {
        s.bytes.assign(reinterpret_cast<const char*>(p ? p : reinterpret_cast<const guchar*>("")),
                       size_t(length));
        s.got = true;
    }
    s.waiting = false;
}

// ---- the drag of ours ----

void ondataget(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    GtkDrag& s = gd();
    if (!s.out) return;
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
    std::string bytes;
    if (name && DragExportTarget(s.out, name, &bytes))
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), gint(bytes.size()));
    g_free(name);
}

gboolean onfailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
    gd().failed = true;
    gd().failure = result;
    return TRUE;  // no animation of the drag's return: the drag ends now
}

void onend(GtkWidget*, GdkDragContext*, gpointer) {
    gd().ended = true;
}

// The drag image under the pointer, its hot spot where the pointer is.
void seticon(GdkDragContext* context, DragRef drag, Point start) {
    std::vector<uint32_t> argb;
    int32_t width = 0, height = 0;
    Point topleft{};
    if (!DragImagePixels(drag, &argb, &width, &height, &topleft)) {
        gtk_drag_set_icon_default(context);
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; y++)
        std::copy_n(argb.data() + size_t(y) * size_t(width), width,
                    reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride)));
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_device_offset(surface, -(start.h - topleft.h), -(start.v - topleft.v));
    gtk_drag_set_icon_surface(context, surface);
    cairo_surface_destroy(surface);
}

}  // namespace

void AttachDragGtk(WindowRef window, void* area, void* site) {
    GtkWidget* widget = GTK_WIDGET(site);
    // No default behaviour: every drag is seen, and the layer's handlers decide.
    gtk_drag_dest_set(widget, GtkDestDefaults(0), nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gpointer ref = GUINT_TO_POINTER(window);
    g_signal_connect(widget, "drag-motion", G_CALLBACK(onmotion), ref);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(onleave), ref);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(ondrop), ref);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(onreceived), ref);
    // The drags of ours begin in the drawing area: it hands over their bytes and hears their end.
    GtkWidget* source = GTK_WIDGET(area);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(ondataget), ref);
    g_signal_connect(source, "drag-failed", G_CALLBACK(onfailed), ref);
    g_signal_connect(source, "drag-end", G_CALLBACK(onend), ref);
}

bool DesktopDragGtk(DragRef drag, WindowRef window, void* area, Point start, uint32_t button,
                    int16_t* result) {
    GtkDrag& s = gd();
    if (s.out) return false;  // one drag at a time
    const std::vector<std::string> targets = DragExportTargets(drag);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (const std::string& t : targets) gtk_target_list_add(list, gdk_atom_intern(t.c_str(), FALSE), 0, 0);
    GtkWidget* widget = GTK_WIDGET(area);
    const Rect b = WindowBounds(window);
    s.out = drag;
    s.ended = s.failed = s.droppedhere = false;
    s.answer = noErr;
    GdkDragContext* context = gtk_drag_begin_with_coordinates(
        widget, list, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE), gint(button ? button : 1), nullptr,
        start.h - b.left, start.v - b.top);
    gtk_target_list_unref(list);
    if (!context) {
        s.out = 0;
        return false;
    }
    seticon(context, drag, start);
    while (!s.ended) g_main_context_iteration(nullptr, TRUE);
    // The drag's own drop site is left at once: the drag is over.
    if (s.context && s.own) forget();
    s.out = 0;
    if (s.droppedhere)
        *result = s.answer;
    else if (s.failed)
        *result = s.failure == GTK_DRAG_RESULT_USER_CANCELLED ? dragUserCanceledErr : dragNotAcceptedErr;
    else
        *result = noErr;
    return true;
}
