/* A sample external command for the host's tests. Its first argument names what it does; the rest are
   that operation's arguments. Linking it writes the file named by TV_XCMD_MARK when that is set, so a
   test can see whether its code ever ran. */
#include "runtime/externalhost/TolvaneExternal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs one host request, or a short series of them, per call and answers a text a test can
   compare. The entry point picks a branch by its first argument, packs the others into inArgs as
   numbers, short strings or handles, and enters the host through the block's entryPoint; result
   and outArgs are then formatted into one buffer, whose copy goes back as returnValue. All
   requests of a run share the one block, so a value that is still wanted must be read before the
   next request. The constructor runs at load, before any branch can. */
__attribute__((constructor)) static void mark(void) {
    const char* path = getenv("TV_XCMD_MARK");
    if (path) {
        FILE* f = fopen(path, "w");
        if (f) fclose(f);
    }
}

/* An argument that was not given reads as an empty text, so branches can take optional arguments
   without counting them first. The pointer leads straight into the argument's handle; nothing is
   copied. */
static const char* param(XCmdBlockPtr b, int i) {
    return i < b->paramCount ? (const char*)TVHandlePtr(b->params[i]) : "";
}

/* The new handle holds the text with its NUL, so "none" takes 5 bytes. It is not disposed here,
   because it leaves with the block as the call's value. */
static void answer(XCmdBlockPtr b, const char* text) {
    int32_t n = (int32_t)strlen(text);
    TVHandle h = TVNewHandle(n + 1);
    memcpy(TVHandlePtr(h), text, (size_t)n + 1);
    b->returnValue = h;
}

/* A short string of a NUL-ended text. */
static void pstring(unsigned char* s, const char* text) {
    size_t n = strlen(text);
    /* The length has to fit the first byte, so a text of 300 characters keeps its first 255, and s
       needs room for 256 bytes. No NUL is written: readers must go by the length byte. */
    if (n > 255) n = 255;
    s[0] = (unsigned char)n;
    memcpy(s + 1, text, n);
}

/* Puts the first character in the highest byte, so "ABCD" gives 0x41424344. The casts to unsigned
   char keep a character above 127 from spreading its sign into the bytes above it. Exactly four
   characters are read, so the caller must supply that many. */
static uint32_t fourcc(const char* s) {
    return ((uint32_t)(unsigned char)s[0] << 24) | ((uint32_t)(unsigned char)s[1] << 16) |
           ((uint32_t)(unsigned char)s[2] << 8) | (uint32_t)(unsigned char)s[3];
}

/* The entry point takes no arguments: the host finds the request and its inputs in the block, so
   inArgs must be filled before this is called. */
static void call(XCmdBlockPtr b, int16_t request) {
    b->request = request;
    b->entryPoint();
}

/* The result and the text handle the request gave back, as "result:text:size" (size -1 for no handle);
   the handle is disposed. */
static void handleanswer(XCmdBlockPtr b, char* out, size_t size) {
    TVHandle v = (TVHandle)b->outArgs[0];
    /* The text is printed up to its first NUL but the size counts the whole handle, so a value of
       "ab", NUL, "cd" with result 0 shows as "0:ab:5". That is how a test sees a NUL inside a
       value. */
    snprintf(out, size, "%d:%s:%d", b->result, v ? (const char*)TVHandlePtr(v) : "",
             v ? (int)TVGetHandleSize(v) : -1);
    if (v) TVDisposeHandle(v);
}

/* Calls a resource request with the name as its second argument and a new handle of the data (the text
   without its NUL) as its third; the handle is disposed after. */
static void callwithdata(XCmdBlockPtr b, const unsigned char* name, const char* data, int16_t request) {
    /* Only inArgs 1 and 2 are filled here; the caller must already have put the resource type in
       inArgs[0]. The data handle stays this code's own whatever the result, hence the disposal
       without a test. */
    TVHandle h = TVNewHandle((int32_t)strlen(data));
    memcpy(TVHandlePtr(h), data, strlen(data));
    b->inArgs[1] = (intptr_t)name;
    b->inArgs[2] = (intptr_t)h;
    call(b, request);
    TVDisposeHandle(h);
}

