// The native controls' widgets of the gtk backend on a real X display: each control shows as the
// toolkit's widget of its kind at the control's bounds while it is visible and not parked, follows the
// control's value and items, and what the user does in it comes back as the control's value and a
// user event. The test runs itself again under Xvfb and is skipped when Xvfb is not installed.
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void pump(uint32_t ticks) {
    const uint32_t start = TickCount();
    EventRecord e{};
    while (TickCount() - start < ticks) WaitNextEvent(everyEvent, &e, 1);
}

struct Search {
    GType type;
    std::vector<GtkWidget*> found;
};

void collect(GtkWidget* w, gpointer p) {
    Search* s = static_cast<Search*>(p);
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, s->type)) s->found.push_back(w);
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), collect, p);
}

// The widgets of the type in the window titled so.
std::vector<GtkWidget*> widgets(const char* title, GType type) {
    Search s{type, {}};
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next)
        if (std::string(gtk_window_get_title(GTK_WINDOW(l->data)) ?: "") == title)
            collect(GTK_WIDGET(l->data), &s);
    g_list_free(toplevels);
    return s.found;
}

// The widget's place in the card area (the drawing area's parent overlay).
GdkRectangle place(GtkWidget* w) {
    GtkWidget* overlay = w;
    while (overlay && !GTK_IS_OVERLAY(overlay)) overlay = gtk_widget_get_parent(overlay);
    GdkRectangle r{};
    gtk_widget_get_allocation(w, &r);
    gint x = 0, y = 0;
    if (overlay) gtk_widget_translate_coordinates(w, overlay, 0, 0, &x, &y);
    r.x = x, r.y = y;
    return r;
}

ControlUserEvent take() {
    ControlUserEvent e;
    if (!TakeControlUserEvent(&e)) e.kind = 0;
    return e;
}

