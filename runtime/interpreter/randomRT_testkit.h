// The random handlers of the interpreter's random tests and the plain model that says what each must do.
//
// A generator makes, from a seed, one script: a function `t` (the handler the test calls), a few helper
// functions and commands it calls, and a fixed recursive function. Each handler is a tree of statements
// and expressions over a subset of the language whose meaning is fixed exactly: variables and globals,
// put into, before and after whole variables and their chunks, the arithmetic commands, the operators
// with their precedence and parentheses, if, the counted, with, while, until and forever loops with exit
// and next repeat, switch, try, catch and throw, calls with parameters, param and paramCount, do and
// the numberFormat. The tree is printed as script text, and the model walks the same tree: it predicts
// the value `t` answers (a trace of what the statements put after the variable `tr`), the global `glob1`
// and the error number.
//
// The model keeps the language's conversions in place, which a trace shows through the number format:
// a chunk of a variable leaves the variable as text, a minus before a variable leaves its text a number,
// a comparison converts its left text to a number before its right one, and a switch keeps its value
// as equality converted it for the cases before. Arithmetic in an expression empties the result.
// When a value leaves what the model follows exactly (a division that does not end within its digits,
// a power it does not take, an infinity compared, an accented text ordered), the model gives up on that
// handler (`Unmodelled`) and the test counts it as skipped.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace randomkit {

// The model leaves a handler whose meaning it does not follow exactly.
struct Unmodelled {
    int line;  // where the model gave up, for the test's account of what it skipped
};

// ---- Exact decimal numbers: mantissa and a count of decimal places. ----

using Wide = __int128;
inline constexpr int kMaxPlaces = 24;
inline const Wide kMaxMantissa = Wide(1000000000000000LL) * Wide(1000000000000000LL);  // 10^30

