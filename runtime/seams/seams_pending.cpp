// The seams' not-available implementations (see seams_pending.h).
#include "runtime/seams/seams_pending.h"

#include "platform/resources/Resources.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes a Pascal string: a length byte, then the characters with no closing zero. "done" becomes
// 4, d, o, n, e. The text must be at most 255 characters, the most that the length byte can tell,
// and the buffer needs one byte more than the text.
void setstring(StringPtr out, const char* text) {
    const size_t n = std::strlen(text);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}

// The answer for "nothing there" as opposed to "failed": a nil handle with result 0. A caller must
// test the handle as well as the result before using it.
int16_t none(Handle* out) {
    *out = nilhandle;
    return 0;
}

}  // namespace

// ---- what records and texts answer by themselves ----

int32_t storedfieldscroll(const uint8_t* spot) {
    // A null spot reads as unscrolled. The word is fetched by its byte offset, since the record is
    // handled as raw bytes rather than through a SpotRecord pointer.
    return spot ? peek32(spot, offsetof(SpotRecord, scroll72)) : 0;
}
void storefieldscroll(uint8_t* spot, int32_t offset) {
    if (!spot) return;
    // A scroll above the top is kept as 0, so -12 is stored as 0. There is no upper limit here:
    // the record alone does not tell how tall the text is.
    if (offset < 0) offset = 0;
    poke32(spot, offsetof(SpotRecord, scroll72), offset);
}
bool spottakesobjects(const uint8_t* spot) {
    if (!spot) return false;
    const int16_t style = peek16(spot, offsetof(SpotRecord, style));
    // The flag counts only together with one of the two field styles; the same bit set in a spot
    // of another style gives false.
    return (style == spotfield || style == spotscrollingfield) &&
           (peek32(spot, offsetof(SpotRecord, flags)) & spotflagallowobjects);
}
bool spotscrolls(const uint8_t* spot) {
    // Goes by the style alone; whether there is enough text to scroll plays no part.
    return spot && peek16(spot, offsetof(SpotRecord, style)) == spotscrollingfield;
}
bool spotisversion4(const uint8_t* spot) {
    // This test reads the kind word, not the style word that the two field tests above use, and
    // the flag is looked at only for a button.
    return spot && peek16(spot, offsetof(SpotRecord, kind)) == spotbutton &&
           (peek32(spot, offsetof(SpotRecord, flags)) & spotflagversion4);
}
bool handleispath(Handle text) {
    const uint8_t* p = HandlePtr(text);
    const Size n = GetHandleSize(text);
    // A single colon anywhere is enough: "Disk:File" is a path and "File" is not. The text has no
    // closing zero, so the handle's size ends the loop, and a null data pointer ends it before the
    // first byte.
    for (Size i = 0; p && i < n; i++)
        if (p[i] == ':') return true;
    return false;
}
// Tells whether some part between colons has 32 or more characters, one more than the 31 that a
// classic Mac OS file name may have. A null or empty text has no such part.
bool pathhaslongpart(const char* text) {
    int32_t run = 0;
    for (const char* c = text; c && *c; c++) {
        // The count starts again after each colon. Two parts of 20 characters give runs of 20 and
        // 20, not 41, so the length of the whole path does not matter.
        run = *c == ':' ? 0 : run + 1;
        if (run >= 32) return true;
    }
    return false;
}

// ---- the text engine ----

