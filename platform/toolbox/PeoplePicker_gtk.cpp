// The people picker on a display (see PeoplePicker.h): a GtkWindow, not modal, with a search field
// over the groups list (All first) beside the people list (several may be selected), and under them the
// displayed property's choice and the chosen person's values of it. Changes of the selection are told
// to the toolbox (ABPickerNote...), which keeps the selection and the events; closing the window only
// hides it.
#include "platform/toolbox/PeoplePicker.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Shows one GTK window, built at the first showing and refilled from the contents handed over at
// each showing. Rows carry a place, an index into those contents, so a filtered or regrouped row
// still names the right person. Group and search text decide the people rows; the first chosen
// person and the active property decide the values. The handlers tell the toolbox of a choice and
// refill the lists below it with gPicker.filling set, so that refilling is not taken for a user's
// choice.
constexpr int kPlaceColumn = 1;  // the list stores' columns: the text shown, the place in the contents

struct Window {
    GtkWidget* window = nullptr;
    GtkWidget* search = nullptr;
    GtkWidget* groups = nullptr;
    GtkWidget* people = nullptr;
    GtkWidget* property = nullptr;
    GtkWidget* values = nullptr;
    // A copy made at each showing. Its values callback and context are used again whenever the
    // values are refilled, so the context must outlive the call that showed the window.
    ABPickerContents contents;
    // -1 is All; otherwise an index shared by contents.groups and contents.members.
    int32_t group = -1;
    // A plain flag, not a count: whoever sets it clears it, so fillpeople and fillvalues leave it
    // alone and rely on their callers.
    bool filling = false;  // the lists are being filled by us: their signals are no user's
};
Window gPicker;

std::string folded(std::string s) {
    // tolower takes only unsigned char values and EOF, and char may be signed, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

GtkWidget* newlist(const char* title, GtkSelectionMode mode) {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference, so the store now lives as long as the view.
    g_object_unref(store);
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(view),
        gtk_tree_view_column_new_with_attributes(title, gtk_cell_renderer_text_new(), "text", 0, nullptr));
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), mode);
    return view;
}

GtkWidget* scrolled(GtkWidget* child) {
    GtkWidget* s = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(s), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(s), child);
    gtk_widget_set_hexpand(s, TRUE);
    gtk_widget_set_vexpand(s, TRUE);
    return s;
}

GtkListStore* storeof(GtkWidget* view) {
    return GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
}

void addrow(GtkWidget* view, const std::string& text, int32_t place) {
    GtkTreeIter it;
    gtk_list_store_append(storeof(view), &it);
    gtk_list_store_set(storeof(view), &it, 0, text.c_str(), kPlaceColumn, place, -1);
}

// The places of the selected rows, in the list's order.
std::vector<int32_t> selectedplaces(GtkWidget* view) {
    std::vector<int32_t> places;
    GtkTreeModel* model = nullptr;
    GList* rows =
        gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model);
    for (GList* l = rows; l; l = l->next) {
        GtkTreeIter it;
        gint place = 0;
        if (gtk_tree_model_get_iter(model, &it, static_cast<GtkTreePath*>(l->data))) {
            gtk_tree_model_get(model, &it, kPlaceColumn, &place, -1);
            places.push_back(place);
        }
    }
    // The list and the paths in it belong to the caller, so both are freed.
    g_list_free_full(rows, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    return places;
}

// Places without a row are passed over, so a selection put back after filtering shrinks to what is
// shown: with places {2, 5} and rows for 5 and 9, only 5 is selected.
void selectplaces(GtkWidget* view, const std::vector<int32_t>& places) {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_unselect_all(selection);
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
         ok = gtk_tree_model_iter_next(model, &it)) {
        gint place = 0;
        gtk_tree_model_get(model, &it, kPlaceColumn, &place, -1);
        if (std::find(places.begin(), places.end(), place) != places.end())
            gtk_tree_selection_select_iter(selection, &it);
    }
}