inline Wide pow10(int n) {
    Wide r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// m times 10^n, when that stays well inside the mantissa's width.
inline Wide scaled(Wide m, int n) {
    const Wide limit = kMaxMantissa * 1000000;  // 10^36
    for (int i = 0; i < n; ++i) {
        if (m > limit / 10 || m < -limit / 10) throw Unmodelled{__LINE__};
        m *= 10;
    }
    return m;
}

struct Dec {
    Wide m = 0;
    int places = 0;
    int inf = 0;  // 1 plus infinity, -1 minus infinity

    static Dec of(int64_t v) { return Dec{Wide(v), 0, 0}; }
    bool zero() const { return inf == 0 && m == 0; }
    bool negative() const { return inf ? inf < 0 : m < 0; }
};

inline Dec norm(Dec d) {
    if (d.inf) return d;
    while (d.places > 0 && d.m % 10 == 0) {
        d.m /= 10;
        d.places -= 1;
    }
    Wide mag = d.m < 0 ? -d.m : d.m;
    if (mag > kMaxMantissa || d.places > kMaxPlaces) throw Unmodelled{__LINE__};
    return d;
}

inline void finite(const Dec& d) {
    if (d.inf) throw Unmodelled{__LINE__};
}

// Both mantissas at the larger count of places.
inline void align(const Dec& a, const Dec& b, Wide* x, Wide* y, int* places) {
    *places = std::max(a.places, b.places);
    *x = scaled(a.m, *places - a.places);
    *y = scaled(b.m, *places - b.places);
}

// An infinite operand: the result is the left operand when that is infinite, else the right one, with
// its own sign (for the sums, the products and for the quotient's dividend).
inline bool infinite(const Dec& a, const Dec& b, Dec* r) {
    if (!a.inf && !b.inf) return false;
    *r = a.inf ? a : b;
    return true;
}

inline Dec add(const Dec& a, const Dec& b) {
    Dec r;
    if (infinite(a, b, &r)) return r;
    Wide x, y;
    int p;
    align(a, b, &x, &y, &p);
    return norm(Dec{x + y, p, 0});
}

// The negative of a number; an infinity has no digits and keeps its sign, as zero does.
inline Dec neg(Dec a) {
    if (!a.inf) a.m = -a.m;
    return a;
}

inline Dec sub(const Dec& a, const Dec& b) {
    Dec r;
    if (infinite(a, b, &r)) return r;
    return add(a, neg(b));
}

inline Dec mul(const Dec& a, const Dec& b) {
    Dec r;
    if (infinite(a, b, &r)) return r;
    Wide ma = a.m < 0 ? -a.m : a.m, mb = b.m < 0 ? -b.m : b.m;
    if (ma != 0 && mb > kMaxMantissa / ma) throw Unmodelled{__LINE__};
    return norm(Dec{a.m * b.m, a.places + b.places, 0});
}

// The quotient when it ends within the places the model keeps; a zero divisor gives the infinity of the
// operands' signs, as the decimal division does.
inline Dec divide(const Dec& a, const Dec& b) {
    if (a.inf && b.inf) throw Unmodelled{__LINE__};
    if (a.inf) return a;
    if (b.inf) return Dec{};
    if (b.m == 0) return Dec{0, 0, a.m < 0 ? -1 : 1};
    Wide n = scaled(a.m, b.places);
    for (int k = 0; k <= kMaxPlaces; ++k) {
        if (n % b.m == 0) return norm(Dec{n / b.m, a.places + k, 0});
        n = scaled(n, 1);
    }
    throw Unmodelled{__LINE__};
}

// x / y rounded toward minus infinity.
inline Wide floorquotient(Wide x, Wide y) {
    Wide q = x / y;
    if (x % y != 0 && ((x < 0) != (y < 0))) q -= 1;
    return q;
}

// The quotient rounded down to a whole number (-7 div 2 is -4), as the bridge bundle's integer division.
inline Dec intdiv(const Dec& a, const Dec& b) {
    if (a.inf) return a;
    if (b.inf) return Dec{};
    if (b.m == 0) return Dec{0, 0, a.m < 0 ? -1 : 1};
    Wide x, y;
    int p;
    align(a, b, &x, &y, &p);
    return norm(Dec{floorquotient(x, y), 0, 0});
}

// The remainder with the sign of the divisor (-7 mod 3 is 2); a zero divisor gives the infinity of the
// operands' signs.
inline Dec modulo(const Dec& a, const Dec& b) {
    if (a.inf) throw Unmodelled{__LINE__};
    if (b.inf) return a;
    if (b.m == 0) return Dec{0, 0, a.m < 0 ? -1 : 1};
    Wide x, y;
    int p;
    align(a, b, &x, &y, &p);
    return norm(Dec{x - floorquotient(x, y) * y, p, 0});
}

inline Dec power(const Dec& a, const Dec& b) {
    finite(a), finite(b);
    if (b.places != 0 || b.m < 0 || b.m > 4) throw Unmodelled{__LINE__};
    Dec r = Dec::of(1);
    for (int i = 0; i < int(b.m); ++i) r = mul(r, a);
    return r;
}

inline int compare(const Dec& a, const Dec& b) {
    finite(a), finite(b);
    Wide x, y;
    int p;
    align(a, b, &x, &y, &p);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Rounds to `places` decimal places, a tie to the even last digit; zero stays positive.
inline Dec roundto(Dec d, int places) {
    if (d.inf || d.places <= places) return d;
    bool negative = d.m < 0;
    Wide mag = negative ? -d.m : d.m;
    Wide unit = pow10(d.places - places);
    Wide q = mag / unit, r = mag % unit;
    if (r * 2 > unit || (r * 2 == unit && q % 2 == 1)) q += 1;
    return norm(Dec{negative ? -q : q, places, 0});
}

inline std::string plain(const Dec& d) {
    if (d.inf) return d.inf < 0 ? "-INF" : "INF";
    Wide mag = d.m < 0 ? -d.m : d.m;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    if (d.places > 0) {
        while (int(digits.size()) <= d.places) digits.insert(digits.begin(), '0');
        digits.insert(digits.end() - d.places, '.');
    }
    return (d.m < 0 ? "-" : "") + digits;
}

// The number format's settings: digits before the point, point, fixed and optional places.
struct Format {
    const char* text;
    int lead, point, trail, pound;
};
inline constexpr Format kFormats[] = {
    {"0.##############", 1, 1, 0, 14},
    {"0.00", 1, 1, 2, 0},
    {"0", 1, 0, 0, 0},
    {"00.0#", 2, 1, 1, 1},
    {"#.###", 0, 1, 0, 3},
    {"0.###", 1, 1, 0, 3},
};

// A number as text under the format.
inline std::string formatted(const Dec& d, const Format& f) {
    if (d.inf) return plain(d);
    std::string s = plain(roundto(d, std::min(37, f.trail + f.pound)));
    bool minus = !s.empty() && s[0] == '-';
    std::string body = minus ? s.substr(1) : s;
    size_t point = body.find('.');
    int before = int(point == std::string::npos ? body.size() : point);
    for (; before < f.lead; ++before) body.insert(body.begin(), '0');
    if (f.trail > 0) {
        if (body.find('.') == std::string::npos) body += '.';
        int after = int(body.size() - body.find('.') - 1);
        for (; after < f.trail; ++after) body += '0';
    }
    return (minus ? "-" : "") + body;
}

// A text's number: nothing when the text is no number (leading spaces are skipped, nothing may follow).
inline std::optional<Dec> textnumber(const std::string& text) {
    if (text.size() > 255) throw Unmodelled{__LINE__};
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool minus = false;
    if (i < text.size() && text[i] == '-') minus = true, ++i;
    Wide m = 0;
    int places = 0, digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits > 30) throw Unmodelled{__LINE__};
            m = m * 10 + (c - '0');
            digits += 1;
            if (point) places += 1;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == 'e' || c == 'E') {
            throw Unmodelled{__LINE__};
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return norm(Dec{minus ? -m : m, places, 0});
}

// ---- Values ----

struct Val {
    enum Kind { Num, Bool, Text } kind = Text;
    Dec num;
    bool truth = false;
    std::string text;

    static Val number(const Dec& d) { return Val{Num, d, false, {}}; }
    static Val boolean(bool b) { return Val{Bool, {}, b, {}}; }
    static Val string(std::string s) { return Val{Text, {}, false, std::move(s)}; }
};

// ---- The program tree ----

enum class Op {
    plus,
    minus,
    times,
    over,
    div,
    mod,
    pow,
    concat,
    concatspace,
    less,
    greater,
    lesseq,
    greatereq,
    equal,
    is,
    unequal,
    isnot,
    contains,
    isin,
    isnotin,
    starts,
    ends,
    opand,
    opor
};

struct OpInfo {
    const char* spelling;
    int cls;
};
inline constexpr OpInfo kOps[] = {
    {"+", 6},     {"-", 6},         {"*", 7},           {"/", 7},         {"div", 7},    {"mod", 7},
    {"^", 8},     {"&", 5},         {"&&", 5},          {"<", 4},         {">", 4},      {"<=", 4},
    {">=", 4},    {"=", 3},         {"is", 3},          {"<>", 3},        {"is not", 3}, {"contains", 4},
    {"is in", 4}, {"is not in", 4}, {"starts with", 4}, {"ends with", 4}, {"and", 1},    {"or", 0},
};
inline const OpInfo& opinfo(Op op) {
    return kOps[int(op)];
}

struct Expr;
using ExprP = std::shared_ptr<Expr>;

// One chunk of a chain: its type (0 line, 1 item, 2 word, 3 char), its indices or its ordinal.
struct ChunkPart {
    int type = 0;
    ExprP from, to;   // to may be null
    int ordinal = 0;  // 0 none; 1 to 3 first to third; -1 last; -2 middle
};

struct Expr {
    enum Kind { NumLit, StrLit, Const, Var, Bin, Neg, Not, Call, Chunk, ParamCount, Param, Result } kind;
    std::string text;  // literal spelling, constant word, variable or handler name
    Op op = Op::plus;
    std::vector<ExprP> kids;  // operands, arguments, chunk source (first)
    std::vector<ChunkPart> chunks;
    int index = 0;       // param number
    bool paren = false;  // printed in parentheses
};

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
    enum Kind {
        Put,
        Add,
        Subtract,
        Multiply,
        Divide,
        If,
        RepeatTimes,
        RepeatWith,
        RepeatWhile,
        RepeatUntil,
        RepeatForever,
        ExitRepeat,
        NextRepeat,
        Switch,
        ExitSwitch,
        Try,
        Throw,
        Command,
        Do,
        SetFormat,
        Return
    } kind;
    ExprP expr;                     // value, condition, count, switch value, thrown value, returned value
    std::string var;                // destination, loop variable, catch destination, command name
    std::vector<ChunkPart> chunks;  // destination chunks
    int prep = 0;                   // put: 0 into, 1 before, 2 after
    std::vector<ExprP> args;        // command arguments; repeat with: first and last
    bool down = false;
    int form = 0;       // if: 0 one line, 1 block then, 2 block then and else; repeat spelling
    int spelling = 0;   // if: 1 a one-line else on the then line, 2 then on a line of its own
    Block body, other;  // then, loop, try body or the lines of do; else or catch body
    std::vector<std::pair<ExprP, Block>> cases;
    int format = 0;  // numberFormat: an index of kFormats
};

