/*
 * Each manager owns the thumbnails of one database. It loads them from the file into its own pixel
 * block, files them in a hash table by key, and writes them back through ThumbnailFile when
 * changed. Archive managers sit in a static intrusive list, while the global manager is held apart
 * in GlobalManager. Lookups across databases try the list in order, then the global manager, then
 * optionally build a thumbnail into the global one. Loaded thumbnails point into their manager's
 * pixel block, so destruction saves first, then deletes the thumbnails, and only then frees the
 * block.
 */
#include "device/thumbnails/thumbnail_manager.h"

#include "device/thumbnails/thumbnail_file.h"
#include "device/thumbnails/thumbnail_folder.h"
#include "foundation/files/file_bound.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/file_save.h"
#include "foundation/profiler/profiler.h"
#include "win32/files/whole_file.h"

#include <cstring>
#include <vector>

IntrusiveListClass ThumbnailManagerClass::ThumbnailManagerList;
ThumbnailManagerClass* ThumbnailManagerClass::GlobalManager = nullptr;
bool ThumbnailManagerClass::CreateThumbnailsOnDemand = false;
bool ThumbnailManagerClass::ThumbnailUpdateMessageShown = false;

// Archive managers are built this way: no date check, with contents read from the file at once.
ThumbnailManagerClass::ThumbnailManagerClass(const char* database_name, const char* archive_name)
    : ThumbnailManagerClass(database_name, archive_name, false, ContentsType::FROM_FILE) {}

ThumbnailManagerClass::ThumbnailManagerClass(const char* database_name, const char* archive_name,
                                             bool check_dates, ContentsType contents)
    : CheckDates(check_dates ? 1 : 0), DatabaseName(database_name), ArchiveName(archive_name) {
    // CheckDates is already set here, so the first load applies it. EMPTY starts with no
    // thumbnails and a date of 0.
    if (contents == ContentsType::FROM_FILE) {
        Load();
    }
}

ThumbnailManagerClass::~ThumbnailManagerClass() {
    // Saving comes first, while the thumbnails still exist. The thumbnails go before the pixel
    // block that loaded ones point into.
    Save(false);
    Delete_Thumbnails();
    PixelBlock.reset();
    // A manager outside any list, such as the global one or a temporary rebuild, has no owner to
    // leave.
    if (Peek_Owner() != nullptr) {
        Peek_Owner()->Unlink(this);
    }
}

void ThumbnailManagerClass::Delete_Thumbnails() {
    // Pointers are collected first because a thumbnail leaving its manager takes out its own table
    // entry, which would change the table under the iterator.
    std::vector<ThumbnailClass*> thumbnails;
    for (IndexHashIteratorClass<TableType> it(Thumbnails); !it.Is_Done(); it.Advance()) {
        thumbnails.push_back(it.Peek_Value());
    }
    for (ThumbnailClass* thumbnail : thumbnails) {
        delete thumbnail;
    }
}

// This walks the whole table, so it takes one step per entry and counts entries that share a key
// separately.
int ThumbnailManagerClass::Get_Thumbnail_Count() const {
    int count = 0;
    for (IndexHashIteratorClass<TableType> it(Thumbnails); !it.Is_Done(); it.Advance()) {
        ++count;
    }
    return count;
}

bool ThumbnailManagerClass::Read_File(std::unique_ptr<uint8_t[]>& contents, size_t& size) {
    MixFolderProviderClass provider;
    FileHolderClass file(&provider, DatabaseName);
    if (!file->Exists() || !file->Open(FileClass::READ)) {
        return false;
    }
    // A file over the bound is closed and treated as missing, which leaves the manager empty.
    if (!Whole_File_Fits(*file, ThumbnailFile::File_Bound.Bytes(), "ThumbnailManagerClass::Load")) {
        file->Close();
        return false;
    }
    // Date takes the file's stamp, so a later save keeps it.
    Date = file->Get_Time_Stamp();
    const int32_t file_size = file->Get_Size();
    size = file_size > 0 ? size_t(file_size) : 0;
    // One byte is allocated for an empty file so the buffer is never zero-sized. A short read
    // shrinks size to what was read, and a failed read gives 0.
    contents.reset(new uint8_t[size > 0 ? size : 1]);
    const int32_t got = file->Read(contents.get(), int32_t(size));
    size = got > 0 ? size_t(got) : 0;
    file->Close();
    return true;
}

