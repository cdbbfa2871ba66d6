// The seams' not-available implementations: what answers for a service until its subsystem gives its
// own. Each gives every call of its seam. Where the service with nothing in it has a right answer, that
// is the answer (no field is open, the clipboards are empty and named "empty", no sound plays, the
// recognizer is off, the headless machine has one display of 1024 by 768); an operation that would
// need the service to do something answers the service's "not available yet" error (the
// kErr...NotAvailable rows of the error table) where its call can answer one, and does nothing where it
// cannot.
//
// The seams' accessors answer these while mainglobals.seams holds no implementation; the player
// installs the ones of the services that have no subsystem yet (lists, clipboards, media), and the
// partial implementations of the other services derive from them for the calls they do not serve yet.
// Main thread only.
#pragma once
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/OsServicesSeam.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <cstdint>
#include <string>

// What stored records and texts answer by themselves, for the not-available services and the tests'
// blank ones alike: a field spot's stored scroll (0 without a spot; a negative offset is stored as 0);
// whether a spot is a text or scrolling field that takes objects, a scrolling field, or a version-4
// button; whether a text is a path (it holds a ':') and whether a path has a part of 32 characters or
// more.
int32_t storedfieldscroll(const uint8_t* spot);
void storefieldscroll(uint8_t* spot, int32_t offset);
bool spottakesobjects(const uint8_t* spot);
bool spotscrolls(const uint8_t* spot);
bool spotisversion4(const uint8_t* spot);
bool handleispath(Handle text);
bool pathhaslongpart(const char* text);

// No instance can be made: the calls on one answer kErrTextEngineNotAvailable, or nothing and empty.
class PendingTextEngine : public TextEngineSeam {
  public:
    OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) override;
    void WEDispose(WEReference we) override;
    int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) override;
    void WESetPort(GrafPtr port, WEReference we) override;
    void WEUpdate(RgnHandle region, WEReference we) override;
    void WESetErase(bool erase, WEReference we) override;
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
    int32_t WEGetModCount(WEReference we) override;
    uint32_t WEGetExtraFlags(WEReference we) override;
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
    OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                            const void* values, bool* matches, bool* continuous, WEReference we) override;
    OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value, WEReference we) override;
    OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                            WEReference we) override;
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
    void WESetViewRgn(const Rect* r, WEReference we) override;
    GrafPtr WEGetPort(WEReference we) override;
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
    int32_t WECountLines(WEReference we) override;
    int16_t WEGetLineLevel(int32_t line, WEReference we) override;
    void WESetLineLevel(int32_t line, int16_t level, WEReference we) override;
    int16_t WEGetAutoIndentSize(WEReference we) override;
    bool WEIsTwoByte(WEReference we) override;
    void WEInvalidateView(WEReference we) override;
    void WEGetPoint(int32_t offset, int16_t direction, LongPt* where, int16_t* lineheight,
                    WEReference we) override;
    int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) override;
    void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) override;
    int16_t WEGetUndoInfo(bool* redo, WEReference we) override;
    void WEClearUndo(WEReference we) override;
    int16_t mousechunk(int16_t form, Handle* text) override;
    void WEKey(uint16_t key, uint16_t modifiers, WEReference we) override;
    void WEClick(Point where, uint16_t modifiers, uint32_t clicktime, WEReference we) override;
    void WEActivate(WEReference we) override;
    void WEDeactivate(WEReference we) override;
    bool WEIsActive(WEReference we) override;
    void WEIdle(WEReference we) override;
    void removeinputhandlers() override {}
    void installinputhandlers() override {}
};

