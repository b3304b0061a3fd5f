/*
 * Manages the handle's buffer reference: Initialize adds the new reference before releasing the
 * old, and the destructor defers the release.
 */
#include "audio/sound_handle.h"

#include "audio/delayed_release.h"
#include "audio/sound_buffer.h"

SoundHandleBaseClass::~SoundHandleBaseClass() {
    if (Buffer != nullptr) {
        Release_Later(Buffer, 2000);
        Buffer = nullptr;
    }
}

void SoundHandleBaseClass::Initialize(SoundBufferClass* buffer) {
    if (buffer != nullptr) {
        buffer->Add_Ref();
    }
    if (Buffer != nullptr) {
        Buffer->Release_Ref();
    }
    Buffer = buffer;
}