TEST(ControlWidgets, ShowFollowAndReportWhatTheUserDoes) {
    if (!xvfbtest::gtkunderxvfb("ControlWidgets.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Widgets", Rect{100, 100, 400, 500});
    pump(30);
    ControlUserEvent e;
    while (TakeControlUserEvent(&e)) {
    }

    const Rect checkat{20, 30, 44, 150};
    const ControlRef check = NewControl(w, &checkat, "Check", false, 0, 0, 2, kControlCheckBoxProc, 0);
    pump(10);
    std::vector<GtkWidget*> checks = widgets("Widgets", GTK_TYPE_CHECK_BUTTON);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_FALSE(gtk_widget_get_visible(checks[0]));  // made hidden
    ShowControl(check);
    pump(20);
    EXPECT_TRUE(gtk_widget_get_visible(checks[0]));
    const GdkRectangle r = place(checks[0]);
    EXPECT_EQ(r.x, checkat.left);
    EXPECT_EQ(r.y, checkat.top);
    EXPECT_EQ(r.width, checkat.right - checkat.left);
    EXPECT_EQ(r.height, checkat.bottom - checkat.top);
    EXPECT_FALSE(TakeControlUserEvent(&e));  // showing it is no user's doing
    SetControl32BitValue(check, 1);
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(checks[0])));
    SetControl32BitValue(check, 2);
    EXPECT_TRUE(gtk_toggle_button_get_inconsistent(GTK_TOGGLE_BUTTON(checks[0])));
    SetControl32BitValue(check, 1);
    gtk_button_clicked(GTK_BUTTON(checks[0]));  // the user unchecks it
    e = take();
    EXPECT_EQ(e.control, check);
    EXPECT_EQ(e.kind, kControlUserValue);
    EXPECT_EQ(e.part, kControlCheckBoxPart);
    EXPECT_EQ(GetControl32BitValue(check), 0);
    // Parked, the widget hides; disposed, it goes.
    const Rect parked{-30000, -30000, -30000, -30000};
    SetControlBounds(check, &parked);
    EXPECT_FALSE(gtk_widget_get_visible(checks[0]));
    DisposeControl(check);
    pump(5);
    EXPECT_TRUE(widgets("Widgets", GTK_TYPE_CHECK_BUTTON).empty());

    // A slider moved by the user, tabs switched, a search field typed into.
    const Rect sliderat{60, 30, 84, 230};
    const ControlRef slider = NewControl(w, &sliderat, "", true, 20, 0, 100, kControlSliderProc, 0);
    const Rect tabsat{100, 30, 200, 330};
    const ControlRef tabs = NewControl(w, &tabsat, "", true, 1, 1, 3, kControlTabLargeNorthProc, 0);
    for (int16_t k = 1; k <= 3; k++)
        SetControlDataText(tabs, k, kControlItemTitleTag, "Tab" + std::to_string(k));
    const Rect searchat{220, 30, 242, 230};
    const ControlRef search = NewControl(w, &searchat, "", true, 1, 0, 1, kControlSearchFieldProc, 0);
    pump(20);
    std::vector<GtkWidget*> scales = widgets("Widgets", GTK_TYPE_SCALE);
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(gtk_range_get_value(GTK_RANGE(scales[0])), 20);
    gtk_range_set_value(GTK_RANGE(scales[0]), 70);
    e = take();
    EXPECT_EQ(e.control, slider);
    EXPECT_EQ(e.part, kControlIndicatorPart);
    EXPECT_EQ(GetControl32BitValue(slider), 70);
    std::vector<GtkWidget*> books = widgets("Widgets", GTK_TYPE_NOTEBOOK);
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(books[0])), 3);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(books[0]), 2);
    e = take();
    EXPECT_EQ(e.control, tabs);
    EXPECT_EQ(e.part, 3);
    EXPECT_EQ(GetControl32BitValue(tabs), 3);
    std::vector<GtkWidget*> entries = widgets("Widgets", GTK_TYPE_SEARCH_ENTRY);
    ASSERT_EQ(entries.size(), 1u);
    gtk_entry_set_text(GTK_ENTRY(entries[0]), "ab");
    e = take();
    EXPECT_EQ(e.control, search);
    EXPECT_EQ(e.kind, kControlUserKey);
    EXPECT_EQ(GetControlDataText(search, kControlEditTextPart, kControlEditTextTextTag), "ab");
    // The control's text shows in the field.
    SetControlDataText(search, kControlEditTextPart, kControlEditTextTextTag, "cats");
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entries[0]))), "cats");
    EXPECT_FALSE(TakeControlUserEvent(&e));

    // With the field focused, typing is the field's; a command key other than the editing ones goes to
    // the program as a key event.
    gtk_widget_grab_focus(entries[0]);
    pump(5);
    while (TakeControlUserEvent(&e)) {
    }
    GtkWidget* top = gtk_widget_get_toplevel(entries[0]);
    const auto key = [top](guint keyval, guint state) {
        GdkEvent* k = gdk_event_new(GDK_KEY_PRESS);
        k->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
        k->key.keyval = keyval;
        k->key.state = state;
        k->key.time = GDK_CURRENT_TIME;
        gtk_widget_event(top, k);
        gdk_event_free(k);
    };
    FlushEvents(everyEvent);
    key(GDK_KEY_x, 0);
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entries[0]))), "x");  // focusing selected "cats"
    key(GDK_KEY_q, GDK_CONTROL_MASK);
    EventRecord k{};
    bool posted = false;
    for (int n = 0; n < 20 && !posted; n++) posted = WaitNextEvent(uint16_t(1u << keyDown), &k, 1);
    ASSERT_TRUE(posted);
    EXPECT_EQ(k.message & charCodeMask, uint32_t('q'));
    EXPECT_TRUE(k.modifiers & cmdKey);

    // A button in its control's font: the family that draws the font number, the size in pixels and
    // the face; the theme's font again once the record says nothing. Its content image beside the title.
    const Rect pushat{260, 30, 300, 230};
    const ControlRef push =
        NewControl(w, &pushat, "Big", true, 0, 0, 1, kControlBevelButtonNormalBevelProc, 0);
    const ControlFontStyleRec helvetica{kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask, 21,
                                        18, bold};
    SetControlFontStyle(push, &helvetica);
    pump(5);
    GtkWidget* button = nullptr;
    for (GtkWidget* b : widgets("Widgets", GTK_TYPE_BUTTON))
        if (GTK_IS_BUTTON(b) && std::string(gtk_button_get_label(GTK_BUTTON(b)) ?: "") == "Big") button = b;
    ASSERT_NE(button, nullptr);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    ASSERT_TRUE(GTK_IS_LABEL(label));
    const auto fontof = [](GtkWidget* g) {
        PangoFontDescription* d = nullptr;
        GtkStyleContext* style = gtk_widget_get_style_context(g);
        gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &d, nullptr);
        return d;
    };
    PangoFontDescription* d = fontof(label);
    EXPECT_EQ(std::string(pango_font_description_get_family(d)), "Liberation Sans");
    EXPECT_EQ(pango_font_description_get_weight(d), PANGO_WEIGHT_BOLD);
    // 18 pixels, however the toolkit keeps the size.
    const double px = pango_font_description_get_size_is_absolute(d)
                          ? pango_font_description_get_size(d) / double(PANGO_SCALE)
                          : pango_font_description_get_size(d) / double(PANGO_SCALE) * 96 / 72;
    EXPECT_NEAR(px, 18, 0.5);
    pango_font_description_free(d);
    const ControlFontStyleRec none{};
    SetControlFontStyle(push, &none);
    EXPECT_EQ(gtk_bin_get_child(GTK_BIN(button)), label);  // the same title keeps its label
    d = fontof(label);
    EXPECT_NE(std::string(pango_font_description_get_family(d)), "Liberation Sans");
    pango_font_description_free(d);
    EXPECT_EQ(gtk_button_get_image(GTK_BUTTON(button)), nullptr);
    std::vector<uint8_t> red(4 + 3 * 2 * 4);
    const int16_t side[2] = {3, 2};
    std::memcpy(red.data(), side, 4);
    for (size_t p = 4; p < red.size(); p += 4) {
        const uint32_t px32 = 0xFFFF0000u;
        std::memcpy(red.data() + p, &px32, 4);
    }
    SetControlData(push, 0, kControlContentImageTag, int32_t(red.size()), red.data());
    GtkWidget* shown = gtk_button_get_image(GTK_BUTTON(button));
    ASSERT_TRUE(shown && GTK_IS_IMAGE(shown));
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(shown)), GTK_IMAGE_SURFACE);
    // Drawn, the button shows the image's red.
    pump(10);
    GtkAllocation a;
    gtk_widget_get_allocation(button, &a);
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.height);
    cairo_t* cr = cairo_create(drawn);
    gtk_widget_draw(button, cr);
    cairo_destroy(cr);
    cairo_surface_flush(drawn);
    int32_t reds = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            uint32_t px;
            std::memcpy(
                &px, cairo_image_surface_get_data(drawn) + y * cairo_image_surface_get_stride(drawn) + x * 4,
                4);
            if (px == 0xFFFF0000u) reds++;
        }
    cairo_surface_destroy(drawn);
    EXPECT_EQ(reds, 6);
    SetControlData(push, 0, kControlContentImageTag, 0, nullptr);
    EXPECT_EQ(gtk_button_get_image(GTK_BUTTON(button)), nullptr);
    // Damaged bytes (a size the pixels do not fill) show nothing.
    red.pop_back();
    SetControlData(push, 0, kControlContentImageTag, int32_t(red.size()), red.data());
    EXPECT_EQ(gtk_button_get_image(GTK_BUTTON(button)), nullptr);
    // An image well shows its image inside its frame.
    const Rect wellat{310, 30, 360, 80};
    const ControlRef well = NewControl(w, &wellat, "", true, 0, 0, 1, kControlImageWellProc, 0);
    red.push_back(0xFF);
    SetControlData(well, 0, kControlContentImageTag, int32_t(red.size()), red.data());
    EXPECT_EQ(widgets("Widgets", GTK_TYPE_IMAGE).size() >= 1, true);
    bool inwell = false;
    for (GtkWidget* f : widgets("Widgets", GTK_TYPE_FRAME))
        if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(f)); child && GTK_IS_IMAGE(child)) inwell = true;
    EXPECT_TRUE(inwell);
    DisposeWindow(w);
    pump(5);
}

