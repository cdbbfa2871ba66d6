// Seams for tests. The blank ones give every call of their seam the answer of a service with nothing
// in it (no instance, no window, no open field, empty texts, success): a test derives its one-purpose
// seam from one and gives only the calls it watches. The recording fakes, made on the blank ones, keep
// a log of the calls they took ("WEDelete 1" ...) and just enough state to answer what the code under
// test reads back.
//
// The text-engine fake keeps each instance's characters, selection and style runs and streams them in a
// private form of its own ('WEst' carries the runs, 'WEpf' the alignment), so packing and loading field
// text can be checked end to end; it lays out nothing and draws nothing. `FakeSeams` installs every fake
// in mainglobals.seams for the lifetime of a test and restores what was installed before.
#pragma once
#include "runtime/core/seams.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/seams/seams_pending.h"
#include "testing/state/keepstate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

// ---- the blank seams ----

class BlankTextEngine : public TextEngineSeam {
  public:
    // The failed creation still writes *out, so a caller that goes on without testing the result
    // holds 0 and not an indeterminate reference. The rectangles and options are not looked at.
    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override {
        *out = 0;
        return weNoInstanceErr;
    }
    void WEDispose(WEReference we) override {}
    // The answer is 0 for setting, clearing and testing alike, so a feature that was just switched
    // on reads back as off.
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override { return 0; }
    void WESetPort(GrafPtr port, WEReference we) override {}
    void WEUpdate(RgnHandle region, WEReference we) override {}
    void WESetErase(bool erase, WEReference we) override {}

    int32_t WEGetTextLength(WEReference we) override { return 0; }
    // The text is nilhandle, not a handle of size zero. Code that reads characters has to go by
    // the length of 0, or test the handle, before it dereferences.
    Handle WEGetText(WEReference we) override { return nilhandle; }
    // Both ends are written by one chained assignment, so neither pointer may be null. The result,
    // 0 to 0, is an insertion point that fits the text length of 0.
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override { *start = *end = 0; }
    void WESetSelection(int32_t start, int32_t end, WEReference we) override {}
    // The calls that would change text are refused with an error, while the void setters drop
    // their arguments without a sign. A test that needs an edit to succeed must override that one
    // call.
    OSErr WEDelete(WEReference we) override { return weNoInstanceErr; }
    OSErr WEInsert(const void* text, int32_t length, WEReference we) override { return weNoInstanceErr; }
    OSErr WEUseText(Handle text, WEReference we) override { return weNoInstanceErr; }
    OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                uint32_t options, int32_t flavourcount, const OSType* flavours, const Handle* data,
                WEReference we) override {
        return weNoInstanceErr;
    }
    void WECalText(WEReference we) override {}
    void WEResetModCount(WEReference we) override {}
    // The count stays 0 whatever is inserted or styled, so code that saves only changed text finds
    // nothing to save here.
    int32_t WEGetModCount(WEReference we) override { return 0; }
    uint32_t WEGetExtraFlags(WEReference we) override { return 0; }

    // The three handles are left as the caller passed them; only the result tells that nothing was
    // copied. A handle that held bytes before the call still holds them.
    OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle other,
                      WEReference we) override {
        return weNoInstanceErr;
    }
    OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                        WEReference we) override {
        return weNoInstanceErr;
    }
    // False comes back with *mode and *style unwritten, so the caller may read them afterwards
    // only if it filled them first.
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override { return false; }
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override {
        return weNoInstanceErr;
    }
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override { return weNoInstanceErr; }
    void WESetAlignment(int8_t alignment, WEReference we) override {}
    OSErr WEGetOneAttribute(int32_t start, int32_t end, OSType tag, void* value, int32_t size,
                            WEReference we) override {
        return weNoInstanceErr;
    }
    // Neither flag is written, unlike in WEUpdateFontTable, so the error has to be tested before
    // *matches or *continuous is used.
    OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                            const void* values, bool* matches, bool* continuous, WEReference we) override {
        return weNoInstanceErr;
    }
    OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                            WEReference we) override {
        return weNoInstanceErr;
    }
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                        WEReference we) override {
        return weNoInstanceErr;
    }
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override { return false; }
    uint32_t WEGetFieldFlags(WEReference we) override { return 0; }

    OSErr WEBuildFontTable(Handle dest, WEReference we) override { return weNoInstanceErr; }
    // This call and WEUpdateStyleScrap work on handles and take no instance, so they answer
    // success where the calls around them answer weNoInstanceErr. Since 0 tells the caller that
    // *changed holds an answer, the flag has to be written.
    OSErr WEUpdateFontTable(Handle table, bool* changed) override {
        *changed = false;
        return 0;
    }
    OSErr WEUpdateStyleScrap(Handle styles, Handle table) override { return 0; }
    // Assigning a value-initialised FontInfo replaces the whole record, so no member of an earlier
    // answer survives in the caller's variable.
    void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) override {
        *info = FontInfo{};
    }

    // The four rectangle calls share no state: WESetDestRect stores nothing, so a rectangle that
    // was just set reads back as the blank one. FakeTextEngine overrides all four for tests that
    // look at the rectangles.
    void WEGetDestRect(LongRect* r, WEReference we) override { *r = LongRect{}; }
    void WESetDestRect(const LongRect* r, WEReference we) override {}
    void WEGetViewRect(LongRect* r, WEReference we) override { *r = LongRect{}; }
    void WESetViewRect(const LongRect* r, WEReference we) override {}
    void WESetViewRgn(const Rect* r, WEReference we) override {}
    GrafPtr WEGetPort(WEReference we) override { return 0; }

    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override { return weNoInstanceErr; }
    // On the error *value stays as it was. WESetUserInfo is refused as well, so a tag cannot be
    // stored and then found.
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override { return weNoInstanceErr; }

    void WEInstallCrOnlyHook(WEReference we) override {}
    void WEInstallTabHooks(WEReference we, int16_t tabwidth) override {}
    void WEInstallScrollCallbackHook(WEReference we) override {}
    void InstallPictureObject(WEReference we) override {}
    void InstallTIFFObject(WEReference we) override {}
    void InstallHyperlinkObjects(WEReference we) override {}
    void InstallIotaObject(WEReference we) override {}

    // The first position already answers false, which ends a loop that walks the objects from 0
    // upwards. Type, data and offset stay unwritten.
    bool WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                       WEReference we) override {
        return false;
    }

    // A separate virtual from WEInsert: C++ tells the two names apart by case alone. A test that
    // overrides one of them still gets the blank answer from the other, so it must override the
    // one its code calls.
    OSErr weinsert(const void* text, int32_t length, WEReference we) override { return weNoInstanceErr; }
    void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                     WEReference we) override {}
    void SetDontWrapFlag(WEReference we, bool flag) override {}
    void SetScrollBarFlag(WEReference we, bool flag) override {}
    void SetAllowObjectsFlag(WEReference we, bool flag) override {}
    void SetFieldMargins(const uint8_t* spot, WEReference we) override {}

    int32_t WECountLines(WEReference we) override { return 0; }
    int16_t WEGetLineLevel(int32_t line, WEReference we) override { return 0; }
    void WESetLineLevel(int32_t line, int16_t level, WEReference we) override {}
    int16_t WEGetAutoIndentSize(WEReference we) override { return 0; }
    bool WEIsTwoByte(WEReference we) override { return false; }
    void WEInvalidateView(WEReference we) override {}

    // The comma joins two assignments into one statement, so the point and the line height are
    // both written. The height is 0, which a caller must not divide by.
    void WEGetPoint(int32_t offset, int16_t direction, LongPt* where, int16_t* lineheight,
                    WEReference we) override {
        *where = LongPt{}, *lineheight = 0;
    }
    int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) override {
        *edge = 0;
        return 0;
    }
    // Any line number gets the empty range 0 to 0, even though WECountLines says that there are no
    // lines to ask about.
    void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) override {
        *start = *end = 0;
    }
    int16_t WEGetUndoInfo(bool* redo, WEReference we) override {
        *redo = false;
        return 0;
    }
    void WEClearUndo(WEReference we) override {}

    int16_t mousechunk(int16_t form, Handle* text) override {
        *text = nilhandle;
        return 0;
    }
    void WEKey(uint16_t key, uint16_t modifiers, WEReference we) override {}
    void WEClick(Point where, uint16_t modifiers, uint32_t clicktime, WEReference we) override {}
    void WEActivate(WEReference we) override {}
    void WEDeactivate(WEReference we) override {}
    bool WEIsActive(WEReference we) override { return false; }
    void WEIdle(WEReference we) override {}
    void removeinputhandlers() override {}
    void installinputhandlers() override {}
};

