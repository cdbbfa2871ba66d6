// Window properties: small byte values a window carries under a creator and a tag, gone with the
// window (kept by WindowPorts.cpp). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

inline constexpr OSStatus errWindowPropertyNotFound = -5603;
// 0, or errWindowPropertyNotFound when the window does not carry it, or -50 when `size` differs from
// the stored size or there is no window.
OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size, void* buffer);
OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size, const void* buffer);
OSStatus RemoveWindowProperty(WindowRef window, OSType creator, OSType tag);
