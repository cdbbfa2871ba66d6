// Apple events between programs over the D-Bus session bus.
//
// A running program owns the bus name "org.tolvane.Player.p<pid>" and exports one object,
// kAEBusObjectPath, whose interface kAEBusInterface has one method, kAEBusMethod:
//
//   Event(s class, s id, a{sv} parameters) -> (a{sv} reply)
//
// The class and id are four-character codes written as their four characters; each parameter is a
// descriptor keyed by its four-character keyword ("----" the direct object), its value a D-Bus variant
// of the descriptor types: texts (s), numbers (n, q, i, u, x, d, y), booleans (b), lists (any array
// but of dictionary entries) and records (dictionaries keyed by keywords). The reply is a record of the
// same form ("----" the answer, "errn" and "errs" an error). A call that is refused answers the D-Bus
// error kAEBusErrorName whose message is the error number.
//
// Texts cross the bus as UTF-8 and are Mac OS Roman in the descriptors. Calls are taken only when the
// program asks (AEProcessAppleEvent), on the main thread, in the main context of this layer; the bus
// connection's own thread only queues them. The descriptor of AEBusDescriptor is readable while a call
// waits, so a loop can wait on it with its other descriptors.
#pragma once
#include "platform/memory/MacTypes.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using DescType = OSType;
using AEKeyword = OSType;
using AEEventClass = OSType;
using AEEventID = OSType;

inline constexpr DescType typeChar = FourCC("TEXT"), typeSInt16 = FourCC("shor"), typeSInt32 = FourCC("long"),
                          typeSInt64 = FourCC("comp"), typeIEEE64BitFloatingPoint = FourCC("doub"),
                          typeBoolean = FourCC("bool"), typeAEList = FourCC("list"),
                          typeAERecord = FourCC("reco"), typeNull = FourCC("null"),
                          typeUTF8Text = FourCC("utf8");
inline constexpr AEKeyword keyDirectObject = FourCC("----"), keyErrorNumber = FourCC("errn"),
                           keyErrorString = FourCC("errs");

inline constexpr OSErr errAECoercionFail = -1700, errAEDescNotFound = -1701, errAEWrongDataType = -1703,
                       errAENotAEDesc = -1704, errAEEventNotHandled = -1708, errAEPrivilegeError = -10004,
                       errAEReplyHasError = -1753, errAETimeout = -1712,
                       noOutstandingHLE = -608;  // no event is being handled
// An event past the limits below: refused before anything of it is taken, for its size and not for want
// of memory.
inline constexpr OSErr errAEEventTooLarge = -1790;

// The limits of what a caller may send: nesting of lists and records, the bytes of all texts and
// numbers of one event together, and the items of all lists and records. More answers
// errAEEventTooLarge (errAENotAEDesc for the nesting). The bytes leave room for a script of many lines,
// and for a line far longer than a script line may be, which the script's own line check then refuses.
inline constexpr int32_t kAEMaxDepth = 32;
inline constexpr size_t kAEMaxBytes = size_t(16) << 20, kAEMaxItems = 65536;

// A descriptor: scalar bytes (texts in Mac OS Roman, 'utf8' texts in UTF-8, numbers big-endian), or
// the items of a list or a record (a record's keywords in `keys`, one an item). A text from the bus is
// a 'TEXT' when Mac OS Roman holds every character of it, else a 'utf8' with its bytes as they came,
// so that no character is lost on the way in; texts go on the bus as UTF-8.
struct AEDesc {
    DescType descriptorType = typeNull;
    std::vector<uint8_t> data;
    std::vector<AEDesc> items;
    std::vector<AEKeyword> keys;
};

// An event: its class and id, its parameters (a record) and what the bus tells of the sender: its
// process id, that process's name (empty when the bus cannot tell) and its connection's unique bus
// name; the return id numbers the events this program has taken, from 1, whoever sent them.
struct AppleEvent {
    AEEventClass eventclass = 0;
    AEEventID eventid = 0;
    AEDesc params{typeAERecord, {}, {}, {}};
    int32_t senderpid = 0;
    std::string sendername;
    std::string senderbus;
    uint32_t returnid = 0;
};

// The descriptor of a text, a 16-bit number; a parameter of an event or reply (replacing one of the
// same keyword); the parameter of that keyword (nullptr when there is none).
AEDesc AETextDesc(const uint8_t* bytes, size_t length);
AEDesc AEUTF8Desc(const uint8_t* bytes, size_t length);
AEDesc AEShortDesc(int16_t n);
void AEPutParamDesc(AEDesc* record, AEKeyword key, AEDesc desc);
const AEDesc* AEGetParamDesc(const AEDesc* record, AEKeyword key);
// The descriptor as text: a text's bytes (of either kind), a number or boolean written in decimal
// ("true"/"false"); errAECoercionFail for lists, records and other types.
OSErr AECoerceToText(const AEDesc* desc, std::string* text);
// The same as UTF-8: a 'TEXT' converted from Mac OS Roman, a 'utf8' as it is.
OSErr AECoerceToUTF8(const AEDesc* desc, std::string* text);

