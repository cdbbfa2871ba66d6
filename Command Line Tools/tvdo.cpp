// tvdo WORDS...: has the runtime of TVPSN do the script of the words (tvtools.h).
#include "Command Line Tools/tvtools.h"

int main(int argc, char** argv) {
    return tvmain(FourCC("dosc"), argc, argv);
}
