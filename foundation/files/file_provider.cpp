/*
 * Resolves file names for the search-path provider and supplies the two default providers and the
 * scoped holder. Get_File optionally strips directories, then leaves an absolute name as it is.
 * Otherwise it joins the name to the single search folder, or tries each folder in turn by opening
 * the file. The path edits and the lookup all run under PathLock. FileHolderClass gives a file
 * back to the provider that made it, and makes its own when the provider is null or hands out
 * none.
 */
#include "foundation/files/file_provider.h"

#include "foundation/files/read_ahead_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names that need no search: a drive ("X:..."), a share ("\\..."), or an absolute Linux path.
bool Is_Absolute_Name(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    return (name.size() >= 2 && name[1] == ':') ||
           (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') || name[0] == '/';
}

// Empty segments are dropped: "a;;b;" yields "a" and "b", and the final pass starts at the
// string's length, finds nothing and ends.
std::vector<std::string> Split_Path(const std::string& path) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            folders.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

// The two default providers, alive from static construction until exit.
SearchPathFileProviderClass Reading_Provider;
SearchPathFileProviderClass Writing_Provider;

} // namespace

// Constant-initialised, so they hold their providers before any constructor runs.
constinit FileProviderClass* Current_File_Provider = &Reading_Provider;
constinit FileProviderClass* Output_File_Provider = &Writing_Provider;

FileClass* SearchPathFileProviderClass::Get_File(const char* name) {
    std::string wanted = (name != nullptr) ? name : "";
    // Only a backslash splits: "C:\x\y.ini" becomes "y.ini", while a forward slash is kept.
    if (StripDirectories != 0) {
        size_t backslash = wanted.find_last_of('\\');
        if (backslash != std::string::npos) {
            wanted.erase(0, backslash + 1);
        }
    }
    auto* file = new ReadAheadFileClass();
    std::string resolved = wanted;
    if (!Is_Absolute_Name(wanted)) {
        // The lock stays held through the trial opens below, so the path cannot change while
        // folders are probed.
        SectionLockerClass locker(PathLock);
        std::string path = SearchPath.Peek_Buffer();
        if (path.empty()) {
            resolved = wanted;
        } else if (path.find(';') == std::string::npos) {
            // With no ';' the path is one folder joined straight onto the name, so it must end in
            // its own separator.
            resolved = path + wanted;
        } else {
            // The first folder where the file opens wins; else the last folder.
            for (const std::string& folder : Split_Path(path)) {
                resolved = folder + wanted;
                file->Set_Name(resolved.c_str());
                if (file->Open(FileClass::READ)) {
                    file->Close();
                    break;
                }
            }
        }
    }
    file->Set_Name(resolved.c_str());
    return file;
}

void SearchPathFileProviderClass::Return_File(FileClass* file) {
    delete file;
}

void SearchPathFileProviderClass::Set_Search_Path(const char* path) {
    if (path == nullptr) {
        return;
    }
    SectionLockerClass locker(PathLock);
    SearchPath = path;
}

void SearchPathFileProviderClass::Get_Search_Path(PooledStringClass& path) {
    SectionLockerClass locker(PathLock);
    path = SearchPath;
}

void SearchPathFileProviderClass::Prepend_Directory(const char* directory) {
    if (directory == nullptr) {
        return;
    }
    // Length is checked before the backslash and ';' are added, so the 1021 limit applies to the
    // folder alone.
    size_t length = strlen(directory);
    if (length == 0 || length > MAX_PREPEND_LENGTH) {
        return;
    }
    std::string added = directory;
    if (added.back() != '\\') {
        added += '\\';
    }
    // The ';' always follows, so prepending "b" to an empty path gives "b\;", which Get_File then
    // splits.
    added += ';';
    SectionLockerClass locker(PathLock);
    added += SearchPath.Peek_Buffer();
    SearchPath = added.c_str();
}

void SearchPathFileProviderClass::Append_Directory(const char* directory) {
    if (directory == nullptr) {
        return;
    }
    size_t length = strlen(directory);
    if (length == 0 || length > MAX_APPEND_LENGTH) {
        return;
    }
    std::string added = directory;
    if (added.back() != '\\') {
        added += '\\';
    }
    SectionLockerClass locker(PathLock);
    std::string path = SearchPath.Peek_Buffer();
    // A separator goes in only between entries: appending "b" to "a\" gives "a\;b\", and to "a\;"
    // gives "a\;b\".
    if (!path.empty() && path.back() != ';') {
        path += ';';
    }
    path += added;
    SearchPath = path.c_str();
}

FileClass* Win32FileProviderClass::Get_File(const char* name) {
    return new Win32FileClass(name);
}

void Win32FileProviderClass::Return_File(FileClass* file) {
    delete file;
}

FileHolderClass::FileHolderClass(FileProviderClass* provider, const char* name)
    : File(nullptr), Provider(provider) {
    if (Provider != nullptr) {
        File = Provider->Get_File(name);
    }
    // Reached when the provider is null or Get_File returned null.
    if (File == nullptr) {
        File = new ReadAheadFileClass();
        OwnFile = true;
    }
}

FileHolderClass::~FileHolderClass() {
    if (OwnFile) {
        delete File; // never the provider's: it did not hand this one out
    } else {
        Provider->Return_File(File);
    }
}
