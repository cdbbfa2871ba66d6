// Consent before a project's native code runs (see Consent.h), and the digest of its externals.
#include "platform/loader/Consent.h"

#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/loader/LayerState.h"
#include "platform/toolbox/Dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Computes a SHA-256 digest over a project's externals and decides from it whether their code may
// run. Bytes go through Start, Add and End, with compress consuming each full block.
// ExternalsConsent then tries the process-wide switch, the stored trust, the answer remembered for
// the path and digest, and last the asker, whose answer it records in the preferences.
// IsExternalsConsentStore recognises the file behind those preferences, however a path reaches it.
constexpr uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
constexpr uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes one 64-byte block into the state.
void compress(uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    // Words are read big-endian whatever the machine: bytes 61 62 63 80 give 0x61626380.
    for (int i = 0; i < 16; i++)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    // Each further word comes from four earlier ones, the oldest 16 back, so the loop can start
    // only once the first 16 are filled. The sums are meant to wrap at 32 bits.
    for (int i = 16; i < 64; i++) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on a copy because the old state is added back at the end.
    uint32_t v[8];
    memcpy(v, state, sizeof v);
    for (int i = 0; i < 64; i++) {
        const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
        const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const uint32_t t1 = v[7] + s1 + choice + kRounds[i] + w[i];
        const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
        const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        // Moves every word up one place and drops the last, which t1 has already taken in. The
        // ranges overlap, so memcpy would not do. After the move v[4] holds the former v[3], and
        // v[0] is free to be overwritten.
        memmove(v + 1, v, 7 * sizeof(uint32_t));
        v[4] += t1;
        v[0] = t1 + s0 + majority;
    }
    for (int i = 0; i < 8; i++) state[i] += v[i];
}

// A CF string of UTF-8 text; the caller releases it.
CFStringRef cfstring(const char* text) {
    return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

// Two lower-case digits a byte, so 0x0f gives "0f" and the text is 64 characters long. Stored
// records are compared with it exactly; another format would match none of them.
std::string hex(const uint8_t digest[32]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; i++) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

// The boolean value of the key in the consent domain, or false.
bool storedtrust(CFStringRef domain) {
    CFStringRef key = cfstring(kConsentTrustAllKey);
    CFTypeRef value = CFPreferencesCopyAppValue(key, domain);
    CFRelease(key);
    // The type is checked before the cast, so a value of another type, even the string "true",
    // counts as no trust.
    const bool trust = value && CFGetTypeID(value) == CFBooleanGetTypeID() &&
                       CFBooleanGetValue(static_cast<CFBooleanRef>(value));
    if (value) CFRelease(value);
    return trust;
}

// The remembered answer for the path when its digest is the given one: 1 Run, 0 Don't Run, -1 none.
int remembered(CFStringRef domain, CFStringRef key, const std::string& digest) {
    CFTypeRef value = CFPreferencesCopyAppValue(key, domain);
    // Stays -1 for a missing or malformed record and for another digest, which makes the caller
    // ask again.
    int answer = -1;
    if (value && CFGetTypeID(value) == CFArrayGetTypeID()) {
        auto array = static_cast<CFArrayRef>(value);
        if (CFArrayGetCount(array) == 2) {
            // Both items are borrowed from the array and are not released here; they stay valid
            // until value is released.
            CFTypeRef stored = CFArrayGetValueAtIndex(array, 0);
            CFTypeRef run = CFArrayGetValueAtIndex(array, 1);
            CFStringRef want = cfstring(digest.c_str());
            if (CFGetTypeID(stored) == CFStringGetTypeID() && CFGetTypeID(run) == CFBooleanGetTypeID() &&
                CFEqual(stored, want))
                answer = CFBooleanGetValue(static_cast<CFBooleanRef>(run)) ? 1 : 0;
            CFRelease(want);
        }
    }
    if (value) CFRelease(value);
    return answer;
}

}  // namespace

// Must run before the first Add, and again before a digest is reused after End. The block need not
// be cleared, since used says how much of it counts.
void ExternalsDigestStart(ExternalsDigest* digest) {
    memcpy(digest->state, kStart, sizeof kStart);
    digest->length = 0;
    digest->used = 0;
}

// The digest depends on the sequence of bytes, not on how the calls split it. Adding 100 bytes to
// a fresh digest compresses 64 and leaves 36 waiting.
void ExternalsDigestAdd(ExternalsDigest* digest, const void* bytes, size_t size) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    digest->length += size;
    while (size > 0) {
        // used is below 64 between steps, so take is at least 1 and the loop always advances.
        const size_t take = std::min(size, sizeof digest->block - digest->used);
        memcpy(digest->block + digest->used, in, take);
        digest->used += take;
        in += take;
        size -= take;
        if (digest->used == sizeof digest->block) {
            compress(digest->state, digest->block);
            digest->used = 0;
        }
    }
}

void ExternalsDigestEnd(ExternalsDigest* digest, uint8_t out[32]) {
    // Taken before the padding, because the Add calls below raise length too.
    const uint64_t bits = digest->length * 8;
    const uint8_t one = 0x80;
    const uint8_t zero = 0;
    // Padding is a 0x80 byte, zeros up to position 56, then the 8-byte length. After 3 bytes, 52
    // zeros complete one block; after 60, the zeros run through the end of that block and 56
    // places into a second.
    ExternalsDigestAdd(digest, &one, 1);
    while (digest->used != 56) ExternalsDigestAdd(digest, &zero, 1);
    uint8_t tail[8];
    // Most significant byte first: 3 bytes of input are 24 bits, so the tail is seven zeros and
    // 0x18.
    for (int i = 0; i < 8; i++) tail[i] = uint8_t(bits >> (56 - 8 * i));
    ExternalsDigestAdd(digest, tail, 8);
    for (int i = 0; i < 8; i++)
        for (int b = 0; b < 4; b++) out[4 * i + b] = uint8_t(digest->state[i] >> (24 - 8 * b));
}