void ThumbnailManagerClass::Load() {
    // Thumbnails of an earlier load point into the pixel block about to be replaced.
    Delete_Thumbnails();
    PixelBlock.reset();
    // Date is reset so that a missing file leaves no stale stamp.
    Date = 0;
    std::unique_ptr<uint8_t[]> contents;
    size_t size = 0;
    if (Read_File(contents, size)) {
        const ThumbnailFile::ReaderClass reader(contents.get(), size);
        if (reader.Is_Valid() && reader.Get_Count() != 0) {
            // The extra byte keeps the allocation non-zero when the block is empty. The copy takes
            // only the bytes present.
            PixelBlock.reset(new uint8_t[reader.Get_Pixel_Block_Size() + 1]);
            std::memcpy(PixelBlock.get(), reader.Get_Pixel_Block(), reader.Get_Pixel_Block_Size());
            for (const ThumbnailFile::RecordStruct& record : reader.Get_Records()) {
                const PooledStringClass name(std::string(record.Name).c_str());
                // With the date check on, a record whose texture is gone or has a different date
                // is dropped.
                if (CheckDates != 0) {
                    FileHolderClass texture(Current_File_Provider, name);
                    if (!texture->Exists() || texture->Get_Time_Stamp() != record.Date) {
                        continue;
                    }
                }
                // Each thumbnail points into this manager's own copy, not into contents, which is
                // freed when Load returns.
                new ThumbnailClass(this, name, PixelBlock.get() + reader.Get_Block_Offset(record),
                                   int(record.Width), int(record.Height), int(record.FullWidth),
                                   int(record.FullHeight), int(record.MipCount),
                                   TextureFormatType(record.Format), false, record.Date);
            }
        }
    }
    // This marks the contents as matching the file, whatever the load did, including records
    // dropped by the date check.
    Changed = 0;
}

bool ThumbnailManagerClass::Save(bool force) {
    static constexpr const char* WRITER = "ThumbnailManagerClass::Save";
    // When there is nothing to write, the file is left alone and success is reported.
    if (Changed == 0 && !force) {
        return true;
    }
    std::vector<ThumbnailFile::RecordStruct> records;
    std::vector<const uint8_t*> pixels;
    for (IndexHashIteratorClass<TableType> it(Thumbnails); !it.Is_Done(); it.Advance()) {
        const ThumbnailClass& thumbnail = *it.Peek_Value();
        // A pixel offset of 0 is a placeholder; Write assigns the real offsets in this order.
        records.push_back(
            {thumbnail.Get_Date_Time(), 0, uint32_t(thumbnail.Get_Width()),
             uint32_t(thumbnail.Get_Height()), uint32_t(thumbnail.Get_Original_Texture_Width()),
             uint32_t(thumbnail.Get_Original_Texture_Height()),
             uint32_t(thumbnail.Get_Original_Texture_Mip_Level_Count()),
             uint32_t(thumbnail.Get_Original_Texture_Format()), thumbnail.Get_Name()});
        pixels.push_back(thumbnail.Peek_Bitmap());
    }
    MixFolderProviderClass provider;
    FileHolderClass file(&provider, DatabaseName);
    const char* name = file->Get_Name();
    // The check comes before any byte is built, so a database over the bound is neither assembled
    // nor written, and Changed stays set.
    if (!win32::Write_Fits(ThumbnailFile::File_Bound, ThumbnailFile::Written_Size(records), WRITER,
                           name != nullptr ? name : DatabaseName.Peek_Buffer())) {
        return false;
    }
    std::vector<uint8_t> bytes;
    ThumbnailFile::Write(bytes, records, pixels);
    // The old database stays until the new one, dated, takes its name.
    FileSaveClass save(file.Get_File(), WRITER);
    save.Write(bytes.data(), bytes.size());
    // With a date of 0, the file keeps whatever stamp the save gives it.
    if (Date != 0) {
        save.Set_Time_Stamp(Date);
    }
    // On failure Changed stays set, so a later save tries again.
    if (!save.Commit()) {
        return false;
    }
    Changed = 0;
    return true;
}

void ThumbnailManagerClass::Add_Thumbnail(ThumbnailClass* thumbnail) {
    // Lookups then find this thumbnail before any earlier one of the same key.
    Thumbnails.Insert(ThumbnailClass::Make_Thumbnail_Key(thumbnail->Get_Name()), thumbnail);
    Changed = 1;
}

void ThumbnailManagerClass::Remove_Thumbnail(ThumbnailClass* thumbnail) {
    const PooledStringClass key = ThumbnailClass::Make_Thumbnail_Key(thumbnail->Get_Name());
    // The entries of this key, newest first; the table removes only the newest of a key, so the
    // others are taken out and filed again in their order.
    std::vector<ThumbnailClass*> same_key;
    bool filed = false;
    // The chain from Find_Entry can hold other keys, so entries are matched by string.
    for (int index = Thumbnails.Find_Entry(key); index != -1;
         index = Thumbnails.Peek_Entry(index).Next) {
        const TableType::EntryStruct& entry = Thumbnails.Peek_Entry(index);
        if (std::strcmp(entry.Key.Peek_Buffer(), key.Peek_Buffer()) == 0) {
            same_key.push_back(entry.Value);
            filed = filed || entry.Value == thumbnail;
        }
    }
    // Changed is set even when the thumbnail was not filed.
    Changed = 1;
    if (!filed) {
        return;
    }
    // Example: with entries C, B, A (newest first) and B leaving, three removals empty the key.
    // Then A and C are filed again, oldest first, so C is still found first.
    for (size_t i = 0; i < same_key.size(); ++i) {
        Thumbnails.Remove(key);
    }
    for (auto it = same_key.rbegin(); it != same_key.rend(); ++it) {
        if (*it != thumbnail) {
            Thumbnails.Insert(key, *it);
        }
    }
}

