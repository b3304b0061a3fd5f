// Keeping the databases of mix archives current: a database is current exactly when its file's
// date is its archive's.
#include "device/thumbnails/thumbnail_folder.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/mix/mix_file_provider.h"
#include "win32/debug/debug.h"
#include "win32/files/files.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CURRENT_DIRECTORY_LENGTH = 256;

// The last four characters are compared case-insensitively, and shorter names are rejected.
bool Has_Texture_Extension(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 4 && (crt::Stricmp(name + length - 4, ".tga") == 0 ||
                           crt::Stricmp(name + length - 4, ".dds") == 0);
}

bool Starts_With_Magic(FileClass& file) {
    // The file is opened and closed here. A file shorter than four bytes fails the check.
    char magic[4] = {};
    if (!file.Open(FileClass::READ)) {
        return false;
    }
    const int32_t got = file.Read(magic, sizeof magic);
    file.Close();
    return got == int32_t(sizeof magic) && std::memcmp(magic, "THU6", sizeof magic) == 0;
}

// Makes a provider the current one for the length of a scope.
class CurrentProviderScope {
public:
    // The previous provider is put back when the scope ends, including on early returns.
    explicit CurrentProviderScope(FileProviderClass* provider) : Previous(Current_File_Provider) {
        Current_File_Provider = provider;
    }
    ~CurrentProviderScope() { Current_File_Provider = Previous; }
    CurrentProviderScope(const CurrentProviderScope&) = delete;
    CurrentProviderScope& operator=(const CurrentProviderScope&) = delete;

private:
    FileProviderClass* Previous;
};

} // namespace

// Example: "always.dat" becomes "always.th6" and "x.mix" becomes "x.th6". A name under three
// characters is kept as it is, and null gives an empty name.
PooledStringClass ThumbnailManagerClass::Make_Database_Name(const char* archive_name) {
    std::string name = archive_name != nullptr ? archive_name : "";
    if (name.size() >= 3) {
        name.replace(name.size() - 3, 3, "th6");
    }
    return PooledStringClass(name.c_str());
}

void ThumbnailManagerClass::Create_Thumbnails() {
    MixFolderProviderClass folder;
    // The archive is opened from the mixfile folder and made current, so thumbnails built below
    // read their textures from it.
    MixFileProviderClass archive(ArchiveName, &folder);
    CurrentProviderScope scope(&archive);
    GrowArrayClass<PooledStringClass> names;
    if (!archive.Is_Valid() || !archive.List_Names(names)) {
        return;
    }
    for (int i = 0; i < names.Get_Count(); ++i) {
        const char* name = names[i];
        if (!Has_Texture_Extension(name)) {
            continue;
        }
        // Thumbnails already present are kept, and a new one without a bitmap is deleted.
        if (Peek_Thumbnail_Instance(name) == nullptr) {
            auto* thumbnail = new ThumbnailClass(this, name);
            if (thumbnail->Peek_Bitmap() == nullptr) {
                delete thumbnail;
            }
        }
        // The global database's thumbnail of this name is deleted, whether or not one exists, so
        // the archive's database alone holds it.
        if (GlobalManager != nullptr && GlobalManager != this) {
            delete GlobalManager->Peek_Thumbnail_Instance(name);
        }
    }
}

bool ThumbnailManagerClass::Update_Thumbnail_Database(const char* archive_name, bool show_message) {
    // A null archive counts as current.
    if (archive_name == nullptr) {
        return true;
    }
    const PooledStringClass database_name = Make_Database_Name(archive_name);
    MixFolderProviderClass folder;
    FileHolderClass archive(&folder, archive_name);
    FileHolderClass database(&folder, database_name);

    if (!archive->Exists()) {
        // With the archive gone, success means that no database is left.
        return !database->Exists() || database->Delete() != 0;
    }
    const uint32_t archive_date = archive->Get_Time_Stamp();
    // A database is current only with the archive's date and a THU6 header; anything else is
    // rebuilt.
    if (database->Exists() && database->Get_Time_Stamp() == archive_date &&
        Starts_With_Magic(*database)) {
        return true;
    }
    // The message shows once per run, across all updates.
    if (show_message && !ThumbnailUpdateMessageShown) {
        ThumbnailUpdateMessageShown = true;
        MessageBoxA(nullptr, UPDATE_MESSAGE, UPDATE_CAPTION, MB_OK);
    }
    // Built from nothing, so no record of the old file gets in; the old file stays until the new
    // one replaces it.
    ThumbnailManagerClass manager(database_name, archive_name, false, ContentsType::EMPTY);
    // The saved file takes the archive's date, which is what makes it current on the next update.
    manager.Set_Date(archive_date);
    manager.Create_Thumbnails();
    const bool saved = manager.Save(true);
    // A rebuild that could not be saved is dropped, not tried again as the manager goes: the old
    // file is still not current, so the next update rebuilds it.
    manager.Changed = 0;
    return saved;
}

bool ThumbnailManagerClass::Update_All_Thumbnail_Databases(bool show_message) {
    char current[CURRENT_DIRECTORY_LENGTH + 1] = {};
    std::vector<std::string> archives;
    // A result of zero means failure, and one of the buffer length or more means the path did not
    // fit. Either way only "always.dat" is updated.
    const DWORD length = GetCurrentDirectoryA(CURRENT_DIRECTORY_LENGTH, current);
    if (length > 0 && length < CURRENT_DIRECTORY_LENGTH) {
        const std::string data_folder = std::string(current) + "\\Data";
        if (SetCurrentDirectoryA(data_folder.c_str())) {
            WIN32_FIND_DATAA found;
            HANDLE find = FindFirstFileA("*.mix", &found);
            if (find != INVALID_HANDLE_VALUE) {
                do {
                    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                        archives.emplace_back(found.cFileName);
                    }
                } while (FindNextFileA(find, &found));
                FindClose(find);
            }
            // The directory is restored so that later relative paths resolve as before.
            SetCurrentDirectoryA(current);
        }
    }
    bool updated = Update_Thumbnail_Database("always.dat", show_message);
    for (const std::string& archive : archives) {
        // The update runs before the &&, so every archive is still tried after a failure.
        updated = Update_Thumbnail_Database(archive.c_str(), show_message) && updated;
    }
    return updated;
}
