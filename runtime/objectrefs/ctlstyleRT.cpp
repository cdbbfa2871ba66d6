// The settings of native controls in their spot records (see ctlstyleRT.h).
#include "runtime/objectrefs/ctlstyleRT.h"

#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace {

int16_t styleof(const uint8_t* spot) {
    return peek16(spot, spottypeoff);
}

bool v4style(const uint8_t* spot, int16_t style) {
    return isversion4spot(spot) && styleof(spot) == style;
}

// The field of `width` bits at `shift` of the word.
int16_t bits(const uint8_t* spot, int shift, int width) {
    return int16_t((controlstyleword(spot) >> shift) & ((1u << width) - 1));
}
void setbits(uint8_t* spot, int shift, int width, int16_t value) {
    const uint16_t mask = uint16_t(((1u << width) - 1) << shift);
    setcontrolstyleword(spot,
                        uint16_t((controlstyleword(spot) & ~mask) | ((uint16_t(value) << shift) & mask)));
}

constexpr int kOrientationShift = 0, kBehaviorShift = 4, kOffsetShift = 6, kSizeShift = 8, kStyleShift = 12;
constexpr int16_t kBarLarge = 2;  // the one size a progress or indeterminate bar tells apart

}  // namespace

uint16_t controlstyleword(const uint8_t* spot) {
    uint16_t w;
    std::memcpy(&w, spot + spotcontrolstyleoff, sizeof w);
    return w;
}

void setcontrolstyleword(uint8_t* spot, uint16_t word) {
    std::memcpy(spot + spotcontrolstyleoff, &word, sizeof word);
}

int16_t getBevelBtnBehavior(const uint8_t* spot) {
    if (!v4style(spot, buttonbevel)) return 0;
    static constexpr int16_t kCodes[] = {kBevelPush, kBevelToggle, kBevelSticky, kBevelPopup};
    return kCodes[bits(spot, kBehaviorShift, 2)];
}

void setBevelBtnBehavior(uint8_t* spot, int16_t behavior) {
    const int16_t code = behavior == kBevelToggle   ? 1
                         : behavior == kBevelSticky ? 2
                         : behavior == kBevelPopup  ? 3
                                                    : 0;
    setbits(spot, kBehaviorShift, 2, code);
}

OSType getDataBrowserBehavior(const uint8_t* spot) {
    return v4style(spot, buttondatabrowser) && bits(spot, kSizeShift, 4) ? kBrowserColumnView
                                                                         : kBrowserListView;
}

void setDataBrowserBehavior(uint8_t* spot, OSType view) {
    setbits(spot, kSizeShift, 4, view == kBrowserColumnView ? 1 : 0);
}

int16_t getBevelStyle(const uint8_t* spot) {
    return v4style(spot, buttonbevel) ? bits(spot, kStyleShift, 4) : 0;
}

void setBevelStyle(uint8_t* spot, int16_t style) {
    setbits(spot, kStyleShift, 4, style);
}

int16_t getContentType(const uint8_t* spot) {
    return hascontentype(spot) ? bits(spot, kOrientationShift, 4) : 0;
}

void setContentType(uint8_t* spot, int16_t type) {
    setbits(spot, kOrientationShift, 4, type);
}

int16_t getOrientation(const uint8_t* spot) {
    return hasorientation(spot) ? bits(spot, kOrientationShift, 4) : 0;
}

void setOrientation(uint8_t* spot, int16_t orientation) {
    setbits(spot, kOrientationShift, 4, orientation);
}

int16_t getTabOrArrowOrBtnSize(const uint8_t* spot) {
    if (!hasize(spot)) return 0;
    const int16_t size = bits(spot, kSizeShift, 2);
    const int16_t style = styleof(spot);
    if (style == buttonprogressbar || style == buttonindeterminatebar)
        return size == kBarLarge ? kBarLarge : int16_t(0);
    return size;
}

void setTabOrArrowOrBtnSize(uint8_t* spot, int16_t size) {
    setbits(spot, kSizeShift, 2, size);
}

int16_t getBevelButtonOffsetContent(const uint8_t* spot) {
    return v4style(spot, buttonbevel) ? bits(spot, kOffsetShift, 1) : 0;
}

void setBevelButtonOffsetContent(uint8_t* spot, int16_t flag) {
    setbits(spot, kOffsetShift, 1, flag ? 1 : 0);
}

int16_t getScrollBarSize(const uint8_t* spot) {
    return hasbarsize(spot) ? int16_t(spot[spotbarsizeoff] & 3) : 0;
}

void setScrollBarSize(uint8_t* spot, int16_t size) {
    spot[spotbarsizeoff] = uint8_t((spot[spotbarsizeoff] & ~3) | (size & 3));
}
