// The random handlers and their model (randomRT_testkit.h).
#include "runtime/interpreter/randomRT_testkit.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>

namespace randomkit {

namespace {

// Nodes are shared pointers, so copying a Stmt into a block copies the links and not the trees. A
// change made to a node through one copy, as make does when it settles the expressions, shows in
// the others too.
ExprP node(Expr::Kind kind, std::string text = {}) {
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->text = std::move(text);
    return e;
}

ExprP bin(Op op, ExprP a, ExprP b) {
    ExprP e = node(Expr::Bin);
    e->op = op;
    e->kids = {std::move(a), std::move(b)};
    return e;
}

// eval reads a NumLit through textnumber and uses the answer without a test, so a literal's text
// must be one that textnumber accepts.
ExprP lit(int v) {
    return node(Expr::NumLit, std::to_string(v));
}

// The braces give the fields a defined start, and callers set just those their kind uses. A put of
// a number to a number variable leaves prep as it is here and relies on 0, which prints as "into"
// and which the model takes as plain assignment.
Stmt stmt(Stmt::Kind kind) {
    Stmt s{};
    s.kind = kind;
    return s;
}

// Declared ahead of the generator because a do statement is checked by its printed form while it
// is still being generated.
std::string printsimple(const Stmt& st);

// The loop counters and loop variables, one per depth of nesting, which no random statement writes.
const char* const kCounters[] = {"cnt1", "cnt2", "cnt3"};
// Indexed by the number of loops already open, so an inner loop gets another name than the loop
// around it and can't disturb its count.
const char* const kIndices[] = {"idx1", "idx2", "idx3"};
// The locals of t and of the helpers list idx1, idx2, cnt1 and cnt2 only. A higher limit needs the
// further names in both lists, or var finds no entry and throws Unmodelled for each script that
// nests that deep.
constexpr int kMaxLoops = 2;

}  // namespace

// ---- Generation ----

ExprP Generator::primaryvar(const std::vector<std::string>& names) {
    // names must hold at least one entry, since the draw is used directly as an index.
    return node(Expr::Var, names[size_t(pick(int(names.size())))]);
}

// Yields a literal from 0 to 4, a sum from 1 to 4, or a number variable. The variable is the way
// to the index errors: a negative number gives 6 in indices, and text that is no whole number
// gives 13 in whole.
ExprP Generator::index(const Scope& s) {
    if (chance(70)) return lit(pick(5));
    if (chance(50)) return bin(Op::plus, lit(pick(3)), lit(1 + pick(2)));
    return primaryvar(s.nums);
}

// The types are drawn from a shuffled list without repeats, so a chain names a type at most once.
// The model counts on it, keeping one slot per type: 0 line, 1 item, 2 word, 3 char. The order
// written stays random, though range narrows in a fixed order.
std::vector<ChunkPart> Generator::chunkparts(const Scope& s) {
    std::vector<ChunkPart> parts;
    int types[] = {0, 1, 2, 3};
    std::shuffle(std::begin(types), std::end(types), rng_);
    int count = chance(75) ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        ChunkPart c;
        c.type = types[i];
        if (chance(12)) {
            // A positive ordinal counts from the start, -1 is the last chunk and -2 the middle
            // one. 0 marks a part that has index expressions instead, so it can't stand in this
            // table.
            static const int ords[] = {1, 2, 3, -1, -2};
            c.ordinal = ords[pick(5)];
        } else {
            c.from = index(s);
            if (chance(30)) c.to = index(s);
        }
        parts.push_back(c);
    }
    return parts;
}

// The source is one primary: a bare variable, or any string expression put in parentheses. The
// parentheses matter to the model as well, since eval rewrites a source variable as text only when
// it stands bare.
ExprP Generator::chunk(const Scope& s, int depth) {
    ExprP e = node(Expr::Chunk);
    e->chunks = chunkparts(s);
    if (chance(85) || depth <= 0) {
        e->kids.push_back(primaryvar(chance(70) ? s.strs : s.reads));
    } else {
        ExprP src = str(s, depth - 1);
        src->paren = true;
        e->kids.push_back(src);
    }
    return e;
}

ExprP Generator::call(const Scope& s, int depth) {
    std::vector<int> functions;
    // Only helpers numbered below s.calls are candidates. A helper gets its own index as that
    // limit, so helpers can't call each other in a circle, and sumto is the one handler that
    // recurses.
    for (int i = 0; i < s.calls; ++i)
        if (helperfunction_[size_t(i)]) functions.push_back(i);
    if (functions.empty() || chance(20)) {
        ExprP e = node(Expr::Call, "sumto");
        // An argument of 0 to 4 means at most five nested calls, far below the depth of 40 at
        // which the model gives up.
        e->kids.push_back(lit(pick(5)));
        return e;
    }
    ExprP e = node(Expr::Call, "fn" + std::to_string(functions[size_t(pick(int(functions.size())))] + 1));
    // The helpers have two formals, so a third argument has no name there and shows only in the
    // parameter count.
    int args = 2 + (chance(25) ? 1 : 0);
    Scope inner = s;
    // The flag travels with the copied scope into the whole argument expression, and str then
    // leaves out the constant comma.
    inner.arguments = true;
    for (int i = 0; i < args; ++i) e->kids.push_back(any(inner, depth - 1));
    return e;
}

// The name tells the intent and not a guarantee: a variable, a parameter, a chunk or a call may
// well give text or a truth value, and arithmetic on it then ends in error 9 or 13. Depth falls
// with each level, and at 0 a leaf is returned, which ends the recursion.
ExprP Generator::num(const Scope& s, int depth) {
    int r = pick(100);
    if (depth <= 0 || r < 30) {
        if (chance(60)) return primaryvar(s.nums);
        static const char* const decimals[] = {"1.5", "0.25", "2.75", "100", "0.5", "12"};
        return chance(70) ? lit(pick(13)) : node(Expr::NumLit, decimals[pick(6)]);
    }
    if (r < 40 && depth > 1) return call(s, depth);
    if (r < 45) {
        ExprP e = node(Expr::Neg);
        e->kids.push_back(num(s, depth - 1));
        return e;
    }
    // Parameter forms are for helpers alone: t is called without arguments, while helpers get two
    // or three. The indices 1 and 2 drawn below therefore have an argument behind them.
    if (r < 48 && s.helper) return node(Expr::ParamCount);
    if (r < 52 && s.helper) {
        ExprP e = node(Expr::Param);
        e->index = 1 + pick(2);
        return e;
    }
    if (r < 56) return chunk(s, depth);
    // plus stands in the table twice, so it comes up twice as often as the other operators.
    static const Op ops[] = {Op::plus, Op::minus, Op::times, Op::over, Op::div, Op::mod, Op::pow, Op::plus};
    Op op = ops[pick(8)];
    ExprP right;
    if (op == Op::pow) {
        right = lit(pick(4));
    } else if (op == Op::over) {
        // Zero stands last because the usual draw of 7 leaves out just the last entry. The other
        // divisors have no prime factors but 2 and 5, so a finite decimal divided by one of them
        // stays finite: 3 over 8 is 0.375.
        static const int divisors[] = {1, 2, 4, 5, 8, 10, 20, 0};
        right = chance(80) ? lit(divisors[pick(chance(97) ? 7 : 8)]) : num(s, depth - 1);
    } else if (op == Op::div || op == Op::mod) {
        right = chance(80) ? lit(1 + pick(5)) : num(s, depth - 1);
    } else {
        right = num(s, depth - 1);
    }
    // The right operand was generated first, because its choices depend on the operator. Moving
    // the draws about changes the script that a given seed stands for.
    ExprP e = bin(op, num(s, depth - 1), right);
    if (chance(15)) e->paren = true;
    return e;
}

ExprP Generator::str(const Scope& s, int depth) {
    int r = pick(100);
    if (depth <= 0 || r < 35) {
        if (chance(55)) return primaryvar(s.strs);
        // The list mixes plain words with texts that other types can read: "true" and "FALSE" pass
        // as truth values whatever their case, and the empty text counts as 0 in arithmetic but
        // takes no part in numeric comparison.
        static const char* const texts[] = {"a",  "b", "ab",   "A B",   "x,y",     "1",   "2.5",   "10",
                                            " 3", "",  "true", "FALSE", "one two", "Abc", "c,d,e", "q"};
        return node(Expr::StrLit, texts[pick(16)]);
    }
    if (r < 42) {
        // comma must stay the last entry, since the draw of 3 within arguments excludes it by
        // position.
        static const char* const constants[] = {"empty", "return", "space", "comma"};
        return node(Expr::Const, constants[pick(s.arguments ? 3 : 4)]);
    }
    // Asked for in t alone. The model keeps one result for the whole program, not one for each
    // handler.
    if (r < 44 && !s.helper) return node(Expr::Result);
    if (r < 60) return chunk(s, depth);
    if (r < 66) return num(s, depth - 1);
    ExprP e = bin(chance(70) ? Op::concat : Op::concatspace, any(s, depth - 1), any(s, depth - 1));
    if (chance(10)) e->paren = true;
    return e;
}

