/* A sample native external for the host's tests: native("VERB", ...) exercises the callbacks of
   nativeprocs, and its event callback counts the events it receives in the global gevents (the last
   code in geventcode) and answers the registration's reference value. */
#include "runtime/externalhost/TolvaneExternal.h"

#include <stdio.h>
#include <string.h>

/* The macro reads the callback table from a variable named b, so it works only where the block is
   in scope under that name. The cast is unchecked: the type given must be the one that belongs to
   the slot, or the call goes out with the wrong arguments. */
#define PROC(type, slot) ((type)b->procs[slot])

/* The answer is refcon cut to 16 bits, so whoever registers the callback picks its return value:
   the window verb registers mouse downs with 1 and the close box with 0, and gets those back from
   here. */
static int16_t onevent(int32_t code, void* data, uint32_t target, int32_t refcon, XRtnBlockPtr b) {
    int32_t n = 0;
    /* Global names go as Pascal strings, so the first byte is the character count: 7 for gevents,
       10 for geventcode. n starts at 0, so a read that leaves it alone makes this event number 1. */
    PROC(PGetGlobalLongProc, xprocGetGlobalLong)((const unsigned char*)"\x07" "gevents", &n);
    PROC(PSetGlobalLongProc, xprocSetGlobalLong)((const unsigned char*)"\x07" "gevents", n + 1);
    PROC(PSetGlobalLongProc, xprocSetGlobalLong)((const unsigned char*)"\x0a" "geventcode", code);
    return (int16_t)refcon;
}

/* The update of a sketch window: a red square, a blue disc and a black frame round the content, drawn
   into the window's port between the update's begin and end. */
static int16_t onupdate(int32_t code, void* data, uint32_t target, int32_t refcon, XRtnBlockPtr b) {
    (void)code, (void)data, (void)refcon;
    /* The four numbers are top, left, bottom, right. So all is 100 high and 200 wide, the size of
       the content the sketch verb asks for, and disc is 60 by 60, which makes the oval a circle. */
    TVRect all = {0, 0, 100, 200}, square = {20, 20, 60, 60}, disc = {20, 100, 80, 160};
    TVBeginUpdate(target);
    /* The back colour has to be set before the erase, because the erase fills with it; the fore
       colour is likewise set before each shape. */
    TVBackColor(0xFFFF, 0xFFFF, 0xFFFF);
    TVEraseRect(&all);
    TVForeColor(0xFFFF, 0, 0);
    TVPaintRect(&square);
    TVForeColor(0, 0, 0xFFFF);
    TVPaintOval(&disc);
    TVForeColor(0, 0, 0);
    /* The frame is drawn last so that it lies over the other shapes, with a pen 2 wide that falls
       inside the rectangle. The pen goes back to 1 by 1 afterwards so that later drawing in this
       port doesn't inherit the thick one. */
    TVPenSize(2, 2);
    TVFrameRect(&all);
    TVPenSize(1, 1);
    TVEndUpdate(target);
    /* Counted after the drawing has ended, so gupdates tells a test how many updates ran to their
       end. */
    int32_t n = 0;
    PROC(PGetGlobalLongProc, xprocGetGlobalLong)((const unsigned char*)"\x08" "gupdates", &n);
    PROC(PSetGlobalLongProc, xprocSetGlobalLong)((const unsigned char*)"\x08" "gupdates", n + 1);
    return 1;
}

/* Sets the external's return value from a C string, choosing the form by length: 255 characters
   still fit the Pascal string, 256 no longer do. The long way can be reached because out in main
   holds up to 511. */
static void answer(XRtnBlockPtr b, const char* text) {
    unsigned char s[256];
    size_t n = strlen(text);
    if (n > 255) { /* a long answer goes in a handle */
        /* The handle gets exactly n bytes and no NUL, so its size is the length of the answer. It
           is handed to the host and not disposed here. */
        TVHandle h = TVNewHandle((int32_t)n);
        memcpy(TVHandlePtr(h), text, n);
        PROC(PSetReturnValHandleProc, xprocSetReturnValHandle)(h, b);
        return;
    }
    s[0] = (unsigned char)n;
    memcpy(s + 1, text, n);
    PROC(PSetReturnValStringProc, xprocSetReturnValString)(s, b);
}

/* Parameter 0 is the verb and argCount includes it, so the verb's own arguments run from 1 to
   argCount - 1. A verb that matches no branch returns without setting a value. */
