/*
 * Implements fixed-size unsigned integer arithmetic on 32-bit limbs, least significant first, for
 * the decimal code. Numbers are scaled up with mulpow10, divided by divmod, then measured by
 * digits and shortened by dropdigits. The top limb in use must be non-zero, because compare, bits
 * and digits take the size from it; operations that can shorten a number therefore trim it.
 * Capacity is checked only by assert, so callers must keep results within the limbs a Wide has.
 */
#include "platform/foundation/DecimalWide.h"
#include "platform/foundation/LayerState.h"

#include <cassert>

namespace decwide {

namespace {
constexpr u128 p10(int k) {
    u128 v = 1;
    for (int i = 0; i < k; i++) v *= 10;
    return v;
}
}  // namespace

const u128 kPow10[39] = {
    p10(0),  p10(1),  p10(2),  p10(3),  p10(4),  p10(5),  p10(6),  p10(7),  p10(8),  p10(9),
    p10(10), p10(11), p10(12), p10(13), p10(14), p10(15), p10(16), p10(17), p10(18), p10(19),
    p10(20), p10(21), p10(22), p10(23), p10(24), p10(25), p10(26), p10(27), p10(28), p10(29),
    p10(30), p10(31), p10(32), p10(33), p10(34), p10(35), p10(36), p10(37), p10(38),
};

int digits128(u128 v) {
    if (v == 0) return 0;
    uint64_t hi = uint64_t(v >> 64);
    int bits = hi ? 128 - __builtin_clzll(hi) : 64 - __builtin_clzll(uint64_t(v));
    // 1233 / 4096 lies just below log10 2, so the estimate never exceeds the answer and the loop
    // finishes it: 1000 has 10 bits, so d starts at 2 and ends at 4.
    int d = ((bits - 1) * 1233) >> 12;  // 10^d <= 2^(bits-1) <= v
    while (d < 39 && v >= kPow10[d]) d++;
    return d;
}

void Wide::mulsmall(uint32_t m, uint32_t addend) {
    // With n = 0 the addend alone becomes the number, which DecimalFloorQuotient needs to step a
    // quotient of 0 to 1. Nothing is trimmed here, so m must not be 0.
    uint64_t carry = addend;
    for (int i = 0; i < n; i++) {
        uint64_t t = uint64_t(w[i]) * m + carry;
        w[i] = uint32_t(t);
        carry = t >> 32;
    }
    if (carry) {
        assert(n < kLimbs);
        w[n++] = uint32_t(carry);
    }
}

uint32_t Wide::divsmall(uint32_t d) {
    uint64_t r = 0;
    for (int i = n - 1; i >= 0; i--) {
        uint64_t t = (r << 32) | w[i];
        w[i] = uint32_t(t / d);
        r = t % d;
    }
    trim();
    return uint32_t(r);
}

void Wide::mulpow10(int k) {
    if (n == 0) return;
    // 10^9 is the largest power of ten that fits a limb: k = 20 multiplies by 10^9 twice, then by
    // 100.
    while (k >= 9) {
        mulsmall(1000000000u);
        k -= 9;
    }
    if (k > 0) mulsmall(uint32_t(kPow10[k]));
}

void Wide::add(const Wide& b) {
    int m = n > b.n ? n : b.n;
    uint64_t carry = 0;
    for (int i = 0; i < m; i++) {
        // Limbs at or above n hold no meaningful value, so the shorter number is read as 0 there.
        uint64_t t = carry + (i < n ? w[i] : 0) + (i < b.n ? b.w[i] : 0);
        w[i] = uint32_t(t);
        carry = t >> 32;
    }
    n = m;
    if (carry) {
        assert(n < kLimbs);
        w[n++] = uint32_t(carry);
    }
}

void Wide::sub(const Wide& b) {
    int64_t borrow = 0;
    for (int i = 0; i < n; i++) {
        int64_t t = int64_t(w[i]) - (i < b.n ? int64_t(b.w[i]) : 0) - borrow;
        borrow = t < 0;
        w[i] = uint32_t(t + (borrow << 32));
    }
    trim();
}

int Wide::bits() const {
    return n == 0 ? 0 : (n - 1) * 32 + (32 - __builtin_clz(w[n - 1]));
}

int compare(const Wide& a, const Wide& b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; i--)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

Wide mul(const Wide& a, const Wide& b) {
    Wide r;
    if (a.n == 0 || b.n == 0) {
        r.n = 0;
        return r;
    }
    assert(a.n + b.n <= Wide::kLimbs);
    r.n = a.n + b.n;
    std::memset(r.w, 0, sizeof(uint32_t) * size_t(r.n));
    for (int i = 0; i < a.n; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < b.n; j++) {
            uint64_t t = uint64_t(a.w[i]) * b.w[j] + r.w[i + j] + carry;
            r.w[i + j] = uint32_t(t);
            carry = t >> 32;
        }
        r.w[i + b.n] = uint32_t(carry);
    }
    r.trim();
    return r;
}

