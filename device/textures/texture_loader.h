#pragma once
// The texture loader: gives textures loaded by name their pixels. Direct3D is called on the
// device thread only: it makes each texture and locks its levels, the loader thread fills them
// from the DDS or Targa file, and Update (once a frame) unlocks them and hands the texture over.
// Requests may come from any thread; those from other threads are queued for Update.

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "math/vector/float3.h"

class TextureClass;
class TextureLoadJobClass;

class TextureLoader {
public:
    // Started with the device, stopped with its release. Jobs still queued at Deinit are
    // drained: their textures go back to unloaded.
    static void Init();
    static void Deinit();
    static bool Is_Running() { return Running; }
    // True on the thread that initialised the device layer.
    static bool Is_Main_Thread();

    // Whether Init starts the loader thread; tests that want a deterministic loader turn it off
    // and run the thread's passes themselves.
    static void Set_Thread_Enabled(bool on) { ThreadEnabled = on; }
    static bool Is_Thread_Running();
    // One pass of the loader thread on the calling thread: loads the newest background job.
    // True when a job was loaded.
    static bool Run_Thread_Pass();

    // A preview from the thumbnail databases.
    static void Request_Thumbnail_Loading(TextureClass* texture);
    // The full image, by the loader thread.
    static void Request_Background_Loading(TextureClass* texture);
    // The full image now on the device thread; from another thread, in the next Update.
    static void Request_Foreground_Loading(TextureClass* texture);
    // Per frame on the device thread: serves the queued jobs and releases idle textures. The
    // callback, when given, is called before a job once more than 20 ms passed since the start
    // or its last call.
    static void Update(void (*callback)() = nullptr);
    // Returns when no load is pending.
    static void Flush_Pending();
    static void Suspend() { Suspended = true; }
    static void Continue() { Suspended = false; }

    // The preview of a name from the thumbnail databases (caller's reference); the placeholder
    // when there is none.
    static IDirect3DTexture8* Load_Thumbnail_Texture(const char* name, const Float3Class& shift);
    // The whole file in a surface (caller's reference), or null when it cannot be loaded.
    static IDirect3DSurface8* Load_Texture_Now(const char* name, TextureFormatType format,
                                               bool allow_compression);
    // Every level of the DDS file in a new managed texture (caller's reference), or null.
    static IDirect3DTexture8* Load_DDS_Texture_Now(const char* name, int reduction,
                                                   TextureFormatType format);
    // What the thumbnail databases, the DDS file or the Targa file say of the name's image;
    // false when nothing is known.
    static bool Get_Texture_Information(const char* name, int reduction, int& width, int& height,
                                        TextureFormatType& format, int& mip_count,
                                        bool compressed_only);
    // Powers of two within the device's limits and an 8:1 aspect ratio.
    static void Fix_Texture_Size(int& width, int& height);

    // Jobs waiting in the queues and recycled ones (for tests and statistics).
    static int Get_Foreground_Queue_Count();
    static int Get_Background_Queue_Count();
    static int Get_Free_Job_Count();

private:
    static inline bool Running = false;
    static inline bool ThreadEnabled = true;
    static inline bool Suspended = false;
};
