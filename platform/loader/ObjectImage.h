// The dynamic loader of externals: an external's code image (an ELF shared object of this machine,
// held as bytes) is checked, copied into a sealed anonymous file (memfd) and linked from there with
// dlopen of the descriptor's path; its entry is found by name, and unlinking and destroying the image
// give everything back (the module is closed, the descriptor closed).
//
// Images and modules are 32-bit ids (never 0, never 0xFFFFFFFF), so they fit the 4-byte slots of the
// externals' records. The checks run before anything is mapped: an image of another format (a Mach-O
// object, a universal image, text) or of another machine (class, byte order or machine number not this
// process's) is refused and its code never runs; so is a truncated image (its program or section
// headers, or a loaded segment, past its end) and one larger than kObjectImageMaxSize.
//
// The checks tell foreign and damaged images from this machine's; they make no image safe. Linking runs
// the image's initialisers, so the user's consent comes first (Consent.h). An external's code runs in
// this process: a crash inside it is its own and ends the process, as it would for any native code the
// user chose to run.
#pragma once
#include <cstddef>
#include <cstdint>

using NSObjectFileImage = uint32_t;  // 0: none
using NSModule = uint32_t;           // 0: none
using NSSymbol = const void*;        // the symbol's address; null: none

// What creating an image answers.
enum NSObjectFileImageReturnCode : int16_t {
    NSObjectFileImageFailure = 0,            // too large, or no anonymous file could be made
    NSObjectFileImageSuccess = 1,            //
    NSObjectFileImageInappropriateFile = 2,  // not an ELF shared object
    NSObjectFileImageArch = 3,               // an ELF object of another class, byte order or machine
    NSObjectFileImageFormat = 4,             // a damaged or truncated ELF object
};

// The largest image taken: no external comes near it, and a larger one is refused before it is copied.
constexpr size_t kObjectImageMaxSize = size_t(64) << 20;

// Options of NSLinkModule. Every module is bound at once and kept private (its names never serve
// other modules), whatever the options say: a name left unbound would end the process at its first
// call instead of failing the link.
constexpr uint32_t NSLINKMODULE_OPTION_NONE = 0x0;
constexpr uint32_t NSLINKMODULE_OPTION_BINDNOW = 0x1;
constexpr uint32_t NSLINKMODULE_OPTION_PRIVATE = 0x2;
constexpr uint32_t NSLINKMODULE_OPTION_RETURN_ON_ERROR = 0x4;

// Checks the size bytes at address and copies them into a new image, setting *image (0 on failure).
NSObjectFileImageReturnCode NSCreateObjectFileImageFromMemory(const void* address, size_t size,
                                                              NSObjectFileImage* image);
// The same check alone, for bytes that are not to be linked yet.
NSObjectFileImageReturnCode CheckObjectFileImage(const void* address, size_t size);
// Links the image's code into the process; 0 when the image is unknown or the link fails (a library
// it needs is missing, a name it uses is bound nowhere). The module name is kept for diagnostics.
NSModule NSLinkModule(NSObjectFileImage image, const char* moduleName, uint32_t options);
// The symbol of that name in the module alone (not in the libraries it uses). A leading underscore is
// the object-file form of a C name and is dropped, so "_main" finds the C function main.
NSSymbol NSLookupSymbolInModule(NSModule module, const char* symbolName);
const void* NSAddressOfSymbol(NSSymbol symbol);
// Unlinks the module; false when it is unknown (already unlinked) or the system refuses.
bool NSUnLinkModule(NSModule module, uint32_t options);
// Closes the image's anonymous file and forgets the image; false when it is unknown.
bool NSDestroyObjectFileImage(NSObjectFileImage image);

// The image's anonymous file descriptor, or -1 for an unknown image (for tests of the closing).
int ObjectFileImageDescriptor(NSObjectFileImage image);
// The system's text of the last failed link of this thread, or "" (for diagnostics).
const char* NSLinkEditErrorText();
