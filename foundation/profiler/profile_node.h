#pragma once
// One node of the live profile tree: a labelled section with its call count and the seconds
// spent in it. Nodes compare labels by pointer; the id is the number of the label's text.

#include "foundation/strings/pooled_string.h"

#include <cstdint>

class FileClass;

class ProfileNodeClass {
public:
    // The id comes from the profiler's label table by the label's text (null counts as "").
    ProfileNodeClass(const char* label, ProfileNodeClass* parent);
    // A node without a label and with the given id.
    ProfileNodeClass(int32_t id, ProfileNodeClass* parent);
    ~ProfileNodeClass() = default;
    ProfileNodeClass(const ProfileNodeClass&) = delete;
    ProfileNodeClass& operator=(const ProfileNodeClass&) = delete;

    // The child with this label pointer, made at the head of the child list when missing.
    ProfileNodeClass* Add_Child(const char* label);

    // Counts an entry; the outermost one notes the time stamp.
    void Enter();
    // Ends an entry; the outermost one adds its time when the call count is not 0. True when
    // no entry is in progress any more. A leave without an entry changes nothing.
    bool Leave();

    // Zeroes call count and total of this node, its siblings and all their descendants.
    void Clear_Counts();
    // Deep copy of this node, its children and its siblings, hung under parent.
    ProfileNodeClass* Clone(ProfileNodeClass* parent) const;
    // Deletes all children and siblings (and theirs); this node stays.
    void Delete_Subtree();

    // "%s\t%d\t%f\r\n" per node with a non-zero total, after depth tabs; children one deeper.
    void Print_Tree(FileClass* file, int depth) const;
    // Appends "id count ms;" per node with a non-zero total, children in braces.
    void Write_Compact(PooledStringClass& text, int depth) const;

    const char* Get_Label() const { return Label; }
    int32_t Get_Call_Count() const { return CallCount; }
    void Set_Call_Count(int32_t count) { CallCount = count; }
    float Get_Total() const { return Total; }
    void Set_Total(float total) { Total = total; }
    uint64_t Get_Start_Tick() const { return StartTick; }
    int32_t Get_Depth() const { return Depth; }
    int32_t Get_Id() const { return Id; }
    ProfileNodeClass* Get_Parent() const { return Parent; }
    ProfileNodeClass* Get_First_Child() const { return FirstChild; }
    ProfileNodeClass* Get_Next_Sibling() const { return NextSibling; }

private:
    const char* Label;
    int32_t CallCount = 0;
    float Total = 0.0f;
    uint64_t StartTick = 0;
    int32_t Depth = 0;
    int32_t Id;
    ProfileNodeClass* Parent;
    ProfileNodeClass* FirstChild = nullptr;
    ProfileNodeClass* NextSibling = nullptr;
};
