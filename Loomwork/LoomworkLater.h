// Inside the later bundles (10.5 and 10.6): their exception guard. These builds never receive the
// host's callback record, so an exception caught here is dropped without a report and the export
// answers its failure value.
#pragma once
#include <exception>

template <class R, class F> R LWLaterGuarded(R failure, F&& body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
#define LW_LATER_GUARDED(failure, ...) LWLaterGuarded(failure, [&]() { __VA_ARGS__ })
#define LW_LATER_EXPORT __attribute__((visibility("default")))
