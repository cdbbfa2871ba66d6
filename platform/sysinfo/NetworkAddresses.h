// This machine's network addresses: the IPv4 addresses of its interfaces that are up, then their
// global IPv6 addresses, loopback left out, in the order the kernel lists the interfaces.
#pragma once
#include <string>
#include <vector>

// The addresses as text ("192.168.1.5", "2001:db8::1"), each once.
std::vector<std::string> NetworkAddresses();