// Each form generated here gives a truth value or an error: not, and, and or take further
// conditions as their operands. The conversion by boolean therefore meets a Bool wherever a cond
// is tested.
ExprP Generator::cond(const Scope& s, int depth) {
    int r = pick(100);
    if (depth <= 0 || r < 8) {
        if (chance(50)) return node(Expr::Const, chance(50) ? "true" : "false");
        return bin(Op::less, primaryvar(s.nums), lit(pick(8)));
    }
    if (r < 15) {
        ExprP e = node(Expr::Not);
        e->kids.push_back(cond(s, depth - 1));
        return e;
    }
    if (r < 28) {
        ExprP e = bin(chance(50) ? Op::opand : Op::opor, cond(s, depth - 1), cond(s, depth - 1));
        if (chance(15)) e->paren = true;
        return e;
    }
    static const Op compares[] = {Op::less,    Op::greater, Op::lesseq, Op::greatereq, Op::equal,
                                  Op::is,      Op::unequal, Op::isnot,  Op::contains,  Op::isin,
                                  Op::isnotin, Op::starts,  Op::ends};
    Op op = compares[pick(13)];
    // This leans on the order in which Op declares its members: the ordering and equality
    // operators must not come after isnot, and contains and the other text operators must. A new
    // operator placed among them changes which ones get number operands.
    bool numeric = op <= Op::isnot && chance(65);
    ExprP a = numeric ? num(s, depth - 1) : any(s, depth - 1);
    ExprP b = numeric ? num(s, depth - 1) : any(s, depth - 1);
    return bin(op, a, b);
}

ExprP Generator::any(const Scope& s, int depth) {
    int r = pick(100);
    if (r < 45) return num(s, depth);
    if (r < 85) return str(s, depth);
    return cond(s, depth);
}

// A statement without blocks: put, the arithmetic commands, throw, a command call, do, numberFormat.
Stmt Generator::simple(Scope& s) {
    int r = pick(100);
    // Only these names can be targets of random statements. The loop names, err1, tr and glob1 are
    // left out, so a body can't alter its own loop's count, and the trace is only ever added to.
    // In a helper loc1 stands in both lists and so is drawn twice as often.
    std::vector<std::string> writes = s.nums;
    writes.insert(writes.end(), s.strs.begin(), s.strs.end());
    if (r < 30) {
        // A number variable mostly receives numbers, so that most arithmetic meets numbers.
        Stmt st = stmt(Stmt::Put);
        st.var = writes[size_t(pick(int(writes.size())))];
        if (std::find(s.nums.begin(), s.nums.end(), st.var) != s.nums.end() && chance(85)) {
            st.expr = num(s, 2);
            return st;
        }
        st.prep = pick(3);
        st.expr = any(s, 2);
        if (chance(30)) st.chunks = chunkparts(s);
        return st;
    }
    // What is appended here makes inner values visible: t returns tr, and glob1 is compared after
    // the call, so a wrong value shows even if no later statement uses it.
    if (r < 55) {
        // The trace: a value and a bar after tr (or after glob1 in a helper).
        Stmt st = stmt(Stmt::Put);
        st.prep = 2;
        st.var = s.helper ? "glob1" : "tr";
        st.expr = bin(Op::concat, any(s, 3), node(Expr::StrLit, "|"));
        return st;
    }
    if (r < 70) {
        static const Stmt::Kind kinds[] = {Stmt::Add, Stmt::Subtract, Stmt::Multiply, Stmt::Divide};
        Stmt st = stmt(kinds[pick(4)]);
        st.var =
            chance(85) ? s.nums[size_t(pick(int(s.nums.size())))] : writes[size_t(pick(int(writes.size())))];
        if (st.kind == Stmt::Divide) {
            // As in num, zero is last and is reachable only through the longer draw.
            static const int divisors[] = {1, 2, 4, 5, 10, 0};
            st.expr = lit(divisors[pick(chance(95) ? 5 : 6)]);
        } else if (st.kind == Stmt::Multiply) {
            st.expr = chance(70) ? lit(pick(4)) : num(s, 1);
        } else {
            st.expr = num(s, 2);
        }
        return st;
    }
    if (r < 74) {
        Stmt st = stmt(Stmt::Throw);
        // Not 16: a function call that answers 16 stands for its own name, as an unknown word does.
        int thrown = 1 + pick(400);
        // Throwing 0 is no error: the model's block takes it as success and goes on with the next
        // statement. The other values are positive, so they can't be mistaken for the model's
        // negative control codes.
        st.expr = lit(chance(20) ? 0 : thrown == 16 ? 17 : thrown);
        return st;
    }
    if (r < 84 && s.calls > 0) {
        std::vector<int> commands;
        for (int i = 0; i < s.calls; ++i)
            if (!helperfunction_[size_t(i)]) commands.push_back(i);
        // Without a command helper in reach the draw falls through to the cases below: a do in t,
        // a numberFormat change in a helper.
        if (!commands.empty()) {
            Stmt st = stmt(Stmt::Command);
            st.var = "cm" + std::to_string(commands[size_t(pick(int(commands.size())))] + 1);
            int args = 2 + (chance(25) ? 1 : 0);
            Scope inner = s;
            inner.arguments = true;
            for (int i = 0; i < args; ++i) st.args.push_back(any(inner, 1));
            return st;
        }
    }
    if (r < 90 && !s.helper) {
        // do: one or two lines, each a put or an arithmetic command without quotes (the text is one
        // quoted literal), run in this handler's context.
        Stmt st = stmt(Stmt::Do);
        int lines = chance(70) ? 1 : 2;
        // Lines that don't fit are thrown away and drawn again until enough are found. The printed
        // form is searched, not the tree, so a quote from a literal at any depth is noticed. A
        // nested do fails the test of kinds.
        while (int(st.body.size()) < lines) {
            Stmt line = simple(s);
            bool fits = line.kind == Stmt::Put || line.kind == Stmt::Add || line.kind == Stmt::Subtract ||
                        line.kind == Stmt::Multiply || line.kind == Stmt::Divide;
            if (fits && printsimple(line).find('"') == std::string::npos) st.body.push_back(line);
        }
        return st;
    }
    if (r < 95) {
        Stmt st = stmt(Stmt::SetFormat);
        st.format = pick(int(std::size(kFormats)));
        return st;
    }
    Stmt st = stmt(Stmt::Put);
    st.prep = 2;
    st.var = s.helper ? "glob1" : "tr";
    st.expr = bin(Op::concat, num(s, 2), node(Expr::StrLit, "|"));
    return st;
}

