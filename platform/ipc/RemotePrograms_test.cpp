#include "platform/ipc/RemotePrograms.h"

#include "platform/ipc/RemotePrograms_testkit.h"
#include "platform/toolbox/Feedback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace remotekit;

// The names cover a plain one, a space and a MacRoman byte: 0x8E is é, which is C3 A9 in UTF-8 and
// so ends up as "%C3%A9".
TEST(RemotePrograms, ListsTheHostsProgramsAsURLs) {
    std::vector<int> asked;
    Bytes request;
    std::vector<std::string> list;
    std::string error;
    {
        // The inner block ends the host before `request` is compared below, so its thread has
        // finished writing it.
        Host host([&](int fd) {
            echohandshake(fd);
            request = readrequest(fd);
            sendframe(fd, records({"Finder", "Text Edit", "Caf\x8e"}));
        });
        const std::string url = host.url();
        ASSERT_TRUE(CreateListOfRemoteProcesses(&url, &list, &error)) << error;
        EXPECT_EQ(error, "");
        const std::string base = url + "/";
        EXPECT_EQ(list,
                  (std::vector<std::string>{base + "Finder", base + "Text%20Edit", base + "Caf%C3%A9"}));
    }
    // The request as stored: its words big-endian, the filters "=" as length-prefixed strings.
    Bytes expected(kRemoteRequestBytes, 0);
    // Bytes 6 and 7 hold the first count, 512, as 02 00. The 2 is written at 44 as a 16-bit word,
    // so it shows up in byte 45.
    expected[0] = 'L', expected[1] = 'P', expected[2] = 'R', expected[3] = 'T';
    expected[6] = 0x02, expected[7] = 0x00;
    expected[10] = 1, expected[11] = '=';
    expected[45] = 2;
    expected[46] = 1, expected[47] = '=';
    EXPECT_EQ(request, expected);
}

// The list of a host of `count` programs, and the numbers of programs it was asked for; the host is
// stopped before this returns.
void listfrom(int count, std::vector<int>* asked, std::vector<std::string>* list) {
    std::string error;
    Host host(lister(count, asked));
    const std::string url = host.url();
    ASSERT_TRUE(CreateListOfRemoteProcesses(&url, list, &error)) << error;
}

// With 600 programs the first reply holds 512 records and is full; the second, asked for 1024,
// holds 600 and ends the search. Finding p599 last shows that the first reply's records weren't
// kept beside the second's.
TEST(RemotePrograms, AFullReplyAsksAgainForTwiceAsMany) {
    std::vector<int> asked;
    std::vector<std::string> list;
    // An ASSERT inside listfrom returns only from that helper, so the failure has to be checked
    // for here to stop the test as well.
    ASSERT_NO_FATAL_FAILURE(listfrom(600, &asked, &list));
    EXPECT_EQ(asked, (std::vector<int>{512, 1024}));
    ASSERT_EQ(list.size(), 600u);
    EXPECT_NE(list[599].find("/p599"), std::string::npos);
}

// The host has more programs than any request asks for, so every reply is full and only the cap
// ends the doubling. The host then leaves its loop when the client closes the connection.
TEST(RemotePrograms, TheBufferStopsGrowingAtItsCap) {
    std::vector<int> asked;
    std::vector<std::string> list;
    ASSERT_NO_FATAL_FAILURE(listfrom(100000, &asked, &list));
    EXPECT_EQ(asked.back(), kRemoteMostPrograms);
    EXPECT_EQ(list.size(), size_t(kRemoteMostPrograms));
}

// Each script breaks the exchange at a different step, and the error tells which: a failure before
// the handshake is complete is kRemoteNoProtocol, a later one kRemoteNoPrograms. The 800 ms sleeps
// hold the connection open past the client's read time-out, so that it is the time-out that ends
// the wait.
TEST(RemotePrograms, HostsThatMisbehaveAnswerErrorsWithinTheirTimeOuts) {
    const struct {
        const char* what;
        std::function<void(int)> serve;
        const char* error;
    } cases[] = {
        {"a different handshake",
         [](int fd) {
             uint8_t block[kRemoteHandshakeBytes];
             readexactly(fd, block, sizeof block);
             // One changed byte is enough: the reply has the right length, so only the comparison
             // can refuse it.
             block[0] = 'X';
             send(fd, block, sizeof block, MSG_NOSIGNAL);
         },
         kRemoteNoProtocol},
        {"no handshake at all", [](int fd) { std::this_thread::sleep_for(std::chrono::milliseconds(800)); },
         kRemoteNoProtocol},
        {"an empty frame",
         [](int fd) {
             echohandshake(fd);
             readrequest(fd);
             sendframe(fd, {});
         },
         kRemoteNoPrograms},
        {"garbage",
         [](int fd) {
             echohandshake(fd);
             readrequest(fd);
             const uint8_t junk[] = {0x05, 1, 2, 0xFF, 9, 9, 0};
             send(fd, junk, sizeof junk, MSG_NOSIGNAL);
         },
         kRemoteNoPrograms},
        {"a frame that never ends",
         [](int fd) {
             echohandshake(fd);
             readrequest(fd);
             // No byte is zero, so the delimiter never comes, and 3000 bytes are far from filling
             // the first buffer of 512 × 74 = 37888. Only the deadline for the whole frame can end
             // this read.
             const Bytes data(3000, 0x41);
             send(fd, data.data(), data.size(), MSG_NOSIGNAL);
             std::this_thread::sleep_for(std::chrono::milliseconds(800));
         },
         kRemoteNoPrograms},
        {"a stall after the request",
         [](int fd) {
             echohandshake(fd);
             readrequest(fd);
             std::this_thread::sleep_for(std::chrono::milliseconds(800));
         },
         kRemoteNoPrograms},
        {"the connection closed", [](int) {}, kRemoteNoProtocol},
    };
    for (const auto& c : cases) {
        // Starts with an entry in it to show that a failing call empties the list too.
        std::vector<std::string> list{"left over"};
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        {
            Host host(c.serve);
            const std::string url = host.url();
            // 30 ticks to connect and 20 to read are 500 and 333 ms, in place of the defaults of
            // about 2 and 25 seconds.
            EXPECT_FALSE(CreateListOfRemoteProcesses(&url, &list, &error, 30, 20)) << c.what;
        }
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
        // The time includes joining the host's thread, and so its 800 ms sleep; three seconds
        // leave room for that but not for a default read time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.what;
    }
}

