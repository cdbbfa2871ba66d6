/* TolvaneExternal.h: the interface between the player and an external's code, for writers of
   externals. This is the one header of the player meant to be included by code built elsewhere; it is
   plain C (C99 and later, or C++), and depends on nothing but <stdint.h>.

   An external is an ELF shared object of the machine the player runs on, stored in a project as a
   resource of type 'XCmd' (an external command), 'XFcn' (an external function) or 'XRtn' (a native
   external). It exports one C function named main, which the player calls with the address of the
   parameter block below:

       TV_EXTERNAL_ENTRY void main(XCmdBlockPtr block) { ... }

   Build it as a module with position-independent code, hidden visibility for everything but main,
   and -ffreestanding (a main that takes a block is then a function like any other):

       cc -shared -fPIC -fvisibility=hidden -ffreestanding -Wno-main -o MyCommand.so mycommand.c

   Externals built for the other platform (Mach-O images) cannot run here: the player refuses them.
   The player links an external only after the user allowed the project's native code to run. An
   external's code runs inside the player's process: a crash in it is its own and ends the player.

   Handles. A handle is a 32-bit id of a relocatable block of the player's memory. Its bytes are
   reached with TVHandlePtr, whose answer is good until the next call that may allocate (any callback
   or handle call); take it again after such a call. The player exports the handle calls below; an
   external that uses them is linked against them when it is loaded.

   The classic parameter block, XCmdBlock. Multi-byte fields are in the processor's byte order.
   Handles are 32-bit; pointers and the request words are of the machine's width (W bytes: 8 on a
   64-bit machine, 4 on a 32-bit one). Offsets:

       offset  field         type
       0       paramCount    int16_t        number of arguments (0 to 16)
       2       params        16 x TVHandle  argument texts, each followed by a NUL byte
       66      returnValue   TVHandle       set by the external: the text it returns; 0 for none
       70      passFlag      uint8_t        set non-zero to pass the message on
       71      reserved      uint8_t        zero
       72      entryPoint    pointer        the player's callback routine
       72+W    request       int16_t        the request code of a callback
       74+W    result        int16_t        the callback's result (0 success, 1 failure, 2 not
                                            implemented, 3 incompatible version)
       76+W    (padding)     to a multiple of W
       80 / 88 inArgs        8 x intptr_t   the request's arguments (numbers, pointers or handles)
       112/152 outArgs       4 x intptr_t   the request's answers
       size 128 on a 32-bit machine, 184 on a 64-bit one.

   A callback: fill request and inArgs, call block->entryPoint() with no arguments, read result and
   outArgs. A handle a request answers is new and the external's to dispose of; a handle the external
   passes stays its own; the handle it leaves in returnValue becomes the player's. Length-prefixed
   strings are a length byte and at most 255 bytes; truth values are -1 (true) and 0 (false). */
#ifndef TOLVANE_EXTERNAL_H
#define TOLVANE_EXTERNAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TVHandle; /* 0: no handle */

/* The handle calls the player exports to its externals. */
TVHandle TVNewHandle(int32_t size);
void TVDisposeHandle(TVHandle h);
int32_t TVGetHandleSize(TVHandle h);
/* 0, or -108 when the block cannot have that size. */
int16_t TVSetHandleSize(TVHandle h, int32_t size);
/* The address of the handle's bytes; null for an invalid or empty handle. */
uint8_t* TVHandlePtr(TVHandle h);

#define TV_EXTERNAL_ENTRY __attribute__((visibility("default")))

typedef struct XCmdBlock {
    int16_t paramCount;
    TVHandle params[16] __attribute__((packed, aligned(2)));
    TVHandle returnValue __attribute__((packed, aligned(2)));
    uint8_t passFlag;
    uint8_t reserved;
    void (*entryPoint)(void);
    int16_t request;
    int16_t result;
    intptr_t inArgs[8];
    intptr_t outArgs[4];
} XCmdBlock, *XCmdBlockPtr;

/* What request 5011 answers the address of: a resource of the current project. The record is the
   player's and is overwritten by the next such request. */
typedef struct XResourceInfo {
    uint32_t type; /* four-character type */
    int32_t size;  /* bytes of its stored record */
    int32_t id;
    int32_t position;        /* 1-based, in the resource directory */
    unsigned char name[256]; /* length-prefixed */
} XResourceInfo;

