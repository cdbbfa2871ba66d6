// What the font suitability tests ask of fontconfig, shared by the second bundles of the runtime and of
// the editor: the installed family that draws a family number (platform/quickdraw/FontFamilies.h), its
// regular face, the script-text checks of a face and the text encoding its letters belong to. A number
// the table does not list names no font the bundle can have.
#pragma once
#include "platform/quickdraw/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstring>

namespace fontfaces {

// The text encodings the tests tell apart: Roman, the four double-byte East Asian ones, Greek and
// Cyrillic.
inline constexpr int32_t kRoman = 0, kJapanese = 1, kChineseTraditional = 2, kKorean = 3, kGreek = 6,
                         kCyrillic = 7, kChineseSimplified = 25;
inline constexpr char kRefusedFamily[] = "YuMincho";

inline const qdfonts::Family* family(int16_t number) {
    for (const qdfonts::Family& f : qdfonts::kFamilies)
        if (f.id == number) return &f;
    return nullptr;
}

// The regular face fontconfig gives for the installed family, or null when it has none of that family
// (it would substitute another). The caller destroys it.
inline FcPattern* regularface(const qdfonts::Family& f) {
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

inline int integer(FcPattern* face, const char* object, int otherwise) {
    int v = otherwise;
    FcPatternGetInteger(face, object, 0, &v);
    return v;
}

inline bool haschar(FcPattern* face, FcChar32 c) {
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, c);
}

// "A" and "a" have glyphs.
inline bool hasletters(FcPattern* face) {
    return haschar(face, 'A') && haschar(face, 'a');
}

// Italic, bold, condensed, expanded or vertical.
inline bool styled(FcPattern* face) {
    FcBool vertical = FcFalse;
    return integer(face, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ||
           integer(face, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD ||
           integer(face, FC_WIDTH, FC_WIDTH_NORMAL) != FC_WIDTH_NORMAL ||
           (FcPatternGetBool(face, FC_VERTICAL_LAYOUT, 0, &vertical) == FcResultMatch && vertical);
}

// True without a list of languages; with one, whether it holds English.
inline bool speaksenglish(FcPattern* face) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(face, FC_LANG, 0, &langs) != FcResultMatch) return true;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("en")) != FcLangDifferentLang;
}

// The encoding of the face's own letters: kana make it Japanese, Hangul Korean, Han alone Chinese
// (traditional when it speaks Taiwan's Chinese and not the mainland's); a face without Latin letters
// but with Greek or Cyrillic ones is of those; every other face is Roman.
inline int32_t encoding(FcPattern* face) {
    if (haschar(face, 0x3042)) return kJapanese;
    if (haschar(face, 0xAC00)) return kKorean;
    if (haschar(face, 0x4E00)) {
        FcLangSet* langs = nullptr;
        const bool tw = FcPatternGetLangSet(face, FC_LANG, 0, &langs) == FcResultMatch &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-tw")) == FcLangEqual &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangEqual;
        return tw ? kChineseTraditional : kChineseSimplified;
    }
    if (!haschar(face, 'A')) {
        if (haschar(face, 0x0416)) return kCyrillic;
        if (haschar(face, 0x03A9)) return kGreek;
    }
    return kRoman;
}

// Whether the family suits field text: a font of it can be had and its name is not "YuMincho".
inline bool suitsfieldtext(int16_t number) {
    const qdfonts::Family* f = family(number);
    if (!f || std::strcmp(f->name, kRefusedFamily) == 0) return false;
    FcPattern* face = regularface(*f);
    if (!face) return false;
    FcPatternDestroy(face);
    return true;
}

// The double-byte East Asian encodings.
inline bool eastasian(int32_t e) {
    return e == kJapanese || e == kChineseTraditional || e == kKorean || e == kChineseSimplified;
}

// What a face is, for the joint field and script answers.
struct FaceFacts {
    int32_t encoding = kRoman;
    bool refusedname = false;  // the family's name begins with "YuMincho"
    bool letters = true;       // "A" and "a" have glyphs
    bool styled = false;       // italic, bold, condensed, expanded or vertical
    bool english = true;       // no list of languages, or one that holds English
};

// The field answer and the script answer together, for a host whose text is in `host` (0: no
// two-byte script): the face's encoding must agree with the host's (for fields only where the host's is
// double-byte East Asian), the refused name counts only for a two-byte host, then the script-text
// tests apply.
inline void qualifyboth(const FaceFacts& f, int32_t host, bool* field, bool* script) {
    bool F = true, S = true;
    if (host == 0) {
        S = f.encoding == kRoman;
        F = !eastasian(f.encoding);
    } else {
        S = f.encoding == kRoman || f.encoding == host;
        F = !(eastasian(host) && f.encoding != kRoman && f.encoding != host);
        if ((F || S) && f.refusedname) F = S = false;
    }
    if (F || S) {
        if (!f.letters || f.styled) S = false;
        if (S) S = f.english;
    }
    *field = F, *script = S;
}

}  // namespace fontfaces