struct Handler {
    std::string name;
    bool function = true;
    std::vector<std::string> formals;
    std::vector<std::string> locals;  // made at the start (put 0, 1, 2 or 3 into each)
    bool global = false;              // declares glob1
    Block body;
};

struct Program {
    std::vector<Handler> handlers;  // t is the last
    std::string text;
};

// ---- Printing ----

std::string printexpr(const Expr& e);

inline std::string printchunks(const std::vector<ChunkPart>& parts) {
    static const char* const types[] = {"line", "item", "word", "char"};
    static const char* const ords[] = {"", "first", "second", "third"};
    std::string s;
    for (const ChunkPart& c : parts) {
        if (c.ordinal > 0) s += std::string(ords[c.ordinal]) + " ";
        if (c.ordinal == -1) s += "last ";
        if (c.ordinal == -2) s += "middle ";
        s += types[c.type];
        if (c.ordinal == 0) {
            s += " " + printexpr(*c.from);
            if (c.to) s += " to " + printexpr(*c.to);
        }
        s += " of ";
    }
    return s;
}

inline std::string printexpr(const Expr& e) {
    std::string s;
    switch (e.kind) {
    case Expr::NumLit:
    case Expr::Const:
    case Expr::Var:
        s = e.text;
        break;
    case Expr::StrLit:
        s = "\"" + e.text + "\"";
        break;
    case Expr::Bin:
        s = printexpr(*e.kids[0]) + " " + opinfo(e.op).spelling + " " + printexpr(*e.kids[1]);
        break;
    case Expr::Neg:
        s = "- " + printexpr(*e.kids[0]);
        break;
    case Expr::Not:
        s = "not " + printexpr(*e.kids[0]);
        break;
    case Expr::Call: {
        s = e.text + "(";
        for (size_t i = 0; i < e.kids.size(); ++i) s += (i ? ", " : "") + printexpr(*e.kids[i]);
        s += ")";
        break;
    }
    case Expr::Chunk:
        s = printchunks(e.chunks) + printexpr(*e.kids[0]);
        break;
    case Expr::ParamCount:
        s = "the paramCount";
        break;
    case Expr::Param:
        s = "param(" + std::to_string(e.index) + ")";
        break;
    case Expr::Result:
        s = "the result";
        break;
    }
    return e.paren ? "(" + s + ")" : s;
}