// Descriptors from and to D-Bus values. The decoder takes a value of any type, follows the limits
// above and answers errAEWrongDataType for a type no descriptor has (structures, object paths, file
// descriptors, records with keys that are no four-character codes). The encoder answers a floating
// reference.
struct _GVariant;
OSErr AEDescFromVariant(_GVariant* value, AEDesc* desc);
_GVariant* AEDescToVariant(const AEDesc* desc);
// A whole parameter record from the bytes of a serialised "a{sv}" value (the fuzz target's way in).
OSErr AEDescFromBytes(const uint8_t* bytes, size_t length, AEDesc* desc);

// A four-character code from its text: exactly four bytes, each a printable ASCII character.
bool AECodeFromText(const char* text, OSType* code);

// The handler of every event: `reply` null when the sender asked for none. Its answer: 0, or
// errAEReplyHasError when the reply carries an error, sends the reply; any other refuses the call.
using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply);

// Connects to the session bus, owns the program's name and exports the object, calls going to the
// handler. 0, or the error: errAEEventNotHandled when there is no session bus (none is started) or
// the name is owned by another program.
OSErr AEBusOpen(AEEventHandlerProcPtr handler);
// Connects to the session bus for sending only (a program that takes no events: no name, no object).
// 0, or errAEEventNotHandled when there is no session bus.
OSErr AEBusConnect();
void AEBusClose();
// The program's bus name ("" while closed) and the descriptor to wait on (-1 while closed).
const char* AEBusName();
int32_t AEBusDescriptor();
// Runs the handler for every call waiting (on the main thread); the number taken. A refused call
// answers kAEBusErrorName with the number as its message.
int32_t AEProcessAppleEvent();

// Sends the reply of the call being handled now, before its handler returns (a handler that ends the
// program answers so first); the handler's own answer is then not sent. 0, or errAEDescNotFound when
// no call is being handled or it was answered already.
OSErr AESendReplyNow(const AppleEvent* reply);

// Keeps the call being handled aside, unanswered (its handler's answer is then not sent), until
// AEResumeTheCurrentEvent. One is kept: one kept before is refused with errAEEventNotHandled.
// errAEDescNotFound when no call is being handled.
OSErr AESuspendTheCurrentEvent(const AppleEvent* event);
// Hands the kept call's event to the handler again and answers it as a call just taken;
// errAEDescNotFound when none is kept.
OSErr AEResumeTheCurrentEvent();

// Whether a sender of those credentials (the bus's GetConnectionCredentials answer) may send events
// to a program of user `self`: only the same user. errAEPrivilegeError otherwise, also when the
// credentials name no user.
OSErr AECheckCredentials(_GVariant* credentials, uid_t self);

// The wait of a send for its reply: called about every 10 ticks; true ends the wait (the user
// cancelled).
using AEIdleProcPtr = bool (*)();
// The timeouts of AESend besides a count of ticks: the bus's default, and none.
inline constexpr int32_t kAEDefaultTimeout = -1, kAENoTimeout = -2;

// Sends the event to the program that owns the bus name `dest`. With a reply record it waits for the
// answer, at most `timeout` ticks, calling `idle` (may be null) as it waits and taking the calls of other
// programs to this one meanwhile (the handler is entered again); without one it sends and goes on.
// 0 with the reply's parameters; procNotFound when no program owns the name; errAETimeout;
// userCanceledErr when the idle procedure ended the wait; the receiver's refusal (the number of its
// kAEBusErrorName); errAEEventNotHandled for any other failure of the call (the bus closed, a program
// without the object or its method).
OSErr AESend(const char* dest, const AppleEvent* event, AppleEvent* reply, int32_t timeout,
             AEIdleProcPtr idle);

// The bus name of the program a text names: a bus name that has an owner, else the running program of
// that process name (compared without regard to case, on the name its command line started it with)
// that owns a name of kAEBusNamePrefix, the one of the highest process id when several do. False when
// none does (or the bus is closed).
bool AEFindProgram(const std::string& name, std::string* busname);
// The name of process `pid`: the last component of the path that started it, else the kernel's short
// name; empty when neither can be read.
std::string AEProcessName(int32_t pid);

inline constexpr const char* kAEBusObjectPath = "/org/tolvane/Player";
inline constexpr const char* kAEBusInterface = "org.tolvane.Player";
inline constexpr const char* kAEBusMethod = "Event";
inline constexpr const char* kAEBusErrorName = "org.tolvane.Player.Error";
inline constexpr const char* kAEBusNamePrefix = "org.tolvane.Player.p";
