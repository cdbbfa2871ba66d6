#!/usr/bin/env python3
"""Writes the oracle table for the 20-byte decimal arithmetic.

Run by hand; the output is committed:
    python3 tools/decimalfixture/make_decimal_fixture.py > platform/foundation/testdata/decimal_oracle.txt

The oracle is Python's decimal module with 38 digits of precision and the exponent range of the
20-byte decimal: clamp=1 with Emax=164 keeps every exponent at most 127, and Emin=-91 makes the
smallest exponent (Etiny) -128. Rounding modes map as 0 plain -> ROUND_HALF_UP, 1 down -> ROUND_DOWN,
2 up -> ROUND_UP, 3 bankers -> ROUND_HALF_EVEN (all four act on the magnitude, as ours do).

Line format (fields separated by one blank):
    add|sub|mul|div  MODE  A  B  RESULT  ERROR
    pow              MODE  A  N  RESULT  ERROR     (N a small unsigned integer)
    scaleb           MODE  A  N  RESULT  ERROR     (N a 16-bit power of ten)
    round            MODE  A  SCALE  RESULT        (NSDecimalRound to SCALE digits after the point)
    cmp              A  B  ORDER                   (-1, 0, 1)
    text             PLAIN  VALUE                  (plain text <-> value)
A value is MANTISSAeEXPONENT with an optional "-" (e.g. -12345e-3), mantissa below 2^128 and exponent
-128..127; results are compact (no trailing zeros while the exponent can still grow); "0" is zero and
"NaN" the not-a-number form (overflow, division by zero). ERROR: 0 none, 1 loss of precision,
2 underflow, 3 overflow, 4 division by zero.
"""
import decimal
import random
import sys
from decimal import Decimal

MODES = {
    0: decimal.ROUND_HALF_UP,
    1: decimal.ROUND_DOWN,
    2: decimal.ROUND_UP,
    3: decimal.ROUND_HALF_EVEN,
}
MAXMANT = 2**128 - 1


def context(mode):
    return decimal.Context(prec=38, rounding=MODES[mode], Emax=164, Emin=-91, clamp=1, traps=[])


def enc(d):
    """Canonical text of a finite Decimal in our form (or NaN)."""
    if d.is_nan() or d.is_infinite():
        return "NaN"
    sign, digits, exp = d.as_tuple()
    m = int("".join(map(str, digits))) if digits else 0
    if m == 0:
        return "0"
    while m % 10 == 0 and exp < 127:
        m //= 10
        exp += 1
    assert m <= MAXMANT and -128 <= exp <= 127, (d, m, exp)
    return ("-" if sign else "") + "%de%d" % (m, exp)


def value(m, e, neg):
    return Decimal((1 if neg else 0, tuple(int(c) for c in str(m)), e))


def errcode(ctx):
    f = ctx.flags
    if f[decimal.DivisionByZero] or f[decimal.InvalidOperation]:
        return 4
    if f[decimal.Overflow]:
        return 3
    if f[decimal.Underflow]:
        return 2
    if f[decimal.Inexact]:
        return 1
    return 0


# Each operation of the table by the context's method that works it.
OPERATIONS = {"add": "add", "sub": "subtract", "mul": "multiply", "div": "divide", "pow": "power",
              "scaleb": "scaleb"}


def run(op, mode, a, b):
    ctx = context(mode)
    r = getattr(ctx, OPERATIONS[op])(a, b)
    err = errcode(ctx)
    if err in (3, 4):
        return "NaN", err
    return enc(r), err


rng = random.Random(20240601)


def rmant(digits=None):
    if digits is None:
        digits = rng.choice([1, 1, 2, 3, 5, 8, 12, 17, 19, 20, 25, 30, 36, 37, 38, 38, 38, 39])
    if digits >= 39:
        return rng.randint(10**38, MAXMANT)
    return rng.randint(10 ** (digits - 1), 10**digits - 1)


def rexp(wide=False):
    if wide:
        return rng.randint(-128, 127)
    return rng.choice([0, 0, 0, rng.randint(-10, 10), rng.randint(-40, 40), rng.randint(-128, 127)])


def rval(wide=False):
    return value(rmant(), rexp(wide), rng.random() < 0.4)


out = []


def emit_binary(op, mode, a, b):
    r, err = run(op, mode, a, b)
    out.append("%s %d %s %s %s %d" % (op, mode, enc(a), enc(b), r, err))


