// The styled-text engine: the instance record `WERec` and the tables that hang from it, the style,
// ruler and run records the whole engine exchanges, the status and feature words, the hook
// kinds, and the engine's routines (public ones `WE…`, internal ones `_WE…`).
//
// An instance is a handle (a `WEReference`, the 32-bit id of the handle) to a cleared `WERec` block;
// its tables are handles of fixed-size entries: the text (one byte a character code unit), the lines,
// the styles, the style runs, the rulers, the paragraph runs, the user information and the embedded
// objects. The records here are the engine's own in memory (a pointer-sized hook slot is the size of a
// pointer); only the flavours it reads and writes have stored layouts. The `WERec` block is never
// resized, so a pointer to it stays valid for the instance's life; a pointer into a table is taken
// again after the table was resized. Every routine that takes an instance answers a nil or disposed one
// without touching memory. Main thread only.
//
// Horizontal measures are 16.16 fixed-point pixels (`Fixed`); offsets and positions are 32-bit.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using Fixed = int32_t;
inline constexpr Fixed kFixedOne = 0x10000;

// Rounds a 16.16 value to whole pixels: (value + 0x8000) shifted right by 16.
inline int32_t FixRound(Fixed f) {
    return int32_t((int64_t(f) + 0x8000) >> 16);
}
// 16.16 products and quotients, in 64 bits; a division by zero answers the largest value of the sign.
Fixed FixMul(Fixed a, Fixed b);
Fixed FixDiv(Fixed a, Fixed b);

using WEObjectReference = uint32_t;  // an embedded object (a handle id); 0 none

// ---------------------------------------------------------------------------------------------------
// Records

// One line: `lineAscentBits` bits 0-14 the ascent, bit 15 set on the first line of a paragraph.
struct LineRecord {
    int32_t lineStart;
    int32_t lineTop;
    uint16_t lineAscentBits;
    int16_t lineSlop;
    int16_t lineIndentCount;
    int16_t linePad;  // zero
    Fixed lineJustRatio;
};
static_assert(sizeof(LineRecord) == 20);
inline constexpr uint16_t kLineParaStart = 0x8000;  // bit 15 of lineAscentBits
inline constexpr uint16_t kLineAscentMask = 0x7FFF;

// The group face bit of a text style ("grup"): a run of grouped characters is clicked and measured as
// one, and drawn with the group line under it when groups are shown.
inline constexpr uint8_t kGroupFace = 0x80;

// The text style: everything of a style record but its two metrics.
struct RunStyle {
    int16_t fontFamily;
    uint8_t faceBits;   // bit 7 the "grup" attribute (kGroupFace)
    uint8_t runFlags;   // stored: bit 7 right to left; in a masked style change: the face mask
    int16_t pointSize;  // 1..32767; 0 in a request means 12
    RGBColor textColor;
    WEObjectReference embeddedObject;
    int16_t inputHiliteStyle;
    int16_t baselineShift;  // -8192..8191, positive raises
    RGBColor backColor;
    int16_t patternCode;  // the text mode; 1 leaves the background alone
    uint8_t extraFaceBits;
    uint8_t extraFaceMask;
    uint16_t underlineStyle;
    uint32_t textEncoding;
    uint32_t languageRef;
};
static_assert(sizeof(RunStyle) == 40 && offsetof(RunStyle, embeddedObject) == 12);
// The stored run flag of a run whose font's script is written right to left.
inline constexpr uint8_t kRunRightToLeft = 0x80;

// A character style: the metrics of its font, then the text style. The first 16 bytes are what a "styl"
// element carries after its run start.
struct StyleRecord {
    int16_t runHeight;  // ascent + descent + leading
    int16_t runAscent;
    RunStyle ts;
};
static_assert(sizeof(StyleRecord) == 44 && offsetof(StyleRecord, ts) == 4);
inline constexpr size_t kStylElementStyleBytes = 16;  // the bytes of a style a "styl" element holds

struct StyleTableEntry {
    int32_t styleRefCount;  // runs that use the entry; 0 free
    StyleRecord style;
};
static_assert(sizeof(StyleTableEntry) == 48);

// A run of the style-run or paragraph-run table: the first offset and the index of its style (ruler).
struct RunEntry {
    int32_t runStart;
    int32_t index;
};
static_assert(sizeof(RunEntry) == 8);

// A paragraph format; copied and compared as a whole block.
struct RulerRecord {
    int8_t alignment;      // -2 left, -1 right, 0 default, 1 centre, 2 full
    int8_t paraDirection;  // -1 right to left, 0 left to right, 1 default
    uint8_t rulerSpareByte;
    uint8_t borderStyle;  // 0 none, 1 solid, 2 dotted, 3 thick
    Fixed leftIndent;
    Fixed rightIndent;
    Fixed firstIndent;
    Fixed lineSpacing;  // a fraction of the line's height added under it
    Fixed spaceBefore;
    Fixed spaceAfter;
    uint8_t paraFlags;
    uint8_t rulerReserved[127];
    uint32_t rulerUserValue;
};
static_assert(sizeof(RulerRecord) == 160);

struct RulerTableEntry {
    int32_t rulerRefCount;
    RulerRecord ruler;
};
static_assert(sizeof(RulerTableEntry) == 164);

struct WERunInfo {
    int32_t runStart, runEnd;
    int16_t runHeight, runAscent;
    int16_t fontFamily;
    uint8_t faceBits, runFlags;
    int16_t pointSize;
    RGBColor textColor;
    WEObjectReference embeddedObject;
};
struct WEExtRunInfo {
    int32_t runStart, runEnd;
    StyleRecord style;
};
struct WEParaInfo {
    int32_t paraStart, paraEnd;
    RulerRecord ruler;
};

// One pair of the user information list; the list ends with a pair whose tag is 0.
struct WEUserInfoPair {
    OSType tag;
    uint32_t value;
};

// The embedded-object table's entries: {text offset, object}; the last entry is the end marker, whose
// offset is textByteCount + 1.
struct WEObjectEntry {
    int32_t offset;
    WEObjectReference object;
};

// The word-break routine's answer: three pairs of offsets, the first the word found.
struct WEOffsetPair {
    int16_t offFirst, offSecond;
};
struct WEOffsetTable {
    WEOffsetPair pairs[3];
};

// ---------------------------------------------------------------------------------------------------
// Hook kinds: each a plain routine pointer (New…UPP answers the routine, Dispose…UPP does nothing,
// Invoke…UPP calls it with the arguments, the routine last).

using WEClickLoopProcPtr = bool (*)(WEReference we);
using WEScrollProcPtr = void (*)(WEReference we);
using WETSMPreUpdateProcPtr = void (*)(WEReference we);
using WETSMPostUpdateProcPtr = void (*)(WEReference we, int32_t fixLength, int32_t inputAreaStart,
                                        int32_t inputAreaEnd, int32_t pinRangeStart, int32_t pinRangeEnd);
using WEPreTrackDragProcPtr = OSErr (*)(DragRef drag, WEReference we);
using WETranslateDragProcPtr = OSErr (*)(DragRef drag, DragItemRef item, OSType flavour, Handle data,
                                         int32_t dropOffset, WEReference we);
using WEHiliteDropAreaProcPtr = OSErr (*)(DragRef drag, bool show, WEReference we);
using WEFontIDToNameProcPtr = OSErr (*)(int16_t family, StringPtr name);
using WEFontNameToIDProcPtr = OSErr (*)(ConstStr255Param name, int16_t oldFamily, int16_t* newFamily);
using WEDrawTextProcPtr = void (*)(const uint8_t* text, int32_t length, Fixed slop, int16_t position,
                                   WEReference we);
using WEPixelToCharProcPtr = int16_t (*)(const uint8_t* text, int32_t length, Fixed slop, Fixed* width,
                                         bool* leadingEdge, int16_t position, int32_t callerValue,
                                         WEReference we);
using WECharToPixelProcPtr = int16_t (*)(const uint8_t* text, int32_t length, Fixed slop, int32_t offset,
                                         int16_t direction, int16_t position, int16_t callerValue,
                                         WEReference we);
using WELineBreakProcPtr = uint8_t (*)(const uint8_t* text, int32_t textLength, int32_t runStart,
                                       int32_t runEnd, Fixed* width, int32_t* breakOffset, WEReference we);
using WEWordBreakProcPtr = void (*)(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge,
                                    WEOffsetTable* breaks, int16_t script, WEReference we);
using WECharByteProcPtr = int16_t (*)(const uint8_t* text, int16_t offset, int16_t script, WEReference we);
using WECharTypeProcPtr = int16_t (*)(const uint8_t* text, int16_t offset, int16_t script, WEReference we);
using WEEraseProcPtr = void (*)(const Rect* r, WEReference we);
using WEFluxProcPtr = void (*)(int32_t offset, int32_t delta, WEReference we);
using WEDrawTSMHiliteProcPtr = void (*)(const Rect* segment, int16_t hiliteStyle, WEReference we);
using WENewObjectProcPtr = OSErr (*)(Point* defaultSize, WEObjectReference object);
using WEDisposeObjectProcPtr = OSErr (*)(WEObjectReference object);
using WEDrawObjectProcPtr = OSErr (*)(const Rect* destRect, WEObjectReference object);
using WEClickObjectProcPtr = bool (*)(Point hitPt, uint16_t modifiers, uint32_t clickTime,
                                      WEObjectReference object);
// The stream handler fills the data handle for the destination kind and may change the flavour type
// it is labelled with (the object's type when it leaves it).
using WEStreamObjectProcPtr = OSErr (*)(int16_t destKind, OSType* flavour, Handle data,
                                        WEObjectReference object);
using WEHoverObjectProcPtr = OSErr (*)(int16_t mouseAction, Point mouseLoc, RgnHandle mouseRgn,
                                       WEObjectReference object);

// The owner's indent routine, called with the lines before their slops are made: the user information
// "NDNT" marks it present, the property ("DAVA", "NDNT") holds the routine.
using WEIndentProcPtr = void (*)(int32_t firstLine, int32_t lastLine, WEReference we);

// ---------------------------------------------------------------------------------------------------
// The instance record

