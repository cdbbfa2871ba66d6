// Wide unsigned integers for the intermediates of the decimal arithmetic: exact alignment of operands
// with distant exponents, 128 x 128-bit products, long division and rounding at a decimal position.
// Fixed capacity (no allocation); little-endian 32-bit limbs.
#pragma once
#include <cstdint>
#include <cstring>

namespace decwide {

using u128 = unsigned __int128;

// 10^k for k = 0..38 as 128-bit numbers.
extern const u128 kPow10[39];

// Number of decimal digits of v (0 for 0).
int digits128(u128 v);

struct Wide {
    static constexpr int kLimbs = 44;  // 1408 bits, about 423 digits
    int n = 0;                         // limbs in use; w[n-1] != 0 unless n == 0
    uint32_t w[kLimbs];

    Wide() = default;
    explicit Wide(u128 v) { set(v); }
    void set(u128 v) {
        n = 0;
        while (v) {
            w[n++] = uint32_t(v);
            v >>= 32;
        }
    }
    bool zero() const { return n == 0; }
    bool fits128() const { return n <= 4; }
    u128 low128() const {
        u128 v = 0;
        for (int i = (n < 4 ? n : 4) - 1; i >= 0; i--) v = (v << 32) | w[i];
        return v;
    }
    void trim() {
        while (n > 0 && w[n - 1] == 0) n--;
    }
    // this = this * m + add
    void mulsmall(uint32_t m, uint32_t add = 0);
    // this = this / d, answers the remainder
    uint32_t divsmall(uint32_t d);
    // this *= 10^k
    void mulpow10(int k);
    void add(const Wide& b);
    // this -= b (requires this >= b)
    void sub(const Wide& b);
    int bits() const;
};

int compare(const Wide& a, const Wide& b);
Wide mul(const Wide& a, const Wide& b);
// q = a / b, r = a % b (b != 0).
void divmod(const Wide& a, const Wide& b, Wide* q, Wide* r);
// Number of decimal digits (0 for 0).
int digits(const Wide& a);
// 10^k as a wide number (k <= 400).
const Wide& pow10wide(int k);

// Splits a into q = a / 10^drop; `guard` receives the first dropped digit and `sticky` whether any
// later dropped digit is non-zero. drop >= 1.
void dropdigits(Wide& a, int drop, int* guard, bool* sticky);

}  // namespace decwide
