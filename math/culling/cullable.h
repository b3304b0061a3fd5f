#pragma once
// Base of every object kept in a culling system: its link to the culling system, the box it is
// filed and tested by, and its place on a collection list.

#include "foundation/refcount/ref_counted.h"
#include "math/shapes/boxes.h"

class CullerClass;
class CullerEntryClass;

class Cullable : public RefCountedClass {
public:
    Cullable();
    ~Cullable() override = default;
    Cullable(const Cullable&) = delete;
    Cullable& operator=(const Cullable&) = delete;

    // Stores the box; unless just_loaded, the holding culling system re-files the object.
    void Set_Cull_Box(const CenterBoxClass& box, bool just_loaded = false);
    const CenterBoxClass& Get_Cull_Box() const { return CullBox; }

    // The culling system holding the object, or null.
    CullerClass* Get_Culler() const;
    // Stores a culling system in the link; nothing without a link.
    void Set_Culler(CullerClass* culler);

    CullerEntryClass* Get_Cull_Link() const { return CullLink; }
    void Set_Cull_Link(CullerEntryClass* link) { CullLink = link; }

protected:
    CullerEntryClass* CullLink;
    CenterBoxClass CullBox;
    Cullable* NextCollected; // read only by the culling system that gathered the object

    friend class CullerClass;
};
