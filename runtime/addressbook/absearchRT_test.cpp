// The search language: conditions and the elements they parse into, a random comparison with a plain
// search, and the find forms of the contacts function.
#include "runtime/addressbook/absearchRT.h"

#include "platform/contacts/ABSearchElement.h"
#include "runtime/addressbook/book_testkit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Search : public BookTest {
  protected:
    Search() : BookTest("tvsearch") {}
    void SetUp() override {
        BookTest::SetUp();
        ASSERT_EQ(abhashkeywords(), 0);
    }
};

std::string describe(ABSearchElementRef e) {
    if (e->conjunction >= 0) {
        std::string out = e->conjunction == kABSearchAnd ? "AND(" : "OR(";
        for (size_t i = 0; i < e->members.size(); i++) out += (i ? ", " : "") + describe(e->members[i]);
        return out + ")";
    }
    std::string out = e->property;
    if (e->haslabel) out += "/" + e->label;
    if (e->haskey) out += "." + e->key;
    out += " " + std::to_string(e->comparison);
    if (e->hasvalue)
        out += " " + (e->value.text.empty() ? std::to_string(int64_t(e->value.number)) : e->value.text);
    return out;
}

// The element a condition parses into, described, or "error N"; "none" for no element.
std::string parse(const std::string& condition, const char* type = kABPersonRecordType) {
    std::string text = condition + "\r";
    text.push_back('\0');
    ABSearchElementRef e = nullptr;
    const int16_t err =
        abSearchText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), type, &e);
    if (err) {
        EXPECT_EQ(e, nullptr);
        return "error " + std::to_string(err);
    }
    const std::string out = e ? describe(e) : "none";
    ABSearchElementRelease(e);
    return out;
}

std::string terms(int n, const char* joint) {
    std::string out;
    for (int i = 0; i < n; i++) out += (i ? joint : "") + std::string("first is \"a\"");
    return out;
}

