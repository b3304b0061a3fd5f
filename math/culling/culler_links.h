#pragma once
// The links by which a culling system holds its objects. Tree and grid links come from two
// process-wide pools (blocks of 256, kept until the process ends); deleting a link puts it back.

#include <cstddef>
#include <cstdint>

class Cullable;
class CullerClass;
struct BoxTreeNodeStruct;

class CullerEntryClass {
public:
    explicit CullerEntryClass(CullerClass* culler) : Culler(culler) {}
    virtual ~CullerEntryClass() = default;
    CullerEntryClass(const CullerEntryClass&) = delete;
    CullerEntryClass& operator=(const CullerEntryClass&) = delete;

    CullerClass* Culler; // null once the object is being removed
};

class TreeNodeEntryClass : public CullerEntryClass {
public:
    explicit TreeNodeEntryClass(CullerClass* culler)
        : CullerEntryClass(culler), Node(nullptr), Next(nullptr) {}

    // From the tree-link pool; null when no block could be allocated.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* entry);

    static int32_t Get_Pool_Free_Count();
    static int32_t Get_Pool_Total_Count();

    BoxTreeNodeStruct* Node; // null while not filed
    Cullable* Next;          // next object of the same node
};

class GridCellEntryClass : public CullerEntryClass {
public:
    explicit GridCellEntryClass(CullerClass* culler)
        : CullerEntryClass(culler), Cell(-1), Prev(nullptr), Next(nullptr) {}

    // From the grid-link pool; null when no block could be allocated.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* entry);

    static int32_t Get_Pool_Free_Count();
    static int32_t Get_Pool_Total_Count();

    int32_t Cell; // -1: the overflow list
    Cullable* Prev;
    Cullable* Next;
};
