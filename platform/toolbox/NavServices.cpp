// Choosing a file (see NavServices.h).
#include "platform/toolbox/NavServices.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <gtk/gtk.h>

#include <deque>

namespace {

std::deque<std::string> gAnswers;

int16_t chooseheadless(std::string* path) {
    if (gAnswers.empty()) return kNavUserCanceled;
    const std::string answer = gAnswers.front();
    gAnswers.pop_front();
    if (answer.empty()) return kNavUserCanceled;
    *path = answer;
    return 0;
}

int16_t choosegtk(const std::string& prompt, std::string* path) {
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

}  // namespace

int16_t NavChooseFile(const std::string& prompt, std::string* path) {
    return toolbox().headless() ? chooseheadless(path) : choosegtk(prompt, path);
}

void NavScriptAnswer(const std::string& path) {
    gAnswers.push_back(path);
}
