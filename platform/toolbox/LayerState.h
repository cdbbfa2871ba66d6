// The toolbox layer's state: one record, `plattoolbox`, valid when default-constructed: the event
// queue and backends, the windows, their ports and the menus, controls, lists, drags, the clipboard and
// the feedback of the headless desktop.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/HelpTags.h"
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/PeoplePicker.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct PlatToolboxState {
    // ---- events (ToolboxEvents.cpp) ----
    FirstUse<std::deque<EventRecord>> internalqueue;  // the events the program posted
    bool buttondown = false;
    uint16_t keymodifiers = 0;  // the modifier keys of the last event the platform gave
    Point mouseposition{0, 0};
    int32_t highlevelfd = -1;       // readable while events of other programs wait (-1: none)
    uint64_t lastuseractivity = 0;  // Microseconds of the last mouse or key event given (LastUserActivity)
    // Headless: scripted events first, then updates of invalidated windows, else a real sleep (so that
    // an idle program costs nothing).
    class HeadlessBackend : public ToolboxBackend {
      public:
        std::deque<EventRecord> scripted;
        // ToolboxEvents.cpp's.
        bool waitevent(uint16_t mask, EventRecord* event, uint32_t ticks) override;
        void flushevents(uint16_t mask) override;
        bool cancelwaiting() override;
        bool peekevent(uint16_t mask, EventRecord* event) override;
        bool front = true;
        bool infront() const override { return front; }
        void makefront(bool) override { front = true; }
    };
    FirstUse<HeadlessBackend> headless;
    ToolboxBackend* backend = nullptr;  // the backend set; null: the headless one

    // ---- windows (Windows.cpp) ----
    struct HeadlessWindow {
        Rect bounds{};
        int16_t kind = 0;
        bool shown = false;
        std::string title;
        std::vector<uint32_t> surface;
        int16_t windowclass = kDocumentWindowClass, procid = 1024, brush = 0;
        uint32_t attributes = 0, refcon = 0;
        float alpha = 1.0f;
        bool appmodal = false;
        bool collapsed = false;
        bool modified = false;              // the title's modified mark
        std::string proxypath;              // the file the window stands for (its proxy), empty when none
        Rect update{};                      // bounding box of the update area, local; empty when none
        Rect userstate{}, standardstate{};  // the zoom states, global
        WindowDefProc defproc = nullptr;    // the program's own definition, when it has one
        RgnHandle shape{};                  // the shape last given to the desktop (global)
    };

    // A move or resize the platform made, waiting for the runtime.
    struct BoundsChange {
        WindowRef window;
        Rect previous;
    };
    FirstUse<std::deque<BoundsChange>> boundschanges;
    // A collapse or expansion the desktop made, waiting for the runtime.
    struct CollapseChange {
        WindowRef window;
        bool collapsed;
    };
    FirstUse<std::deque<CollapseChange>> collapsechanges;
    WindowRef focused = 0;   // the window the desktop last gave the focus, until taken (0: none)
    uint32_t focusedat = 0;  // the tick the desktop gave it
    bool caughtup = false;   // the front window has had the desktop's focus since the last BringToFront
    uint32_t orderedat = 0;  // the tick of the program's last BringToFront
    bool menubarshown = false;
    struct WindowSlot {
        uint16_t generation = 0;
        std::unique_ptr<HeadlessWindow> window;
    };
    std::vector<WindowSlot> windows;
    std::vector<WindowRef> zorder;  // the windows front to back (shown or not)

    // ---- window ports (WindowPorts.cpp) ----
    struct WindowPort {
        WindowRef window = 0;
        CGrafPtr port = 0;
        RgnHandle dirty{};     // in pixel coordinates of the surface (origin 0, 0)
        RgnHandle savedvis{};  // the visible region an update replaced
        const uint32_t* pixels = nullptr;
        int16_t width = 0, height = 0;
    };

    struct Property {
        WindowRef window;
        OSType creator, tag;
        std::vector<uint8_t> value;
    };
    std::vector<WindowPort> windowports;
    std::vector<Property> windowproperties;
    int32_t flushes = 0;
    CGrafPtr wmgrport = 0;

    // ---- menus (Menus.cpp) ----
    struct MenuItem {
        std::string text;
        bool separator = false;
        uint8_t cmd = 0, modifiers = 0, mark = 0, style = 0;
        bool enabled = true, checked = false;
        MenuID sub = 0;
        uint32_t command = 0;
        int16_t font = 0;
        std::string icon;  // a freedesktop icon name, drawn before the text; empty for none
    };

    struct Menu {
        MenuID id = 0;
        std::string title;
        bool enabled = true;
        std::vector<MenuItem> items;
        std::map<std::pair<OSType, OSType>, int16_t> properties;
    };

    struct MenuSlot {
        uint16_t generation = 1;
        std::unique_ptr<Menu> menu;
    };

    struct MenuModel {
        std::vector<MenuSlot> slots;
        std::vector<MenuRef> bar, hierarchical;
        MenuID hilited = 0;
        int32_t draws = 0;
        int16_t popupchoice = 0;
        std::deque<int32_t> choices;
        MenuRef help = 0, dock = 0;
    };
    FirstUse<MenuModel> menus;

    // ---- controls (Controls.cpp) ----
    struct Control {
        WindowRef owner = 0;
        Rect bounds{};
        std::string title;
        bool visible = true;
        int32_t value = 0, minimum = 0, maximum = 0, viewsize = 0;
        int16_t procid = 0;
        int16_t hilite = 0;
        uint32_t refcon = 0;
        ControlRef container = 0;
        ControlRef self = 0;              // its own id
        ControlDefProcPtr def = nullptr;  // a custom control's definition
        ControlFontStyleRec font{};
        std::map<std::pair<OSType, OSType>, std::vector<uint8_t>> properties;
        // A native control's data by part and tag, and the standard data of any other control without a
        // definition (kept at part 0).
        std::map<std::pair<int16_t, OSType>, std::vector<uint8_t>> data;
        ControlColorProcPtr colorproc = nullptr;
        bool hasbackground = false;  // the colour procedure set up a background, of this colour
        RGBColor background{};
        std::vector<std::pair<EventHandlerProcPtr, void*>> drawhandlers;  // oldest first
        HMControlContentProcPtr helpcontent = nullptr;                    // its help tag's procedure
        DataBrowserCallbacks browsercallbacks{};                          // a data browser's owner
        bool autosizecolumns = false;  // a data browser's list view columns share its width
    };

    struct ControlRegistry {
        std::map<ControlRef, Control> controls;  // in creation order: ids only grow
        std::map<WindowRef, ControlRef> roots;
        std::map<WindowRef, ControlRef> focus;  // the window's keyboard focus
        ControlRef next = 0x10000;
        std::vector<ControlUserEvent> userevents;    // oldest first
        std::map<WindowRef, bool> autodragtracking;  // SetAutomaticControlDragTrackingEnabledForWindow
    };
    FirstUse<ControlRegistry> controls;

    // ---- lists (Lists.cpp) ----
    struct ListCell {
        std::string data;
        bool selected = false;
    };

    struct List {
        ListRec rec{};
        std::vector<ListCell> cells;  // row by row, dataBounds.right cells a row
    };

    struct ListRegistry {
        std::map<ListHandle, List> lists;
        ListHandle next = 0x20000;
    };
    FirstUse<ListRegistry> lists;
    // The platform's answers for a click in a list (Lists.cpp's), and what clicks follow.
    static bool listplatformmouse(ListHandle list, Point* local, void*);
    static void listplatformwait(uint32_t ms, void*);
    static uint32_t listdoubleclicktime(void*);
    ListClickMouse listclickmouse{&listplatformmouse, &listplatformwait, &listdoubleclicktime, nullptr};

    // ---- drag and drop (Drag.cpp) ----
    struct DragFlavour {
        FlavorType type;
        FlavorFlags flags;
        bool promised;
        std::string data;
    };
    struct DragItem {
        DragItemRef ref;
        Rect bounds{};
        std::vector<DragFlavour> flavours;
    };
    struct DragRec {
        std::vector<DragItem> items;
        DragSendDataProc send = nullptr;
        void* refcon = nullptr;
        bool ours = true;  // made by this program (NewDrag), not arrived from another one
        WindowRef senderwindow = 0;
        DragAttributes attributes = 0;
        Point mouse{}, origin{};
        int16_t modifiers = 0, downmods = 0, upmods = 0;
        std::string dropfolder;
        Rect imagebounds{};
        DragImageFlags imageflags = 0;
        bool hasimage = false;
        // The image's pixels (premultiplied ARGB) and the global point of their top left.
        std::vector<uint32_t> image;
        int32_t imagewidth = 0, imageheight = 0;
        Point imagetopleft{};
        uint32_t hilitebits = 0;
        // Another program's drag over the desktop: its targets and how their bytes are fetched.
        DragFetch fetch = nullptr;
        void* fetchuser = nullptr;
        std::vector<std::string> targets;
        // The window a desktop drag is over now.
        WindowRef current = 0;
    };
    struct Tracker {
        DragTrackingHandler handler;
        WindowRef window;
        void* refcon;
    };
    struct Receiver {
        DragReceiveHandler handler;
        WindowRef window;
        void* refcon;
    };
    struct SavedBits {
        GrafPtr port;
        RgnHandle region;
        GWorldPtr world;
        Rect bounds;
    };
    // The platform's drag mouse (Drag.cpp's): the mouse and the button.
    static bool dragplatformmouse(Point* global, void*);
    struct DragState {
        std::map<DragRef, DragRec> drags;
        DragRef nextdrag = 1;
        std::vector<Tracker> trackers;
        std::vector<Receiver> receivers;
        DragMouseSource source = &dragplatformmouse;
        void* sourceuser = nullptr;
        std::string outsidefolder;
        std::vector<DragFakeItem> outside;
        std::map<uint32_t, SavedBits> bits;
        uint32_t nextbits = 1;
    };
    FirstUse<DragState> drag;

    // ---- the clipboard (Scrap.cpp) ----
    struct ScrapFlavour {
        ScrapFlavorType type;
        ScrapFlavorFlags flags;
        bool promised;  // its bytes are still to be made (by the keeper, or from another program's clipboard)
        std::string data;
    };

    struct ScrapState {
        ScrapRef ref = 1;
        std::vector<ScrapFlavour> flavours;
        ScrapPromiseKeeper keeper = nullptr;
        void* keeperdata = nullptr;
        // Another program holds the clipboard: its targets, and the backend's count when it was seen.
        bool foreign = false;
        std::vector<std::string> targets;
        uint32_t foreignseen = 0;
    };
    ScrapState scrap;

    // ---- appearance and feedback (Appearance.cpp, Feedback.cpp) ----
    struct SavedState {
        PenState pen;
        RGBColor fore, back;
        int16_t textmode;
    };
    FirstUse<std::map<ThemeDrawingState, SavedState>> savedstates;  // by id
    ThemeDrawingState nextdrawingstate = 0x8000;                    // ids count up from 0x8000
    struct FeedbackState {
        uint32_t beeps = 0;
        int32_t attention = 0;
        int32_t cursor = kThemeArrowCursor;
        int32_t frame = -1;                     // the animated cursor's step; -1 for a still cursor
        uint8_t image[32] = {}, mask[32] = {};  // the image cursor's bits
        Point hot{};
        bool hidden = false;
        bool tooltip = false;
        std::string tooltext;
        Rect tooltipbounds{};
        // The last animation effect asked for and how many were.
        int32_t effect = 0;
        Point effectcentre{}, effectsize{};
        uint32_t effects = 0;
        // The theme's drag sound playing (0: none) and how many were begun.
        OSType dragsound = 0;
        uint32_t dragsounds = 0;
    };
    FirstUse<FeedbackState> feedback;
    // ---- help tags (HelpTags.cpp) ----
    struct HelpTagState {
        bool displayed = true;
        uint32_t delay = 0;  // milliseconds; 0 leaves the desktop's own
    };
    HelpTagState helptags;

    // ---- dialogs, file choosing and image files (Dialogs.cpp, NavServices.cpp, ImageFiles.cpp) ----
    // The terminal's streams; null stands for standard input and standard error.
    struct Terminal {
        FILE* in = nullptr;
        FILE* out = nullptr;
    };
    Terminal terminal;
    FirstUse<std::deque<std::string>> navanswers;  // the paths the headless chooser answers, in turn
    // GdkPixbuf's calls, from its library; `loaded` false and all null when it cannot be loaded.
    struct PixbufCalls {
        bool loaded = false;
        decltype(&gdk_pixbuf_new_from_file) fromfile = nullptr;
        decltype(&gdk_pixbuf_get_width) width = nullptr;
        decltype(&gdk_pixbuf_get_height) height = nullptr;
        decltype(&gdk_pixbuf_get_n_channels) channels = nullptr;
        decltype(&gdk_pixbuf_get_rowstride) rowstride = nullptr;
        decltype(&gdk_pixbuf_get_has_alpha) hasalpha = nullptr;
        decltype(&gdk_pixbuf_get_bits_per_sample) bitspersample = nullptr;
        decltype(&gdk_pixbuf_read_pixels) pixels = nullptr;
    };
    FirstUse<PixbufCalls> pixbuf;

    // ---- the people picker (PeoplePicker.cpp) ----
    struct Picker {
        bool made = false, visible = false;
        ABPickerContents contents;
        ABPickerFrame frame;
        int32_t group = -1;                // the selected group's place, -1 for All
        std::vector<int32_t> people;       // the selected people's places
        std::string property;              // the displayed property
        std::deque<ABPickerEvent> events;  // not yet taken
    };
    FirstUse<Picker> picker;

    // ---- the message box window (MessageWindow.cpp) ----
    MessageWindowDropHandler messagedrop = nullptr;  // what a file dropped on it puts in its line
};
extern constinit PlatToolboxState plattoolbox;
