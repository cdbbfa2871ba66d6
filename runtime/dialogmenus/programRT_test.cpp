// The program chooser: which addresses list this machine's programs, which are refused, and the
// chosen program's address as the terminal chooser hands it back.
#include "runtime/dialogmenus/programRT.h"

#include "platform/ipc/RemotePrograms_testkit.h"
#include "platform/process/Programs.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// This program's name as the process table gives it.
std::string ownname() {
    std::string name;
    if (FILE* f = std::fopen("/proc/self/comm", "r")) {
        for (int c; (c = std::fgetc(f)) != EOF && c != '\n';) name += char(c);
        std::fclose(f);
    }
    return name;
}

TEST(ProgramChooser, AddressesListThisMachineOrAreRefused) {
    struct Case {
        const char* address;
        int16_t status;
        const char* after;  // the address afterwards
    };
    const std::string mine = "192.0.2.9";
    const Case cases[] = {
        {"", 0, ""},
        {"192.0.2.9", 0, "192.0.2.9"},
        {"EPPC://192.0.2.9", 0, "EPPC://192.0.2.9"},
        // Nothing listens there.
        {"127.0.0.2", 1, "eppc://127.0.0.2"},
        {"eppc://127.0.0.2/Finder", 1, "eppc://127.0.0.2"},
        {"example.com", 2, "example.com"},
        {"10.1.2.300", 2, "10.1.2.300"},
        {"10.1.2", 2, "10.1.2"},
        {"10.1.2.3x", 2, "10.1.2.3x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list{"stale"};
        std::string address = c.address;
        const uint32_t beeps = BeepCount();
        EXPECT_EQ(populateprocesslist(&list, &address, mine), c.status) << c.address;
        EXPECT_EQ(BeepCount() - beeps, c.status == 2 ? 1u : 0u) << c.address;  // a refusal beeps
        EXPECT_EQ(address, c.after) << c.address;
        if (c.status == 0)
            EXPECT_NE(std::find(list.begin(), list.end(), ownname()), list.end()) << c.address;
        else
            EXPECT_TRUE(list.empty()) << c.address;
    }
}

TEST(ProgramChooser, AnotherMachineListsItsProgramsByName) {
    remotekit::Host host(
        [](int fd) {
            remotekit::echohandshake(fd);
            remotekit::readrequest(fd);
            remotekit::sendframe(fd, remotekit::records({"Finder", "Text Edit", "Caf\x8e"}));
        },
        kRemoteProgramsPort, "127.0.0.3");
    if (!host.listening()) GTEST_SKIP() << "the service's port is taken on 127.0.0.3";
    std::string address = "127.0.0.3";
    std::vector<std::string> list;
    EXPECT_EQ(populateprocesslist(&list, &address, "192.0.2.9"), kProgramsListed);
    EXPECT_EQ(address, "eppc://127.0.0.3");
    EXPECT_EQ(list, (std::vector<std::string>{"Finder", "Text Edit", "Caf\xc3\xa9"}));
}

// Runs the chooser on a terminal that types `input`.
int16_t choose(const char* input, const char* start, std::string* address) {
    FILE* in = fmemopen(const_cast<char*>(input), std::strlen(input), "r");
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, out, &oldin, &oldout);
    Str255 buffer;
    buffer[0] = uint8_t(std::strlen(start));
    std::memcpy(buffer + 1, start, buffer[0]);
    const int16_t item = runanswerprogramX(reinterpret_cast<const uint8_t*>("\x04Pick"), buffer);
    SetDialogTerminal(oldin, oldout);
    std::fclose(in);
    std::fclose(out);
    address->assign(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
    return item;
}

TEST(ProgramChooser, TheChosenProgramsAddress) {
    const std::string own = ownname(), mine = primaryaddress();
    std::string address;
    // By name, on this machine named by its address with the prefix in capitals: it is given once.
    EXPECT_EQ(choose((own + "\n").c_str(), ("EPPC://" + mine).c_str(), &address), 1);
    EXPECT_EQ(address, "EPPC://" + mine + "/" + own);
    // After another machine that lists nothing, an empty address lists this one again.
    const std::string typed = "address 127.0.0.2\n" + own + "\naddress \n" + own + "\n";
    EXPECT_EQ(choose(typed.c_str(), "", &address), 1);
    EXPECT_EQ(address, "eppc://" + mine + "/" + own);
    // Cancelled: an empty line, or the end of input; the buffer keeps what it held.
    EXPECT_EQ(choose("\n", "127.0.0.2", &address), 2);
    EXPECT_EQ(address, "127.0.0.2");
    EXPECT_EQ(choose("", "", &address), 2);
    // A name that is no program there is asked again.
    EXPECT_EQ(choose("no-such-program-here\n\n", "", &address), 2);
}

// The externals' form: a default with the prefix starts the chooser without it, the chosen address
// or "Cancel" goes into the caller's buffer, and the answer is always 0.
TEST(ProgramChooser, TheExternalsFormFillsTheCallersBuffer) {
    const std::string own = ownname(), mine = primaryaddress();
    struct Case {
        const char* input;
        std::string start;
        std::string want;
    } cases[] = {
        {"", "eppc://127.0.0.2", "Cancel"},
        {"\n", "", "Cancel"},
        {"x\n", "eppc://" + mine, "eppc://" + mine + "/" + own},
    };
    for (Case& c : cases) {
        std::string typed = c.input;
        if (typed == "x\n") typed = own + "\n";
        FILE* in = fmemopen(const_cast<char*>(typed.c_str()), typed.size(), "r");
        FILE* out = std::tmpfile();
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, out, &oldin, &oldout);
        Str255 start{}, result{};
        start[0] = uint8_t(c.start.size());
        std::memcpy(start + 1, c.start.data(), c.start.size());
        std::memset(result + 1, 'z', 20);
        result[0] = 20;
        EXPECT_EQ(xanswerprogram(reinterpret_cast<const uint8_t*>("\x04Pick"), start, result), 0);
        SetDialogTerminal(oldin, oldout);
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(result + 1), result[0]), c.want) << c.start;
    }
}

}  // namespace