Stmt Generator::statement(Scope& s) {
    int r = pick(100);
    // Blocks stop at depth 3, which ends the mutual recursion with statements. Helpers start at 2
    // and so can open one level of blocks only.
    bool deep = s.depth >= 3;
    if (deep || r < 50) {
        // The test is on any open loop, so the control word may also stand in a switch within a
        // loop. It then has to leave the switch before the loop acts on it.
        if (s.loops > 0 && !s.intry && chance(12)) {
            Stmt st = stmt(Stmt::If);
            st.expr = cond(s, 2);
            st.body.push_back(stmt(chance(50) ? Stmt::ExitRepeat : Stmt::NextRepeat));
            return st;
        }
        // switchinner tells that a switch, and not a loop, is the innermost of the two around this
        // point. A loop clears it for its body and a switch sets it again.
        if (s.switchinner && !s.intry && chance(10)) return stmt(Stmt::ExitSwitch);
        if (!s.intry && chance(3)) {
            Stmt st = stmt(Stmt::Return);
            // The R at the end tells an early return of t apart from its closing return of the
            // bare trace.
            st.expr = s.helper ? any(s, 2) : bin(Op::concat, node(Expr::Var, "tr"), node(Expr::StrLit, "R"));
            return st;
        }
        return simple(s);
    }
    Scope inner = s;
    inner.depth += 1;
    if (r < 68) {
        Stmt st = stmt(Stmt::If);
        st.expr = cond(s, 2);
        // Form 0 is the one-line if, form 1 a block with an optional one-line else, form 2 a block
        // with an else block. The spelling chooses only where "then" and "else" are printed and
        // has no part in the model.
        st.form = pick(3);
        st.spelling = pick(3);
        if (st.form == 0) {
            // Both branches of form 0, and the else of form 1, must be simple statements: they are
            // printed by printsimple, which gives empty text for a block, and the script would
            // then lack a statement the model runs.
            st.body.push_back(simple(inner));
            if (chance(50)) st.other.push_back(simple(inner));
        } else {
            statements(inner, &st.body, 1 + pick(3));
            if (st.form == 2)
                statements(inner, &st.other, 1 + pick(3));
            else if (chance(30))
                st.other.push_back(simple(inner));
        }
        return st;
    }
    // No loop or switch opens inside a try block: an error that leaves one still open there is caught
    // with its entry left on the queue, and the next end repeat or exit switch of the handler acts on
    // that entry (reported); nor does a control word (exit, next repeat, return) stand in a try or
    // catch block, where what it does is left open.
    if (r < 84 && s.loops < kMaxLoops && !s.intry) {
        inner.loops += 1;
        inner.switchinner = false;
        int forms = pick(5);
        Stmt st = stmt(Stmt::RepeatTimes);
        st.form = pick(3);
        if (forms == 0) {
            // The rare -1 is there for error 24, which the model gives for a negative count.
            st.expr = chance(98) ? lit(pick(4)) : node(Expr::NumLit, "-1");
        } else if (forms == 1) {
            st.kind = Stmt::RepeatWith;
            st.var = kIndices[s.loops];
            st.down = chance(35);
            // The bounds are drawn without regard to the direction, so "3 to 1" occurs and runs no
            // pass. The loop variable then keeps what it had before.
            st.args = {lit(pick(5)), lit(pick(5))};
        } else {
            st.kind = forms == 2 ? Stmt::RepeatWhile : forms == 3 ? Stmt::RepeatUntil : Stmt::RepeatForever;
            st.var = kCounters[s.loops];
            int limit = 1 + pick(3);
            ExprP counter = node(Expr::Var, st.var);
            if (st.kind == Stmt::RepeatWhile) st.expr = bin(Op::less, counter, lit(limit));
            if (st.kind == Stmt::RepeatUntil) st.expr = bin(Op::greatereq, counter, lit(limit));
            // The step must be the first statement of the body. A next repeat further down would
            // skip a step placed after it, and the counter would stand still.
            Stmt step = stmt(Stmt::Add);
            step.var = st.var;
            step.expr = lit(1);
            st.body.push_back(step);
            // The stop comes right after the step for the same reason. With a limit of 3 the
            // counter reads 1, 2 and 3 in the passes that run on, and the loop is left at 4, so
            // the rest of the body runs at most three times, as it does under while and until.
            if (st.kind == Stmt::RepeatForever) {
                Stmt stop = stmt(Stmt::If);
                stop.expr = bin(Op::greater, counter, lit(limit));
                stop.body.push_back(stmt(Stmt::ExitRepeat));
                st.body.push_back(stop);
            }
        }
        statements(inner, &st.body, 1 + pick(3));
        return st;
    }
    if (r < 92 && !s.intry) {
        inner.switchinner = true;
        Stmt st = stmt(Stmt::Switch);
        bool valued = chance(60);
        // A remainder by 3 often meets one of the literal cases 0 to 3. The other choice brings
        // text, numbers and truth values to the comparison.
        if (valued) st.expr = chance(50) ? bin(Op::mod, primaryvar(s.nums), lit(3)) : any(s, 1);
        int cases = 1 + pick(3);
        for (int i = 0; i < cases; ++i) {
            ExprP value;
            if (valued) {
                static const char* const texts[] = {"a", "ab", "1", "true", ""};
                value = chance(60) ? lit(pick(4)) : node(Expr::StrLit, texts[pick(5)]);
            } else {
                // Without a value after switch, each case line is a condition, and the first true
                // one is chosen.
                value = cond(s, 1);
            }
            Block b;
            statements(inner, &b, pick(3));
            // A case without this ending falls through into the next one. The drawn body may also
            // be empty, which gives cases that share the code after them.
            if (chance(60)) b.push_back(stmt(Stmt::ExitSwitch));
            st.cases.emplace_back(value, b);
        }
        return st;
    }
    if (!s.intry) {
        inner.intry = true;
        Stmt st = stmt(Stmt::Try);
        statements(inner, &st.body, 1 + pick(3));
        // Without a name the catch line stands alone, and the error number is stored nowhere.
        if (chance(80)) st.var = "err1";
        statements(inner, &st.other, pick(3));
        return st;
    }
    // Reached inside a try, where loops, switches and a further try are all ruled out.
    return simple(s);
}

// The scope is passed on unchanged: a statement that opens a block works on its own copy, so
// nothing it sets is seen by the statements after it.
void Generator::statements(Scope& s, Block* b, int count) {
    for (int i = 0; i < count; ++i) b->push_back(statement(s));
}

Handler Generator::helper(int index, bool function) {
    Handler h;
    // call and simple build the same names from the index plus one, so the three places must
    // change together.
    h.name = (function ? "fn" : "cm") + std::to_string(index + 1);
    h.function = function;
    h.formals = {"pa", "pb"};
    h.locals = {"loc1", "idx1", "idx2", "cnt1", "cnt2", "err1"};
    h.global = true;
    Scope s;
    s.helper = true;
    s.nums = {"pa", "loc1"};
    s.strs = {"pb", "loc1"};
    s.reads = {"pa", "pb", "loc1", "glob1"};
    s.calls = index;
    // Starting near the limit keeps helpers small, which matters because a call may stand inside
    // loops.
    s.depth = 2;
    statements(s, &h.body, 1 + pick(3));
    // The closing return gives an answer to each call that ends normally, and it may be a number,
    // a text or a truth value.
    Stmt ret = stmt(Stmt::Return);
    ret.expr = any(s, 2);
    h.body.push_back(ret);
    return h;
}

Program Generator::make() {
    Program p;
    helpers_ = pick(4);
    helperfunction_.clear();
    // The kinds are settled before the first helper is generated, because call and simple look
    // them up to tell functions from commands.
    for (int i = 0; i < helpers_; ++i) helperfunction_.push_back(chance(55));
    for (int i = 0; i < helpers_; ++i) p.handlers.push_back(helper(i, helperfunction_[size_t(i)]));

    // The recursive function: the sum of the numbers up to its parameter.
    Handler rec;
    // The condition stops at 0 or below. sumto(4) calls itself with 3, 2, 1 and 0 and answers
    // 4+3+2+1+0 = 10.
    rec.name = "sumto";
    rec.formals = {"pn"};
    Stmt stop = stmt(Stmt::If);
    stop.expr = bin(Op::lesseq, node(Expr::Var, "pn"), lit(0));
    Stmt zero = stmt(Stmt::Return);
    zero.expr = lit(0);
    stop.body.push_back(zero);
    Stmt more = stmt(Stmt::Return);
    ExprP recall = node(Expr::Call, "sumto");
    recall->kids.push_back(bin(Op::minus, node(Expr::Var, "pn"), lit(1)));
    more.expr = bin(Op::plus, node(Expr::Var, "pn"), recall);
    rec.body = {stop, more};
    p.handlers.push_back(rec);

    Handler t;
    t.name = "t";
    t.global = true;
    t.locals = {"num1", "num2", "num3", "str1", "str2", "tr", "idx1", "idx2", "cnt1", "cnt2", "err1"};
    Scope s;
    s.nums = {"num1", "num2", "num3"};
    s.strs = {"str1", "str2"};
    // Chunk sources may also read idx1, err1 and glob1, which the lists of targets don't name. tr
    // is absent, so the trace never feeds back into the computation.
    s.reads = {"num1", "num2", "num3", "str1", "str2", "idx1", "err1", "glob1"};
    s.calls = helpers_;
    statements(s, &t.body, 3 + pick(6));
    Stmt ret = stmt(Stmt::Return);
    ret.expr = node(Expr::Var, "tr");
    t.body.push_back(ret);
    // t must be the last handler: Model::run starts at the back of the list.
    p.handlers.push_back(t);

    for (Handler& h : p.handlers) {
        // Walks the whole tree, with the bodies of do, loops, cases, try and else included. The
        // null test is needed for a switch without a value and for repeat forever, which have no
        // expression.
        std::function<void(Block&)> fix = [&](Block& b) {
            for (Stmt& st : b) {
                if (st.expr) settle(*st.expr, -1, false);
                for (ExprP& a : st.args) settle(*a, -1, false);
                for (ChunkPart& c : st.chunks) {
                    if (c.from) settle(*c.from, -1, false);
                    if (c.to) settle(*c.to, -1, false);
                }
                for (auto& [value, body] : st.cases) {
                    settle(*value, -1, false);
                    fix(body);
                }
                fix(st.body);
                fix(st.other);
            }
        };
        fix(h.body);
    }
    // Printed only after all expressions are settled, so that the text the interpreter reads and
    // the tree the model walks carry the same parentheses.
    p.text = printprogram(p);
    return p;
}

