// A small GTK program that offers a file as a drag source: a press in its window and a move start a
// drag of the file's text/uri-list. It prints "ready" once shown, "asked" each time a drop site asks
// for the list, and "ended" when the drag is over; then it quits. The display tests drag a file from
// it onto a card window.
//
//     tvdragsource FILE [LEFT TOP]
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The file's URI, made once in main.
gchar* gURI = nullptr;

void ondataget(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    gchar* uris[] = {gURI, nullptr};
    gtk_selection_data_set_uris(data, uris);
    std::printf("asked\n");
    std::fflush(stdout);
}

void onend(GtkWidget*, GdkDragContext*, gpointer) {
    std::printf("ended\n");
    std::fflush(stdout);
    gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tvdragsource FILE [LEFT TOP]\n");
        return 2;
    }
    gURI = g_filename_to_uri(argv[1], nullptr, nullptr);
    if (!gURI) {
        std::fprintf(stderr, "tvdragsource: %s is no absolute path\n", argv[1]);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drag Source");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    if (argc > 3) gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new(argv[1]));
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_source_add_uri_targets(box);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(ondataget), nullptr);
    g_signal_connect(box, "drag-end", G_CALLBACK(onend), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    std::printf("ready\n");
    std::fflush(stdout);
    gtk_main();
    g_free(gURI);
    return 0;
}
