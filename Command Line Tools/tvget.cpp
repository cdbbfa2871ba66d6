// tvget WORDS...: prints the value the runtime of TVPSN gives the expression of the words (tvtools.h).
#include "Command Line Tools/tvtools.h"

int main(int argc, char** argv) {
    return tvmain(FourCC("eval"), argc, argv);
}