// Long division (Knuth, algorithm D) on 32-bit limbs.
void divmod(const Wide& a, const Wide& b, Wide* q, Wide* r) {
    assert(b.n > 0);
    // Past this test a has at least as many limbs as b. q must not be the same object as a, since
    // it is cleared before a is copied.
    if (compare(a, b) < 0) {
        if (q) q->n = 0;
        if (r) *r = a;
        return;
    }
    // The general method looks at the divisor's two top limbs, so a one-limb divisor is handled
    // apart.
    if (b.n == 1) {
        Wide t = a;
        uint32_t rem = t.divsmall(b.w[0]);
        if (q) *q = t;
        if (r) r->set(rem);
        return;
    }
    const int n = b.n, m = a.n - b.n;
    // Shifting both numbers until the divisor's top bit is set keeps each guessed quotient limb
    // close to the true one. The quotient is unchanged by this; the remainder is shifted back at
    // the end.
    const int s = __builtin_clz(b.w[n - 1]);
    uint32_t vn[Wide::kLimbs], un[Wide::kLimbs + 1];
    for (int i = n - 1; i > 0; i--)
        vn[i] = (b.w[i] << s) | (s ? uint32_t(uint64_t(b.w[i - 1]) >> (32 - s)) : 0);
    vn[0] = b.w[0] << s;
    un[a.n] = s ? uint32_t(uint64_t(a.w[a.n - 1]) >> (32 - s)) : 0;
    for (int i = a.n - 1; i > 0; i--)
        un[i] = (a.w[i] << s) | (s ? uint32_t(uint64_t(a.w[i - 1]) >> (32 - s)) : 0);
    un[0] = a.w[0] << s;
    Wide qq;
    qq.n = m + 1;
    const uint64_t base = 1ull << 32;
    for (int j = m; j >= 0; j--) {
        uint64_t num = (uint64_t(un[j + n]) << 32) | un[j + n - 1];
        uint64_t qhat = num / vn[n - 1];
        uint64_t rhat = num % vn[n - 1];
        // Checks the guess against the divisor's second limb. Once rhat reaches 2^32 that
        // comparison can no longer hold, and shifting rhat would overflow.
        while (qhat >= base || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            qhat--;
            rhat += vn[n - 1];
            if (rhat >= base) break;
        }
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (int i = 0; i < n; i++) {
            uint64_t p = qhat * vn[i] + carry;
            carry = p >> 32;
            int64_t t = int64_t(un[i + j]) - int64_t(uint32_t(p)) - borrow;
            borrow = t < 0;
            un[i + j] = uint32_t(t + (borrow << 32));
        }
        int64_t t = int64_t(un[j + n]) - int64_t(carry) - borrow;
        borrow = t < 0;
        un[j + n] = uint32_t(t + (borrow << 32));
        if (borrow) {  // qhat was one too large: add the divisor back
            qhat--;
            uint64_t c = 0;
            for (int i = 0; i < n; i++) {
                uint64_t sum = uint64_t(un[i + j]) + vn[i] + c;
                un[i + j] = uint32_t(sum);
                c = sum >> 32;
            }
            // The carry out of this limb cancels the earlier borrow and is dropped.
            un[j + n] = uint32_t(uint64_t(un[j + n]) + c);
        }
        qq.w[j] = uint32_t(qhat);
    }
    qq.trim();
    if (q) *q = qq;
    if (r) {
        r->n = n;
        for (int i = 0; i < n - 1; i++)
            r->w[i] = (un[i] >> s) | (s ? uint32_t(uint64_t(un[i + 1]) << (32 - s)) : 0);
        r->w[n - 1] = un[n - 1] >> s;
        r->trim();
    }
}

namespace {
using Pow10Table = PlatFoundationState::Pow10Table;
const Pow10Table& table() {
    return platfoundation.pow10.get();
}
}  // namespace

const Wide& pow10wide(int k) {
    assert(k >= 0 && k <= Pow10Table::kMax);
    return table().p[k];
}

int digits(const Wide& a) {
    if (a.n == 0) return 0;
    if (a.n <= 4) return digits128(a.low128());
    int d = (a.bits() * 1233) >> 12;  // floor(bits * log10 2): a >= 10^(d-1) holds, maybe >= 10^d
    // The table stops at 10^400, so the answer never exceeds 400 and a must have no more digits
    // than that.
    if (d > Pow10Table::kMax) d = Pow10Table::kMax;
    while (d < Pow10Table::kMax && compare(a, pow10wide(d)) >= 0) d++;
    return d;
}

void dropdigits(Wide& a, int drop, int* guard, bool* sticky) {
    bool st = false;
    int rest = drop - 1;  // digits below the guard digit
    // The digits below the guard leave first, then the guard itself: 12345 with drop = 3 loses 45
    // (sticky), then 3 (guard), leaving 12.
    while (rest >= 9) {
        if (a.divsmall(1000000000u)) st = true;
        rest -= 9;
    }
    if (rest > 0 && a.divsmall(uint32_t(kPow10[rest]))) st = true;
    *guard = int(a.divsmall(10));
    *sticky = st;
}

}  // namespace decwide