// The setters keep nothing and the getters do not look at each other, so overriding SetPort alone
// does not change what GetPort answers. Some answers are deliberately not zero: an active root
// control, an alpha of 1, text size 12, application font 1, a double-click time and one screen. A
// derived seam should override together the calls that are to agree.
class BlankWindow : public WindowSeam {
  public:
    GrafPtr GetPort() override { return 0; }
    void SetPort(GrafPtr port) override {}
    GrafPtr GetWindowPort(WindowRef window) override { return 0; }
    WindowRef GetWindowFromPort(GrafPtr port) override { return 0; }

    WindowRef currentcardwindow() override { return 0; }
    // Neither record is read or written, so *saved keeps whatever the caller had in it. Code that
    // later reads the saved record needs OneCardWindow, whose swap fills it in.
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {}
    void putwind(WindowRef window, const WindRecord* record) override {}
    bool IsValidWindowPtr(WindowRef window) override { return false; }

    // The three record lookups answer nullptr in step with a windowcount of 0, so a caller has to
    // test the pointer before it reads a member.
    const WindRecord* currentwindowrecord() override { return nullptr; }
    const WindRecord* topwindowrecord() override { return nullptr; }
    const WindRecord* windowrecord(int16_t index) override { return nullptr; }
    int16_t windowcount() override { return 0; }
    bool IsWindowHilited(WindowRef window) override { return false; }
    // True for any window, 0 included, while IsWindowHilited answers false. Code that tests both
    // therefore sees an active control in a window that is not highlighted.
    bool IsRootControlActive(WindowRef window) override { return true; }
    bool IsMetalWindow(WindowRef window) override { return false; }
    void getinterior(WindowRef window, Rect* r) override { *r = Rect{}; }
    void GetWindowStructureWidths(WindowRef window, Rect* widths) override { *widths = Rect{}; }
    void ActivatePalette(WindowRef window) override {}
    void SetScreenColors(Handle ctab) override {}
    int16_t windowstylecode(WindowRef window) override { return 0; }  // the window object's style
    void windowtranslucency(WindowRef window, int16_t* percent, bool* usesopacity) override {
        *percent = 0, *usesopacity = false;
    }
    // An alpha of 1 is fully opaque. SetWindowAlpha stores nothing, so a fade that waits to read
    // its target value back would not end here; it has to count its own steps.
    float GetWindowAlpha(WindowRef window) override { return 1.0f; }
    void SetWindowAlpha(WindowRef window, float alpha) override {}
    bool mouseinstructure(WindowRef window) override { return false; }
    WindowRef windowundermouse() override { return 0; }
    bool inbackground() override { return false; }
    void ShowFloatingWindows() override {}
    void HideFloatingWindows() override {}

    void DisableScreenUpdates() override {}
    void EnableScreenUpdates() override {}
    void HidePen() override {}
    void ShowPen() override {}
    void PenNormal() override {}
    void InvalWindowRect(WindowRef window, const Rect* r) override {}

    void TextFont(int16_t font) override {}
    void TextSize(int16_t size) override {}
    void TextFace(uint8_t face) override {}
    // TextSize stores nothing, so after TextSize(18) the size still reads back as 12.
    void GetPortTextStyle(int16_t* font, int16_t* size, uint8_t* face) override {
        *font = 0, *size = 12, *face = 0;
    }
    void GetForeColor(RGBColor* c) override { *c = RGBColor{}; }
    void RGBForeColor(const RGBColor* c) override {}
    // The name is a Pascal string with its length in byte 0, so this one write makes it empty. The
    // bytes behind it keep their old contents.
    void GetFontName(int16_t font, StringPtr name) override { name[0] = 0; }
    // On false *font is not written, so a caller that wants a fallback font has to set it itself,
    // for example from GetAppFont.
    bool GetFNum(ConstStr255Param name, int16_t* font) override { return false; }
    int16_t GetSysFont() override { return 0; }
    // This differs from the 0 of GetSysFont, so code that chooses between the two fonts gives
    // results that a test can tell apart.
    int16_t GetAppFont() override { return 1; }
    int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face) override { return 0; }

    bool IsWindowVisible(WindowRef window) override { return false; }
    int16_t GetWindowKind(WindowRef window) override { return 0; }
    // The buffer is untouched when the property is not found. SetWindowProperty fails with the
    // same code, so a property cannot be set here and then read.
    OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               void* buffer) override {
        return errWindowPropertyNotFound;
    }
    OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               const void* buffer) override {
        return errWindowPropertyNotFound;
    }
    bool StillDown() override { return false; }
    // It goes through the virtual StillDown, so a test that overrides StillDown alone steers both
    // calls, and a count kept there includes the calls made through WaitMouseUp.
    bool WaitMouseUp() override { return StillDown(); }
    bool QDIsPortBuffered(GrafPtr port) override { return false; }
    void QDFlushPortBuffer(GrafPtr port, RgnHandle region) override {}
    void QDGetDirtyRegion(GrafPtr port, RgnHandle region) override {}
    void QDSetDirtyRegion(GrafPtr port, RgnHandle region) override {}
    // The clock stands still. A loop that waits until UpTime has grown by some amount does not end
    // on this seam, so a test of timed code must override this call.
    uint64_t UpTime() override { return 0; }

    // The reservation is granted with a token other than 0, because 0 is the invalid token in Core
    // Graphics. No state is kept: the fade and the release accept any token.
    int32_t CGAcquireDisplayFadeReservation(float seconds, uint32_t* token) override {
        *token = 1;
        return 0;
    }
    int32_t CGDisplayFade(uint32_t token, float seconds, float start, float end, float red, float green,
                          float blue) override {
        return 0;
    }
    int32_t CGCaptureAllDisplays() override { return 0; }
    int32_t CGReleaseAllDisplays() override { return 0; }
    int32_t CGReleaseDisplayFadeReservation(uint32_t token) override { return 0; }
    bool Button() override { return false; }
    void GetMouse(Point* where) override { *where = Point{}; }
    uint32_t GetCurrentKeyModifiers() override { return 0; }
    // The unit is the tick, a sixtieth of a second, so 30 is a double-click time of half a second.
    uint32_t GetDblTime() override { return 30; }
    bool takemousedown(Point* where) override { return false; }
    void flushmousedowns() override {}
    void flushevents() override {}
    // The point is left as it is, so local and global coordinates are the same here: (40, 60)
    // stays (40, 60) in any port.
    void GlobalToLocal(GrafPtr port, Point* p) override {}
    int16_t devicecount() override { return 1; }
    // Devices are numbered from 1, so with a devicecount of 1 only n = 1 is valid; 0 and 2 answer
    // false and leave *bounds unwritten. A Rect lists top, left, bottom and right, so the screen
    // is 1024 wide and 768 high.
    bool devicebounds(int16_t n, Rect* bounds) override {
        if (n != 1) return false;
        *bounds = Rect{0, 0, 768, 1024};
        return true;
    }
    // The numbers fit devicebounds: 1 for any window is a device it knows, and 0 for no window is
    // one it refuses.
    int16_t greatestareadevice(WindowRef window) override { return window ? 1 : 0; }
};

