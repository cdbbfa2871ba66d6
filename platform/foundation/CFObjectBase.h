// The common header at the start of every Core Foundation object of this platform layer: CFRetain and
// CFRelease read it, and CFRelease calls the finalizer of the code that made the object when the count
// reaches 0 (so objects made by a bundle are freed by the bundle's own code).
#pragma once
#include <atomic>
#include <cstdint>

inline constexpr uint32_t kCFObjectMagic = 0x43464F42;  // 'CFOB'

struct CFObjectBase {
    uint32_t magic;
    uint32_t kind;
    std::atomic<long> refs;
    bool constant;
    void (*finalize)(CFObjectBase*);
};
