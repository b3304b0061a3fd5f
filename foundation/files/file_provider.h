#pragma once
// File providers: code asks a provider for a file by name and gives it back to the same
// provider. The search-path provider resolves names against a ";"-separated list of folders.

#include "foundation/files/file.h"
#include "foundation/strings/pooled_string.h"
#include "foundation/threads/section_lock.h"

class FileProviderClass {
public:
    virtual ~FileProviderClass() = default;
    virtual FileClass* Get_File(const char* name) = 0;
    virtual void Return_File(FileClass* file) = 0;
};

class SearchPathFileProviderClass : public FileProviderClass {
public:
    // The longest folder Prepend_Directory and Append_Directory accept.
    static constexpr int MAX_PREPEND_LENGTH = 1021;
    static constexpr int MAX_APPEND_LENGTH = 1022;

    SearchPathFileProviderClass() = default;
    ~SearchPathFileProviderClass() override = default;
    SearchPathFileProviderClass(const SearchPathFileProviderClass&) = delete;
    SearchPathFileProviderClass& operator=(const SearchPathFileProviderClass&) = delete;

    // A new, closed ReadAheadFileClass named by the resolved name; give it back with Return_File.
    FileClass* Get_File(const char* name) override;
    // Deletes the file object (closing it); null is allowed.
    void Return_File(FileClass* file) override;

    // Null leaves the path unchanged. Stored as given.
    void Set_Search_Path(const char* path);
    void Get_Search_Path(PooledStringClass& path);
    void Prepend_Directory(const char* directory);
    void Append_Directory(const char* directory);

    // When set, Get_File uses only the part of a name after its last backslash.
    void Set_Strip_Directories(bool strip) { StripDirectories = strip ? 1 : 0; }
    bool Get_Strip_Directories() const { return StripDirectories != 0; }

private:
    PooledStringClass SearchPath;
    uint8_t StripDirectories = 0;
    SectionLockClass PathLock;
};

// The plain provider: files by their name, no search.
class Win32FileProviderClass : public FileProviderClass {
public:
    // A new Win32FileClass with the given name.
    FileClass* Get_File(const char* name) override;
    // Deletes the file object; null is allowed.
    void Return_File(FileClass* file) override;
};

// The provider files are read through (code may point it elsewhere for a while and set it back),
// and the one files that are written come from.
extern FileProviderClass* Current_File_Provider;
extern FileProviderClass* Output_File_Provider;

// A file from a provider for the length of a scope; never null.
class FileHolderClass {
public:
    FileHolderClass(FileProviderClass* provider, const char* name);
    ~FileHolderClass();
    FileHolderClass(const FileHolderClass&) = delete;
    FileHolderClass& operator=(const FileHolderClass&) = delete;

    FileClass* Get_File() const { return File; }
    FileClass* operator->() const { return File; }
    FileClass& operator*() const { return *File; }

private:
    FileClass* File;
    FileProviderClass* Provider;
    bool OwnFile = false; // made here because the provider had none
};