OSErr PendingTextEngine::WENew(const LongRect*, const LongRect*, uint32_t, WEReference* out) {
    *out = 0;
    // The id is cleared along with the error, so a caller that stores it without looking at the
    // result still stores 0, which means no instance.
    return kErrTextEngineNotAvailable;
}
void PendingTextEngine::WEDispose(WEReference) {}
// Also the answer to weBitTest, so a feature reads as off even straight after weBitSet. Code that
// saves a feature's state and puts it back later works with 0.
int16_t PendingTextEngine::WEFeatureFlag(int16_t, int16_t, WEReference) {
    return 0;
}
void PendingTextEngine::WESetPort(GrafPtr, WEReference) {}
void PendingTextEngine::WEUpdate(RgnHandle, WEReference) {}
void PendingTextEngine::WESetErase(bool, WEReference) {}
// Agrees with the nil text, the 0 to 0 selection and the zero line count below, so a loop over the
// text or its lines ends before its first step.
int32_t PendingTextEngine::WEGetTextLength(WEReference) {
    return 0;
}
Handle PendingTextEngine::WEGetText(WEReference) {
    return nilhandle;
}
// Both ends are written without a null test, so both pointers must be given.
void PendingTextEngine::WEGetSelection(int32_t* start, int32_t* end, WEReference) {
    *start = *end = 0;
}
void PendingTextEngine::WESetSelection(int32_t, int32_t, WEReference) {}
// Edits that have a result report the error, so the caller can tell that the text did not change.
// The setters without a result are dropped silently.
OSErr PendingTextEngine::WEDelete(WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEInsert(const void*, int32_t, WEReference) {
    return kErrTextEngineNotAvailable;
}
// The handle is not taken over when this fails: it is left untouched and stays with the caller,
// who still has to dispose it.
OSErr PendingTextEngine::WEUseText(Handle, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEPut(int32_t, int32_t, const void*, int32_t, uint32_t, uint32_t, int32_t,
                               const OSType*, const Handle*, WEReference) {
    return kErrTextEngineNotAvailable;
}
void PendingTextEngine::WECalText(WEReference) {}
void PendingTextEngine::WEResetModCount(WEReference) {}
// Reads as unchanged since the last reset, so a caller that saves only modified text finds nothing
// to save.
int32_t PendingTextEngine::WEGetModCount(WEReference) {
    return 0;
}
uint32_t PendingTextEngine::WEGetExtraFlags(WEReference) {
    return 0;
}
// The destination handles are left as they came. Their old contents are still there after the
// error, so the result must be tested before they are read.
OSErr PendingTextEngine::WECopyRange(int32_t, int32_t, Handle, Handle, Handle, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEStreamRange(int32_t, int32_t, OSType, uint32_t, Handle, WEReference) {
    return kErrTextEngineNotAvailable;
}
// Neither *mode nor *style is written. *mode still holds the parts that were asked for, which must
// not be taken for parts found to be common.
bool PendingTextEngine::WEContinuousStyle(int16_t*, WETextStyle*, WEReference) {
    return false;
}
OSErr PendingTextEngine::WESetStyle(int16_t, const WETextStyle*, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEUseStyleScrap(Handle, WEReference) {
    return kErrTextEngineNotAvailable;
}
void PendingTextEngine::WESetAlignment(int8_t, WEReference) {}
// The value buffer is not filled in, so a caller that goes on after the error needs its own
// default in it beforehand.
OSErr PendingTextEngine::WEGetOneAttribute(int32_t, int32_t, OSType, void*, int32_t, WEReference) {
    return kErrTextEngineNotAvailable;
}
// matches and *continuous keep whatever they held; only the error tells that they mean nothing.
OSErr PendingTextEngine::WEMatchAttributes(int32_t, int32_t, OSType, int32_t, int32_t, const void*, bool*,
                                           bool*, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WESetOneAttribute(int32_t, int32_t, OSType, const void*, int32_t, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WESetProperty(OSType, OSType, int32_t, const void*, WEReference) {
    return kErrTextEngineNotAvailable;
}
// False is the interface's own answer for an instance that holds no null style, so callers need no
// extra case. The style is not written.
bool PendingTextEngine::WEGetNullStyle(WETextStyle*, WEReference) {
    return false;
}
// With no bit set this reads as text that wraps, has no scroll bars and takes no objects, whatever
// SetDontWrapFlag, SetScrollBarFlag and SetAllowObjectsFlag were given.
uint32_t PendingTextEngine::WEGetFieldFlags(WEReference) {
    return 0;
}
OSErr PendingTextEngine::WEBuildFontTable(Handle, WEReference) {
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEUpdateFontTable(Handle, bool* changed) {
    *changed = false;
    // *changed is already false here, so a caller that looks only at the flag does not go on to
    // remap a style scrap.
    return kErrTextEngineNotAvailable;
}
OSErr PendingTextEngine::WEUpdateStyleScrap(Handle, Handle) {
    return kErrTextEngineNotAvailable;
}
// All measures become 0, and so does a line height added up from them. Code that divides by such a
// height has to allow for 0.
void PendingTextEngine::myFetchFontInfo(int16_t, int16_t, uint8_t, FontInfo* info) {
    *info = FontInfo{};
}
void PendingTextEngine::WEGetDestRect(LongRect* r, WEReference) {
    *r = LongRect{};
}
void PendingTextEngine::WESetDestRect(const LongRect*, WEReference) {}
void PendingTextEngine::WEGetViewRect(LongRect* r, WEReference) {
    *r = LongRect{};
}
void PendingTextEngine::WESetViewRect(const LongRect*, WEReference) {}
void PendingTextEngine::WESetViewRgn(const Rect*, WEReference) {}
GrafPtr PendingTextEngine::WEGetPort(WEReference) {
    return 0;
}
OSErr PendingTextEngine::WESetUserInfo(OSType, int32_t, WEReference) {
    return kErrTextEngineNotAvailable;
}
// The value is left alone, as the interface promises for a missing tag. A caller can set a default
// first, for instance a tab size, and keep it when the call fails.
OSErr PendingTextEngine::WEGetUserInfo(OSType, int32_t*, WEReference) {
    return kErrTextEngineNotAvailable;
}
// The installers have no result. They may be called in the usual order after a failed WENew, with
// the id 0, and leave nothing to undo.
void PendingTextEngine::WEInstallCrOnlyHook(WEReference) {}
void PendingTextEngine::WEInstallTabHooks(WEReference, int16_t) {}
void PendingTextEngine::WEInstallScrollCallbackHook(WEReference) {}
void PendingTextEngine::InstallPictureObject(WEReference) {}
void PendingTextEngine::InstallTIFFObject(WEReference) {}
void PendingTextEngine::InstallHyperlinkObjects(WEReference) {}
void PendingTextEngine::InstallIotaObject(WEReference) {}
// False already for position 0, so a walk along the chain of objects ends at its first step. The
// type, data and offset are not written.
bool PendingTextEngine::WEGetObjectAt(int32_t, OSType*, Handle*, int32_t*, WEReference) {
    return false;
}
OSErr PendingTextEngine::weinsert(const void*, int32_t, WEReference) {
    return kErrTextEngineNotAvailable;
}
void PendingTextEngine::weconfigure(bool, bool, bool, bool, bool, WEReference) {}
void PendingTextEngine::SetDontWrapFlag(WEReference, bool) {}
void PendingTextEngine::SetScrollBarFlag(WEReference, bool) {}
void PendingTextEngine::SetAllowObjectsFlag(WEReference, bool) {}
void PendingTextEngine::SetFieldMargins(const uint8_t*, WEReference) {}
int32_t PendingTextEngine::WECountLines(WEReference) {
    return 0;
}
int16_t PendingTextEngine::WEGetLineLevel(int32_t, WEReference) {
    return 0;
}
void PendingTextEngine::WESetLineLevel(int32_t, int16_t, WEReference) {}
int16_t PendingTextEngine::WEGetAutoIndentSize(WEReference) {
    return 0;
}
// Text counts as one byte to a character.
bool PendingTextEngine::WEIsTwoByte(WEReference) {
    return false;
}
void PendingTextEngine::WEInvalidateView(WEReference) {}
void PendingTextEngine::WEGetPoint(int32_t, int16_t, LongPt* where, int16_t* lineheight, WEReference) {
    *where = LongPt{}, *lineheight = 0;
}
// Offset 0 comes with edge 0, not with the 1 that marks a leading edge.
int32_t PendingTextEngine::WEGetOffset(const LongPt*, int8_t* edge, WEReference) {
    *edge = 0;
    return 0;
}
void PendingTextEngine::WEGetLineRange(int32_t, int32_t* start, int32_t* end, WEReference) {
    *start = *end = 0;
}
// Action 0 means there is nothing to undo; *redo is cleared as well, so that it cannot be read
// uninitialised.
int16_t PendingTextEngine::WEGetUndoInfo(bool* redo, WEReference) {
    *redo = false;
    return 0;
}
void PendingTextEngine::WEClearUndo(WEReference) {}
// Without an engine no field shows text, so the mouse is over none.
int16_t PendingTextEngine::mousechunk(int16_t, Handle* text) {
    // Nil with result 0 is the interface's ordinary answer when no field text is under the mouse,
    // so the caller has neither an error to report nor a handle to dispose.
    return none(text);
}
// Without an engine there is no instance to type into, click or activate.
void PendingTextEngine::WEKey(uint16_t, uint16_t, WEReference) {}
void PendingTextEngine::WEClick(Point, uint16_t, uint32_t, WEReference) {}
void PendingTextEngine::WEActivate(WEReference) {}
void PendingTextEngine::WEDeactivate(WEReference) {}
// Stays false after WEActivate too, because no activation is recorded.
bool PendingTextEngine::WEIsActive(WEReference) {
    return false;
}
void PendingTextEngine::WEIdle(WEReference) {}

// ---- windows and drawing ----

GrafPtr PendingWindows::GetPort() {
    // Code that saves the current port and restores it later gets 0 and hands it back to SetPort,
    // which ignores it.
    return 0;
}
void PendingWindows::SetPort(GrafPtr) {}
GrafPtr PendingWindows::GetWindowPort(WindowRef) {
    return 0;
}
WindowRef PendingWindows::GetWindowFromPort(GrafPtr) {
    return 0;
}
WindowRef PendingWindows::currentcardwindow() {
    return 0;
}
// `saved` is not written. The usual second call that puts it back is ignored too, so the pair does
// no harm, but the caller must not read fields from `saved` in between.
void PendingWindows::swapcurrentwindow(const WindRecord*, WindRecord*) {}
void PendingWindows::putwind(WindowRef, const WindRecord*) {}
bool PendingWindows::IsValidWindowPtr(WindowRef) {
    return false;
}
const WindRecord* PendingWindows::currentwindowrecord() {
    return nullptr;
}
const WindRecord* PendingWindows::topwindowrecord() {
    return nullptr;
}
// Null for every index, 0 included. It fits a window count of 0, so a loop ends whether it goes by
// the count or by the first null.
const WindRecord* PendingWindows::windowrecord(int16_t) {
    return nullptr;
}
int16_t PendingWindows::windowcount() {
    return 0;
}
bool PendingWindows::IsWindowHilited(WindowRef) {
    return false;
}
// True here while IsWindowHilited answers false: with no window to ask, controls count as active.
bool PendingWindows::IsRootControlActive(WindowRef) {
    return true;
}
bool PendingWindows::IsMetalWindow(WindowRef) {
    return false;
}
void PendingWindows::getinterior(WindowRef, Rect* r) {
    *r = Rect{};
}
void PendingWindows::GetWindowStructureWidths(WindowRef, Rect* widths) {
    *widths = Rect{};
}
void PendingWindows::ActivatePalette(WindowRef) {}
void PendingWindows::SetScreenColors(Handle) {}
int16_t PendingWindows::windowstylecode(WindowRef) {
    return 0;
}
void PendingWindows::windowtranslucency(WindowRef, int16_t* percent, bool* usesopacity) {
    *percent = 0, *usesopacity = false;
}
// Fully opaque. SetWindowAlpha stores nothing, so a fade that reads the value back still finds 1.
float PendingWindows::GetWindowAlpha(WindowRef) {
    return 1.0f;
}
void PendingWindows::SetWindowAlpha(WindowRef, float) {}
bool PendingWindows::mouseinstructure(WindowRef) {
    return false;
}
WindowRef PendingWindows::windowundermouse() {
    return 0;
}
// The application counts as the one in front.
bool PendingWindows::inbackground() {
    return false;
}
void PendingWindows::ShowFloatingWindows() {}
void PendingWindows::HideFloatingWindows() {}
// No nesting count is kept, so an unmatched EnableScreenUpdates has no effect either.
void PendingWindows::DisableScreenUpdates() {}
void PendingWindows::EnableScreenUpdates() {}
void PendingWindows::HidePen() {}
void PendingWindows::ShowPen() {}
void PendingWindows::PenNormal() {}
void PendingWindows::InvalWindowRect(WindowRef, const Rect*) {}
void PendingWindows::TextFont(int16_t) {}
void PendingWindows::TextSize(int16_t) {}
void PendingWindows::TextFace(uint8_t) {}
// No port: the text state of a new one (font 0, 12 points, plain).
void PendingWindows::GetPortTextStyle(int16_t* font, int16_t* size, uint8_t* face) {
    *font = 0, *size = 12, *face = 0;
}
// All components 0, which is black. A colour set with RGBForeColor does not show up here.
void PendingWindows::GetForeColor(RGBColor* c) {
    *c = RGBColor{};
}
void PendingWindows::RGBForeColor(const RGBColor*) {}
void PendingWindows::GetFontName(int16_t, StringPtr name) {
    // The length byte 0 makes an empty Pascal string, which the interface gives for an unknown
    // font. The rest of the buffer is not touched.
    name[0] = 0;
}
// The id is not written, so it may be used only after a true result.
bool PendingWindows::GetFNum(ConstStr255Param, int16_t*) {
    return false;
}
int16_t PendingWindows::GetSysFont() {
    // The platform's constant, which needs no font to be installed; GetFontName still has no name
    // for it.
    return systemFont;
}
int16_t PendingWindows::GetAppFont() {
    return applFont;
}
// A text measured by adding up its characters comes out 0 wide.
int16_t PendingWindows::CharWidthIn(uint8_t, int16_t, int16_t, uint8_t) {
    return 0;
}
bool PendingWindows::IsWindowVisible(WindowRef) {
    return false;
}
// Kind 0 is below 113, so kindinclass puts it in class 108 and in none of the table's ranges.
int16_t PendingWindows::GetWindowKind(WindowRef) {
    return 0;
}
OSStatus PendingWindows::GetWindowProperty(WindowRef, OSType, OSType, uint32_t, void*) {
    // Not found, rather than not available, is an ordinary answer for a property. windowkind takes
    // any error here as a no, so no window is in class 120.
    return errWindowPropertyNotFound;
}
OSStatus PendingWindows::SetWindowProperty(WindowRef, OSType, OSType, uint32_t, const void*) {
    // Storing a property fails openly, so a caller does not count on reading it back later.
    return kErrWindowsNotAvailable;
}
bool PendingWindows::StillDown() {
    return false;
}
// The release counts as already taken, so a loop that tracks the mouse while this is true ends at
// once.
bool PendingWindows::WaitMouseUp() {
    return false;
}
bool PendingWindows::QDIsPortBuffered(GrafPtr) {
    // Callers that flush only buffered ports skip the flush. The dirty-region calls below leave
    // the region they are given unchanged.
    return false;
}
void PendingWindows::QDFlushPortBuffer(GrafPtr, RgnHandle) {}
void PendingWindows::QDGetDirtyRegion(GrafPtr, RgnHandle) {}
void PendingWindows::QDSetDirtyRegion(GrafPtr, RgnHandle) {}
// The clock stands still: two readings differ by 0, so an interval measured with it does not run
// out. A loop must not depend on this time alone to end.
uint64_t PendingWindows::UpTime() {
    return 0;
}
int32_t PendingWindows::CGAcquireDisplayFadeReservation(float, uint32_t* token) {
    *token = 0;
    // Any non-zero result means no reservation. The token is 0 as well, and the fade and release
    // calls below refuse whatever token they get.
    return kErrWindowsNotAvailable;
}
int32_t PendingWindows::CGDisplayFade(uint32_t, float, float, float, float, float, float) {
    return kErrWindowsNotAvailable;
}
int32_t PendingWindows::CGCaptureAllDisplays() {
    return kErrWindowsNotAvailable;
}
int32_t PendingWindows::CGReleaseAllDisplays() {
    return kErrWindowsNotAvailable;
}
int32_t PendingWindows::CGReleaseDisplayFadeReservation(uint32_t) {
    return kErrWindowsNotAvailable;
}
// The headless machine: no button down, the mouse at 0,0, no modifier key held.
bool PendingWindows::Button() {
    return false;
}
void PendingWindows::GetMouse(Point* where) {
    *where = Point{};
}
uint32_t PendingWindows::GetCurrentKeyModifiers() {
    return 0;
}
uint32_t PendingWindows::GetDblTime() {
    // A tick is a sixtieth of a second, so 30 ticks make half a second.
    return 30;
}
bool PendingWindows::takemousedown(Point*) {
    // No event is pending; the point is not written.
    return false;
}
void PendingWindows::flushmousedowns() {}
void PendingWindows::flushevents() {}
// The point keeps its values, so local and global coordinates are the same here.
void PendingWindows::GlobalToLocal(GrafPtr, Point*) {}
// The headless machine's one display, 1024 by 768; every window lies on it.
int16_t PendingWindows::devicecount() {
    // Displays are counted from 1, so a loop over them runs from 1 up to and including this
    // number.
    return 1;
}
bool PendingWindows::devicebounds(int16_t n, Rect* bounds) {
    // Only 1 names a display. For 0 or 2 the answer is false and the bounds are left as they were.
    // A Rect lists top, left, bottom, right, which puts the height 768 before the width 1024.
    if (n != 1) return false;
    *bounds = Rect{0, 0, 768, 1024};
    return true;
}
int16_t PendingWindows::greatestareadevice(WindowRef window) {
    // Any non-zero reference counts as lying on display 1, without a test that the window exists;
    // 0 gives no display.
    return window ? 1 : 0;
}

// ---- lists and controls ----

void PendingLists::forcelistload(uint8_t*, int16_t) {}
void PendingLists::scrolltostored(uint8_t*) {}
bool PendingLists::getshimdata(uint32_t, int32_t, int32_t, const uint8_t**, int32_t*) {
    // The data pointer and the length are not written, so they may be read only after a true
    // result.
    return false;
}
bool PendingLists::IsValidControlHandle(ControlRef) {
    return false;
}
OSStatus PendingLists::GetControlProperty(ControlRef, OSType, OSType, uint32_t, void*) {
    return kErrListsNotAvailable;
}
void PendingLists::SetControlValue(ControlRef, int16_t) {}
void PendingLists::HiliteControl(ControlRef, int16_t) {}
void PendingLists::listsize(uint32_t, int32_t* rows, int32_t* columns) {
    *rows = *columns = 0;
}
// A cell of 0 by 0: code that works out how many rows fit must not divide by this height.
void PendingLists::listcellsize(uint32_t, int16_t* width, int16_t* height) {
    *width = *height = 0;
}
bool PendingLists::LGetSelect(bool, int32_t*, int32_t*, uint32_t) {
    // A search for the next selected cell ends on its first call, and the row and column it was
    // given stay as they were.
    return false;
}
void PendingLists::LSetSelect(bool, int32_t, int32_t, uint32_t) {}
uint8_t PendingLists::listselflags(uint32_t) {
    return 0;
}
// Nothing is kept, so listselflags still answers 0 afterwards. Code that changes the flags for a
// moment and restores them works without a list.
void PendingLists::setlistselflags(uint32_t, uint8_t) {}

// ---- the message box, menus, dialogs and text-edit records ----

int16_t PendingMessageBox::menulinecount() {
    return 0;
}
const MenuLine* PendingMessageBox::menulineat(int16_t) {
    return nullptr;
}
int16_t PendingMessageBox::cardsend(ConstStr255Param, int16_t, WindowRef) {
    // An error rather than 0, so the sender does not take the message as delivered.
    return kErrDialogsNotAvailable;
}
WindowRef PendingMessageBox::GetDialogWindow(DialogRef) {
    return 0;
}
void PendingMessageBox::dlogcursor(DialogRef) {}
void PendingMessageBox::setdefault(DialogRef) {}
void PendingMessageBox::flashdefault(DialogRef) {}
void PendingMessageBox::BeginUpdate(WindowRef) {}
void PendingMessageBox::EndUpdate(WindowRef) {}
void PendingMessageBox::DrawDialog(DialogRef) {}
int16_t PendingMessageBox::GetDialogKeyboardFocusItem(DialogRef) {
    return 0;
}
TEHandle PendingMessageBox::GetDialogTextEdit(DialogRef) {
    return 0;
}
TEHandle PendingMessageBox::TENew() {
    // The call has no error code, so a 0 record is the one sign of failure. The other text-edit
    // calls here accept it: the setters do nothing, and the length is 0 with a nil text.
    return 0;
}
void PendingMessageBox::TEDispose(TEHandle) {}
void PendingMessageBox::TEGetSelection(TEHandle, int32_t* start, int32_t* end) {
    *start = *end = 0;
}
void PendingMessageBox::TESetSelect(int32_t, int32_t, TEHandle) {}
void PendingMessageBox::TEKey(uint8_t, TEHandle) {}
void PendingMessageBox::TEPaste(TEHandle) {}
void PendingMessageBox::TESetText(const void*, int32_t, TEHandle) {}
int32_t PendingMessageBox::TEGetTextLength(TEHandle) {
    return 0;
}
Handle PendingMessageBox::TEGetText(TEHandle) {
    return nilhandle;
}
OSErr PendingMessageBox::TEFromScrap() {
    return kErrDialogsNotAvailable;
}
int32_t PendingMessageBox::ScrapHasFlavor(OSType) {
    return 0;
}
void PendingMessageBox::TVBeep(int16_t) {}

// ---- fields ----

bool PendingFields::readisfield(const ObjectDescriptor*) {
    // Field handling is skipped for any descriptor, which is not looked at.
    return false;
}
// No field is open, so there is none to put down.
int16_t PendingFields::putdownfield() {
    return 0;
}
int16_t PendingFields::putupfield(WindowRef, Handle, int16_t) {
    // Answers 0 although no field was opened, so the result does not prove that one is open now.
    return 0;
}
void PendingFields::putdownspotwerec(uint8_t*, int16_t) {}
// The scroll of a plain or scrolling field is a 32-bit word of its record.
int32_t PendingFields::getfieldscroll(const uint8_t* spot) {
    return storedfieldscroll(spot);
}
void PendingFields::setfieldscroll(uint8_t* spot, int32_t offset) {
    // The value goes into the spot record itself, so a scroll set here is read back by
    // getfieldscroll without an open field. After setting -5 it reads 0.
    storefieldscroll(spot, offset);
}
void PendingFields::drawread(const ObjectDescriptor*) {}
void PendingFields::drawput(const ObjectDescriptor*) {}
void PendingFields::ldestview(const uint8_t*, LongRect* dest, LongRect* view) {
    *dest = *view = LongRect{};
}
void PendingFields::recalcfldscroll(Handle, int16_t, WEReference) {}
void PendingFields::resyncwerects(uint8_t*) {}
void PendingFields::fldmargins(const uint8_t*, Rect* margins) {
    *margins = Rect{};
}
void PendingFields::writeobj(ObjectDescriptor*) {}
bool PendingFields::allowsobjects(const uint8_t* spot) {
    // Comes from the style and flag words of the record, so it holds for a closed field as well.
    return spottakesobjects(spot);
}
bool PendingFields::fieldisreadonly(const uint8_t*) {
    // Answers without reading the spot, so a caller learns nothing about the record from it.
    return false;
}
bool PendingFields::fieldismonostyle(const uint8_t*) {
    return false;
}
// The shell's own test adds a scrolling list while the text tool is chosen.
bool PendingFields::fieldcanscroll(const uint8_t* spot) {
    return spotscrolls(spot);
}
bool PendingFields::isversion4spot(const uint8_t* spot) {
    return spotisversion4(spot);
}
void PendingFields::setdirtyflag(int16_t) {}
int16_t PendingFields::lowdefineprop(Handle*, ConstStr255Param) {
    // The property handle is left as it was, so after the error the caller still holds its former
    // contents.
    return kErrFieldsNotAvailable;
}
int16_t PendingFields::lowundefineprop(Handle*, ConstStr255Param) {
    return kErrFieldsNotAvailable;
}

// ---- files ----

bool PendingFiles::handispath(Handle text) {
    return handleispath(text);
}
// The path stays as the caller wrote it; there is no result that would tell whether it was
// resolved.
void PendingFiles::resolvepath(Handle) {}
int16_t PendingFiles::decomposepath(Handle, StringPtr, int16_t*, int32_t*) {
    // The name and the two numbers are not written, so the result must be tested before they are
    // used.
    return kErrFilesNotAvailable;
}
bool PendingFiles::findfile(Handle, StringPtr, int16_t*, int32_t*, OSType, OSType) {
    // False means not found, and the outputs keep their old values. A caller can treat it like an
    // ordinary search without a hit.
    return false;
}
bool PendingFiles::shortfindfile(ConstStr255Param, StringPtr, int16_t*, int32_t*, OSType, OSType) {
    return false;
}
bool PendingFiles::pathHasLongComponent(const char* text) {
    return pathhaslongpart(text);
}
void PendingFiles::addir(int16_t, int32_t) {}
bool PendingFiles::listUserFiles(Handle* list) {
    *list = nilhandle;
    // The list is nil by now, so nothing has to be disposed after a false answer.
    return false;
}

// ---- the clipboards ----

void PendingClipboard::clipname(StringPtr name) {
    // Takes six bytes of the buffer, the length byte and five letters.
    setstring(name, "empty");
}
int16_t PendingClipboard::cliptext(Handle* out) {
    // An empty clipboard is no error. The readers from here to clipflavors share this answer, so
    // success alone does not mean that there is data.
    return none(out);
}
int16_t PendingClipboard::cliprtf(Handle* out) {
    return none(out);
}
int16_t PendingClipboard::cardclip(Handle* out) {
    return none(out);
}
int16_t PendingClipboard::clipobject(int32_t, Handle* out) {
    // Gives nil for any index. It agrees with clipobjectcount and clipflavorcount, whose 0 keeps a
    // counting loop from getting here.
    return none(out);
}
int16_t PendingClipboard::clipflavor(int32_t, Handle* out) {
    return none(out);
}
int16_t PendingClipboard::clipflavors(Handle* out) {
    return none(out);
}
int32_t PendingClipboard::clipobjectcount() {
    return 0;
}
int32_t PendingClipboard::clipflavorcount() {
    return 0;
}
uint32_t PendingClipboard::scrapreference() {
    return 0;
}
void PendingClipboard::killall() {}
int16_t PendingClipboard::readesk() {
    // Unlike the readers above, the calls that work on the system's scrap report an error, so a
    // failed copy does not pass for a finished one.
    return kErrClipboardNotAvailable;
}
int16_t PendingClipboard::ClearCurrentScrap() {
    return kErrClipboardNotAvailable;
}
int16_t PendingClipboard::PutScrapFlavor(OSType, const void*, int32_t) {
    return kErrClipboardNotAvailable;
}
int16_t PendingClipboard::GetScrapFlavor(OSType, Handle* out) {
    *out = nilhandle;
    // Nil and an error together: here a caller can tell "cannot ask" from "empty", which cliptext
    // and its neighbours do not separate.
    return kErrClipboardNotAvailable;
}

// ---- externals ----

// The record store keeps a project's tables empty itself; without a host nothing is added to them.
void PendingExternals::xinit(ProjectContext*) {}
void PendingExternals::xdump(ProjectContext*) {}
int16_t PendingExternals::xlookup(HierSlot*, Atom*, const uint8_t*, Handle, int16_t* handled, fred*) {
    *handled = 0;
    // Two separate answers: *handled 0 says that no external took the call, and the result 0 says
    // that nothing went wrong. A caller has to read *handled, since the result alone looks like
    // success.
    return 0;
}
int16_t PendingExternals::xload(HierSlot*, Atom*, const uint8_t*, Handle) {
    return 0;
}
void PendingExternals::idle() {}
int16_t PendingExternals::sendxrtnevent(uint32_t, int32_t, void*) {
    // 0 although no event was delivered; the data pointer is neither read nor written.
    return 0;
}
void PendingExternals::sendxrtnposted() {}

// ---- media ----

void PendingMedia::soundname(StringPtr name) {
    // "done" is a word that scripts may read, so it stands for having no sound playing and must
    // not be swapped for an empty text.
    setstring(name, "done");
}
void PendingMedia::getmoovfileplaytime(StringPtr text) {
    text[0] = 0;
}
void PendingMedia::getrecogstate(StringPtr text) {
    // The text comes from a string list among the resources, not from the code, so the resource
    // file that holds the list has to be open at this point.
    GetIndString(text, kRecognitionStateList, kRecognitionOffItem);
}
int16_t PendingMedia::play(HierSlot*, Atom*, const uint8_t*, Handle) {
    return kErrMediaNotAvailable;
}
int16_t PendingMedia::setphrases(fred*) {
    return kErrMediaNotAvailable;
}
// A new handle of length 0, not nil: callers can ask its size or add to it at once. Each call
// makes another one and no copy is kept here, so whoever receives it has to dispose it.
void PendingMedia::buildphrases(Handle* out) {
    *out = NewHandle(0);
}

// ---- dialogs ----

int16_t PendingDialogs::myNavGetProjectDialogReply(const std::string&, std::string*) {
    // The reply string is not touched, so after the error it may still hold an earlier path.
    return kErrDialogsNotAvailable;
}
int16_t PendingDialogs::myNavPutProjectDialogReply(const std::string&, const std::string&, std::string*) {
    return kErrDialogsNotAvailable;
}
// Prints one line of a string list to the error output with the parameter put in. "Can't find ^0."
// with the parameter "Card" becomes "Can't find Card."; with a null parameter the mark is simply
// taken out.
void printmessageitem(int16_t list, int16_t item, ConstStr255Param param) {
    Str255 text;
    GetIndString(text, list, item);
    // Str255 has its length in byte 0 and no closing zero, so the text is built from a pointer and
    // a length, not as a C string.
    std::string line(reinterpret_cast<const char*>(text + 1), text[0]);
    // Only the first mark is looked for. A second "^0", or one inside the parameter itself, is
    // printed as it stands.
    const size_t at = line.find("^0");
    if (at != std::string::npos)
        line.replace(at, 2, param ? std::string(reinterpret_cast<const char*>(param + 1), param[0]) : "");
    // The text is passed as an argument and not as the format, so a percent sign in a message or a
    // parameter is printed literally.
    std::fprintf(stderr, "%s\n", line.c_str());
}
void PendingDialogs::domessage(int16_t list, int16_t item, ConstStr255Param param) {
    // The message goes to the error output instead of a dialog, so the call returns at once and
    // waits for no answer.
    printmessageitem(list, item, param);
}
int16_t PendingDialogs::buttondialog(const ButtonDialog&, int16_t* item) {
    *item = 0;
    // Item 0 is no button, so a caller that looks only at the item does not take a default as
    // chosen.
    return kErrDialogsNotAvailable;
}
int16_t PendingDialogs::askdialog(const AskDialog&, int16_t* item, std::string*) {
    *item = 0;
    return kErrDialogsNotAvailable;
}
int16_t PendingDialogs::choose(const Chooser&, std::string*) {
    return kErrDialogsNotAvailable;
}

// ---- the drawing ----

namespace {

// The 98-byte record of entry `index` of a spot list, or nullptr.
uint8_t* pendingspot(Handle list, int16_t index) {
    // The negative index must be refused before the cast below. As a size_t, -1 plus 1 wraps round
    // to 0, which would pass the size test and give an address in front of the list.
    if (!HandleIsLive(list) || index < 0) return nullptr;
    const size_t size = size_t(GetHandleSize(list));
    // The whole record has to fit, not just its start. In a list of 196 bytes index 1 ends at 2 x
    // 98 = 196 and passes; index 2 would end at 294 and gives nullptr.
    if ((size_t(index) + 1) * sizeof(SpotRecord) > size) return nullptr;
    // The address points into a relocatable block, so it is good only until memory moves. The
    // callers below use it at once and do not keep it.
    return HandlePtr(list) + size_t(index) * sizeof(SpotRecord);
}

}  // namespace

void PendingDrawing::calcspot(Handle list, int16_t index, Rect* out) {
    *out = Rect{};
    // The rectangle was cleared first, so a dead list or an index past the end gives an empty one.
    // The copy is made byte by byte because the record is only a run of bytes.
    if (const uint8_t* spot = pendingspot(list, index)) std::memcpy(out, spot + spotboundsoff, sizeof *out);
}
void PendingDrawing::mapspot(Handle list, int16_t index, Rect* newrect, int16_t) {
    // Only the bounds in the record change: nothing is redrawn and other parts of the spot are not
    // scaled. An index outside the list is ignored.
    if (uint8_t* spot = pendingspot(list, index)) std::memcpy(spot + spotboundsoff, newrect, sizeof *newrect);
}
// Leaves out both numbers and answers the rectangle of the whole oval. It contains any arc of that
// oval but may be larger than the arc needs.
void PendingDrawing::arcbounds(const Rect* oval, int16_t, int16_t, Rect* out) {
    *out = *oval;
}
RgnHandle PendingDrawing::spotregion(const uint8_t*) {
    // No region is made, so there is none to dispose, and the nil must be tested before use.
    return nilhandle;
}
int16_t PendingDrawing::spothit(Handle, int16_t, Point) {
    return 0;
}
void PendingDrawing::selone(Handle, int16_t) {}
void PendingDrawing::hilitespot(Handle list, int16_t mode, int16_t) {
    // Mode 1 is the one that changes the stored records; in any other mode the selection words
    // stay as they are.
    if (mode != 1) return;
    // The loop has no count of its own: pendingspot answers nullptr for the first index past the
    // end, which stops it. An empty or dead list stops it at index 0.
    for (int16_t i = 0; uint8_t* spot = pendingspot(list, i); i++) poke16(spot, spotselectoff, 0);
}
void PendingDrawing::paintknobs(const WindRecord*, Handle, int16_t) {}
int16_t PendingDrawing::lowflush(const ObjectDescriptor*, bool) {
    return 0;
}
void PendingDrawing::pdqclean(Handle) {}
void PendingDrawing::remapcolors(Handle, int16_t, int16_t, Handle, Handle) {}
void PendingDrawing::draweffect(int16_t, RgnHandle) {}
void PendingDrawing::drawedit(const WindRecord*, const Rect*) {}
void PendingDrawing::resetwindow(const WindRecord*) {}
void PendingDrawing::limitwindowrect(const WindRecord*, Rect*) {}
void PendingDrawing::movewindow(const WindRecord*, const Rect*) {}
void PendingDrawing::showwindow(const WindRecord*, int16_t) {}
void PendingDrawing::setcontrolidleall() {}
int16_t PendingDrawing::rebuildwindow(const WindRecord*, int16_t) {
    return 0;
}
int16_t PendingDrawing::applyclut(ObjectDescriptor*, int32_t) {
    return kErrWindowsNotAvailable;
}
int16_t PendingDrawing::listmode(uint8_t*, bool on, int16_t) {
    // Repeats the wanted state as 1 or 0, without looking at the spot or changing it.
    return on ? 1 : 0;
}
bool PendingDrawing::controlwidth(const ObjectDescriptor*, int16_t*) {
    // The width is not written, so the caller keeps the one it had.
    return false;
}
int16_t PendingDrawing::magicrebuild(const ObjectDescriptor*, Rect*) {
    return kMagicNotRebuilt;
}
int16_t PendingDrawing::setoffscreensize(const Rect*) {
    // 1 for any rectangle, though nothing is resized; the depth change below answers 0. The two
    // results cannot be read by the same rule.
    return 1;
}
int16_t PendingDrawing::changeoffscreendepth(int16_t) {
    return 0;
}

// ---- the one of each ----

namespace {
// The methods defined here keep nothing between calls, so one object of each kind serves every
// caller. The accessors below hand them out. Code that runs during the static initialisation of
// another source must not count on them being constructed yet.
PendingTextEngine gTextEngine;
PendingWindows gWindows;
PendingLists gLists;
PendingMessageBox gMessageBox;
PendingFields gFields;
PendingFiles gFiles;
PendingClipboard gClipboard;
PendingMedia gMedia;
PendingExternals gExternals;
PendingDialogs gDialogs;
PendingDrawing gDrawing;
PendingDrags gDrags;
PendingWindowCommands gWindowCommands;
PendingOsServices gOsServices;
PendingPrinting gPrinting;
PendingMenuBar gMenuBar;
}  // namespace

// Returned as the interface and not as PendingTextEngine, so that installed() in seams.cpp deduces
// one type from this and from the installed pointer.
TextEngineSeam& pendingtextengine() {
    return gTextEngine;
}
WindowSeam& pendingwindows() {
    return gWindows;
}
ListSeam& pendinglists() {
    return gLists;
}
MessageBoxSeam& pendingmessagebox() {
    return gMessageBox;
}
FieldSeam& pendingfields() {
    return gFields;
}
FileSeam& pendingfiles() {
    return gFiles;
}
ClipboardSeam& pendingclipboard() {
    return gClipboard;
}
MediaSeam& pendingmedia() {
    return gMedia;
}
ExternalsSeam& pendingexternals() {
    return gExternals;
}
DialogSeam& pendingdialogs() {
    return gDialogs;
}
int16_t PendingMenuBar::menuclear(ObjectDescriptor* desc) {
    // Goes through fieldseam() and not gFields, so an installed field implementation still gets
    // the descriptor even though there is no menu bar. It runs before the error is returned, so
    // the error does not mean that nothing was done.
    fieldseam().writeobj(desc);
    return kErrDialogsNotAvailable;
}
int16_t PendingMenuBar::setmenuglobal(HierSlot*, Atom*, const uint8_t*, Handle, int16_t) {
    return kErrDialogsNotAvailable;
}

int16_t PendingWindowCommands::gotowindow(CardForm*) {
    // The form is not read or changed, so the caller can still use it to say where it wanted to
    // go.
    return kErrWindowsNotAvailable;
}
int16_t PendingWindowCommands::openwindow(CardForm*, int16_t, int16_t) {
    return kErrWindowsNotAvailable;
}
int16_t PendingWindowCommands::save(int16_t) {
    // An error and not 0, so that changes which were not written are not taken for saved.
    return kErrWindowsNotAvailable;
}
int16_t PendingWindowCommands::revert() {
    return kErrWindowsNotAvailable;
}
int16_t PendingWindowCommands::shutdown(int16_t) {
    return kErrWindowsNotAvailable;
}
int16_t PendingWindowCommands::zoom(WindowRef) {
    return kErrWindowsNotAvailable;
}

int16_t PendingOsServices::sendae(HierSlot*, Atom*, const uint8_t*, Handle, const std::string&, const Atom*,
                                  bool) {
    // Nothing is sent, and the error differs from the not-available ones used elsewhere here, so a
    // caller that tests for those will not catch it.
    return kErrNotBuiltYet;
}

int16_t PendingPrinting::printjob(const PrintRequest*) {
    return kErrPrintingNotAvailable;
}
int16_t PendingPrinting::openprintjob(int16_t, const std::string&) {
    return kErrPrintingNotAvailable;
}
int16_t PendingPrinting::closeprintjob() {
    // Closing without an open job counts as success. Cleaning up after openprintjob has failed
    // therefore adds no second error to the first.
    return 0;
}

DrawSeam& pendingdrawing() {
    return gDrawing;
}
DragSeam& pendingdrags() {
    return gDrags;
}
WindowCommandSeam& pendingwindowcommands() {
    return gWindowCommands;
}
OsServicesSeam& pendingosservices() {
    return gOsServices;
}
PrintSeam& pendingprinting() {
    return gPrinting;
}
MenuBarSeam& pendingmenubar() {
    return gMenuBar;
}

// ---- the drags ----

int16_t PendingDrags::CountDragItems(DragRef, uint16_t* count) {
    *count = 0;
    // The count is 0 as well, so a loop over the items does not run even if the error is
    // overlooked.
    return kErrDragNotAvailable;
}
int16_t PendingDrags::GetDragItemReferenceNumber(DragRef, uint16_t, DragItemRef* item) {
    *item = 0;
    return kErrDragNotAvailable;
}
int16_t PendingDrags::GetFlavorData(DragRef, DragItemRef, OSType, Handle) {
    // The handle keeps its contents; nothing is added to it or cleared.
    return kErrDragNotAvailable;
}
int16_t PendingDrags::GetDragModifiers(DragRef, uint16_t* modifiers, uint16_t* mouseDown, uint16_t* mouseUp) {
    // Each of the three pointers may be null when the caller does not want that value. The other
    // drag calls write their outputs without such a test.
    if (modifiers) *modifiers = 0;
    if (mouseDown) *mouseDown = 0;
    if (mouseUp) *mouseUp = 0;
    return kErrDragNotAvailable;
}
int16_t PendingDrags::GetDragMouse(DragRef, Point* mouse) {
    *mouse = Point{0, 0};
    return kErrDragNotAvailable;
}
int16_t PendingDrags::GetDragAttributes(DragRef, uint32_t* attributes) {
    *attributes = 0;
    return kErrDragNotAvailable;
}
bool PendingDrags::DraggedToTrash(DragRef) {
    return false;
}
bool PendingDrags::WaitMouseMoved(Point) {
    // The mouse counts as not moved, so a press that might have begun a drag goes on as a plain
    // click.
    return false;
}
int16_t PendingDrags::TrackDrag(DragItemRef, const OSType*, int32_t, DragSendProc, RgnHandle, GWorldPtr,
                                RgnHandle, Point, uint16_t, DragRef* drag) {
    *drag = 0;
    // The drag is 0 by now. It may still be passed to DisposeDrag, which ignores it, so the
    // caller's usual cleanup can stay as it is.
    return kErrDragNotAvailable;
}
void PendingDrags::DisposeDrag(DragRef) {}
int16_t PendingDrags::ShowDragHilite(DragRef, RgnHandle, bool) {
    return kErrDragNotAvailable;
}
int16_t PendingDrags::HideDragHilite(DragRef) {
    return kErrDragNotAvailable;
}
