// The programs of another machine that take events from the network, listed through the remote
// program-to-program service's own protocol over TCP: a handshake, then a list-ports request and its
// reply, each framed with the byte stuffing of COBS.h. A URL that names one of this machine's own IPv4
// addresses is answered from the local list of running programs, with no connection.
//
// Every wait is bounded: opening the connection, each read and each reply frame as a whole end at their
// time-outs, and the reply buffer grows only up to kRemoteMostPrograms records. Nothing here takes the
// window system's events, so none is lost while the list is read. Main thread or any other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The service's port when the URL gives none.
inline constexpr int32_t kRemoteProgramsPort = 3031;
// One record of the reply, and how many the first request asks for; the request is repeated for
// twice as many while a reply fills the buffer, up to the most records read (the count field of the
// request is 16 bits).
inline constexpr int32_t kRemotePortRecordBytes = 74, kRemoteFirstCount = 512, kRemoteMostPrograms = 16384;
// The byte counts of the handshake and of the list-ports request.
inline constexpr int32_t kRemoteHandshakeBytes = 12, kRemoteRequestBytes = 114;
// The longest waits, in ticks: the connection's opening and every read of the reply.
inline constexpr int32_t kRemoteConnectTicks = 125, kRemoteReadTicks = 1500;

// The error texts.
inline constexpr const char* kRemoteNoURL = "Missing target URL";
inline constexpr const char* kRemoteBadURL = "Invalid target URL";
inline constexpr const char* kRemoteBadScheme = "Bad scheme in URL - only eppc:// allowed";
inline constexpr const char* kRemoteNoHost = "Can't open connection to host";
inline constexpr const char* kRemoteNoWrite = "Can't open connection to server for writing";
inline constexpr const char* kRemoteNoRead = "Can't open connection to server for reading";
inline constexpr const char* kRemoteNoProtocol = "Can't negotiate protocol with remote host";
inline constexpr const char* kRemoteNoPrograms = "No processes available on host";
inline constexpr const char* kRemoteUnknown = "Unknown error - couldn't complete";

// The URLs of the programs that the "eppc://" URL's machine lists (each program's name, MacRoman, in
// UTF-8 escaped for a URL and resolved against the URL: "eppc://10.0.0.2" and Finder give
// "eppc://10.0.0.2/Finder"). True with *list and *error empty; false with the error text (and *list
// empty). Without a place for the error it answers false at once; a null URL is kRemoteNoURL. The
// ticks bound each wait (the constants above unless a caller needs them shorter).
bool CreateListOfRemoteProcesses(const std::string* url, std::vector<std::string>* list, std::string* error,
                                 int32_t connectticks = kRemoteConnectTicks,
                                 int32_t readticks = kRemoteReadTicks);

// The handshake on a connected socket: the 12-byte block written whole and 12 bytes read back within
// the ticks; true when they are the same.
bool negotiateProtocol(int32_t socket, int32_t readticks);