TV_EXTERNAL_ENTRY void main(XRtnBlockPtr b) {
    unsigned char op[256], s[256], t[256];
    char out[512];
    PGetParamLongProc number = PROC(PGetParamLongProc, xprocGetParamLong);
    PROC(PGetParamStringProc, xprocGetParamString)(0, op, b);
    /* The NUL after the last character lets the Pascal string be compared with strcmp from its
       second byte on. */
    op[op[0] + 1] = 0;
    const char* verb = (const char*)op + 1;
    if (b->argCount == 0) return;
    if (!strcmp(verb, "register")) {
        /* Arguments 1 to 3 are the event code, the target and the reference value that onevent
           later returns. The unregister verb takes the same first two. */
        PROC(PRegisterEventProc, xprocRegisterEvent)(number(1, b), (uint32_t)number(2, b), number(3, b), onevent, b);
        answer(b, "registered");
    } else if (!strcmp(verb, "unregister")) {
        snprintf(out, sizeof out, "%d", PROC(PUnRegisterEventProc, xprocUnRegisterEvent)(number(1, b), (uint32_t)number(2, b)));
        answer(b, out);
    } else if (!strcmp(verb, "post")) {
        PROC(PPostXRTNEventProc, xprocPostXRTNEvent)(number(1, b), (uint32_t)number(2, b), 0);
        answer(b, "posted");
    } else if (!strcmp(verb, "params")) {
        int n = snprintf(out, sizeof out, "%d", (int)b->argCount);
        /* With two arguments "a" and "bc", argCount is 3: the loop lists parameters 1 and 2, and
           the calls after it ask for parameter 3, one past the last, to show what the host answers
           there. */
        for (int16_t i = 1; i < b->argCount; i++) {
            PROC(PGetParamStringProc, xprocGetParamString)(i, s, b);
            n += snprintf(out + n, sizeof out - (size_t)n, "|%.*s:%d", s[0], (const char*)s + 1,
                          (int)PROC(PGetParamLengthProc, xprocGetParamLength)(i, b));
        }
        TVHandle h = PROC(PGetParamHandleProc, xprocGetParamHandle)((int16_t)b->argCount, b);
        snprintf(out + n, sizeof out - (size_t)n, "|%d,%d", (int)number((int16_t)b->argCount, b), (int)TVGetHandleSize(h));
        /* The size is read into the answer first, since the handle is gone after this; handles
           from xprocGetParamHandle are disposed by this code. */
        TVDisposeHandle(h);
        answer(b, out);
    } else if (!strcmp(verb, "eval")) {
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        /* Emptied beforehand so that an evaluation that writes nothing prints as empty text beside
           its error. */
        t[0] = 0;
        int16_t err = PROC(PEvalExpStringProc, xprocEvalExpString)(s, t, b);
        int32_t n = 0;
        /* The same expression is evaluated a second time, now as a number, so whatever it does
           besides giving a value happens twice. For 3+4 the answer ends in 7:7. */
        PROC(PEvalExpLongProc, xprocEvalExpLong)(s, &n, b);
        snprintf(out, sizeof out, "%d:%.*s:%d", err, t[0], (const char*)t + 1, (int)n);
        answer(b, out);
    } else if (!strcmp(verb, "decode")) {
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        PROC(PGetParamStringProc, xprocGetParamString)(2, t, b);
        snprintf(out, sizeof out, "%d,%d", PROC(PDecodeStringProc, xprocDecodeString)(s, t),
                 PROC(PDecodeParamProc, xprocDecodeParam)(1, t, b));
        answer(b, out);
    } else if (!strcmp(verb, "globals")) {
        /* Stored as a number and read back as text, so the conversion between the two forms is
           exercised as well. */
        PROC(PSetGlobalLongProc, xprocSetGlobalLong)((const unsigned char*)"\x03" "gxr", 42);
        int32_t n = 0;
        int16_t missing = PROC(PGetGlobalLongProc, xprocGetGlobalLong)((const unsigned char*)"\x05" "nosuch", &n);
        PROC(PGetGlobalStringProc, xprocGetGlobalString)((const unsigned char*)"\x03" "gxr", s);
        snprintf(out, sizeof out, "%d:%.*s", missing, s[0], (const char*)s + 1);
        answer(b, out);
    } else if (!strcmp(verb, "gaddr")) {
        /* third starts at 7 so that the answer shows whether the call wrote to it. */
        intptr_t first = 0, second = 0, third = 7;
        PROC(PGetGAddrProc, xprocGetGAddr)(-1, &first, 0, 0, b);
        /* Taken out before the next call reuses first. The addresses themselves differ from run to
           run, so the answer reports just whether they are nonzero. */
        int highest = (int)first;
        PROC(PGetGAddrProc, xprocGetGAddr)(2, &first, &second, &third, b);
        snprintf(out, sizeof out, "%d,%d,%d,%d", highest, first != 0, second != 0, (int)third);
        answer(b, out);
    } else if (!strcmp(verb, "window")) {
        /* A native document window titled by argument 1, its clicks and close box registered. */
        TVRect r = {100, 100, 200, 300};
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        TVWindowRef w = PROC(PNewWinProc, xprocNewWin)(&r, s, 1, 0, 0, 0);
        PROC(PRegisterEventProc, xprocRegisterEvent)(xevMouseDown, w, 1, onevent, b);
        PROC(PRegisterEventProc, xprocRegisterEvent)(xevGoAway, w, 0, onevent, b);
        /* The window goes back to the script as an unsigned number, which the close and windowid
           verbs take as their argument 1. */
        snprintf(out, sizeof out, "%u", (unsigned)w);
        answer(b, out);
    } else if (!strcmp(verb, "find")) {
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        snprintf(out, sizeof out, "%u", (unsigned)PROC(PGetWindowPtrProc, xprocGetWindowPtr)(s));
        answer(b, out);
    } else if (!strcmp(verb, "close")) {
        PROC(PCloseWinProc, xprocCloseWin)((TVWindowRef)number(1, b));
        answer(b, "closed");
    } else if (!strcmp(verb, "sketch")) {
        /* A native window of 200 by 100 titled by argument 1 that draws itself on its updates. */
        TVRect r = {120, 120, 220, 320};
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        TVWindowRef w = PROC(PNewWinProc, xprocNewWin)(&r, s, 1, 0, 0, 0);
        PROC(PRegisterEventProc, xprocRegisterEvent)(xevUpdate, w, 0, onupdate, b);
        snprintf(out, sizeof out, "%u", (unsigned)w);
        answer(b, out);
    } else if (!strcmp(verb, "ask")) {
        unsigned char answerbuffer[256];
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        PROC(PGetParamStringProc, xprocGetParamString)(2, t, b);
        /* The reply needs a buffer of its own because s and t still hold the two texts passed to
           the call. */
        int16_t item = PROC(PAskTVProc, xprocAskTV)(s, t, answerbuffer);
        snprintf(out, sizeof out, "%d:%.*s", item, answerbuffer[0], (const char*)answerbuffer + 1);
        answer(b, out);
    } else if (!strcmp(verb, "answer")) {
        unsigned char buttons[3][256];
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        /* Parameters 2, 3 and 4 become buttons 0, 1 and 2. */
        for (int16_t i = 0; i < 3; i++) PROC(PGetParamStringProc, xprocGetParamString)((int16_t)(i + 2), buttons[i], b);
        snprintf(out, sizeof out, "%d", PROC(PAnswerTVProc, xprocAnswerTV)(s, buttons[0], buttons[1], buttons[2]));
        answer(b, out);
    } else if (!strcmp(verb, "front")) {
        TVFrontWindowInfo info;
        /* Filled with a pattern rather than zeros, so that a field the call doesn't write shows up
           as an odd number instead of a believable 0. */
        memset(&info, 0x55, sizeof info);
        PROC(PGetFrontMostWindInfoProc, xprocGetFrontMostWindInfo)(&info, (uint8_t)number(1, b));
        if (!info.found)
            snprintf(out, sizeof out, "none");
        else
            snprintf(out, sizeof out, "%d,%d,%d,%d:%.*s", info.floating, info.position, info.visible,
                     info.window != 0, info.longid[0], (const char*)info.longid + 1);
        answer(b, out);
    } else if (!strcmp(verb, "windowid")) {
        /* Starts at 0 so that a call that makes no handle prints empty text and disposes nothing. */
        TVHandle h = 0;
        int16_t err = PROC(PGetTVWindowIDProc, xprocGetTVWindowID)((TVWindowRef)number(1, b), &h);
        snprintf(out, sizeof out, "%d:%.*s", err, h ? (int)TVGetHandleSize(h) : 0, h ? (const char*)TVHandlePtr(h) : "");
        if (h) TVDisposeHandle(h);
        answer(b, out);
    } else if (!strcmp(verb, "getfield")) {
        /* The field's text by the string and handle forms, short and long names: err:text:handle length. */
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        t[0] = 0;
        int16_t e1 = PROC(PGetFieldStringProc, xprocGetFieldString)(s, t, b);
        TVHandle name = PROC(PGetParamHandleProc, xprocGetParamHandle)(1, b), h = 0;
        int16_t e2 = PROC(PGetFieldHandleLongProc, xprocGetFieldHandleLong)(name, &h, b);
        TVDisposeHandle(name);
        /* A missing handle prints as -1, which keeps it apart from an empty field, whose handle
           has size 0. */
        snprintf(out, sizeof out, "%d,%d:%.*s:%d", e1, e2, t[0], (const char*)t + 1, h ? (int)TVGetHandleSize(h) : -1);
        if (h) TVDisposeHandle(h);
        answer(b, out);
    } else if (!strcmp(verb, "setfield")) {
        /* setfield NAME TEXT [long]: the string form, or the handle forms with the name in a handle. */
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        PROC(PGetParamStringProc, xprocGetParamString)(2, t, b);
        int16_t err;
        /* The presence of a third argument picks the handle forms; its value is not looked at. */
        if (b->argCount > 3) {
            TVHandle name = PROC(PGetParamHandleProc, xprocGetParamHandle)(1, b);
            TVHandle text = PROC(PGetParamHandleProc, xprocGetParamHandle)(2, b);
            err = PROC(PSetFieldHandleLongProc, xprocSetFieldHandleLong)(name, text, b);
            TVDisposeHandle(name);
            TVDisposeHandle(text);
        } else {
            err = PROC(PSetFieldStringProc, xprocSetFieldString)(s, t, b);
        }
        snprintf(out, sizeof out, "%d", err);
        answer(b, out);
    } else if (!strcmp(verb, "te")) {
        /* Starts nonzero, so the second number of the answer is 0 only when the call itself wrote
           a 0. */
        uint32_t we = 7;
        int16_t err = PROC(PGetCurTEHandleProc, xprocGetCurTEHandle)(&we);
        PROC(PTouchCurTEHandleProc, xprocTouchCurTEHandle)();
        snprintf(out, sizeof out, "%d,%d", err, we != 0);
        answer(b, out);
    } else if (!strcmp(verb, "send")) {
        /* send MESSAGE [TARGET]: the string form, then the handle form; both answers. */
        char message[256];
        PROC(PGetParamStringProc, xprocGetParamString)(1, s, b);
        /* The string form takes the message as a C string but the target as a Pascal string. A
           full 255 characters and the NUL just fill the buffer. */
        memcpy(message, s + 1, s[0]);
        message[s[0]] = 0;
        PROC(PGetParamStringProc, xprocGetParamString)(2, t, b);
        int16_t e1 = PROC(PSendMessageProc, xprocSendMessage)(message, b->argCount > 2 ? t : 0, b);
        /* The same message is sent once more through the handle form, so its handler runs twice.
           Without a target both forms get 0 in its place. */
        TVHandle mh = PROC(PGetParamHandleProc, xprocGetParamHandle)(1, b);
        TVHandle th = b->argCount > 2 ? PROC(PGetParamHandleProc, xprocGetParamHandle)(2, b) : 0;
        int16_t e2 = PROC(PSendMessageLongProc, xprocSendMessageLong)(mh, th, b);
        TVDisposeHandle(mh);
        if (th) TVDisposeHandle(th);
        snprintf(out, sizeof out, "%d,%d", e1, e2);
        answer(b, out);
    } else if (!strcmp(verb, "badgaddr")) {
        /* Starts at 9 so that the answer shows what selector 5 does to a value already there. */
        intptr_t first = 9;
        PROC(PGetGAddrProc, xprocGetGAddr)(5, &first, 0, 0, b);
        snprintf(out, sizeof out, "%d", (int)first);
        answer(b, out);
    } else if (!strcmp(verb, "unload")) {
        /* The assignment replaces whatever flags were set before. The return value is still given
           on this last call. */
        b->flags = xrtnFlagUnload;
        answer(b, "bye");
    }
}
