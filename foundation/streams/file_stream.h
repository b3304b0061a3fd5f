#pragma once
// Stream links over a FileClass object. A link opens a closed file itself when data first flows
// and closes it again (pull: on destruction; push: on Finish or destruction).

#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"

class FileClass;

class FilePullStreamClass : public PullStreamClass {
public:
    explicit FilePullStreamClass(FileClass* file) : File(file) {}
    ~FilePullStreamClass() override;
    int32_t Read(void* destination, int32_t size) override;

private:
    FileClass* File;
    bool Opened_Here = false;
};

class FilePushStreamClass : public PushStreamClass {
public:
    explicit FilePushStreamClass(FileClass* file) : File(file) {}
    ~FilePushStreamClass() override;
    int32_t Finish() override;
    int32_t Write(const void* data, int32_t size) override;

private:
    FileClass* File;
    bool Opened_Here = false;
};

// Reads one line from the file through a file link made for this line alone.
int32_t Read_Text_Line(FileClass* file, char* buffer, int32_t size, bool* end);
