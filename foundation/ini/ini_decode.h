#pragma once
// Decodes Base64 texts into a caller buffer through one decoding push chain, so that the texts
// of several entries join into one byte stream.

#include "foundation/streams/push_stream.h"

#include <cstring>

// for_each_text(write) calls write(text) for each text in order, and may stop when write returns
// false (the buffer is full); returns the bytes written.
template <typename Texts> int32_t Decode_Into(void* buffer, int32_t size, Texts&& for_each_text) {
    if (buffer == nullptr || size <= 0) {
        return 0; // a memory link of size 0 would write without bound
    }
    MemoryPushStreamClass memory(buffer, size);
    Base64PushStreamClass decoder(Base64PushStreamClass::DECODE);
    decoder.Set_Target(&memory);
    for_each_text([&](const char* text) {
        decoder.Write(text, static_cast<int32_t>(std::strlen(text)));
        return memory.Get_Write_Index() < size;
    });
    decoder.Flush();
    return memory.Get_Write_Index();
}