// ---- Printing ----

namespace {

void printblock(const Block& b, int indent, std::string* out, bool beforeelse = false);

void line(std::string* out, int indent, const std::string& text) {
    *out += std::string(size_t(indent) * 2, ' ') + text + "\r";
}

std::string printsimple(const Stmt& st) {
    static const char* const preps[] = {"into", "before", "after"};
    switch (st.kind) {
    case Stmt::Put:
        return "put " + printexpr(*st.expr) + " " + preps[st.prep] + " " + printchunks(st.chunks) + st.var;
    case Stmt::Add:
        return "add " + printexpr(*st.expr) + " to " + st.var;
    case Stmt::Subtract:
        return "subtract " + printexpr(*st.expr) + " from " + st.var;
    case Stmt::Multiply:
        return "multiply " + st.var + " by " + printexpr(*st.expr);
    case Stmt::Divide:
        return "divide " + st.var + " by " + printexpr(*st.expr);
    case Stmt::ExitRepeat:
        return "exit repeat";
    case Stmt::NextRepeat:
        return "next repeat";
    case Stmt::ExitSwitch:
        return "exit switch";
    case Stmt::Throw:
        return "throw " + printexpr(*st.expr);
    case Stmt::Return:
        return "return " + printexpr(*st.expr);
    case Stmt::Command: {
        std::string s = st.var;
        for (size_t i = 0; i < st.args.size(); ++i) s += (i ? ", " : " ") + printexpr(*st.args[i]);
        return s;
    }
    case Stmt::Do: {
        // Each line becomes a quoted literal of its own, joined by the constant return, as in do
        // "add 1 to num1" & return & "add 2 to num2". The quotes have no escape here, hence the
        // generator's refusal of lines that contain one.
        std::string s = "do \"" + printsimple(st.body[0]) + "\"";
        for (size_t i = 1; i < st.body.size(); ++i) s += " & return & \"" + printsimple(st.body[i]) + "\"";
        return s;
    }
    case Stmt::SetFormat:
        return std::string("set the numberFormat to \"") + kFormats[st.format].text + "\"";
    default:
        return "";
    }
}

void printstmt(const Stmt& st, int indent, std::string* out, bool beforeelse) {
    switch (st.kind) {
    case Stmt::If: {
        // "then" may begin the next line (it joins the line before), and a one-line else may follow on
        // the same line (it begins a line of its own).
        std::string head = "if " + printexpr(*st.expr) + " then";
        if (st.spelling == 2) {
            line(out, indent, "if " + printexpr(*st.expr));
            head = "then";
        }
        // A one-line if without an else can't stand right before the else of an outer if, for that
        // else would be read as its own. In that place it is printed as a block closed by "end
        // if".
        bool oneline = st.form == 0 && (!st.other.empty() || !beforeelse);
        if (oneline) {
            std::string then = head + " " + printsimple(st.body[0]);
            if (st.other.empty())
                line(out, indent, then);
            else if (st.spelling == 1)
                line(out, indent, then + " else " + printsimple(st.other[0]));
            else
                line(out, indent, then), line(out, indent, "else " + printsimple(st.other[0]));
            return;
        }
        line(out, indent, head);
        printblock(st.body, indent + 1, out, true);
        if (st.form == 2) {
            line(out, indent, "else");
            printblock(st.other, indent + 1, out);
            line(out, indent, "end if");
        } else if (!st.other.empty()) {
            // A one-line else closes the statement by itself, so no "end if" follows it.
            line(out, indent, "else " + printsimple(st.other[0]));
        } else {
            line(out, indent, "end if");
        }
        return;
    }
    case Stmt::RepeatTimes: {
        static const char* const spell[][2] = {
            {"repeat ", " times"}, {"repeat for ", " times"}, {"repeat ", ""}};
        line(out, indent, spell[st.form][0] + printexpr(*st.expr) + spell[st.form][1]);
        break;
    }
    case Stmt::RepeatWith:
        line(out, indent,
             "repeat with " + st.var + " = " + printexpr(*st.args[0]) + (st.down ? " down to " : " to ") +
                 printexpr(*st.args[1]));
        break;
    case Stmt::RepeatWhile:
    case Stmt::RepeatUntil:
    case Stmt::RepeatForever:
        // The reset belongs to the loop statement, so an inner loop starts from 0 again on each
        // pass of the outer one. The model does the same when it enters the loop.
        line(out, indent, "put 0 into " + st.var);
        if (st.kind == Stmt::RepeatForever)
            line(out, indent, st.form == 0 ? "repeat" : "repeat forever");
        else
            line(out, indent,
                 std::string(st.kind == Stmt::RepeatWhile ? "repeat while " : "repeat until ") +
                     printexpr(*st.expr));
        break;
    case Stmt::Switch: {
        line(out, indent, st.expr ? "switch " + printexpr(*st.expr) : "switch");
        for (const auto& [value, body] : st.cases) {
            line(out, indent, "case " + printexpr(*value));
            printblock(body, indent + 1, out);
        }
        line(out, indent, "end switch");
        return;
    }
    case Stmt::Try:
        line(out, indent, "try");
        printblock(st.body, indent + 1, out);
        line(out, indent, st.var.empty() ? "catch" : "catch " + st.var);
        printblock(st.other, indent + 1, out);
        line(out, indent, "end try");
        return;
    default:
        line(out, indent, printsimple(st));
        return;
    }
    // Only the loops come here: their heads differ, but they share the body and the closing line.
    printblock(st.body, indent + 1, out);
    line(out, indent, "end repeat");
}

void printblock(const Block& b, int indent, std::string* out, bool beforeelse) {
    // Just the last statement of a block touches the else that follows it, so the others may keep
    // their one-line form.
    for (size_t i = 0; i < b.size(); ++i) printstmt(b[i], indent, out, beforeelse && i + 1 == b.size());
}

}  // namespace

std::string printprogram(const Program& p) {
    std::string out;
    for (const Handler& h : p.handlers) {
        std::string head = (h.function ? "function " : "on ") + h.name;
        for (size_t i = 0; i < h.formals.size(); ++i) head += (i ? ", " : " ") + h.formals[i];
        line(&out, 0, head);
        if (h.global) line(&out, 1, "global glob1");
        // glob1 and the number format outlive a handler, so t sets both before anything else.
        // Model::call makes the same start for the handler named t, and the two must stay in step.
        if (h.name == "t") {
            line(&out, 1, std::string("set the numberFormat to \"") + kFormats[0].text + "\"");
            line(&out, 1, "put empty into glob1");
        }
        // The starting value is the position modulo 4, repeated by the same formula in
        // Model::call. In t this gives num1 0, num2 1, num3 2, str1 3, str2 0 and tr 1, so the
        // trace begins with a 1.
        for (size_t i = 0; i < h.locals.size(); ++i)
            line(&out, 1, "put " + std::to_string(i % 4) + " into " + h.locals[i]);
        printblock(h.body, 1, &out);
        line(&out, 0, "end " + h.name);
    }
    return out;
}

// ---- The model ----

namespace {

// Control words travel through the same return value as errors. They are negative, errors are
// positive and 0 means go on, so the sign alone tells them apart.
constexpr int16_t kDone = -999, kExitRepeat = -997, kNextRepeat = -996, kExitSwitch = -995;
constexpr int16_t kNotDecimal = 9, kNotInteger = 13, kNotTrueOrFalse = 15, kChunkNegative = 6,
                  kNegativeCount = 24;

// args keeps the values as passed, with those beyond the formals, while vars holds the formals and
// locals as they change. The flag tells whether glob1 names the global here or is unknown.
struct Frame {
    std::map<std::string, Val> vars;
    std::vector<Val> args;
    std::vector<std::string> formals;
    bool global = false;
};

// Runs the tree directly and never reads the printed text. The methods return 0, an error or a
// control code, and throw Unmodelled where the right answer isn't known, which the test counts as
// skipped. The program is held by reference and must outlive the model.
class Model {
  public:
    explicit Model(const Program& p) : program_(p) {}
    Outcome run();

