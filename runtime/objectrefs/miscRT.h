// Small services of the runtime's utility layer: masking the printing system's "no printer" answer,
// reading flattened visual-effect descriptions ('tran' resources), turning a compiled script file back
// into text through the decompiler program, and dumping printed card pictures to numbered files.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"

#include <cstdint>

// The flattened visual-effect description: type, source order, parameter length, then the parameters.
inline constexpr int32_t kEffectTypeOffset = 0;
inline constexpr int32_t kEffectOrderOffset = 4;
inline constexpr int32_t kEffectLengthOffset = 6;
inline constexpr int32_t kEffectHeader = 10;
// decompilescript's answer when the decompiler is not set, cannot be started, or does not finish.
inline constexpr int16_t kDecompileFailed = 1;
// How long the decompiler may take before it is killed.
inline constexpr int32_t kDecompileTimeoutMs = 20000;

// The print settings' answer: the two "no printer" errors become 0 with message 82 of list 1007 in the
// result text; every other error comes back unchanged.
int16_t maskBadOSVersionErr(int16_t err);
// Reads a flattened description: 0 with the fields in host order and a new handle of the parameter
// bytes (nil when the length is 0; the caller owns it). A nil handle sets nothing and answers 0. A
// description shorter than its head, or whose length runs past its end, answers kErrDamagedRecord and
// sets the parameter handle nil and the length 0, reading nothing beyond the data.
int16_t unFlattenEffectInfo(Handle flat, OSType* type, int16_t* order, int32_t* length, Handle* params);
// The source text of a compiled script file: 0 with a new handle (MacRoman, CR line ends) in *out;
// the path error; kDecompileFailed; or an append's memory error. The decompiler is the program whose
// path `mainglobals.objectrefs.decompilerpath` holds (none by default); it gets the file's path as its one
// argument and is read until it ends, for at most kDecompileTimeoutMs.
int16_t decompilescript(const FSRef* file, Handle* out);
// Writes the picture to "PrintCard N.PICT" in the default folder (N counts the calls of this run from
// 1) through the picture layer's newimagefile (mainglobals.hooks.refs.newimagefile); a failed write is
// ignored.
void DumpDebugFile(Handle picture);
