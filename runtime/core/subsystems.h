// The subsystems' own state that the global record holds: one record a library, the field of
// MainGlobals named after it (mainglobals.valuecore, mainglobals.interpreter, ...). Each record holds
// what its library keeps between calls: values built on first use or at start-up, caches, counters and
// the state of its passes. Every field is valid default-constructed (handles and pointers nil, counters
// 0, "built" flags clear), so that the state is rebuilt after a reset of the record.
//
// The records a library's state needs whole (the locale cache, the drawing pass, ...) are defined here
// too; the library's header includes this one and keeps its accessor.
#pragma once
#include "platform/cf/CFLocale.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Processes.h"
#include "runtime/core/nsdprocs.h"

#include <cstdint>
#include <string>

struct ProjectContext;
struct CGColorSpace;  // CGColorSpaceRef
class LzssCrew;

// ---- the bridge (cocoabridge) ----
struct CocoaBridgeState {
    // The four tables of bundle functions (bridgetables.h), zero-filled until bound, and the pointers
    // through which the runtime reaches them: null until their binder ran.
    NSDProcs nsdblock{};
    void* cocoablock[kCocoaProcsSlotCount] = {};
    void* calblock[kCalSlotCount] = {};
    void* panelsblock[kPanelsSlotCount] = {};
    NSDProcs* nsd = nullptr;
    void** cocoaprocs = nullptr;
    void** cal = nullptr;
    void** panels = nullptr;
    // The private Frameworks folder; empty: the executable's, found on first use. Start-up's reset of the
    // record keeps it.
    std::string folder;
    std::string failure;  // the name the last binding missed
    // The decimal layer's values built once through the `nsd` table: the angle factors (pi / 180 and
    // 180 / pi), the range limit of every result and its negative.
    NSDecimal anglefactor[2] = {};
    uint8_t anglefactorbuilt[2] = {};
    NSDecimal maxval{};
    NSDecimal minval{};
    uint8_t rangebuilt = 0;
    // The locale string of the last formatted number and the short string it was made from.
    Str255 localekey = {};
    CFStringRef localestring = nullptr;
};

// ---- the value layer (valuecore) ----
struct ValueCoreState {
    // The number format's five counts (intlRT_numbers.h).
    int16_t formlead = 1;   // digits required before the point
    int16_t formdeci = 1;   // 1 when the format has a point
    int16_t formtrail = 0;  // digits required after the point
    int16_t formpound = 6;  // further optional digits after the point
    int16_t formsci = 0;    // 1 for scientific notation
    // The largest and smallest decimal numbers with exponent 0, taken once, and whether they are the full
    // 128-bit mantissa.
    NSDecimal upperbound{};
    NSDecimal lowerbound{};
    uint8_t fullmantissa = 0;
    uint8_t boundsready = 0;
    // The buffers upstrsrc and resultstr answer.
    Str255 upstrsrcbuffer = {};
    Str255 resultstrbuffer = {};
    RgnHandle dirtyscratch{};      // EconomyFlush's scratch region, made on first use
    LzssCrew* lzsscrew = nullptr;  // the LZSS threads kept between calls, made on first use, never freed
};

// ---- the record store (recordstore) ----
struct RecordStoreState {
    uint32_t passte = 0;        // the password dialog's hidden text-edit record (a TEHandle), 0 none
    uint32_t lastdatetime = 0;  // the last stamp stardatetime answered
};

// ---- the object references (objectrefs) ----
struct ObjectRefsState {
    uint32_t itkey = 0;  // the name key of "it", taken on first use
    uint8_t itkeytaken = 0;
};

// ---- the interpreter (interpreter) ----
struct InterpreterState {
    // The lowered keyword spellings, one length byte and the characters each, in dictionary order;
    // allocated once by hashtokens (tokenRT.h), null before.
    uint8_t* tokentext = nullptr;
    int32_t tokentextused = 0;  // the bytes of it filed
    uint32_t lastticks = 0;     // pacing: the tick count the previous send saw
    uint32_t nextpoll = 0;      //   and the tick of the next poll
    int32_t poolcounter = 0;    // block entries since the autorelease pool was last renewed
    uintptr_t stackbase = 0;    // the lowest address of the main thread's stack (0 unknown)
    uint8_t stackbasetaken = 0;
    uint8_t chunkcontainer = 0;  // destchunk is resolving the container of a chunk
};

