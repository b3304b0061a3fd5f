#pragma once
// Thumbnail databases. A manager holds the thumbnails of one THU6 file: the global database
// "global.th6", which takes the thumbnails built on demand and drops records whose texture file
// changed, or the database of one mix archive ("<archive without its last three letters>th6"),
// rebuilt from the archive's ".tga" and ".dds" entries whenever the archive's file date is not
// the database file's. Databases and archives live in MIXFILE_FOLDER; texture files are read
// through Current_File_Provider. Main thread only; no lock.
//
// Thumbnails are filed by key (Make_Thumbnail_Key); keys need not be unique and a lookup finds
// the one filed last. A thumbnail that leaves its manager takes out its own entry, never
// another's of the same key.

#include "device/thumbnails/thumbnail.h"
#include "foundation/containers/index_hash_table.h"
#include "foundation/containers/intrusive_list.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>
#include <memory>

class ThumbnailManagerClass : public IntrusiveListNodeClass {
public:
    static constexpr const char* MIXFILE_FOLDER = "..\\data\\client\\mixfiles\\";
    static constexpr const char* GLOBAL_DATABASE_NAME = "global.th6";
    static constexpr const char* UPDATE_MESSAGE =
        "Some or all texture thumbnails need to be updated.\nThis will take a while. The update "
        "will only be done once\neach time a mix file changes and thumb database hasn't "
        "been\nupdated.";
    static constexpr const char* UPDATE_CAPTION = "Updating texture thumbnails";

    // Loads the database; the manager is in no list.
    ThumbnailManagerClass(const char* database_name, const char* archive_name);
    // Saves when changed, deletes every thumbnail and leaves the manager list.
    ~ThumbnailManagerClass();
    ThumbnailManagerClass(const ThumbnailManagerClass&) = delete;
    ThumbnailManagerClass& operator=(const ThumbnailManagerClass&) = delete;

    // Replaces every thumbnail with the database file's.
    void Load();
    // Writes the database when changed or forced; the file takes the date when it is not 0. The
    // new file replaces the old one whole, dated, or not at all. False when it could not be
    // written (one past ThumbnailFile::File_Bound is not): the file on disk is left as it was and
    // the changes stay unsaved, so a later save tries again.
    bool Save(bool force = false);
    void Add_Thumbnail(ThumbnailClass* thumbnail);
    void Remove_Thumbnail(ThumbnailClass* thumbnail);
    ThumbnailClass* Peek_Thumbnail_Instance(const char* name) const;
    // Builds the thumbnails of the archive's textures this database lacks.
    void Create_Thumbnails();

    const char* Get_Database_Name() const { return DatabaseName; }
    const char* Get_Archive_Name() const { return ArchiveName; }
    bool Is_Changed() const { return Changed != 0; }
    void Set_Changed() { Changed = 1; }
    uint32_t Get_Date() const { return Date; }
    void Set_Date(uint32_t date) { Date = date; }
    bool Is_Checking_Dates() const { return CheckDates != 0; }
    void Set_Check_Dates(bool check) { CheckDates = check ? 1 : 0; }
    int Get_Thumbnail_Count() const;

    static void Init();
    static void Deinit();
    static ThumbnailClass* Peek_Thumbnail_Instance_From_Any_Manager(const char* name);
    static ThumbnailManagerClass* Peek_Thumbnail_Manager(const char* database_name);
    static void Add_Thumbnail_Manager(const char* database_name, const char* archive_name);
    static void Remove_Thumbnail_Manager(const char* database_name);
    // Rebuilds the archive's database when it is not current, or deletes it when the archive is
    // gone. A rebuild replaces the old database only once it is written whole; one that fails
    // leaves the old file, which the next update rebuilds. False when the database could not be
    // made current.
    static bool Update_Thumbnail_Database(const char* archive_name, bool show_message);
    // False when any of the databases could not be made current.
    static bool Update_All_Thumbnail_Databases(bool show_message);
    static ThumbnailManagerClass* Peek_Global_Manager() { return GlobalManager; }
    // The listed managers in list order.
    static ThumbnailManagerClass* Peek_First_Manager();
    ThumbnailManagerClass* Peek_Next_Manager() const;
    // Off in the engine; nothing here turns it on.
    static bool Is_Creating_On_Demand() { return CreateThumbnailsOnDemand; }
    static void Set_Creating_On_Demand(bool on) { CreateThumbnailsOnDemand = on; }
    static bool Was_Update_Message_Shown() { return ThumbnailUpdateMessageShown; }
    // The database name of an archive: its last three characters replaced by "th6".
    static PooledStringClass Make_Database_Name(const char* archive_name);

private:
    using TableType = IndexHashTableClass<PooledStringClass, ThumbnailClass*>;
    enum class ContentsType { FROM_FILE, EMPTY };
    ThumbnailManagerClass(const char* database_name, const char* archive_name, bool check_dates,
                          ContentsType contents);
    // Deletes every thumbnail of the table.
    void Delete_Thumbnails();
    // Reads the database file into `contents`; false when it is missing.
    bool Read_File(std::unique_ptr<uint8_t[]>& contents, size_t& size);

    uint8_t CheckDates = 0;
    PooledStringClass DatabaseName;
    PooledStringClass ArchiveName;
    TableType Thumbnails;
    std::unique_ptr<uint8_t[]> PixelBlock;
    uint8_t Changed = 0;
    uint32_t Date = 0;

    static IntrusiveListClass ThumbnailManagerList;
    static ThumbnailManagerClass* GlobalManager;
    static bool CreateThumbnailsOnDemand;
    static bool ThumbnailUpdateMessageShown;
};
