#pragma once
// The dazzles to draw this frame, one chain per dazzle type.

#include <cstdint>

class CameraObjClass;
class Dazzle;

class DazzleVisibleListClass {
public:
    // One chain for each dazzle type that exists now.
    DazzleVisibleListClass();
    // Releases every chain.
    virtual ~DazzleVisibleListClass();
    DazzleVisibleListClass(const DazzleVisibleListClass&) = delete;
    DazzleVisibleListClass& operator=(const DazzleVisibleListClass&) = delete;

    // Dazzles in the chain of a type (0 for a type the list has no chain for).
    virtual int Get_Chain_Count(uint32_t type_index) const;
    // Unlinks the chain's dazzles and drops the list's references to them.
    virtual void Release_Chain(uint32_t type_index);

    // Draws every listed dazzle through the camera, then empties the list; nothing for null.
    void Render(CameraObjClass* camera);

    int Get_Type_Count() const { return HeadCount; }

private:
    friend class Dazzle;

    Dazzle** Heads = nullptr;
    int HeadCount = 0;
};
