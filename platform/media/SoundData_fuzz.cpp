// Fuzzes the readers of 'snd ' resources and sound files: any bytes answer 0 or badFormat, and a sound
// they answer holds frames at a rate above 0.
#include "platform/media/SoundData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SampledSound sound;
    for (auto* decode : {DecodeSndResource, DecodeSoundFile}) {
        const int16_t err = decode(data, size, &sound);
        if (err != 0 && err != badFormat) std::abort();
        if (err == 0 && !(sound.rate > 0)) std::abort();
    }
    return 0;
}
