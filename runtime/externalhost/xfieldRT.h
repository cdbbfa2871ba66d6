// The field, user-property and object-read requests of externals: field text of the current card or
// background read and written (through the field writer `lowput`, which the native field setters
// share), the user properties of any object a reference names, resolved in the calling handler's
// context, and references resolved and held for the external until it gives them back. Main thread
// only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/externalhost/TolvaneExternal.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"

#include <cstdint>
#include <functional>

// How getfield finds its field.
inline constexpr int16_t kFieldByName = 0, kFieldByNumber = 1, kFieldById = 2;

// Requests 20 to 22: the field's text and a NUL in a new handle (outArgs 0); result 1 for no field.
void getfield(int16_t how);
// Requests 23 to 25: the field's text replaced by the external's text up to its first NUL; result 1
// for no field, no memory or a failed store.
void setfield(int16_t how);
// Replaces the text of entry `index` of the spot list, a field of the window record's card or
// background: the open field is changed in its text instance and put down (that answer); any other
// field is stored, redrawn, and its record marked changed. 0, or the store's error.
int16_t lowput(Handle spots, int16_t index, const uint8_t* text, int32_t length, const WindRecord* window);

// The first variable of the table (a handle of variable records) whose name key and name, compared
// without regard to case, are the name's: 1 with its record copied out, 0 for none (an empty or nil
// table included).
int16_t findnamedvar(ConstStr255Param name, Handle table, VarRecord* out);

// The incompatible-external alert (dialog 204): the kind ("XCMD ", "XFCN " or "XRTN ") and the name of
// the message being handled become the dialogs' first parameter text and the alert's subject; its
// default button (item 1, Quit) ends the program at once, the other lets the caller go on.
void incompatiblealert(const char* kind);
// The block's result 3 and the alert for the classic external running (`forcetrace`).
void forcetrace();
// The alert's texts: list 204, the prompt (^0 the external), the explanation and the two buttons.
inline constexpr int16_t kIncompatibleList = 204, kIncompatiblePromptItem = 1,
                         kIncompatibleExplanationItem = 2, kIncompatibleQuitItem = 3,
                         kIncompatibleContinueItem = 4;

// The object of a request's reference (inArgs 0: length-prefixed, or the external's handle for the
// long forms) resolved in the calling handler's context with the call state saved around it: 0 with
// its objects held, or the resolver's error.
int16_t requestobject(bool longform, ObjectDescriptor* desc);

// Requests 5014 to 5032 (the request code chooses the service and the form of the reference).
void userproprequest(int16_t request);

// Requests 4500 and 4501: a reference resolved into the external's XReadRecord, its objects held until
// the record comes back; the form query answers 3, another form the incompatible-external answer.
void getread();
void putread();
// The atoms of the text (the caller's handle) read by `read` in the context and variables, with the
// call state saved around it, the atoms released after: the reader's answer, or the tokenizer's error.
using AtomReader =
    std::function<int16_t(HierSlot* context, Atom* atoms, const uint8_t* text, Handle vars, int32_t* used)>;
int16_t readatoms(Handle text, HierSlot* context, Handle vars, const AtomReader& read);
// The same in the block's context and variables, the text taken over and disposed.
int16_t readatoms(Handle text, XRtnBlockPtr block, const AtomReader& read);
// The reference text (a handle taken over and disposed) resolved into the descriptor in the block's
// context and variables, with the call state saved around it: 0 with its objects held, or the
// resolver's error.
int16_t readinto(Handle text, void* descriptor, XRtnBlockPtr block);
// Slots 50, 51 and 53 of the native externals' procedure table: the reference resolved into the
// external's zeroed descriptor in the block's context (the resolver's error), and its release.
int16_t PGetRead(const uint8_t* reference, void* descriptor, XRtnBlockPtr block);
int16_t PPutRead(void* descriptor);
int16_t PGetReadLong(TVHandle reference, void* descriptor, XRtnBlockPtr block);
// Slots 40 to 43 and 59 to 62: the text of the field the name (a short string, or a handle in the long
// forms) names in the block's context, read (the open field's as typed so far; the string form cut at
// 255 bytes) or replaced through lowput. 0, 10 for a spot that is no field, 11 for no spot, or the
// error of resolving or storing; the external's handles stay its own.
int16_t PGetFieldHandle(const uint8_t* name, TVHandle* out, XRtnBlockPtr block);
int16_t PGetFieldString(const uint8_t* name, unsigned char* out, XRtnBlockPtr block);
int16_t PSetFieldHandle(const uint8_t* name, TVHandle text, XRtnBlockPtr block);
int16_t PSetFieldString(const uint8_t* name, const uint8_t* text, XRtnBlockPtr block);
int16_t PGetFieldHandleLong(TVHandle name, TVHandle* out, XRtnBlockPtr block);
int16_t PGetFieldStringLong(TVHandle name, unsigned char* out, XRtnBlockPtr block);
int16_t PSetFieldHandleLong(TVHandle name, TVHandle text, XRtnBlockPtr block);
int16_t PSetFieldStringLong(TVHandle name, const uint8_t* text, XRtnBlockPtr block);
