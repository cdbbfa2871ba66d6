// The functions of libmpfr.so.6 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <mpfr.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Forwards the arbitrary-precision arithmetic the tree uses to libmpfr, opened at the first such
// call. Numbers live in the caller's variables: mpfr_init2 gives one its precision and storage,
// the other functions read it or round results into it, and mpfr_clear releases it. Each function
// keeps its own pointer after one lookup, which matters here because a calculation may make many
// small calls.
void* library() {
    static void* const lib = requiredlibrary("libmpfr.so.6");
    return lib;
}

}  // namespace

// The name is not followed by a bracket inside decltype, so a function-like macro of the same name
// in the header is not expanded there.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The result goes to a0, rounded to the precision of a0 and not that of a1. The returned int is
// not the value: its sign tells whether the rounded result is above or below the exact one, and 0
// means exact.
int(mpfr_atan)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_atan);
    return call(a0, a1, a2);
}

void(mpfr_clear)(mpfr_ptr a0) {
    static const auto call = TV_BIND(mpfr_clear);
    call(a0);
}

int(mpfr_const_pi)(mpfr_ptr a0, mpfr_rnd_t a1) {
    static const auto call = TV_BIND(mpfr_const_pi);
    return call(a0, a1);
}

int(mpfr_cos)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_cos);
    return call(a0, a1, a2);
}

int(mpfr_cosh)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_cosh);
    return call(a0, a1, a2);
}

int(mpfr_exp)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_exp);
    return call(a0, a1, a2);
}

int(mpfr_exp2)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_exp2);
    return call(a0, a1, a2);
}

// Keeps precision near zero. For 1e-20 at 53 bits, mpfr_exp rounds to 1 and subtracting 1 leaves
// 0, while this gives about 1e-20.
int(mpfr_expm1)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_expm1);
    return call(a0, a1, a2);
}

int(mpfr_fac_ui)(mpfr_ptr a0, long unsigned int a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_fac_ui);
    return call(a0, a1, a2);
}

void(mpfr_free_str)(char* a0) {
    static const auto call = TV_BIND(mpfr_free_str);
    call(a0);
}

// The text has no decimal point; a1 receives its place. 3.14 to 3 digits in base 10 gives "314"
// and exponent 1, meaning 0.314 times 10. With a null a0 the library allocates the text, which
// mpfr_free_str must release.
char*(mpfr_get_str)(char* a0, mpfr_exp_t* a1, int a2, size_t a3, mpfr_srcptr a4, mpfr_rnd_t a5) {
    static const auto call = TV_BIND(mpfr_get_str);
    return call(a0, a1, a2, a3, a4, a5);
}

void(mpfr_init2)(mpfr_ptr a0, mpfr_prec_t a1) {
    static const auto call = TV_BIND(mpfr_init2);
    call(a0, a1);
}

int(mpfr_log)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_log);
    return call(a0, a1, a2);
}

int(mpfr_log10)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_log10);
    return call(a0, a1, a2);
}

int(mpfr_log1p)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_log1p);
    return call(a0, a1, a2);
}

int(mpfr_log2)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_log2);
    return call(a0, a1, a2);
}

int(mpfr_pow)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_srcptr a2, mpfr_rnd_t a3) {
    static const auto call = TV_BIND(mpfr_pow);
    return call(a0, a1, a2, a3);
}

int(mpfr_rootn_ui)(mpfr_ptr a0, mpfr_srcptr a1, long unsigned int a2, mpfr_rnd_t a3) {
    static const auto call = TV_BIND(mpfr_rootn_ui);
    return call(a0, a1, a2, a3);
}

// Here the returned int is a verdict on the text, not a rounding sign: 0 if the whole string is a
// valid number in base a2, otherwise -1.
int(mpfr_set_str)(mpfr_ptr a0, const char* a1, int a2, mpfr_rnd_t a3) {
    static const auto call = TV_BIND(mpfr_set_str);
    return call(a0, a1, a2, a3);
}

int(mpfr_set_ui)(mpfr_ptr a0, long unsigned int a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_set_ui);
    return call(a0, a1, a2);
}

int(mpfr_sin)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_sin);
    return call(a0, a1, a2);
}

int(mpfr_sinh)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_sinh);
    return call(a0, a1, a2);
}

int(mpfr_sqrt)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_sqrt);
    return call(a0, a1, a2);
}

int(mpfr_tan)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_tan);
    return call(a0, a1, a2);
}

int(mpfr_tanh)(mpfr_ptr a0, mpfr_srcptr a1, mpfr_rnd_t a2) {
    static const auto call = TV_BIND(mpfr_tanh);
    return call(a0, a1, a2);
}

// Divides the integer a1 by a2, so 1 and 8 give 0.125, which is exact and returns 0.
int(mpfr_ui_div)(mpfr_ptr a0, long unsigned int a1, mpfr_srcptr a2, mpfr_rnd_t a3) {
    static const auto call = TV_BIND(mpfr_ui_div);
    return call(a0, a1, a2, a3);
}