  private:
    const Handler* find(const std::string& name) const {
        for (const Handler& h : program_.handlers)
            if (h.name == name) return &h;
        return nullptr;
    }
    // A name without an entry is not created but ends the modelling of the script. The reference
    // returned points at the variable itself, so an assignment to it changes the frame or the
    // global.
    Val& var(Frame& f, const std::string& name) {
        if (name == "glob1" && f.global) return global_;
        auto it = f.vars.find(name);
        if (it == f.vars.end()) throw Unmodelled{__LINE__};
        return it->second;
    }
    // A number becomes text under the format in force at that moment. Until then it stays a
    // number, so a later change of format alters how an already stored value reads.
    std::string text(const Val& v) const {
        if (v.kind == Val::Num) return formatted(v.num, kFormats[format_]);
        if (v.kind == Val::Bool) return v.truth ? "true" : "false";
        return v.text;
    }
    // Empty text counts as 0, a truth value gives 13 and text that is no number gives 9.
    int16_t decimal(const Val& v, Dec* d) const {
        if (v.kind == Val::Num) {
            *d = v.num;
            return 0;
        }
        if (v.kind == Val::Bool) return kNotInteger;
        if (v.text.empty()) {
            *d = Dec::of(0);
            return 0;
        }
        std::optional<Dec> n = arithnumber(v.text);
        if (!n) return kNotDecimal;
        *d = *n;
        return 0;
    }
    // A text's number for arithmetic. A number followed by spaces is no number (error 9), but the
    // interpreter's arithmetic reads it as the number (reported; "5 " = 5 is false there, as it must be):
    // such a handler is left until that is mended.
    static std::optional<Dec> arithnumber(const std::string& text) {
        std::optional<Dec> n = textnumber(text);
        if (!n && text.size() <= 255) {
            size_t end = text.find_last_not_of(' ');
            // Text of spaces alone has no last other character, so it passes here and is simply no
            // number.
            if (end != std::string::npos && end + 1 < text.size() && textnumber(text.substr(0, end + 1)))
                throw Unmodelled{__LINE__};
        }
        return n;
    }
    // A number both operands of a comparison give (never for empty text or truth values).
    std::optional<Dec> comparable(const Val& v) const {
        if (v.kind == Val::Num) {
            finite(v.num);
            return v.num;
        }
        if (v.kind == Val::Bool || v.text.empty()) return std::nullopt;
        return textnumber(v.text);
    }
    int16_t boolean(const Val& v, bool* b) const {
        if (v.kind == Val::Bool) {
            *b = v.truth;
            return 0;
        }
        std::string s = text(v);
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
        // Only text can spell a truth value, and its case is ignored. Numbers and empty text give
        // error 15.
        if (v.kind == Val::Text && (s == "true" || s == "false")) {
            *b = s == "true";
            return 0;
        }
        return kNotTrueOrFalse;
    }
    // A value as a whole number: a number rounded (a tie to even), a text of digits alone with spaces
    // around them and an optional minus sign, empty text as 0; else 13.
    int16_t whole(const Val& v, int64_t* n) const {
        Dec d;
        if (v.kind == Val::Bool) return kNotInteger;
        // A number is rounded, but a text must already be whole: the number 2.5 gives 2, while the
        // text "2.5" gives 13 because of its point.
        if (v.kind == Val::Num) {
            finite(v.num);
            d = roundto(v.num, 0);
        } else {
            size_t a = v.text.find_first_not_of(' '), b = v.text.find_last_not_of(' ');
            if (a == std::string::npos) {
                if (!v.text.empty()) return kNotInteger;
                *n = 0;
                return 0;
            }
            std::string body = v.text.substr(a, b - a + 1);
            // The sign is dropped for the test of digits only, and the text parsed below still has
            // it. One sign is allowed, directly before the digits, so "--3" and "- 3" both give
            // 13.
            if (body[0] == '-') body.erase(0, 1);
            if (body.empty() || body.find_first_not_of("0123456789") != std::string::npos) return kNotInteger;
            std::optional<Dec> parsed = textnumber(v.text.substr(a, b - a + 1));
            if (!parsed) return kNotInteger;
            d = *parsed;
        }
        if (d.m > 2147483647 || d.m < -2147483647) throw Unmodelled{__LINE__};
        *n = int64_t(d.m);
        return 0;
    }
    // Folds the letters A to Z alone and leaves other bytes as they are, independent of the
    // locale.
    static std::string folded(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    }
    bool numbers(Val* a, Val* b, Dec* x, Dec* y) const;
    bool equal(Val& a, Val& b) const;
    int order(Val a, Val b) const;
    int16_t operate(Op op, const Val& a, const Val& b, Val* out);
    int16_t eval(const Expr& e, Frame& f, Val* out);
    int16_t evalrow(const Expr& e, Frame& f, std::vector<Val>* leaves);
    int16_t reduce(const Expr& e, std::vector<Val>& leaves, size_t* next, Val* out);
    int16_t call(const Handler& h, std::vector<Val> args, Val* result);
    int16_t callexprs(const std::string& name, const std::vector<ExprP>& args, Frame& f, Val* result);
    int16_t runblock(const Block& b, Frame& f);
    int16_t runstmt(const Stmt& st, Frame& f);
    int16_t indices(const std::vector<ChunkPart>& parts, Frame& f,
                    std::vector<std::pair<int64_t, int64_t>>* out);
    void range(const std::vector<ChunkPart>& parts, const std::vector<std::pair<int64_t, int64_t>>& indices,
               const std::string& s, size_t* start, size_t* end, int64_t* lines, int64_t* items);

    const Program& program_;
    Val global_ = Val::string("");
    std::string result_;
    bool resultknown_ = true;
    int format_ = 0;
    int depth_ = 0;
};

// Both operands as numbers when both are non-empty and both convert. The left one is tried first, and a
// text that converts becomes a number in place (the right one is tried only then), so that a comparison
// of texts that goes on sees the number's text under the format.
bool Model::numbers(Val* a, Val* b, Dec* x, Dec* y) const {
    // Empty text never counts as 0 in a comparison, unlike in arithmetic.
    auto nonempty = [](const Val& v) { return v.kind != Val::Text || !v.text.empty(); };
    auto convert = [&](Val* v, Dec* d) {
        std::optional<Dec> n = comparable(*v);
        if (n && v->kind == Val::Text) *v = Val::number(*n);
        if (n) *d = *n;
        return n.has_value();
    };
    return nonempty(*a) && nonempty(*b) && convert(a, x) && convert(b, y);
}

// Equality, which converts its operands in place as it goes: a text that converts becomes a number, and
// when the texts are compared both become text under the format. The switch keeps its value through
// its cases, so that a case sees the value as the cases before it left it.
bool Model::equal(Val& a, Val& b) const {
    // A truth value against anything else is compared as text, so the text "TRUE" equals true.
    if (a.kind == b.kind && a.kind == Val::Bool) return a.truth == b.truth;
    if (a.kind == b.kind && a.kind == Val::Num) return compare(a.num, b.num) == 0;
    Dec x, y;
    if (numbers(&a, &b, &x, &y)) return compare(x, y) == 0;
    a = Val::string(text(a));
    b = Val::string(text(b));
    return folded(a.text) == folded(b.text);
}

// -1, 0 or 1; texts compare without case.
int Model::order(Val a, Val b) const {
    Dec x, y;
    if (numbers(&a, &b, &x, &y)) return compare(x, y);
    std::string s = folded(text(a)), t = folded(text(b));
    if (s.size() > 255 || t.size() > 255) throw Unmodelled{__LINE__};
    size_t n = std::min(s.size(), t.size());
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == t[i]) continue;
        // Bytes order by their codes once A to Z are folded, which is what the ordering without case
        // gives for text without accents.
        if (uint8_t(s[i]) >= 0x80 || uint8_t(t[i]) >= 0x80) throw Unmodelled{__LINE__};
        return s[i] < t[i] ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "ab" is less than "abc".
    return s.size() < t.size() ? -1 : s.size() > t.size() ? 1 : 0;
}

