// Searching an address book of 10,000 contacts: a condition of the search language parsed and matched
// against every record of the open book (as contacts(find, ...) does once the book is open), and the
// same with the book read from its folder first; beside khard searching the same vdir folder for the
// same people (its own process, as a user runs it: it reads the folder each time).
#include "bench/peer.h"
#include "platform/contacts/ABSearchElement.h"
#include "platform/contacts/AddressBook.h"
#include "runtime/addressbook/absearchRT.h"
#include "runtime/addressbook/addressbookown.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kContacts = 10000;

// The book: 10,000 people with first and last names drawn from short lists, one or two e-mail
// addresses and a phone; one in a hundred has the last name "Quill", which the searches look for.
struct Store {
    fs::path home, folder;
    ABAddressBook book;
    Store() {
        home = fs::temp_directory_path() / ("tvcontactsbench-" + std::to_string(getpid()));
        fs::remove_all(home);
        folder = home / "contacts";
        ABOpen(folder.string(), &book);
        static constexpr const char* kFirst[] = {"Ann", "Bo", "Cleo", "Dag", "Eve", "Finn", "Gus", "Hana"};
        static constexpr const char* kLast[] = {"Lee", "Ek", "Moss", "Berg", "Stone", "Wolf", "Ash"};
        std::mt19937 rng(110);
        for (int i = 0; i < kContacts; i++) {
            ABRecord p = ABRecordCreate(kABPersonRecordType);
            const std::string first = kFirst[rng() % std::size(kFirst)];
            const std::string last = i % 100 == 7 ? "Quill" : kLast[rng() % std::size(kLast)];
            p.properties[kABFirstNameProperty].value.text = first;
            p.properties[kABLastNameProperty].value.text = last;
            ABProperty& email = p.properties[kABEmailProperty];
            for (int k = 0; k <= int(rng() % 2); k++)
                email.entries.push_back(
                    ABMultiEntry{ABValue{first + std::to_string(i) + "@ex" + std::to_string(k) + ".org"},
                                 k ? kABWorkLabel : kABHomeLabel, ABNewIdentifier()});
            email.primary = email.entries.front().identifier;
            p.properties[kABPhoneProperty].entries.push_back(ABMultiEntry{
                ABValue{"555-" + std::to_string(1000 + i % 9000)}, kABPhoneMobileLabel, ABNewIdentifier()});
            ABAddRecord(&book, p);
        }
        ABSave(&book);
        fs::create_directories(home / "config/khard");
        std::ofstream(home / "config/khard/khard.conf")
            << "[addressbooks]\n[[bench]]\npath = " << folder.string()
            << "\n[general]\ndefault_action = list\n";
        abhashkeywords();
    }
    ~Store() { fs::remove_all(home); }
};

Store& store() {
    static Store s;
    return s;
}

// Our search: the condition parsed, then matched against every record.
size_t search(const ABAddressBook& book, const std::string& condition) {
    std::string text = condition + "\r";
    text.push_back('\0');
    ABSearchElementRef e = nullptr;
    if (abSearchText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), kABPersonRecordType,
                     &e))
        return 0;
    const size_t found = ABCopyArrayOfMatchingRecords(book, e).size();
    ABSearchElementRelease(e);
    return found;
}

// khard's search of its own: the people whose fields hold the text.
void khard(const char* term) {
    const std::string home = store().home.string();
    const std::string command = "HOME=" + home + " XDG_CONFIG_HOME=" + home +
                                "/config khard list --parsable " + term + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "khard failed\n");
}

void run(benchmark::State& state, const std::string& condition, bool open) {
    Store& s = store();
    if (search(s.book, condition) != kContacts / 100)
        state.SkipWithError("the search found the wrong people");
    khard("Quill");  // its first run's costs (Python's start, the byte-code caches) outside the timing
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (open) {
            ABAddressBook book;
            ABOpen(s.folder.string(), &book);
            benchmark::DoNotOptimize(search(book, condition));
        } else {
            benchmark::DoNotOptimize(search(s.book, condition));
        }
    }
    const double ours = timer.nsperop(state);
    const auto t0 = benchpeer::Clock::now();
    khard("Quill");
    benchpeer::report(state, "khard", ours, benchpeer::nssince(t0));
}

void BM_SearchOpenBook(benchmark::State& state) {
    run(state, "last is \"Quill\"", false);
}
BENCHMARK(BM_SearchOpenBook)->Unit(benchmark::kMillisecond);

void BM_SearchTwoTerms(benchmark::State& state) {
    run(state, "last contains \"quil\" and email ends with \".org\"", false);
}
BENCHMARK(BM_SearchTwoTerms)->Unit(benchmark::kMillisecond);

void BM_ReadFolderAndSearch(benchmark::State& state) {
    run(state, "last is \"Quill\"", true);
}
BENCHMARK(BM_ReadFolderAndSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
