// The object tools' messages (see toolmsgRT.h).
#include "runtime/mousetools/toolmsgRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// The values pick the row of kMessages, so both must keep the same order: kDrag is 2, and row 2
// holds the drag messages.
enum Topic { kNew, kDoubleClick, kDrag, kResize };

// The message of each topic by spot kind: graphic, button, field.
constexpr const char* kMessages[4][3] = {
    {"newGraphic", "newButton", "newField"},
    {"doubleClickGraphic", "doubleClickButton", "doubleClickField"},
    {"dragGraphic", "dragButton", "dragField"},
    {"resizeGraphic", "resizeButton", "resizeField"},
};

void pstring(const char* text, Str255 out) {
    // A Pascal string has a length byte and room for 255 characters, so longer text is cut.
    // "cardPaint" gives a first byte of 9 and no terminator.
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}

int16_t sendto(Handle list, int16_t index, const char* text) {
    Str255 m;
    pstring(text, m);
    return spotsend(0, list, index, m, mainglobals.appshell.currwind.window);
}

// The topic's message to the spot; 0 for a spot of another kind.
int16_t sendtopic(Topic topic, Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return 0;
    const int16_t kind = spotkind(&s);
    // The kind becomes the column of kMessages, so this range test must come before the lookup.
    if (kind < spotgraphic || kind > spotfieldkind) return 0;
    return sendto(list, index, kMessages[topic][kind]);
}

// The current card's record (the list is its cardspots) or background's marked changed.
void markchanged(Handle list, const char* function) {
    const WindRecord& c = mainglobals.appshell.currwind;
    // A list other than the current card's cardspots counts as the background's, so currwind must
    // still describe the window that holds the list.
    checkerr(changevir(c.path, list == c.cardspots ? c.cardid : c.backid), "PtoolsRT", function, __LINE__);
}

// Gives -1 for an empty list, which is why newmessage and cardpaintmessage test spotcount first.
int16_t lastindex(Handle list) {
    return int16_t(spotcount(list) - 1);
}

}  // namespace

int16_t newmessage(Handle list, int16_t code) {
    PenNormal();
    // This code is non-zero too, so it is tested before the general case; otherwise a cancelled
    // creation would be answered as an error.
    if (code == kToolMadeNothing) return 0;
    if (code) return code;
    if (spotcount(list) == 0) return 0;
    // Marked before the lockmessages test, so a spot made while messages are locked still counts
    // as a change.
    markchanged(list, "newmessage");
    if (mainglobals.interpreter.lockmessages) return 0;
    return sendtopic(kNew, list, lastindex(list));
}

int16_t cardpaintmessage(Handle list, int16_t code) {
    PenNormal();
    if (code == kToolMadeNothing) return 0;
    if (code == kToolNewBitmap) {
        if (spotcount(list) == 0) return 0;
        const int16_t last = lastindex(list);
        // A non-zero answer to "newGraphic" ends here and becomes the result; "openPaint" follows
        // only after 0.
        const int16_t result = sendto(list, last, "newGraphic");
        return result ? result : sendto(list, last, "openPaint");
    }
    if (code) return code;
    Str255 m;
    pstring("cardPaint", m);
    return cardsend(m, 0, mainglobals.appshell.currwind.window);
}

int16_t dclickmessage(Handle list, int16_t index) {
    PenNormal();
    markchanged(list, "dclickmessage");
    return sendtopic(kDoubleClick, list, index);
}

int16_t dragmessage(Handle list, int16_t index) {
    PenNormal();
    markchanged(list, "dragmessage");
    SpotRecord s;
    // The test comes after the marking because a drag begun on a locked spot can still have moved
    // the rest of the selection.
    if (getspotat(list, index, &s) && spothasflag(&s, spotflaglocked)) return 0;
    return sendtopic(kDrag, list, index);
}

int16_t resizemessage(Handle list, int16_t index) {
    PenNormal();
    markchanged(list, "resizemessage");
    return sendtopic(kResize, list, index);
}

int16_t sendpointerdown(int16_t tocard, Handle list, int16_t index) {
    GrafPtr port;
    GetPort(&port);
    PenState pen;
    GetPenState(&pen);
    Str255 m;
    pstring("pointerDown", m);
    const WindowRef window = mainglobals.appshell.currwind.window;
    // With tocard set, list and index are not used; selectspot passes -1 for a press on empty
    // space.
    const int16_t result = tocard ? cardsend(m, 0, window) : spotsend(0, list, index, m, window);
    if (IsValidPort(port)) {  // the handler may have closed the window
        SetPort(port);
        SetPenState(&pen);
    }
    return result;
}

int16_t sendnewspotmessage(const WindRecord* record, Handle list) {
    if (mainglobals.interpreter.lockmessages) return 0;
    WindRecord& current = mainglobals.appshell.currwind;
    // The whole record is kept because sendto takes its window from currwind, which must describe
    // the other window during the send and is put back afterwards.
    const WindRecord saved = current;
    GrafPtr port;
    GetPort(&port);
    if (record->window) SetPort(GetWindowPort(record->window));
    current = *record;
    const int16_t last = lastindex(list);
    ObjectDescriptor d = spotdescriptor(*record, list, last);
    // Without a valid handle, or when buildspotid fails, only the marking is skipped; the message
    // is still sent.
    if (Handle name = DebugNewHandle(0); validhandle(name)) {
        if (buildspotid(&d, atom_long, name) == 0) markhier(kHierSpotLevel, name);
        DebugDisposeHandle(name);
    }
    const int16_t result = sendtopic(kNew, list, last);
    if (IsValidPort(port)) SetPort(port);
    current = saved;
    return result;
}

void clearclicks() {
    FunctionsState& f = mainglobals.functions;
    // The handles are emptied, not disposed, so they stay allocated for the next click; invalid
    // ones are passed over.
    for (Handle h : {f.clickchunk, f.clickline, f.clicktext})
        if (validhandle(h)) DebugSetHandleSize(h, 0);
    mainglobals.mousetools.clickobject = 0;
}

int16_t PtoolsRTfalseproc() {
    return 0;
}
