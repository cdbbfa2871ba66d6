// The layout window's card in its project window's card list: the entry's size of the card's data and
// its fast-find signature, recomputed from the card and background as they are now. Main thread only.
#pragma once
#include <cstdint>

namespace pellamy::pedit {

// Brings the loaded layout window's card entry up to date: 0 when the card was found in its window's
// card list, or when neither the card nor its background changed since the last save (nothing is then
// written and the project stays as it was); 1 when it was not found (nothing is written). A record
// cache error is fatal.
int16_t updateword();

}  // namespace pellamy::pedit
