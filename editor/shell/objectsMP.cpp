// The object tests (see objectsMP.h).
#include "editor/shell/objectsMP.h"

namespace pellamy {

namespace {

// The ruler's bits in the flags word and in the second flags byte.
constexpr int32_t kRulerFlag = 1 << 26;
constexpr uint8_t kRulerFlag2 = 1 << 1;

uint8_t flags2of(const SpotRecord* object) {
    return reinterpret_cast<const uint8_t*>(object)[spotflags2off];
}

}  // namespace

bool useswarptwo(const SpotRecord* object) {
    return object && (object->style == spotfield || object->style == spotscrollingfield);
}

bool fieldhasruler(const SpotRecord* object) {
    return useswarptwo(object) && (object->flags & kRulerFlag) && (flags2of(object) & kRulerFlag2);
}

bool fieldhashorizontalscrollbar(const SpotRecord* object) {
    return object && object->style == spotscrollinglist && (object->flags & kMulticolumnFlag);
}

}  // namespace pellamy
