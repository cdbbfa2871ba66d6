// The remote program list (see RemotePrograms.h).
#include "platform/ipc/RemotePrograms.h"

#include "platform/ipc/COBS.h"
#include "platform/process/Programs.h"
#include "platform/text/PercentEscape.h"
#include "platform/text/TextCompare.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Feedback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The block goes out from here and is also what the reply is compared with, so a host accepts by
// sending these 12 bytes back unchanged.
constexpr uint8_t kHandshake[kRemoteHandshakeBytes] = {'P', 'P', 'C', 'T', 0, 0, 0, 0, 0, 0, 0, 0};

// Ticks are sixtieths of a second. The product is taken in 64 bits so that a large tick count
// can't overflow before the division, which rounds down: 125 ticks give 2083 ms, 1500 give 25000.
int32_t millis(int32_t ticks) {
    return int32_t(int64_t(ticks) * 1000 / 60);
}

// Milliseconds on the steady clock, meaningful only as differences. Deadlines are built on it so
// that setting the system's time neither stretches nor cuts a wait.
int64_t nowms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Filled by parseurl. The port keeps its default unless the URL gives one, and `authority` and
// `path` stay empty when the URL has no "//" part.
struct URLParts {
    std::string scheme, host, path;
    int32_t port = kRemoteProgramsPort;
    std::string authority;  // the URL up to its path: "eppc://host:port"
};

// The cast to unsigned char matters: the character tests are undefined for negative values, which
// a byte above 0x7F would be where char is signed.
bool schemechar(char c, bool first) {
    return std::isalpha(static_cast<unsigned char>(c)) ||
           (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
}

// The URL's scheme, host, port and path; false without a scheme. The host is empty when it has none.
bool parseurl(const std::string& url, URLParts* out) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; i++)
        if (!schemechar(url[i], i == 0)) return false;
    out->scheme = url.substr(0, colon);
    // A URL such as "eppc:" still parses, with an empty host; the caller turns that into the
    // bad-URL error.
    if (url.compare(colon + 1, 2, "//") != 0) return true;
    const size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string hostport = url.substr(start, end - start);
    // User information before the last '@' is dropped for the host and port only; `authority` is
    // cut from the URL itself and keeps it.
    const size_t at = hostport.rfind('@');
    if (at != std::string::npos) hostport = hostport.substr(at + 1);
    size_t portat = std::string::npos;
    // A bracketed IPv6 address holds colons of its own, so only a colon right after the ']' starts
    // a port: "[::1]:3031" gives host "::1" and port 3031. An unclosed bracket leaves the host
    // empty.
    if (!hostport.empty() && hostport[0] == '[') {
        const size_t close = hostport.find(']');
        if (close == std::string::npos) return true;
        out->host = hostport.substr(1, close - 1);
        if (close + 1 < hostport.size() && hostport[close + 1] == ':') portat = close + 1;
    } else {
        portat = hostport.find(':');
        out->host = hostport.substr(0, portat);
    }
    // A colon with nothing after it, as in "host:", leaves the default port.
    if (portat != std::string::npos && portat + 1 < hostport.size()) {
        int32_t port = 0;
        for (size_t i = portat + 1; i < hostport.size(); i++) {
            // The range is tested before each further digit, so the product stays small however
            // long the digits run. "99999" gets through the loop as 99999 and is refused by the
            // test after it.
            if (!std::isdigit(static_cast<unsigned char>(hostport[i])) || port > 65535) return false;
            port = port * 10 + (hostport[i] - '0');
        }
        if (port < 1 || port > 65535) return false;
        out->port = port;
    }
    out->authority = url.substr(0, end);
    const size_t pathend = url.find_first_of("?#", end);
    out->path = url.substr(end, pathend == std::string::npos ? std::string::npos : pathend - end);
    return true;
}

// Whether the host is one of the IPv4 addresses of this machine's interfaces, loopback included.
bool ismine(const std::string& host) {
    // The comparison below is of text, so only a dotted address can match; a host name goes on to
    // the connection even if it resolves to this machine.
    if (host.size() > 255) return false;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    bool mine = false;
    for (ifaddrs* a = all; a && !mine; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so the pointer is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) mine = SameIgnoringCase(host, text);
    }
    freeifaddrs(all);
    return mine;
}

