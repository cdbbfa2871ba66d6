// Network addresses (see NetworkAddresses.h) from getifaddrs.
#include "platform/sysinfo/NetworkAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace {

// Works by exclusion: what is not loopback, link-local (fe80::/10) or unspecified (::) passes, so
// unique local addresses such as fd00::1 count as global here.
bool globalv6(const in6_addr& a) {
    return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a);
}

}  // namespace

// Gathers the two families apart, since the kernel's list may mix them, then joins them with IPv4
// first. A failing getifaddrs gives an empty list.
std::vector<std::string> NetworkAddresses() {
    std::vector<std::string> v4, v6;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (i->ifa_addr->sa_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            if (inet_ntop(AF_INET, &a->sin_addr, text, sizeof text)) v4.push_back(text);
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            if (globalv6(a->sin6_addr) && inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text))
                v6.push_back(text);
        }
    }
    // The texts are copies by now, so nothing points into the list any more.
    freeifaddrs(list);
    std::vector<std::string> all;
    // An address carried by two interfaces keeps its first place only.
    for (const auto* group : {&v4, &v6})
        for (const std::string& a : *group)
            if (std::find(all.begin(), all.end(), a) == all.end()) all.push_back(a);
    return all;
}