// No window, no port and no font, the headless machine's mouse, keys and one display; drawing calls do
// nothing, setting a window property and the display fade answer kErrWindowsNotAvailable.
class PendingWindows : public WindowSeam {
  public:
    GrafPtr GetPort() override;
    void SetPort(GrafPtr port) override;
    GrafPtr GetWindowPort(WindowRef window) override;
    WindowRef GetWindowFromPort(GrafPtr port) override;
    WindowRef currentcardwindow() override;
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override;
    void putwind(WindowRef window, const WindRecord* record) override;
    bool IsValidWindowPtr(WindowRef window) override;
    const WindRecord* currentwindowrecord() override;
    const WindRecord* topwindowrecord() override;
    const WindRecord* windowrecord(int16_t index) override;
    int16_t windowcount() override;
    bool IsWindowHilited(WindowRef window) override;
    bool IsRootControlActive(WindowRef window) override;
    bool IsMetalWindow(WindowRef window) override;
    void getinterior(WindowRef window, Rect* r) override;
    void GetWindowStructureWidths(WindowRef window, Rect* widths) override;
    void ActivatePalette(WindowRef window) override;
    void SetScreenColors(Handle ctab) override;
    int16_t windowstylecode(WindowRef window) override;
    void windowtranslucency(WindowRef window, int16_t* percent, bool* usesopacity) override;
    float GetWindowAlpha(WindowRef window) override;
    void SetWindowAlpha(WindowRef window, float alpha) override;
    bool mouseinstructure(WindowRef window) override;
    WindowRef windowundermouse() override;
    bool inbackground() override;
    void ShowFloatingWindows() override;
    void HideFloatingWindows() override;
    void DisableScreenUpdates() override;
    void EnableScreenUpdates() override;
    void HidePen() override;
    void ShowPen() override;
    void PenNormal() override;
    void InvalWindowRect(WindowRef window, const Rect* r) override;
    void TextFont(int16_t font) override;
    void TextSize(int16_t size) override;
    void TextFace(uint8_t face) override;
    void GetPortTextStyle(int16_t* font, int16_t* size, uint8_t* face) override;
    void GetForeColor(RGBColor* c) override;
    void RGBForeColor(const RGBColor* c) override;
    void GetFontName(int16_t font, StringPtr name) override;
    bool GetFNum(ConstStr255Param name, int16_t* font) override;
    int16_t GetSysFont() override;
    int16_t GetAppFont() override;
    int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face) override;
    bool IsWindowVisible(WindowRef window) override;
    int16_t GetWindowKind(WindowRef window) override;
    OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               void* buffer) override;
    OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                               const void* buffer) override;
    bool StillDown() override;
    bool WaitMouseUp() override;
    bool QDIsPortBuffered(GrafPtr port) override;
    void QDFlushPortBuffer(GrafPtr port, RgnHandle region) override;
    void QDGetDirtyRegion(GrafPtr port, RgnHandle region) override;
    void QDSetDirtyRegion(GrafPtr port, RgnHandle region) override;
    uint64_t UpTime() override;
    int32_t CGAcquireDisplayFadeReservation(float seconds, uint32_t* token) override;
    int32_t CGDisplayFade(uint32_t token, float seconds, float start, float end, float red, float green,
                          float blue) override;
    int32_t CGCaptureAllDisplays() override;
    int32_t CGReleaseAllDisplays() override;
    int32_t CGReleaseDisplayFadeReservation(uint32_t token) override;
    bool Button() override;
    void GetMouse(Point* where) override;
    uint32_t GetCurrentKeyModifiers() override;
    uint32_t GetDblTime() override;
    bool takemousedown(Point* where) override;
    void flushmousedowns() override;
    void flushevents() override;
    void GlobalToLocal(GrafPtr port, Point* p) override;
    int16_t devicecount() override;
    bool devicebounds(int16_t n, Rect* bounds) override;
    int16_t greatestareadevice(WindowRef window) override;
};

// No live list is ever loaded and no control exists; reading a control's property answers
// kErrListsNotAvailable.
class PendingLists : public ListSeam {
  public:
    void forcelistload(uint8_t* spot, int16_t flag) override;
    void scrolltostored(uint8_t* spot) override;
    bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) override;
    bool IsValidControlHandle(ControlRef control) override;
    OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size,
                                void* buffer) override;
    void SetControlValue(ControlRef control, int16_t value) override;
    void HiliteControl(ControlRef control, int16_t part) override;
    void listsize(uint32_t list, int32_t* rows, int32_t* columns) override;
    void listcellsize(uint32_t list, int16_t* width, int16_t* height) override;
    bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t list) override;
    void LSetSelect(bool on, int32_t v, int32_t h, uint32_t list) override;
    uint8_t listselflags(uint32_t list) override;
    void setlistselflags(uint32_t list, uint8_t flags) override;
};

