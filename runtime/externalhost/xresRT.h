// The project-resource requests of classic externals (5003 to 5011, 5013, 5023), on the current card
// window's project.
#pragma once
#include <cstdint>

// Answers the request when it is one of these (true), else leaves the block alone (false).
bool resourcerequest(int16_t request);
