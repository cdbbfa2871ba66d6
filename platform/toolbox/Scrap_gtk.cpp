// The clipboard on a display: the scrap offered to other programs as a GtkClipboard whose data is
// promised (each target's bytes are made by ScrapExportTarget only when a program asks), and other
// programs' clipboards read target by target. Another program's taking of the clipboard is counted from
// the clipboard's owner-change signal, and from finding that we no longer own it.
//
// Part of the gtk module (kGtkModuleName); it calls the scrap of the program that loaded it.
#include "platform/toolbox/Scrap.h"

#include <gtk/gtk.h>

namespace {

struct GtkScrap {
    GtkClipboard* clipboard = nullptr;
    GObject* owner = nullptr;  // our mark as the clipboard's owner
    bool owned = false;
    // Starts at 1: whatever another program holds when we start is read at the first look.
    uint32_t changes = 1;
    // Another program's targets, read once for each count of changes.
    uint32_t targetsread = 0;
    std::vector<std::string> targets;
};

GtkScrap& scrap() {
    static GtkScrap s;
    return s;
}

void onownerchange(GtkClipboard* clipboard, GdkEvent*, gpointer) {
    GtkScrap& s = scrap();
    if (s.owner && gtk_clipboard_get_owner(clipboard) == s.owner) return;  // our own claim
    s.owned = false;
    s.changes++;
}

GtkClipboard* clipboard() {
    GtkScrap& s = scrap();
    if (!s.clipboard) {
        s.clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        s.owner = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
        g_signal_connect(s.clipboard, "owner-change", G_CALLBACK(onownerchange), nullptr);
    }
    return s.clipboard;
}

void ongetdata(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
    std::string bytes;
    if (name && ScrapExportTarget(name, &bytes))
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), gint(bytes.size()));
    g_free(name);
}

void oncleardata(GtkClipboard*, gpointer) {}

}  // namespace

void ScrapClaimGtk() {
    GtkScrap& s = scrap();
    GtkClipboard* c = clipboard();
    const std::vector<std::string> targets = ScrapExportTargets();
    std::vector<GtkTargetEntry> entries;
    entries.reserve(targets.size());
    for (const std::string& t : targets) entries.push_back({const_cast<gchar*>(t.c_str()), 0, 0});
    if (entries.empty()) {
        // An empty clipboard is still ours: other programs find nothing on it.
        static const gchar kNothing[] = "application/x-tolvane-empty";
        entries.push_back({const_cast<gchar*>(kNothing), GTK_TARGET_SAME_APP, 0});
    }
    s.owned = gtk_clipboard_set_with_owner(c, entries.data(), guint(entries.size()), ongetdata, oncleardata,
                                           s.owner) != FALSE;
}

uint32_t ScrapForeignChangesGtk() {
    GtkScrap& s = scrap();
    GtkClipboard* c = clipboard();
    if (s.owned && gtk_clipboard_get_owner(c) != s.owner) {
        s.owned = false;
        s.changes++;
    }
    return s.changes;
}

std::vector<std::string> ScrapForeignTargetsGtk() {
    GtkScrap& s = scrap();
    GtkClipboard* c = clipboard();
    if (s.targetsread == s.changes) return s.targets;
    s.targetsread = s.changes;
    s.targets.clear();
    GdkAtom* atoms = nullptr;
    gint n = 0;
    if (gtk_clipboard_wait_for_targets(c, &atoms, &n)) {
        for (gint i = 0; i < n; i++) {
            gchar* name = gdk_atom_name(atoms[i]);
            if (name) s.targets.push_back(name);
            g_free(name);
        }
        g_free(atoms);
    }
    return s.targets;
}

bool ScrapForeignDataGtk(const std::string& target, std::string* bytes) {
    bytes->clear();
    GtkSelectionData* data =
        gtk_clipboard_wait_for_contents(clipboard(), gdk_atom_intern(target.c_str(), FALSE));
    if (!data) return false;
    const gint length = gtk_selection_data_get_length(data);
    const guchar* p = gtk_selection_data_get_data(data);
    const bool ok = length >= 0 && p;
    if (ok) bytes->assign(reinterpret_cast<const char*>(p), size_t(length));
    gtk_selection_data_free(data);
    return ok;
}
