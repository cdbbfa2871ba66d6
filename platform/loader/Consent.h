// Consent before a project's native code runs: the first time one of a project's externals would be
// linked, the user is asked whether the project's code may run, and the answer is remembered for that
// project file as long as its externals stay the same.
//
// The answer is kept in the preferences domain kConsentDomain under the key of the project's path,
// as an array of two values: the hexadecimal digest of the project's externals and the answer (a
// boolean). A project whose externals changed (another digest) is asked about again. Trust of every
// project (no asking) is the boolean key kConsentTrustAllKey of the same domain, or the loader's own
// switch SetTrustAllExternals (the player's command-line option).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr const char* kConsentDomain = "Tolvane.externals";
inline constexpr const char* kConsentTrustAllKey = "TrustAllExternals";

enum ConsentAnswer : int16_t { kConsentDontRun = 0, kConsentRun = 1 };

// Asks the user about the project of that display name; answers Run only on the user's word.
using ConsentAsker = ConsentAnswer (*)(const char* projectname, void* refcon);

// A SHA-256 digest, built by adding every external's bytes in a fixed order.
struct ExternalsDigest {
    uint32_t state[8];
    uint64_t length;  // bytes added so far
    uint8_t block[64];
    size_t used;  // bytes waiting in block
};
void ExternalsDigestStart(ExternalsDigest* digest);
void ExternalsDigestAdd(ExternalsDigest* digest, const void* bytes, size_t size);
// Ends the digest and writes its 32 bytes.
void ExternalsDigestEnd(ExternalsDigest* digest, uint8_t out[32]);

// Whether the project's native code may run: trusted, or the remembered answer for this path and
// digest, or else the asker's answer, which is then remembered (and written to the preferences file).
// A null asker (no way to ask) answers Don't Run and remembers nothing.
ConsentAnswer ExternalsConsent(const char* projectpath, const char* projectname, const uint8_t digest[32],
                               ConsentAsker ask, void* refcon);
// Forgets the remembered answer of the project's path, so the next use asks again.
void ForgetExternalsConsent(const char* projectpath);

// Whether the POSIX path names the file that keeps the answers and the trust of every project: the
// same path once symbolic links are resolved (for a file not made yet, its folder's), or the same file
// by device and inode. A project's own file commands must not write it, or its script could let its
// externals, and every other project's, run unasked.
bool IsExternalsConsentStore(const char* posixpath);

void SetTrustAllExternals(bool trust);
bool TrustsAllExternals();

// Asks with the platform's button dialog: a GTK dialog over the program's windows on the desktop, the
// dialog terminal's question line headless. "Don't Run" is the default (Return, an empty line or the
// end of the input); only "Run" pressed or typed runs. refcon is not used.
ConsentAnswer AskConsentInDialog(const char* projectname, void* refcon);