// No menus, dialogs or text-edit records: a send answers kErrDialogsNotAvailable, a new record is none,
// loading the scrap answers the error; the system clipboard has no flavour and the alert sound is silent.
class PendingMessageBox : public MessageBoxSeam {
  public:
    int16_t menulinecount() override;
    const MenuLine* menulineat(int16_t i) override;
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) override;
    WindowRef GetDialogWindow(DialogRef dialog) override;
    void dlogcursor(DialogRef dialog) override;
    void setdefault(DialogRef dialog) override;
    void flashdefault(DialogRef dialog) override;
    void BeginUpdate(WindowRef window) override;
    void EndUpdate(WindowRef window) override;
    void DrawDialog(DialogRef dialog) override;
    int16_t GetDialogKeyboardFocusItem(DialogRef dialog) override;
    TEHandle GetDialogTextEdit(DialogRef dialog) override;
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
};

// No field is open for editing and fields have no text rectangles; the scroll is the record's word;
// the spot tests answer from the spot's style and flags; releasing a descriptor and the dirty flag do
// nothing; defining a user property answers kErrFieldsNotAvailable.
class PendingFields : public FieldSeam {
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
    bool readisfield(const ObjectDescriptor* desc) override;
    int16_t putdownfield() override;
    int16_t putupfield(WindowRef window, Handle list, int16_t index) override;
    void putdownspotwerec(uint8_t* spot, int16_t flag) override;
    void putdownallwerecs() override {}
    int32_t getfieldscroll(const uint8_t* spot) override;
    void setfieldscroll(uint8_t* spot, int32_t offset) override;
    void drawread(const ObjectDescriptor* desc) override;
    void drawput(const ObjectDescriptor* desc) override;
    void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) override;
    void recalcfldscroll(Handle spots, int16_t index, WEReference we) override;
    void resyncwerects(uint8_t* spot) override;
    void fldmargins(const uint8_t* spot, Rect* margins) override;
    void writeobj(ObjectDescriptor* desc) override;
    bool allowsobjects(const uint8_t* spot) override;
    bool fieldisreadonly(const uint8_t* spot) override;
    bool fieldismonostyle(const uint8_t* spot) override;
    bool fieldcanscroll(const uint8_t* spot) override;
    bool isversion4spot(const uint8_t* spot) override;
    void setdirtyflag(int16_t flag) override;
    int16_t lowdefineprop(Handle* list, ConstStr255Param name) override;
    int16_t lowundefineprop(Handle* list, ConstStr255Param name) override;
};

// Telling a path from a name works; nothing is a file that can be found: splitting a path answers
// kErrFilesNotAvailable, the finders answer false, no file is open and no folder is recorded.
class PendingFiles : public FileSeam {
  public:
    bool handispath(Handle text) override;
    void resolvepath(Handle path) override;
    int16_t decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) override;
    bool findfile(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                  OSType creator) override;
    bool shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                       OSType creator) override;
    bool pathHasLongComponent(const char* text) override;
    void addir(int16_t vrefnum, int32_t dirid) override;
    bool listUserFiles(Handle* list) override;
};

// The clipboards are in-process and empty ("empty", no text, no spots, no flavours); loading them from
// the system clipboard answers kErrClipboardNotAvailable.
class PendingClipboard : public ClipboardSeam {
  public:
    void clipname(StringPtr name) override;
    int16_t cliptext(Handle* out) override;
    int16_t cliprtf(Handle* out) override;
    int16_t cardclip(Handle* out) override;
    int16_t clipobject(int32_t n, Handle* out) override;
    int16_t clipflavor(int32_t n, Handle* out) override;
    int16_t clipflavors(Handle* out) override;
    int32_t clipobjectcount() override;
    int32_t clipflavorcount() override;
    uint32_t scrapreference() override;
    void killall() override;
    int16_t readesk() override;
    int16_t ClearCurrentScrap() override;
    int16_t PutScrapFlavor(OSType flavour, const void* data, int32_t size) override;
    int16_t GetScrapFlavor(OSType flavour, Handle* out) override;
    void writedesk(const WindRecord*) override {}
};

