// The drag handlers' installation, the drag state's emptying and the placing of a dropped spot.
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/Regions.h"
#include "runtime/commands/newRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>

namespace {

constexpr char kModule[] = "dragRT";

DragStateRecord& ds() {
    return mousetoolsown().drag;
}

// The receive handler: the receiving side's.
OSErr receivedrop(WindowRef window, void* refCon, DragRef drag) {
    // The hook is looked up at each drop, so a receiver put into the hooks later takes effect
    // without installing the handlers again.
    return mainglobals.hooks.drops.receive(window, refCon, drag);
}

}  // namespace

bool hasDragMgr() {
    return DragManagerPresent();
}

// Installs only while allowDragAndDrop is true, and MyKillDragManager removes only while it is
// false, so the property must have its new value before dragmanagerswitch is called. A missing
// drag manager is reported in the result text, with 0 as the answer.
int16_t MyInitDragManager() {
    if (!mainglobals.appshell.hasDragMgr) {
        stringtohand(resultstr(kResultNoDragManager), mainglobals.valuecore.resulttext);
        return 0;
    }
    if (!mainglobals.appshell.allowDragAndDrop) return 0;
    clearDragVars();
    DragStateRecord& d = ds();
    // The procedures are remembered because removal must name the same ones that were installed.
    d.tracker = MyDefaultTrackingHandler;
    d.receiver = receivedrop;
    if (OSErr err = InstallTrackingHandler(d.tracker, 0, &mainglobals)) return err;
    return InstallReceiveHandler(d.receiver, 0, &mainglobals);
}

int16_t MyKillDragManager() {
    if (!mainglobals.appshell.hasDragMgr) {
        stringtohand(resultstr(kResultNoDragManager), mainglobals.valuecore.resulttext);
        return 0;
    }
    if (mainglobals.appshell.allowDragAndDrop) return 0;
    DragStateRecord& d = ds();
    OSErr result = noErr;
    // Handlers that were not installed are skipped, so a second removal answers noErr. If the
    // tracking handler cannot be removed, both fields are kept and a later call can try again.
    if (d.tracker)
        if (OSErr err = RemoveTrackingHandler(d.tracker, 0)) return err;
    if (d.receiver) result = RemoveReceiveHandler(d.receiver, 0);
    d.tracker = nullptr;
    d.receiver = nullptr;
    return result;
}

int16_t dragmanagerswitch(int16_t on) {
    return on ? MyInitDragManager() : MyKillDragManager();
}

// Empties what belongs to a single drag. The installed handlers and the busy count are left alone,
// since they outlast it.
void clearDragVars() {
    DragStateRecord& d = ds();
    d.carettime = 0, d.cursorincontent = 0, d.canaccept = 0, d.caretshow = 0, d.duplicatingspot = 0;
    d.istext = d.isimage = d.isrtf = d.isspot = d.isicon = 0;
    // -1 stands for none, because 0 is a real text offset and a real list index.
    d.caretoffset = d.lastoffset = d.insertposition = -1;
    d.targetidx = -1;
    d.targetq = nilhandle, d.targetrec = 0, d.sourcerec = 0, d.topwdbeforedrag = 0;
    d.iswindowfavorite = d.isfavorite = 0, d.inopenfield = 0;
    d.targetdesk = WindRecord{};
    d.dragread = ObjectDescriptor{};
    d.dragspot = SpotRecord{};
    d.targetobj = SpotRecord{};
    d.dragflavor = kDragFlavorNone;
    d.current = 0, d.dragwindow = 0, d.dropverdict = 0, d.trackingmessage = 0, d.iscardwindow = 0;
    d.dropinprogress = 0;
    if (d.hiliteregion) {
        // The saved pixels go back to the screen while the region still exists. Clearing
        // hilitebits afterwards keeps the discard below from handling the same bits twice; that
        // discard is for bits whose region is missing or empty.
        if (d.hilitebits && !EmptyRgn(d.hiliteregion)) {
            RestoreRegionBits(d.hilitebits);
            d.hilitebits = 0;
        }
        DisposeRgn(d.hiliteregion);
        d.hiliteregion = nilhandle;
    }
    if (d.hilitebits) DiscardRegionBits(d.hilitebits);
    d.hilitebits = 0;
}

// Works on the last entry of the target list, so the dropped spot must already have been appended;
// with an empty list nothing happens.
void AlignNewObject(Point offset) {
    DragStateRecord& d = ds();
    const int16_t index = int16_t(spotcount(d.targetq) - 1);
    SpotRecord s;
    if (index < 0 || !getspotat(d.targetq, index, &s)) return;
    setspotid(&s, uniqueid(d.targetq, 0));
    // A button that was held down when its drag began would arrive still pressed and highlighted,
    // so both flags are cleared.
    if ((spotflags(&s) & spotflagautohilite) && (spotflags(&s) & spotflagpressed))
        setspotflags(&s, spotflags(&s) & ~(spotflagpressed | spotflaghilite));
    setspotselect(&s, spottype(&s) == spotline ? 3 : 1);
    // The record must be stored before mapspot, which works on the list's entry and not on this
    // local copy.
    putspotat(d.targetq, index, &s);
    const Rect b = spotbounds(&s);
    const Point mouse = mainglobals.appshell.theevent.where;
    // Keeps the spot's distance from the mouse and applies it to the drop offset. With bounds from
    // 100 to 140, the mouse at 90 and an offset of 200, h is 120 - 90 + 200 = 230.
    const int16_t h = int16_t((b.left + b.right) / 2 - mouse.h + offset.h);
    const int16_t v = int16_t((b.top + b.bottom) / 2 - mouse.v + offset.v);
    Rect r{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    loctorect(h, v, &r);
    mapspot(d.targetq, index, &r, 0);
    const WindRecord& t = d.targetdesk;
    checkerr(changevir(t.path, t.theback ? t.backid : t.cardid), kModule, "AlignNewObject", __LINE__);
    invalspot(d.targetq, index);
}

void raisedragbusy() {
    // A count rather than a flag, so raises can nest; each needs its own lowerdragbusy.
    ds().busy++;
}

void lowerdragbusy() {
    // An extra call stops at 0, so it cannot cancel out a later raise.
    if (ds().busy > 0) ds().busy--;
}