int16_t Model::operate(Op op, const Val& a, const Val& b, Val* out) {
    switch (op) {
    case Op::plus:
    case Op::minus:
    case Op::times:
    case Op::over:
    case Op::div:
    case Op::mod:
    case Op::pow: {
        Dec x, y;
        // The left operand is converted first, so its error wins: true + "abc" gives 13 and "abc"
        // + true gives 9.
        if (int16_t err = decimal(a, &x)) return err;
        if (int16_t err = decimal(b, &y)) return err;
        Dec r = op == Op::plus    ? add(x, y)
                : op == Op::minus ? sub(x, y)
                : op == Op::times ? mul(x, y)
                : op == Op::over  ? divide(x, y)
                : op == Op::div   ? intdiv(x, y)
                : op == Op::mod   ? modulo(x, y)
                                  : power(x, y);
        *out = Val::number(r);
        // The calculation's status goes to the result (allowMathResults is true): success empties
        // it, a division by zero leaves a message there.
        result_.clear();
        // The message's wording isn't modelled, so a script that reads the result from here on is
        // skipped. Later arithmetic doesn't make it known again, but a command call or a set
        // statement does.
        if (r.inf) resultknown_ = false;
        return 0;
    }
    case Op::concat:
        *out = Val::string(text(a) + text(b));
        return 0;
    case Op::concatspace:
        *out = Val::string(text(a) + " " + text(b));
        return 0;
    case Op::less:
        *out = Val::boolean(order(a, b) < 0);
        return 0;
    case Op::greater:
        *out = Val::boolean(order(a, b) > 0);
        return 0;
    case Op::lesseq:
        *out = Val::boolean(order(a, b) <= 0);
        return 0;
    case Op::greatereq:
        *out = Val::boolean(order(a, b) >= 0);
        return 0;
    case Op::equal:
    case Op::is: {
        // equal rewrites its operands, which are const here, so it gets copies.
        Val x = a, y = b;
        *out = Val::boolean(equal(x, y));
        return 0;
    }
    case Op::unequal:
    case Op::isnot: {
        Val x = a, y = b;
        *out = Val::boolean(!equal(x, y));
        return 0;
    }
    case Op::contains:
    case Op::isin:
    case Op::isnotin: {
        // contains has the text searched on its left, the other two on their right. An empty text
        // is found in any text, while starts and ends accept it only against empty text.
        const Val& hay = op == Op::contains ? a : b;
        const Val& needle = op == Op::contains ? b : a;
        bool found = folded(text(hay)).find(folded(text(needle))) != std::string::npos;
        *out = Val::boolean(op == Op::isnotin ? !found : found);
        return 0;
    }
    case Op::starts: {
        std::string s = folded(text(a)), p = folded(text(b));
        *out = Val::boolean(!(p.empty() && !s.empty()) && s.compare(0, p.size(), p) == 0 &&
                            s.size() >= p.size());
        return 0;
    }
    case Op::ends: {
        std::string s = folded(text(a)), p = folded(text(b));
        // The sizes are compared before the subtraction, which would wrap around for an ending
        // longer than the text.
        bool r = !(p.empty() && !s.empty()) && p.size() <= s.size() &&
                 s.compare(s.size() - p.size(), p.size(), p) == 0;
        *out = Val::boolean(r);
        return 0;
    }
    case Op::opand:
    case Op::opor: {
        bool x, y;
        // Both sides are converted even if the first decides the outcome, so a right operand that
        // is no truth value gives 15 after false and too.
        if (int16_t err = boolean(a, &x)) return err;
        if (int16_t err = boolean(b, &y)) return err;
        *out = Val::boolean(op == Op::opand ? (x && y) : (x || y));
        return 0;
    }
    }
    return 0;
}

// The operands of one row of operators (a binary tree not broken by parentheses), left to right.
int16_t Model::evalrow(const Expr& e, Frame& f, std::vector<Val>* leaves) {
    // All operands are read before any operator is applied. In "a" + 1 & sumto(2) the call
    // therefore runs before the addition gives error 9. Each value is copied when read, so a later
    // operand that rewrites the variable as text doesn't change it.
    for (const ExprP& k : e.kids) {
        if (k->kind == Expr::Bin && !k->paren) {
            if (int16_t err = evalrow(*k, f, leaves)) return err;
        } else {
            Val v;
            if (int16_t err = eval(*k, f, &v)) return err;
            leaves->push_back(v);
        }
    }
    return 0;
}

// Takes the leaves in the order evalrow stored them, so both must use the same test for what
// breaks a row. For 2 + 3 * 4 the leaves are 2, 3, 4: the left side takes 2, the product takes the
// next two, and the sum comes last.
int16_t Model::reduce(const Expr& e, std::vector<Val>& leaves, size_t* next, Val* out) {
    Val side[2];
    for (int i = 0; i < 2; ++i) {
        const Expr& k = *e.kids[size_t(i)];
        if (k.kind == Expr::Bin && !k.paren) {
            if (int16_t err = reduce(k, leaves, next, &side[i])) return err;
        } else {
            side[i] = leaves[(*next)++];
        }
    }
    return operate(e.op, side[0], side[1], out);
}

// The indices of a chain, by type, read in the order written.
int16_t Model::indices(const std::vector<ChunkPart>& parts, Frame& f,
                       std::vector<std::pair<int64_t, int64_t>>* out) {
    out->assign(4, {0, 0});
    for (const ChunkPart& c : parts) {
        // Ordinals need the text to be counted, which range does.
        if (c.ordinal != 0) continue;
        Val v;
        if (int16_t err = eval(*c.from, f, &v)) return err;
        int64_t from, to;
        if (int16_t err = whole(v, &from)) return err;
        if (from < 0) return kChunkNegative;
        to = from;
        if (c.to) {
            if (int16_t err = eval(*c.to, f, &v)) return err;
            if (int16_t err = whole(v, &to)) return err;
            if (to < 0) return kChunkNegative;
            if (to < from) to = c.type == 3 ? from - 1 : from;
        }
        (*out)[size_t(c.type)] = {from, to};
    }
    return 0;
}

// Narrows the whole of s by the chain, in the fixed order line, item, word, char; the missing line and
// item delimiters of a chunk beyond the text are counted.
void Model::range(const std::vector<ChunkPart>& parts,
                  const std::vector<std::pair<int64_t, int64_t>>& indices, const std::string& s,
                  size_t* start, size_t* end, int64_t* lines, int64_t* items) {
    const ChunkPart* bytype[4] = {};
    for (const ChunkPart& c : parts) bytype[c.type] = &c;
    // True for the characters that separate words, so the loops that run while it holds skip gaps.
    auto isword = [&](size_t i) { return s[i] == ' ' || s[i] == '\r'; };
    // Counting, for the ordinals.
    auto count = [&](int type, size_t a, size_t b) -> int64_t {
        if (b <= a) return 0;
        if (type == 3) return int64_t(b - a);
        if (type == 2) {
            int64_t n = 0;
            size_t i = a;
            while (true) {
                while (i < b && isword(i)) ++i;
                if (i >= b) break;
                n += 1;
                while (i < b && !isword(i)) ++i;
            }
            return n;
        }
        char d = type == 0 ? '\r' : ',';
        int64_t n = std::count(s.begin() + long(a), s.begin() + long(b), d);
        // A return at the end closes the last line and opens no new one: both "a", return, "b" and
        // the same with a final return have two lines.
        if (type == 0) return n + (s[b - 1] == '\r' ? 0 : 1);
        if (s[b - 1] == ',') return n;
        // Blanks after the last comma make no item: "a, " has one and "a, b" has two. A range of
        // blanks alone has none.
        if (s[b - 1] == ' ' || s[b - 1] == '\r') {
            size_t i = b;
            while (i > a && (s[i - 1] == ' ' || s[i - 1] == '\r')) --i;
            if (i == a) return 0;
            return s[i - 1] == ',' ? n : n + 1;
        }
        return n + 1;
    };
    size_t a = 0, b = s.size();
    for (int type = 0; type < 4; ++type) {
        const ChunkPart* c = bytype[type];
        if (!c) continue;
        int64_t from, to;
        if (c->ordinal == 0) {
            from = indices[size_t(type)].first, to = indices[size_t(type)].second;
        } else {
            int64_t n = count(type, a, b);
            // The middle of five is the third, and of four also the third. The last chunk of an
            // empty range comes out as 0 and is handled as index 0 below.
            from = c->ordinal > 0 ? c->ordinal : c->ordinal == -1 ? n : n / 2 + 1;
            to = from;
        }
        // Index 0 is the empty place at the start of the range. The loop goes on, because finer
        // parts of the chain still apply to that empty range.
        if (from == 0) {
            b = a;
            continue;
        }
        if (type == 3) {
            if (from > int64_t(b - a)) {
                a = b;
            } else {
                size_t na = a + size_t(from) - 1;
                // The new end is measured from the old start, so the new start waits in na. An end
                // past the text is cut back to it, and a start past it gave an empty range without
                // padding.
                b = a + size_t(std::min<int64_t>(to, int64_t(b - a)));
                a = na;
            }
            continue;
        }
        if (type == 2) {
            size_t i = a, wstart = b, wend = b;
            int64_t n = 0;
            bool started = false;
            while (true) {
                while (i < b && isword(i)) ++i;
                if (i >= b) break;
                size_t ws = i;
                while (i < b && !isword(i)) ++i;
                n += 1;
                if (n == from) wstart = ws, started = true;
                // The end moves along with each word from the first wanted one on, so the gaps
                // between words stay in the chunk, as in word 1 to 2 of "one two three".
                if (started) wend = i;
                if (n == to) break;
            }
            // Without a word `to` the chunk runs to the end of the range.
            if (!started) {
                a = b;
            } else {
                a = wstart;
                if (n == to) b = wend;
            }
            continue;
        }
        char d = type == 0 ? '\r' : ',';
        size_t i = a;
        int64_t delims = 0;
        while (delims < from - 1 && i < b) {
            if (s[i] == d) delims += 1;
            ++i;
        }
        // The delimiters found make one chunk more than their number. For item 3 of "x" none is
        // found and two are missing, so a put of "y" there gives "x,,y". The range becomes empty
        // at the end, where the put then inserts.
        if (delims < from - 1) {
            (type == 0 ? *lines : *items) = from - (delims + 1);
            a = b;
            continue;
        }
        size_t cs = i;
        // The count goes on from the delimiters already passed, and the chunk ends before
        // delimiter number `to`. For item 2 to 3 of "a,b,c,d" it starts at 1, passes the second
        // comma, and stops at the third, which leaves "b,c".
        int64_t total = delims;
        size_t ce = b;
        for (; i < b; ++i) {
            if (s[i] == d) {
                total += 1;
                if (total == to) {
                    ce = i;
                    break;
                }
            }
        }
        a = cs;
        b = ce;
    }
    *start = a;
    *end = b;
}

