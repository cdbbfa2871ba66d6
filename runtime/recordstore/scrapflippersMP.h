// Byte order of the text engine's clipboard flavours and of the embedded data of stored text.
//
// The text engine keeps its private flavours big-endian: character and paragraph format tables ('WEcf',
// 'WEpf'), the font table ('FISH'), embedded object records ('SOUP') and typed object streams ('WEst',
// 'WEru'). Alternate data also holds print records, and styled text also exists as the classic
// 'styl' scrap. These converters work in place; the clipboard code and the record walkers call them
// directly where the data is read or written.
//
// Direction as for records (1 host to big-endian, 0 big-endian to host; counts read in host order).
// Counts and lengths are checked against the data's size first: data that does not fit answers
// kErrDamagedRecord and is left as it was.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/types/errors.h"

#include <cstdint>

// Converts flavour data in place by its type ('WEcf', 'WEpf', 'FISH', 'SOUP', 'WEst', 'WEru'); any other
// type is left alone. `currentlynative` true means the data is in host order and is made big-endian.
// Answers 0 (also for a stream that is not of the stream form, which is left alone), or
// kErrDamagedRecord for data whose counts or lengths run past `size`. Domain, id and refcon are unused.
OSStatus flipourscrapformats(OSType domain, OSType type, int16_t id, void* data, uint32_t size,
                             bool currentlynative, void* refcon);

// A typed object stream: 0 walked (or shorter than 24 bytes), 1 not of the stream form (header words
// 0 and 4 not zero, type not 'list' or a record tag not 'reco'), kErrDamagedRecord when a count or
// length runs past the end. Unless the answer is 0, nothing has been converted.
int16_t endianswapwestreamscrap(void* p, uint32_t size, int16_t dir);
// The font table: 16-byte header with the entry count at 8, then 16-byte entries.
int16_t endianswapwefontable(void* p, uint32_t size, int16_t dir);
// Object records: a 24-byte header with the data length at 12, then the data; no padding.
int16_t endianswapsoupscrap(void* p, uint32_t size, int16_t dir);
// size / 8 units of two 32-bit numbers; trailing bytes are left.
void endianswapwecharacterformat(void* p, uint32_t size);
void endianswapweparagraphformat(void* p, uint32_t size);
// The 'styl' scrap: a 16-bit count and that many 20-byte style elements.
int16_t endianswaptestylscrap(void* p, uint32_t size, int16_t dir);

// ---- headers and fixed records ----
void endianswapTHPrint(void* p);   // the 120-byte print record
void endianswapTPrInfo(void* p);   // printer information: seven 16-bit numbers
void endianswapTPrStyl(void* p);   // style: three 16-bit numbers
void endianswapTPrXInfo(void* p);  // band information: five 16-bit numbers
void endianswapTPrJob(void* p);    // the job record
// The band information under the name the externals' table gives it.
void endianswapTPrXInfo_wrap(void* p);
void endianswapwestreamheader(void* p);    // 24 bytes: six 32-bit numbers
void endianswapwerecordheader(void* p);    // 16 bytes: four 32-bit numbers
void endianswapwelistheader(void* p);      // 16 bytes: four 32-bit numbers
void endianswapwefontableheader(void* p);  // 16 bytes: four 32-bit numbers
void endianswapwekeyitemheader(void* p);   // 12 bytes: three 32-bit numbers
void endianswapwefontablentry(void* p);    // one 16-byte font table entry
void endianswapsoup(void* p);              // one 24-byte object record header
void endianswapobjectplacement(void* p);   // three 16-bit numbers
