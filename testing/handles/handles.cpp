/*
 * Copies text or bytes into a newly made handle and reads a live handle's contents back out as a
 * separate copy.
 */
#include "testing/handles/handles.h"

#include <cstring>

namespace tvhandles {

namespace {

Handle newfilled(const void* bytes, size_t size) {
    Handle h = NewHandle(Size(size));
    // An empty source is not copied, since its data pointer may be null, and neither is one whose
    // handle has no memory.
    if (size && HandlePtr(h)) std::memcpy(HandlePtr(h), bytes, size);
    return h;
}

}  // namespace

Handle hand(std::string_view text) {
    return newfilled(text.data(), text.size());
}

Handle hand(const std::vector<uint8_t>& bytes) {
    return newfilled(bytes.data(), bytes.size());
}

std::string text(Handle h) {
    const uint8_t* p = HandleIsLive(h) ? HandlePtr(h) : nullptr;
    return p ? std::string(reinterpret_cast<const char*>(p), size_t(GetHandleSize(h))) : std::string();
}

std::vector<uint8_t> handbytes(Handle h) {
    const uint8_t* p = HandleIsLive(h) ? HandlePtr(h) : nullptr;
    return p ? std::vector<uint8_t>(p, p + GetHandleSize(h)) : std::vector<uint8_t>();
}

}  // namespace tvhandles
