// The widgets of the native controls on the desktop, in the gtk module: the backend gives each shown
// window a layer over its card area (a GtkFixed in a GtkOverlay whose input passes through to the card
// where no widget is) and forwards the Control Manager's news of native controls here. Main thread only.
#pragma once
#include "platform/toolbox/Controls.h"

#include <gtk/gtk.h>

#include <string>

// The window's layer of control widgets (the GtkFixed), or nullptr when the window is gone.
void AttachControlLayerGtk(WindowRef window, GtkWidget* layer);
void WindowControlsGoneGtk(WindowRef window);
// The control was made or changed: its widget is made, moved, shown, hidden and set to the control's
// title, value, range, highlight and data. Disposed: its widget goes.
void ControlChangedGtk(ControlRef control);
void ControlDisposedGtk(ControlRef control);
// The window's keyboard focus went to the control (0: to none): the widget that takes its typing (a
// search field's or combo box's entry) gets the toolkit's focus, or a control widget that has it lets
// it go, so that keys go where the Control Manager says (and the widget tells of the change).
void KeyboardFocusGtk(WindowRef window, ControlRef control);
// Whether the widget is, or is inside, the widget of a native control (the window's keys go to it then).
bool IsControlWidgetGtk(GtkWidget* widget);
// The control's widget, or nullptr.
GtkWidget* ControlWidgetGtk(ControlRef control);

// MacRoman text and UTF-8, as the backend converts titles (GtkBackend.cpp).
std::string MacRomanToUtf8Gtk(const std::string& macroman);
std::string Utf8ToMacRomanGtk(const char* utf8);
