// A host of the remote program list for tests: a listener on a loopback address other than 127.0.0.1
// (which counts as this machine's own) that takes one connection and plays the host's part, with the
// frames of the protocol read and written as the host sees them. A host on the service's own port
// listens on an address of its own: the tests that ask 127.0.0.2 on that port (which nothing else
// serves) would otherwise take its one connection when they run at the same time.
#pragma once
#include "platform/ipc/COBS.h"
#include "platform/ipc/RemotePrograms.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace remotekit {

using Bytes = std::vector<uint8_t>;

// The listener; `serve` plays the host on the connection.
class Host {
  public:
    // On the port given, or on one the system chooses, at the loopback address given.
    explicit Host(std::function<void(int)> serve, int port = 0, const char* address = "127.0.0.2")
        : address_(address) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, address, &a.sin_addr);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening_ =
            bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener_, 1) == 0;
        if (!port) {
            EXPECT_TRUE(listening_);
        }
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, serve] {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1) return;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            serve(fd);
            close(fd);
        });
    }
    ~Host() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    bool listening() const { return listening_; }
    std::string url() const { return "eppc://" + address_ + ":" + std::to_string(port_); }

  private:
    std::string address_;
    int listener_ = -1;
    int port_ = 0;
    bool listening_ = false;
    std::thread thread_;
};

inline bool readexactly(int fd, uint8_t* into, size_t n) {
    while (n > 0) {
        const ssize_t got = recv(fd, into, n, 0);
        if (got <= 0) return false;
        into += got, n -= size_t(got);
    }
    return true;
}

inline void echohandshake(int fd) {
    uint8_t block[kRemoteHandshakeBytes];
    if (readexactly(fd, block, sizeof block)) send(fd, block, sizeof block, MSG_NOSIGNAL);
}

// One request frame read and decoded: its plain bytes, empty when the stream ended.
inline Bytes readrequest(int fd) {
    Bytes frame;
    for (uint8_t b = 1; b != 0;) {
        if (recv(fd, &b, 1, 0) != 1) return {};
        frame.push_back(b);
    }
    Bytes plain(4096);
    const uint8_t* in = frame.data();
    uint8_t* out = plain.data();
    uint16_t state = 0;
    if (!COBSDecode(&in, frame.size(), &out, plain.size(), &state)) return {};
    plain.resize(size_t(out - plain.data()));
    return plain;
}

inline void sendframe(int fd, const Bytes& plain) {
    Bytes frame(plain.size() * 2 + 4);
    uint8_t* cursor = frame.data();
    COBSEncode(plain.data(), plain.size(), &cursor, nullptr);
    *cursor++ = 0;
    send(fd, frame.data(), size_t(cursor - frame.data()), MSG_NOSIGNAL);
}

inline Bytes records(const std::vector<std::string>& names) {
    Bytes out;
    for (const std::string& name : names) {
        Bytes r(kRemotePortRecordBytes, 0);
        r[4] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), r.begin() + 5);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// A host that lists `programs` programs named p0, p1 …, answering each request with as many as it asks
// for; the counts asked for go into *asked.
inline std::function<void(int)> lister(int programs, std::vector<int>* asked, Bytes* first = nullptr) {
    return [=](int fd) {
        echohandshake(fd);
        for (;;) {
            const Bytes request = readrequest(fd);
            if (request.size() != size_t(kRemoteRequestBytes)) return;
            if (first && first->empty()) *first = request;
            const int count = request[6] << 8 | request[7];
            asked->push_back(count);
            std::vector<std::string> names;
            for (int i = 0; i < std::min(count, programs); i++) names.push_back("p" + std::to_string(i));
            sendframe(fd, records(names));
            if (programs < count) return;
        }
    };
}

}  // namespace remotekit