// Nothing plays (no movie opens, "done", no movie time; play answers kErrMediaNotAvailable), nothing is
// spoken, and speech recognition is off: it cannot be opened, has no phrases, and listening answers
// kErrMediaNotAvailable, as does setting the phrases.
class PendingMedia : public MediaSeam {
  public:
    void soundname(StringPtr name) override;
    void getmoovfileplaytime(StringPtr text) override;
    void getrecogstate(StringPtr text) override;
    int16_t play(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) override;
    int16_t soundisplaying() override { return 0; }
    void checksound(uint32_t) override {}
    void checkspeech() override {}
    int16_t initspeechrecog() override { return 0; }
    int16_t closespeechrecog() override { return 0; }
    int16_t setphrases(fred* value) override;
    void buildphrases(Handle* out) override;
    int16_t comlisten(HierSlot*, Atom*, const uint8_t*) override { return kErrMediaNotAvailable; }
    // No movie is ever open: no event is taken, nothing is drawn or closed.
    int16_t checkmovies(const EventRecord*) override { return 0; }
    void updatemovies(WindowRef) override {}
    void dumpmoovs(WindowRef, int16_t) override {}
    void showhidecontrollers(int16_t) override {}
    int16_t moviesplaying() override { return 0; }
    int16_t movieunder(Point) override { return kNoMovieUnder; }
};

// The message item of the list on standard error, its "^0" replaced by the parameter (empty without one):
// how a dialog seam without a screen shows a message.
void printmessageitem(int16_t list, int16_t item, ConstStr255Param param);

// Choosing a project file and every other dialog answer kErrDialogsNotAvailable; a message alert is
// written to standard error.
class PendingDialogs : public DialogSeam {
  public:
    int16_t myNavGetProjectDialogReply(const std::string& prompt, std::string* path) override;
    int16_t myNavPutProjectDialogReply(const std::string& prompt, const std::string& name,
                                       std::string* path) override;
    void domessage(int16_t list, int16_t item, ConstStr255Param param) override;
    int16_t buttondialog(const ButtonDialog& dialog, int16_t* item) override;
    int16_t askdialog(const AskDialog& dialog, int16_t* item, std::string* answer) override;
    int16_t choose(const Chooser& chooser, std::string* path) override;
};

// Without the drawing a spot's extent is its bounds, a re-fit writes only the new bounds, an arc's box
// is its oval, deselecting clears the select words, nothing is hit, a spot has no outline (a nil region), and
// the other calls do nothing.
class PendingDrawing : public DrawSeam {
  public:
    void calcspot(Handle list, int16_t index, Rect* out) override;
    void mapspot(Handle list, int16_t index, Rect* newrect, int16_t scale) override;
    void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) override;
    RgnHandle spotregion(const uint8_t* spot) override;
    int16_t spothit(Handle spots, int16_t index, Point p) override;
    void selone(Handle list, int16_t index) override;
    void hilitespot(Handle list, int16_t mode, int16_t paint) override;
    void paintknobs(const WindRecord* record, Handle list, int16_t index) override;
    int16_t lowflush(const ObjectDescriptor* desc, bool all) override;
    void pdqclean(Handle list) override;
    void remapcolors(Handle spots, int16_t first, int16_t end, Handle from, Handle to) override;
    void draweffect(int16_t grow, RgnHandle area) override;
    void drawedit(const WindRecord* record, const Rect* area) override;
    void resetwindow(const WindRecord* record) override;
    void limitwindowrect(const WindRecord* record, Rect* rect) override;
    void movewindow(const WindRecord* record, const Rect* rect) override;
    void showwindow(const WindRecord* record, int16_t show) override;
    void setcontrolidleall() override;
    int16_t rebuildwindow(const WindRecord* record, int16_t restyled) override;
    int16_t applyclut(ObjectDescriptor* desc, int32_t id) override;
    int16_t listmode(uint8_t* spot, bool on, int16_t style) override;
    bool controlwidth(const ObjectDescriptor* desc, int16_t* width) override;
    int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds) override;
    void calgraphrect() override {}
    void draweditall() override {}
    void checkpalettealpha() override {}
    void fitwindows() override {}
    int16_t setoffscreensize(const Rect* r) override;
    int16_t changeoffscreendepth(int16_t depth) override;
    void cleartooltip() override {}
    void objectcursor(int16_t atom) override {}
};

