// Tests of the start-up pieces, the fatal path, the crash log and the terminal message box.
#include <gtest/gtest.h>
