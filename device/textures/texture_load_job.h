#pragma once
// One request of the texture loader, recycled through its free list. A full job is begun on the
// device thread (texture made, every level locked), loaded on any thread (file pixels written
// into the locked levels) and ended on the device thread (levels unlocked, texture handed over).
// A thumbnail job builds the preview from the thumbnail databases on the device thread.

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "math/vector/float3.h"

#include <atomic>
#include <cstdint>
#include <string>

class TextureClass;
class TextureLoadJobListClass;

class TextureLoadJobClass {
public:
    // A texture being built has at most this many levels; longer chains are cut.
    static constexpr int MAX_LEVELS = 12;
    enum JobType : int { TYPE_THUMBNAIL = 1, TYPE_FULL = 2 };
    enum JobPriority : int { PRIORITY_BACKGROUND = 0, PRIORITY_FOREGROUND = 1 };
    enum JobState : int {
        STATE_NEW = 0,
        STATE_BEGUN = 1,
        STATE_LOADED = 2,
        STATE_APPLIED = 3,
        STATE_CANCELLED = 4
    };

    TextureLoadJobClass() = default;
    ~TextureLoadJobClass();
    TextureLoadJobClass(const TextureLoadJobClass&) = delete;
    TextureLoadJobClass& operator=(const TextureLoadJobClass&) = delete;

    // Holds the texture and becomes its thumbnail or full job.
    void Init(TextureClass* texture, int type, int priority);
    // Device thread: makes the Direct3D texture and locks its levels; false when no file serves.
    bool Begin();
    bool Begin_Compressed();
    bool Begin_Uncompressed();
    void Lock_Levels();
    // Any thread: fills the locked levels from the DDS file, else from the Targa file.
    bool Load();
    bool Load_Compressed();
    bool Load_Uncompressed();
    // Device thread.
    void Unlock_Levels();
    void End();
    void Apply_Texture(bool mark_initialized);
    void Apply_Missing_Texture();
    // Unlinks the job from its texture and drops the texture reference.
    void Release_Texture();
    // Runs the job to its end on the calling (device) thread; the placeholder when it cannot
    // begin.
    void Process();
    // Device thread, at shut-down: unlocks and drops the Direct3D texture without handing it on.
    void Abandon();

    uint8_t* Get_Level_Bits(int level) const { return LevelBits[level]; }
    int Get_Level_Pitch(int level) const { return LevelPitches[level]; }
    TextureClass* Peek_Texture() const { return Texture; }
    IDirect3DTexture8* Peek_D3D_Texture() const { return D3DTexture; }
    int Get_Type() const { return Type; }
    int Get_Priority() const { return Priority; }
    void Set_Priority(int priority) { Priority = priority; }
    int Get_State() const { return State.load(std::memory_order_acquire); }
    void Set_State(int state) { State.store(state, std::memory_order_release); }
    TextureFormatType Get_Format() const { return Format; }
    int Get_Width() const { return Width; }
    int Get_Height() const { return Height; }
    int Get_Mip_Count() const { return MipCount; }
    int Get_Reduction() const { return Reduction; }
    TextureLoadJobListClass* Peek_List() const { return List; }

private:
    friend class TextureLoadJobListClass;

    // Unlocks the levels and drops the Direct3D texture.
    void Drop_D3D_Texture();
    // Creates the managed texture of the job's size, format and level count.
    bool Create_D3D_Texture();

    TextureLoadJobClass* Next = nullptr;
    TextureLoadJobClass* Prev = nullptr;
    TextureLoadJobListClass* List = nullptr;
    TextureClass* Texture = nullptr;
    IDirect3DTexture8* D3DTexture = nullptr;
    TextureFormatType Format = TF_UNKNOWN;
    int Width = 0;
    int Height = 0;
    int MipCount = 0;
    int Reduction = 0;
    Float3Class HSVShift{0.0f, 0.0f, 0.0f};
    // The texture's full path, else its name, and whether it may load compressed: copied so
    // that the loader thread never reads the texture.
    std::string FileName;
    bool AllowCompression = false;
    uint8_t* LevelBits[MAX_LEVELS] = {};
    int LevelPitches[MAX_LEVELS] = {};
    int LockedLevels = 0;
    int Type = TYPE_FULL;
    int Priority = PRIORITY_BACKGROUND;
    std::atomic<int> State{STATE_NEW};
};

// An intrusive doubly linked list of jobs; a job is in one list at most. Not locked: the loader
// guards each list with its own lock. The size is readable without the lock.
class TextureLoadJobListClass {
public:
    TextureLoadJobListClass() = default;
    TextureLoadJobListClass(const TextureLoadJobListClass&) = delete;
    TextureLoadJobListClass& operator=(const TextureLoadJobListClass&) = delete;

    bool Is_Empty() const { return Count.load(std::memory_order_acquire) == 0; }
    int Get_Count() const { return Count.load(std::memory_order_acquire); }
    TextureLoadJobClass* Peek_Head() const { return Head; }
    void Push_Head(TextureLoadJobClass* job);
    void Push_Tail(TextureLoadJobClass* job);
    // Null when empty.
    TextureLoadJobClass* Pop_Head();
    // Nothing when the job is in another list.
    void Remove(TextureLoadJobClass* job);

private:
    TextureLoadJobClass* Head = nullptr;
    TextureLoadJobClass* Tail = nullptr;
    std::atomic<int> Count{0};
};
