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
    uint32_t type;           /* four-character type */
    int32_t size;            /* bytes of its stored record */
    int32_t id;
    int32_t position;        /* 1-based, in the resource directory */
    unsigned char name[256]; /* length-prefixed */
} XResourceInfo;

/* Results of a callback. */
enum {
    xresSucc = 0,
    xresFail = 1,
    xresNotImp = 2,
    xresIncompatible = 3
};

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
    xreqReadObject = 4500,
    xreqReleaseObject = 4501,
    xreqHandshake = 4502,
    xreqInstallPictureData = 4503,
    xreqByReferenceFlags = 4504,
    xreqInstallPictureDataLong = 4505,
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
    xreqRenameResource = 5023,
    xreqSendCardMessageLong = 5500,
    xreqSendHCMessageLong = 5501,
    xreqEvalExprLong = 5502
};

/* The versions of the handshake (4502): -1 asks for the version, which answers 1; 2 asks for the
   tables (outArgs 0 the player's global record, 1 the procedure table of 307 routine slots). */
enum { xhandshakeQuery = -1, xhandshakeVersion = 1, xhandshakeTables = 2 };
enum { xcarbonprocsCount = 307 };

#ifdef __cplusplus
}
#endif

#endif /* TOLVANE_EXTERNAL_H */