/* What requests 5000 to 5002 answer the address of: a bitmap graphic's pixels (the graphic's own
   data, not a copy: what the external writes there is the graphic's; the record is the player's and
   is overwritten by the next such request). The rectangle's fields are top, left, bottom, right. */
typedef struct XPictureInfo {
    TVHandle data; /* the pixels, rows of rowbytes bytes */
    TVHandle clut; /* the card's (or background's) colour table, 0 for none */
    int16_t bounds[4];
    int16_t colour;   /* non-zero: 8 bits a pixel, colour table indexes; 0: 1 bit a pixel */
    int16_t rowbytes; /* bytes a row */
    int16_t mode;     /* the graphic's transfer mode */
} __attribute__((packed)) XPictureInfo;

/* What request 4500 fills and 4501 takes back: a resolved object reference. Its first bytes are the
   player's own record of the object on this machine (a 64-bit one: 204 bytes), the object's kind
   (3 a button, field or graphic, 4 a card, 5 a background, 6 a window, 8 the project) a 16-bit word
   at 0; then the object's value. Packed, in the processor's byte order. The objects it names stay
   held by the player until the record comes back through 4501. */
enum { xreadObjectBytes = 204, xreadFormString = 3, xreadFormHandle = 4, xreadFormQuery = -1 };
typedef struct XReadRecord {
    uint8_t object[xreadObjectBytes];
    int16_t cellkind;
    int16_t celltype; /* 2 a truth value */
    int32_t integer;  /* the truth (1 or 0) or the number as a 32-bit integer */
    double number;    /* the number */
    TVHandle text;    /* the value's text */
    TVHandle target;
    unsigned char inlinetext[32]; /* length-prefixed, at most 31 characters */
    int32_t after[3];
} __attribute__((packed)) XReadRecord;

/* Results of a callback. */
enum { xresSucc = 0, xresFail = 1, xresNotImp = 2, xresIncompatible = 3 };

/* The request codes of the callbacks (CallbackRequestCode). */
enum {
    xreqSendCardMessage = 1,
    xreqEvalExpr = 2,
    xreqStringLength = 3,
    xreqStringMatch = 4,
    xreqSendHCMessage = 5,
    xreqZeroBytes = 6,
    xreqPasToZero = 7,
    xreqZeroToPas = 8,
    xreqStrToLong = 9,
    xreqStrToNum = 10,
    xreqStrToBool = 11,
    xreqStrToExt = 12,
    xreqLongToStr = 13,
    xreqNumToStr = 14,
    xreqNumToHex = 15,
    xreqBoolToStr = 16,
    xreqExtToStr = 17,
    xreqGetGlobal = 18,
    xreqSetGlobal = 19,
    xreqGetFieldByName = 20,
    xreqGetFieldByNum = 21,
    xreqGetFieldByID = 22,
    xreqSetFieldByName = 23,
    xreqSetFieldByNum = 24,
    xreqSetFieldByID = 25,
    xreqStringEqual = 26,
    xreqReturnToPas = 27,
    xreqScanToReturn = 28,
    xreqScanToZero = 39,
    xreqReadObject = 4500, /* inArgs 0 reference, 1 an XReadRecord to fill, 2 form (3, 4 or -1) */
    xreqReleaseObject = 4501,
    xreqHandshake = 4502,
    xreqInstallPictureData = 4503,
    xreqByReferenceFlags = 4504,
    xreqInstallPictureDataLong = 4505,
    /* Pictures: inArgs 0 non-zero for the card's graphic, 0 the background's; 1 a name, id or number. */
    xreqPictureByName = 5000,
    xreqPictureByID = 5001,
    xreqPictureByNumber = 5002,
    xreqAddResource = 5003,
    xreqGetResourceByName = 5004,
    xreqGetResourceByID = 5005,
    xreqDeleteResourceByName = 5006,
    xreqDeleteResourceByID = 5007,
    xreqReplaceResourceByName = 5008,
    xreqReplaceResourceByID = 5009,
    xreqCountResources = 5010,
    xreqDescribeResource = 5011,
    xreqSetErrorNumber = 5012,
    xreqRenumberResource = 5013,
    /* User properties: inArgs 0 the object reference (length-prefixed; a handle in the long forms,
       5024 to 5032, which follow 5014 to 5022 in order), 1 the property name or a 0-based index,
       2 where the answer goes (a TVHandle, an int32_t or a 256-byte buffer) or the new value's handle. */
    xreqDefineUserProp = 5014,
    xreqUndefineUserProp = 5015,
    xreqGetUserProp = 5016,
    xreqSetUserProp = 5017,
    xreqCountUserProps = 5018,
    xreqGetUserPropByIndex = 5019,
    xreqSetUserPropByIndex = 5020,
    xreqUserPropNameToIndex = 5021,
    xreqUserPropIndexToName = 5022,
    xreqRenameResource = 5023,
    xreqDefineUserPropLong = 5024,
    xreqUndefineUserPropLong = 5025,
    xreqGetUserPropLong = 5026,
    xreqSetUserPropLong = 5027,
    xreqCountUserPropsLong = 5028,
    xreqGetUserPropByIndexLong = 5029,
    xreqSetUserPropByIndexLong = 5030,
    xreqUserPropNameToIndexLong = 5031,
    xreqUserPropIndexToNameLong = 5032,
    xreqSendCardMessageLong = 5500,
    xreqSendHCMessageLong = 5501,
    xreqEvalExprLong = 5502
};