struct WERec {
    GrafPtr hostPort;
    Handle textH;
    Handle lineTable;      // LineRecord[lineTotal + 1]
    Handle styleTable;     // StyleTableEntry[styleTotal]
    Handle styleRunTable;  // RunEntry[styleRunTotal + 1]
    Handle rulerTable;     // RulerTableEntry[rulerTotal]
    Handle paraRunTable;   // RunEntry[paraRunTotal + 1]
    int32_t textByteCount;
    int32_t lineTotal;
    int32_t styleTotal;
    int32_t styleRunTotal;
    int32_t rulerTotal;
    int32_t paraRunTotal;
    LongRect viewBounds;
    LongRect destBounds;
    int32_t selFrom;
    int32_t selTo;
    uint32_t statusWord;
    uint32_t featureWord;
    uint32_t caretStamp;
    uint32_t clickStamp;
    uint32_t ausdSlot;
    int32_t clickOffset;
    int32_t anchorFrom;
    int32_t anchorTo;
    uint8_t leadByte;
    uint8_t clickSide;
    int16_t clickTally;
    GWorldPtr offscreenWorld;
    RgnHandle viewRegion;
    uint32_t refValue;
    Handle userInfoList;  // WEUserInfoPair[], ended by tag 0
    Handle propertyBag;   // the property collection; nil until the first property
    uint32_t tsmDoc;
    int32_t inputFrom;
    int32_t inputTo;
    DragRef currentDrag;
    int32_t dragCaretAt;
    Handle undoChain;
    Handle redoChain;
    int32_t editCount;
    StyleRecord typingStyle;
    Handle objectTable;  // WEObjectEntry[], the last the end marker
    Handle hoverObject;
    Handle objectHandlerTable;
    uint32_t tlucSlot;
    WEClickLoopProcPtr clickLoopHook;
    WEScrollProcPtr scrollHook;
    WETSMPreUpdateProcPtr tsmPreUpdateHook;
    WETSMPostUpdateProcPtr tsmPostUpdateHook;
    uint32_t hidnSlot;
    WEPreTrackDragProcPtr preTrackDragHook;
    WETranslateDragProcPtr translateDragHook;
    WEHiliteDropAreaProcPtr hiliteDropAreaHook;
    WEDrawTextProcPtr drawTextHook;
    WEPixelToCharProcPtr pixelToCharHook;
    WECharToPixelProcPtr charToPixelHook;
    WELineBreakProcPtr lineBreakHook;
    WEWordBreakProcPtr wordBreakHook;
    WECharByteProcPtr charByteHook;
    WECharTypeProcPtr charTypeHook;
    WEEraseProcPtr eraseHook;
    WEDrawTSMHiliteProcPtr drawTSMHiliteHook;
    WEFluxProcPtr fluxHook;
    uint32_t undoSlot;
    uint32_t prepSlot;
    WEFontNameToIDProcPtr fontNameToFamilyHook;
    WEFontIDToNameProcPtr fontFamilyToNameHook;
    int32_t widestLine;
    uint32_t signature;  // kWERecSignature while the block is a live instance
};
inline constexpr uint32_t kWERecSignature = FourCC("WERc");

// Status word bits.
inline constexpr uint32_t statusScriptEditor = 0x80;
inline constexpr uint32_t statusMeasureWidest = 0x100;
inline constexpr uint32_t statusPortFreeMetrics = 0x2000;
inline constexpr uint32_t statusActionOpen = 0x4000;
inline constexpr uint32_t statusPrinting = 0x8000;
inline constexpr uint32_t statusDestMoved = 0x10000;
inline constexpr uint32_t statusDragCaretShown = 0x20000;
inline constexpr uint32_t statusDragAcceptable = 0x40000;
inline constexpr uint32_t statusDropAreaHilited = 0x80000;
inline constexpr uint32_t statusActive = 0x100000;
inline constexpr uint32_t statusTypingStyleValid = 0x200000;
inline constexpr uint32_t statusAnchorAtEnd = 0x400000;
inline constexpr uint32_t statusMouseTracking = 0x800000;
inline constexpr uint32_t statusCaretShown = 0x1000000;
inline constexpr uint32_t statusCaretRightToLeft = 0x2000000;
inline constexpr uint32_t statusBidiScript = 0x4000000;
inline constexpr uint32_t statusTwoByteScript = 0x8000000;
inline constexpr uint32_t statusManyScripts = 0x10000000;
inline constexpr uint32_t statusColorQD = 0x80000000;

// A script editor's instance (the script-editor bit) holds plain script text: a style that names an
// embedded object is text there, and the object is never found, drawn, measured as an object or freed
// by it. Without two-byte text (the many-scripts bit clear) it also lays out every line as one run of
// the first style.
inline bool _WEIsScriptField(const WERec* r) {
    return r && (r->statusWord & statusScriptEditor) != 0;
}
inline bool _WEIsScriptLayout(const WERec* r) {
    return _WEIsScriptField(r) && !(r->statusWord & statusManyScripts);
}
// The object a run's style draws and measures as: its embedded object, none in a script field.
inline WEObjectReference _WERunObject(const WERec* r, const RunStyle& ts) {
    return _WEIsScriptField(r) ? 0 : ts.embeddedObject;
}

// Feature bits (bit numbers, for WEFeatureFlag).
inline constexpr int16_t featureAutoScroll = 0;
inline constexpr int16_t featureOutlineInactive = 2;
inline constexpr int16_t featureReadOnly = 5;
inline constexpr int16_t featureUndo = 6;
inline constexpr int16_t featureSmartCutPaste = 7;
inline constexpr int16_t featureDragDrop = 8;
inline constexpr int16_t featureNoRecalc = 9;
inline constexpr int16_t featureAllocHint = 10;
inline constexpr int16_t featureOffscreen = 11;
inline constexpr int16_t featureNoRedraw = 12;
inline constexpr int16_t featureMonoStyled = 13;
inline constexpr int16_t featureMultiUndo = 14;
inline constexpr int16_t featureNoKeyboardSync = 29;
inline constexpr int16_t featureNoColor = 31;
// WEFeatureFlag's action that inverts the bit (1 sets, 0 clears, anything else only reads).
inline constexpr int16_t weBitInvert = -2;

// The bits of the field flags the owner keeps in refValue.
inline constexpr uint32_t kRefDontWrap = 0x10000;
inline constexpr uint32_t kRefScrollBar = 0x20000;
inline constexpr uint32_t kRefObjectsAllowed = 0x40000;
inline constexpr uint32_t kRefAutoIndent = 0x100000;
inline constexpr uint32_t kRefHorizontalScrollBar = 0x200000;

inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr RGBColor kBlack{0, 0, 0};
inline constexpr int32_t kWEVersion = 0x02006003;

// Style-copy mode bits.
inline constexpr uint32_t weDoFontFamily = 0x1;
inline constexpr uint32_t weDoFaceMerge = 0x2;
inline constexpr uint32_t weDoPointSize = 0x4;
inline constexpr uint32_t weDoTextColor = 0x8;
inline constexpr uint32_t weDoAddSize = 0x10;
inline constexpr uint32_t weDoToggleFace = 0x20;
inline constexpr uint32_t weDoReplaceFace = 0x40;
inline constexpr uint32_t weDoMaskedFace = 0x200;
inline constexpr uint32_t weDoExtraFace = 0x400000;
inline constexpr uint32_t weDoMaskedExtraFace = 0x800000;
inline constexpr uint32_t weDoLanguage = 0x1000000;
inline constexpr uint32_t weDoUnderlineStyle = 0x2000000;
inline constexpr uint32_t weDoPatternCode = 0x4000000;
inline constexpr uint32_t weDoBackColor = 0x8000000;
inline constexpr uint32_t weDoSetShift = 0x10000000;
inline constexpr uint32_t weDoAddShift = 0x20000000;
inline constexpr uint32_t weDoInputHilite = 0x40000000;
inline constexpr uint32_t weDoObject = 0x80000000;
// The fixed modes of the engine: a new instance's first style, "styl" elements (font, face replaced,
// size, colour), formatted streams and typed text.
inline constexpr uint32_t weModeNewInstance = 0x4F;
inline constexpr uint32_t weModeStylElement = 0x4F;
inline constexpr uint32_t weModeFormatted = 0x1F40004F;
inline constexpr uint32_t weModeTyping = 0x9F40004F;
inline constexpr uint8_t kFaceCondense = 0x20, kFaceExtend = 0x40;

// Ruler-copy mode bits.
inline constexpr uint32_t weDoDirection = 0x1;
inline constexpr uint32_t weDoAlignment = 0x2;
inline constexpr uint32_t weDoLeftIndent = 0x4;
inline constexpr uint32_t weDoRightIndent = 0x8;
inline constexpr uint32_t weDoFirstLineIndent = 0x10;
inline constexpr uint32_t weDoLineSpacing = 0x20;
inline constexpr uint32_t weDoSpaceBefore = 0x40;
inline constexpr uint32_t weDoSpaceAfter = 0x80;
inline constexpr uint32_t weDoTabs = 0x100;
inline constexpr uint32_t weDoSpareByte = 0x200;
inline constexpr uint32_t weDoBorderStyle = 0x400;
inline constexpr uint32_t weDoUserValue = 0x800;
// The paragraph flags; the flags given ride in the bits from weParaFlagsGivenShift (none given: all).
inline constexpr uint32_t weDoParaFlags = 0x2000;
inline constexpr int32_t weParaFlagsGivenShift = 16;
inline constexpr uint32_t weDoAllRuler = 0x6FF;

// Style-run positions of a segment within its line.
inline constexpr int16_t kOnlySegment = 0, kLeftSegment = 1, kRightSegment = 2, kMiddleSegment = 3;

// Answers of a line-break routine.
inline constexpr uint8_t weBreakWord = 0, weBreakChar = 1, weBreakOverflow = 2;

// The tags and properties the engine reads itself.
inline constexpr OSType kWETagIndentProc = FourCC("NDNT");
// A script field's spaces an indent level and the width of one space, in its user information.
inline constexpr OSType kWETagIndentSize = FourCC("TSIZ");
inline constexpr OSType kWETagSpaceWidth = FourCC("EMSP");
// Non-zero while the script editor has one click taken in its script click mode.
inline constexpr OSType kWETagScriptClick = FourCC("KLIK");
// A list field's column count (its column width is its tab size, kTagTabSize).
inline constexpr OSType kWETagColumnCount = FourCC("#col");
// An indent level is at most this many spaces.
inline constexpr uint32_t kWEMaxIndentSize = 8;
inline constexpr OSType kWEPropertyCreator = FourCC("DAVA");
inline constexpr OSType kWEPropScriptWidth = FourCC("scri");
// The rectangle (8 bytes) a drag over the instance is hilited in, and the mark of a drag that goes.
inline constexpr OSType kWEPropDragHilite = FourCC("HLIT"), kWEPropDragTracking = FourCC("trak");
// The field's margins (a Rect: top, left, bottom, right) the field code stores.
inline constexpr OSType kWEPropMargins = FourCC("marg");

// The font table ("FISH"): a 16-byte header, 16-byte entries, then the names.
inline constexpr OSType kFontTableSignature = FourCC("FISH");
inline constexpr uint32_t kFontTableVersion = 0x01018000;
inline constexpr int32_t kFontTableHeaderSize = 16, kFontTableEntrySize = 16;

// "styl": a 16-bit count, then 20-byte elements {run start, the first 16 bytes of the style}.
inline constexpr int32_t kStylElementSize = 20;
inline constexpr int16_t kStylMaxCount = 32767;

// ---------------------------------------------------------------------------------------------------
// Instances, accessors and helpers (weRT_instance.cpp)

// The live instance record of a reference, nullptr for none: the block of a valid handle of a record's
// size that bears the signature. In line, as nearly every call of the engine starts with it.
inline WERec* _WERecOf(WEReference we) {
    if (!PointerPasses32(we)) return nullptr;
    WERec* r = reinterpret_cast<WERec*>(HandlePtrExactly(Handle{we}, Size(sizeof(WERec))));
    return r && r->signature == kWERecSignature ? r : nullptr;
}
// Whether the instance's text is read-only (its read-only feature is on).
inline bool _WEIsReadOnly(const WERec* r) {
    return (r->featureWord & (1u << featureReadOnly)) != 0;
}
// The record of an instance whose text a call is to change: noErr with *r; paramErr for no instance,
// kErrWEReadOnly for a read-only one.
OSErr _WEChangeableRec(WEReference we, WERec** r);

OSErr WENew(const LongRect* destRect, const LongRect* viewRect, uint32_t features, WEReference* we);
void WEDispose(WEReference we);
// The instances made and not yet disposed.
int32_t WECountInstances();
OSErr WEReset(WEReference we);
OSErr WEUseText(Handle text, WEReference we);
// Kept for the script editor, which calls it.
void _WEResetStyleTable(WERec* r);
int32_t WEVersion();
int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we);