// A colour procedure that sets up a red background.
OSStatus redbehind(ControlRef, int16_t message, int16_t, bool) {
    if (message != kControlMsgSetUpBackground) return 1;
    const RGBColor red{0xFFFF, 0, 0};
    RGBBackColor(&red);
    return noErr;
}

// The widget's pixel at (x, y) of its own drawing, as 0xRRGGBB (0 where it draws nothing).
uint32_t widgetpixel(GtkWidget* g, int x, int y) {
    const int w = gtk_widget_get_allocated_width(g), h = gtk_widget_get_allocated_height(g);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    gtk_widget_draw(g, cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            y * cairo_image_surface_get_stride(s));
    const uint32_t p = row[x] & 0xFFFFFF;
    cairo_surface_destroy(s);
    return p;
}

// The background a control's colour procedure sets up is painted behind its widget.
TEST(ControlWidgetBackground, TheColourProceduresBackgroundIsPaintedBehindTheWidget) {
    if (!xvfbtest::gtkunderxvfb("ControlWidgetBackground.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Behind", Rect{100, 100, 300, 400});
    SetPort(GetWindowPort(w));
    const Rect at{20, 30, 44, 200};
    const ControlRef check = NewControl(w, &at, "Check", true, 0, 0, 2, kControlCheckBoxProc, 0);
    pump(20);
    std::vector<GtkWidget*> checks = widgets("Behind", GTK_TYPE_CHECK_BUTTON);
    ASSERT_EQ(checks.size(), 1u);
    const int x = at.right - at.left - 3, y = at.bottom - at.top - 3;  // past the label
    EXPECT_NE(widgetpixel(checks[0], x, y), 0xFF0000u);
    SetControlColorProc(check, redbehind);
    ASSERT_TRUE(SetUpControlBackground(check, 32, true));
    pump(5);
    EXPECT_EQ(widgetpixel(checks[0], x, y), 0xFF0000u);
    // Without the procedure the widget is drawn on what lies under it again.
    SetControlColorProc(check, nullptr);
    pump(5);
    EXPECT_NE(widgetpixel(checks[0], x, y), 0xFF0000u);
    DisposeWindow(w);
    pump(5);
}

// The rows of the combo box's list.
std::vector<std::string> listed(GtkWidget* combo) {
    std::vector<std::string> out;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
         ok = gtk_tree_model_iter_next(model, &it)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &it, 0, &text, -1);
        out.push_back(text ? text : "");
        g_free(text);
    }
    return out;
}

