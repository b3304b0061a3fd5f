#pragma once
// Base of the culling systems: the gathers every system answers, and the collection list, which
// is threaded through the objects themselves. Gathers only push; callers clear the list first.

#include "math/culling/cullable.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/view_volume.h"
#include "math/vector/float3.h"

#include <cstdint>

class CullerClass {
public:
    CullerClass() : CollectionHead(nullptr) {}
    virtual ~CullerClass() = default;
    CullerClass(const CullerClass&) = delete;
    CullerClass& operator=(const CullerClass&) = delete;

    // Each gather pushes the objects found and returns how many it pushed.
    virtual int32_t Gather_In_View_Volume(const ViewVolumeClass&) { return 0; }
    virtual int32_t Gather_In_Oriented_Box(const OrientedBoxClass&) { return 0; }
    virtual int32_t Gather_In_Box(const CenterBoxClass&) { return 0; }
    virtual int32_t Gather_At_Point(const Float3Class&) { return 0; }
    // Re-files obj after its cull box changed.
    virtual int32_t Object_Moved(Cullable*) { return 0; }

    void Clear_Collected() { CollectionHead = nullptr; }
    void Push_Collected(Cullable* obj) {
        obj->NextCollected = CollectionHead;
        CollectionHead = obj;
    }
    Cullable* First_Collected() const { return CollectionHead; }
    Cullable* Next_Collected(const Cullable* obj) const { return Get_Next_Collected(obj); }
    // For callers that do not hold the culling system.
    static Cullable* Get_Next_Collected(const Cullable* obj) {
        return obj != nullptr ? obj->NextCollected : nullptr;
    }

protected:
    Cullable* CollectionHead;
};

// SIDE_FRONT when the boxes are apart on an axis (touching is not apart), SIDE_BACK when b lies
// within a on all axes (bounds included), else SIDE_SPAN.
int32_t Classify_Box_In_Box(const CenterBoxClass& a, const CenterBoxClass& b);
