// The vocabulary's handler tables: every command, function and property word of the vocabulary has a
// row in its table (or, for a command, a statement of the executor), every row's handler is built or
// pending, the handlers built for some of their forms only are those of the table of pending forms
// below, and the README's list of the words and forms that are not built yet is the one these tables
// give. A word whose handler another library implements counts as built when the player links that
// library's row. The test prints, per table, how many rows are built and which words are pending.
#include "runtime/commands/pendingRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/player/startupRT.h"
#include "runtime/setters/setRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
    const char* name;
    std::vector<HandlerStatus> rows;
};

std::string word(int32_t id) {
    const ConstStringPtr s = tokentostring(int16_t(id));
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The forms of built words that still answer that they are not available yet, by the handler that has
// them, with what will build them: empty once every form is built.
struct PendingForm {
    const char* handler;
    const char* form;
};
// None at present.
constexpr std::array<PendingForm, 0> kPendingForms{};

// The pending words of a table, sorted, each once.
std::set<std::string> pendingwords(const Table& t) {
    std::set<std::string> words;
    for (const HandlerStatus& r : t.rows)
        if (r.pending) words.insert(word(r.id));
    return words;
}

// The tables as the player has them: the dispatchers' own rows with the rows of the libraries it links.
std::vector<Table> tables() {
    return {{"commands", commandtable(linkedcommands())},
            {"functions", functiontable(linkedfunctions())},
            {"getters", gettertable(linkedgetters())},
            {"setters", settertable(linkedsetters())}};
}

// The README's section between its two markers, as the tables give it.
std::string readmesection(const std::vector<Table>& all) {
    std::ostringstream out;
    out << "<!-- pending words: written by the vocabulary test (TV_WRITE_README=1); do not edit -->\n";
    for (const Table& t : all) {
        const std::set<std::string> words = pendingwords(t);
        out << "- " << t.name << " (" << words.size() << "):";
        for (const std::string& w : words) out << " `" << w << "`";
        out << "\n";
    }
    out << "- forms (" << std::size(kPendingForms) << "):";
    for (const PendingForm& f : kPendingForms) out << " " << f.form << ";";
    out << "\n";
    out << "<!-- end of pending words -->\n";
    return out.str();
}

struct Vocabulary : ::testing::Test {
    void SetUp() override { ASSERT_EQ(startupkit::install({"hashtokens", "lexhooks"}), 0); }
};

TEST_F(Vocabulary, EveryRowIsBuiltOrPendingAndTheCountsArePrinted) {
    for (const Table& t : tables()) {
        int built = 0;
        for (const HandlerStatus& r : t.rows) {
            EXPECT_NE(r.handler, nullptr)
                << t.name << ": the handler of " << word(r.id) << " is neither built nor pending";
            if (!r.pending) built++;
        }
        std::string pending;
        for (const std::string& w : pendingwords(t)) pending += " " + w;
        std::printf("%s: %d of %zu rows built; pending:%s\n", t.name, built, t.rows.size(), pending.c_str());
    }
}

// A handler built for some of its forms only is one that has pending forms, and each handler of a
// pending form is such a handler: a form that is built leaves the table, and with its last form its
// handler leaves the list of partly built ones.
TEST_F(Vocabulary, ThePartlyBuiltHandlersAreThoseOfThePendingForms) {
    std::set<std::string> partly, forms;
    for (const Table& t : tables())
        for (const HandlerStatus& r : t.rows)
            if (r.partly && r.handler) partly.insert(r.handler);
    for (const PendingForm& f : kPendingForms) forms.insert(f.handler);
    EXPECT_EQ(partly, forms);
}

// Each word of the command, function and property ranges is served: a command by a row of the command
// table or by a statement of the executor, a function by a row of the function table, a property by a
// row of the getters or of the setters.
TEST_F(Vocabulary, EveryWordOfTheRangesHasARow) {
    const std::vector<Table> all = tables();
    auto ids = [](const Table& t) {
        std::set<int32_t> s;
        for (const HandlerStatus& r : t.rows) s.insert(r.id);
        return s;
    };
    const std::set<int32_t> commands = ids(all[0]), functions = ids(all[1]);
    std::set<int32_t> properties = ids(all[2]);
    properties.merge(ids(all[3]));
    // An id a word of the vocabulary spells (its first spelling finds it again).
    auto spelled = [](int32_t id) {
        const std::string w = word(id);
        return keywordid(reinterpret_cast<const uint8_t*>(w.data()), int16_t(w.size())) == id;
    };
    for (int32_t id = atom_firstcommand; id <= atom_lastcommand; id++) {
        if (spelled(id)) {
            EXPECT_TRUE(commands.count(id) || statementfor(id)) << "command " << word(id) << " has no row";
        }
    }
    for (int32_t id = atom_firstfunction; id <= atom_lastfunction; id++) {
        if (spelled(id)) {
            EXPECT_TRUE(functions.count(id)) << "function " << word(id) << " has no row";
        }
    }
    for (int32_t id = atom_firstproperty; id <= atom_lastproperty; id++) {
        if (spelled(id)) {
            EXPECT_TRUE(properties.count(id)) << "property " << word(id) << " has no row";
        }
    }
}

// The README names the pending words by table and the pending forms, as the tables give them;
// TV_WRITE_README=1 writes the section anew, and the test still fails when it was not that.
TEST_F(Vocabulary, TheReadmeNamesThePendingWords) {
    const std::string path = TV_README_PATH;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    const std::string begin = "<!-- pending words:", end = "<!-- end of pending words -->\n";
    const size_t from = text.find(begin), to = text.find(end);
    ASSERT_NE(from, std::string::npos) << "the README has no pending-words section";
    ASSERT_NE(to, std::string::npos);
    const std::string want = readmesection(tables()), have = text.substr(from, to + end.size() - from);
    if (std::getenv("TV_WRITE_README") && have != want) {
        text.replace(from, to + end.size() - from, want);
        std::ofstream(path) << text;
    }
    EXPECT_EQ(have, want) << "the README's list of pending words is not the tables'"
                          << (std::getenv("TV_WRITE_README") ? " (written anew)"
                                                             : " (TV_WRITE_README=1 writes it)");
}

}  // namespace
