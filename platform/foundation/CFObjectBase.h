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

// Starts the header of a new object of the kind, with one reference; the last CFRelease calls
// `finalize`, the making code's own.
inline void StartCFObject(CFObjectBase* head, uint32_t kind, void (*finalize)(CFObjectBase*)) {
    head->magic = kCFObjectMagic;
    head->kind = kind;
    head->refs = 1;
    head->constant = false;
    head->finalize = finalize;
}

// A new object of type T (a struct whose first member `head` is the CFObjectBase) of the given kind,
// with one reference; CFRelease's last release deletes it with this code's own delete.
template <class T> T* NewCFObject(uint32_t kind) {
    T* t = new T();
    StartCFObject(&t->head, kind, [](CFObjectBase* b) {
        T* self = reinterpret_cast<T*>(b);
        self->head.magic = 0;
        delete self;
    });
    return t;
}