// The window table of one card window, its record current; a swap of the current record changes it.
class OneCardWindow : public BlankWindow {
  public:
    // The one record behind every lookup overridden below. The pointers handed out point into this
    // object, so they last as long as the seam does, and after a swap they show the new record's
    // contents, not the old one's.
    WindRecord current{};
    const WindRecord* currentwindowrecord() override { return &current; }
    // The current record is saved before it is overwritten; in the other order *saved would
    // receive the new record and the old one would be lost. The two arguments must be different
    // objects: with one object for both, the record to install is replaced by the current one
    // before it is read.
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {
        *saved = current;
        current = *record;
    }
    int16_t windowcount() override { return 1; }
    // Only index 0 has a record, in step with the count of 1; negative indexes get nullptr too.
    // topwindowrecord is not overridden and still answers nullptr.
    const WindRecord* windowrecord(int16_t i) override { return i == 0 ? &current : nullptr; }
    // Read from the current record and not stored apart, so it follows a swap: once a record with
    // window 7 is swapped in, the answer is 7.
    WindowRef currentcardwindow() override { return current.window; }
};

class BlankList : public ListSeam {
  public:
    void forcelistload(uint8_t* spot, int16_t flag) override {}
    void scrolltostored(uint8_t* spot) override {}
    // False leaves *text and *length unwritten, so the caller has to test the result before it
    // reads the cell.
    bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) override {
        return false;
    }
    void listsize(uint32_t list, int32_t* rows, int32_t* columns) override { *rows = *columns = 0; }
    void listcellsize(uint32_t list, int16_t* width, int16_t* height) override { *width = *height = 0; }
    // With no selected cell the first call is false, so a loop that steps through the selection
    // has no pass. The cell in *v and *h stays as the caller set it.
    bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t list) override { return false; }
    void LSetSelect(bool on, int32_t v, int32_t h, uint32_t list) override {}
    uint8_t listselflags(uint32_t list) override { return 0; }
    void setlistselflags(uint32_t list, uint8_t flags) override {}
    bool IsValidControlHandle(ControlRef control) override { return false; }
    // The buffer is not written on this result, so a caller that uses a default must put it there
    // itself.
    OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size,
                                void* buffer) override {
        return controlpropertymissing;
    }
    void SetControlValue(ControlRef control, int16_t value) override {}
    void HiliteControl(ControlRef control, int16_t part) override {}
};

class BlankMessageBox : public MessageBoxSeam {
  public:
    int16_t menulinecount() override { return 0; }
    // Each index gets nullptr, in step with a menulinecount of 0. A derived seam that raises the
    // count must override this call too, or a loop over the lines meets null pointers.
    const MenuLine* menulineat(int16_t i) override { return nullptr; }

    // No handler runs and nothing is recorded, so a message sent here has no effect on the
    // caller's state. FakeMessageBox overrides this for tests that watch the sends.
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) override { return 0; }

    WindowRef GetDialogWindow(DialogRef dialog) override { return 0; }
    void dlogcursor(DialogRef dialog) override {}
    void setdefault(DialogRef dialog) override {}
    void flashdefault(DialogRef dialog) override {}
    void BeginUpdate(WindowRef window) override {}
    void EndUpdate(WindowRef window) override {}
    void DrawDialog(DialogRef dialog) override {}
    int16_t GetDialogKeyboardFocusItem(DialogRef dialog) override { return 0; }
    TEHandle GetDialogTextEdit(DialogRef dialog) override { return 0; }

    TEHandle TENew() override { return 0; }
    void TEDispose(TEHandle te) override {}
    void TEGetSelection(TEHandle te, int32_t* start, int32_t* end) override { *start = *end = 0; }
    void TESetSelect(int32_t start, int32_t end, TEHandle te) override {}
    void TEKey(uint8_t c, TEHandle te) override {}
    void TEPaste(TEHandle te) override {}
    void TESetText(const void* text, int32_t length, TEHandle te) override {}
    int32_t TEGetTextLength(TEHandle te) override { return 0; }
    Handle TEGetText(TEHandle te) override { return nilhandle; }
    // Reports success though nothing is fetched, so code under test goes on to TEPaste, which does
    // nothing either.
    OSErr TEFromScrap() override { return 0; }

    int32_t ScrapHasFlavor(OSType flavour) override { return 0; }
    void TVBeep(int16_t length) override {}
};

class BlankField : public FieldSeam {
  public:
    int16_t textedit(int16_t, int16_t) override { return 0; }
    int16_t paintedit(int16_t) override { return 0; }
    int16_t putdownbmap() override { return 0; }
    void putdowngraph() override {}
    int16_t putdownmodes() override { return 0; }
    int16_t readisbmap(const ObjectDescriptor*) override { return 0; }
    int16_t readisgraph(const ObjectDescriptor*) override { return 0; }
    void packgraph() override {}
    void selview() override {}
    int16_t findputdown() override { return 0; }
    void findshow(Handle, int16_t, int32_t, int32_t) override {}
    bool readisfield(const ObjectDescriptor* desc) override { return false; }
    int16_t putdownfield() override { return 0; }
    int16_t putupfield(WindowRef, Handle, int16_t) override { return 0; }
    void putdownspotwerec(uint8_t* spot, int16_t flag) override {}
    void putdownallwerecs() override {}
    // The two scroll calls are not blank: they pass the spot on to storedfieldscroll and
    // storefieldscroll. A test therefore needs a real spot record for them, whereas calls such as
    // fldmargins ignore the pointer they are given.
    int32_t getfieldscroll(const uint8_t* spot) override { return storedfieldscroll(spot); }
    void setfieldscroll(uint8_t* spot, int32_t offset) override { storefieldscroll(spot, offset); }
    void drawread(const ObjectDescriptor* desc) override {}
    void drawput(const ObjectDescriptor* desc) override {}

