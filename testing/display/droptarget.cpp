// A small GTK program that takes text dropped on its window: it prints the text of the first drop as
// one line (its line feeds as "|") and quits. The display tests drag text out of a card window onto it.
//
//     tvdroptarget [LEFT TOP]
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void onreceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
                gpointer) {
    guchar* text = gtk_selection_data_get_text(data);
    std::string line = text ? reinterpret_cast<const char*>(text) : "";
    g_free(text);
    for (char& c : line)
        if (c == '\n') c = '|';
    std::printf("dropped:%s\n", line.c_str());
    std::fflush(stdout);
    gtk_drag_finish(context, text != nullptr, FALSE, time);
    gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drop Target");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    if (argc > 2) gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_text_targets(window);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(onreceived), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    std::printf("ready\n");
    std::fflush(stdout);
    gtk_main();
    return 0;
}