// A combo box's items removed and new ones added change its list in place: what the user is typing in
// its entry stays, and nothing of it is reported as the user's.
TEST(ControlWidgetItems, AComboBoxTakesNewItemsAndKeepsItsTypedText) {
    if (!xvfbtest::gtkunderxvfb("ControlWidgetItems.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Items", Rect{100, 100, 300, 400});
    const Rect at{20, 30, 46, 230};
    const ControlRef combo = NewControl(w, &at, "", true, 1, 0, 2, kControlComboBoxProc, 0);
    SetControlDataText(combo, 1, kControlItemTitleTag, "Apple");
    SetControlDataText(combo, 2, kControlItemTitleTag, "Plum");
    pump(20);
    std::vector<GtkWidget*> boxes = widgets("Items", GTK_TYPE_COMBO_BOX_TEXT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(listed(boxes[0]), (std::vector<std::string>{"Apple", "Plum"}));
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(boxes[0]));
    gtk_widget_grab_focus(entry);
    gtk_entry_set_text(GTK_ENTRY(entry), "Qui");  // the user types
    pump(5);
    ASSERT_TRUE(gtk_widget_is_focus(entry));
    ControlUserEvent e;
    while (TakeControlUserEvent(&e)) {
    }
    for (int16_t k = CountControlItems(combo); k >= 1; k--) RemoveControlItem(combo, k);
    EXPECT_TRUE(listed(boxes[0]).empty());
    for (int16_t k = 1; k <= 3; k++)
        SetControlDataText(combo, k, kControlItemTitleTag, "Item" + std::to_string(k));
    pump(5);
    EXPECT_EQ(widgets("Items", GTK_TYPE_COMBO_BOX_TEXT), boxes);  // the same widget
    EXPECT_EQ(listed(boxes[0]), (std::vector<std::string>{"Item1", "Item2", "Item3"}));
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), "Qui");
    EXPECT_TRUE(gtk_widget_is_focus(entry));
    EXPECT_FALSE(TakeControlUserEvent(&e));
    // Removing one in the middle leaves the others in their order.
    RemoveControlItem(combo, 2);
    EXPECT_EQ(listed(boxes[0]), (std::vector<std::string>{"Item1", "Item3"}));
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), "Qui");
    DisposeWindow(w);
    pump(5);
}