    // Both rectangles are overwritten by the chained assignment and come out equal, so the
    // difference between them, from which a scroll position can be worked out, is zero.
    void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) override {
        *dest = *view = LongRect{};
    }
    void recalcfldscroll(Handle spots, int16_t index, WEReference we) override {}
    void resyncwerects(uint8_t* spot) override;
    void fldmargins(const uint8_t* spot, Rect* margins) override { *margins = Rect{}; }

    void writeobj(ObjectDescriptor* desc) override;
    // Like fieldcanscroll and isversion4spot, this is worked out from the spot's own data, so a
    // test changes the answer by changing the spot.
    bool allowsobjects(const uint8_t* spot) override { return spottakesobjects(spot); }
    // A constant, as is fieldismonostyle: changing the spot does not make the field read-only
    // here. A test of read-only fields has to override the call.
    bool fieldisreadonly(const uint8_t* spot) override { return false; }
    bool fieldismonostyle(const uint8_t* spot) override { return false; }
    bool fieldcanscroll(const uint8_t* spot) override { return spotscrolls(spot); }
    bool isversion4spot(const uint8_t* spot) override { return spotisversion4(spot); }
    void setdirtyflag(int16_t flag) override;

    // Both property calls take the address of the list handle, so the handle itself may be
    // replaced during a call. The caller should read its variable again afterwards and not keep an
    // older copy.
    int16_t lowdefineprop(Handle* list, ConstStr255Param name) override;
    int16_t lowundefineprop(Handle* list, ConstStr255Param name) override;
};

class BlankFile : public FileSeam {
  public:
    // Decided from the text itself by handleispath, not by a fixed answer. A test can thus send
    // its code down the path branch, where findfile then reports that the file is not there.
    bool handispath(Handle text) override { return handleispath(text); }
    void resolvepath(Handle path) override {}
    // On this error the leaf name, volume and directory are unwritten, so they must not be used.
    int16_t decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) override {
        return -43;  // fnfErr
    }
    // No output is written, and the type and creator asked for are not compared with anything.
    bool findfile(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                  OSType creator) override {
        return false;
    }
    bool shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                       OSType creator) override {
        return false;
    }
    bool pathHasLongComponent(const char* text) override { return pathhaslongpart(text); }
    void addir(int16_t vrefnum, int32_t dirid) override {}
    // The list is set to nilhandle before false is returned, so the caller is left with nothing to
    // dispose of.
    bool listUserFiles(Handle* list) override {
        *list = nilhandle;
        return false;
    }
};

