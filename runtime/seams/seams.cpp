// The seams' accessors: the implementation installed in mainglobals.seams, else the not-available one.
#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"

namespace {

template <class T> T& installed(T* seam, T& pending) {
    return seam ? *seam : pending;
}

}  // namespace

TextEngineSeam& textengine() {
    return installed(mainglobals.seams.textengine, pendingtextengine());
}
WindowSeam& windowseam() {
    return installed(mainglobals.seams.window, pendingwindows());
}
ListSeam& listseam() {
    return installed(mainglobals.seams.list, pendinglists());
}
MessageBoxSeam& messageboxseam() {
    return installed(mainglobals.seams.messagebox, pendingmessagebox());
}
FieldSeam& fieldseam() {
    return installed(mainglobals.seams.field, pendingfields());
}
FileSeam& fileseam() {
    return installed(mainglobals.seams.file, pendingfiles());
}
ClipboardSeam& clipboardseam() {
    return installed(mainglobals.seams.clipboard, pendingclipboard());
}
MediaSeam& mediaseam() {
    return installed(mainglobals.seams.media, pendingmedia());
}
DialogSeam& dialogseam() {
    return installed(mainglobals.seams.dialog, pendingdialogs());
}
DragSeam& dragseam() {
    return installed(mainglobals.seams.drag, pendingdrags());
}
DrawSeam& drawseam() {
    return installed(mainglobals.seams.draw, pendingdrawing());
}
ExternalsSeam& externalsseam() {
    return installed(mainglobals.seams.externals, pendingexternals());
}
MenuBarSeam& menubarseam() {
    return installed(mainglobals.seams.menubar, pendingmenubar());
}
WindowCommandSeam& windowcommandseam() {
    return installed(mainglobals.seams.windowcommand, pendingwindowcommands());
}
OsServicesSeam& osservicesseam() {
    return installed(mainglobals.seams.osservices, pendingosservices());
}
PrintSeam& printseam() {
    return installed(mainglobals.seams.print, pendingprinting());
}
