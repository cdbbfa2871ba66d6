// Batch imports of the File menu: icon family files become 'icns' resources, external bundles (shared
// objects) resources of the type they declare, AIFF and AIFF-C sounds 'snd ' resources, each file one
// resource record of a new project. The caller calls an import once per file (index from 1 to count):
// the first call asks where to write the project and starts it, every call adds one resource under the
// next id (100 up), and the last call renames the work file to the chosen name and hands its reference
// back. Store failures are fatal errors of module importMP.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellamy {

// Messages of the batches: the default names of several files (list 1006), the bundle refusal, the
// read errors (list 1002), the sound alerts (list 1013).
inline constexpr int16_t kBundlesName = 9, kIconsName = 10, kSoundsName = 11;
inline constexpr int16_t kNotABundle = 52, kReadError = 29, kPositionError = 30;
inline constexpr int16_t kSoundAlerts = 1013;
inline constexpr int16_t kFrameSizeText = 1, kFrameSizeExplanation = 2, kNoMemoryText = 3,
                         kNoMemoryExplanation = 4, kUnknownCompression = 7;
// The chunk reader's answers: a chunk met twice, an AIFF-C version it does not know.
inline constexpr int16_t kBadFileFormat = -208, kBadAIFCVersion = 134;

int16_t importicns(FSRef* file, int16_t index, int16_t count, uint64_t total);
int16_t importbundlex(FSRef* file, int16_t index, int16_t count, uint64_t total);
int16_t importaiff(FSRef* file, int16_t index, int16_t count, uint64_t total);

// A bundle: a folder holding "Info.plist", whose "TVExternalType" names the resource type (up to four
// ASCII characters) and whose "CFBundleExecutable" names the shared object beside it. The type and the
// executable's path (at most 2048 bytes, its name ASCII), or false.
bool bundleexternal(const FSRef* bundle, ResType* type, std::string* executable);

// An icon family file's bytes checked: the 'icns' header whose length is the file's, and elements of
// 8 bytes and more that tile it. 0, or kBadFileFormat.
int16_t ReadIconFile(const std::vector<uint8_t>& bytes);

// A sound's description from its COMM chunk and the place of its sample data.
struct SoundDescription {
    int16_t channels = 0;
    int16_t samplesize = 0;   // bits
    uint32_t samplerate = 0;  // 16.16 fixed
    int16_t bytesperframe = 0;
    OSType format = 0;  // the compression type
};
// Walks the chunks of an AIFF or AIFF-C file's bytes: 0 with the description and the sample data's
// offset and length (0 and 0 when the file does not begin with 'FORM'), kBadFileFormat for a chunk met
// twice, kBadAIFCVersion for another AIFF-C version.
int16_t ASoundGetAIFFHeader(const std::vector<uint8_t>& file, SoundDescription* desc, uint32_t* offset,
                            uint32_t* length);

}  // namespace pellamy