class BlankClipboard : public ClipboardSeam {
  public:
    void clipname(StringPtr name) override;
    // The result is 0 even when there is nothing to give; the empty clipboard shows in the nil
    // handle. Callers of this and the next five getters must therefore test the handle and not the
    // result alone.
    int16_t cliptext(Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int16_t cliprtf(Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int16_t cardclip(Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int16_t clipobject(int32_t n, Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int16_t clipflavor(int32_t n, Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int16_t clipflavors(Handle* out) override {
        *out = nilhandle;
        return 0;
    }
    int32_t clipobjectcount() override { return 0; }
    int32_t clipflavorcount() override { return 0; }
    // The reference does not change, even after ClearCurrentScrap or PutScrapFlavor. Code that
    // compares it with a remembered value to notice a new clipboard sees no change once it has
    // remembered 0.
    uint32_t scrapreference() override { return 0; }
    void killall() override {}
    int16_t readesk() override { return 0; }
    int16_t ClearCurrentScrap() override { return 0; }
    int16_t PutScrapFlavor(OSType, const void*, int32_t) override { return 0; }
    // Here the lack of data shows in the result as well as in the nil handle. PutScrapFlavor
    // reports success but stores nothing, so a flavour that was just put is still reported as
    // missing.
    int16_t GetScrapFlavor(OSType, Handle* out) override {
        *out = nilhandle;
        return kErrNoScrapFlavor;
    }
    void writedesk(const WindRecord*) override {}
};

class BlankMedia : public MediaSeam {
  public:
    void soundname(StringPtr name) override;
    void getmoovfileplaytime(StringPtr text) override { text[0] = 0; }
    void getrecogstate(StringPtr text) override;
    int16_t play(HierSlot*, Atom*, const uint8_t*, Handle) override { return 0; }
    int16_t soundisplaying() override { return 0; }
    void checksound(uint32_t) override {}
    void checkspeech() override {}
    int16_t initspeechrecog() override { return 0; }
    int16_t closespeechrecog() override { return 0; }
    int16_t setphrases(fred*) override { return 0; }
    // A real handle of size zero, unlike the nilhandle given by the clipboard getters. Each call
    // makes a new one and nothing here keeps it, so its disposal is up to whoever receives it.
    void buildphrases(Handle* out) override { *out = NewHandle(0); }
    int16_t comlisten(HierSlot*, Atom*, const uint8_t*) override { return 0; }
    int16_t checkmovies(const EventRecord*) override { return 0; }
    void updatemovies(WindowRef) override {}
    void dumpmoovs(WindowRef, int16_t) override {}
    void showhidecontrollers(int16_t) override {}
    int16_t moviesplaying() override { return 0; }
    int16_t movieunder(Point) override { return kNoMovieUnder; }
};

// A sound that plays while `playing` is set; the poll records the tick count of each pass it is given.
class PolledMedia : public BlankMedia {
  public:
    // It starts at 1 and checksound does not clear it, so a loop that polls until the sound has
    // ended runs until the test sets this to 0, for example from an overridden checksound.
    int16_t playing = 1;
    // One entry for each call, in call order and with repeats kept: passes at ticks 10, 10 and 12
    // leave three entries, so the size is the number of polls.
    std::vector<uint32_t> polls;
    int16_t soundisplaying() override { return playing; }
    void checksound(uint32_t ticks) override { polls.push_back(ticks); }
};

class BlankDialog : public DialogSeam {
  public:
    int16_t myNavGetProjectDialogReply(const std::string& prompt, std::string* path) override;
    int16_t myNavPutProjectDialogReply(const std::string& prompt, const std::string& name,
                                       std::string* path) override;
    void domessage(int16_t list, int16_t item, ConstStr255Param param) override;
    // The default button is pressed, the typed answer cancelled, nothing chosen.
    int16_t buttondialog(const ButtonDialog&, int16_t* item) override {
        *item = kDialogItemDefault;
        return 0;
    }
    // The result is 0 here just as in buttondialog, so only *item tells a cancelled question from
    // a pressed default button. The string for the typed answer is not written.
    int16_t askdialog(const AskDialog&, int16_t* item, std::string*) override {
        *item = kDialogItemCancel;
        return 0;
    }
    // Cancelling shows in the result itself, not in an item as with the two dialogs above, and the
    // string for the choice is left as it was.
    int16_t choose(const Chooser&, std::string*) override { return kUserCanceled; }
};

// ---- the recording fakes ----

using Log = std::vector<std::string>;

// True when some entry of the log starts with the text.
bool logged(const Log& log, const std::string& prefix);
// A prefix can fit more entries than intended: "WEDelete 1" is also the start of "WEDelete 12". A
// test with ten or more instances has to allow for that when it counts.
size_t countlogged(const Log& log, const std::string& prefix);

// A run has no end of its own: it reaches to the start of the next run, or to the end of the text
// for the last one. "abc" with its first two characters in one style and the third in another is
// two runs, starting at 0 and 2.
struct Run {
    int32_t start;
    WETextStyle style;
};

// What the fake text engine knows of one instance. The text and the styles run in parallel, one
// style for each byte of the string, so a change of one needs the same change of the other:
// cutting 2 to 5 out of eight characters must leave five characters and five styles. The selection
// ends are offsets into the same text and have to stay within its length.
struct Instance {
    std::string text;
    int32_t selstart = 0, selend = 0;
    std::vector<WETextStyle> styles;  // one per character
    // Optional, so that having no such style differs from having one whose members are all zero;
    // font 0 is a real font in FakeWindow's table.
    std::optional<WETextStyle> nullstyle;
    int8_t alignment = 0;
    std::map<int16_t, bool> features;
    std::map<OSType, int32_t> userinfo;
    // The key is the tag alone. WESetProperty also takes a creator, but two creators that use the
    // same tag have only one entry between them here.
    std::map<OSType, std::string> properties;  // tag -> bytes
    LongRect dest{}, view{};
    uint32_t fieldflags = 0;
    GrafPtr port = 0;
    // A second copy of the characters, since the string cannot itself be given out as a Handle.
    // Code that changes the text must bring this up to date, or a reader of the handle sees the
    // old characters.
    Handle texthandle{};  // WEGetText's handle, kept in step with the text
    // The chain of embedded objects (type, data); each stands at the offset of its position.
    std::vector<std::pair<OSType, Handle>> objects;
    int32_t modcount = 0;     // changes since the last WEResetModCount
    uint32_t extraflags = 0;  // WEGetExtraFlags
    // A flag, not the removal of the map entry, so that a test can tell a disposed instance from
    // one that was never made and can still look at its last contents.
    bool disposed = false;
};

// Whatever is not overridden here keeps its blank answer even for a live instance:
// WESetOneAttribute still returns weNoInstanceErr, and WECountLines still gives 0. A test that
// depends on such a call has to derive from this class and supply it.
class FakeTextEngine : public BlankTextEngine {
  public:
    Log log;
    std::map<WEReference, Instance> instances;
    // Counting starts at 1 because 0 stands for no instance, as in the *out of the blank WENew.
    WEReference next = 1;
    bool failnew = false;
    // Font 3, which FakeWindow's table calls Geneva, plain, at size 12 and in black.
    WETextStyle defaultstyle{3, 0, 0, 12, {0, 0, 0}};
    // Font ids that WEUpdateFontTable remaps in a style scrap (old -> new); empty: no change.
    std::map<int16_t, int16_t> fontremap;

    // A new instance holding the text in one style, for tests that start from a live instance.
    WEReference make(const std::string& text, const WETextStyle& style);
    // Indexing a std::map adds a missing key, so asking for an unknown reference creates an empty
    // instance under it, and the entry then counts in instances.size(). The reference returned
    // stays valid when later instances are added, as map nodes do not move.
    Instance& at(WEReference we) { return instances[we]; }
    // The style of the character at an offset.
    WETextStyle styleat(WEReference we, int32_t offset);
    // The style runs of an instance's text.
    std::vector<Run> runs(WEReference we);

    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override;
    void WEDispose(WEReference we) override;
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override;
    void WESetPort(GrafPtr port, WEReference we) override;
    int32_t WEGetTextLength(WEReference we) override;
    Handle WEGetText(WEReference we) override;
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override;
    void WESetSelection(int32_t start, int32_t end, WEReference we) override;
    OSErr WEDelete(WEReference we) override;
    OSErr WEInsert(const void* text, int32_t length, WEReference we) override;
    OSErr WEUseText(Handle text, WEReference we) override;
    OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                uint32_t options, int32_t flavourcount, const OSType* flavours, const Handle* data,
                WEReference we) override;
    void WECalText(WEReference we) override;
    void WEResetModCount(WEReference we) override;
    // Only the call is recorded, as "WEClearUndo 3" for instance 3; the fake keeps no undo state
    // that could be cleared.
    void WEClearUndo(WEReference we) override { log.push_back("WEClearUndo " + std::to_string(we)); }
    // Like the two getters below, this goes through at(), so an unknown reference reads as 0 and
    // is added to the instances as a side effect.
    int32_t WEGetModCount(WEReference we) override { return at(we).modcount; }
    uint32_t WEGetExtraFlags(WEReference we) override { return at(we).extraflags; }
    GrafPtr WEGetPort(WEReference we) override { return at(we).port; }
    OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle other,
                      WEReference we) override;
    OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                        WEReference we) override;
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override;
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override;
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override;
    void WESetAlignment(int8_t alignment, WEReference we) override;
    OSErr WEGetOneAttribute(int32_t start, int32_t end, OSType tag, void* value, int32_t size,
                            WEReference we) override;
    // The alignment is one for the whole text.
    OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                            const void* values, bool* matches, bool* continuous, WEReference we) override;
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value, WEReference we) override;
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override;
    uint32_t WEGetFieldFlags(WEReference we) override;
    OSErr WEBuildFontTable(Handle dest, WEReference we) override;
    OSErr WEUpdateFontTable(Handle table, bool* changed) override;
    OSErr WEUpdateStyleScrap(Handle styles, Handle table) override;
    void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) override;
    void WEGetDestRect(LongRect* r, WEReference we) override;
    void WESetDestRect(const LongRect* r, WEReference we) override;
    void WEGetViewRect(LongRect* r, WEReference we) override;
    void WESetViewRect(const LongRect* r, WEReference we) override;
    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override;
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override;
    void WEInstallCrOnlyHook(WEReference we) override;
    void WEInstallTabHooks(WEReference we, int16_t tabwidth) override;
    void WEInstallScrollCallbackHook(WEReference we) override;
    void InstallPictureObject(WEReference we) override;
    void InstallTIFFObject(WEReference we) override;
    void InstallHyperlinkObjects(WEReference we) override;
    void InstallIotaObject(WEReference we) override;
    bool WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                       WEReference we) override;
    OSErr weinsert(const void* text, int32_t length, WEReference we) override;
    void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                     WEReference we) override;
    void SetDontWrapFlag(WEReference we, bool flag) override;
    void SetScrollBarFlag(WEReference we, bool flag) override;
    void SetAllowObjectsFlag(WEReference we, bool flag) override;
    void SetFieldMargins(const uint8_t* spot, WEReference we) override;

  private:
    // The helpers take the instance itself and not its reference number, so looking it up is the
    // caller's part. They work on offsets into the text, and have to keep the text, the styles and
    // the text handle in agreement.
    void replace(Instance& in, int32_t start, int32_t end, const std::string& text);
    void applystyle(Instance& in, int32_t start, int32_t end, int16_t mode, const WETextStyle& style);
    void applyscrap(Instance& in, int32_t start, int32_t end, Handle scrap);
    // Const, and it returns a copy: finding the style for typed text cannot alter the instance,
    // and changing the result does not reach it.
    WETextStyle typingstyle(const Instance& in, int32_t at) const;
    void synctext(Instance& in);
};

