// Scripting components: a registry of script languages that run a script's source, optionally calling
// one of its handlers with typed arguments, and answer its result as text; and the component calls
// by which the runtime finds, opens and closes a component and compiles, runs, stores, loads and shows
// scripts in an open instance of it.
//
// The registry holds the components built into this program: JavaScript (on Duktape). AppleScript has
// no component on this system, so a script in it answers the unknown-language error as any other
// language without a component does, and a compiled script stored by any other component cannot be
// loaded (kOSAErrComponentUnavailable). Texts are UTF-8 on both sides. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>
#include <vector>

enum OSAArgumentKind : uint8_t { osaInteger, osaDouble, osaBoolean, osaString };

struct OSAArgument {
    OSAArgumentKind kind = osaString;
    int32_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::string text;
};

// The answers of the calls below.
inline constexpr int16_t kOSANoLanguage = 1;   // no component for the language
inline constexpr int16_t kOSAScriptError = 2;  // the script did not compile or failed while it ran
inline constexpr int16_t kOSANoFile = 3;       // the script file could not be read
inline constexpr int16_t kOSAStopped = 4;      // the active procedure stopped the script

// The error number that a failed script's error text names: the general scripting error.
inline constexpr int32_t kOSAErrGeneral = -2700;
// The number that the error text of a script file that cannot be read names.
inline constexpr int32_t kOSAErrNoFile = -43;

// Called about every 50 ms while a script runs: 0 lets it go on, any other answer stops it. A run
// that can be stopped is made in a child process of its own (the engine has no way to be interrupted
// inside one), which is ended when the procedure answers; a script touches nothing of the program's,
// so running it there changes no answer but its cost (a fork, a few milliseconds).
using OSAActiveProc = int16_t (*)();

// The names of the installed languages, in registry order.
std::vector<std::string> OSAAvailableLanguages();

// Runs `source` in `language` (matched without regard to case), always as a whole: a handler name
// and arguments are named only in the error text. 0 with *answered and *answer (false when the script
// gave nothing back); else one of the answers above. A failure of the script itself (it does not
// compile, it throws) leaves the error text in *message when given: "Error NUMBER MESSAGE", or with
// arguments "Error NUMBER occured in the HANDLER(ARGUMENTS) call: MESSAGE" (the handler name in
// lower case, the arguments joined by ", "); a missing language and a stop leave none.
int16_t OSADoScript(const std::string& language, const std::string& source, const std::string* handler,
                    const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                    std::string* message, OSAActiveProc active = nullptr);
// The same with the source read from the file at the POSIX path; a file that cannot be read leaves
// "Error -43 loading script file: MESSAGE".
int16_t OSADoScriptFile(const std::string& language, const std::string& path, const std::string* handler,
                        const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                        std::string* message, OSAActiveProc active = nullptr);

// ---- Components and compiled scripts ----
// A component is numbered from 1 in registry order; an open instance of it is a ComponentInstance
// (0 none), and every script or value it holds is an OSAID of that instance (0 none). Each call
// answers 0 or one of the codes below.

using ComponentInstance = uint32_t;
using OSAID = uint32_t;
using OSAError = int32_t;

inline constexpr OSType kOSAComponentType = FourCC("osa ");
inline constexpr OSType kOSAStorageType = FourCC("scpt");
inline constexpr OSType kJavaScriptSubtype = FourCC("jscr");

inline constexpr OSAError kOSAErrCantCoerce = -1700;
inline constexpr OSAError kOSAErrSystem = -1750;
inline constexpr OSAError kOSAErrInvalidID = -1751;
inline constexpr OSAError kOSAErrBadStorage = -1752;
inline constexpr OSAError kOSAErrScript = -1753;
inline constexpr OSAError kOSAErrComponentUnavailable = -3000;
inline constexpr OSAError kOSAErrBadInstance = int32_t(0x80008001u);

// The component after `previous` (0 for the first) whose subtype is `subtype` (0 any) and which can
// compile scripts; 0 when there is none.
int32_t FindNextOSAComponent(int32_t previous, OSType subtype);
// The component's subtype (its storage type) and name; kOSAErrComponentUnavailable for no component.
OSAError GetOSAComponentInfo(int32_t component, OSType* subtype, std::string* name);
// A new instance of the component, 0 when it cannot be opened.
ComponentInstance OpenOSAComponent(int32_t component);
// Closes the instance with every script and value it holds.
OSAError CloseOSAComponent(ComponentInstance instance);

// Compiles the source into a new script; a syntax error answers kOSAErrScript and keeps its message
// and range for OSAScriptErrorMessage and OSAScriptErrorRange.
OSAError OSACompile(ComponentInstance instance, const std::string& source, OSAID* script);
// Runs the script; its result is a new value (`*result`, 0 when the script gave nothing back). A
// failure at run time answers kOSAErrScript and keeps its message; a run that the active procedure
// stopped answers userCanceledErr.
OSAError OSAExecute(ComponentInstance instance, OSAID script, OSAID* result, OSAActiveProc active = nullptr);
// A value as text: for humans (a text as it reads), or as source (a text in quotes).
OSAError OSADisplay(ComponentInstance instance, OSAID value, bool forhumans, std::string* text);
// The message and the range (byte offsets into the source's characters, start and end) of the last
// error of compiling or running in the instance.
OSAError OSAScriptErrorMessage(ComponentInstance instance, std::string* message);
OSAError OSAScriptErrorRange(ComponentInstance instance, int32_t* start, int32_t* end);
// The script in the generic storage form (`kOSAStorageType` data; see OSAGetStorageType), and back.
OSAError OSAStore(ComponentInstance instance, OSAID script, std::string* data);
OSAError OSALoad(ComponentInstance instance, const std::string& data, OSAID* script);
// The script's source, as the component formats it.
OSAError OSAGetSource(ComponentInstance instance, OSAID script, std::string* source);
OSAError OSADispose(ComponentInstance instance, OSAID id);
// The storage type (the storing component's subtype) of stored script data. The form is the
// component's own bytes followed by a 12-byte trailer, all big-endian: the storage type, the length of
// the component's bytes, and the mark 'osas'. Data without that trailer answers kOSAErrBadStorage.
OSAError OSAGetStorageType(const std::string& data, OSType* type);
