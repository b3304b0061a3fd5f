/*
 * Loads one texture request in stages that share the job's fields. Init holds a reference to the
 * texture, resets every per-load field and registers the job as the texture's thumbnail or load
 * task. Begin sizes the image, creates the Direct3D texture and locks its levels. Load writes the
 * file's pixels into the locked level pointers, and End unlocks the levels and hands the texture
 * over. The atomic State records the last stage reached, so Process can resume from it.
 * TextureLoadJobListClass links jobs through their own Next, Prev and List fields.
 */
#include "device/textures/texture_load_job.h"

#include "device/images/dds_image_file.h"
#include "device/textures/missing_texture.h"
#include "device/textures/targa_texture_source.h"
#include "device/textures/texture.h"
#include "device/textures/texture_formats.h"
#include "device/textures/texture_loader.h"
#include "device/wrapper/dx8_wrapper.h"

#include <algorithm>

namespace {

// Levels of a chain from the given size down to 4 pixels on the smaller side (1 for a side of
// 4 or less), at most MAX_LEVELS.
int Levels_Down_To_4(int width, int height) {
    // Halves the smaller side until it is 4 or less: for 256 x 64 the smaller side goes 64, 32,
    // 16, 8, 4, giving 5 levels; 4 x 4 or 2 x 16 gives 1.
    int smaller = std::min(width, height);
    int levels = 1;
    while (smaller > 4 && levels < TextureLoadJobClass::MAX_LEVELS) {
        smaller >>= 1;
        ++levels;
    }
    return levels;
}

// Every level down to 1 x 1, at most MAX_LEVELS.
int Full_Chain_Levels(int width, int height) {
    // Halves the larger side down to 1: for 256 x 64 the larger side goes 256 down to 1, giving 9
    // levels; 1 x 1 gives 1.
    int larger = std::max(width, height);
    int levels = 1;
    while (larger > 1 && levels < TextureLoadJobClass::MAX_LEVELS) {
        larger >>= 1;
        ++levels;
    }
    return levels;
}

} // namespace

// ---- TextureLoadJobListClass ------------------------------------------------------------------

void TextureLoadJobListClass::Push_Head(TextureLoadJobClass* job) {
    // The job must not already be in a list, since its old neighbours are not unlinked here.
    job->List = this;
    job->Prev = nullptr;
    job->Next = Head;
    if (Head != nullptr) {
        Head->Prev = job;
    } else {
        Tail = job;
    }
    Head = job;
    // The count changes only after the links are written, and it is the only part of the list that
    // may be read without the lock.
    Count.fetch_add(1, std::memory_order_release);
}

void TextureLoadJobListClass::Push_Tail(TextureLoadJobClass* job) {
    job->List = this;
    job->Next = nullptr;
    job->Prev = Tail;
    if (Tail != nullptr) {
        Tail->Next = job;
    } else {
        Head = job;
    }
    Tail = job;
    Count.fetch_add(1, std::memory_order_release);
}

TextureLoadJobClass* TextureLoadJobListClass::Pop_Head() {
    TextureLoadJobClass* job = Head;
    if (job != nullptr) {
        Remove(job);
    }
    return job;
}

// The List check makes a second Remove, or a Remove from the wrong list, do nothing.
void TextureLoadJobListClass::Remove(TextureLoadJobClass* job) {
    if (job->List != this) {
        return;
    }
    (job->Prev != nullptr ? job->Prev->Next : Head) = job->Next;
    (job->Next != nullptr ? job->Next->Prev : Tail) = job->Prev;
    job->Next = nullptr;
    job->Prev = nullptr;
    job->List = nullptr;
    Count.fetch_sub(1, std::memory_order_release);
}

// ---- TextureLoadJobClass ----------------------------------------------------------------------

TextureLoadJobClass::~TextureLoadJobClass() {
    // Unlocks and releases the Direct3D texture before the texture reference and task links are
    // dropped.
    Drop_D3D_Texture();
    Release_Texture();
}

