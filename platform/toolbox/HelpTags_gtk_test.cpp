// Help tags through the gtk backend on a real X display: the mouse resting over a control whose owner
// installed a content procedure shows the procedure's short text as the card area's tooltip, and no tag
// shows while tags are not displayed. The test runs itself again under Xvfb and is skipped when
// Xvfb is not installed.
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/HelpTags.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace {

void pump(uint32_t ticks) {
    const uint32_t start = TickCount();
    EventRecord e{};
    while (TickCount() - start < ticks) WaitNextEvent(everyEvent, &e, 1);
}

int32_t plaindef(int16_t, ControlRef, intptr_t) {
    return 0;
}

constexpr char kTag[] = "Drag to set the indent";

OSStatus tagofcontrol(ControlRef control, Point, int16_t request, int16_t* provided,
                      HMHelpContentRec* content) {
    if (request != kHMSupplyContent) return noErr;
    Rect b;
    GetControlBounds(control, &b);
    const Rect w = WindowBounds(GetControlOwner(control));
    content->absHotRect = Rect{int16_t(b.top + w.top), int16_t(b.left + w.left), int16_t(b.bottom + w.top),
                               int16_t(b.right + w.left)};
    content->content[kHMMinimumContentIndex].contentType = kHMPascalStrContent;
    content->content[kHMMinimumContentIndex].tagString[0] = uint8_t(std::strlen(kTag));
    std::memcpy(content->content[kHMMinimumContentIndex].tagString + 1, kTag, std::strlen(kTag));
    *provided = kHMContentProvided;
    return noErr;
}

void findlabels(GtkWidget* w, gpointer p) {
    if (GTK_IS_LABEL(w)) static_cast<std::string*>(p)->append(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), findlabels, p);
}

// The texts of the shown popup windows (the tooltip is one).
std::string shownpopups() {
    std::string texts;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
        GtkWindow* w = GTK_WINDOW(l->data);
        if (gtk_window_get_window_type(w) == GTK_WINDOW_POPUP && gtk_widget_get_visible(GTK_WIDGET(w)))
            findlabels(GTK_WIDGET(w), &texts);
    }
    g_list_free(toplevels);
    return texts;
}

// Moves the pointer to the point of the window (its local coordinates), in two steps so that the card
// area hears a motion inside.
void rest(WindowRef window, Point where) {
    const Rect b = WindowBounds(window);
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkScreen* screen = gdk_display_get_default_screen(display);
    gdk_device_warp(pointer, screen, b.left + where.h - 2, b.top + where.v - 2);
    pump(5);
    gdk_device_warp(pointer, screen, b.left + where.h, b.top + where.v);
}

// The popups' texts once they hold the text, or what they hold after three seconds.
std::string awaittag(const std::string& wanted) {
    std::string texts;
    for (int i = 0; i < 60; i++) {
        pump(3);
        texts = shownpopups();
        if (texts.find(wanted) != std::string::npos) break;
    }
    return texts;
}

TEST(HelpTagsGtk, TheControlUnderTheMouseShowsItsTag) {
    if (!xvfbtest::gtkunderxvfb("HelpTagsGtk.*")) return;
    const WindowRef w = xvfbtest::shownwindow("Tags", Rect{100, 100, 300, 500});
    pump(30);
    const Rect at{20, 40, 50, 200};
    OSStatus made = 0;
    const ControlRef tagged = CreateCustomControl(w, &at, plaindef, true, &made);
    ASSERT_NE(tagged, 0u);
    ASSERT_EQ(HMInstallControlContentCallback(tagged, tagofcontrol), noErr);
    HMSetHelpTagsDisplayed(false);
    rest(w, Point{35, 100});
    pump(90);  // well past the desktop's delay
    EXPECT_EQ(shownpopups().find(kTag), std::string::npos);
    rest(w, Point{150, 300});
    pump(30);
    HMSetHelpTagsDisplayed(true);
    rest(w, Point{35, 100});
    EXPECT_NE(awaittag(kTag).find(kTag), std::string::npos);
    DisposeControl(tagged);
    DisposeWindow(w);
}

}  // namespace
