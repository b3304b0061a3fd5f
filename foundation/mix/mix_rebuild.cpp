// Rebuilding an archive from its keep list and additions.
#include "foundation/mix/mix_file_provider.h"
#include "foundation/mix/mix_file_writer.h"

#include "win32/files/files.h"
#include "win32/files/whole_file.h"
#include "win32/runtime/crt.h"

namespace {

bool Name_Is_Free(const char* name) {
    return GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES;
}

// The first free "<folder>_tmpmixNN.dat" (NN from 01); false when all are in use.
bool Find_Temp_Name(const char* archive_name, PooledStringClass& result) {
    char drive[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    _splitpath(archive_name, drive, folder, nullptr, nullptr);
    PooledStringClass base;
    base.Set_Formatted("%s%s_tmpmix", drive, folder);
    for (int i = 1; i <= MixFileProviderClass::TEMP_NAME_TRIES; ++i) {
        PooledStringClass name;
        name.Set_Formatted("%s%.2d.dat", base.Peek_Buffer(), i);
        if (Name_Is_Free(name)) {
            result = name;
            return true;
        }
    }
    return false;
}

} // namespace

bool MixFileProviderClass::Apply_Changes() {
    if (!Dirty) {
        return true;
    }
    bool ok = false;
    const char* failure = "no temporary name is free beside it";
    PooledStringClass temp_name;
    if (Find_Temp_Name(ArchiveName, temp_name)) {
        failure = "an entry could not be copied or a write came up short";
        // The new archive goes exactly where the free name was found.
        Win32FileProviderClass plain;
        int expected = 0;
        {
            MixFileWriterClass writer(temp_name, &plain);
            ok = writer.Is_Open();
            for (int i = 0; ok && i < KeepList.Get_Count(); ++i) {
                FileClass* file = Get_File(KeepList[i]);
                if (file == nullptr) {
                    continue; // no longer in the archive
                }
                if (file->Open(FileClass::READ)) {
                    ok = writer.Add_Open_File(KeepList[i], file);
                    file->Close();
                } else {
                    ok = false; // an entry that cannot be read would be lost
                }
                Return_File(file);
                // An entry carried over wins over an addition of the same name.
                for (int j = 0; j < Additions.Get_Count();) {
                    if (crt::Stricmp(Additions[j].Stored, KeepList[i]) == 0) {
                        for (int k = j + 1; k < Additions.Get_Count(); ++k) {
                            Additions[k - 1] = Additions[k];
                        }
                        Additions.Set_Count(Additions.Get_Count() - 1);
                    } else {
                        ++j;
                    }
                }
            }
            for (int i = 0; ok && i < Additions.Get_Count(); ++i) {
                writer.Add_File(Additions[i].Source, Additions[i].Stored); // missing: passed over
            }
            expected = writer.Get_Entry_Count();
            ok = writer.Finish() && ok;
        }
        if (ok) {
            // Read back what was written before anything else is touched.
            failure = "the new archive did not read back";
            MixFileProviderClass check(temp_name, &plain);
            ok = check.Is_Valid() && check.Get_Entry_Count() == expected;
        }
        if (ok) {
            // One atomic rename: the old archive stays whole until the new one replaces it.
            failure = "it could not take the archive's name";
            ok = MoveFileExA(temp_name, ArchiveName, MOVEFILE_REPLACE_EXISTING) != 0;
        }
        if (!ok) {
            DeleteFileA(temp_name);
        }
    }
    if (!ok) {
        win32::Report_Not_Written("MixFileProviderClass::Apply_Changes", ArchiveName.Peek_Buffer(),
                                  failure, "the old file is left as it was");
    }
    Dirty = 0;
    for (int i = 0; i < Additions.Get_Count(); ++i) {
        Additions[i] = AdditionStruct();
    }
    Additions.Set_Count(0);
    return ok;
}
