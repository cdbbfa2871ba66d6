// The lexer over a 5,000-line script (bytes and atoms per second, cold and warm list) and keyword
// lookups of keywords and of other words (time per lookup).
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/tokenRT.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 5,000 lines of handlers much like those of a real project: statements, conditions, loops, literals,
// numbers, comments and continued lines.
std::string script5000() {
    // Each entry is one script line without its ending, since the loop below adds the \r. The
    // entry ending in \xC2 runs on into the one after it, so those two must stay together and in
    // this order.
    const char* body[] = {
        "  put the number of cards of this window into total -- how many",
        "  if total > 10 then go to card \"Index\" else answer \"Only \" & total & \" cards\"",
        "  repeat with i = 1 to the number of lines of field \"Names\"",
        "    put line i of field \"Names\" && \"(\" & i & \")\" after theList",
        "  end repeat",
        "  set the hilite of button \"Check\" to not the hilite of button \"Check\"",
        "  put round(total * 1.05e2 / 3.5, 2) into field \"Average\" of card 1",
        "  if the shiftKey is down then \xC2",
        "    put empty into msg",
        "  switch the short name of the target",
        "  case \"OK\"",
        "    send mouseUp to button id 12 of card \"Main\"",
        "  end switch",
        "  try",
        "    put value(field \"Formula\") into it",
        "  catch theError",
        "    beep 2",
        "  end try",
    };
    std::string s;
    int lines = 0, handler = 0;
    // The count is tested only between handlers, so the text ends on a whole one. Each pass adds 1
    // + 18 + 2 = 21 lines, so 239 passes give 5,019 lines.
    while (lines < 5000) {
        s += "on handler" + std::to_string(handler++) + " a, b\r";
        lines++;
        for (const char* l : body) {
            s += l;
            s += '\r';
            lines++;
        }
        // The counter has already moved on: the first pass opens handler0 and leaves 1 behind, so
        // 1 is taken off to close the same name. The second \r makes the blank line counted below.
        s += "end handler" + std::to_string(handler - 1) + "\r\r";
        lines += 2;
    }
    return s;
}

// Copies the script, one more \r and a closing zero byte into a new handle that the caller must
// dispose of. Both extra bytes count in its size, and so in the bytes per second.
Handle stop5000() {
    std::string s = script5000();
    s.push_back('\r');
    s.push_back('\0');
    Handle h = NewHandle(Size(s.size()));
    std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

// Takes the atoms of a single lexing and multiplies them by the iterations for the rate. It reads
// the size of `stop`, so call it before that handle is disposed of.
void report(benchmark::State& state, Handle stop, int64_t atoms) {
    state.SetBytesProcessed(state.iterations() * int64_t(GetHandleSize(stop)));
    state.counters["atoms"] = double(atoms);
    state.counters["atoms_per_second"] =
        benchmark::Counter(double(atoms) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// As the script cache does it: a fresh 1,024-atom list for every lexing.
void BM_Lex5000Lines(benchmark::State& state) {
    hashtokens();
    Handle stop = stop5000();
    int64_t atoms = 0;
    for (auto _ : state) {
        // Allocated inside the timed loop, so making, growing and disposing of the list are part
        // of the result.
        Handle list = NewHandle(Size(atomgrowth * sizeof(Atom)));
        HierSlot slot{};
        slot.firstcommand = slot.firstfunction = -1;
        atomize(stop, list, &slot);
        // The count comes from the list's size in bytes, so it must be taken before the dispose.
        atoms = GetHandleSize(list) / Size(sizeof(Atom));
        DisposeHandle(list);
    }
    report(state, stop, atoms);
    DisposeHandle(stop);
}
BENCHMARK(BM_Lex5000Lines)->Unit(benchmark::kMillisecond);

// The list already has room: the lexer alone.
void BM_Lex5000LinesWarmList(benchmark::State& state) {
    hashtokens();
    Handle stop = stop5000();
    Handle list = NewHandle(0);
    // This untimed pass grows the empty list, and the timed passes then write into the same
    // handle.
    atomize(stop, list, nullptr);
    int64_t atoms = GetHandleSize(list) / Size(sizeof(Atom));
    for (auto _ : state) {
        atomize(stop, list, nullptr);
        benchmark::DoNotOptimize(HandlePtr(list));
    }
    report(state, stop, atoms);
    DisposeHandle(list);
    DisposeHandle(stop);
}
BENCHMARK(BM_Lex5000LinesWarmList)->Unit(benchmark::kMillisecond);

void lookups(benchmark::State& state, const std::vector<std::string>& words) {
    hashtokens();
    // Adding up the tokens and handing the sum to DoNotOptimize keeps the compiler from dropping
    // the lookups.
    int64_t sum = 0;
    for (auto _ : state)
        for (const std::string& w : words)
            sum += stringtotoken(reinterpret_cast<const uint8_t*>(w.data()), int16_t(w.size()));
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(words.size()));
    // An inverted rate is elapsed seconds divided by lookups: 2 s for 100,000,000 lookups gives
    // 2e-8, which is 20 ns.
    state.counters["ns_per_lookup"] =
        benchmark::Counter(double(state.iterations() * int64_t(words.size())),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StringToTokenKeywords(benchmark::State& state) {
    std::vector<std::string> words;
    // The table of letters ends at the entry whose `table` is null.
    for (const LetterIndex* l = vect; l->table; l++)
        for (int16_t i = 0; i < l->count; i++) {
            // A spelling holds its length in byte 0 and its characters from byte 1.
            std::string w(reinterpret_cast<const char*>(l->table[i].spelling + 1), l->table[i].spelling[0]);
            // Capitals are lowered first and the first letter is then put back: PUT becomes put,
            // then Put.
            for (char& c : w) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            if (!w.empty()) w[0] = char(w[0] - 32);  // mixed case, as scripts write them
            words.push_back(w);
        }
    lookups(state, words);
}
BENCHMARK(BM_StringToTokenKeywords);

void BM_StringToTokenOtherWords(benchmark::State& state) {
    std::vector<std::string> words;
    // The number makes 3,000 distinct words, from 2 characters (x0) to 13 (myVariable999).
    for (int i = 0; i < 1000; i++) {
        words.push_back("myVariable" + std::to_string(i));
        words.push_back("total" + std::to_string(i));
        words.push_back("x" + std::to_string(i));
    }
    lookups(state, words);
}
BENCHMARK(BM_StringToTokenOtherWords);

}  // namespace

BENCHMARK_MAIN();
