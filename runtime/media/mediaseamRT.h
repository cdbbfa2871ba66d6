// The media seam the player installs: the play command's sound forms and tunes and the poll (PsndRT,
// PtuneRT), the sound function's answer, the speech queue's poll (speechRT) and speech recognition
// (recognizeRT), and the movies of the movie table (PmovieRT); picture sequences and films are not built
// yet and answer as the not-available seam does. Main thread only.
#pragma once
#include "runtime/seams/MediaSeam.h"

MediaSeam& playermedia();