// A real text engine watched: every call goes to the engine it wraps, and the calls that change an
// instance are logged as the fake text engine logs them, so that a test of stored bytes runs against the
// real engine and still sees what the code under test asked of it. `failnew` makes the next instances
// fail to be made; the instances made through it are disposed with it.
class RecordingTextEngine : public TextEngineSeam {
  public:
    // Only a reference to the engine is held, so the engine must outlive this object, whose
    // destructor still needs it to dispose of the instances. The class derives from TextEngineSeam
    // and not from BlankTextEngine, so a call that was forgotten here cannot quietly get a blank
    // answer in place of the real one.
    explicit RecordingTextEngine(TextEngineSeam& engine) : inner(engine) {}
    ~RecordingTextEngine() override;
    // A copy would carry the same list of made instances, and both destructors would then dispose
    // of them.
    RecordingTextEngine(const RecordingTextEngine&) = delete;
    RecordingTextEngine& operator=(const RecordingTextEngine&) = delete;
    // Public, so a test can set up or inspect an instance directly on the engine without leaving
    // an entry in the log.
    TextEngineSeam& inner;
    Log log;
    bool failnew = false;

    // Without logging: a new instance holding the text in one style, its selection at the end; its
    // text, the style of a character (past the end: the style typed there), the selection's start and
    // the alignment (0 default, 1 centre, -1 right, -2 left, 2 full).
    WEReference make(const std::string& text, const WETextStyle& style);
    std::string textof(WEReference we);
    WETextStyle styleat(WEReference we, int32_t offset);
    int32_t selstart(WEReference we);
    int8_t alignment(WEReference we);

    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override;
    void WEDispose(WEReference we) override;
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override;
    void WESetPort(GrafPtr port, WEReference we) override;
    // The calls with their body in this class go straight through and leave no entry in the log.
    // To watch one of them, a test has to override it or look at the engine's state.
    void WEUpdate(RgnHandle region, WEReference we) override { inner.WEUpdate(region, we); }
    void WESetErase(bool erase, WEReference we) override { inner.WESetErase(erase, we); }
    int32_t WEGetTextLength(WEReference we) override { return inner.WEGetTextLength(we); }
    Handle WEGetText(WEReference we) override { return inner.WEGetText(we); }
    void WEGetSelection(int32_t* start, int32_t* end, WEReference we) override {
        inner.WEGetSelection(start, end, we);
    }
    void WESetSelection(int32_t start, int32_t end, WEReference we) override;
    OSErr WEDelete(WEReference we) override;
    OSErr WEInsert(const void* text, int32_t length, WEReference we) override;
    OSErr WEUseText(Handle text, WEReference we) override;
    OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                uint32_t options, int32_t flavourcount, const OSType* flavours, const Handle* data,
                WEReference we) override;
    void WECalText(WEReference we) override;
    void WEResetModCount(WEReference we) override;
    int32_t WEGetModCount(WEReference we) override { return inner.WEGetModCount(we); }
    uint32_t WEGetExtraFlags(WEReference we) override { return inner.WEGetExtraFlags(we); }
    OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle other,
                      WEReference we) override {
        return inner.WECopyRange(start, end, text, styles, other, we);
    }
    OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                        WEReference we) override;
    bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) override {
        return inner.WEContinuousStyle(mode, style, we);
    }
    OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) override;
    OSErr WEUseStyleScrap(Handle styles, WEReference we) override;
    void WESetAlignment(int8_t alignment, WEReference we) override;
    OSErr WEGetOneAttribute(int32_t start, int32_t end, OSType tag, void* value, int32_t size,
                            WEReference we) override {
        return inner.WEGetOneAttribute(start, end, tag, value, size, we);
    }
    OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                            const void* values, bool* matches, bool* continuous, WEReference we) override {
        return inner.WEMatchAttributes(start, end, tag, size, count, values, matches, continuous, we);
    }
    // Forwarded without an entry although it changes the instance, so a test checks its effect by
    // reading the attribute back.
    OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                            WEReference we) override {
        return inner.WESetOneAttribute(start, end, tag, value, size, we);
    }
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value, WEReference we) override;
    bool WEGetNullStyle(WETextStyle* style, WEReference we) override {
        return inner.WEGetNullStyle(style, we);
    }
    uint32_t WEGetFieldFlags(WEReference we) override { return inner.WEGetFieldFlags(we); }
    OSErr WEBuildFontTable(Handle dest, WEReference we) override { return inner.WEBuildFontTable(dest, we); }
    OSErr WEUpdateFontTable(Handle table, bool* changed) override;
    OSErr WEUpdateStyleScrap(Handle styles, Handle table) override;
    void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) override {
        inner.myFetchFontInfo(font, size, face, info);
    }
    void WEGetDestRect(LongRect* r, WEReference we) override { inner.WEGetDestRect(r, we); }
    void WESetDestRect(const LongRect* r, WEReference we) override;
    void WEGetViewRect(LongRect* r, WEReference we) override { inner.WEGetViewRect(r, we); }
    void WESetViewRect(const LongRect* r, WEReference we) override { inner.WESetViewRect(r, we); }
    void WESetViewRgn(const Rect* r, WEReference we) override { inner.WESetViewRgn(r, we); }
    GrafPtr WEGetPort(WEReference we) override { return inner.WEGetPort(we); }
    OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) override {
        return inner.WESetUserInfo(tag, value, we);
    }
    OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) override {
        return inner.WEGetUserInfo(tag, value, we);
    }
    void WEInstallCrOnlyHook(WEReference we) override;
    void WEInstallTabHooks(WEReference we, int16_t tabwidth) override;
    void WEInstallScrollCallbackHook(WEReference we) override;
    void InstallPictureObject(WEReference we) override;
    void InstallTIFFObject(WEReference we) override;
    void InstallHyperlinkObjects(WEReference we) override;
    void InstallIotaObject(WEReference we) override;
    bool WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                       WEReference we) override {
        return inner.WEGetObjectAt(position, type, data, offset, we);
    }
    OSErr weinsert(const void* text, int32_t length, WEReference we) override;
    void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                     WEReference we) override;
    void SetDontWrapFlag(WEReference we, bool flag) override;
    void SetScrollBarFlag(WEReference we, bool flag) override;
    void SetAllowObjectsFlag(WEReference we, bool flag) override;
    void SetFieldMargins(const uint8_t* spot, WEReference we) override;
    int32_t WECountLines(WEReference we) override { return inner.WECountLines(we); }
    int16_t WEGetLineLevel(int32_t line, WEReference we) override { return inner.WEGetLineLevel(line, we); }
    void WESetLineLevel(int32_t line, int16_t level, WEReference we) override {
        inner.WESetLineLevel(line, level, we);
    }
    int16_t WEGetAutoIndentSize(WEReference we) override { return inner.WEGetAutoIndentSize(we); }
    bool WEIsTwoByte(WEReference we) override { return inner.WEIsTwoByte(we); }
    void WEInvalidateView(WEReference we) override { inner.WEInvalidateView(we); }
    void WEGetPoint(int32_t offset, int16_t direction, LongPt* where, int16_t* lineheight,
                    WEReference we) override {
        inner.WEGetPoint(offset, direction, where, lineheight, we);
    }
    int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) override {
        return inner.WEGetOffset(where, edge, we);
    }
    void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) override {
        inner.WEGetLineRange(line, start, end, we);
    }
    int16_t WEGetUndoInfo(bool* redo, WEReference we) override { return inner.WEGetUndoInfo(redo, we); }
    // No entry is made here, whereas FakeTextEngine logs this call, so an expectation of
    // "WEClearUndo 1" holds only with the fake.
    void WEClearUndo(WEReference we) override { inner.WEClearUndo(we); }
    int16_t mousechunk(int16_t form, Handle* text) override { return inner.mousechunk(form, text); }
    void WEKey(uint16_t key, uint16_t modifiers, WEReference we) override { inner.WEKey(key, modifiers, we); }
    void WEClick(Point where, uint16_t modifiers, uint32_t clicktime, WEReference we) override {
        inner.WEClick(where, modifiers, clicktime, we);
    }
    void WEActivate(WEReference we) override { inner.WEActivate(we); }
    void WEDeactivate(WEReference we) override { inner.WEDeactivate(we); }
    bool WEIsActive(WEReference we) override { return inner.WEIsActive(we); }
    void WEIdle(WEReference we) override { inner.WEIdle(we); }
    void removeinputhandlers() override { inner.removeinputhandlers(); }
    void installinputhandlers() override { inner.installinputhandlers(); }

  private:
    // The references that the destructor has to dispose of. One that is disposed of earlier must
    // leave the list, or the destructor would hand the engine a reference that is no longer live.
    std::vector<WEReference> made;
};

