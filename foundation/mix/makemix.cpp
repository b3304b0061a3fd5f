// Packs the folder "data\makemix\" into "DATA\MAKEMIX.MIX".
#include "foundation/mix/mix_file_writer.h"

#include "win32/files/files.h"

namespace {

void Add_Folder(MixFileWriterClass& writer, const PooledStringClass& sub_folder) {
    PooledStringClass pattern;
    pattern.Set_Formatted("data\\makemix\\%s*.*", sub_folder.Peek_Buffer());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Skips . and .. along with any folder whose name starts with a dot.
            if (found.cFileName[0] != '.') {
                PooledStringClass deeper;
                deeper.Set_Formatted("%s%s\\", sub_folder.Peek_Buffer(), found.cFileName);
                Add_Folder(writer, deeper);
            }
            continue;
        }
        PooledStringClass stored;
        stored.Set_Formatted("%s%s", sub_folder.Peek_Buffer(), found.cFileName);
        PooledStringClass source;
        source.Set_Formatted("makemix\\%s", stored.Peek_Buffer());
        writer.Add_File(source, stored);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace

bool Build_Makemix_Archive() {
    SearchPathFileProviderClass& provider = MixFileWriterClass::Get_Provider();
    PooledStringClass old_path;
    provider.Get_Search_Path(old_path);
    provider.Set_Search_Path("DATA\\");
    bool ok;
    {
        MixFileWriterClass writer("MAKEMIX.MIX");
        // The scope ends the writer before the search path is restored. Finish has already closed
        // the archive, so the destructor does nothing more.
        Add_Folder(writer, PooledStringClass());
        ok = writer.Is_Open() && writer.Finish();
    }
    // Later writers (an archive rebuild among them) find their files where they did before.
    provider.Set_Search_Path(old_path);
    return ok;
}