Handle WEGetText(WEReference we);
int32_t WEGetTextLength(WEReference we);
int16_t WEGetChar(int32_t offset, WEReference we);
void WEGetSelection(int32_t* start, int32_t* end, WEReference we);
int32_t WECountLines(WEReference we);
int32_t WEOffsetToLine(int32_t offset, WEReference we);
void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we);
int32_t _WEPixelToLine(int32_t v, WEReference we);
int32_t WEGetHeight(int32_t startLine, int32_t endLine, WEReference we);
int32_t WECountRuns(WEReference we);
int32_t WEOffsetToRun(int32_t offset, WEReference we);
void WEGetRunRange(int32_t run, int32_t* start, int32_t* end, WEReference we);
OSErr _WEGetIndStyle(int32_t run, WEExtRunInfo* info, WEReference we);
int16_t _WEGetIndDirection(int32_t run, WEReference we);
// The direction routine of a line's format order: whether the line's format `format` (counted from
// its first run) runs right to left.
struct SegmentDirectionContext {
    int32_t firstrun;
    WEReference we;
};
bool GetSegmentDirection(int16_t format, const SegmentDirectionContext* line);
int16_t WEGetRunDirection(int32_t offset, WEReference we);
void WEGetRunInfo(int32_t offset, WERunInfo* info, WEReference we);
void _WEGetExtRunInfo(int32_t offset, WEExtRunInfo* info, WEReference we);
void WEGetIndRunInfo(int32_t run, WERunInfo* info, WEReference we);
int32_t WECountParaRuns(WEReference we);
int32_t WEOffsetToParaRun(int32_t offset, WEReference we);
void WEGetParaRunRange(int32_t paraRun, int32_t* start, int32_t* end, WEReference we);
void _WEGetIndRuler(int32_t paraRun, WEParaInfo* info, WEReference we);
// Kept for the callback procedure table and the externals' callbacks, which call it.
void WEGetIndParaInfo(int32_t paraRun, WEParaInfo* info, WEReference we);
void WEGetParaInfo(int32_t offset, WEParaInfo* info, WEReference we);
void _WEGetExtParaInfo(int32_t offset, WEParaInfo* info, WEReference we);
int16_t WEGetAlignment(WEReference we);
// The direction of the paragraph at the selection's start (0 left to right, -1 right to left, 1 the
// system's).
int16_t WEGetDirection(WEReference we);
void WEGetDestRect(LongRect* r, WEReference we);
void WESetDestRect(const LongRect* r, WEReference we);
void WEGetViewRect(LongRect* r, WEReference we);
void WESetViewRect(const LongRect* r, WEReference we);

OSErr _WEAllocate(Size size, int16_t kind, Handle* h);
void _WEForgetHandle(Handle* h);
OSErr _WECreateNewRgn(RgnHandle* rgn);
void _WEForgetRgn(RgnHandle* rgn);
OSErr _WESplice(Handle h, const void* source, int32_t delta, int32_t position);
void _WEReorder(int32_t* a, int32_t* b);
int32_t _WEPinInRange(int32_t value, int32_t low, int32_t high);
// The twelve bytes of a continuous style from a run's text style, and a text style from them (the rest
// of it zero).
WETextStyle _WETextStyleOf(const RunStyle& ts);
RunStyle _WERunStyleOf(const WETextStyle& ts);
// The current port's face with the "grup" bit taken off for drawing: the face as it was, for the caller
// to set back; *grouped whether the bit was on.
uint8_t _WEUngroupPortFace(bool* grouped);
// A range given to a call: -1 for either end is the selection's, both are pinned to the text; paramErr
// when the range runs backwards.
OSErr _WEPinRange(const WERec* r, int32_t* start, int32_t* end);
bool _WEBlockCmp(const void* a, const void* b, size_t length);
void maketiffname(uint8_t* buffer, uint32_t number);

// The table entries of an instance, bounds-checked: an index outside the table ends the program
// through the fatal path (it would break the engine's invariants).
LineRecord* _WELine(const WERec* r, int32_t i);
StyleTableEntry* _WEStyleEntry(const WERec* r, int32_t i);
RunEntry* _WEStyleRun(const WERec* r, int32_t i);
RulerTableEntry* _WERulerEntry(const WERec* r, int32_t i);
RunEntry* _WEParaRun(const WERec* r, int32_t i);
// The text bytes (nullptr for an empty text) and one byte (0 outside the text).
const uint8_t* _WEText(const WERec* r);
uint8_t _WEByte(const WERec* r, int32_t offset);
// The halving search over a sentinel-terminated array of 32-bit starts (`stride` bytes apart).
int32_t _WESearch(const uint8_t* entries, size_t stride, int32_t count, int32_t key);
int32_t _WEOffsetToLine(const WERec* r, int32_t offset);
int32_t _WEOffsetToRun(const WERec* r, int32_t offset);
int32_t _WEOffsetToParaRun(const WERec* r, int32_t offset);
// Whether the offset starts a paragraph: 0, or just after a carriage return.
bool _WEIsParaStart(const WERec* r, int32_t offset);

// ---------------------------------------------------------------------------------------------------
// Information, user information and properties (weRT_info.cpp)

struct WESelectorEntry {
    OSType selector;
    uint16_t offset;  // of the field in its record
    uint16_t width;   // bytes; 0 ends the table
};
extern const WESelectorEntry _weMainSelectorTable[];

void _WELookupSelector(const WESelectorEntry* table, OSType selector, const WESelectorEntry** entry);
OSErr _WEGetField(const WESelectorEntry* table, OSType selector, void* value, const void* record);
OSErr _WESetField(const WESelectorEntry* table, OSType selector, const void* value, void* record);
// The value is copied as the field's width: 4 bytes for a slot or reference, a pointer's size for a
// hook (pass the address of a routine pointer of the hook's kind).
OSErr WEGetInfo(OSType selector, void* info, WEReference we);
OSErr WESetInfo(OSType selector, const void* info, WEReference we);
// WESetInfo of a procedure (a hook's selector), nullptr taking the hook away.
template <class Proc> OSErr _WESetInfoProc(OSType selector, Proc proc, WEReference we) {
    return WESetInfo(selector, &proc, we);
}
OSErr WESetUserInfo(OSType tag, uint32_t value, WEReference we);
OSErr WEGetUserInfo(OSType tag, uint32_t* value, WEReference we);
// WEGetUserInfo of an instance already found (_WERecOf). A tag is in the list once (setting it again
// writes over its pair), so the scan ends at the first.
inline OSErr _WEPGetUserInfo(OSType tag, uint32_t* value, const WERec* r) {
    if (tag == 0) return paramErr;
    const Handle list = r->userInfoList;
    const uint8_t* pairs = HandlePtr(list);
    if (!pairs) return paramErr;
    const int32_t total = int32_t(GetHandleSize(list) / Size(sizeof(WEUserInfoPair)));
    for (int32_t i = 0; i < total; i++) {
        WEUserInfoPair p;
        std::memcpy(&p, pairs + size_t(i) * sizeof p, sizeof p);
        if (p.tag == 0) break;
        if (p.tag == tag) {
            if (value) *value = p.value;
            return noErr;
        }
    }
    return paramErr;
}
OSErr WERemoveUserInfo(OSType tag, WEReference we);
OSErr WESetProperty(OSType tag, OSType id, int32_t size, const void* data, WEReference we);
OSErr WEGetProperty(OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer, WEReference we);
OSErr _WEPGetProperty(OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer, const WERec* r);
OSErr WERemoveProperty(OSType tag, OSType id, WEReference we);
// The property collection itself (a handle of {tag, id, size, bytes} items, made on the first item), which
// instances and objects share.
OSErr _WEBagSetItem(Handle* bag, OSType tag, OSType id, int32_t size, const void* data);
OSErr _WEBagGetItem(Handle bag, OSType tag, OSType id, int32_t size, int32_t* actualSize, void* buffer);
OSErr _WEBagRemoveItem(Handle bag, OSType tag, OSType id);

// ---------------------------------------------------------------------------------------------------
// Hooks and the standard routines (weRT_hooks.cpp)

// The process-wide standard routines, with the callback-table slot each comes from.
struct WEStandardHooks {
    WEDrawTextProcPtr drawText;              // 323
    WEPixelToCharProcPtr pixelToChar;        // 324
    WECharToPixelProcPtr charToPixel;        // 325
    WELineBreakProcPtr stdLineBreak;         // 326, several scripts enabled
    WELineBreakProcPtr romanLineBreak;       // 327, one script
    WEWordBreakProcPtr wordBreak;            // 328
    WECharByteProcPtr charByte;              // 329
    WECharTypeProcPtr charType;              // 330
    WEClickLoopProcPtr clickLoop;            // 331
    WEHiliteDropAreaProcPtr hiliteDropArea;  // 332
    WEEraseProcPtr erase;                    // 333
    WEDrawTSMHiliteProcPtr drawTSMHilite;    // 334
};
const WEStandardHooks& _WEStandardHooks();
void _WESetStandardHooks(WERec* r);

void _WEStdDrawText(const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference we);
// The group line under grouped text: a 2 x 2 gray pen 2 pixels below `start`, `width` long; the pen
// comes back as it was.
void drawgroupline(Point start, int16_t width);
int16_t _WEStdPixelToChar(const uint8_t* text, int32_t length, Fixed slop, Fixed* width, bool* leadingEdge,
                          int16_t position, int32_t callerValue, WEReference we);
int16_t _WEStdCharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset, int16_t direction,
                          int16_t position, int16_t callerValue, WEReference we);
void _WEStdWordBreak(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge, WEOffsetTable* breaks,
                     int16_t script, WEReference we);
int16_t _WEStdCharByte(const uint8_t* text, int16_t offset, int16_t script, WEReference we);
int16_t _WEStdCharType(const uint8_t* text, int16_t offset, int16_t script, WEReference we);
bool _WEStdClickLoop(WEReference we);
// The fallback of the engine's styled conversions from Unicode: the object replacement character
// U+FFFC, alone in the source, becomes the object byte 1 (2 bytes read, 1 written); with no room for it
// kTECFallbackBufferFullErr; anything else kTECUnmappableElementErr, nothing read or written.
int32_t _WEUnicodeToTextFallbackProc(const uint16_t* source, uint32_t sourcebytes, uint32_t* read,
                                     uint8_t* out, uint32_t outbytes, uint32_t* written, void* info,
                                     const void* mapping);
// The click loop's scroll for a mouse outside the view: half the distance past the edge plus one, at
// most 50 pixels a pass, never past the text's ends (with the field's top and bottom margins).
void _WEAutoScrollStep(const WERec* r, Point mouse, int32_t topMargin, int32_t bottomMargin, int32_t* dh,
                       int32_t* dv);
OSErr _WEStdHiliteDropArea(DragRef drag, bool show, WEReference we);
void _WEStdErase(const Rect* r, WEReference we);
// An erase hook that erases nothing: the text is drawn over what is already there.
void _WEDontErase(const Rect* r, WEReference we);
void _WEStdDrawTSMHilite(const Rect* segment, int16_t hiliteStyle, WEReference we);

// The wrappers of every hook kind.
#define TV_WE_HOOK_KINDS(X)                                                                                  \
    X(ClickLoop)                                                                                             \
    X(Scroll)                                                                                                \
    X(TSMPreUpdate)                                                                                          \
    X(TSMPostUpdate)                                                                                         \
    X(PreTrackDrag)                                                                                          \
    X(TranslateDrag)                                                                                         \
    X(HiliteDropArea)                                                                                        \
    X(FontIDToName)                                                                                          \
    X(FontNameToID)                                                                                          \
    X(DrawText)                                                                                              \
    X(PixelToChar)                                                                                           \
    X(CharToPixel)                                                                                           \
    X(LineBreak)                                                                                             \
    X(WordBreak)                                                                                             \
    X(CharByte)                                                                                              \
    X(CharType)                                                                                              \
    X(Erase)                                                                                                 \
    X(Flux)                                                                                                  \
    X(DrawTSMHilite)                                                                                         \
    X(NewObject)                                                                                             \
    X(DisposeObject)                                                                                         \
    X(DrawObject)                                                                                            \
    X(ClickObject)                                                                                           \
    X(StreamObject)                                                                                          \
    X(HoverObject)