// Reads the selection and the property from the widgets, so both must be set before the call. Of
// several selected people only the first in the list counts; with none, or without a property, the
// values stay empty.
void fillvalues() {
    Window& w = gPicker;
    gtk_list_store_clear(storeof(w.values));
    const std::vector<int32_t> chosen = selectedplaces(w.people);
    gchar* property = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w.property));
    if (!chosen.empty() && property && w.contents.values) {
        const auto values =
            w.contents.values(w.contents.context, w.contents.people[size_t(chosen.front())].id, property);
        for (size_t i = 0; i < values.size(); i++) addrow(w.values, values[i], int32_t(i));
    }
    g_free(property);
}

// The people of the group (all under All) whose name holds the search text.
void fillpeople(const std::vector<int32_t>& selected) {
    Window& w = gPicker;
    const std::string typed = folded(gtk_entry_get_text(GTK_ENTRY(w.search)));
    gtk_list_store_clear(storeof(w.people));
    std::vector<int32_t> places;
    // members holds places in people: with members {4, 7} and a search text that only person 7
    // fits, one row with place 7 is shown. A group of -1 or past the end lists everyone.
    if (w.group >= 0 && size_t(w.group) < w.contents.members.size()) {
        places = w.contents.members[size_t(w.group)];
    } else {
        for (size_t i = 0; i < w.contents.people.size(); i++) places.push_back(int32_t(i));
    }
    for (int32_t i : places) {
        const std::string& name = w.contents.people[size_t(i)].name;
        if (typed.empty() || folded(name).find(typed) != std::string::npos) addrow(w.people, name, i);
    }
    // Clearing the store dropped the selection, so it is put back before fillvalues reads it.
    selectplaces(w.people, selected);
    fillvalues();
}

void fill(int32_t group, const std::vector<int32_t>& people) {
    Window& w = gPicker;
    // Set before the first clear, because clearing and selecting raise the same signals as a
    // user's choice does.
    w.filling = true;
    w.group = group;
    gtk_list_store_clear(storeof(w.groups));
    addrow(w.groups, "All", -1);
    for (size_t i = 0; i < w.contents.groups.size(); i++)
        addrow(w.groups, w.contents.groups[i].name, int32_t(i));
    selectplaces(w.groups, {group});
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w.property));
    for (const std::string& p : w.contents.properties)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w.property), p.c_str());
    if (!w.contents.properties.empty()) gtk_combo_box_set_active(GTK_COMBO_BOX(w.property), 0);
    fillpeople(people);
    w.filling = false;
}

void ongroups(GtkTreeSelection*, gpointer) {
    Window& w = gPicker;
    if (w.filling) return;
    const std::vector<int32_t> chosen = selectedplaces(w.groups);
    // GTK can raise "changed" with nothing selected; the group then stays as it was.
    if (chosen.empty()) return;
    w.group = chosen.front();
    ABPickerNoteGroup(w.group, false);
    w.filling = true;
    // The selection is read before fillpeople clears the rows, so people who are in the new group
    // too stay selected.
    fillpeople(selectedplaces(w.people));
    w.filling = false;
    // Told after the refill, as people outside the new group have lost their selection.
    ABPickerNotePeople(selectedplaces(w.people), false);
}

void onpeople(GtkTreeSelection*, gpointer) {
    Window& w = gPicker;
    if (w.filling) return;
    ABPickerNotePeople(selectedplaces(w.people), false);
    w.filling = true;
    fillvalues();
    w.filling = false;
}

// Serves both lists, told apart by the view. An activated row is told with true, where a changed
// selection passes false, and it is the only person named even when several are selected.
void onactivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer) {
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeIter it;
    gint place = 0;
    if (!gtk_tree_model_get_iter(model, &it, path)) return;
    gtk_tree_model_get(model, &it, kPlaceColumn, &place, -1);
    if (GTK_WIDGET(view) == gPicker.groups)
        ABPickerNoteGroup(place, true);
    else
        ABPickerNotePeople({place}, true);
}

