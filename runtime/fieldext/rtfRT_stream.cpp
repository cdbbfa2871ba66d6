// The RTF reader's input streams: a buffer over a file's data fork or a handle (see rtfRT.h).
#include "platform/files/Files.h"
#include "runtime/fieldext/rtfRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>

// Hands out bytes one at a time from a buffer that is refilled, block by block, from a file or a
// handle. Each constructor finds the source's length and then calls Init, which loads the first
// block through the subclass's GetMoreBytes; that call therefore belongs in the subclass
// constructor's body, after its fields are set.
void RTFBufferedInputStream::Init(uint32_t length, uint32_t bufferSize) {
    sourceLength = length;
    fetched = 0;
    bufferLength = std::min(length, bufferSize);
    buffer = std::make_unique<uint8_t[]>(std::max<uint32_t>(bufferLength, 1));
    RefillBuffer();
}

// Overwrites the previous block. A 1,500-byte handle comes as 1,024 bytes, then 476.
void RTFBufferedInputStream::RefillBuffer() {
    const uint32_t count = std::min(bufferLength, sourceLength - fetched);
    if (count) GetMoreBytes(fetched, count, buffer.get());
    fetched += count;
    bufferLength = count;
    position = 0;
}

// A 0 may also be a data byte, so only AtEOF tells the end.
char RTFBufferedInputStream::GetChar() {
    if (position == bufferLength && fetched < sourceLength) RefillBuffer();
    if (position >= bufferLength) return 0;
    return char(buffer[position++]);
}

// Steps back only within the current block; one step straight after a successful GetChar always
// works, even after a refill.
void RTFBufferedInputStream::UnGetChar() {
    if (position == 0) throw RTFException(kRTFErrUnGet);
    position--;
}

RTFFileInputStream::RTFFileInputStream(int16_t refnum, uint32_t bufferSize) : forkRefNum(refnum) {
    int64_t size = 0;
    RTFException::ThrowIfError(FSGetForkSize(refnum, &size));
    if (size >= (int64_t(1) << 31)) throw RTFException(kRTFErrFileTooLarge);
    Init(uint32_t(size), bufferSize);
}

void RTFFileInputStream::GetMoreBytes(uint32_t at, uint32_t count, uint8_t* destination) {
    uint32_t actual = 0;
    const OSErr err = FSReadFork(forkRefNum, fsFromStart, int64_t(at), count, destination, &actual);
    RTFException::ThrowIfError(err);
    if (actual < count) throw RTFException(eofErr);  // the file shrank under the reader
}

MyHandleStream::MyHandleStream(Handle handle)
    : source(handle), size(validhandle(handle) ? uint32_t(GetHandleSize(handle)) : 0) {
    Init(size, kRTFHandleBufferSize);
}

// Measures the handle again at each refill and fills whatever it no longer holds with zeros, so
// the promised count is always delivered.
void MyHandleStream::GetMoreBytes(uint32_t at, uint32_t count, uint8_t* destination) {
    const uint32_t live = validhandle(source) ? uint32_t(GetHandleSize(source)) : 0;
    const uint32_t n = at < live ? std::min(count, live - at) : 0;
    if (n) std::memcpy(destination, HandlePtr(source) + at, n);
    if (n < count) std::memset(destination + n, 0, count - n);
}
