// The texture loader's jobs: requests, the queues, Update, Flush_Pending and the loader thread.
// Locks are taken in one order: loader lock, transfer lock, one queue lock; a queue lock is held
// for one list operation only.
#include "device/resource_hook_log.h"
#include "device/textures/texture.h"
#include "device/textures/texture_load_job.h"
#include "device/textures/texture_loader.h"
#include "device/textures/texture_table.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/profiler/profiler.h"
#include "foundation/strings/spin_lock.h"
#include "foundation/threads/worker_thread.h"
#include "win32/system/time.h"

namespace {

constexpr DWORD CALLBACK_INTERVAL_MS = 20;
constexpr int LOADER_THREAD_PRIORITY = -4;
constexpr uint32_t LOADER_THREAD_STOP_MS = 3000;

struct LoaderQueues {
    SpinLockClass LoaderLock;
    SpinLockClass TransferLock;
    SpinLockClass ForegroundLock;
    SpinLockClass BackgroundLock;
    // Jobs for the device thread, first in first out.
    TextureLoadJobListClass Foreground;
    // Begun jobs for the loader thread, newest first.
    TextureLoadJobListClass Background;
    // Recycled jobs, under the loader lock.
    TextureLoadJobListClass Free;
};

LoaderQueues& Queues() {
    static LoaderQueues queues;
    return queues;
}

class TextureLoaderThreadClass : public WorkerThreadClass {
public:
    TextureLoaderThreadClass() : WorkerThreadClass("Texture loader thread") {}

protected:
    int Thread_Function() override {
        while (Is_Run_Flag_Set()) {
            TextureLoader::Run_Thread_Pass();
            Pause_One_Millisecond();
        }
        return 0;
    }
};

// Lives until the process ends, so that a thread left running still has its object.
TextureLoaderThreadClass& Loader_Thread() {
    static TextureLoaderThreadClass* const thread = new TextureLoaderThreadClass();
    return *thread;
}

// Under the loader lock.
TextureLoadJobClass* New_Job(TextureClass* texture, int type, int priority) {
    TextureLoadJobClass* job = Queues().Free.Pop_Head();
    if (job == nullptr) {
        job = new TextureLoadJobClass();
    }
    job->Init(texture, type, priority);
    return job;
}

// Under the loader lock; the job is in no queue.
void Recycle(TextureLoadJobClass* job) {
    job->Release_Texture();
    Queues().Free.Push_Head(job);
}

void Push_Foreground(TextureLoadJobClass* job) {
    SpinLockerClass locker(Queues().ForegroundLock);
    Queues().Foreground.Push_Tail(job);
}

void Push_Background(TextureLoadJobClass* job) {
    SpinLockerClass locker(Queues().BackgroundLock);
    Queues().Background.Push_Head(job);
}

void Remove_From_Foreground(TextureLoadJobClass* job) {
    SpinLockerClass locker(Queues().ForegroundLock);
    Queues().Foreground.Remove(job);
}

// Under the transfer lock: the job is then in neither queue, and not with the loader thread.
void Remove_From_Queues(TextureLoadJobClass* job) {
    Remove_From_Foreground(job);
    SpinLockerClass locker(Queues().BackgroundLock);
    Queues().Background.Remove(job);
}

TextureLoadJobClass* Pop_Foreground() {
    SpinLockerClass locker(Queues().ForegroundLock);
    return Queues().Foreground.Pop_Head();
}

bool Queues_Empty() {
    SpinLockerClass locker(Queues().TransferLock);
    return Queues().Foreground.Is_Empty() && Queues().Background.Is_Empty();
}

// A begun full job goes to the loader thread; one that cannot begin gets the placeholder.
void Begin_Or_Placeholder(TextureLoadJobClass* job) {
    if (job->Begin()) {
        Push_Background(job);
        return;
    }
    job->Apply_Missing_Texture();
    Recycle(job);
}

// The thumbnail preview in place of no texture; the texture stays uninitialised.
void Show_Preview(TextureClass* texture) {
    IDirect3DTexture8* preview = TextureLoader::Load_Thumbnail_Texture(
        texture->Get_Full_Path()[0] != '\0' ? texture->Get_Full_Path()
                                            : texture->Get_Texture_Name(),
        Float3Class(texture->Get_Hue_Shift(), texture->Get_Saturation_Shift(),
                    texture->Get_Value_Shift()));
    texture->Replace_D3D_Texture(preview, false, false);
    if (preview != nullptr) {
        preview->Release();
    }
}

// One job of the foreground queue, on the device thread under the loader lock.
void Serve(TextureLoadJobClass* job) {
    if (job->Get_Type() == TextureLoadJobClass::TYPE_THUMBNAIL) {
        TextureClass* texture = job->Peek_Texture();
        if (job->Get_State() == TextureLoadJobClass::STATE_NEW && texture != nullptr &&
            !texture->Is_Initialized()) {
            Show_Preview(texture);
        }
        Recycle(job);
        return;
    }
    if (job->Get_Priority() == TextureLoadJobClass::PRIORITY_FOREGROUND) {
        job->Process();
        Recycle(job);
        return;
    }
    switch (job->Get_State()) {
    case TextureLoadJobClass::STATE_NEW:
        Begin_Or_Placeholder(job);
        return;
    case TextureLoadJobClass::STATE_LOADED:
        job->End();
        Recycle(job);
        return;
    default:
        job->Process();
        Recycle(job);
        return;
    }
}

// Serves the foreground queue until it is empty, calling the callback as Update describes.
// Called under the loader lock, which the callback runs without: it may draw, and drawing
// requests textures.
void Serve_Foreground_Queue(void (*callback)()) {
    DWORD last_call = timeGetTime();
    while (!Queues().Foreground.Is_Empty()) {
        if (callback != nullptr) {
            const DWORD now = timeGetTime();
            if (now - last_call > CALLBACK_INTERVAL_MS) {
                Queues().LoaderLock.Unlock();
                callback();
                Queues().LoaderLock.Lock();
                last_call = now;
            }
        }
        TextureLoadJobClass* job = Pop_Foreground();
        if (job == nullptr) {
            return;
        }
        Serve(job);
    }
}

// Shut-down: a queued job gives up its Direct3D texture; its texture stays unloaded.
void Drain(TextureLoadJobListClass& list, SpinLockClass& lock) {
    while (true) {
        TextureLoadJobClass* job = nullptr;
        {
            SpinLockerClass locker(lock);
            job = list.Pop_Head();
        }
        if (job == nullptr) {
            return;
        }
        job->Abandon();
        delete job;
    }
}

} // namespace