// Both cases give the same error text, so the beep count is what tells them apart.
TEST(RemotePrograms, AHostThatNeverAcceptsBeepsAndOneThatRefusesDoesNot) {
    // A listener with no room in its queue once one connection waits there: the next is never taken.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2: no interface's own address
    socklen_t len = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    // The bind left the port to the system; this puts the chosen one into `at`, which the waiting
    // connection below then uses.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    const int port = ntohs(at.sin_port);
    const int waiting = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(waiting, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    std::vector<std::string> list;
    std::string error;
    uint32_t beeps = BeepCount();
    const std::string stalled = "eppc://127.0.0.2:" + std::to_string(port);
    // The call gives up after 6 ticks, 100 ms, with the connection still pending: a time-out, so
    // one beep.
    EXPECT_FALSE(CreateListOfRemoteProcesses(&stalled, &list, &error, 6, 20));
    EXPECT_EQ(error, kRemoteNoWrite);
    EXPECT_EQ(BeepCount(), beeps + 1);
    close(waiting);
    close(listener);

    // Counted anew, since the stalled call above has beeped. With both sockets closed, the same
    // port now refuses at once and no wait runs out.
    beeps = BeepCount();
    const std::string refused = "eppc://127.0.0.2:" + std::to_string(port);  // nothing listens now
    EXPECT_FALSE(CreateListOfRemoteProcesses(&refused, &list, &error, 6, 20));
    EXPECT_EQ(error, kRemoteNoWrite);
    EXPECT_EQ(BeepCount(), beeps);
}

// The cases are, in order, no scheme, no "//" part, an empty host, two wrong schemes and a port
// out of range. All are refused before a connection is tried, so no host is needed.
TEST(RemotePrograms, TheURLIsCheckedFirst) {
    const struct {
        const char* url;
        const char* error;
    } cases[] = {
        {"10.0.0.2", kRemoteBadURL},           {"eppc:", kRemoteBadURL},
        {"eppc:///Finder", kRemoteBadURL},     {"http://10.0.0.2", kRemoteBadScheme},
        {"afp://127.0.0.2", kRemoteBadScheme}, {"eppc://127.0.0.2:99999", kRemoteBadURL},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list;
        std::string error;
        const std::string url = c.url;
        EXPECT_FALSE(CreateListOfRemoteProcesses(&url, &list, &error)) << c.url;
        EXPECT_EQ(error, c.error) << c.url;
    }
    std::vector<std::string> list;
    // The old text must be replaced, not added to.
    std::string error = "stale";
    EXPECT_FALSE(CreateListOfRemoteProcesses(nullptr, &list, &error));
    EXPECT_EQ(error, kRemoteNoURL);
    const std::string url = "eppc://127.0.0.2";
    // With no place for an error the call answers before it looks at the URL or the list, so a
    // good URL fails as well.
    EXPECT_FALSE(CreateListOfRemoteProcesses(&url, &list, nullptr));
}

TEST(RemotePrograms, TheSchemeIgnoresCaseAndAnExplicitPortIsUsed) {
    std::vector<int> asked;
    std::vector<std::string> list;
    std::string error;
    Host host(lister(3, &asked));
    std::string url = host.url();
    // Only the four letters of the scheme change; the port the system chose for the host stays in
    // the URL, so reaching the host shows that it is used in place of the default.
    url.replace(0, 4, "EPPC");
    ASSERT_TRUE(CreateListOfRemoteProcesses(&url, &list, &error)) << error;
    EXPECT_EQ(list.size(), 3u);
}

TEST(RemotePrograms, ThisMachinesOwnAddressIsAnsweredFromTheLocalList) {
    // Nothing listens on 127.0.0.1's port: a connection would fail. Programs start and end meanwhile, so
    // the list is checked for this program, not against a second reading.
    const std::string url = "eppc://127.0.0.1";
    std::vector<std::string> list;
    std::string error;
    ASSERT_TRUE(CreateListOfRemoteProcesses(&url, &list, &error)) << error;
    std::string own;
    // The kernel gives this process's name followed by a newline, so reading stops there.
    if (FILE* f = std::fopen("/proc/self/comm", "r")) {
        for (int c; (c = std::fgetc(f)) != EOF && c != '\n';) own += char(c);
        std::fclose(f);
    }
    ASSERT_FALSE(own.empty());
    // The name is compared unescaped, which holds while it has only characters that a URL leaves
    // as they are.
    EXPECT_NE(std::find(list.begin(), list.end(), "eppc://127.0.0.1/" + own), list.end());
    for (const std::string& u : list) EXPECT_EQ(u.rfind("eppc://127.0.0.1/", 0), 0u) << u;
}

}  // namespace