#define TV_WE_UPP(K)                                                                                         \
    using WE##K##UPP = WE##K##ProcPtr;                                                                       \
    inline WE##K##UPP NewWE##K##UPP(WE##K##ProcPtr routine) {                                                \
        return routine;                                                                                      \
    }                                                                                                        \
    inline void DisposeWE##K##UPP(WE##K##UPP) {}
TV_WE_HOOK_KINDS(TV_WE_UPP)
#undef TV_WE_UPP

bool InvokeWEClickLoopUPP(WEReference we, WEClickLoopUPP upp);
void InvokeWEScrollUPP(WEReference we, WEScrollUPP upp);
void InvokeWEDrawTextUPP(const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference we,
                         WEDrawTextUPP upp);
int16_t InvokeWEPixelToCharUPP(const uint8_t* text, int32_t length, Fixed slop, Fixed* width,
                               bool* leadingEdge, int16_t position, int32_t callerValue, WEReference we,
                               WEPixelToCharUPP upp);
int16_t InvokeWECharToPixelUPP(const uint8_t* text, int32_t length, Fixed slop, int32_t offset,
                               int16_t direction, int16_t position, int16_t callerValue, WEReference we,
                               WECharToPixelUPP upp);
void InvokeWEWordBreakUPP(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge,
                          WEOffsetTable* breaks, int16_t script, WEReference we, WEWordBreakUPP upp);
int16_t InvokeWECharByteUPP(const uint8_t* text, int16_t offset, int16_t script, WEReference we,
                            WECharByteUPP upp);
int16_t InvokeWECharTypeUPP(const uint8_t* text, int16_t offset, int16_t script, WEReference we,
                            WECharTypeUPP upp);
void InvokeWEEraseUPP(const Rect* r, WEReference we, WEEraseUPP upp);
void InvokeWEDrawTSMHiliteUPP(const Rect* segment, int16_t hiliteStyle, WEReference we,
                              WEDrawTSMHiliteUPP upp);
void InvokeWETSMPreUpdateUPP(WEReference we, WETSMPreUpdateUPP upp);
void InvokeWETSMPostUpdateUPP(WEReference we, int32_t fixLength, int32_t inputAreaStart, int32_t inputAreaEnd,
                              int32_t pinRangeStart, int32_t pinRangeEnd, WETSMPostUpdateUPP upp);
OSErr InvokeWEPreTrackDragUPP(DragRef drag, WEReference we, WEPreTrackDragUPP upp);
OSErr InvokeWETranslateDragUPP(DragRef drag, DragItemRef item, OSType flavour, Handle data,
                               int32_t dropOffset, WEReference we, WETranslateDragUPP upp);
OSErr InvokeWEHiliteDropAreaUPP(DragRef drag, bool show, WEReference we, WEHiliteDropAreaUPP upp);
OSErr InvokeWEFontIDToNameUPP(int16_t family, StringPtr name, WEFontIDToNameUPP upp);
OSErr InvokeWEFontNameToIDUPP(ConstStr255Param name, int16_t oldFamily, int16_t* newFamily,
                              WEFontNameToIDUPP upp);
uint8_t InvokeWELineBreakUPP(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                             Fixed* width, int32_t* breakOffset, WEReference we, WELineBreakUPP upp);
void InvokeWEFluxUPP(int32_t offset, int32_t delta, WEReference we, WEFluxUPP upp);
OSErr InvokeWENewObjectUPP(Point* defaultSize, WEObjectReference object, WENewObjectUPP upp);
OSErr InvokeWEDisposeObjectUPP(WEObjectReference object, WEDisposeObjectUPP upp);
OSErr InvokeWEDrawObjectUPP(const Rect* destRect, WEObjectReference object, WEDrawObjectUPP upp);
bool InvokeWEClickObjectUPP(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEObjectReference object,
                            WEClickObjectUPP upp);
OSErr InvokeWEStreamObjectUPP(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object,
                              WEStreamObjectUPP upp);
OSErr InvokeWEHoverObjectUPP(int16_t mouseAction, Point mouseLoc, RgnHandle mouseRgn,
                             WEObjectReference object, WEHoverObjectUPP upp);

// ---------------------------------------------------------------------------------------------------
// Measuring text in a font (weRT_measure.cpp): the widths of a font, size and face kept in the
// engine's cache, the text of a two-byte script's font measured character by character.

// The current measuring font: the port's font, size and face (the line layout and the segment loop set
// them run by run).
void _WESetPortStyle(const RunStyle& ts);
// Width of [0, length) in the current port font, whole pixels.
int32_t _WETextWidth(const uint8_t* text, int32_t length);
// The offset of the character in which `pixel` (16.16, from the text's start) falls, with the classic
// leading-edge answer: the left half of character k gives k and true, the right half k + 1 and false.
// *width receives pixel - the text's width (negative when the text is wider than pixel).
int32_t _WEPixelToChar(const uint8_t* text, int32_t length, Fixed pixel, bool* leadingEdge, Fixed* width);
// The same for a segment that carries slop (16.16 extra width shared among its spaces).
int32_t _WEPixelToCharSlop(const uint8_t* text, int32_t length, Fixed slop, Fixed pixel, bool* leadingEdge,
                           Fixed* width);
// The position of an offset from the text's start, 16.16, slop included.
Fixed _WECharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset);
// The byte length of the text without its trailing white space (bytes of 32 and below).
int32_t VisibleLength(const uint8_t* text, int32_t length);
// The share of a justified line's slop the text takes: the number of its spaces, 16.16.
Fixed PortionLine(const uint8_t* text, int32_t length);

OSErr myFetchFontInfo(int16_t font, int16_t size, int16_t face, FontInfo* info);
OSErr _WECalcFontMetrics(StyleRecord* style, WERec* r);
int16_t _WEResolveFontDesignator(int16_t font);
// The text encoding of a font family: Symbol, Zapf Dingbats and VT100 have encodings of their own;
// a family of an installed script has the script's encoding; any other the encoding of its script and
// region (_WERegionTextEncoding), the region being the system's for the system script and any
// otherwise.
uint32_t _WEFontFamilyToTextEncoding(int16_t family);
// The script of a family: Roman below 0x4000, then one script a block of 0x200.
int16_t _WEFontFamilyToScript(int16_t family);
// The encoding a script takes in a region when its fonts give none (MacRoman for most).
uint32_t _WERegionTextEncoding(int16_t script, int16_t region);

// ---------------------------------------------------------------------------------------------------
// Style and ruler copy (weRT_stylecopy.cpp)

// The 12-byte continuous text style of WEContinuousStyle is the seam's WETextStyle.
void _WECopyStyle(const RunStyle* source, RunStyle* dest, uint8_t referenceFace, uint32_t mode);
void _WECopyRuler(const RulerRecord* source, RulerRecord* dest, uint32_t mode);
void _WEContinuousStyleRange(int32_t start, int32_t end, int16_t* mode, WETextStyle* ts, WEReference we);
bool WEContinuousStyle(int16_t* mode, WETextStyle* ts, WEReference we);
bool WEContinuousRuler(uint32_t* mode, RulerRecord* ruler, WEReference we);
void _WESynchNullStyle(WEReference we);

// ---------------------------------------------------------------------------------------------------
// Run tables and text changes (weRT_runs.cpp)

OSErr _WENewStyle(const RunStyle* ts, int32_t* index, WERec* r);
OSErr _WENewRuler(const RulerRecord* ruler, int32_t* index, WERec* r);
OSErr _WEInsertStyleRun(int32_t i, int32_t start, int32_t styleIndex, WERec* r);
OSErr _WERemoveStyleRun(int32_t i, WERec* r);
OSErr _WEChangeStyleRun(int32_t i, int32_t styleIndex, bool keepObject, WERec* r);
OSErr _WEInsertParaRun(int32_t i, int32_t start, int32_t rulerIndex, WERec* r);
OSErr _WERemoveParaRun(int32_t i, WERec* r);
void _WEChangeParaRun(int32_t i, int32_t rulerIndex, WERec* r);
void _WEBumpStyleRunStart(int32_t i, int32_t delta, WERec* r);
void _WEBumpParaRunStart(int32_t i, int32_t delta, WERec* r);
void _WEBumpLineStart(int32_t i, int32_t delta, WERec* r);
void _WEBumpObjectOffsets(int32_t offset, int32_t delta, WERec* r);
OSErr _WESetStyleRange(int32_t start, int32_t end, uint32_t mode, const RunStyle* ts, WEReference we);
// Makes the style the instance's only one: one style-table entry, one run over the whole text. The
// entries' embedded objects are dropped, not freed (a script field's styles refer to none of its own).
void _WECollapseStyles(const StyleRecord& style, WERec* r);
OSErr _WESetRulerRange(int32_t start, int32_t end, uint32_t mode, const RulerRecord* ruler, WEReference we);
OSErr _WEInsertText(int32_t offset, const void* text, int32_t length, WEReference we);
OSErr _WEDeleteRange(int32_t start, int32_t end, WEReference we);
OSErr _WERemoveStyleRunRange(int32_t start, int32_t end, WERec* r);
OSErr _WERemoveParaRunRange(int32_t start, int32_t end, WERec* r);
void _WEExtendToParaBoundaries(int32_t* start, int32_t* end, const WERec* r);
// Removes the line entries after line a up to line b and moves the later line starts by delta.
void _WERemoveLineEntries(int32_t a, int32_t b, int32_t delta, WERec* r);
// Removes the line entries after the line of start up to the line of end and moves the later line
// starts back by end - start.
void _WERemoveLineRange(int32_t start, int32_t end, WEReference we);
// Widens the range to whole lines: start to its line's start, end to the last byte of its line.
void _WEExtendToLineBoundaries(int32_t* start, int32_t* end, const WERec* r);
// A "styl" scrap whose size matches its count (kErrAECorruptData else).
OSErr _WECheckTextEditStyleScrap(Handle styl);
// A "styl" scrap laid over [start, end) of the text.
OSErr _WEApplyTextEditStyleScrap(int32_t start, int32_t end, Handle styl, WEReference we);
// The "styl" scrap of [start, end) into the handle.
OSErr _WEBuildTextEditStyleScrap(int32_t start, int32_t end, Handle out, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Distinct styles and font tables (weRT_fonts.cpp)

struct WEUniqueStyle {
    int32_t index;
    StyleRecord style;
};
static_assert(sizeof(WEUniqueStyle) == 48);
struct WEUniqueRuler {
    int32_t index;
    RulerRecord ruler;
};
static_assert(sizeof(WEUniqueRuler) == 164);

OSErr _WEGetUniqueStyles(int32_t start, int32_t end, Handle list, int32_t* count, WEReference we);
OSErr _WEGetUniqueRulers(int32_t start, int32_t end, Handle list, int32_t* count, WEReference we);
OSErr WEBuildFontTable(Handle table, WEFontIDToNameUPP hook, WEReference we);
OSErr _WEBuildFontTableForRange(int32_t start, int32_t end, Handle table, WEFontIDToNameUPP hook,
                                WEReference we);
OSErr WEUpdateFontTable(Handle table, WEFontNameToIDUPP hook, bool* changed);
OSErr WEUpdateStyleScrap(Handle styl, Handle table);
OSErr _WEMapFontName(ConstStr255Param name, int16_t written, uint32_t encoding, WEFontNameToIDUPP hook,
                     int16_t* family);

// ---------------------------------------------------------------------------------------------------
// Line layout (weRT_layout.cpp)

// The per-segment routine of the segment loop; true ends the line's segments.
using WESegmentProc = bool (*)(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler,
                               const uint8_t* text, int32_t segmentStart, int32_t segmentLength,
                               int16_t position, WEReference we, void* userData);

// The drawing state of a port, saved around the engine's measuring and drawing.
struct WEDrawingEnvironment {
    GrafPtr previousPort;
    PenState portPenState;
    int16_t portFont;
    uint8_t portFace;
    int16_t portSize;
    RGBColor portForeColor;
    int16_t portTextMode;
};
void _WESaveQDEnvironment(GrafPtr port, WEDrawingEnvironment* env);
void _WERestoreQDEnvironment(const WEDrawingEnvironment* env);
void _WESegmentLoop(int32_t firstLine, int32_t lastLine, WESegmentProc proc, void* userData, WEReference we);

OSErr WECalText(WEReference we);
OSErr _WERecalBreaks(int32_t* startLine, int32_t* endLine, WEReference we);
void _WERecalSlops(int32_t startLine, int32_t endLine, WEReference we);
int32_t _WEFindLineBreak(int32_t lineStart, WEReference we);
void _WECalcHeights(int32_t start, int32_t end, int16_t* ascent, int16_t* descent, WEReference we);
bool SLCalcSlop(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                void* userData);
OSErr _WEInsertLine(int32_t index, const LineRecord* line, WERec* r);
OSErr _WERemoveLine(int32_t index, WERec* r);
void _WEBumpOrigin(int32_t firstLine, int32_t delta, WERec* r);
uint8_t _WERomanLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                          Fixed* width, int32_t* breakOffset, WEReference we);
uint8_t _WEStdLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                        Fixed* width, int32_t* breakOffset, WEReference we);
// The line break of a field that does not wrap: lines end only after a return (0, the break just after
// it) or at the segment's end (2, it fits); the width is never read.
uint8_t _WENoWrapLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                           Fixed* width, int32_t* breakOffset, WEReference we);
// Installs the no-wrap line break as the instance's 'lbrk' hook, or puts the standard one back; and
// whether the instance breaks its lines with it.
OSErr WEInstallCrOnlyHook(WEReference we);
OSErr WERemoveCrOnlyHook(WEReference we);
bool WEIsCrOnly(WEReference we);
// The available width of a line that starts at `lineStart` in the paragraph format, 16.16.
Fixed _WEAvailableWidth(const WERec* r, const RulerRecord* ruler, int32_t lineStart);
// The on-screen indentation of a script line, in pixels: with the auto-indent bit, the user info
// "TSIZ" (spaces a level) times the line's indent level times "EMSP" (a space's width); else 0.
int32_t _WEScriptLineIndent(const WERec* r, const LineRecord* line);
// The value of a user-information tag of the instance, 0 when it has none.
uint32_t _WEUserInfoOrZero(const WERec* r, OSType tag);
// Whether the instance's user information holds the tag.
bool _WEHasUserInfo(const WERec* r, OSType tag);
// Whether the instance's lines are auto-indented: the owner's flag, and an indent size that is not 0.
bool _WEAutoIndents(const WERec* r);

