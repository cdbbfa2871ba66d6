// Drawing a card and its spots; see drawcardRT.h.
#include "runtime/rendering/drawcardRT.h"

void backspot(int16_t /*drawtheme*/) {}
void drawspot(Handle /*spots*/) {}
void lowdrawspots(int16_t /*mode*/, Handle /*spots*/, int16_t /*index*/, RgnHandle /*update*/,
                  int16_t /*keeptheme*/, CGrafPtr /*port*/) {}
void drawgraph() {}
