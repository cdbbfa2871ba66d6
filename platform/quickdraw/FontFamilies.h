// The font families the system knows by number and name, and the installed family that draws each.
//
// This is data, kept in one place: the drawing layer (Text.cpp) reads it to turn a family number into
// a family that fontconfig finds, and to answer GetFNum and GetFontName. The installed families are
// metric-compatible ones from Debian packages (Liberation, DejaVu), so that every machine lays out and
// draws the same glyphs. Numbers below 0x4000 are Roman fonts; the two-byte scripts number their fonts
// in blocks of 0x200 from 0x4000 (Japanese 0x4000, traditional Chinese 0x4200, Korean 0x4400,
// simplified Chinese 0x7000), as FontToScript reads them. A family that fontconfig does not have is
// drawn in the family it substitutes. The numbers from 150 on are this system's own for families that
// classic systems numbered per machine; installed families not listed here get numbers from 1024 up
// when their name is first asked for (Text.cpp).
#pragma once
#include <cstdint>

namespace qdfonts {

struct Family {
    int16_t id;             // the family number
    const char* name;       // the name scripts and stored font tables use
    const char* installed;  // the fontconfig family that draws it
};

inline constexpr Family kFamilies[] = {
    {0, "Chicago", "DejaVu Sans"},
    {2, "New York", "Liberation Serif"},
    {3, "Geneva", "DejaVu Sans"},
    {4, "Monaco", "DejaVu Sans Mono"},
    {5, "Venice", "Liberation Serif"},
    {6, "London", "Liberation Serif"},
    {7, "Athens", "Liberation Serif"},
    {8, "San Francisco", "DejaVu Sans"},
    {9, "Toronto", "Liberation Sans"},
    {11, "Cairo", "DejaVu Sans"},
    {12, "Los Angeles", "Liberation Sans"},
    {20, "Times", "Liberation Serif"},
    {21, "Helvetica", "Liberation Sans"},
    {22, "Courier", "Liberation Mono"},
    {23, "Symbol", "DejaVu Sans"},
    {24, "Mobile", "DejaVu Sans"},
    {16, "Palatino", "Liberation Serif"},
    {150, "Lucida Grande", "DejaVu Sans"},
    {151, "Arial", "Liberation Sans"},
    {152, "Times New Roman", "Liberation Serif"},
    {153, "Courier New", "Liberation Mono"},
    {154, "Verdana", "DejaVu Sans"},
    {155, "Charcoal", "DejaVu Sans"},
    {156, "Gadget", "DejaVu Sans"},
    {157, "Textile", "Liberation Serif"},
    {158, "Sand", "Liberation Serif"},
    {159, "Techno", "DejaVu Sans"},
    {160, "Capitals", "Liberation Serif"},
    {161, "Lucida Sans", "DejaVu Sans"},
    {162, "Monaco CY", "DejaVu Sans Mono"},
    {163, "Menlo", "DejaVu Sans Mono"},
    {164, "Andale Mono", "DejaVu Sans Mono"},
    {165, "Georgia", "Liberation Serif"},
    {166, "Trebuchet MS", "DejaVu Sans"},
    {13, "Zapf Dingbats", "DejaVu Sans"},
    {16384, "Osaka", "IPAGothic"},
    {16385, "Osaka-Mono", "IPAGothic"},
};

inline constexpr int16_t kApplFont = 1;       // the application font's designator
inline constexpr int16_t kApplFamily = 3;     // the family it stands for: Geneva
inline constexpr int16_t kSystemFamily = 0;   // the system font: Chicago
inline constexpr int16_t kFallbackIndex = 2;  // the row whose family draws an unknown number (Geneva)

}  // namespace qdfonts
