// The font suitability tests of the second bundle: whether a font family suits field text, and
// whether it suits script text (plain upright Roman type with Latin letters), asked of fontconfig about
// the installed family that draws the family number (platform/quickdraw/FontFamilies.h). A number the
// table does not list names no font the bundle can have: the families numbered on first use are the
// host's own.
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/Loomwork105/fontFaces.h"

using namespace fontfaces;

uint8_t ctQualifyFieldFont(int16_t number) {
    return suitsfieldtext(number) ? 1 : 0;
}

uint8_t ctQualifyScriptFont(int16_t number) {
    const qdfonts::Family* f = family(number);
    if (!f || std::strncmp(f->name, kRefusedFamily, sizeof kRefusedFamily - 1) == 0) return 0;
    FcPattern* face = regularface(*f);
    if (!face) return 0;
    const bool ok = hasletters(face) && !styled(face) && speaksenglish(face);
    FcPatternDestroy(face);
    return ok ? 1 : 0;
}

int32_t ctGetFontEncoding(int16_t number) {
    const qdfonts::Family* f = family(number);
    FcPattern* face = f ? regularface(*f) : nullptr;
    if (!face) return 0;
    const int32_t e = encoding(face);
    FcPatternDestroy(face);
    return e;
}