// The new texture is referenced before the old one is released, so re-initialising with the same
// texture never lets its count fall to zero in between.
void TextureLoadJobClass::Init(TextureClass* texture, int type, int priority) {
    if (texture != nullptr) {
        texture->Add_Ref();
    }
    if (Texture != nullptr) {
        Texture->Release_Ref();
    }
    Texture = texture;
    Type = type;
    Priority = priority;
    Set_State(STATE_NEW);
    D3DTexture = nullptr;
    Format = texture != nullptr ? texture->Get_Texture_Format() : TF_UNKNOWN;
    Width = 0;
    Height = 0;
    MipCount = texture != nullptr ? texture->Get_Mip_Count() : 0;
    Reduction = texture != nullptr ? texture->Get_Reduction() : 0;
    HSVShift = texture != nullptr
                   ? Float3Class(texture->Get_Hue_Shift(), texture->Get_Saturation_Shift(),
                                 texture->Get_Value_Shift())
                   : Float3Class(0.0f, 0.0f, 0.0f);
    FileName.clear();
    AllowCompression = false;
    LockedLevels = 0;
    std::fill(std::begin(LevelBits), std::end(LevelBits), nullptr);
    std::fill(std::begin(LevelPitches), std::end(LevelPitches), 0);
    if (texture == nullptr) {
        return;
    }
    // An empty full path falls back to the texture's name.
    FileName = texture->Get_Full_Path()[0] != '\0' ? texture->Get_Full_Path()
                                                   : texture->Get_Texture_Name();
    AllowCompression = texture->Is_Compression_Allowed();
    if (type == TYPE_THUMBNAIL) {
        texture->Set_Thumbnail_Task(this);
    } else {
        texture->Set_Load_Task(this);
    }
}

bool TextureLoadJobClass::Begin() {
    // The Targa path is tried only when compression is not allowed or the compressed begin fails;
    // levels are locked only after a begin succeeds.
    const bool begun = (AllowCompression && Begin_Compressed()) || Begin_Uncompressed();
    if (!begun) {
        return false;
    }
    Lock_Levels();
    Set_State(STATE_BEGUN);
    return true;
}

bool TextureLoadJobClass::Create_D3D_Texture() {
    D3DTexture =
        DX8Wrapper::Create_Texture(Width, Height, Format, MipCount, D3DPOOL_MANAGED, false);
    return D3DTexture != nullptr;
}

// Works only when a DDS file or a DXT thumbnail is found. When fitting the size changes it, the
// first smaller level of the file that already fits is used instead, and Reduction grows so that
// Load_Compressed opens the file at that level. Example: a 2048 x 2048 file with 10 levels on a
// device whose limit is 1024 gives i = 1, 1024 x 1024, Reduction + 1 and 9 levels.
bool TextureLoadJobClass::Begin_Compressed() {
    int width = 0;
    int height = 0;
    int file_levels = 0;
    TextureFormatType file_format = TF_UNKNOWN;
    if (!TextureLoader::Get_Texture_Information(FileName.c_str(), Reduction, width, height,
                                                file_format, file_levels, true)) {
        return false;
    }
    int fixed_width = width;
    int fixed_height = height;
    TextureLoader::Fix_Texture_Size(fixed_width, fixed_height);
    if ((fixed_width != width || fixed_height != height) && file_levels > 1) {
        // Skip levels of the file rather than resize it.
        for (int i = 1; i < file_levels; ++i) {
            // Each tried level is floored at 4 pixels per side.
            int level_width = std::max(4, width >> i);
            int level_height = std::max(4, height >> i);
            const int tried_width = level_width;
            const int tried_height = level_height;
            TextureLoader::Fix_Texture_Size(level_width, level_height);
            if (level_width == tried_width && level_height == tried_height) {
                fixed_width = level_width;
                fixed_height = level_height;
                Reduction += i;
                file_levels -= i;
                break;
            }
        }
    }
    Width = fixed_width;
    Height = fixed_height;
    // The file's format may fall back to one the device takes; Load_Compressed converts to Format
    // while copying.
    Format = Get_Supported_Texture_Format(file_format, AllowCompression);
    int levels = MipCount;
    // A requested count of 0, or one larger than the file holds, takes the file's count. The
    // result is then cut to the chain down to 4 pixels: 9 file levels at 1024 x 1024 stay 9.
    if (levels <= 0 || file_levels < levels) {
        levels = file_levels;
    }
    MipCount = std::clamp(levels, 1, Levels_Down_To_4(Width, Height));
    return Create_D3D_Texture();
}