void WEPointToLongPoint(Point p, LongPt* lp);
void WERectToLongRect(const Rect* r, LongRect* lr);
void WELongPointToPoint(const LongPt* lp, Point* p);
void WELongRectToRect(const LongRect* lr, Rect* r);
void WESetLongRect(LongRect* lr, int32_t left, int32_t top, int32_t right, int32_t bottom);
void WEOffsetLongRect(LongRect* lr, int32_t dh, int32_t dv);
void WEInsetLongRect(LongRect* lr, int32_t dh, int32_t dv);
bool WESectLongRect(const LongRect* a, const LongRect* b, LongRect* result);
bool WEIsEmptyLongRect(const LongRect* lr);
bool WELongPointInLongRect(const LongPt* lp, const LongRect* lr);

// ---------------------------------------------------------------------------------------------------
// Drawing lines (weRT_draw.cpp)

// Draws lines firstLine..lastLine (pinned) through the segment loop, each erased first when asked, the
// selection of an active instance painted behind its text. Answers the memory error, drawing nothing.
OSErr _WEDrawLines(int32_t firstLine, int32_t lastLine, bool eraseFirst, WEReference we);
bool SLDraw(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
            int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we, void* userData);
// The horizontal start of a line's text from the left of the destination, whole pixels.
int16_t _WECalcPenIndent(const LineRecord* line, const RulerRecord* ruler, WEReference we);
// A paragraph border of `length` pixels from the pen: 2 dotted, 3 two pixels tall, else one plain pixel.
void _WEDrawBorder(int16_t length, uint8_t borderStyle);
// The region of [start, end) (-1 for the selection's ends), inside the view; the caller disposes of it.
// nilhandle when the region cannot be made.
RgnHandle WEGetHiliteRgn(int32_t start, int32_t end, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Hit testing and text positions (weRT_hittest.cpp)

// Edge values: the point lies on the character before the offset, on the one at it, on an object.
inline constexpr int8_t kEdgeBefore = 0, kEdgeAt = -1, kEdgeObject = 2;
// The most bytes of context a break or type routine sees on either side of an offset.
inline constexpr int32_t kWEContextLimit = 0x3FFF;

// The offset under a point (destination coordinates of the port) and its edge.
int32_t WEGetOffset(const LongPt* point, int8_t* edge, WEReference we);
// The point of an offset: the left of its caret on the line's top, and the line's height.
void WEGetPoint(int32_t offset, int16_t direction, LongPt* point, int16_t* lineHeight, WEReference we);
bool SLPixelToChar(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                   int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                   void* userData);
bool SLCharToPixel(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                   int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                   void* userData);
void WEFindLine(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we);
void WEFindParagraph(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we);
void WEFindWord(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we);
int16_t _WEGetContext(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we);
// The style run at the offset, each side at most the context limit away, and its font's script.
int16_t _WEGetRestrictedContext(int32_t offset, int32_t* start, int32_t* end, WEReference we);
int16_t WECharByte(int32_t offset, WEReference we);
int16_t WECharType(int32_t offset, WEReference we);
bool _WEOffsetInRange(int32_t offset, int8_t edge, int32_t start, int32_t end);

// ---------------------------------------------------------------------------------------------------
// The caret, activation, the selection, redrawing, updating and scrolling (weRT_view.cpp)

// The caret's blink period, in ticks (half a second), and the sleep of an instance with nothing to blink.
inline constexpr uint32_t kWECaretTicks = 30;
// The system's text direction (0 left to right, -1 right to left); the drawing layer runs left to right.
inline constexpr int16_t kWESystemDirection = 0;
inline constexpr uint32_t kWENoSleepLimit = 0x7FFFFFFF;

// The caret's rectangle at an offset: one pixel wide left of the offset's point, as tall as its line,
// or as wide as its character when the instance has the block-caret property.
void _WEGetCaretRect(int32_t offset, int16_t direction, Rect* rect, WEReference we);
// Inverts the caret inside the view (twice removes it); the memory error draws nothing.
OSErr _WEDrawCaret(int32_t offset, int16_t direction, bool dual, WEReference we);
// Toggles the caret of an active instance; a read-only one can remove its caret but never shows it.
void _WEBlinkCaret(WEReference we);
// Blinks the caret when its period has passed; *sleep the ticks until the next blink.
void WEIdle(uint32_t* sleep, WEReference we);
bool WEIsActive(WEReference we);
void WEActivate(WEReference we);
void WEDeactivate(WEReference we);
// Sets the selection (pinned; end before start anchors it at its end) and redraws what changed.
void WESetSelection(int32_t start, int32_t end, WEReference we);
// Lays out the lines of a changed range again and redraws what moved, then shows the selection.
OSErr _WERedraw(int32_t start, int32_t end, WEReference we);
// Draws the view again inside the update region (nilhandle: the whole view, erased first).
void WEUpdate(RgnHandle updateRgn, WEReference we);
// Moves the text by (dh, dv) pixels (positive: right and down), moving the view's pixels and drawing
// only what was uncovered.
void WEScroll(int32_t dh, int32_t dv, WEReference we);
// WEScroll never moving the text's top below the view's top nor its bottom above the view's bottom.
void WEPinScroll(int32_t dh, int32_t dv, WEReference we);
// Scrolls the offset into view when auto-scroll is on; tells the owner when the destination moved.
bool _WEScrollIntoView(int32_t offset, WEReference we);
void WESelView(WEReference we);

// ---------------------------------------------------------------------------------------------------
// Arrow keys (weRT_arrows.cpp)

// The arrow keys' codes and the step each key and modifiers make: bits 0-1 left, right, up, down;
// 4-7 by words and pages (option); 8-11 to line ends and text ends (command); 12-15 nowhere.
inline constexpr uint16_t kWEKeyLeft = 28, kWEKeyRight = 29, kWEKeyUp = 30, kWEKeyDown = 31;
int16_t _WEArrowAction(uint16_t key, uint16_t modifiers);
// The offset an arrow step leads to from `offset`.
int32_t _WEArrowOffset(int16_t action, int32_t offset, WEReference we);
// The table's move of the action from the offset, without crossing direction boundaries.
int32_t _WEArrowMove(int16_t action, int32_t offset, WERec* r, WEReference we);
// The offset a move across the direction boundary at the offset reaches, walking its line's segments.
bool SLCrossDirectionBoundary(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler,
                              const uint8_t* text, int32_t segmentStart, int32_t segmentLength,
                              int16_t position, WEReference we, void* userData);
int32_t _WECrossDirectionBoundary(int32_t offset, bool forward, WEReference we);
// Moves the insertion point, or with shift the active end of the selection, by the arrow's step.
void _WEDoArrowKey(uint16_t key, uint16_t modifiers, WEReference we);

// ---------------------------------------------------------------------------------------------------
// The cursor (weRT_cursor.cpp)

// Sets the cursor for the mouse (global coordinates) over the instance: the I-beam over its visible
// view, the arrow over a drag-enabled selection once the double-click time has passed; the mouse region
// (may be nil) is narrowed to where that cursor holds, or loses the view when the mouse is outside it.
// True when the mouse is over the visible view.
bool WEAdjustCursor(Point mouse, RgnHandle mouseRgn, WEReference we);
// Removes from the region (global coordinates, the port's origin given) the frames of the embedded
// objects in the view.
void _WESubtractObjectRgns(RgnHandle region, Point origin, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Mouse clicks (weRT_click.cpp)

// One mouse-down at a point of the port: a caret, a shift-extension, a word (second click within the
// double-click time at the same offset) or a paragraph (third and later), followed while the button
// is held; the click-loop hook runs once a pass and ends the tracking by answering false.
void WEClick(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEReference we);
// The clicks counted so far: 0 single, 1 double, 2 and more triple.
uint16_t WEGetClickCount(WEReference we);
// The mouse in the current port's coordinates; true while the button is still down.
bool _WETrackMouse(Point* where);

// ---------------------------------------------------------------------------------------------------
// Undo and redo (weRT_undo.cpp)

// One undo action, a cleared block on the undo or the redo chain. `text` is the saved text, or in a
// composite the first sub-action; `styles`, `objects` and `rulers` the private style scrap, the "SOUP"
// and the private ruler scrap, each present when its flag is.
struct UndoAction {
    Handle next;  // the next older action, or the next sub-action of a composite
    int16_t kind;
    uint16_t flags;
    WEReference instance;
    int32_t rangeStart;
    int32_t newLength;    // what replaying removes
    int32_t savedLength;  // what replaying puts back
    int32_t selStart, selEnd;
    Handle text;
    Handle styles;
    Handle objects;
    Handle rulers;
};
static_assert(sizeof(UndoAction) == 48);

// Action flags: what an action holds, the chain it belongs on, a group.
inline constexpr uint16_t kUndoText = 0x1, kUndoStyles = 0x2, kUndoSoup = 0x4, kUndoRulers = 0x8,
                          kUndoObjectSize = 0x10, kUndoRedo = 0x100, kUndoComposite = 0x200;
// The flags of a change of text (text, styles, objects and rulers).
inline constexpr uint16_t kUndoTextChange = 0xF;
// Action kinds: what the user did.
inline constexpr int16_t weAKNone = 0, weAKUnspecified = 1, weAKTyping = 2, weAKCut = 3, weAKPaste = 4,
                         weAKClear = 5, weAKDrag = 6, weAKSetStyle = 7, weAKSetRuler = 8, weAKBackspace = 9,
                         weAKFwdDelete = 10, weAKCaseChange = 11, weAKObjectChange = 12;
inline constexpr int16_t kWEActionOpen = -1;  // the kind of a group while it is open
// The entries of the private scraps: a 32-bit offset, then the style or the ruler.
inline constexpr int32_t kPrivateStyleEntry = 4 + int32_t(sizeof(RunStyle));
inline constexpr int32_t kPrivateRulerEntry = 4 + int32_t(sizeof(RulerRecord));
static_assert(kPrivateStyleEntry == 44 && kPrivateRulerEntry == 164);

// Counts a change of [start, end) to newLength bytes and, with undo on, records what it destroys.
// A failure to record is silent: the change goes ahead without an undo action.
void _WEModify(int32_t start, int32_t end, int32_t newLength, int16_t kind, uint16_t flags, WEReference we);
OSErr _WENewAction(int32_t start, int32_t end, int32_t newLength, int16_t kind, uint16_t flags,
                   WEReference we, Handle* action);
// Pushes on the chain its flags name, into the open group at its top when there is one.
void _WEPushAction(Handle action);
// Replays an action (a group with all its sub-actions, newest first), recording its inverse.
OSErr _WEDoAction(Handle action);
// Disposes of an action and what it holds; answers its next link.
Handle _WEDisposeAction(Handle action);
void _WEForgetAction(Handle* chain);
OSErr WEBeginAction(WEReference we);
OSErr WEEndAction(int16_t kind, WEReference we);
OSErr WEUndo(WEReference we);
OSErr WERedo(WEReference we);
void WEClearUndo(WEReference we);
int16_t WEGetUndoInfo(bool* redo, WEReference we);
int16_t WEGetIndUndoInfo(int32_t index, WEReference we);
int32_t WEGetModCount(WEReference we);
void WEResetModCount(WEReference we);
bool WEIsTyping(WEReference we);
// The kind of the open typing action (typing, backspace, forward delete) that ends at the insertion
// point, else 0.
int16_t _WEGetTypingActionKind(WEReference we);
// Grows the newest action (a group's newest sub-action) by delta bytes.
void _WEAdjustUndoRange(int32_t delta, WEReference we);
// The top of the undo chain, nullptr when it is empty; valid until the next allocation.
UndoAction* _WETopAction(WEReference we);
OSErr _WEBuildPrivateStyleScrap(int32_t start, int32_t end, Handle scrap, WEReference we);
OSErr _WEBuildPrivateRulerScrap(int32_t start, int32_t end, Handle scrap, WEReference we);
OSErr _WEPrependStyleToPrivateStyleScrap(Handle scrap, const RunStyle* style, int32_t k);
OSErr _WEPrependRulerToPrivateRulerScrap(Handle scrap, const RulerRecord* ruler, int32_t k);
OSErr _WEAppendStyleToPrivateStyleScrap(Handle scrap, const RunStyle* style, int32_t offset);
OSErr _WEAppendRulerToPrivateRulerScrap(Handle scrap, const RulerRecord* ruler, int32_t offset);
OSErr _WEApplyPrivateStyleScrap(int32_t start, int32_t end, Handle scrap, WEReference we);
OSErr _WEApplyPrivateRulerScrap(int32_t start, int32_t end, Handle scrap, WEReference we);
OSErr _WEPrependObjectToSoup(Handle soup, WEObjectReference object, int32_t k);
OSErr _WEAppendObjectToSoup(Handle soup, WEObjectReference object, int16_t destKind, int32_t offset);

// ---------------------------------------------------------------------------------------------------
// Replacing text, cutting and pasting, intelligent cut and paste (weRT_edit.cpp)

// The text encodings of WEPut: UTF-16 in host order, and the instance's own 8-bit text.
inline constexpr uint32_t kWEEncodingUnicode = 0x100, kWEEncodingOwnText = 0xFFF;
// Put options: add the space an intelligent paste asks for; grow the open typing action; Unicode text
// may begin with a byte-order mark.
inline constexpr uint32_t kWEPutIntelligent = 0x1, kWEPutExtendTyping = 0x2, kWEPutByteOrderMark = 0x200;

// Widens [start, end) in two-byte text so that neither end falls inside a character.
void _WEPinToCharacters(int32_t* start, int32_t* end, WEReference we);
// The character at the offset is a separator (punctuation or a blank); outside the text counts as one.
bool _WEIsPunct(int32_t offset, WEReference we);
// [start, end) begins at a word start and ends at a word end.
bool _WEIsWordRange(int32_t start, int32_t end, WEReference we);
// With the smart feature, widens a whole-word range by the one space before it (else after it).
void _WEIntelligentCut(int32_t* start, int32_t* end, WEReference we);
// Where pasted text [start, end) wants a space: -1 before it, 1 after it, 0 none.
int16_t _WEIntelligentPaste(int32_t start, int32_t end, WEReference we);
// Replaces [start, end) (-1: the selection's ends) with the text (8-bit, or UTF-16 made the text of the
// font at start) and the flavours' formatting ("styl" with its "FISH"); records one undo action and
// keeps the selection relative to the range.
OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding, uint32_t options,
            int32_t count, const OSType* types, const Handle* handles, WEReference we);
OSErr WEInsert(const void* text, int32_t length, Handle styl, Handle soup, WEReference we);
OSErr WEInsertFormattedText(const void* text, int32_t length, Handle styl, Handle soup, Handle paraFormat,
                            Handle rulers, WEReference we);
// Clears the selection (widened by an intelligent cut).
OSErr WEDelete(WEReference we);
// The selection onto the clipboard: "TEXT", "styl" and "FISH".
OSErr WECopy(WEReference we);
OSErr WECut(WEReference we);
OSErr WEPaste(WEReference we);
bool WECanPaste(WEReference we);
void WESetPreferUTXTFlag(int16_t flag);
bool _WEHasScrapFlavor(OSType flavour);
// Pasting into script text: Unicode with its line ends made returns; plain text with every line's
// indentation removed unless the insertion point lies inside a quoted string; styles at the insertion
// point's size.
OSErr WEPasteTextMinusIndenting(WEReference we);
// 1 when an odd number of the first min(offset, size) bytes are double quotes.
int16_t inquote(Handle text, int32_t offset);
// Every "ptsz" of a "WEst" stream becomes the size.
OSErr WEResizeStyleFormatScrap(Handle stream, int16_t size);
void WEResizeStyleScrap(Handle styl);
inline constexpr uint8_t kQuote = 0x22, kNonBreakingSpace = 0xCA;
OSErr _WEGetScrapHandle(OSType flavour, int16_t kind, Handle* out);

// ---------------------------------------------------------------------------------------------------
// Typing and editing keys (weRT_keys.cpp)

void WEKey(uint16_t key, uint16_t modifiers, WEReference we);
OSErr _WETypeChar(uint8_t byte, WEReference we);
OSErr _WEBackspace(WEReference we);
OSErr _WEForwardDelete(WEReference we);

// ---------------------------------------------------------------------------------------------------
// Style, paragraph-format and case changes of the selection (weRT_style.cpp)

// WESetStyle's own mode bit: with the font bit and several scripts, only runs of the font's script
// take the font.
inline constexpr uint32_t kWEModeSmartFont = 0x80;
// With it, inside runs of other scripts the stretches of the font's script take the font too.
inline constexpr uint32_t kWEModeSmartFontExtend = 0x100;
// The low 16 bits of mode are the style-copy mode; at an insertion point the typing style changes.
OSErr WESetStyle(uint32_t mode, const RunStyle* style, WEReference we);
OSErr _WESetNullStyle(uint32_t mode, const RunStyle* style, WEReference we);
// The font over [start, end) only in the runs whose font is of the new font's script.
OSErr _WESmartSetFont(int32_t start, int32_t end, bool extend, const RunStyle* style, WEReference we);
// The selected paragraphs take the ruler fields of mode.
OSErr WESetRuler(uint32_t mode, const RulerRecord* ruler, WEReference we);
OSErr WESetAlignment(int8_t alignment, WEReference we);
// The direction of the selected paragraphs, as an undoable ruler change.
OSErr WESetDirection(int8_t direction, WEReference we);
OSErr WEChangeCase(int16_t upper, WEReference we);
OSErr WEUseStyleScrap(Handle styl, WEReference we);
// Makes the objects of a "SOUP" at the placeholder characters from the selection's start on.
OSErr WEUseSoup(Handle soup, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Formatting laid over inserted text (weRT_scrap.cpp)

// Character runs (RunEntry[]) with their styles (RunStyle[]) over [start, end), in the given mode.
OSErr _WEApplyCharacterFormatting(int32_t start, int32_t end, Handle runs, Handle styles, uint32_t mode,
                                  WEReference we);
// Paragraph runs with their formats (RulerRecord[]); paragraphs the range only partly covers keep theirs.
OSErr _WEApplyParagraphFormatting(int32_t start, int32_t end, Handle runs, Handle rulers, WEReference we);
// The checks a received flavour passes before anything changes: a "SOUP" whose every element lies in
// the handle; a run flavour of whole entries, starting at 0, ascending, indexes below `count`.
OSErr _WECheckSoup(Handle soup);
OSErr _WECheckRunArray(Handle runs, int32_t count);

// ---------------------------------------------------------------------------------------------------
// Character and paragraph attributes (weRT_attributes.cpp)

// An attribute: its tag, and its descriptor (bits 0-7 the value's size, 0 any; bit 8 a paragraph
// attribute; bits 16-31 the field's position in the paragraph format). The table ends with tag 0.
struct WEAttributeEntry {
    OSType tag;
    uint32_t descriptor;
};
extern const WEAttributeEntry _weAttributeTable[];
// The tags of the stored codes (a code is its tag's position); each list ends with 0.
extern const OSType _weUnderlineTags[], _weAlignmentTags[], _weDirectionTags[], _weBorderStyleTags[];
// A run's language: the reference of a locale string (the same string always the same reference, 0
// for none), and back. _WESetLanguage: -9471 for more than 31 bytes, -50 for a string that is no
// locale; an empty string gives 0. _WEGetLanguage: the string with its zero byte (empty for 0), -9471
// when the buffer cannot hold it.
OSErr _WESetLanguage(const char* string, int32_t length, uint32_t* locale);
OSErr _WEGetLanguage(uint32_t locale, char* buffer, int32_t size);
// The offsets WEGetAttributes reads at besides a text offset: the selection's start, and the same with
// the typing style at an insertion point.
inline constexpr int32_t kWEOffsetSelection = -1, kWEOffsetTypingStyle = -2;

int32_t _WEGetAttributeSize(OSType tag);
OSErr WEGetAttributes(int32_t offset, int32_t count, const OSType* tags, void* const* values,
                      const int32_t* sizes, WEReference we);
OSErr WEGetOneAttribute(int32_t offset, OSType tag, void* value, int32_t size, WEReference we);
// Sets the attributes over [start, end) (-1 the selection's ends); every attribute is checked before
// anything changes.
OSErr WESetAttributes(int32_t start, int32_t end, int32_t count, const OSType* tags,
                      const void* const* values, const int32_t* sizes, WEReference we);
OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                        WEReference we);
// Which of `count` packed candidate values occur in the range, and whether one value holds throughout.
OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                        const void* values, bool* matches, bool* continuous, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Typed data streams (weRT_stream.cpp)

// The stream writer: the output handle (the caller's), the bytes allocated and written, and the open
// containers' header offsets.
inline constexpr int32_t kWEStreamDepth = 4;
struct WEStream {
    Handle handle;
    int32_t capacity;
    int32_t length;
    int32_t depth;  // the innermost open container, -1 none
    int32_t containerOffsets[kWEStreamDepth];
};
// A reader's view of a stream: "list", "reco" or an item's data type, the handle (not owned), and 0 for
// the whole stream or the offset of a record's type word or an item's data type word.
struct WEDataDesc {
    OSType type;
    Handle handle;
    int32_t offset;
};

OSErr _WEStream_Open(Handle h, WEStream* s);
OSErr _WEStream_OpenList(WEStream* s);
OSErr _WEStream_OpenRecord(WEStream* s, OSType type);
OSErr _WEStream_WriteKeyDesc(WEStream* s, OSType key, OSType type, const void* data, int32_t length);
OSErr _WEStream_CloseRecord(WEStream* s);
OSErr _WEStream_CloseList(WEStream* s);
// Trims the handle to what was written.
OSErr _WEStream_Close(WEStream* s);
OSErr _WEDataDesc_CountItems(const WEDataDesc* d, int32_t* count);
// The index-th item of a list or record, with its key (0 in a list).
OSErr _WEDataDesc_GetNthItem(const WEDataDesc* d, int32_t index, OSType* key, WEDataDesc* item);
OSErr _WEDataDesc_GetKeyItem(const WEDataDesc* d, OSType key, WEDataDesc* item);
// The data of an item (the whole handle for offset 0) and its length; nullptr when it lies outside
// the handle. Valid until the handle changes.
const uint8_t* _WEDataDesc_GetData(const WEDataDesc* d, int32_t* length);
// Calls visit(key, type, data, length) for each item of a record in order, with the item's data as
// _WEDataDesc_GetData gives it: noErr, the first error reading the record, or the first error visit
// answers.
template <class Visit> OSErr _WEDataDesc_ForEachItem(const WEDataDesc* record, Visit&& visit) {
    int32_t items = 0;
    if (OSErr err = _WEDataDesc_CountItems(record, &items)) return err;
    for (int32_t k = 0; k < items; k++) {
        OSType key = 0;
        WEDataDesc item{};
        if (OSErr err = _WEDataDesc_GetNthItem(record, k, &key, &item)) return err;
        int32_t n = 0;
        const uint8_t* data = _WEDataDesc_GetData(&item, &n);
        if (OSErr err = visit(key, item.type, data, n)) return err;
    }
    return noErr;
}
void _WEDataDesc_CopyData(const WEDataDesc* d, int32_t* length, void* buffer, int32_t capacity);
// The text styles (RunStyle[]) of a "WEst" stream, fonts found by name, one a record; the caller
// disposes of the array. Nothing is made on an error.
OSErr _WEParseStyleScrap(Handle stream, Handle* styles, int16_t allocFlags, WEFontNameToIDUPP hook);
// The paragraph formats (RulerRecord[]) of a "WEru" stream.
OSErr _WEParseRulerScrap(Handle stream, Handle* rulers);
// The run flavours ("WEcf", "WEpf") and the streams ("WEst", "WEru") of [start, end), the runs' indexes
// counting the streams' records.
OSErr _WEBuildCharFormatScrap(int32_t start, int32_t end, Handle out, WEReference we);
OSErr _WEBuildParaFormatScrap(int32_t start, int32_t end, Handle out, WEReference we);
OSErr _WEBuildStyleScrap(int32_t start, int32_t end, uint32_t flags, Handle out, WEReference we);
OSErr _WEBuildRulerScrap(int32_t start, int32_t end, Handle out, WEReference we);
OSErr _WEAddStyleToStream(const RunStyle* ts, WEFontIDToNameUPP hook, WEStream* s);
OSErr _WEAddRulerToStream(const RulerRecord* ruler, WEStream* s);
// The items of one embedded object ("obj ", "objs" and, when not 0, "objb") into the open record, its data
// as its stream handler gives it for the destination kind.
OSErr _WEAddObjectToStream(int16_t destKind, WEObjectReference object, WEStream* s);
// [start, end) (-1 the selection's ends) in a flavour: "TEXT", "styl", "FISH", "WEcf", "WEpf", "WEst",
// "WEru", "SOUP", "STXT", "utxt" or "utf8". The flags' low byte is the object destination kind; with
// kWEStreamObjects "WEst" carries the styles' embedded objects.
inline constexpr uint32_t kWEStreamKindMask = 0xFF, kWEStreamObjects = 0x100;
OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t flags, Handle out, WEReference we);
// The objects of [start, end) as "SOUP" elements, their data given for the destination kind.
OSErr _WEBuildSoup(int32_t start, int32_t end, int16_t destKind, Handle out, WEReference we);
// "STXT": {2, 0, "ktxt", "TEXT", t}, the text (padded to even), {"ksty", "styl", s}, the "styl" scrap.
inline constexpr int32_t kSTXTFixedBytes = 32;
OSErr _WEBuildSTXT(int32_t start, int32_t end, Handle out, WEReference we);
// "TEXT", "styl" and "SOUP" (object destination kind 2) of [start, end), into each handle given.
OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styl, Handle soup, WEReference we);
// Frees a parsed style array and the objects its styles carry.
void _WEForgetStyleArray(Handle* styles);