ConsentAnswer ExternalsConsent(const char* projectpath, const char* projectname, const uint8_t digest[32],
                               ConsentAsker ask, void* refcon) {
    // Both kinds of trust are tested before the arguments, so they answer Run even with a null
    // path or digest.
    if (TrustsAllExternals()) return kConsentRun;
    CFStringRef domain = cfstring(kConsentDomain);
    if (storedtrust(domain)) {
        CFRelease(domain);
        return kConsentRun;
    }
    // Without a path there is no key, and without a digest nothing to compare, so the answer is No
    // without asking.
    if (!projectpath || !digest) {
        CFRelease(domain);
        return kConsentDontRun;
    }
    CFStringRef key = cfstring(projectpath);
    const std::string text = hex(digest);
    // key is null when the path is not valid UTF-8; then nobody is asked and Don't Run stands.
    const int known = key ? remembered(domain, key, text) : -1;
    ConsentAnswer answer = known == 1 ? kConsentRun : kConsentDontRun;
    if (known < 0 && ask && key) {
        // Any value from the asker other than kConsentRun becomes Don't Run.
        answer = ask(projectname ? projectname : projectpath, refcon) == kConsentRun ? kConsentRun
                                                                                     : kConsentDontRun;
        CFStringRef digesttext = cfstring(text.c_str());
        // The order, digest then answer, is the one remembered() reads. A refusal is recorded too,
        // so it is not asked again for the same digest.
        CFTypeRef values[2] = {digesttext, answer == kConsentRun ? kCFBooleanTrue : kCFBooleanFalse};
        CFArrayRef record = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
        // Replaces the path's earlier record: only the latest digest is kept, and going back to
        // older externals asks again.
        CFPreferencesSetAppValue(key, record, domain);
        CFPreferencesAppSynchronize(domain);
        CFRelease(record);
        CFRelease(digesttext);
    }
    if (key) CFRelease(key);
    CFRelease(domain);
    return answer;
}

void ForgetExternalsConsent(const char* projectpath) {
    if (!projectpath) return;
    CFStringRef domain = cfstring(kConsentDomain);
    CFStringRef key = cfstring(projectpath);
    if (key) {
        // A null value removes the key. The trust of every project is a separate key and is left
        // alone.
        CFPreferencesSetAppValue(key, nullptr, domain);
        CFPreferencesAppSynchronize(domain);
        CFRelease(key);
    }
    CFRelease(domain);
}

namespace {

// The path with its links resolved: the file's own when it exists, else its folder's and its name (a
// link to a file not made yet is followed to where it points).
std::string resolved(std::string path) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real)) return real;
    struct stat st {};
    // The limit of 40 ends a chain of links that loops back on itself.
    for (int hops = 0; hops < 40 && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode); hops++) {
        // readlink writes no terminating zero, so the string is built from the returned length.
        const ssize_t n = ::readlink(path.c_str(), real, sizeof real - 1);
        if (n <= 0) break;
        const std::string target(real, size_t(n));
        // A relative target counts from the link's own folder: /a/link pointing to ../b/x becomes
        // /a/../b/x, and realpath on the folder below removes the dots.
        path = target[0] == '/' ? target : path.substr(0, path.rfind('/') + 1) + target;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (!realpath(folder.c_str(), real)) return path;
    // When the folder is the root, no second slash is added: "/" and "x" give "/x".
    return std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + path.substr(slash + 1);
}

}  // namespace

bool IsExternalsConsentStore(const char* posixpath) {
    if (!posixpath || !*posixpath) return false;
    CFStringRef domain = cfstring(kConsentDomain);
    const std::string store = CFPreferencesDomainFile(domain, kCFPreferencesAnyHost);
    CFRelease(domain);
    if (store.empty()) return false;
    // Comparing names also covers a store that has not been written yet, which stat could not
    // find.
    if (resolved(posixpath) == resolved(store)) return true;
    struct stat a {
    }, b{};
    // Catches a hard link, whose name differs while device and inode agree; both files must exist
    // for this.
    return ::stat(posixpath, &a) == 0 && ::stat(store.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Sets the switch in the running process only; nothing is written to the preferences.
void SetTrustAllExternals(bool trust) {
    platloader.trustall.store(trust);
}
bool TrustsAllExternals() {
    return platloader.trustall.load();
}

ConsentAnswer AskConsentInDialog(const char* projectname, void*) {
    ButtonDialog d;
    // A null name shows as empty quotes, since appending a null pointer to a string is undefined.
    d.prompt = std::string("This project contains native code that runs with your rights: \"") +
               (projectname ? projectname : "") + "\".";
    d.explanation = "Run it only when you trust where the project comes from.";
    d.title = "Native code";
    d.buttons[0] = "Run";
    d.buttons[1] = "Don't Run";
    d.count = 2;
    d.cancel = false;  // Escape presses nothing: the only way to run is the Run button
    d.icon = kDialogIconCaution;
    return RunButtonDialog(d) == kDialogItemCancel ? kConsentRun : kConsentDontRun;
}
