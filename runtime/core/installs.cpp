/*
 * Runs a table's install calls in sequence, remembering one error.
 */
#include "runtime/core/installs.h"

int16_t runinstalls(std::span<const StartupInstall> rows) {
    int16_t first = 0;
    // Results 0, 5, 7 leave 5 in `first`; no rows leave 0.
    for (const StartupInstall& row : rows)
        if (const int16_t err = row.install(); err && !first) first = err;
    return first;
}