/* The versions of the handshake (4502): -1 asks for the version, which answers 1; 2 asks for the
   tables (outArgs 0 the player's global record, 1 the procedure table of 307 routine slots). */
enum { xhandshakeQuery = -1, xhandshakeVersion = 1, xhandshakeTables = 2 };
enum { xcarbonprocsCount = 307 };

/* The native parameter block, XRtnBlock: what a native external ('XRtn') receives, in a call as a
   function and in each event callback. Pointers are of the machine's width W:

       offset  field      type
       0       flags      int16_t       0; set 2 before returning to ask to be unloaded
       2       kind       int16_t       5
       4       argCount   int32_t       number of arguments (0 in an event callback)
       8       args       TVHandle      argCount value cells of 64 bytes; read them with the procs
       12      vars       TVHandle      the calling handler's variables
       16      result     pointer       the function's value cell (set it with the procs)
       16+W    context    pointer       where names and expressions are resolved
       16+2W   code       pointer       the external's code: the key of its registrations
       16+3W   project    pointer       the project that holds the external
       16+4W   procs      pointer       the table of 64 callbacks, nativeprocs
       size 36 on a 32-bit machine, 56 on a 64-bit one. */
typedef struct XRtnBlock {
    int16_t flags;
    int16_t kind;
    int32_t argCount;
    TVHandle args;
    TVHandle vars;
    void* result;
    void* context;
    void* code;
    void* project;
    void (*const* procs)(void);
} XRtnBlock, *XRtnBlockPtr;

enum { xrtnFlagUnload = 2, xrtnProcsCount = 64 };

/* An event callback: non-zero when it handled the event. */
typedef int16_t (*XRtnEventProc)(int32_t code, void* data, uint32_t target, int32_t refcon,
                                 XRtnBlockPtr block);

/* The event codes a native external can register for (XRTNEventCode). */
enum {
    xevMouseDown = 2000,
    xevIdle = 2001,
    xevDrag = 2002,
    xevGrow = 2003,
    xevGoAway = 2004,
    xevZoomIn = 2005,
    xevZoomOut = 2006,
    xevActivate = 2007,
    xevUpdate = 2008,
    xevHighLevel = 2009,
    xevDisk = 2010,
    xevResume = 2011,
    xevSuspend = 2012,
    xevKeyDown = 2013,
    xevAutoKey = 2014,
    xevEvent = 2015,
    xevCursor = 2016,
    xevQuit = 2017,
    xevCut = 2018,
    xevCopy = 2019,
    xevPaste = 2020,
    xevUndo = 2021,
    xevClear = 2022,
    xevRedo = 2023,
    xevMenuBarBuilt = 2024,
    xevMenuBarDraw = 2025,
    xevUnload = 2030,
    xevCollapse = 2031,
    xevProxy = 2032,
    xevListClick = 2033,
    xevObjects = 2034,
    xevUpdateDone = 2035,
    xevWindowOpened = 2036,
    xevWindowClosing = 2037
};