// Sets the parentheses the operators' classes need (on top of those the generator chose), so that the
// printed text reads back as the tree: a left operand of the same class needs none (but for "^", which
// groups to the right), a right one does; an operand of a unary operator or the source of a chunk is one
// primary. An operand after "is" or "=" (one atom) that begins with "not" is parenthesised too, or the
// two would read as "is not".
inline bool startsnot(const Expr& e) {
    if (e.paren) return false;
    if (e.kind == Expr::Not) return true;
    return e.kind == Expr::Bin && startsnot(*e.kids[0]);
}

inline void settle(Expr& e, int parent, bool right) {
    if (e.kind == Expr::Bin) {
        int cls = opinfo(e.op).cls;
        bool pow = e.op == Op::pow;
        if (cls < parent || (cls == parent && right != pow)) e.paren = true;
        settle(*e.kids[0], cls, false);
        settle(*e.kids[1], cls, true);
        Expr& r = *e.kids[1];
        if ((e.op == Op::is || e.op == Op::isnot || e.op == Op::equal) && startsnot(r)) r.paren = true;
        return;
    }
    for (ExprP& k : e.kids) {
        if (e.kind == Expr::Neg || e.kind == Expr::Not || e.kind == Expr::Chunk) {
            settle(*k, 100, false);
        } else {
            settle(*k, -1, false);
        }
    }
    for (ChunkPart& c : e.chunks) {
        if (c.from) settle(*c.from, -1, false);
        if (c.to) settle(*c.to, -1, false);
    }
}

// ---- The generator ----

class Generator {
  public:
    explicit Generator(uint32_t seed) : rng_(seed) {}
    Program make();

  private:
    struct Scope {
        std::vector<std::string> nums, strs, reads;
        bool helper = false;
        int calls = 0;  // helpers below this one that may be called
        int loops = 0;  // open loops
        bool switchinner = false;
        bool intry = false;
        int depth = 0;
        bool arguments = false;  // in the arguments of a call, where the word comma separates them
    };
    int pick(int n) { return int(rng_() % uint32_t(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    ExprP num(const Scope& s, int depth);
    ExprP str(const Scope& s, int depth);
    ExprP cond(const Scope& s, int depth);
    ExprP any(const Scope& s, int depth);
    ExprP primaryvar(const std::vector<std::string>& names);
    ExprP chunk(const Scope& s, int depth);
    ExprP index(const Scope& s);
    ExprP call(const Scope& s, int depth);
    std::vector<ChunkPart> chunkparts(const Scope& s);
    void statements(Scope& s, Block* b, int count);
    Stmt statement(Scope& s);
    Stmt simple(Scope& s);
    Handler helper(int index, bool function);

    std::mt19937 rng_;
    int helpers_ = 0;
    std::vector<bool> helperfunction_;
};

std::string printprogram(const Program& p);

// ---- The model ----

// What the handler t does: the send's answer, its value and the global glob1 at the end.
struct Outcome {
    int16_t error = 0;
    std::string value;
    std::string global;
};

Outcome runmodel(const Program& p);

}  // namespace randomkit
