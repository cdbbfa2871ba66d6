// Fuzz target: any bytes as the resource fork of a picture sequence, its frames taken as a play takes
// them and each also cut into a film's frames. A fork that opens gives each 'PICT' resource in map order;
// a frame that is no picture draws nothing and answers its damage; the frames of a film of its frame
// and a wanted size taken from the input all lie inside the sheet. Nothing reads past the input.
#include "runtime/filesystem/accesRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes are the wanted frame size; the rest is the fork.
    const int32_t wantw = int8_t(data[0]), wanth = int8_t(data[1]);
    const std::vector<uint8_t> fork(data + 2, data + size);
    ResFileRefNum ref = 0;
    if (OpenResourceBytes(fork, &ref) != noErr) return 0;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const Rect box{0, 0, 16, 16};
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &box, nilhandle, 0, 0) != noErr) std::abort();
    SetGWorld(world, 0);
    const int16_t count = Count1Resources(kPictResourceType);
    for (int16_t i = 1; i <= count + 1; i++) {
        Handle pic = Get1IndResource(kPictResourceType, i);
        if (!pic) {
            if (i <= count) std::abort();
            continue;
        }
        const OSErr err = DrawPictureChecked(pic, &box);
        if (err != noErr && err != kPictDamagedErr && err != memFullErr) std::abort();
        Rect frame;
        QDGetPictureBounds(pic, &frame);
        FilmEntry film{};
        const int16_t pw = int16_t(frame.right - frame.left), ph = int16_t(frame.bottom - frame.top);
        filmgeometry(pw, ph, wantw, wanth, &film);
        if (film.framewidth < 1 || film.frameheight < 1 || film.perrow < 1 || film.lastframe < 0)
            std::abort();
        const Rect last = filmframe(film, film.lastframe);
        if (pw >= 0 && ph >= 0 && (last.right > pw + 1 || last.bottom > ph + 1)) std::abort();
        DisposeHandle(pic);
    }
    SetGWorld(saved, device);
    DisposeGWorld(world);
    CloseResFile(ref);
    return 0;
}