// ---------------------------------------------------------------------------------------------------
// Embedded objects (weRT_objects.cpp)

// An embedded object: a cleared block a `WEObjectReference` names. It stands in the text as the byte
// 0x01, whose one-character run carries it in `embeddedObject`; it owns its data and its properties.
struct WEObjectDesc {
    int32_t objectOffset;
    OSType objectType;
    Handle objectData;
    Handle handlerTable;   // the table its type was found in when it was made; nil none
    int32_t handlerIndex;  // -1 none
    WEReference objectOwner;
    uint32_t objectRefCon;
    Handle objectProperties;  // the property items, as the instance's; nil until the first
    int16_t objectHeight;
    int16_t objectWidth;
    int16_t objectBaseline;  // from the text's baseline up to the object's bottom
};
// An object's size and baseline together.
struct WEObjectPlacement {
    Point objectSize;  // v the height, h the width
    int16_t objectBaseline;
};
// One type's handlers in a handler table; a field never set is nil.
struct WEObjectHandlerEntry {
    OSType handlerObjectType;
    WENewObjectProcPtr newHandler;
    WEDisposeObjectProcPtr freeHandler;
    WEDrawObjectProcPtr drawHandler;
    WEClickObjectProcPtr clickHandler;
    WEStreamObjectProcPtr streamHandler;
    WEHoverObjectProcPtr hoverHandler;
    uint32_t handlerRefCon;
};
extern const WESelectorEntry _weObjectHandlerSelectorTable[];
// The placeholder byte of an object, the size a new object takes, and the object destination kinds.
inline constexpr uint8_t kWEObjectCharacter = 0x01;
// The object type whose clicks the click tracking never hands to a handler when it is selected.
inline constexpr OSType kWELinkObjectType = FourCC("Link");
inline constexpr int16_t kWEDefaultObjectSide = 32;
inline constexpr int16_t kObjectDestClipboard = 0, kObjectDestDrag = 1, kObjectDestCopy = 2;
// The style mode that lays an object on its character: the object and the underline style alone.
inline constexpr uint32_t kWEModeObject = weDoObject | weDoUnderlineStyle;

