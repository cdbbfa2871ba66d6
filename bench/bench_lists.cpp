// List fields of 32,000 rows: building the list from the field's text and drawing it into the card
// image, and a click that selects the last row after the list was scrolled to its end, each beside a
// GtkTreeView over a GtkListStore of the same rows doing the same (filling the store and drawing the
// view into an image surface; scrolling to the last row and selecting it) in the same run. The peer
// needs a display: the benchmark uses $DISPLAY, else starts an Xvfb of its own when there is one, else
// reports peer_skipped = 1 and times only our lists.
#include "bench/peer.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/listclickRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/listfieldRT.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t kRows = 32000;
constexpr int16_t kW = 400, kH = 400;
const Rect kListRect{10, 10, 390, 300};

std::string rowstext(char separator) {
    std::string text;
    for (int32_t i = 1; i <= kRows; i++) text += "Row number " + std::to_string(i) + separator;
    return text;
}

// ---- the peer: GTK on a display of its own when none is given ----

struct Display {
    pid_t xvfb = 0;
    bool ready = false;
    Display() {
        if (!std::getenv("DISPLAY") && access("/usr/bin/Xvfb", X_OK) == 0) {
            xvfb = fork();
            if (xvfb == 0) {
                execl("/usr/bin/Xvfb", "Xvfb", ":97", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            setenv("DISPLAY", ":97", 1);
            usleep(700000);
        }
        ready = gtk_init_check(nullptr, nullptr);
    }
    ~Display() { stop(); }
    void stop() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        xvfb = 0;
    }
};
Display& display() {
    static Display d;
    return d;
}

struct Peer {
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    GtkListStore* store = nullptr;
    cairo_surface_t* surface = nullptr;
    void build() {
        store = gtk_list_store_new(1, G_TYPE_STRING);
        GtkTreeIter it;
        char text[32];
        for (int32_t i = 1; i <= kRows; i++) {
            std::snprintf(text, sizeof text, "Row number %d", int(i));
            gtk_list_store_insert_with_values(store, &it, -1, 0, text, -1);
        }
        view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
        gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(),
                                                    "text", 0, nullptr);
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), FALSE);
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(scroller), view);
        window = gtk_offscreen_window_new();
        gtk_widget_set_size_request(scroller, kListRect.right - kListRect.left,
                                    kListRect.bottom - kListRect.top);
        gtk_container_add(GTK_CONTAINER(window), scroller);
        gtk_widget_show_all(window);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    }
    void draw() {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(window, cr);
        cairo_destroy(cr);
    }
    void clicklast() {
        GtkTreePath* path = gtk_tree_path_new_from_indices(kRows - 1, -1);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
        gtk_tree_path_free(path);
        draw();
    }
    void unselect() { gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(view))); }
    void dispose() {
        if (window) gtk_widget_destroy(window);
        if (store) g_object_unref(store);
        if (surface) cairo_surface_destroy(surface);
        *this = Peer{};
    }
};

// ---- ours: a scrolling list field in a card window's card image ----

struct Ours {
    cardkit::Card card{kW, kH, 32};
    WindowRef window = 0;
    Ours() {
        const Rect wb{0, 0, kH, kW};
        window = NewHeadlessWindow(&wb, 114, "lists");
        mainglobals.appshell.currwind.window = window;
        mainglobals.appshell.scrollbarwidth = 15;
        SpotRecord s = cardkit::graphic(spotscrollinglist, 1, kListRect);
        setspotkind(&s, spotfieldkind);
        setspottextinstance(&s, 0);
        setspotdata(&s, cardkit::textdata(rowstext('\r')));
        cardkit::append(card.card(), s);
    }
    ~Ours() {
        if (const ListHandle l = list()) LDispose(l);
        mainglobals.appshell.currwind.window = 0;
        DisposeWindow(window);
    }
    ListHandle list() {
        SpotRecord s;
        getspotat(card.card(), 0, &s);
        return spotlist(spotbytes(&s));
    }
    // A new list from the text, drawn with the card.
    void build() {
        if (const ListHandle l = list()) LDispose(l);
        card.draw();
    }
    // The list scrolled to its end and its last row clicked.
    void clicklast() {
        const ListHandle l = list();
        SpotRecord s;
        getspotat(card.card(), 0, &s);
        LScroll(0, kRows, l);
        const ListRec* lp = GetListRec(l);
        MouseToolsOwn& t = mousetoolsown();
        mainglobals.mousetools.sender = 1;
        t.startpt = Point{int16_t(lp->rView.top + (kRows - 1 - lp->visible.top) * lp->cellSize.v + 2),
                          int16_t(lp->rView.left + 10)};
        mousetoolsown().listclicktime = 0;
        myLClick(t.startpt, 0, l);
        mainglobals.mousetools.sender = 0;
    }
    void unselect() {
        LSetRowSelect(false, kRows - 1, list());
        LScroll(0, -kRows, list());
    }
};

void BM_Build32000RowListAndDraw(benchmark::State& st) {
    Ours ours;
    for (auto _ : st) ours.build();
    Peer peer;
    if (!display().ready) {
        st.counters["peer_skipped"] = 1;
        return;
    }
    benchpeer::versus(
        st, "gtktreeview", [&] { ours.build(); },
        [&] {
            peer.build();
            peer.draw();
            peer.dispose();
        });
}
BENCHMARK(BM_Build32000RowListAndDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClickLastRowAfterScroll(benchmark::State& st) {
    Ours ours;
    ours.build();
    for (auto _ : st) {
        ours.clicklast();
        ours.unselect();
    }
    if (!LGetRowSelect(kRows - 1, ours.list())) ours.clicklast();
    st.counters["last_row_selected"] = LGetRowSelect(kRows - 1, ours.list()) ? 1 : 0;
    if (!display().ready) {
        st.counters["peer_skipped"] = 1;
        return;
    }
    Peer peer;
    peer.build();
    peer.draw();
    benchpeer::versus(
        st, "gtktreeview",
        [&] {
            ours.clicklast();
            ours.unselect();
        },
        [&] {
            peer.clicklast();
            peer.unselect();
        });
    peer.dispose();
}
BENCHMARK(BM_ClickLastRowAfterScroll)->Unit(benchmark::kMicrosecond);

}  // namespace

// The run ends without the library clean-ups at exit: the toolbox's and GTK's font caches are shared,
// and tearing both down asserts in fontconfig.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    display().stop();
    std::fflush(nullptr);
    _exit(0);
}
