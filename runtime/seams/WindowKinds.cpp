// The window classes (see WindowKinds.h): one table of kind ranges per class.
#include "runtime/seams/WindowKinds.h"

#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Windows.h"
#include "runtime/seams/WindowSeam.h"

namespace {

// Both ends belong to the range, so {114, 115} covers two kinds and {118, 118} just one.
// kindinclass picks a row by its class code and then tries the kind against the row's ranges.
struct KindRange {
    int16_t first, last;
};
struct ClassRow {
    int16_t classcode;
    KindRange ranges[3];  // unused ranges are {0, -1}
};
// No kind is at once at least 0 and at most -1, so this filler matches nothing and the scan needs
// no count of the ranges in use.
constexpr KindRange kNone{0, -1};
// Classes overlap: kind 114 lies in 100, 101, 106 and 109. A window therefore has no single class,
// and callers ask about one code at a time.
constexpr ClassRow kClasses[] = {
    {100, {{114, 115}, {118, 118}, kNone}},
    {101, {{114, 114}, kNone, kNone}},
    {102, {{115, 115}, kNone, kNone}},
    {103, {{116, 117}, kNone, kNone}},
    {104, {{116, 116}, kNone, kNone}},
    {105, {{117, 117}, kNone, kNone}},
    {106, {{114, 114}, {116, 116}, {132, 132}}},
    {107, {{115, 115}, {117, 119}, kNone}},  // 115, 117, 118, 119
    {109, {{114, 132}, kNone, kNone}},
    {110, {{118, 118}, kNone, kNone}},
    {111, {{134, 134}, kNone, kNone}},
    {112, {{119, 119}, kNone, kNone}},
    {121, {{125, 127}, kNone, kNone}},
    {122, {{128, 129}, kNone, kNone}},
    {123, {{130, 131}, kNone, kNone}},
    {132, {{132, 132}, kNone, kNone}},
    {135, {{20000, 20001}, kNone, kNone}},
};
constexpr int16_t kClassAnyOther = 108;  // any kind outside 113 to 133
constexpr int16_t kClassProperty = 120;  // the kind window property is 124
constexpr int16_t kPropertyKind = 124;

}  // namespace

bool kindinclass(int16_t kind, int16_t classcode) {
    // Tested before the table, which has no row for 108. The bounds 113 and 133 are outside the
    // class themselves: 112 and 134 match, 113 does not.
    if (classcode == kClassAnyOther) return kind < 113 || kind > 133;
    for (const ClassRow& row : kClasses) {
        if (row.classcode != classcode) continue;
        for (const KindRange& r : row.ranges)
            if (kind >= r.first && kind <= r.last) return true;
        return false;
    }
    return false;
}

bool windowkind(WindowRef window, int16_t classcode) {
    // Validity comes first, since both the property read and WindowKind need a real window.
    if (!window || !IsValidWindowRef(window)) return false;
    if (classcode == kClassProperty) {
        int32_t kind = 0;
        if (windowseam().GetWindowProperty(window, FourCC("DAVa"), FourCC("kind"), sizeof kind, &kind) != 0)
            return false;
        return kind == kPropertyKind;
    }
    return kindinclass(WindowKind(window), classcode);
}
