// For tests that need some of the start-up installs: runs those rows of the shell's table, by the
// names the table gives them, so that a test installs exactly what the shell does.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace startupkit {

// Runs the named rows in the table's order (not the list's); the first error, or 0. A name that is not
// in the table throws std::invalid_argument.
int16_t install(std::initializer_list<std::string_view> names);

// The value layer as a pass of the main loop finds it: the throwing fatal hook, the variables' services,
// the number formats and the bridge's hooks (those installed once for the process), smart precision
// on and the number format at its default. The bridge itself is bound by the caller.
void valueservices();

}  // namespace startupkit
