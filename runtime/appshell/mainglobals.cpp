/*
 * Defines the one global record; its fields start at their in-class defaults.
 */
#include "runtime/appshell/mainglobals.h"

MainGlobals mainglobals;