WEObjectDesc* _WEObjectOf(WEObjectReference object);
OSType WEGetObjectType(WEObjectReference object);
Handle WEGetObjectDataHandle(WEObjectReference object);
WEReference WEGetObjectOwner(WEObjectReference object);
uint32_t WEGetObjectRefCon(WEObjectReference object);
// Kept for the callback procedure table and the externals' callbacks, which call it.
void WESetObjectRefCon(WEObjectReference object, uint32_t value);
void WESetObjectDataHandle(WEObjectReference object, Handle data);
int32_t WEGetObjectOffset(WEObjectReference object);
Point WEGetObjectSize(WEObjectReference object);
int16_t WEGetObjectBaseline(WEObjectReference object);
OSErr WEGetObjectFrame(WEObjectReference object, LongRect* frame);
OSErr WESetObjectSize(WEObjectReference object, Point size);
OSErr WESetObjectBaseline(WEObjectReference object, int16_t baseline);
// Kept for the callback procedure table and the externals' callbacks, which call it.
OSErr WESetObjectPlacement(WEObjectReference object, const WEObjectPlacement* placement);
OSErr WESetObjectProperty(WEObjectReference object, OSType tag, OSType id, int32_t size, const void* data);
OSErr WEGetObjectProperty(WEObjectReference object, OSType tag, OSType id, int32_t size, int32_t* actualSize,
                          void* buffer);
OSErr WEGetObjectPropertySize(WEObjectReference object, OSType tag, OSType id, int32_t* size);
OSErr WERemoveObjectProperty(WEObjectReference object, OSType tag, OSType id);
OSErr WEGetObjectAtOffset(int32_t offset, WEObjectReference* object, WEReference we);
OSErr WEGetSelectedObject(WEObjectReference* object, WEReference we);
// The first object after the offset (pass o - 1 for one at o), or -1 (a script field answers
// kErrWENoSuchRun at once); the previous one before it.
int32_t WEFindNextObject(int32_t offset, WEObjectReference* object, WEReference we);
int32_t WEFindPreviousObject(int32_t offset, WEObjectReference* object, WEReference we);
// The registry: `handler` points at the routine pointer of the selector's kind (or at the 32-bit value of
// "refc"); instance 0 is the table every instance shares.
OSErr WEInstallObjectHandler(OSType type, OSType selector, const void* handler, WEReference we);
OSErr WERemoveObjectHandler(OSType type, OSType selector, const void* handler, WEReference we);
OSErr WEGetObjectHandler(OSType type, OSType selector, void* handler, WEReference we);
int32_t _WELookupObjectType(OSType type, Handle table);
OSErr _WEGetIndObjectType(int32_t index, OSType* type, WEReference we);
OSErr _WENewObject(OSType type, Handle data, int32_t offset, WEReference we, WEObjectReference* object);
OSErr _WEInsertObjectAtOffset(int32_t offset, OSType type, Handle data, Point size, WEReference we);
OSErr WEInsertObject(OSType type, Handle data, Point size, WEReference we);
OSErr _WEFreeObject(WEObjectReference object);
OSErr _WEDrawObject(WEObjectReference object);
bool _WEClickObject(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEObjectReference object);
bool _WEHoverObject(int16_t stage, Point mouse, RgnHandle mouseRgn, WEObjectReference object);
// The object's data for a destination: the stream handler's, else the object's own (mustDispose false).
OSErr _WEStreamObject(int16_t destKind, OSType* type, Handle* data, bool* mustDispose,
                      WEObjectReference object);
