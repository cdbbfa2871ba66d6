// A value of a layer's state record that is built on its first use, as a function's static would be:
// the first caller builds it (a caller that comes meanwhile waits), and it is destroyed when the
// program (or the bundle that holds it) ends, in the reverse order of building, as a function's static
// is. It is constant-initialised itself, so a record made of such members and plain ones is constant-
// initialised too and valid before any constructor of the program has run. Used for the values whose
// type cannot be built at compile time (a map, a list, a table bound from a library).
#pragma once
#include <cxxabi.h>

#include <atomic>
#include <mutex>
#include <new>

// The handle of the program or shared object this code is in, as a function's static registers its
// destruction with (__cxa_atexit), so that it runs when that object is unloaded or the program ends.
// Declared as the compiler declares it itself for a function's static (a global name, not mangled).
extern __attribute__((visibility("hidden"))) void* __dso_handle;

template <class T> class FirstUse {
  public:
    constexpr FirstUse() = default;
    FirstUse(const FirstUse&) = delete;
    FirstUse& operator=(const FirstUse&) = delete;

    // The value, default-constructed on the first call.
    T& get() {
        if (!built_.load(std::memory_order_acquire)) make([](void* at) { ::new (at) T(); });
        return *value();
    }
    // The value, made by build() (which answers a T) on the first call.
    template <class Build> T& get(Build build) {
        if (!built_.load(std::memory_order_acquire)) make([&build](void* at) { ::new (at) T(build()); });
        return *value();
    }
    // Whether it has been built.
    bool built() const { return built_.load(std::memory_order_acquire); }

  private:
    T* value() { return std::launder(reinterpret_cast<T*>(bytes_)); }
    template <class Make> void make(Make make) {
        std::lock_guard<std::mutex> hold(lock_);
        if (built_.load(std::memory_order_relaxed)) return;
        make(static_cast<void*>(bytes_));
        abi::__cxa_atexit([](void* self) { static_cast<FirstUse*>(self)->value()->~T(); }, this,
                          &__dso_handle);
        built_.store(true, std::memory_order_release);
    }

    std::atomic<bool> built_{false};
    std::mutex lock_;
    alignas(T) unsigned char bytes_[sizeof(T)] = {};
};
