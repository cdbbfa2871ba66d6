// The installed seams: the interfaces of runtime/seams through which a lower layer calls a service of
// several calls that a higher one gives (the text engine, the windows, the lists, ...). They are
// fields of the global record (`mainglobals.seams`), filled by the player's start-up rows; nothing else
// writes them but tests, which put back what they change.
//
// A field left null means "none installed": the seam's accessor (textengine(), windowseam(), ...)
// then answers that service's not-available implementation, so no call ever lands on null.
#pragma once

class TextEngineSeam;
class WindowSeam;
class ListSeam;
class MessageBoxSeam;
class FieldSeam;
class FileSeam;
class ClipboardSeam;
class MediaSeam;
class DialogSeam;
class DrawSeam;
class DragSeam;
class ExternalsSeam;
class PrintSeam;
class MenuBarSeam;
class WindowCommandSeam;
class OsServicesSeam;

struct Seams {
    TextEngineSeam* textengine;        // the text engine's instances
    WindowSeam* window;                // windows, ports and the drawing state
    ListSeam* list;                    // live lists and native controls
    MessageBoxSeam* messagebox;        // the message box, dialogs, menus and text-edit records
    FieldSeam* field;                  // field editing, spot tests and descriptor release
    FileSeam* file;                    // paths and the search folders
    ClipboardSeam* clipboard;          // the card, object and system clipboards
    MediaSeam* media;                  // sound, movies and speech recognition
    DialogSeam* dialog;                // the project-file chooser and the message alerts
    DrawSeam* draw;                    // the card drawing and card windows of the property setters
    DragSeam* drag;                    // drags of text started and received by the text engine
    ExternalsSeam* externals;          // the projects' externals: their tables and the message path's look-up
    PrintSeam* print;                  // print requests and the print job held open
    MenuBarSeam* menubar;              // the menu bar and the message box window shown and hidden
    WindowCommandSeam* windowcommand;  // go, open, save, revert, close and quit on the window table
    OsServicesSeam* osservices;        // other programs' events, send to program, the dial port
};