// An object's data for a destination as _WEStreamObject gives it, in a handle made for it, with its type
// and length; the data goes at the end of the record's scope when it is the caller's to dispose of.
struct WEStreamedObject {
    Handle data = nilhandle;
    OSType type = 0;
    bool dispose = true;
    int32_t length = 0;
    ~WEStreamedObject() {
        if (dispose) _WEForgetHandle(&data);
    }
};
OSErr _WEStreamObjectData(int16_t destKind, WEObjectReference object, WEStreamedObject* out);
// A style entry's count fell to 0: its object goes with it (a script field only drops the reference).
void _WEReleaseStyleObject(StyleTableEntry* e, const WERec* r);
// The width, ascent and descent an object's run takes on its line.
int32_t _WEObjectWidth(WEObjectReference object);
// Lays a "SOUP" over [start, end) of the text: each element's object on the placeholder at its offset.
OSErr _WEApplySoup(int32_t start, int32_t end, Handle soup, WEReference we);
// "SOUP" element header layout.
inline constexpr int32_t kSoupHeaderSize = 24;

// ---------------------------------------------------------------------------------------------------
// Unicode conversion (weRT_unicode.cpp)

// The Unicode formats of the output (UTF-16 in host order, UTF-8) and its flags: a byte-order mark first;
// UTF-16 with every unit's bytes swapped.
inline constexpr int16_t kWEUnicodeFormatUTF16 = 0, kWEUnicodeFormatUTF8 = 2;
inline constexpr uint32_t kWEUnicodeByteOrderMark = 0x200, kWEUnicodeSwapped = 0x400;
// [start, end) (-1 the selection's ends) as Unicode; with both run arrays (RunEntry[], offsets relative to
// start) their offsets become byte offsets of the output. Carriage returns and object characters become
// U+2029 and U+FFFC in UTF-16.
OSErr WEGetTextRangeAsUnicode(int32_t start, int32_t end, Handle out, Handle runsA, Handle runsB,
                              int16_t variant, int16_t format, uint32_t flags, WEReference we);
int32_t _WEMapCCsMacToUnicode(char16_t* units, int32_t count);
int32_t _WEMapCCsUnicodeToMac(char16_t* units, int32_t count);
void _WEEndianSwap(const char16_t* source, char16_t* dest, int32_t count);
int32_t _WEBumpRunArray(Handle runs, int32_t delta);
// UTF-16 (count units) to 8-bit text, each character in Mac Roman or else the system script's encoding
// (the multi-script form: any enabled script's), with runs {offset, encoding} of the encodings used.
OSErr _WEConvertUnicodeToCurrentScriptText(const char16_t* units, int32_t count, Handle text, Handle runs);
OSErr _WEConvertUnicodeToMultiScriptText(const char16_t* units, int32_t count, Handle text, Handle runs);
// UTF-16 that came with character runs ("WEcf", offsets in bytes of the UTF-16) and their parsed styles:
// each character in its style's encoding; the runs (and the paragraph runs, when given) are translated
// to offsets of the text.
OSErr _WEConvertStyledUnicode(const char16_t* units, int32_t count, Handle styleRuns, Handle paraRuns,
                              Handle styles, Handle text);
// The family of a text encoding: its script's application font.
OSErr _WETextEncodingToFontFamily(uint32_t encoding, int16_t* family);
// Gives each encoding run of [start, end) that is not in the encoding of the font at start a font of its
// encoding.
OSErr _WEApplyEncodingScrap(int32_t start, int32_t end, Handle runs, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Inline input (weRT_inline.cpp)

// A hilite range of the text being composed, relative to the first unconfirmed character: style 1 (or
// -1) places the selection, any other is the conversion state it is drawn with.
struct WEHiliteRange {
    int32_t start, end;
    int16_t style;
};
// The input method's events: the class and id, the instance, and what each carries (the update: the
// composed text, how many of its leading bytes are confirmed (-1 all), its hilite ranges (nullptr none)
// and the part to keep visible; position to offset: a global point; offset to position: an offset in the
// composed text).
inline constexpr OSType kTSMEventClass = FourCC("tsvc");
inline constexpr OSType kTSMUpdateActiveInputArea = FourCC("updt"), kTSMPositionToOffset = FourCC("p2st"),
                        kTSMOffsetToPosition = FourCC("st2p"), kTSMGetSelectedText = FourCC("gtxt");
struct WETSMEvent {
    OSType eventClass;
    OSType eventID;
    WEReference instance;
    const uint8_t* text;
    int32_t textLength;
    int32_t fixLength;
    const WEHiliteRange* hiliteRanges;
    int32_t hiliteCount;
    bool hasPinRange;
    WEHiliteRange pinRange;
    Point position;
    int32_t offset;
};
// Where a point lies: outside the view, in the text, in the text being composed.
inline constexpr int16_t kTSMOutsideView = 1, kTSMInText = 2, kTSMInInputArea = 3;
struct WETSMReply {
    int16_t regionClass;
    int32_t offset;
    uint8_t leadingEdge;
    Point position;
    int16_t font, pointSize, ascent, lineHeight;
    Handle text;  // the caller's, filled with the selected text
};
OSErr _WERegisterWithTSM(WEReference we);
OSErr WEInstallTSMHandlers();
OSErr WERemoveTSMHandlers();
// Confirms a running composition: its text becomes ordinary text.
void WEStopInlineSession(WEReference we);
OSErr WEHandleTSMEvent(const WETSMEvent* event, WETSMReply* reply);
// The input method's event that updates the instance's composition to the text, its first `fixLength`
// bytes confirmed (-1 all), with no hilite ranges yet.
WETSMEvent _WENewInputUpdate(WEReference we, const uint8_t* text, int32_t length, int32_t fixLength);
OSErr _WEHandleUpdateActiveInputArea(const WETSMEvent* event);
OSErr _WEHandlePositionToOffset(const WETSMEvent* event, WETSMReply* reply);
OSErr _WEHandleOffsetToPosition(const WETSMEvent* event, WETSMReply* reply);
OSErr _WEHandleGetSelectedText(const WETSMEvent* event, WETSMReply* reply);
// A composition as the desktop's input method gives it (UTF-8, byte offsets: the confirmed length or -1
// for all, the caret, the stretches by conversion state, from the text's start) made the update event
// of the instance, its text in the encoding of the font where it goes.
OSErr WEHandlePreedit(const char* utf8, int32_t length, int32_t confirmed, int32_t caret,
                      const WEHiliteRange* segments, int32_t count, WEReference we);

// ---------------------------------------------------------------------------------------------------
// Find (weRT_find.cpp)

// The match options: whole words, ignore case, ignore diacritical marks. The map and shift tables have
// an entry a byte; scripts are below kWEScriptLimit.
inline constexpr uint32_t kWEFindWholeWords = 0x1, kWEFindIgnoreCase = 0x2, kWEFindIgnoreDiacritics = 0x4;
inline constexpr int32_t kWEFindMapSize = 256;
inline constexpr int16_t kWEScriptLimit = 32;
// The first acceptable match of the key in [rangeStart, rangeEnd) (pinned), as text offsets;
// kErrWENotFound with both -1 when there is none.
OSErr WEFind(const uint8_t* key, int32_t keyLength, int16_t script, uint32_t options, int32_t rangeStart,
             int32_t rangeEnd, int32_t* matchStart, int32_t* matchEnd, WEReference we);
void _WEBuildFindMap(uint32_t options, int16_t script, uint8_t* map);
void _WEInitBoyerMooreSearch(const uint8_t* key, int32_t keyLength, const uint8_t* map, int32_t* shifts);
OSErr _WEDoBoyerMooreSearch(const uint8_t* text, int32_t textLength, const uint8_t* key, int32_t keyLength,
                            const uint8_t* map, const int32_t* shifts, int32_t* matchStart,
                            int32_t* matchEnd);

// ---------------------------------------------------------------------------------------------------
// Printing (weRT_print.cpp)

// The caller's request: the page in the printing port's coordinates, and the pixels the first page's
// height grows by.
struct WEPrintOptions {
    Rect pageRect;
    int16_t firstPageOffset;
};
// A print session: a cleared block owning the lines laid out at the page's width (nil when the page is
// as wide as the instance's destination) and the page breaks (the first line of each page, then the
// line count).
struct WEPrintSession {
    WEReference instance;
    Handle pageLineTable;
    Handle pageBreaks;
    int32_t pageLineTotal;
    int32_t pageCount;
    Rect pageRect;
    int16_t firstPageOffset;
};
using WEPrintSessionRef = Handle;
OSErr WENewPrintSession(const WEPrintOptions* options, WEReference we, WEPrintSessionRef* session);
void WEDisposePrintSession(WEPrintSessionRef session);
int32_t WECountPages(WEPrintSessionRef session);
void _WEGetPageRange(int32_t page, int32_t* firstLine, int32_t* endLine, WEPrintSessionRef session);
int32_t WEGetPageHeight(int32_t page, WEPrintSessionRef session);
// Draws the lines of one page at the top of the destination (nullptr: the page) in the port.
OSErr WEPrintPage(int32_t page, GrafPtr port, const Rect* destination, WEPrintSessionRef session);

// ---------------------------------------------------------------------------------------------------
// Drag and drop of text (weRT_drag.cpp)

// The flavours offered for a multi-styled selection and for a mono-styled one, each ended by 0.
inline constexpr int32_t kWEStandardFlavourCount = 9;
extern const OSType _weStandardFlavors[kWEStandardFlavourCount + 1];
extern const OSType _weMonoStyledFlavors[2];
// The sender flavour: the instance a drag came from. _WEDrag's answer when the mouse went up without
// moving (the click is an ordinary one).
inline constexpr OSType kWESenderFlavour = FourCC("WE* ");
inline constexpr OSErr kWENoDrag = 128;
// The tracking messages of a drag over an instance are the drag layer's (kDragTracking…).
bool _WEIsOptionDrag(DragRef drag);
bool _WEIsControlDrag(DragRef drag);
bool _WEIsWarpOriginatedDrag(DragRef drag, WEReference we);
OSErr _WEGetFlavor(DragRef drag, DragItemRef item, OSType type, Handle data, int32_t dropOffset,
                   WEReference we);
OSErr _WEExtractFlavor(DragRef drag, DragItemRef item, OSType type, int16_t allocFlags, Handle* data,
                       int32_t dropOffset, WEReference we);
// The drag seam's send routine: the flavour of the selection of the instance the item names.
int16_t _WESendFlavor(OSType type, DragItemRef item, DragRef drag, Handle out);
OSErr _WEOutlineRgn(RgnHandle region, RgnHandle* outline);
bool WECanAcceptDrag(DragRef drag, WEReference we);
bool WEDraggedToTrash(DragRef drag);
void _WEUpdateDragCaret(int32_t offset, WEReference we);
// Drags the selection from a mouse-down at the point (the port's coordinates).
OSErr _WEDrag(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEReference we);
// Kept for the script editor, which calls it.
OSErr WETrackDrag(int16_t message, DragRef drag, WEReference we);
OSErr _WEReceiveDragItem(DragRef drag, DragItemRef item, int32_t dropOffset, WEReference we);
OSErr WEReceiveDrag(DragRef drag, WEReference we);
