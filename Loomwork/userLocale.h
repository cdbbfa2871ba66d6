// The user's setting of the formats of numbers and dates, as both first bundles (the runtime's and the
// editor's) answer it for nsLocale.
#pragma once
#include <cstdlib>
#include <string>

namespace lwlocale {

// LC_ALL, else LC_NUMERIC, else LANG, less its encoding and modifier; "" when it names no locale ("C",
// "POSIX") or there is none.
inline std::string userlocale() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string locale = v;
        locale = locale.substr(0, locale.find_first_of(".@"));
        return locale == "C" || locale == "POSIX" ? "" : locale;
    }
    return "";
}

}  // namespace lwlocale