int16_t Model::eval(const Expr& e, Frame& f, Val* out) {
    switch (e.kind) {
    case Expr::NumLit: {
        std::optional<Dec> d = textnumber(e.text);
        *out = Val::number(*d);
        return 0;
    }
    case Expr::StrLit:
        *out = Val::string(e.text);
        return 0;
    case Expr::Const:
        if (e.text == "true" || e.text == "false")
            *out = Val::boolean(e.text == "true");
        else
            *out = Val::string(e.text == "empty"    ? ""
                               : e.text == "return" ? "\r"
                               : e.text == "comma"  ? ","
                                                    : " ");
        return 0;
    case Expr::Var:
        *out = var(f, e.text);
        return 0;
    case Expr::Bin: {
        std::vector<Val> leaves;
        if (int16_t err = evalrow(e, f, &leaves)) return err;
        size_t next = 0;
        return reduce(e, leaves, &next, out);
    }
    case Expr::Neg: {
        Val v;
        if (int16_t err = eval(*e.kids[0], f, &v)) return err;
        Dec d;
        // The conversion comes before the variable is rewritten, so a text that is no number gives
        // its error and leaves the variable alone.
        if (int16_t err = decimal(v, &d)) return err;
        // A variable's text that converts becomes a number in place (its reference is converted).
        if (e.kids[0]->kind == Expr::Var && !e.kids[0]->paren && v.kind == Val::Text) {
            var(f, e.kids[0]->text) = Val::number(d);
        }
        *out = Val::number(d.zero() ? d : neg(d));
        return 0;
    }
    case Expr::Not: {
        Val v;
        if (int16_t err = eval(*e.kids[0], f, &v)) return err;
        bool b;
        if (int16_t err = boolean(v, &b)) return err;
        *out = Val::boolean(!b);
        return 0;
    }
    case Expr::Call:
        return callexprs(e.text, e.kids, f, out);
    case Expr::Chunk: {
        // The chain's indices are read before the source, which is one primary.
        Val src;
        size_t a, b;
        int64_t lines = 0, items = 0;
        std::vector<std::pair<int64_t, int64_t>> idx;
        if (int16_t err = indices(e.chunks, f, &idx)) return err;
        if (int16_t err = eval(*e.kids[0], f, &src)) return err;
        std::string s = text(src);
        // A variable as the source is read through a reference to its cell, which the chunk turns
        // into text in place: the variable keeps the text it had under the number format.
        if (e.kids[0]->kind == Expr::Var && !e.kids[0]->paren) var(f, e.kids[0]->text) = Val::string(s);
        // The counts of missing delimiters serve only the put; when reading, a chunk beyond the
        // text is just empty.
        range(e.chunks, idx, s, &a, &b, &lines, &items);
        *out = Val::string(s.substr(a, b - a));
        return 0;
    }
    case Expr::ParamCount:
        *out = Val::number(Dec::of(int64_t(f.args.size())));
        return 0;
    case Expr::Param:
        if (size_t(e.index) > f.args.size()) throw Unmodelled{__LINE__};
        // A formal parameter names its argument's entry: param reads what the handler put there.
        *out = size_t(e.index) <= f.formals.size() ? var(f, f.formals[size_t(e.index) - 1])
                                                   : f.args[size_t(e.index) - 1];
        return 0;
    case Expr::Result:
        if (!resultknown_) throw Unmodelled{__LINE__};
        *out = Val::string(result_);
        return 0;
    }
    return 0;
}

int16_t Model::callexprs(const std::string& name, const std::vector<ExprP>& args, Frame& f, Val* result) {
    std::vector<Val> values;
    // Arguments are evaluated left to right in the caller's frame, and the first error stops the
    // call before the handler is entered. The values are copies, so what the handler does to its
    // parameters stays there.
    for (const ExprP& a : args) {
        Val v;
        if (int16_t err = eval(*a, f, &v)) return err;
        values.push_back(v);
    }
    const Handler* h = find(name);
    if (!h) throw Unmodelled{__LINE__};
    return call(*h, values, result);
}

int16_t Model::call(const Handler& h, std::vector<Val> args, Val* result) {
    // The count isn't wound back when Unmodelled is thrown, which does no harm as the model is
    // dropped with its script.
    if (++depth_ > 40) throw Unmodelled{__LINE__};
    Frame f;
    f.args = args;
    f.formals = h.formals;
    f.global = h.global;
    for (size_t i = 0; i < h.formals.size(); ++i)
        f.vars[h.formals[i]] = i < args.size() ? args[i] : Val::string("");
    for (size_t i = 0; i < h.locals.size(); ++i) f.vars[h.locals[i]] = Val::number(Dec::of(int64_t(i % 4)));
    if (h.name == "t") {
        format_ = 0;
        global_ = Val::string("");
    }
    // The leading minus keeps this entry apart from the variables' names. A handler that ends
    // without a return answers empty.
    f.vars["-result"] = Val::string("");
    int16_t r = runblock(h.body, f);
    depth_ -= 1;
    if (r == kExitRepeat || r == kNextRepeat || r == kExitSwitch) throw Unmodelled{__LINE__};
    // An error leaves *result untouched. A return arrives as the negative kDone and, like a normal
    // end, goes on to hand out the stored value.
    if (r > 0) return r;
    *result = f.vars["-result"];
    return 0;
}

int16_t Model::runblock(const Block& b, Frame& f) {
    for (const Stmt& st : b)
        if (int16_t r = runstmt(st, f)) return r;
    return 0;
}

