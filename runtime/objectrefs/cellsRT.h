// Small setters between value cells, plain numbers and text handles.
//
// The cell setters write the payload and the type byte only: they never change the storage kind and
// never release a text handle the cell held. A read-only cell (kind 11) answers 270 and stays as it was.
// The handle writers replace a handle's contents with a text (no terminator): 0, 1 for a nil handle, 37
// when the memory cannot be had.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"

#include <cstdint>

int16_t booltofred(int16_t flag, fred* cell);   // type 2, flag 1 for any non-zero value
int16_t longtofred(int32_t n, fred* cell);      // type 0
int16_t ulongtofred(uint32_t n, fred* cell);    // type 0
int16_t longlongtofred(int64_t n, fred* cell);  // type 0
// Copies the decimal and sets type 0 whatever the value and the cell's kind (no read-only check).
int16_t nsdecimaltofredaslong(const NSDecimal* value, fred* cell);
// 1 when the decimal has a fractional part (rounding it to 0 places in mode 3 changes it), else 0.
int16_t nsdecimalfinfo(const NSDecimal* value);
// The address of the cell's text bytes: a type-4 cell's handle data, else the inline text after its
// length byte. The length is `getfredsize`'s.
uint8_t* fredaddr(fred* cell);
// The value of 1 to 8 hexadecimal digits; 0 for empty text, more than 8 characters or a non-digit.
uint32_t xtoi(const char* text);
int16_t isoctaldigit(int c);
// The cell read as a date and time, as seconds since 1 January 2001 00:00 GMT: 0, or 87.
int16_t fredtoabsolutetime(fred* cell, double* at);
int16_t booltohand(int16_t flag, Handle h);  // "true" / "false"
int16_t longtohand(int32_t n, Handle h);     // "%ld"
int16_t doubletohand(double x, Handle h);    // dbl2string style 0, 37 digits