/* The slots of nativeprocs, with their types; slots 46 and 47 are null. */
enum {
    xprocNewWin = 0,
    xprocShowWin = 1,
    xprocHideWin = 2,
    xprocMoveWin = 3,
    xprocSizeWin = 4,
    xprocCloseWin = 5,
    xprocSetWinPosition = 6,
    xprocGetWinPosition = 7,
    xprocShowHidePalettes = 8,
    xprocGetWindowPtr = 9,
    xprocShowHideTVPalettes = 44,
    xprocGetTVWindowPtr = 45,
    xprocSetReturnValString = 10,
    xprocSetReturnValHandle = 11,
    xprocRegisterEvent = 15,
    xprocUnRegisterEvent = 16,
    xprocPostXRTNEvent = 17,
    xprocSendMessage = 18,
    xprocHasMemory = 19,
    xprocFormatString = 20,
    xprocDecodeString = 21,
    xprocDecodeParam = 22,
    xprocEvalExpHandle = 23,
    xprocEvalExpString = 24,
    xprocEvalExpDouble = 25,
    xprocEvalExpLong = 26,
    xprocGetGlobalHandle = 27,
    xprocGetGlobalString = 28,
    xprocGetGlobalDouble = 29,
    xprocGetGlobalLong = 30,
    xprocSetGlobalHandle = 31,
    xprocSetGlobalString = 32,
    xprocSetGlobalDouble = 33,
    xprocSetGlobalLong = 34,
    xprocGetParamHandle = 35,
    xprocGetParamString = 36,
    xprocGetParamDouble = 37,
    xprocGetParamLong = 38,
    xprocGetParamLength = 39,
    xprocGetRead = 50,
    xprocPutRead = 51,
    xprocGetGAddr = 52,
    xprocGetReadLong = 53,
    xprocEvalLongExpHandle = 54,
    xprocEvalLongExpString = 55,
    xprocEvalLongExpDouble = 56,
    xprocEvalLongExpLong = 57,
    xprocAskTV = 12,
    xprocAnswerTV = 13,
    xprocGetFrontMostWindInfo = 14,
    xprocGetFieldHandle = 40,
    xprocGetFieldString = 41,
    xprocSetFieldHandle = 42,
    xprocSetFieldString = 43,
    xprocGetCurTEHandle = 48,
    xprocTouchCurTEHandle = 49,
    xprocSendMessageLong = 58,
    xprocGetFieldHandleLong = 59,
    xprocGetFieldStringLong = 60,
    xprocSetFieldHandleLong = 61,
    xprocSetFieldStringLong = 62,
    xprocGetTVWindowID = 63
};
/* Windows are 32-bit ids; a point passes v in its low 16 bits and h in its high 16 bits. */
typedef uint32_t TVWindowRef;
typedef struct TVRect {
    int16_t top, left, bottom, right;
} TVRect;
typedef TVWindowRef (*PNewWinProc)(const TVRect* bounds, const unsigned char* title, uint8_t visible,
                                   int16_t procID, int32_t unused, uint8_t floating);
typedef void (*PShowWinProc)(TVWindowRef window);
typedef void (*PHideWinProc)(TVWindowRef window);
typedef void (*PMoveWinProc)(TVWindowRef window, int32_t where, uint8_t centre);
typedef void (*PSizeWinProc)(TVWindowRef window, int16_t width, int16_t height, uint8_t centre);
typedef void (*PCloseWinProc)(TVWindowRef window);
typedef void (*PSetWinPositionProc)(TVWindowRef window, int16_t delta);
typedef void (*PGetWinPositionProc)(TVWindowRef window, int16_t* position, int16_t* floating);
typedef void (*PShowHidePalettesProc)(int16_t show);
typedef TVWindowRef (*PGetWindowPtrProc)(const unsigned char* title);
typedef int16_t (*PSetReturnValStringProc)(const unsigned char* text, XRtnBlockPtr block);
typedef void (*PSetReturnValHandleProc)(TVHandle text, XRtnBlockPtr block);
typedef void (*PRegisterEventProc)(int32_t code, uint32_t target, int32_t refcon, XRtnEventProc callback,
                                   XRtnBlockPtr block);