// ---- the built-in functions (functions) ----
// The locale cache (lcacheRT.h): the runtime's locale, the system and GMT zones and the date formatters.
struct LocaleCache {
    int16_t inited;  // 1 while built
    int16_t isLatin;
    CFLocaleRef enUSLocale;
    int32_t builds;
    CFDateFormatterRef isoFormatter;  // "yyyy-MM-dd HH:mm:ss ZZZ", en_US, GMT
    CFTimeZoneRef systemZone;
    CFTimeZoneRef gmtZone;
    CFLocaleRef systemLocale;
    CFLocaleRef userLocale;
    CFDateFormatterRef isoDateFormatter;  // "yyyy-MM-dd", en_US, GMT
    CFDateFormatterRef fullDate;
    CFDateFormatterRef longDate;
    CFDateFormatterRef mediumDate;
    CFDateFormatterRef shortDate;
    CFDateFormatterRef abbrevDate;
    CFDateFormatterRef isoTimeFormatter;  // "HH:mm:ss ZZZ", en_US, GMT
    CFDateFormatterRef fullTime;
    CFDateFormatterRef longTime;  // "h:mm:ss a" in every locale
    CFDateFormatterRef mediumTime;
    CFDateFormatterRef shortTime;
    CFDateFormatterRef shortTime2;
    uint8_t orderKnown;  // 0xFF once the short date's order is known
    uint8_t monthPos;
    uint8_t dayPos;
    uint8_t yearPos;
    char dateScanFormat[64];  // "%hd/%hd/%hd" with the short date's separator
};

struct FunctionsState {
    LocaleCache lcache{};
    uint8_t gotclick = 0;  // a click came while the click function's queue was read
    // The number parts of the last style and locale the number reader asked for (numkindRT_read.cpp),
    // valid while the style, the locale, the locale cache's build count and the two-byte mode agree.
    int16_t partsstyle = -1;
    Str255 partsusing = {};
    int32_t partsbuild = -1;
    int16_t partstwobyte = -1;
    uint8_t partsdecimal = 0;
    uint8_t partsgrouping = 0;
    char partscurrency[32] = {};
    char partslocale[32] = {};
    // The number guess's copy of the text, made on first use, and its size.
    Handle guessbuffer{};
    int32_t guesssize = 0;
};

// ---- the setters (setters) ----
struct SettersState {
    Handle atomstack{};  // the property atoms pushed by the set command, in push order (setfrontRT.h)
};

// ---- the text engine (textengine) ----
struct TextEngineState {
    // The instance registry of the plain text engine: a handle of slots (plaintextRT.cpp), made on first
    // use.
    Handle slots{};
};

// ---- the rendering (rendering) ----
// The crutch-picture recording state the drawing routines raise (colorRT.h).
struct CaptureState {
    int16_t capturing;  // gCapturingPDF
    const void* spot;   // gCaptureSpot: the SpotRecord being recorded
};

// The state of a drawing pass that the spot drawing routines share (drawpassRT.h).
struct DrawPass {
    // The Quartz statics of the pass.
    int16_t gWindowUsesQuartz = 0;
    int16_t gWindowHasShadows = 0;
    float gWindowBlur = 0;
    float gWindowShadowOffset[2] = {0, 0};  // width, height (the vertical part negated for Quartz)
    // The spot being drawn: its list and index (-1 when none).
    Handle drawlist{};
    int16_t drawindex = -1;
    int16_t groupflag = 0;       // the members of a group are being drawn
    int16_t capturing = 0;       // the capture flag
    Rect capturerect{};          // what a capture draws: spots outside it are skipped
    int16_t clipboardimage = 0;  // the clipboard-image flag
    RgnHandle passregion{};      // the port's visible region at the start of a card pass
    RgnHandle scratch{};         // the scratch region (the clip kept around a crutch recording)
};

// The objects being edited live (drawcardRT.h): each is skipped in its layer and drawn on top by
// `backspot`. None is edited while the index is negative.
struct LiveObject {
    Handle list = nilhandle;  // the spot list it belongs to
    int16_t index = -1;
    uint32_t text = 0;     // its text instance (a WEReference: fields and text graphics)
    WindowRef window = 0;  // the card window it is edited in
};
struct LiveObjects {
    LiveObject field;    // the field being edited
    LiveObject graphic;  // the text graphic being edited
    LiveObject bitmap;   // the bitmap being painted
    Handle fieldclut{};  // the colour table (CTabHandle) of the edited field's layer
};

struct RenderingState {
    CaptureState capture{0, nullptr};
    DrawPass pass{};
    LiveObjects live{};
    CGColorSpace* genericrgb = nullptr;  // the generic RGB colour space, made on first use
    int32_t dispatches = 0;              // card drawings dispatched (drawcardRT.h)
};

// ---- the shell (appshell) ----
struct AppShellState {
    uint8_t stop = 0;                       // the main loop ends after its pass
    uint8_t lastcame = 0;                   // the last pass fetched an event: the next one does not sleep
    Point lastclick{0, 0};                  // where the last click was, for the double-click test
    int32_t lastflip = 0;                   // the front card window's flip count at the last idle
    ProjectContext* lastproject = nullptr;  //   and its project
    int32_t drawcount = 0;                  // card drawings (drawcount, lastdrawnarea)
    Rect lastdrawn{};
    RgnHandle marginclip{};       // drawcase's saved clip, made on first use
    uint32_t lastflushticks = 0;  // the tick of the last timed flush
    // This process's serial number as each front test took it.
    ProcessSerialNumber fronttestpsn{};
    ProcessSerialNumber frontapppsn{};
    ProcessSerialNumber frontprocesspsn{};
    GrafPtr seamport = 0;  // the window seam's current port
};

// ---- the player (player) ----
struct PlayerState {
    uint8_t terminalshown = 0;  // the terminal's message box was shown by the line being entered
};