TEST_F(Search, ConditionsParseIntoElements) {
    const struct {
        std::string condition, element;
    } cases[] = {
        {"email contains \"ann\"", "Email 8 ann"},
        {"first is \"John\"", "First 0 John"},
        {"FIRST = \"John\"", "First 0 John"},
        {"home email starts with \"a\"", "Email/_$!<Home>!$_ 10 a"},
        {"work email ends \"org\"", "Email/_$!<Work>!$_ 16 org"},
        {"home city is \"Paris\"", "Address/_$!<Home>!$_.City 0 Paris"},
        {"zip < \"5\"", "Address.ZIP 2 5"},
        {"mobile is \"555\"", "Phone/_$!<Mobile>!$_ 0 555"},
        {"mobile is 555", "Phone/_$!<Mobile>!$_ 0 555"},
        {"manager is \"Bo\"", "ABRelatedNames/_$!<Manager>!$_ 0 Bo"},
        {"\"custom\" phone >= \"1\"", "Phone/custom 5 1"},
        {"prefix is \"Dr\" or title is \"Dr\"", "OR(Title 0 Dr, Title 0 Dr)"},
        {"first not = \"a\"", "First 1 a"},
        {"first <> \"a\"", "First 1 a"},
        {"first is in \"nn\"", "First 8 nn"},
        {"first is not in \"nn\"", "First 13 nn"},
        {"Last > \"m\"", "Last 4 m"},
        {"flags = \"1\"", "ABPersonFlags 0 1"},
        {"kABShowAsCompany + kABShowAsRoom is \"3\"", "ABPersonFlags 0 3"},
        {"birthday < \"2000-01-15\"", "Birthday 2 2000-01-15"},
        {"birthday is \"not a date\"", "error 3"},
        {"birthday within 7 days", "Birthday 17 604800"},
        {"birthday within 1 year yearless", "Birthday 18 31536000"},
        {"birthday within 4 years", "Birthday 17 126165600"},
        {"birthday not within 30 days from today", "Birthday 23 2592000"},
        {"birthday not within 2 weeks", "Birthday 19 1209600"},
        {"birthday within 1 month after now yearless", "Birthday 22 2592000"},
        {"birthday within 7 days of today and first is \"Ann\"", "AND(Birthday 17 604800, First 0 Ann)"},
        {"anniversary within 30 days", "ABOtherDates/_$!<Anniversary>!$_ 17 2592000"},
        {"(first is \"a\" or first is \"b\") and last is \"c\"", "AND(OR(First 0 a, First 0 b), Last 0 c)"},
        {"first is \"a\" or first is \"b\" and last is \"c\"", "OR(First 0 a, AND(First 0 b, Last 0 c))"},
        {"(first is \"a\") or last is \"c\"", "OR(First 0 a, Last 0 c)"},
        {"first is \"a\"\rlast is \"b\"", "First 0 a"},
        {"-- a comment\rfirst is \"a\"", "none"},
        {"", "none"},
        {terms(63, " and "), "AND(" +
                                 [] {
                                     std::string s;
                                     for (int i = 0; i < 63; i++)
                                         s += (i ? ", " : "") + std::string("First 0 a");
                                     return s;
                                 }() +
                                 ")"},
        // Errors.
        {"home is \"x\"", "error 3"},
        {"Manager is \"Bo\"", "error 3"},
        {"first is John", "error 3"},
        {"first is not \"a\"", "error 3"},
        {"first \"a\"", "error 3"},
        {"first", "error 272"},
        {"first is", "error 3"},
        {"first is \"a\" and", "error 3"},
        {"first is \"a\" or", "error 3"},
        {"first is \"a\" last is \"b\"", "error 3"},
        {"and first is \"a\"", "error 3"},
        {"home first is \"a\"", "error 3"},
        {"flags is \"12.5\"", "error 3"},
        {"birthday within 7 days and first is \"Ann\"", "error 3"},
        {"birthday within \"7\" days", "error 3"},
        {"birthday within 7 fortnights", "error 3"},
        {"first within 7 days", "error 3"},
        {"(first is \"a\")", "error 3"},
        {"((first is \"a\") or last is \"b\")", "error 3"},
        {"()", "error 3"},
        {"(first is \"a\"\r)", "error 3"},
        {terms(64, " and "), "error 111"},
        {terms(64, " or "), "error 111"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.condition), c.element) << c.condition;
    // Group searches know the group properties.
    EXPECT_EQ(parse("group is \"Friends\"", kABGroupRecordType), "GroupName 0 Friends");
    EXPECT_EQ(parse("GroupName starts with \"F\"", kABGroupRecordType), "GroupName 10 F");
    EXPECT_EQ(parse("GroupName starts with \"F\""), "error 3");
}

TEST_F(Search, DeepNestingRunsOutOfStackOrElements) {
    // Parentheses nest only as heads; either limit refuses a deep enough condition without a crash.
    std::string c;
    for (int i = 0; i < 5000; i++) c += "(";
    c += "first is \"a\"";
    const std::string answer = parse(c);
    EXPECT_TRUE(answer == "error 3" || answer == "error 50" || answer == "error 111") << answer;
}

// ---- random conditions against a plain search ----

struct Person {
    std::string first, last;
    std::vector<std::pair<std::string, std::string>> emails;  // label short name, address
};

const char* const kWords[] = {"Ann",       "ann",       "Anna", "Bob", "bo", "Lee",
                              "lee@x.org", "bob@Y.org", "a",    "x",   ""};

std::string pick(std::mt19937& rng, int n) {
    return kWords[std::uniform_int_distribution<int>(0, n - 1)(rng)];
}

struct RandomTerm {
    int subject, op;  // subject: 0 first, 1 last, 2 email, 3 home email, 4 work email
    std::string value;
};