// Sizes come from a thumbnail or the Targa header. A format the texture asked for wins over the
// file's, and a requested level count of 0 means the full chain down to 1 x 1.
bool TextureLoadJobClass::Begin_Uncompressed() {
    int width = 0;
    int height = 0;
    int file_levels = 0;
    TextureFormatType file_format = TF_UNKNOWN;
    if (!TextureLoader::Get_Texture_Information(FileName.c_str(), Reduction, width, height,
                                                file_format, file_levels, false)) {
        return false;
    }
    TextureLoader::Fix_Texture_Size(width, height);
    Width = width;
    Height = height;
    Format = Get_Supported_Texture_Format(Format != TF_UNKNOWN ? Format : file_format, false);
    const int chain = Full_Chain_Levels(Width, Height);
    MipCount = MipCount <= 0 ? chain : std::min(MipCount, chain);
    return Create_D3D_Texture();
}

void TextureLoadJobClass::Lock_Levels() {
    // MipCount becomes the count the device actually created, at most MAX_LEVELS. A level that
    // fails to lock keeps a null pointer, so Load and Unlock_Levels skip it.
    MipCount = std::min(int(D3DTexture->GetLevelCount()), MAX_LEVELS);
    for (int level = 0; level < MipCount; ++level) {
        D3DLOCKED_RECT locked{};
        const HRESULT result = D3DTexture->LockRect(UINT(level), &locked, nullptr, 0);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
            LevelBits[level] = nullptr;
            LevelPitches[level] = 0;
            continue;
        }
        LevelBits[level] = static_cast<uint8_t*>(locked.pBits);
        LevelPitches[level] = locked.Pitch;
    }
    LockedLevels = MipCount;
}

// Clearing each pointer and LockedLevels makes a second call do nothing, so both End and
// Drop_D3D_Texture may reach it.
void TextureLoadJobClass::Unlock_Levels() {
    for (int level = 0; level < LockedLevels; ++level) {
        if (LevelBits[level] == nullptr) {
            continue;
        }
        const HRESULT result = D3DTexture->UnlockRect(UINT(level));
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
        }
        LevelBits[level] = nullptr;
    }
    LockedLevels = 0;
}

bool TextureLoadJobClass::Load() {
    // The state moves to LOADED whether or not a file filled the levels, so End still hands the
    // texture over.
    const bool loaded = (AllowCompression && Load_Compressed()) || Load_Uncompressed();
    Set_State(STATE_LOADED);
    return loaded;
}

bool TextureLoadJobClass::Load_Compressed() {
    // Reduction may have been raised by Begin_Compressed. Each level's size is the base size
    // shifted by the level and floored at 1.
    DDSImageFileClass file(FileName.c_str(), uint32_t(Reduction));
    if (!file.Is_Valid() || !file.Load()) {
        return false;
    }
    for (int level = 0; level < LockedLevels; ++level) {
        if (LevelBits[level] != nullptr) {
            file.Copy_Level_To_Memory(uint32_t(level), Format,
                                      uint32_t(std::max(1, Width >> level)),
                                      uint32_t(std::max(1, Height >> level)), LevelBits[level],
                                      LevelPitches[level], HSVShift);
        }
    }
    return true;
}

