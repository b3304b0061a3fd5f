/*
 * Connects FileClass objects to pull and push chains. Each link opens its file lazily on the first
 * transfer, records that in Opened_Here, and closes only a file it opened itself. Read_Text_Line
 * wraps a file in a pull link that lives for one line.
 */
#include "foundation/streams/file_stream.h"

#include "foundation/files/file.h"
#include "foundation/streams/text_utils.h"

FilePullStreamClass::~FilePullStreamClass() {
    if (Opened_Here && File != nullptr) {
        File->Close();
    }
}

int32_t FilePullStreamClass::Read(void* destination, int32_t size) {
    if (File == nullptr || destination == nullptr || size <= 0) {
        return 0;
    }
    if (!File->Is_Open()) {
        // A missing file or a failed open yields 0 bytes, and Opened_Here stays false.
        if (!File->Exists() || !File->Open(FileClass::READ)) {
            return 0;
        }
        Opened_Here = true;
    }
    return File->Read(destination, size);
}

FilePushStreamClass::~FilePushStreamClass() {
    if (Opened_Here && File != nullptr) {
        File->Close();
    }
}

int32_t FilePushStreamClass::Write(const void* data, int32_t size) {
    if (File == nullptr || data == nullptr || size <= 0) {
        return 0;
    }
    if (!File->Is_Open()) {
        File->Open(FileClass::WRITE);
        Opened_Here = true;
    }
    return File->Write(data, size);
}

int32_t FilePushStreamClass::Finish() {
    // Returns the flush result. Clearing Opened_Here keeps the destructor from closing the file a
    // second time.
    const int32_t result = Flush();
    if (Opened_Here && File != nullptr) {
        File->Close();
        Opened_Here = false;
    }
    return result;
}

int32_t Read_Text_Line(FileClass* file, char* buffer, int32_t size, bool* end) {
    // A file that was closed on entry is opened by this temporary link and closed when it is
    // destroyed at return; a file already open stays open.
    FilePullStreamClass stream(file);
    return Read_Text_Line(&stream, buffer, size, end);
}
