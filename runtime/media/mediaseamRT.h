// The media seam the player installs: the play command's sound forms and tunes and the poll (PsndRT,
// PtuneRT), the sound function's answer, the speech queue's poll (speechRT) and speech recognition
// (recognizeRT), and the movies of the movie table (PmovieRT). Picture sequences, films and the poof are
// the file system's (the play command reaches them itself). Main thread only.
#pragma once
#include "runtime/seams/MediaSeam.h"

MediaSeam& playermedia();