typedef int16_t (*PUnRegisterEventProc)(int32_t code, uint32_t target);
typedef void (*PPostXRTNEventProc)(int32_t code, uint32_t target, void* data);
typedef int16_t (*PSendMessageProc)(const char* message, const unsigned char* target, XRtnBlockPtr block);
typedef int32_t (*PHasMemoryProc)(void);
/* Formats the six words into out (256 bytes) as snprintf does, then makes it a short string. Only the
   integer and character conversions (d i o u x X c, and %%) take a word; any other conversion is
   copied as it stands, since a 32-bit word holds no address. */
typedef void (*PFormatStringProc)(unsigned char* out, const char* format, int32_t a, int32_t b, int32_t c,
                                  int32_t d, int32_t e, int32_t f);
typedef int16_t (*PDecodeStringProc)(const unsigned char* key, const unsigned char* list);
typedef int16_t (*PDecodeParamProc)(int16_t index, const unsigned char* list, XRtnBlockPtr block);
typedef int16_t (*PEvalExpHandleProc)(const unsigned char* expression, TVHandle* out, XRtnBlockPtr block);
typedef int16_t (*PEvalExpStringProc)(const unsigned char* expression, unsigned char* out,
                                      XRtnBlockPtr block);
typedef int16_t (*PEvalExpDoubleProc)(const unsigned char* expression, double* out, XRtnBlockPtr block);
typedef int16_t (*PEvalExpLongProc)(const unsigned char* expression, int32_t* out, XRtnBlockPtr block);
typedef int16_t (*PGetGlobalHandleProc)(const unsigned char* name, TVHandle* out);
typedef int16_t (*PGetGlobalStringProc)(const unsigned char* name, unsigned char* out);
typedef int16_t (*PGetGlobalDoubleProc)(const unsigned char* name, double* out);
typedef int16_t (*PGetGlobalLongProc)(const unsigned char* name, int32_t* out);
typedef int16_t (*PSetGlobalHandleProc)(const unsigned char* name, TVHandle text);
typedef int16_t (*PSetGlobalStringProc)(const unsigned char* name, const unsigned char* text);
typedef int16_t (*PSetGlobalDoubleProc)(const unsigned char* name, double value);
typedef int16_t (*PSetGlobalLongProc)(const unsigned char* name, int32_t value);
typedef TVHandle (*PGetParamHandleProc)(int16_t index, XRtnBlockPtr block);
typedef void (*PGetParamStringProc)(int16_t index, unsigned char* out, XRtnBlockPtr block);
typedef double (*PGetParamDoubleProc)(int16_t index, XRtnBlockPtr block);
typedef int32_t (*PGetParamLongProc)(int16_t index, XRtnBlockPtr block);
typedef int32_t (*PGetParamLengthProc)(int16_t index, XRtnBlockPtr block);
/* The object stays held until it is given back with the put proc; the descriptor's layout is the
   player's own (XReadRecord's object bytes followed by its value). Pass it zeroed. */
typedef int16_t (*PGetReadProc)(const unsigned char* reference, void* descriptor, XRtnBlockPtr block);
typedef int16_t (*PPutReadProc)(void* descriptor);
typedef int16_t (*PGetReadLongProc)(TVHandle reference, void* descriptor, XRtnBlockPtr block);
typedef void (*PGetGAddrProc)(int32_t selector, intptr_t* first, intptr_t* second, intptr_t* third,
                              XRtnBlockPtr block);
typedef int16_t (*PEvalLongExpHandleProc)(TVHandle expression, TVHandle* out, XRtnBlockPtr block);
typedef int16_t (*PEvalLongExpStringProc)(TVHandle expression, unsigned char* out, XRtnBlockPtr block);
typedef int16_t (*PEvalLongExpDoubleProc)(TVHandle expression, double* out, XRtnBlockPtr block);
typedef int16_t (*PEvalLongExpLongProc)(TVHandle expression, int32_t* out, XRtnBlockPtr block);
/* The dialogs: a typed answer (the default a short string in a 256-byte buffer, the answer left in
   the other; 1 OK, 2 Cancel) and a prompt with up to three buttons named from left to right (null or
   empty for fewer; the item pressed, 1 the last named). */
typedef int16_t (*PAskTVProc)(const unsigned char* prompt, const unsigned char* answerdefault,
                              unsigned char* answer);
typedef int16_t (*PAnswerTVProc)(const unsigned char* prompt, const unsigned char* button1,
                                 const unsigned char* button2, const unsigned char* button3);