// Most state is in public members: a test sets them directly, and the getters return them when
// asked. Calls that are not overridden stay blank, so currentwindowrecord and topwindowrecord
// answer nullptr even when records is filled, and Button is false even while mousedown is set.
class FakeWindow : public BlankWindow {
  public:
    Log log;
    // Not 0, so a port is set from the start, yet GetWindowFromPort finds no window for it because
    // it is below the range of window ports.
    GrafPtr port = 1;
    WindowRef cardwindow = 0;
    // Correctly paired calls bring this back to 0. Two disables and one enable leave 1, which
    // shows a test that updates were left switched off.
    int32_t disabled = 0;  // DisableScreenUpdates less EnableScreenUpdates
    int32_t penhidden = 0;
    int16_t font = 0, size = 12;
    uint8_t face = 0;
    RGBColor fore{};
    // Serves lookups in both directions, from id to name and from name to id. Fonts 0 and 1 match
    // the defaults of sysfont and appfont; a test that sets those to other ids should add the
    // names here.
    std::map<int16_t, std::string> fonts{{0, "System"}, {1, "Application"}, {3, "Geneva"}, {21, "Palatino"}};
    int16_t charwidth = 11;
    // Windows: their kind, visibility, buffering and properties.
    std::map<WindowRef, int16_t> kinds;
    std::map<WindowRef, bool> visible;
    std::map<GrafPtr, bool> buffered;
    // The creator is part of the key, so the same tag under two creators gives two properties of a
    // window.
    std::map<std::string, std::string> properties;  // "window/creator/tag" -> bytes
    // Destroying the map does not free the regions that its handles refer to; they need releasing
    // separately, which is work for the destructor.
    std::map<GrafPtr, RgnHandle> dirty;
    bool mousedown = false;
    // Time moves only when a test changes this, so a wait for time to pass needs something that
    // raises it during the loop.
    uint64_t now = 1000;
    // The window table's records.
    std::vector<WindRecord> records;

    ~FakeWindow() override;
    GrafPtr GetPort() override { return port; }
    void SetPort(GrafPtr p) override;
    // The port of a window is its number plus 100, so window 5 has port 105; window 0 has no port
    // and must not become 100.
    GrafPtr GetWindowPort(WindowRef window) override { return window ? window + 100 : 0; }
    // The reverse of GetWindowPort, for ports 101 to 199 only: 105 gives window 5, while 100 and
    // 200 give 0. Test windows therefore have to be numbered 1 to 99; window 150 would get port
    // 250, which does not lead back to it.
    WindowRef GetWindowFromPort(GrafPtr p) override { return p > 100 && p < 200 ? p - 100 : 0; }
    WindowRef currentcardwindow() override { return cardwindow; }
    // The pointer goes into the vector, so adding to records may move the storage and leave it
    // dangling. Tests should fill the table before the code under test takes a record.
    const WindRecord* windowrecord(int16_t index) override {
        return index >= 0 && size_t(index) < records.size() ? &records[size_t(index)] : nullptr;
    }
    int16_t windowcount() override { return int16_t(records.size()); }
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override;
    void DisableScreenUpdates() override;
    void EnableScreenUpdates() override;
    void HidePen() override;
    void ShowPen() override;
    void PenNormal() override;
    void InvalWindowRect(WindowRef window, const Rect* r) override;
    void TextFont(int16_t f) override;
    void TextSize(int16_t s) override;
    void TextFace(uint8_t f) override;
    void GetPortTextStyle(int16_t* f, int16_t* s, uint8_t* fc) override;
    void GetForeColor(RGBColor* c) override { *c = fore; }
    void RGBForeColor(const RGBColor* c) override;
    void GetFontName(int16_t id, StringPtr name) override;
    bool GetFNum(ConstStr255Param name, int16_t* id) override;
    int16_t CharWidthIn(uint8_t c, int16_t f, int16_t s, uint8_t fc) override;
    int16_t sysfont = 0, appfont = 1;
    int16_t GetSysFont() override { return sysfont; }
    int16_t GetAppFont() override { return appfont; }
    // A window the test has not mentioned reads as hidden, and the lookup adds it to the map.
    // GetWindowKind and QDIsPortBuffered work in the same way, with 0 and false as their defaults.
    bool IsWindowVisible(WindowRef window) override { return visible[window]; }
    int16_t GetWindowKind(WindowRef window) override { return kinds[window]; }
    OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               void* buffer) override;
    OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               const void* buffer) override;
    // Nothing in this getter lets the button go: once mousedown is true, a tracking loop runs on
    // until some override or callback of the test clears it.
    bool StillDown() override { return mousedown; }
    bool WaitMouseUp() override { return StillDown(); }
    bool QDIsPortBuffered(GrafPtr p) override { return buffered[p]; }
    void QDFlushPortBuffer(GrafPtr p, RgnHandle region) override;
    void QDGetDirtyRegion(GrafPtr p, RgnHandle region) override;
    void QDSetDirtyRegion(GrafPtr p, RgnHandle region) override;
    uint64_t UpTime() override { return now; }
};