def special_pairs():
    """Carries, borrows, the 38-digit boundary, ties, overflow and underflow."""
    nines38 = 10**38 - 1
    pairs = [
        (value(nines38, 0, False), value(1, 0, False)),             # carry past 38 digits
        (value(nines38, 0, False), value(5, -1, False)),            # exact tie at the boundary
        (value(nines38, 0, False), value(49, -2, False)),
        (value(nines38, 0, False), value(51, -2, False)),
        (value(10**37, 0, False), value(1, -1, True)),              # borrow below the boundary
        (value(10**37, 1, False), value(5, 0, True)),               # borrow and tie
        (value(10**37, 1, False), value(15, -1, True)),
        (value(MAXMANT, 0, False), value(0, 0, False)),             # 39-digit operand rounded
        (value(MAXMANT, 127, False), value(MAXMANT, 127, False)),   # overflow
        (value(nines38, 127, False), value(1, 127, False)),
        (value(1, -128, False), value(1, -128, False)),             # smallest values
        (value(15, -128, False), value(1, -128, True)),
        (value(1, 127, False), value(1, -128, False)),              # far apart
        (value(12345, 100, False), value(678, -100, True)),
        (value(1, 0, False), value(3, 0, False)),
        (value(2, 0, False), value(3, 0, False)),
        (value(1, -100, False), value(1, -100, False)),             # products underflow
        (value(123456789, -70, False), value(987654321, -70, True)),
        (value(5, -64, False), value(5, -65, False)),               # tie at the exponent floor
        (value(15, -64, False), value(1, -65, False)),
        (value(25, -64, False), value(1, -65, False)),
        (value(1, 90, False), value(1, 90, False)),                 # product overflows
        (value(10**19, 80, False), value(10**19, 80, True)),
        (value(7, 0, False), value(0, 0, False)),                   # division by zero
        (value(0, 0, False), value(0, 0, False)),
        (value(0, 0, False), value(7, 3, True)),
        (value(1, -128, False), value(3, 127, False)),              # quotient underflows
        (value(1, 127, False), value(3, -128, False)),              # quotient overflows
    ]
    for m in (10**37 + 5, 10**37 + 15, 2 * 10**37 + 25, 10**38 - 5):  # ties after halving
        pairs.append((value(m * 10, -1, False), value(2, 0, False)))
        pairs.append((value(m * 10, -1, True), value(2, 0, False)))
    return pairs


for a, b in special_pairs():
    for op in ("add", "sub", "mul", "div"):
        for mode in range(4):
            emit_binary(op, mode, a, b)

# Random operands: common magnitudes and the full exponent range.
for i in range(1500):
    a, b = rval(i % 3 == 0), rval(i % 3 == 0)
    op = ("add", "sub", "mul", "div")[i % 4]
    emit_binary(op, (i // 4) % 4, a, b)

# Random operands close in magnitude: long carries and borrows.
for i in range(600):
    e = rexp()
    m = rmant(38)
    a = value(m, e, False)
    e2 = min(127, max(-128, e + rng.randint(-3, 3)))
    b = value(rng.choice([m, m - 1, m + 1, 10**38 - m, rng.randint(1, 10**6)]) or 1, e2, rng.random() < 0.5)
    emit_binary(("add", "sub")[i % 2], i % 4, a, b)

# Ties in every mode: products and quotients with a 5 just beyond the 38th digit.
for i in range(400):
    m = rng.randint(10**37, (MAXMANT - 5) // 10)
    a = value(m * 10 + 5, rng.randint(-30, 20), rng.random() < 0.5)  # 39 digits ending in 5
    emit_binary("add", i % 4, a, value(0, 0, False))
    emit_binary("mul", i % 4, value(m * 10 + 5, -1, rng.random() < 0.5), value(1, rng.randint(-5, 5), False))
    emit_binary("div", i % 4, value(2 * rmant(38) + 1, rng.randint(-20, 20), rng.random() < 0.5), value(2, 0, False))

# Powers and powers of ten.
for i in range(300):
    a = value(rmant(rng.choice([1, 2, 3, 5, 10, 20, 38])), rng.randint(-6, 3), rng.random() < 0.3)
    n = rng.choice([0, 1, 2, 3, 4, 5, 7, 10, 13, 20, 31])
    r, err = run("pow", i % 4, a, Decimal(n))
    out.append("pow %d %s %d %s %d" % (i % 4, enc(a), n, r, err))
for i in range(300):
    a = rval(True)
    n = rng.choice([0, 1, -1, 5, -5, 40, -40, 127, -127, 200, -200, 300, -300, rng.randint(-260, 260)])
    r, err = run("scaleb", i % 4, a, Decimal(n))
    out.append("scaleb %d %s %d %s %d" % (i % 4, enc(a), n, r, err))

# Rounding to a scale in every mode, ties included.
for i in range(800):
    if i % 3 == 0:
        a = value(rng.randint(1, 10**6) * 10 + 5, -rng.randint(1, 8), rng.random() < 0.5)  # a tie
    else:
        a = value(rmant(), rng.randint(-45, 5), rng.random() < 0.5)
    scale = rng.randint(-5, 40)
    mode = i % 4
    target = -scale
    _, _, exp = a.as_tuple()
    if exp >= target:
        r = a
    else:
        r = a.quantize(Decimal((0, (1,), target)), rounding=MODES[mode], context=decimal.Context(prec=80, traps=[]))
    out.append("round %d %s %d %s" % (mode, enc(a), scale, enc(r)))

# Comparisons: equal values in different forms, near neighbours, signs, magnitudes.
for i in range(900):
    a = rval(i % 2 == 0)
    kind = i % 5
    if kind == 0:
        b = a
    elif kind == 1:
        s, d, e = a.as_tuple()
        if e > -128 and len(d) < 38:
            b = Decimal((s, d + (0,), e - 1))  # same value, not compact
        else:
            b = a
    elif kind == 2:
        b = context(3).next_plus(a) if rng.random() < 0.5 else context(3).next_minus(a)
        if b.is_infinite() or enc(b) == "NaN":
            b = a
    else:
        b = rval(i % 2 == 0)
    ca = a.compare(b)
    out.append("cmp %s %s %d" % (enc(a), enc(b), int(ca)))

# Text both ways.
def plain(d):
    s = format(d, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


for i in range(1200):
    a = rval(i % 2 == 0)
    out.append("text %s %s" % (plain(a), enc(a)))

sys.stdout.write("# Generated by tools/decimalfixture/make_decimal_fixture.py; do not edit.\n")
sys.stdout.write("\n".join(out) + "\n")
