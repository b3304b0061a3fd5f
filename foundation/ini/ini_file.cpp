// Loading and saving INI files through file objects and the file providers.
#include "foundation/files/file.h"
#include "foundation/files/file_bound.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/file_save.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/file_stream.h"
#include "win32/files/whole_file.h"

namespace {

// Counts the bytes a save would write, and writes nothing.
class SizeCountClass : public PushStreamClass {
public:
    // Counts without storing, so Save_Whole can test the full size against INI_File_Bound before
    // opening a save. The 64-bit total cannot overflow on a large INI.
    int32_t Write(const void*, int32_t size) override {
        Bytes += static_cast<uint64_t>(size);
        return size;
    }
    uint64_t Bytes = 0;
};

// Feeds a save to a FileSaveClass; a write that fails answers 0.
class FileSavePushStreamClass : public PushStreamClass {
public:
    explicit FileSavePushStreamClass(FileSaveClass& save) : Save(save) {}
    int32_t Write(const void* data, int32_t size) override {
        // A zero-size write also answers 0. Whether the file is saved is decided by Commit, not by
        // this count.
        return size > 0 && Save.Write(data, static_cast<size_t>(size)) ? size : 0;
    }

private:
    FileSaveClass& Save;
};

} // namespace

INIClass::INIClass(FileClass* file) : INIClass() {
    Load(file);
}

INIClass::INIClass(const char* file_name) : INIClass() {
    if (file_name == nullptr || Current_File_Provider == nullptr) {
        return;
    }
    // The provider's file is handed back once Load is done with it.
    if (FileClass* file = Current_File_Provider->Get_File(file_name)) {
        Load(file);
        Current_File_Provider->Return_File(file);
    }
}

bool INIClass::Load(FileClass* file) {
    if (file == nullptr) {
        return false;
    }
    // The name is taken before the bound check, so a file that is too large still records its
    // name.
    Set_File_Name(file->Get_Name());
    if (!Whole_File_Fits(*file, INI_File_Bound.Bytes(), "INIClass::Load")) {
        return false;
    }
    FilePullStreamClass stream(file);
    return Load(stream);
}

bool INIClass::Load(const char* file_name) {
    if (file_name == nullptr) {
        return false;
    }
    FileHolderClass holder(Current_File_Provider, file_name);
    // A missing file gives Load a null pointer, which answers false. The given name then replaces
    // any name the file reported, even on failure.
    const bool result = Load(holder.Get_File());
    Set_File_Name(file_name);
    return result;
}

bool INIClass::Save_Whole(FileClass* file, int32_t* bytes) {
    if (file == nullptr) {
        return false;
    }
    Set_File_Name(file->Get_Name());
    SizeCountClass size;
    // The first pass only measures. The second pass writes the same content, so nothing may change
    // the INI between them.
    Save(size);
    const char* name = file->Get_Name();
    if (!win32::Write_Fits(INI_File_Bound, size.Bytes, "INIClass::Save",
                           name != nullptr ? name : "")) {
        return false;
    }
    FileSaveClass save(file, "INIClass::Save");
    FileSavePushStreamClass stream(save);
    const int32_t written = Save(stream);
    // On a failed commit, bytes is left as it was.
    if (!save.Commit()) {
        return false;
    }
    if (bytes != nullptr) {
        *bytes = written;
    }
    return true;
}

int32_t INIClass::Save(FileClass* file) {
    int32_t bytes = 0;
    return Save_Whole(file, &bytes) ? bytes : 0;
}

int32_t INIClass::Save(const char* file_name) {
    int32_t result = 0;
    if (file_name == nullptr) {
        return 0;
    }
    if (Output_File_Provider != nullptr) {
        if (FileClass* file = Output_File_Provider->Get_File(file_name)) {
            result = Save(file);
            Output_File_Provider->Return_File(file);
        }
    }
    // The name is recorded even when no provider or file was found and nothing was saved.
    Set_File_Name(file_name);
    return result;
}