// The program's name resolved against the target URL as a relative reference.
std::string resolved(const URLParts& base, const std::string& name) {
    // As for a relative link, the path's last segment is replaced: path "/a/b" and "Text Edit"
    // give "/a/Text%20Edit", and an empty path gives "/Text%20Edit".
    const size_t slash = base.path.rfind('/');
    const std::string dir = slash == std::string::npos ? "/" : base.path.substr(0, slash + 1);
    // The name escaped for a URL's path segment: every byte but the unreserved characters as %XX.
    return base.authority + dir + PercentEscaped(name, "-._~");
}

// A connection to the host's port within the ticks: the socket, or -1 with the error text.
int32_t connecthost(const URLParts& url, int32_t ticks, std::string* error) {
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are asked for; the loop below tries them in the resolver's
    // order until one opens, each with the full wait of its own.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(url.port);
    if (getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        *error = kRemoteNoHost;
        return -1;
    }
    int32_t fd = -1;
    bool timedout = false;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and poll can bound the wait. The socket
        // stays so afterwards, which is why writeall and readsome poll before each transfer and
        // retry on EAGAIN.
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        bool open = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!open && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int soerr = 0;
            socklen_t len = sizeof soerr;
            // A failed connection also wakes poll, so being ready isn't enough: SO_ERROR tells
            // whether the connection opened. A time-out at one address is remembered, but matters
            // only if no later one opens.
            const int ready = poll(&p, 1, millis(ticks));
            timedout = timedout || ready == 0;
            open = ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0;
        }
        if (!open) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        // A host that never answers is told with a beep; one that refuses is not.
        if (timedout) SysBeep();
        *error = kRemoteNoWrite;
    }
    return fd;
}

// Sends the whole count, going on after partial sends; false on a failure or a wait that runs out.
// The ticks bound each wait for room, not the sum of them. MSG_NOSIGNAL makes a closed peer an
// error here rather than a SIGPIPE that would end the process.
bool writeall(int32_t fd, const uint8_t* bytes, size_t count, int32_t ticks) {
    while (count > 0) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, millis(ticks)) != 1) return false;
        const ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// Reads what the socket has, up to `room` bytes, waiting at most until the deadline (and the ticks):
// the count read, 0 at the end of the stream, -1 on an error or a time-out.
ssize_t readsome(int32_t fd, uint8_t* into, size_t room, int64_t deadline) {
    for (;;) {
        // Worked out anew on each turn, so interruptions and false wake-ups don't extend the
        // deadline.
        const int64_t left = deadline - nowms();
        if (left <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1) return -1;
        const ssize_t n = recv(fd, into, room, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return n;
    }
}

// Writes the high byte first whatever the machine's own order: 512 becomes 02 00.
void putbig16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v);
}

// The list-ports request for `count` entries, encoded with its delimiter.
std::vector<uint8_t> request(int32_t count) {
    // The bytes not set below stay zero and are sent as such; the request has a fixed length. The
    // count must fit 16 bits, which kRemoteMostPrograms ensures.
    uint8_t plain[kRemoteRequestBytes] = {'L', 'P', 'R', 'T'};
    putbig16(plain + 4, 0);
    putbig16(plain + 6, uint16_t(count));
    putbig16(plain + 8, 0);
    plain[10] = 1, plain[11] = '=';
    putbig16(plain + 44, 2);
    plain[46] = 1, plain[47] = '=';
    // The encoder writes through `cursor` without being told the room, so the frame starts at
    // three times the plain size, 342 bytes, and is cut to what was written once the delimiter is
    // in.
    std::vector<uint8_t> frame(size_t(kRemoteRequestBytes) * 3, 0);
    uint8_t* cursor = frame.data();
    COBSEncode(plain, sizeof plain, &cursor, nullptr);
    *cursor++ = kCOBSDelimiter;
    frame.resize(size_t(cursor - frame.data()));
    return frame;
}