ThumbnailClass* ThumbnailManagerClass::Peek_Thumbnail_Instance(const char* name) const {
    // This finds the entry of this key that was filed last.
    return Thumbnails.Find(ThumbnailClass::Make_Thumbnail_Key(name));
}

// ---- The databases in use ----

ThumbnailManagerClass* ThumbnailManagerClass::Peek_First_Manager() {
    return static_cast<ThumbnailManagerClass*>(ThumbnailManagerList.Peek_Head());
}

ThumbnailManagerClass* ThumbnailManagerClass::Peek_Next_Manager() const {
    return static_cast<ThumbnailManagerClass*>(Peek_Next());
}

void ThumbnailManagerClass::Init() {
    // Calling again keeps the existing global manager, which is never put in the list.
    if (GlobalManager != nullptr) {
        return;
    }
    // The date check is on before the first load, so stale records are dropped at once.
    GlobalManager =
        new ThumbnailManagerClass(GLOBAL_DATABASE_NAME, "", true, ContentsType::FROM_FILE);
}

void ThumbnailManagerClass::Deinit() {
    // Each destructor unlinks its manager, so the head advances until the list is empty.
    while (ThumbnailManagerClass* manager = Peek_First_Manager()) {
        delete manager;
    }
    delete GlobalManager;
    GlobalManager = nullptr;
}

ThumbnailClass* ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager(const char* name) {
    ProfileScopeClass profile("Peek_Thumbnail_Instance_From_Any_Manager");
    const PooledStringClass key = ThumbnailClass::Make_Thumbnail_Key(name);
    // Listed managers win over the global one, in list order.
    for (ThumbnailManagerClass* manager = Peek_First_Manager(); manager != nullptr;
         manager = manager->Peek_Next_Manager()) {
        if (ThumbnailClass* thumbnail = manager->Thumbnails.Find(key)) {
            return thumbnail;
        }
    }
    if (GlobalManager == nullptr) {
        return nullptr;
    }
    if (ThumbnailClass* thumbnail = GlobalManager->Thumbnails.Find(key)) {
        return thumbnail;
    }
    if (!CreateThumbnailsOnDemand) {
        return nullptr;
    }
    // The new thumbnail goes into the global manager. One whose bitmap could not be made is
    // deleted, and null is returned.
    auto* thumbnail = new ThumbnailClass(GlobalManager, name);
    if (thumbnail->Peek_Bitmap() == nullptr) {
        delete thumbnail;
        return nullptr;
    }
    return thumbnail;
}

ThumbnailManagerClass* ThumbnailManagerClass::Peek_Thumbnail_Manager(const char* database_name) {
    for (ThumbnailManagerClass* manager = Peek_First_Manager(); manager != nullptr;
         manager = manager->Peek_Next_Manager()) {
        // Database names are matched by value, and the global manager is checked last.
        if (manager->DatabaseName == database_name) {
            return manager;
        }
    }
    if (GlobalManager != nullptr && GlobalManager->DatabaseName == database_name) {
        return GlobalManager;
    }
    return nullptr;
}

void ThumbnailManagerClass::Add_Thumbnail_Manager(const char* database_name,
                                                  const char* archive_name) {
    // A null name, or one already in use, changes nothing.
    if (database_name == nullptr || Peek_Thumbnail_Manager(database_name) != nullptr) {
        return;
    }
    // The archive's database is updated before the manager loads it, so the load reads a current
    // file. A failed update still adds the manager.
    Update_Thumbnail_Database(archive_name, false);
    ThumbnailManagerList.Add(new ThumbnailManagerClass(database_name, archive_name));
}

void ThumbnailManagerClass::Remove_Thumbnail_Manager(const char* database_name) {
    for (ThumbnailManagerClass* manager = Peek_First_Manager(); manager != nullptr;
         manager = manager->Peek_Next_Manager()) {
        if (manager->DatabaseName == database_name) {
            // The loop returns at once, since the deleted manager's link is gone.
            delete manager;
            return;
        }
    }
    // The global manager is removed only when no listed manager matched.
    if (GlobalManager != nullptr && GlobalManager->DatabaseName == database_name) {
        delete GlobalManager;
        GlobalManager = nullptr;
    }
}