void TextureLoader::Init() {
    ResourceHookLog::Note("TextureLoader::Init");
    ThumbnailManagerClass::Init();
    if (ThreadEnabled && Loader_Thread().Start()) {
        Loader_Thread().Set_Priority(LOADER_THREAD_PRIORITY);
    }
    Running = true;
}

void TextureLoader::Deinit() {
    ResourceHookLog::Note("TextureLoader::Deinit");
    // The thread ends its pass and stops; no lock is held meanwhile.
    Loader_Thread().Stop(LOADER_THREAD_STOP_MS);
    {
        SpinLockerClass loader(Queues().LoaderLock);
        Drain(Queues().Foreground, Queues().ForegroundLock);
        Drain(Queues().Background, Queues().BackgroundLock);
        while (TextureLoadJobClass* job = Queues().Free.Pop_Head()) {
            delete job;
        }
    }
    ThumbnailManagerClass::Deinit();
    Running = false;
}

bool TextureLoader::Is_Thread_Running() {
    return Loader_Thread().Is_Running();
}

bool TextureLoader::Run_Thread_Pass() {
    LoaderQueues& queues = Queues();
    if (queues.Background.Is_Empty()) {
        return false;
    }
    SpinLockerClass transfer(queues.TransferLock);
    TextureLoadJobClass* job = nullptr;
    {
        SpinLockerClass locker(queues.BackgroundLock);
        job = queues.Background.Pop_Head();
    }
    if (job == nullptr) {
        return false;
    }
    job->Load();
    Push_Foreground(job);
    return true;
}