// Needs no check of filling, since nothing here writes to the search field. People hidden by the
// new text lose their selection, so the toolbox is told the selection again.
void onsearch(GtkSearchEntry*, gpointer) {
    Window& w = gPicker;
    const std::vector<int32_t> before = selectedplaces(w.people);
    w.filling = true;
    fillpeople(before);
    w.filling = false;
    ABPickerNotePeople(selectedplaces(w.people), false);
}

void onproperty(GtkComboBox*, gpointer) {
    Window& w = gPicker;
    if (w.filling) return;
    gchar* property = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w.property));
    if (property) ABPickerNoteProperty(property);
    g_free(property);
    w.filling = true;
    fillvalues();
    w.filling = false;
}

void onvalue(GtkTreeSelection*, gpointer) {
    Window& w = gPicker;
    if (w.filling) return;
    const std::vector<int32_t> chosen = selectedplaces(w.values);
    if (!chosen.empty()) ABPickerNoteValue(chosen.front());
}

gboolean onclose(GtkWidget* window, GdkEvent*, gpointer) {
    gtk_widget_hide(window);
    ABPickerNoteClosed();
    // TRUE stops GTK's own handling, which would destroy the window and leave the pointers in
    // gPicker dangling.
    return TRUE;
}

void build() {
    Window& w = gPicker;
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w.window), "People");
    g_signal_connect(w.window, "delete-event", G_CALLBACK(onclose), nullptr);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_container_add(GTK_CONTAINER(w.window), box);
    w.search = gtk_search_entry_new();
    g_signal_connect(w.search, "search-changed", G_CALLBACK(onsearch), nullptr);
    gtk_box_pack_start(GTK_BOX(box), w.search, FALSE, FALSE, 0);
    GtkWidget* lists = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    w.groups = newlist("Group", GTK_SELECTION_BROWSE);
    w.people = newlist("Name", GTK_SELECTION_MULTIPLE);
    gtk_box_pack_start(GTK_BOX(lists), scrolled(w.groups), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(lists), scrolled(w.people), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), lists, TRUE, TRUE, 0);
    w.property = gtk_combo_box_text_new();
    gtk_box_pack_start(GTK_BOX(box), w.property, FALSE, FALSE, 0);
    w.values = newlist("Value", GTK_SELECTION_SINGLE);
    gtk_widget_set_size_request(w.values, -1, 60);
    gtk_box_pack_start(GTK_BOX(box), scrolled(w.values), FALSE, TRUE, 0);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(w.groups)), "changed", G_CALLBACK(ongroups),
                     nullptr);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(w.people)), "changed", G_CALLBACK(onpeople),
                     nullptr);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(w.values)), "changed", G_CALLBACK(onvalue),
                     nullptr);
    g_signal_connect(w.groups, "row-activated", G_CALLBACK(onactivated), nullptr);
    g_signal_connect(w.people, "row-activated", G_CALLBACK(onactivated), nullptr);
    g_signal_connect(w.property, "changed", G_CALLBACK(onproperty), nullptr);
}

}  // namespace

void ShowPeoplePickerGtk(const ABPickerContents& contents, const Rect& frame, int32_t group,
                         const std::vector<int32_t>& people) {
    Window& w = gPicker;
    if (!w.window) build();
    // fill reads the contents from gPicker, so the new ones must be in place first.
    w.contents = contents;
    fill(group, people);
    gtk_window_move(GTK_WINDOW(w.window), frame.left, frame.top);
    // GTK wants sizes above zero: left 100 and right 340 give a width of 240, an empty rectangle
    // gives 1 by 1.
    gtk_window_resize(GTK_WINDOW(w.window), std::max(1, frame.right - frame.left),
                      std::max(1, frame.bottom - frame.top));
    gtk_widget_show_all(w.window);
    gtk_window_present(GTK_WINDOW(w.window));
}

// Unlike the user's closing, this does not call ABPickerNoteClosed. The widgets stay for the next
// showing.
void HidePeoplePickerGtk() {
    if (gPicker.window) gtk_widget_hide(gPicker.window);
}