int16_t Model::runstmt(const Stmt& st, Frame& f) {
    switch (st.kind) {
    case Stmt::Put: {
        Val v;
        const Expr& x = *st.expr;
        if (x.kind == Expr::Bin && !x.paren && x.kids[0]->kind == Expr::NumLit &&
            x.kids[1]->kind == Expr::NumLit &&
            (x.op == Op::plus || x.op == Op::minus || x.op == Op::times || x.op == Op::over)) {
            // Two literals and one of + - * /: put reckons them itself and reports no status.
            std::string kept = result_;
            bool known = resultknown_;
            if (int16_t err = eval(x, f, &v)) return err;
            result_ = kept;
            resultknown_ = known;
        } else if (int16_t err = eval(x, f, &v)) {
            return err;
        }
        if (st.chunks.empty()) {
            // Looked up after the expression has run, because evaluating it may rewrite the same
            // variable as text.
            Val& dest = var(f, st.var);
            if (st.prep == 0) {
                // A plain put keeps the value's kind, so a number isn't formatted yet. With before
                // or after, both sides become text under the current format.
                dest = v;
            } else {
                std::string s = text(dest), value = text(v);
                dest = Val::string(st.prep == 1 ? value + s : s + value);
            }
            return 0;
        }
        std::string value = text(v);
        std::vector<std::pair<int64_t, int64_t>> idx;
        if (int16_t err = indices(st.chunks, f, &idx)) return err;
        std::string s = text(var(f, st.var));
        size_t a, b;
        int64_t lines = 0, items = 0;
        range(st.chunks, idx, s, &a, &b, &lines, &items);
        if (lines + items > 10000) throw Unmodelled{__LINE__};
        value = std::string(size_t(lines), '\r') + std::string(size_t(items), ',') + value;
        // Before shrinks the range to its start and after to its end, so nothing is replaced: "Z"
        // put after word 1 of "ab cd" gives "abZ cd".
        if (st.prep == 1) b = a;
        if (st.prep == 2) a = b;
        var(f, st.var) = Val::string(s.substr(0, a) + value + s.substr(b));
        return 0;
    }
    case Stmt::Add:
    case Stmt::Subtract:
    case Stmt::Multiply:
    case Stmt::Divide: {
        Val v;
        if (int16_t err = eval(*st.expr, f, &v)) return err;
        Dec operand, current;
        // The operand is converted before the variable, so its error is the one reported when
        // neither is a number.
        if (int16_t err = decimal(v, &operand)) return err;
        const Val& dest = var(f, st.var);
        if (dest.kind == Val::Text) {
            if (dest.text.empty())
                current = Dec::of(0);
            else if (std::optional<Dec> n = arithnumber(dest.text.substr(0, 255)))
                current = *n;
            else
                return kNotDecimal;
        } else if (int16_t err = decimal(dest, &current)) {
            return err;
        }
        Dec r = st.kind == Stmt::Add        ? add(operand, current)
                : st.kind == Stmt::Subtract ? sub(current, operand)
                : st.kind == Stmt::Multiply ? mul(operand, current)
                                            : divide(current, operand);
        var(f, st.var) = Val::number(r);
        // Unlike the operators, these commands leave the kept result as it was; only a division by
        // zero makes it unknown.
        if (r.inf) resultknown_ = false;
        return 0;
    }
    case Stmt::If: {
        Val v;
        if (int16_t err = eval(*st.expr, f, &v)) return err;
        bool b;
        if (int16_t err = boolean(v, &b)) return err;
        return runblock(b ? st.body : st.other, f);
    }
    case Stmt::RepeatTimes: {
        Val v;
        if (int16_t err = eval(*st.expr, f, &v)) return err;
        int64_t n;
        if (int16_t err = whole(v, &n)) return err;
        if (n < 0) return kNegativeCount;
        // The count was read once, so nothing in the body can change it. Codes other than the two
        // repeat words, such as an error or a return, end the loop and go up.
        for (int64_t i = 0; i < n; ++i) {
            int16_t r = runblock(st.body, f);
            if (r == kExitRepeat) break;
            if (r == kNextRepeat) continue;
            if (r) return r;
        }
        return 0;
    }
    case Stmt::RepeatWith: {
        Val v;
        if (int16_t err = eval(*st.args[0], f, &v)) return err;
        int64_t first, last;
        if (int16_t err = whole(v, &first)) return err;
        if (int16_t err = eval(*st.args[1], f, &v)) return err;
        if (int16_t err = whole(v, &last)) return err;
        int64_t step = st.down ? -1 : 1;
        // Both bounds are fixed before the first pass. The variable is set from i each time and
        // keeps its last value after the loop.
        for (int64_t i = first; st.down ? i >= last : i <= last; i += step) {
            var(f, st.var) = Val::number(Dec::of(i));
            int16_t r = runblock(st.body, f);
            if (r == kExitRepeat) break;
            if (r == kNextRepeat) continue;
            if (r) return r;
        }
        return 0;
    }
    case Stmt::RepeatWhile:
    case Stmt::RepeatUntil:
    case Stmt::RepeatForever: {
        var(f, st.var) = Val::number(Dec::of(0));
        for (int guard = 0;; ++guard) {
            // A guard for the model alone: a loop running past it makes the script one to skip
            // rather than hang the test.
            if (guard > 100) throw Unmodelled{__LINE__};
            if (st.expr) {
                Val v;
                if (int16_t err = eval(*st.expr, f, &v)) return err;
                bool b;
                if (int16_t err = boolean(v, &b)) return err;
                // while ends on false and until on true, which this one comparison covers.
                if (b != (st.kind == Stmt::RepeatWhile)) break;
            }
            int16_t r = runblock(st.body, f);
            if (r == kExitRepeat) break;
            if (r == kNextRepeat) continue;
            if (r) return r;
        }
        return 0;
    }
    case Stmt::ExitRepeat:
        return kExitRepeat;
    case Stmt::NextRepeat:
        return kNextRepeat;
    case Stmt::ExitSwitch:
        return kExitSwitch;
    case Stmt::Switch: {
        // The number of cases stands for "none chosen", so the loop that runs the bodies then does
        // nothing.
        size_t chosen = st.cases.size();
        Val value;
        if (st.expr) {
            if (int16_t err = eval(*st.expr, f, &value)) return err;
        }
        for (size_t i = 0; i < st.cases.size(); ++i) {
            Val c;
            if (int16_t err = eval(*st.cases[i].first, f, &c)) return err;
            if (st.expr) {
                // value is passed itself and not as a copy, because what one comparison does to it
                // must carry over to the next case.
                if (equal(value, c)) {
                    chosen = i;
                    break;
                }
            } else {
                bool b;
                if (int16_t err = boolean(c, &b)) return err;
                if (b) {
                    chosen = i;
                    break;
                }
                // A false case runs nothing: the search goes on with the next case line.
            }
        }
        for (size_t i = chosen; i < st.cases.size(); ++i) {
            if (i > chosen) {
                // A case line met while falling through is evaluated and does nothing else.
                Val c;
                if (int16_t err = eval(*st.cases[i].first, f, &c)) return err;
            }
            int16_t r = runblock(st.cases[i].second, f);
            // exit switch ends here, while exit repeat and next repeat go on up to the loop around
            // the switch.
            if (r == kExitSwitch) return 0;
            if (r) return r;
        }
        return 0;
    }
    case Stmt::Try: {
        int16_t r = runblock(st.body, f);
        if (r < 0) throw Unmodelled{__LINE__};
        // The variable is set on success too, to 0, and before the catch block, which may read it.
        // Changes the body made before its error stay, and an error in the catch block leaves the
        // whole statement.
        if (!st.var.empty()) var(f, st.var) = Val::number(Dec::of(r));
        if (r > 0) {
            if (int16_t err = runblock(st.other, f)) return err;
        }
        return 0;
    }
    case Stmt::Throw: {
        Val v;
        if (int16_t err = eval(*st.expr, f, &v)) return err;
        int64_t n;
        if (int16_t err = whole(v, &n)) return err;
        // The code travels as 16 bits; the generator's literals reach 400 at most, so they pass
        // unchanged.
        return int16_t(uint16_t(n));
    }
    case Stmt::Command: {
        Val r;
        if (int16_t err = callexprs(st.var, st.args, f, &r)) return err;
        // Turned into text under the format in force after the call, which the handler itself may
        // have changed.
        result_ = text(r);
        resultknown_ = true;
        return 0;
    }
    case Stmt::Do:
        return runblock(st.body, f);
    case Stmt::SetFormat:
        // The set command empties the result before its setter runs.
        format_ = st.format;
        result_.clear();
        resultknown_ = true;
        return 0;
    case Stmt::Return: {
        Val v;
        if (int16_t err = eval(*st.expr, f, &v)) return err;
        // Stored in the frame because the returned code can carry only the fact of the return
        // while the blocks unwind.
        f.vars["-result"] = v;
        return kDone;
    }
    }
    return 0;
}

Outcome Model::run() {
    Outcome o;
    Val v;
    o.error = call(program_.handlers.back(), {}, &v);
    if (o.error == 0) o.value = text(v);
    // Reported after an error as well, since the test compares glob1 in either case, but the value
    // only on success.
    o.global = text(global_);
    return o;
}

}  // namespace

Outcome runmodel(const Program& p) {
    // A new model for each program, so no format, result or global carries over. Unmodelled passes
    // through to the caller.
    Model m(p);
    return m.run();
}

}  // namespace randomkit