void TextureLoader::Request_Thumbnail_Loading(TextureClass* texture) {
    if (texture == nullptr) {
        return;
    }
    SpinLockerClass loader(Queues().LoaderLock);
    if (texture->Peek_D3D_Texture() != nullptr) {
        return;
    }
    if (Is_Main_Thread()) {
        Show_Preview(texture);
        if (TextureLoadJobClass* job = texture->Peek_Thumbnail_Task()) {
            Remove_From_Foreground(job);
            Recycle(job);
        }
        return;
    }
    const TextureLoadJobClass* full = texture->Peek_Load_Task();
    if (texture->Peek_Thumbnail_Task() == nullptr &&
        (full == nullptr || full->Get_State() <= TextureLoadJobClass::STATE_BEGUN)) {
        Push_Foreground(New_Job(texture, TextureLoadJobClass::TYPE_THUMBNAIL,
                                TextureLoadJobClass::PRIORITY_BACKGROUND));
    }
}

void TextureLoader::Request_Background_Loading(TextureClass* texture) {
    ProfileScopeClass scope("TextureLoader::Request_Background_Loading()");
    if (texture == nullptr) {
        return;
    }
    SpinLockerClass loader(Queues().LoaderLock);
    if (texture->Is_Initialized() || texture->Peek_Load_Task() != nullptr) {
        return;
    }
    TextureLoadJobClass* job =
        New_Job(texture, TextureLoadJobClass::TYPE_FULL, TextureLoadJobClass::PRIORITY_BACKGROUND);
    if (!Is_Main_Thread()) {
        Push_Foreground(job);
        return;
    }
    Begin_Or_Placeholder(job);
}

void TextureLoader::Request_Foreground_Loading(TextureClass* texture) {
    ProfileScopeClass scope("TextureLoader::Request_Foreground_Loading()");
    if (texture == nullptr) {
        return;
    }
    SpinLockerClass loader(Queues().LoaderLock);
    if (texture->Is_Initialized()) {
        return;
    }
    TextureLoadJobClass* thumbnail = texture->Peek_Thumbnail_Task();
    TextureLoadJobClass* full = texture->Peek_Load_Task();
    if (Is_Main_Thread()) {
        if (thumbnail != nullptr) {
            Remove_From_Foreground(thumbnail);
            Recycle(thumbnail);
        }
        if (full != nullptr) {
            // A job with the loader thread is finished there first.
            SpinLockerClass transfer(Queues().TransferLock);
            Remove_From_Queues(full);
        } else {
            full = New_Job(texture, TextureLoadJobClass::TYPE_FULL,
                           TextureLoadJobClass::PRIORITY_FOREGROUND);
        }
        full->Process();
        Recycle(full);
        return;
    }
    SpinLockerClass transfer(Queues().TransferLock);
    if (thumbnail != nullptr) {
        thumbnail->Set_State(TextureLoadJobClass::STATE_CANCELLED);
    }
    if (full == nullptr) {
        Push_Foreground(New_Job(texture, TextureLoadJobClass::TYPE_FULL,
                                TextureLoadJobClass::PRIORITY_FOREGROUND));
        return;
    }
    if (full->Peek_List() == &Queues().Background) {
        {
            SpinLockerClass locker(Queues().BackgroundLock);
            Queues().Background.Remove(full);
        }
        Push_Foreground(full);
    }
    full->Set_Priority(TextureLoadJobClass::PRIORITY_FOREGROUND);
}

void TextureLoader::Update(void (*callback)()) {
    if (Suspended) {
        return;
    }
    SpinLockerClass loader(Queues().LoaderLock);
    Serve_Foreground_Queue(callback);
    Release_Idle_Textures(0);
}

void TextureLoader::Flush_Pending() {
    SpinLockerClass loader(Queues().LoaderLock);
    while (!Queues_Empty()) {
        if (!Suspended) {
            // Without the loader thread its passes run here.
            if (!Loader_Thread().Is_Running()) {
                Run_Thread_Pass();
            }
            Serve_Foreground_Queue(nullptr);
            Release_Idle_Textures(0);
        }
        Pause_One_Millisecond();
    }
}

int TextureLoader::Get_Foreground_Queue_Count() {
    return Queues().Foreground.Get_Count();
}

int TextureLoader::Get_Background_Queue_Count() {
    return Queues().Background.Get_Count();
}

int TextureLoader::Get_Free_Job_Count() {
    return Queues().Free.Get_Count();
}
