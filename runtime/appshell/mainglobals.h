// The runtime's global state record. Every subsystem reads and writes its own fields here; no other
// global state exists but this record and the constant tables of the subsystems.
//
// Fields are grouped by the subsystem that owns them. Add a field in its owner's group.
#pragma once
#include "platform/memory/Memory.h"

struct ProjectContext;

struct MainGlobals {
    // ---- text mode (values and text utilities) ----
    int16_t twobyte = 0;         // the two-byte flag
    int16_t scriptcode = 0;      // the system script code
    uint32_t scriptencoding = 0; // the script's text encoding (0 MacRoman)
    uint16_t itemdelimiter = 44;
    uint16_t worddelimiter = 32;
    uint16_t linedelimiter = 13;
    uint8_t allowlossy = 1;      // allowLossyConversion
    uint8_t lossychar = 192;     // lossyConversionChar

    // ---- numbers ----
    void* nsdtable = nullptr;    // the bridge's decimal-function table (cocoabridge)
    Handle numberformat{};       // numberFormat text
    Handle defaultnumberformat{};
    int16_t smartprecision = 1;
    uint8_t allowmathresults = 1;

    // ---- results and values ----
    Handle resulttext{};         // the text the function result answers
    Handle globalvars{};         // the global variable table

    // ---- settings and projects ----
    Handle settings{};           // resource 'STAT' 0
    int32_t objectcache = 254;   // record-cache limit, 10..254
    int32_t virstamp = 0;        // record-cache stamp counter
    ProjectContext* projects = nullptr;  // open-project list, newest first
    ProjectContext* sharedproject = nullptr;
    int16_t openresourceforks = 0;
    int16_t windowrebuild = 0;
    int16_t modaldialog = 0;

    // ---- fatal errors ----
    int16_t fatalerror = 0;      // the number of the last fatal error
};

extern MainGlobals mainglobals;
