// Scripting components: a registry of script languages that run a script's source, optionally calling
// one of its handlers with typed arguments, and answer its result as text.
//
// The registry holds the components built into this program: JavaScript (on Duktape). AppleScript has
// no component on this system, so a script in it answers the unknown-language error as any other
// language without a component does. Texts are UTF-8 on both sides. Main thread only.
#pragma once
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

// The names of the installed languages, in registry order.
std::vector<std::string> OSAAvailableLanguages();

// Runs `source` in `language` (matched without regard to case). With a handler name the script runs
// first and then that handler is called with the arguments. 0 with *answered and *answer (false when
// the script gave nothing back); else one of the answers above, with the component's message in
// *message when given.
int16_t OSADoScript(const std::string& language, const std::string& source, const std::string* handler,
                    const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                    std::string* message);
// The same with the source read from the file at the POSIX path.
int16_t OSADoScriptFile(const std::string& language, const std::string& path, const std::string* handler,
                        const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                        std::string* message);