const char* const kSubjects[] = {"first", "last", "email", "home email", "work email"};
const char* const kOperators[] = {"is", "contains", "starts with", "ends",
                                  "<>", "not =",    "is in",       "is not in"};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool plainterm(const Person& p, const RandomTerm& t) {
    std::vector<std::string> values;
    if (t.subject == 0 && !p.first.empty()) values.push_back(p.first);
    if (t.subject == 1 && !p.last.empty()) values.push_back(p.last);
    for (const auto& [label, address] : p.emails)
        if (t.subject == 2 || (t.subject == 3 && label == "home") || (t.subject == 4 && label == "work"))
            values.push_back(address);
    const std::string want = lower(t.value);
    auto any = [&](auto test) { return std::any_of(values.begin(), values.end(), test); };
    auto contains = [&](const std::string& v) { return lower(v).find(want) != std::string::npos; };
    switch (t.op) {
    case 0:
        return any([&](const std::string& v) { return v == t.value; });
    case 1:
    case 6:
        return any(contains);
    case 2:
        return any([&](const std::string& v) { return lower(v).rfind(want, 0) == 0; });
    case 3:
        return any([&](const std::string& v) {
            return v.size() >= want.size() &&
                   lower(v).compare(v.size() - want.size(), want.size(), want) == 0;
        });
    case 4:
    case 5:
        return !any([&](const std::string& v) { return v == t.value; });
    default:
        return !any(contains);
    }
}

TEST_F(Search, RandomConditionsFindWhatAPlainSearchFinds) {
    std::mt19937 rng(110);
    std::vector<Person> people(40);
    ABAddressBook& b = book();
    std::vector<std::string> ids;
    for (Person& p : people) {
        p.first = pick(rng, 6);
        p.last = pick(rng, 6);
        ABRecord r = ABRecordCreate(kABPersonRecordType);
        if (!p.first.empty()) r.properties[kABFirstNameProperty].value.text = p.first;
        if (!p.last.empty()) r.properties[kABLastNameProperty].value.text = p.last;
        for (int k = std::uniform_int_distribution<int>(0, 2)(rng); k > 0; k--) {
            const std::string label = rng() % 2 ? "home" : "work", address = pick(rng, 10);
            p.emails.push_back({label, address});
            r.properties[kABEmailProperty].entries.push_back(ABMultiEntry{
                ABValue{address}, label == "home" ? kABHomeLabel : kABWorkLabel, ABNewIdentifier()});
        }
        ids.push_back(r.id);
        b.records[r.id] = r;
    }
    for (int round = 0; round < 300; round++) {
        std::vector<RandomTerm> ts(size_t(std::uniform_int_distribution<int>(1, 5)(rng)));
        std::vector<bool> ands;  // the joint after each term but the last
        for (RandomTerm& t : ts) {
            t.subject = int(rng() % 5);
            t.op = int(rng() % 8);
            t.value = pick(rng, 10);
        }
        for (size_t i = 1; i < ts.size(); i++) ands.push_back(rng() % 2);
        // A head of the first two terms, sometimes.
        const bool head = ts.size() >= 3 && rng() % 3 == 0;
        std::string condition;
        for (size_t i = 0; i < ts.size(); i++) {
            if (i) condition += ands[i - 1] ? " and " : " or ";
            if (head && i == 0) condition += "(";
            condition += std::string(kSubjects[ts[i].subject]) + " " + kOperators[ts[i].op] + " \"" +
                         ts[i].value + "\"";
            if (head && i == 1) condition += ")";
        }
        std::string text = condition + "\r";
        text.push_back('\0');
        ABSearchElementRef e = nullptr;
        ASSERT_EQ(abSearchText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                               kABPersonRecordType, &e),
                  0)
            << condition;
        for (size_t k = 0; k < people.size(); k++) {
            // The plain search: "or" of "and" groups, the head first.
            std::vector<bool> values;
            size_t i = 0;
            if (head) {
                const bool a = plainterm(people[k], ts[0]), c = plainterm(people[k], ts[1]);
                values.push_back(ands[0] ? a && c : a || c);
                i = 2;
            } else {
                values.push_back(plainterm(people[k], ts[0]));
                i = 1;
            }
            bool any = false, group = values.back();
            for (; i < ts.size(); i++) {
                const bool v = plainterm(people[k], ts[i]);
                if (ands[i - 1]) {
                    group = group && v;
                } else {
                    any = any || group;
                    group = v;
                }
            }
            any = any || group;
            EXPECT_EQ(ABSearchElementMatchesRecord(e, b.records.at(ids[k]), ABSearchToday()), any)
                << condition << " / " << people[k].first << " " << people[k].last;
        }
        ABSearchElementRelease(e);
    }
}

