// One member of a zip archive held in memory, read through the archive's central directory: stored and
// deflated members, checked at every step. The archive's bytes are untrusted: every offset and length
// is tested against the bytes there are, the member's expanded size against a limit, and its CRC
// against the one recorded, so a damaged archive answers false and never reads outside its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The most bytes a member may expand to (a small archive that claims gigabytes is refused).
inline constexpr size_t kZipMemberMost = size_t(64) << 20;

// The bytes of the member of that exact name. False when the bytes are no zip archive, the member is
// missing, its method is neither stored nor deflated, or it is damaged, encrypted or larger than the
// limit.
bool ZipReadMember(const uint8_t* archive, size_t length, const char* name, std::string* out);

// A zip archive of the members (name, bytes), in that order, each deflated (or stored when that is no
// smaller), with the UTF-8 flag on their names.
std::string ZipWrite(const std::vector<std::pair<std::string, std::string>>& members);