bool TextureLoadJobClass::Load_Uncompressed() {
    // A MipCount of 0 means Lock_Levels found no level to fill.
    if (MipCount == 0) {
        return false;
    }
    TargaTextureSourceClass source;
    if (!source.Load(FileName.c_str())) {
        return false;
    }
    Float3Class shift = HSVShift;
    // A true result from Widen is followed by dropping the shift, so the HSV shift is never
    // applied to the widened source a second time.
    if (source.Widen(uint32_t(Width), uint32_t(Height), shift)) {
        shift = Float3Class(0.0f, 0.0f, 0.0f);
    }
    const Float3Class no_shift(0.0f, 0.0f, 0.0f);
    uint32_t width = uint32_t(Width);
    uint32_t height = uint32_t(Height);
    int level = 0;
    // The HSV shift is applied to level 0 only. After each level the source is halved along with
    // the size.
    for (; level < LockedLevels; ++level) {
        if (LevelBits[level] != nullptr) {
            source.Convert_To(LevelBits[level], width, height, LevelPitches[level], Format, true,
                              level == 0 ? shift : no_shift);
        }
        // Example: for an 8 x 2 source, level 0 is 8 x 2 and level 1 is 4 x 1, and the loop stops
        // with level 1.
        if (width == 1 || height == 1) {
            break;
        }
        width >>= 1;
        height >>= 1;
        source.Halve();
    }
    // A level one pixel wide or high leaves no next level in the source: the rest of the chain is
    // sampled from it, shifted when it is still the file's image.
    const Float3Class& rest_shift = level == 0 ? shift : no_shift;
    // Continuing the example, levels 2 and 3 are written as 2 x 1 and 1 x 1 from the last source,
    // with false instead of true passed to Convert_To.
    for (++level; level < LockedLevels; ++level) {
        width = std::max(1u, width >> 1);
        height = std::max(1u, height >> 1);
        if (LevelBits[level] != nullptr) {
            source.Convert_To(LevelBits[level], width, height, LevelPitches[level], Format, false,
                              rest_shift);
        }
    }
    return true;
}

void TextureLoadJobClass::End() {
    // Levels must be unlocked before Apply_Texture gives away and releases the Direct3D texture.
    Unlock_Levels();
    Apply_Texture(true);
    Set_State(STATE_APPLIED);
}

// After the hand-over the job's own reference is released and D3DTexture is nulled, so a later
// Drop_D3D_Texture does nothing.
void TextureLoadJobClass::Apply_Texture(bool mark_initialized) {
    if (Texture != nullptr) {
        Texture->Replace_D3D_Texture(D3DTexture, mark_initialized, false);
        // The texture keeps the full image's size: its next reduction is taken from it.
        if (mark_initialized && D3DTexture != nullptr && Reduction > 0) {
            // Example: a 256 x 128 load at reduction 2 records 1024 x 512.
            Texture->Set_Size(Width << Reduction, Height << Reduction);
        }
    }
    if (D3DTexture != nullptr) {
        D3DTexture->Release();
        D3DTexture = nullptr;
    }
}

// Without a placeholder surface the texture is only marked initialized.
void TextureLoadJobClass::Apply_Missing_Texture() {
    Drop_D3D_Texture();
    if (Texture != nullptr) {
        if (MissingTexture::Peek() != nullptr) {
            Texture->Replace_D3D_Texture(MissingTexture::Peek(), true, false);
        } else {
            Texture->Set_Initialized(true);
        }
    }
    Set_State(STATE_APPLIED);
}

// Each back-link is cleared only while it still names this job, so a texture that was given a
// newer job keeps that job.
void TextureLoadJobClass::Release_Texture() {
    if (Texture == nullptr) {
        return;
    }
    if (Texture->Peek_Load_Task() == this) {
        Texture->Set_Load_Task(nullptr);
    }
    if (Texture->Peek_Thumbnail_Task() == this) {
        Texture->Set_Thumbnail_Task(nullptr);
    }
    Texture->Release_Ref();
    Texture = nullptr;
}

void TextureLoadJobClass::Process() {
    // Each case falls through to the next stage, so a job resumes from its recorded state; APPLIED
    // and CANCELLED jobs are left alone.
    switch (Get_State()) {
    case STATE_NEW:
        if (!Begin()) {
            Apply_Missing_Texture();
            return;
        }
        [[fallthrough]];
    case STATE_BEGUN:
        Load();
        [[fallthrough]];
    case STATE_LOADED:
        End();
        return;
    default:
        return;
    }
}

// The texture reference and task links stay until Release_Texture or the destructor.
void TextureLoadJobClass::Abandon() {
    Drop_D3D_Texture();
    Set_State(STATE_APPLIED);
}

void TextureLoadJobClass::Drop_D3D_Texture() {
    if (D3DTexture == nullptr) {
        return;
    }
    // Levels locked in Begin must be unlocked before the release.
    Unlock_Levels();
    D3DTexture->Release();
    D3DTexture = nullptr;
}