// One reply frame decoded into `buffer`: the bytes decoded when its delimiter came (the rest of a frame
// that overfills the buffer is read and dropped), 0 when the stream ended first, -1 on an error, a bad
// code or a time-out. The whole frame must come within the ticks.
int64_t readreply(int32_t fd, std::vector<uint8_t>* buffer, int32_t ticks) {
    const int64_t deadline = nowms() + millis(ticks);
    uint8_t* out = buffer->data();
    uint8_t* const end = buffer->data() + buffer->size();
    // The decoder's place within a frame, kept outside the loop because a read may end anywhere,
    // even in the middle of a block.
    uint16_t state = 0;
    bool full = false;
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = readsome(fd, chunk, sizeof chunk, deadline);
        if (n < 0) return -1;
        if (n == 0) return 0;
        const uint8_t* in = chunk;
        const uint8_t* const inend = chunk + n;
        while (in < inend) {
            if (full) {
                // Encoded data holds no delimiter byte, so the first one found ends the frame and
                // the dropped bytes need no decoding.
                const void* zero = std::memchr(in, kCOBSDelimiter, size_t(inend - in));
                if (zero) return int64_t(buffer->size());
                in = inend;
                break;
            }
            // Bytes after the delimiter in this chunk are not kept, which relies on the host
            // sending one frame for each request.
            if (COBSDecode_P(&in, inend, &out, end, &state)) return int64_t(out - buffer->data());
            if (!in) return -1;
            if (out == end && in < inend) full = true;
        }
    }
}

}  // namespace

// TCP may deliver the 12 bytes in pieces, so they are gathered under one deadline for the whole
// block. The stream ending early counts as a failure.
bool negotiateProtocol(int32_t socket, int32_t readticks) {
    if (!writeall(socket, kHandshake, sizeof kHandshake, readticks)) return false;
    uint8_t back[kRemoteHandshakeBytes];
    size_t got = 0;
    const int64_t deadline = nowms() + millis(readticks);
    while (got < sizeof back) {
        const ssize_t n = readsome(socket, back + got, sizeof back - got, deadline);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return std::memcmp(back, kHandshake, sizeof back) == 0;
}

bool CreateListOfRemoteProcesses(const std::string* url, std::vector<std::string>* list, std::string* error,
                                 int32_t connectticks, int32_t readticks) {
    if (!error) return false;
    error->clear();
    list->clear();
    if (!url) {
        *error = kRemoteNoURL;
        return false;
    }
    URLParts parts;
    if (!parseurl(*url, &parts) || parts.host.empty()) {
        *error = kRemoteBadURL;
        return false;
    }
    if (!SameIgnoringCase(parts.scheme, "eppc")) {
        *error = kRemoteBadScheme;
        return false;
    }
    if (ismine(parts.host)) {
        for (const std::string& name : RunningProgramNames()) list->push_back(resolved(parts, name));
        return true;
    }
    const int32_t fd = connecthost(parts, connectticks, error);
    if (fd < 0) return false;
    bool listed = false;
    if (!negotiateProtocol(fd, readticks)) {
        *error = kRemoteNoProtocol;
    } else {
        // Each turn asks again on the same connection with a fresh buffer of the new size, 512,
        // 1024 and so on to 16384, so at most six requests are sent.
        for (int32_t count = kRemoteFirstCount;;) {
            std::vector<uint8_t> buffer(size_t(count) * kRemotePortRecordBytes, 0);
            const std::vector<uint8_t> frame = request(count);
            if (!writeall(fd, frame.data(), frame.size(), readticks)) break;
            const int64_t length = readreply(fd, &buffer, readticks);
            // On the first request, length 0 means an empty frame or a closed stream: either way
            // there is nothing to list.
            if (length < 0 || (length == 0 && count == kRemoteFirstCount)) break;
            // Only whole records count; 150 bytes give 2 and the last 2 bytes are ignored.
            const int64_t records = length / kRemotePortRecordBytes;
            // A full reply may have been cut short, so it is thrown away and asked for again at
            // twice the size. At the cap a full reply is taken as it is.
            if (records == count && count < kRemoteMostPrograms) {
                count *= 2;
                continue;
            }
            for (int64_t r = 0; r < records; r++) {
                const uint8_t* record = buffer.data() + r * kRemotePortRecordBytes;
                // The length byte comes from the host and can say up to 255, but only 69 bytes
                // follow it in the record. The limit keeps the read inside the record, and so
                // inside the buffer.
                const size_t n = std::min<size_t>(record[4], kRemotePortRecordBytes - 5);
                const std::string name = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, record + 5, n);
                list->push_back(resolved(parts, name));
            }
            listed = true;
            break;
        }
        if (!listed) *error = kRemoteNoPrograms;
    }
    close(fd);
    if (!listed && error->empty()) *error = kRemoteUnknown;
    return listed;
}