// ---- the find forms ----

TEST_F(Search, FindFormsListTheMatchingRecords) {
    EXPECT_EQ(eval("contacts(save)"), "");
    ABRecord ann = ABRecordCreate(kABPersonRecordType), bob = ABRecordCreate(kABPersonRecordType),
             friends = ABRecordCreate(kABGroupRecordType);
    ann.properties[kABFirstNameProperty].value.text = "Ann";
    ann.properties[kABLastNameProperty].value.text = "Lee";
    bob.properties[kABFirstNameProperty].value.text = "Bob";
    friends.properties[kABGroupNameProperty].value.text = "Friends";
    // Birthdays: Bob's is 3 days from today, some years ago.
    const time_t soon = time(nullptr) + 3 * 86400;
    struct tm t {};
    localtime_r(&soon, &t);
    char day[48];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", t.tm_year + 1900 - 30, t.tm_mon + 1, t.tm_mday);
    bob.properties[kABBirthdayProperty].value.text = day;
    for (const ABRecord& r : {ann, bob, friends}) ASSERT_TRUE(ABAddRecord(&book(), r));
    kit.call("put \"first is \" & quote & \"Ann\" & quote into c");
    EXPECT_EQ(eval("contacts(find, c)"), "Lee, Ann\t" + ann.id);
    EXPECT_EQ(eval("contacts(find people, c)"), "Lee, Ann\t" + ann.id);
    kit.call("put \"first contains \" & quote & \"b\" & quote & \" or last is \" & quote & \"Lee\" & quote "
             "into c");
    const std::string both = eval("contacts(find, c)");
    EXPECT_NE(both.find(ann.id), std::string::npos);
    EXPECT_NE(both.find(bob.id), std::string::npos);
    kit.call("put \"birthday within 5 days yearless\" into c");
    EXPECT_EQ(eval("contacts(find, c)"), "Bob\t" + bob.id);
    kit.call("put \"birthday within 5 days\" into c");
    EXPECT_EQ(eval("contacts(find, c)"), "");
    kit.call("put \"group starts with \" & quote & \"fr\" & quote into c");
    EXPECT_EQ(eval("contacts(find group, c)"), "Friends\t" + friends.id);
    // A person has no group name.
    EXPECT_EQ(eval("contacts(find, c)"), "");
    kit.call("put \"first is \" & quote & \"Zed\" & quote into c");
    EXPECT_EQ(eval("contacts(find, c)"), "");
    EXPECT_EQ(eval("contacts(find, \"\")"), "");
    // Only one operand is the condition: here "first is " alone, which lacks its value.
    EXPECT_EQ(eval("contacts(find, \"first is \" & quote & \"Ann\" & quote)"), "error 3");
    EXPECT_EQ(eval("contacts(find, (\"first is \" & quote & \"Ann\" & quote))"), "Lee, Ann\t" + ann.id);
    EXPECT_EQ(eval("contacts(find c)"), "error 39");
    EXPECT_EQ(eval("contacts(find, c x)"), "error 88");
    EXPECT_EQ(eval("contacts(find, c)"), "");
}

}  // namespace