// The one not-available implementation of each seam.
TextEngineSeam& pendingtextengine();
WindowSeam& pendingwindows();
ListSeam& pendinglists();
MessageBoxSeam& pendingmessagebox();
FieldSeam& pendingfields();
FileSeam& pendingfiles();
// No drag can be made or received: no items, no movement, kErrDragNotAvailable for the rest.
class PendingDrags : public DragSeam {
  public:
    int16_t CountDragItems(DragRef drag, uint16_t* count) override;
    int16_t GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item) override;
    int16_t GetFlavorData(DragRef drag, DragItemRef item, OSType flavour, Handle data) override;
    int16_t GetDragModifiers(DragRef drag, uint16_t* modifiers, uint16_t* mouseDown,
                             uint16_t* mouseUp) override;
    int16_t GetDragMouse(DragRef drag, Point* mouse) override;
    int16_t GetDragAttributes(DragRef drag, uint32_t* attributes) override;
    bool DraggedToTrash(DragRef drag) override;
    bool WaitMouseMoved(Point start) override;
    int16_t TrackDrag(DragItemRef item, const OSType* flavours, int32_t count, DragSendProc send,
                      RgnHandle outline, GWorldPtr image, RgnHandle imagergn, Point start, uint16_t modifiers,
                      DragRef* drag) override;
    void DisposeDrag(DragRef drag) override;
    int16_t ShowDragHilite(DragRef drag, RgnHandle region, bool inside) override;
    int16_t HideDragHilite(DragRef drag) override;
    bool pick(ObjectDescriptor*, int16_t) override { return false; }
};

ClipboardSeam& pendingclipboard();
MediaSeam& pendingmedia();

// No project has externals: a table is an empty handle, no message finds an external, loading one from
// disk does nothing, there is nothing to unload, and no event is registered or posted.
class PendingExternals : public ExternalsSeam {
  public:
    void xinit(ProjectContext* ctx) override;
    void xdump(ProjectContext* ctx) override;
    int16_t xlookup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* handled,
                    fred* result) override;
    int16_t xload(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) override;
    void idle() override;
    int16_t sendxrtnevent(uint32_t target, int32_t code, void* data) override;
    void sendxrtnposted() override;
};
ExternalsSeam& pendingexternals();
// Nothing prints: a request and an open answer kErrPrintingNotAvailable, and no job is open to close.
class PendingPrinting : public PrintSeam {
  public:
    int16_t printjob(const PrintRequest* request) override;
    int16_t openprintjob(int16_t destination, const std::string& path) override;
    int16_t closeprintjob() override;
};
PrintSeam& pendingprinting();
// No menu bar is built or drawn, and none or the message box window shows or hides; deleting a menu
// releases its descriptor and answers kErrDialogsNotAvailable.
class PendingMenuBar : public MenuBarSeam {
  public:
    void buildmenubar() override {}
    void drawmenubar() override {}
    void updatefontmenu() override {}
    void rebuildfontmenu(const char*, const char*) override {}
    void showmenu() override {}
    void hidemenu() override {}
    void showmes() override {}
    void hidemes() override {}
    int16_t menuclear(ObjectDescriptor* desc) override;
    void killprojmenus(ProjectContext*) override {}
    void menuchanged(const MenuLine*) override {}
    int16_t setmenuglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars,
                          int16_t prop) override;
};
MenuBarSeam& pendingmenubar();
// No window: going, opening, saving, reverting, zooming and quitting answer kErrWindowsNotAvailable;
// nothing is closed (0) or placed.
class PendingWindowCommands : public WindowCommandSeam {
  public:
    int16_t gotowindow(CardForm* form) override;
    int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden) override;
    int16_t save(int16_t form) override;
    int16_t revert() override;
    int16_t shutdown(int16_t withplace) override;
    int16_t closewindowof(WindowRef) override { return 0; }
    int16_t closeproject(ProjectContext*) override { return 0; }
    int16_t zoom(WindowRef window) override;
    void placed(WindowRef) override {}
    void autosize(const WindRecord*, int16_t) override {}
};
WindowCommandSeam& pendingwindowcommands();
// No other program's events, no send to a program (kErrNotBuiltYet), no dial port.
class PendingOsServices : public OsServicesSeam {
  public:
    int16_t doapplevent(const EventRecord*) override { return 0; }
    int16_t sendae(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                   const std::string& message, const Atom* first, bool file) override;
    void checkdialing(int16_t, uint32_t) override {}
};
OsServicesSeam& pendingosservices();
DialogSeam& pendingdialogs();
DrawSeam& pendingdrawing();
DragSeam& pendingdrags();
