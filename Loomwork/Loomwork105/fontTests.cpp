// The font suitability tests of the second bundle: whether a font family suits field text, and
// whether it suits script text (plain upright Roman type with Latin letters), asked of fontconfig about
// the installed family that draws the family number (platform/quickdraw/FontFamilies.h). A number the
// table does not list names no font the bundle can have: the families numbered on first use are the
// host's own.
#include "Loomwork/Loomwork105/Exports105.h"
#include "platform/quickdraw/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

constexpr char kRefusedFamily[] = "YuMincho";

const qdfonts::Family* family(int16_t number) {
    for (const qdfonts::Family& f : qdfonts::kFamilies)
        if (f.id == number) return &f;
    return nullptr;
}

// The regular face fontconfig gives for the installed family, or null when it has none of that family
// (it would substitute another). The caller destroys it.
FcPattern* regularface(const qdfonts::Family& f) {
    FcPattern* want = FcPatternCreate();
    if (!want) return nullptr;
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.installed));
    FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* face = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    FcChar8* name = nullptr;
    if (face && (FcPatternGetString(face, FC_FAMILY, 0, &name) != FcResultMatch ||
                 std::strcmp(reinterpret_cast<const char*>(name), f.installed) != 0)) {
        FcPatternDestroy(face);
        face = nullptr;
    }
    return face;
}

int integer(FcPattern* face, const char* object, int otherwise) {
    int v = otherwise;
    FcPatternGetInteger(face, object, 0, &v);
    return v;
}

}  // namespace

uint8_t ctQualifyFieldFont(int16_t number) {
    const qdfonts::Family* f = family(number);
    if (!f || std::strcmp(f->name, kRefusedFamily) == 0) return 0;
    FcPattern* face = regularface(*f);
    if (!face) return 0;
    FcPatternDestroy(face);
    return 1;
}

uint8_t ctQualifyScriptFont(int16_t number) {
    const qdfonts::Family* f = family(number);
    if (!f || std::strncmp(f->name, kRefusedFamily, sizeof kRefusedFamily - 1) == 0) return 0;
    FcPattern* face = regularface(*f);
    if (!face) return 0;
    FcCharSet* chars = nullptr;
    FcLangSet* langs = nullptr;
    bool ok = FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) == FcResultMatch &&
              FcCharSetHasChar(chars, 'A') && FcCharSetHasChar(chars, 'a');
    // Italic, bold, condensed, expanded or vertical faces are refused.
    ok = ok && integer(face, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN &&
         integer(face, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD &&
         integer(face, FC_WIDTH, FC_WIDTH_NORMAL) == FC_WIDTH_NORMAL;
    FcBool vertical = FcFalse;
    if (FcPatternGetBool(face, FC_VERTICAL_LAYOUT, 0, &vertical) == FcResultMatch && vertical) ok = false;
    // A font without a list of languages passes; with one, it must hold English.
    if (ok && FcPatternGetLangSet(face, FC_LANG, 0, &langs) == FcResultMatch)
        ok = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("en")) != FcLangDifferentLang;
    FcPatternDestroy(face);
    return ok ? 1 : 0;
}
