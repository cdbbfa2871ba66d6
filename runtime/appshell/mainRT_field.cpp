// Field editing sessions (see mainRT_field.h). Nothing opens a field yet: every entry answers that no
// field is open.
#include "runtime/appshell/mainRT_field.h"

int16_t putupfield(WindowRef, Handle, int16_t) {
    return 0;
}

int16_t putdownfield() {
    return 0;
}

int16_t clickfield(WindowRef, Handle, int16_t, Point, uint16_t) {
    return 0;
}