class FakeField : public BlankField {
  public:
    Log log;
    bool isedited = false;
    int16_t putdownresult = 0;
    // Equal rectangles stand for a field whose text is not scrolled. A test of scrolling gives the
    // two different positions.
    LongRect dest{10, 20, 110, 220}, view{10, 20, 110, 220};
    // Borrowed, not owned, so the engine has to outlive its use here. FakeSeams declares its text
    // engine before its field, so pointing this at that engine meets the rule.
    FakeTextEngine* engine = nullptr;  // when set, putdownspotwerec 1 disposes the spot's instance there

    bool readisfield(const ObjectDescriptor* desc) override;
    int16_t putdownfield() override;
    void putdownspotwerec(uint8_t* spot, int16_t flag) override;
    void drawread(const ObjectDescriptor* desc) override;
    void drawput(const ObjectDescriptor* desc) override;
    void ldestview(const uint8_t* spot, LongRect* d, LongRect* v) override;
    void recalcfldscroll(Handle spots, int16_t index, WEReference we) override;
    void resyncwerects(uint8_t* spot) override;
    void writeobj(ObjectDescriptor* desc) override;
    void setdirtyflag(int16_t flag) override;
    // User properties over the list's 12-byte entries (name key, name, value), keys from getkey.
    int16_t lowdefineprop(Handle* list, ConstStr255Param name) override;
    int16_t lowundefineprop(Handle* list, ConstStr255Param name) override;
};

// Adds a log to four calls that act on a list or a control. The questions keep their blank
// answers, so the list still has no rows, columns or selection, and a test that needs cells must
// derive further.
class FakeList : public BlankList {
  public:
    Log log;
    void forcelistload(uint8_t* spot, int16_t flag) override;
    void scrolltostored(uint8_t* spot) override;
    void SetControlValue(ControlRef control, int16_t value) override;
    void HiliteControl(ControlRef control, int16_t part) override;
};

// Text-edit records (a dialog's text item and hidden records) as text and a selection.
struct TERecord {
    std::string text;
    int32_t selstart = 0, selend = 0;
    bool disposed = false;
    // Kept apart from the text so that a test can check, once the record is gone, what it still
    // held at that moment, for instance that it had been emptied first.
    std::string atdispose;  // the text the record held when it was disposed
};

class FakeMessageBox : public BlankMessageBox {
  public:
    Log log;
    int16_t sendresult = 0;
    std::map<TEHandle, TERecord> records;
    // Records count from 1, because a TEHandle of 0 means that there is none.
    TEHandle nextte = 1;
    // It stays 0 until a test puts a record here, for instance one from make(); GetDialogTextEdit
    // then gives that record for any dialog.
    TEHandle dialogitem = 0;  // the dialog's focused text item
    // Independent of dialogitem: the dialog reports item 1 as focused even while there is no text
    // record for it. A test of a dialog without a text item has to set both.
    int16_t focus = 1;
    std::string clipboard;  // the system clipboard's 'TEXT' ("" when it has none)
    // Separate from the clipboard, as in the Toolbox: TEFromScrap brings the clipboard's text over
    // to this scrap, and TEPaste takes its text from here. Code that pastes without fetching first
    // would insert whatever the scrap held before.
    std::string scrap;      // the text-edit scrap
    // A send may run a handler that puts again; this is called inside cardsend when set.
    int16_t (*onsend)(void* context) = nullptr;
    // Given to onsend as its argument, because a plain function pointer cannot capture the test's
    // state. Whatever it points at has to stay alive for as long as sends can happen.
    void* sendcontext = nullptr;

    TEHandle make(const std::string& text);
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) override;
    // An offset keeps the windows of dialogs apart from a test's small window numbers: dialog 2
    // has window 502. Unlike on the blank seam the answer for dialog 0 is not 0 but 500.
    WindowRef GetDialogWindow(DialogRef dialog) override { return dialog + 500; }
    void dlogcursor(DialogRef dialog) override;
    void setdefault(DialogRef dialog) override;
    void flashdefault(DialogRef dialog) override;
    void BeginUpdate(WindowRef window) override;
    void EndUpdate(WindowRef window) override;
    void DrawDialog(DialogRef dialog) override;
    int16_t GetDialogKeyboardFocusItem(DialogRef dialog) override { return focus; }
    TEHandle GetDialogTextEdit(DialogRef dialog) override { return dialogitem; }
    TEHandle TENew() override;
    void TEDispose(TEHandle te) override;
    void TEGetSelection(TEHandle te, int32_t* start, int32_t* end) override;
    void TESetSelect(int32_t start, int32_t end, TEHandle te) override;
    void TEKey(uint8_t c, TEHandle te) override;
    void TEPaste(TEHandle te) override;
    void TESetText(const void* text, int32_t length, TEHandle te) override;
    int32_t TEGetTextLength(TEHandle te) override;
    Handle TEGetText(TEHandle te) override;
    OSErr TEFromScrap() override;
    int32_t ScrapHasFlavor(OSType flavour) override;
    void TVBeep(int16_t length) override;

  private:
    // TEGetText has to give out a Handle, while a TERecord keeps its characters in a string, so
    // the handles are held here under the same key as the records.
    std::map<TEHandle, Handle> texthandles;
};

// Installs all fakes; the destructor restores the seams installed before.
struct FakeSeams {
    // The fakes are public so that a test can prepare their state and read their logs. They are
    // members of this object, so a pointer to one of them must not be used after it is destroyed.
    FakeTextEngine te;
    FakeWindow window;
    FakeField field;
    FakeList list;
    FakeMessageBox msg;
    // When this body starts, the five fakes and the keeper are already built, so no seam can be
    // pointed at a fake that does not yet exist. Nested objects have to be destroyed in reverse
    // order, as scopes do by themselves; otherwise the one that goes last could put back seams
    // whose fakes are gone.
    FakeSeams();
    ~FakeSeams();
    // The installed seams point at this object's own members. A copy would hold fakes that nobody
    // calls, and a second keeper that restores the seams once more.
    FakeSeams(const FakeSeams&) = delete;
    FakeSeams& operator=(const FakeSeams&) = delete;

  private:
    KeepState<Seams> keep;  // last, so that the seams are put back before the fakes they point at go
};

}  // namespace fakes
