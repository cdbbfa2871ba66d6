// The network addresses: each one parses back as an address, none is a loopback one, and the list is
// the same at every call (which addresses a machine has varies).
#include "platform/sysinfo/NetworkAddresses.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

TEST(NetworkAddresses, WellFormedAndStable) {
    const std::vector<std::string> a = NetworkAddresses();
    EXPECT_EQ(NetworkAddresses(), a);
    for (const std::string& text : a) {
        unsigned char buf[16];
        const bool v4 = inet_pton(AF_INET, text.c_str(), buf) == 1;
        EXPECT_TRUE(v4 || inet_pton(AF_INET6, text.c_str(), buf) == 1) << text;
        EXPECT_NE(text, "127.0.0.1");
        EXPECT_NE(text, "::1");
    }
}