// A data browser is made first and given its columns and frame afterwards, as its builder does: the
// tree view shows those columns, headed by their titles, between their widths.
TEST(ControlWidgetItems, ADataBrowserShowsTheColumnsGivenAfterItIsMade) {
    if (!xvfbtest::gtkunderxvfb("ControlWidgetItems.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Browser", Rect{100, 100, 300, 400});
    const Rect at{20, 30, 120, 230};
    const ControlRef browser = NewControl(w, &at, "", true, 1, 1, 1, kControlDataBrowserProc, 0);
    const uint8_t frame = 1;
    SetControlData(browser, 0, kControlDataBrowserFrameTag, 1, &frame);
    SetControlDataText(browser, 1, kControlDataBrowserColumnTag, "Name\t0001\ttext\t0\t80\t150\t0");
    SetControlDataText(browser, 2, kControlDataBrowserColumnTag, "Size\t0002\ttext\t0\t20\t100\t-1");
    pump(20);
    std::vector<GtkWidget*> views = widgets("Browser", GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(views.size(), 1u);
    GtkTreeView* view = GTK_TREE_VIEW(views[0]);
    ASSERT_EQ(gtk_tree_view_get_n_columns(view), 2u);
    EXPECT_TRUE(gtk_tree_view_get_headers_visible(view));
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(view, 0)), "Name");
    EXPECT_EQ(gtk_tree_view_column_get_min_width(gtk_tree_view_get_column(view, 0)), 80);
    EXPECT_EQ(gtk_tree_view_column_get_max_width(gtk_tree_view_get_column(view, 0)), 150);
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(view, 1)), "Size");
    EXPECT_EQ(gtk_tree_model_get_n_columns(gtk_tree_view_get_model(view)), 2);
    EXPECT_EQ(gtk_scrolled_window_get_shadow_type(GTK_SCROLLED_WINDOW(gtk_widget_get_parent(views[0]))),
              GTK_SHADOW_IN);
    // A third column given later joins them in the same view.
    SetControlDataText(browser, 3, kControlDataBrowserColumnTag, "Kind\t0003\ttext\t0\t20\t100\t0");
    pump(5);
    EXPECT_EQ(widgets("Browser", GTK_TYPE_TREE_VIEW), views);
    EXPECT_EQ(gtk_tree_view_get_n_columns(view), 3u);
    DisposeWindow(w);
    pump(5);
}

// The keyboard focus the Control Manager gives a search field or a combo box is its entry's, so that
// what the user types goes there; taken away, the entry lets it go.
TEST(ControlWidgetItems, TheKeyboardFocusIsTheEntrysOfTheFocusedControl) {
    if (!xvfbtest::gtkunderxvfb("ControlWidgetItems.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Focus", Rect{100, 100, 300, 400});
    const Rect a{20, 30, 42, 230}, b{60, 30, 86, 230};
    const ControlRef search = NewControl(w, &a, "", true, 0, 0, 0, kControlSearchFieldProc, 0);
    const ControlRef combo = NewControl(w, &b, "", true, 0, 0, 0, kControlComboBoxProc, 0);
    pump(20);
    const std::vector<GtkWidget*> entries = widgets("Focus", GTK_TYPE_SEARCH_ENTRY);
    const std::vector<GtkWidget*> boxes = widgets("Focus", GTK_TYPE_COMBO_BOX_TEXT);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    GtkWidget* typed = gtk_bin_get_child(GTK_BIN(boxes[0]));
    EXPECT_FALSE(gtk_widget_is_focus(entries[0]));
    // Both keep within their controls' bounds.
    EXPECT_EQ(place(entries[0]).height, a.bottom - a.top);
    EXPECT_EQ(place(boxes[0]).height, b.bottom - b.top);
    SetKeyboardFocus(w, search, kControlEditTextPart);
    pump(5);
    EXPECT_TRUE(gtk_widget_is_focus(entries[0]));
    SetKeyboardFocus(w, combo, kControlEditTextPart);
    pump(5);
    EXPECT_TRUE(gtk_widget_is_focus(typed));
    EXPECT_FALSE(gtk_widget_is_focus(entries[0]));
    ClearKeyboardFocus(w);
    pump(5);
    EXPECT_FALSE(gtk_widget_is_focus(typed));
    EXPECT_FALSE(gtk_widget_is_focus(entries[0]));
    DisposeWindow(w);
    pump(5);
}

}  // namespace
