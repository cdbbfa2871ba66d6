// The external host as the lower layers reach it through the externals seam: the tables of the open
// projects, the message path's look-up and the idle step's unloading.
#pragma once
#include "runtime/seams/ExternalsSeam.h"

ExternalsSeam& externalhost();
