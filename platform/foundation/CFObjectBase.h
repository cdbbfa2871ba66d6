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

// A new object of type T (a struct whose first member `head` is the CFObjectBase) of the given kind,
// with one reference; CFRelease's last release deletes it with this code's own delete.
template <class T> T* NewCFObject(uint32_t kind) {
    T* t = new T();
    t->head.magic = kCFObjectMagic;
    t->head.kind = kind;
    t->head.refs = 1;
    t->head.constant = false;
    t->head.finalize = [](CFObjectBase* b) {
        T* self = reinterpret_cast<T*>(b);
        self->head.magic = 0;
        delete self;
    };
    return t;
}
