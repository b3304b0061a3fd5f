#include "audio/delayed_release.h"

#include "foundation/refcount/ref_counted.h"
#include "foundation/threads/millisecond_clock.h"
#include "foundation/threads/section_lock.h"
#include "mss/mss.h"
#include "win32/runtime/crt.h"
#include "win32/threads/threads.h"

#include <atomic>
#include <mutex>

namespace {

struct ReleaseNode {
    RefCountedClass* Object;
    uint32_t Due;
    ReleaseNode* Next;
    ReleaseNode* Prev;
};

// Never destroyed: objects may be handed over while the process exits.
SectionLockClass& Queue_Lock() {
    static SectionLockClass* lock = new SectionLockClass();
    return *lock;
}
[[maybe_unused]] SectionLockClass& Queue_Lock_At_Start = Queue_Lock();

ReleaseNode* Head = nullptr;
int Count = 0;
std::atomic<bool> Stopped{false};

// The thread and its event; changed by the callers of the service, never by its thread.
std::mutex Thread_Mutex;
HANDLE Thread = nullptr;
HANDLE Event = nullptr;

void Unlink(ReleaseNode* node) {
    if (node->Prev != nullptr) {
        node->Prev->Next = node->Next;
    } else {
        Head = node->Next;
    }
    if (node->Next != nullptr) {
        node->Next->Prev = node->Prev;
    }
    --Count;
}

// Releases a chain taken off the queue. Runs outside the queue lock: a destructor may take the
// sound system's lock, whose holder may be waiting to queue an object.
void Release_Chain(ReleaseNode* chain) {
    while (chain != nullptr) {
        ReleaseNode* next = chain->Next;
        if (chain->Object != nullptr) {
            chain->Object->Release_Ref();
        }
        delete chain;
        chain = next;
    }
}

// Sets the stopped flag and takes every node off the queue.
ReleaseNode* Stop_And_Take_All() {
    SectionLockerClass locker(Queue_Lock());
    Stopped.store(true);
    ReleaseNode* all = Head;
    Head = nullptr;
    Count = 0;
    return all;
}

void Service_Thread(void* argument) {
    HANDLE event = static_cast<HANDLE>(argument);
    for (;;) {
        DWORD wait = static_cast<DWORD>(crt::Rand() % 1000 + 2000);
        if (WaitForSingleObject(event, wait) != WAIT_TIMEOUT) {
            break;
        }
        delayed_release::Run_One_Pass();
    }
    Release_Chain(Stop_And_Take_All());
}

} // namespace

void Start_Release_Thread() {
    std::lock_guard<std::mutex> guard(Thread_Mutex);
    if (Thread != nullptr || Stopped.load()) {
        return;
    }
    Event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (Event == nullptr) {
        return;
    }
    Thread = win32::Begin_Thread(Service_Thread, Event, "Delayed release");
    if (Thread == nullptr) {
        win32::Close_Object_Handle(Event);
        Event = nullptr;
    }
}

void Release_Later(RefCountedClass* object, uint32_t delay_ms) {
    if (Stopped.load()) {
        if (object != nullptr) {
            object->Release_Ref();
        }
        return;
    }
    Start_Release_Thread();
    bool release_now = false;
    {
        SectionLockerClass locker(Queue_Lock());
        if (Stopped.load()) {
            release_now = true;
        } else {
            auto* node = new ReleaseNode{
                object, MillisecondClockClass::Get_Milliseconds() + delay_ms, Head, nullptr};
            if (Head != nullptr) {
                Head->Prev = node;
            }
            Head = node;
            ++Count;
        }
    }
    if (release_now && object != nullptr) {
        object->Release_Ref();
    }
}

void Stop_Release_Thread(uint32_t wait_ms) {
    std::lock_guard<std::mutex> guard(Thread_Mutex);
    if (Thread == nullptr) {
        return;
    }
    SetEvent(Event);
    if (win32::Join_Thread(Thread, wait_ms)) {
        win32::Close_Object_Handle(Thread);
        win32::Close_Object_Handle(Event);
    } else {
        // Still running: it keeps its event and ends on its own.
        win32::Detach_Thread(Thread);
    }
    Thread = nullptr;
    Event = nullptr;
}

void Release_All_Now() {
    Release_Chain(Stop_And_Take_All());
}

namespace delayed_release {

int Run_One_Pass() {
    if (AIL_background() != 0) {
        return 0;
    }
    ReleaseNode* due_chain = nullptr;
    int released = 0;
    {
        SectionLockerClass locker(Queue_Lock());
        uint32_t now = MillisecondClockClass::Get_Milliseconds();
        ReleaseNode* node = Head;
        while (node != nullptr) {
            ReleaseNode* next = node->Next;
            // Compared as a signed difference, so that a due time past the clock's wrap to 0
            // is not taken for one long gone.
            if (static_cast<int32_t>(now - node->Due) >= 0) {
                Unlink(node);
                node->Prev = nullptr;
                node->Next = due_chain;
                due_chain = node;
                ++released;
            }
            node = next;
        }
    }
    Release_Chain(due_chain);
    return released;
}

int Queued_Count() {
    SectionLockerClass locker(Queue_Lock());
    return Count;
}

bool Is_Stopped() {
    return Stopped.load();
}

bool Is_Thread_Running() {
    std::lock_guard<std::mutex> guard(Thread_Mutex);
    return Thread != nullptr && win32::Is_Thread_Active(Thread);
}

void Reset_For_Test() {
    Stop_Release_Thread(10000);
    Release_All_Now();
    Stopped.store(false);
}

} // namespace delayed_release