TV_EXTERNAL_ENTRY void main(XCmdBlockPtr b) {
    const char* op = param(b, 0);
    char out[512];
    unsigned char s1[256], s2[256];
    if (b->paramCount == 0) {
        answer(b, "none");
    } else if (!strcmp(op, "echo")) {
        out[0] = 0;
        for (int i = 1; i < b->paramCount; i++) {
            if (i > 1) strcat(out, "|");
            strncat(out, param(b, i), 100);
        }
        /* The count includes the operation's own name: echo with a and b answers "a|b#3". */
        snprintf(out + strlen(out), 32, "#%d", b->paramCount);
        answer(b, out);
    } else if (!strcmp(op, "eval") || !strcmp(op, "send") || !strcmp(op, "program") ||
               !strcmp(op, "getglobal")) {
        pstring(s1, param(b, 1));
        b->inArgs[0] = (intptr_t)s1;
        /* Cleared so that a request that gives nothing back is told apart from one that does: a
           zero here is answered as an empty text after the result. */
        b->outArgs[0] = 0;
        call(b, !strcmp(op, "eval")      ? xreqEvalExpr
                : !strcmp(op, "send")    ? xreqSendCardMessage
                : !strcmp(op, "program") ? xreqSendHCMessage
                                         : xreqGetGlobal);
        const char* value = b->outArgs[0] ? (const char*)TVHandlePtr((TVHandle)b->outArgs[0]) : "";
        snprintf(out, sizeof out, "%d:%s", b->result, value ? value : "");
        /* Only eval and getglobal have their value disposed here; after the two sending requests
           the slot is left alone. The disposal must follow the snprintf, which still reads the
           text through the handle. */
        if (b->outArgs[0] && (!strcmp(op, "eval") || !strcmp(op, "getglobal")))
            TVDisposeHandle((TVHandle)b->outArgs[0]);
        answer(b, out);
    } else if (!strcmp(op, "evallong")) {
        const char* text = param(b, 1);
        /* The expression goes over with its NUL counted in the handle's size, unlike the long
           references of uprop and install, which are sized to the bare text. */
        TVHandle h = TVNewHandle((int32_t)strlen(text) + 1);
        memcpy(TVHandlePtr(h), text, strlen(text) + 1);
        b->inArgs[0] = (intptr_t)h;
        call(b, xreqEvalExprLong);
        TVDisposeHandle(h);
        handleanswer(b, out, sizeof out);
        answer(b, out);
    } else if (!strcmp(op, "setglobal")) {
        pstring(s1, param(b, 1));
        const char* text = param(b, 2);
        TVHandle h = TVNewHandle((int32_t)strlen(text) + 1);
        memcpy(TVHandlePtr(h), text, strlen(text) + 1);
        b->inArgs[0] = (intptr_t)s1;
        b->inArgs[1] = (intptr_t)h;
        call(b, xreqSetGlobal);
        /* The handle with the new value remains the external's after the request, so it is
           disposed here whether or not the global was set. */
        TVDisposeHandle(h);
        snprintf(out, sizeof out, "%d", b->result);
        answer(b, out);
    } else if (!strcmp(op, "error")) {
        /* This branch answers no text and leaves returnValue as it came; what a test can look at
           is the number handed to the host. */
        b->inArgs[0] = atoi(param(b, 1));
        call(b, xreqSetErrorNumber);
    } else if (!strcmp(op, "pass")) {
        /* Sets the flag and gives a value as well, so one call shows what the host makes of the
           two together. */
        b->passFlag = 1;
        answer(b, "passed");
    } else if (!strcmp(op, "byref")) {
        /* Writes three letters into the second argument's handle, with or without a NUL. */
        TVHandle h = b->params[1];
        int nul = !strcmp(param(b, 2), "nul");
        /* The argument's own handle is resized and overwritten, not replaced. The size is 4 with
           the NUL and 3 without, and the pointer is taken only after the resize, since a block
           that changes size may move. */
        TVSetHandleSize(h, nul ? 4 : 3);
        memcpy(TVHandlePtr(h), "abc", nul ? 4 : 3);
        call(b, xreqByReferenceFlags);
        const int16_t* flags = (const int16_t*)b->outArgs[0];
        /* One digit per argument, the operation's name being the first: "010" means that only the
           second argument, the one written to above, was passed by reference. */
        snprintf(out, sizeof out, "%d%d%d", flags[0], flags[1], flags[2]);
        answer(b, out);
    } else if (!strcmp(op, "handshake")) {
        b->inArgs[0] = xhandshakeQuery;
        call(b, xreqHandshake);
        /* Saved at once, because the next handshake uses outArgs[0] for a table. */
        long version = (long)b->outArgs[0];
        b->inArgs[0] = xhandshakeTables;
        call(b, xreqHandshake);
        int tables = b->result == xresSucc && b->outArgs[0] != 0 && b->outArgs[1] != 0;
        b->inArgs[0] = 7;
        /* Zeroed so that a nonzero last number in the answer can only come from this third
           handshake, not from the one before. */
        b->result = 0;
        call(b, xreqHandshake);
        snprintf(out, sizeof out, "%ld,%d,%d", version, tables, b->result);
        answer(b, out);
    } else if (!strcmp(op, "convert")) {
        /* 15 with 255: counts 2 and 8; 9 with the second argument; 8 with a long text; 26; an unknown code.
         */
        b->inArgs[0] = 255;
        b->inArgs[1] = 2;
        /* Here s1 and s2 are buffers the host writes into, each coming back as a short string. The
           number in inArgs[0] is set once and serves both conversions. */
        b->inArgs[2] = (intptr_t)s1;
        call(b, xreqNumToHex);
        b->inArgs[1] = 8;
        b->inArgs[2] = (intptr_t)s2;
        call(b, xreqNumToHex);
        int n =
            snprintf(out, sizeof out, "%.*s %.*s", s1[0], (const char*)s1 + 1, s2[0], (const char*)s2 + 1);
        pstring(s1, param(b, 1));
        b->inArgs[0] = (intptr_t)s1;
        b->outArgs[0] = 0;
        call(b, xreqStrToLong);
        /* The cast to 32 bits without sign makes a value with its top bit set print as a large
           number: all bits set gives 4294967295, not -1. Adding each snprintf's length to n makes
           the next piece start where this one ended. */
        n += snprintf(out + n, sizeof out - (size_t)n, " %d:%lu", b->result,
                      (unsigned long)(uint32_t)b->outArgs[0]);
        /* The two texts differ only in case, so the answer tells whether the host's comparison
           heeds case. */
        pstring(s1, "ABC");
        pstring(s2, "abc");
        b->inArgs[0] = (intptr_t)s1;
        b->inArgs[1] = (intptr_t)s2;
        call(b, xreqStringEqual);
        n += snprintf(out + n, sizeof out - (size_t)n, " %ld", (long)b->outArgs[0]);
        int16_t codes[] = {30, 44, 100, 9999};
        for (int i = 0; i < 4; i++) {
            /* A marker: "/12345" in the answer shows that the request left outArgs[0] untouched,
               which a zero could not show. */
            b->outArgs[0] = 12345;
            call(b, codes[i]);
            n += snprintf(out + n, sizeof out - (size_t)n, " %d/%ld", b->result, (long)b->outArgs[0]);
        }
        answer(b, out);
    } else if (!strcmp(op, "res")) {
        /* res VERB TYPE [NAME or ID] [DATA, NEW ID or NEW NAME]: the resource requests, answering the result
           and what each gives back. */
        const char* verb = param(b, 1);
        const char* type = param(b, 2);
        /* A type that is not exactly four characters long becomes four spaces, so fourcc never
           reads beyond a shorter text. */
        b->inArgs[0] = (intptr_t)fourcc(strlen(type) == 4 ? type : "    ");
        pstring(s1, param(b, 3));
        pstring(s2, param(b, 4));
        b->outArgs[0] = 0;
        if (!strcmp(verb, "add")) {
            callwithdata(b, s1, param(b, 4), xreqAddResource);
            snprintf(out, sizeof out, "%d:%ld", b->result, (long)b->outArgs[0]);
        } else if (!strcmp(verb, "get") || !strcmp(verb, "getid")) {
            /* The same slot takes the address of a short string for a look-up by name and a plain
               number for one by ID, so the request chosen on the next line has to match. */
            b->inArgs[1] = !strcmp(verb, "get") ? (intptr_t)s1 : atol(param(b, 3));
            call(b, !strcmp(verb, "get") ? xreqGetResourceByName : xreqGetResourceByID);
            TVHandle h = (TVHandle)b->outArgs[0];
            /* Resource data need not end in a NUL, so the handle's size limits what is printed. */
            snprintf(out, sizeof out, "%d:%.*s", b->result, h ? (int)TVGetHandleSize(h) : 0,
                     h ? (const char*)TVHandlePtr(h) : "");
            /* Disposed only after a success; a handle that comes with an error is left alone. */
            if (h && b->result == 0) TVDisposeHandle(h);
        } else if (!strcmp(verb, "replace")) {
            callwithdata(b, s1, param(b, 4), xreqReplaceResourceByName);
            snprintf(out, sizeof out, "%d", b->result);
        } else if (!strcmp(verb, "delete") || !strcmp(verb, "deleteid")) {
            b->inArgs[1] = !strcmp(verb, "delete") ? (intptr_t)s1 : atol(param(b, 3));
            call(b, !strcmp(verb, "delete") ? xreqDeleteResourceByName : xreqDeleteResourceByID);
            snprintf(out, sizeof out, "%d", b->result);
        } else if (!strcmp(verb, "count")) {
            call(b, xreqCountResources);
            snprintf(out, sizeof out, "%d:%ld", b->result, (long)b->outArgs[0]);
        } else if (!strcmp(verb, "describe")) {
            /* res describe TYPE-or-any POSITION */
            b->inArgs[0] = atol(param(b, 3));
            b->inArgs[1] = strcmp(type, "any") ? (intptr_t)fourcc(type) : 0;
            call(b, xreqDescribeResource);
            /* The record is the host's own, so it is only read here and not disposed. */
            const XResourceInfo* info = (const XResourceInfo*)b->outArgs[0];
            if (b->result || !info)
                snprintf(out, sizeof out, "%d", b->result);
            else
                snprintf(out, sizeof out, "%d:%d %d %.*s", b->result, info->id, info->position, info->name[0],
                         (const char*)info->name + 1);
        } else if (!strcmp(verb, "renumber")) {
            b->inArgs[1] = atol(param(b, 3));
            b->inArgs[2] = atol(param(b, 4));
            call(b, xreqRenumberResource);
            snprintf(out, sizeof out, "%d", b->result);
        } else if (!strcmp(verb, "rename")) {
            b->inArgs[1] = atol(param(b, 3));
            b->inArgs[2] = (intptr_t)s2;
            call(b, xreqRenameResource);
            snprintf(out, sizeof out, "%d", b->result);
        } else {
            snprintf(out, sizeof out, "?");
        }
        answer(b, out);
    } else if (!strcmp(op, "field")) {
        /* field get|set card|bg name|num|id KEY [TEXT]: requests 20 to 25; set's text may hold "\\0",
           which becomes a NUL followed by the rest. */
        int set = !strcmp(param(b, 1), "set");
        const char* how = param(b, 3);
        /* The form is an offset from the by-name request, so the name, number and ID requests must
           have consecutive codes in that order: setting by ID uses xreqSetFieldByName + 2. Any
           word other than name or num counts as id. */
        int form = !strcmp(how, "name") ? 0 : !strcmp(how, "num") ? 1 : 2;
        b->inArgs[0] = !strcmp(param(b, 2), "card");
        pstring(s1, param(b, 4));
        b->inArgs[1] = form == 0 ? (intptr_t)s1 : atol(param(b, 4));
        b->outArgs[0] = 0;
        TVHandle h = 0;
        if (set) {
            const char* text = param(b, 5);
            size_t n = strlen(text);
            h = TVNewHandle((int32_t)n + 1);
            memcpy(TVHandlePtr(h), text, n + 1);
            char* cut = strstr((char*)TVHandlePtr(h), "\\0");
            /* Only the backslash is overwritten and the size stays the same. Typed as a,
               backslash, 0, b, the text becomes a, NUL, 0, b and its closing NUL, 5 bytes in all,
               so a test can see whether the host stops at the first NUL. */
            if (cut) cut[0] = 0;
            b->inArgs[2] = (intptr_t)h;
        }
        call(b, (int16_t)((set ? xreqSetFieldByName : xreqGetFieldByName) + form));
        if (set) {
            TVDisposeHandle(h);
            snprintf(out, sizeof out, "%d", b->result);
        } else {
            handleanswer(b, out, sizeof out);
        }
        answer(b, out);
    } else if (!strcmp(op, "uprop")) {
        /* uprop [long] VERB REFERENCE [NAME or INDEX] [VALUE]: requests 5014 to 5032. VERB is define,
           undefine, get, set, count, getidx, setidx, index or name; a value may hold "\\0". */
        int first = 1, longform = 0;
        /* The word long moves every later argument one place on; first keeps the index of the
           verb, and the rest are counted from it. */
        if (!strcmp(param(b, 1), "long")) {
            first = 2;
            longform = 1;
        }
        /* The order matters: a verb's index here is added to the first request's code below, and
           the tests on verb use the same indexes. For example, get is 2 and setidx is 6. */
        static const char* verbs[] = {"define", "undefine", "get",   "set", "count",
                                      "getidx", "setidx",   "index", "name"};
        int verb = -1;
        for (int i = 0; i < 9; i++)
            if (!strcmp(param(b, first), verbs[i])) verb = i;
        const char* ref = param(b, first + 1);
        TVHandle refh = 0;
        if (longform) {
            /* The long form carries the reference without a NUL, so its end is known only from the
               handle's size. */
            refh = TVNewHandle((int32_t)strlen(ref));
            memcpy(TVHandlePtr(refh), ref, strlen(ref));
            b->inArgs[0] = (intptr_t)refh;
        } else {
            pstring(s1, ref);
            b->inArgs[0] = (intptr_t)s1;
        }
        pstring(s2, param(b, first + 2));
        /* getidx, setidx and name pick a property by its number; the other verbs pass the second
           short string. */
        int indexed = verb == 5 || verb == 6 || verb == 8;
        b->inArgs[1] = indexed ? atol(param(b, first + 2)) : (intptr_t)s2;
        TVHandle got = 0, value = 0;
        /* Starting values that betray an unwritten answer: 777 for a number and "?" for a name.
           The host gets the addresses of these variables in inArgs[2], not in outArgs. */
        int32_t number = 777;
        unsigned char name[256];
        name[0] = 1;
        name[1] = '?';
        if (verb == 2 || verb == 5) b->inArgs[2] = (intptr_t)&got;
        if (verb == 4 || verb == 7) b->inArgs[2] = (intptr_t)&number;
        if (verb == 8) b->inArgs[2] = (intptr_t)name;
        if (verb == 3 || verb == 6) {
            const char* text = param(b, first + 3);
            const char* cut = strstr(text, "\\0");
            /* The value ends with the typed mark. For a, b, backslash, 0, c the length is 2 + 1 =
               3: a, b and the backslash are copied, then the backslash becomes a NUL and the rest
               is dropped. Without a mark the value has no NUL at all. */
            size_t n = cut ? (size_t)(cut - text) + 1 : strlen(text);
            value = TVNewHandle((int32_t)n);
            memcpy(TVHandlePtr(value), text, n);
            if (cut) TVHandlePtr(value)[n - 1] = 0;
            b->inArgs[2] = (intptr_t)value;
        }
        /* An unknown verb still makes a request, with code 9999, so the answer then shows the
           host's result for that code. */
        call(b, (int16_t)(verb < 0 ? 9999 : (longform ? xreqDefineUserPropLong : xreqDefineUserProp) + verb));
        if (verb == 2 || verb == 5)
            snprintf(out, sizeof out, "%d:%.*s:%d", b->result, got ? (int)TVGetHandleSize(got) : 0,
                     got ? (const char*)TVHandlePtr(got) : "", got ? (int)TVGetHandleSize(got) : -1);
        else if (verb == 4 || verb == 7)
            snprintf(out, sizeof out, "%d:%d", b->result, number);
        else if (verb == 8)
            snprintf(out, sizeof out, "%d:%.*s", b->result, name[0], (const char*)name + 1);
        else
            snprintf(out, sizeof out, "%d", b->result);
        if (got) TVDisposeHandle(got);
        if (value) TVDisposeHandle(value);
        if (refh) TVDisposeHandle(refh);
        answer(b, out);
    } else if (!strcmp(op, "read")) {
        /* read REFERENCE FORM [RELEASE FORM]: request 4500, then 4501 when a release form is given;
           answers each result, the form query's answer and the object's kind. */
        XReadRecord record;
        /* Filled with a pattern so that untouched parts show: if the host writes no kind, its two
           bytes read back as -4370. */
        memset(&record, 0xEE, sizeof record);
        TVHandle refh = 0;
        pstring(s1, param(b, 1));
        b->inArgs[0] = (intptr_t)s1;
        if (atol(param(b, 2)) == xreadFormHandle) {
            /* The handle is made from the short string, without its length byte, so in this form
               too a reference is cut at 255 characters. */
            refh = TVNewHandle((int32_t)s1[0]);
            memcpy(TVHandlePtr(refh), s1 + 1, s1[0]);
            b->inArgs[0] = (intptr_t)refh;
        }
        b->inArgs[1] = (intptr_t)&record;
        b->inArgs[2] = atol(param(b, 2));
        b->outArgs[0] = 0;
        call(b, xreqReadObject);
        if (refh) TVDisposeHandle(refh);
        int16_t kind;
        /* The kind is the first two bytes of the object, copied out before a release can change
           the record. */
        memcpy(&kind, record.object, sizeof kind);
        int n = snprintf(out, sizeof out, "%d:%ld:%d", b->result, (long)b->outArgs[0], kind);
        if (b->paramCount > 3) {
            /* The release gets the very record the read filled, so it must follow in the same
               call, while the record still exists. */
            b->inArgs[0] = (intptr_t)&record;
            b->inArgs[1] = atol(param(b, 3));
            b->outArgs[0] = 0;
            call(b, xreqReleaseObject);
            snprintf(out + n, sizeof out - (size_t)n, " %d:%ld", b->result, (long)b->outArgs[0]);
        }
        answer(b, out);
    } else if (!strcmp(op, "pict")) {
        /* pict card|bg name|id|num VALUE [BYTE]: requests 5000 to 5002; answers the result, the
           rectangle, colour, row bytes and mode, and the first pixel byte, after writing BYTE there. */
        int card = !strcmp(param(b, 1), "card");
        const char* how = param(b, 2);
        b->inArgs[0] = card;
        pstring(s1, param(b, 3));
        b->inArgs[1] = !strcmp(how, "name") ? (intptr_t)s1 : atol(param(b, 3));
        b->outArgs[0] = 0;
        call(b, !strcmp(how, "name") ? xreqPictureByName
                : !strcmp(how, "id") ? xreqPictureByID
                                     : xreqPictureByNumber);
        if (b->result != xresSucc) {
            snprintf(out, sizeof out, "%d", b->result);
        } else {
            const XPictureInfo* pix = (const XPictureInfo*)b->outArgs[0];
            /* The pixels are reached through the handle in the host's record. Nothing is disposed
               here, as record and handle are not this code's. */
            uint8_t* pixels = TVHandlePtr(pix->data);
            /* Written before the answer is formatted, so the last number is the new byte; a later
               pict call can show whether the change lasted. Values wrap to 8 bits: 256 writes 0. */
            if (b->paramCount > 4 && pixels) pixels[0] = (uint8_t)atol(param(b, 4));
            snprintf(out, sizeof out, "0:%d,%d,%d,%d:%d:%d:%d:%d", pix->bounds[0], pix->bounds[1],
                     pix->bounds[2], pix->bounds[3], pix->colour, pix->rowbytes, pix->mode,
                     pixels ? pixels[0] : -1);
        }
        answer(b, out);
    } else if (!strcmp(op, "install")) {
        /* install REFERENCE [long]: a picture whose frame has its left beyond its right (top 0, left 50,
           bottom 20, right 10) installed with request 4503 (4505 for long); answers the result and the
           picture's handle, which is the player's on success. */
        static const uint8_t picture[] = {0, 13, 0, 0, 0, 50, 0, 20, 0, 10, 0x11, 0x01, 0xFF};
        TVHandle h = TVNewHandle((int32_t)sizeof picture);
        memcpy(TVHandlePtr(h), picture, sizeof picture);
        TVHandle refh = 0;
        pstring(s1, param(b, 1));
        b->inArgs[0] = (intptr_t)s1;
        int longform = !strcmp(param(b, 2), "long");
        if (longform) {
            refh = TVNewHandle((int32_t)strlen(param(b, 1)));
            memcpy(TVHandlePtr(refh), param(b, 1), strlen(param(b, 1)));
            b->inArgs[0] = (intptr_t)refh;
        }
        b->inArgs[1] = (intptr_t)h;
        call(b, longform ? xreqInstallPictureDataLong : xreqInstallPictureData);
        /* The reference's handle was only lent for the request and goes in either case, while the
           picture's handle depends on the result. */
        if (refh) TVDisposeHandle(refh);
        snprintf(out, sizeof out, "%d:%u", b->result, (unsigned)h);
        if (b->result != xresSucc) TVDisposeHandle(h); /* refused: still the external's */
        answer(b, out);
    } else if (!strcmp(op, "badargs")) {
        /* Callbacks with handles that are not (any more) the external's: answered, never a crash. */
        TVHandle gone = TVNewHandle(4);
        TVDisposeHandle(gone);
        b->inArgs[0] = (intptr_t)gone;
        call(b, xreqEvalExprLong);
        /* Kept aside because the next request overwrites the block's result. */
        int r1 = b->result;
        pstring(s1, "x");
        b->inArgs[0] = (intptr_t)s1;
        /* A number that no TVNewHandle call here returned, in contrast to the first case, whose
           handle was real once. */
        b->inArgs[1] = (intptr_t)0x7FFFFFF0;
        call(b, xreqSetGlobal);
        int r2 = b->result;
        /* A second disposal of the same handle, followed by asking for its size and pointer, tries
           the handle routines themselves on a stale handle, not just the requests. */
        TVDisposeHandle(gone);
        snprintf(out, sizeof out, "%d,%d,%d,%p", r1, r2, TVGetHandleSize(gone), (void*)TVHandlePtr(gone));
        answer(b, out);
    } else {
        /* Differs from "none", the answer to a call without arguments, so a misspelt operation is
           easy to tell from a missing one. */
        answer(b, "unknown");
    }
}
