#pragma once
// The root of everything the save/load framework handles: an object that may ask for a call
// once a load has finished and every pointer has been repaired.

#include <cstdint>

class PostLoadHookClass {
public:
    PostLoadHookClass() = default;
    virtual ~PostLoadHookClass() = default;
    PostLoadHookClass(const PostLoadHookClass&) : Queued(0) {}
    PostLoadHookClass& operator=(const PostLoadHookClass&) { return *this; }

    virtual void On_Post_Load() {}

    // Set by SaveLoadMgrClass while the object waits in the post-load queue.
    bool Is_Post_Load_Queued() const { return Queued != 0; }
    void Set_Post_Load_Queued(bool queued) { Queued = queued ? 1 : 0; }

private:
    uint8_t Queued = 0;
};
