// The project password: a lock, not security. Only a 32-bit name key of the password is stored (at
// byte 10 of the head record's fixed part; 0 for none), and the project's data is not encrypted.
#pragma once
#include "editor/store/starMP.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The password's place in the head record, and the most characters of it that are kept: the info
// dialog keeps the first kPasswordKept characters of what is typed, and the check compares as many.
inline constexpr int32_t kPasswordKeyAt = 10;
inline constexpr int32_t kPasswordKept = 29;

// The key a typed password is kept and checked by: its first kPasswordKept characters' name key.
uint32_t passwordkey(const std::string& typed);
// 0 when the project has no password or the right one was typed; 1 when the user cancelled. A wrong
// password beeps and asks again, without a limit.
int16_t checkpassword(ProjectContext* ctx);

}  // namespace pellamy
