// The media seam the player installs: the play command's sound forms and tunes and the poll (PsndRT,
// PtuneRT), the sound function's answer; movies, picture sequences, films and speech recognition are
// not built yet and answer as the not-available seam does. Main thread only.
#pragma once
#include "runtime/seams/MediaSeam.h"

MediaSeam& playermedia();