/* What the front-most card window info fills (the external allocates it). */
typedef struct TVFrontWindowInfo {
    int16_t floating; /* 1 in the floating layer */
    int16_t position; /* in its layer, from the front */
    TVRect content;   /* global */
    TVWindowRef window;
    uint8_t found; /* 0: no card window, and nothing else is written */
    uint8_t visible;
    unsigned char longid[256]; /* the window's long id, length-prefixed */
} __attribute__((packed)) TVFrontWindowInfo;
typedef void (*PGetFrontMostWindInfoProc)(TVFrontWindowInfo* info, uint8_t includepalettes);
/* Fields: the name is an object reference ("card field 2"); 10 it names a button or graphic, 11
   nothing. The string forms cut the text at 255 bytes; the external's handles stay its own. */
typedef int16_t (*PGetFieldHandleProc)(const unsigned char* name, TVHandle* out, XRtnBlockPtr block);
typedef int16_t (*PGetFieldStringProc)(const unsigned char* name, unsigned char* out, XRtnBlockPtr block);
typedef int16_t (*PSetFieldHandleProc)(const unsigned char* name, TVHandle text, XRtnBlockPtr block);
typedef int16_t (*PSetFieldStringProc)(const unsigned char* name, const unsigned char* text,
                                       XRtnBlockPtr block);
typedef int16_t (*PGetFieldHandleLongProc)(TVHandle name, TVHandle* out, XRtnBlockPtr block);
typedef int16_t (*PGetFieldStringLongProc)(TVHandle name, unsigned char* out, XRtnBlockPtr block);
typedef int16_t (*PSetFieldHandleLongProc)(TVHandle name, TVHandle text, XRtnBlockPtr block);
typedef int16_t (*PSetFieldStringLongProc)(TVHandle name, const unsigned char* text, XRtnBlockPtr block);
/* The text instance of the field open for editing (0, or -9987 and 0 when none is open), and marking
   its text changed so that it is stored when the field closes. */
typedef int16_t (*PGetCurTEHandleProc)(uint32_t* out);
typedef int16_t (*PTouchCurTEHandleProc)(void);
/* A message (the target an object reference, or 0 for the current card) in handles. */
typedef int16_t (*PSendMessageLongProc)(TVHandle message, TVHandle target, XRtnBlockPtr block);
/* A card window's long id ("window ID 3 of project ..."): 0, or -9996 for no open card window. */
typedef int16_t (*PGetTVWindowIDProc)(TVWindowRef window, TVHandle* out);

/* Drawing into a native window. The player draws nothing there: the window's external registers for
   the update event (xevUpdate, the window its target) and draws in its callback, between TVBeginUpdate
   (the window's port made current, drawing limited to what needs it) and TVEndUpdate (what was drawn
   shown), answering non-zero. Outside an update, TVSetPortWindow makes the port current and
   TVFlushWindow shows what was drawn; TVInvalWindow asks for an update of the whole window.
   Coordinates are the content's, (0, 0) its top-left corner; colours are 16-bit components. The
   drawing calls draw into the current port with its pen (the pen hangs below and to the right of its
   point; framed shapes lie inside their rectangle). */
void TVSetPortWindow(TVWindowRef window);
void TVBeginUpdate(TVWindowRef window);
void TVEndUpdate(TVWindowRef window);
void TVFlushWindow(TVWindowRef window);
void TVInvalWindow(TVWindowRef window);
void TVForeColor(uint16_t red, uint16_t green, uint16_t blue);
void TVBackColor(uint16_t red, uint16_t green, uint16_t blue);
void TVPenSize(int16_t width, int16_t height);
void TVMoveTo(int16_t h, int16_t v);
void TVLineTo(int16_t h, int16_t v);
void TVFrameRect(const TVRect* r);
void TVPaintRect(const TVRect* r);
void TVEraseRect(const TVRect* r);
void TVInvertRect(const TVRect* r);
void TVFrameOval(const TVRect* r);
void TVPaintOval(const TVRect* r);
void TVTextSize(int16_t size);
void TVDrawString(const unsigned char* text); /* length-prefixed, at the pen, its baseline there */

#ifdef __cplusplus
}
#endif

#endif /* TOLVANE_EXTERNAL_H */
