#pragma once
// Lists in which one object can sit in any number of lists at once. Each membership is one node
// that sits both in the list's ring (around a sentinel embedded in the list) and in the member's
// own chain of nodes, newest first. A member leaves every list when it is destroyed. Lists do not
// own their members. Nodes come from a process-wide pool; lists and members take no lock.

#include <cstdint>

class ListMemberClass;
class ObjectListClass;

struct MultiListNodeStruct {
    MultiListNodeStruct* Previous;    // toward the head; the sentinel for the head node
    MultiListNodeStruct* Next;        // toward the tail; the sentinel for the tail node
    MultiListNodeStruct* Member_Next; // the member's next (older) node
    ListMemberClass* Member;
    ObjectListClass* List;
};

// The pool behind every multi-list node.
class MultiListNodePoolClass {
public:
    static void Init_Static();
    // Frees the blocks once, when no node is in use; a second call does nothing.
    static void Free_All_Blocks();
    static int Get_Free_Count();
    static int Get_Total_Count();
};

class ListMemberClass {
public:
    ListMemberClass() : First_Node(nullptr) {}
    // A copy starts in no list; assignment keeps this member's own lists.
    ListMemberClass(const ListMemberClass&) : First_Node(nullptr) {}
    ListMemberClass& operator=(const ListMemberClass&) { return *this; }
    // Leaves every list; the nodes go back to the pool.
    virtual ~ListMemberClass();

    bool Is_In_Any_List() const { return First_Node != nullptr; }
    const MultiListNodeStruct* Peek_First_Node() const { return First_Node; }

private:
    friend class ObjectListClass;
    MultiListNodeStruct* First_Node;
};

class ObjectListClass {
public:
    ObjectListClass();
    // Removes whatever a derived list left in it, so no member keeps a node of a dead list.
    virtual ~ObjectListClass();
    ObjectListClass(const ObjectListClass&) = delete;
    ObjectListClass& operator=(const ObjectListClass&) = delete;

    // Walks the member's chain, not the list.
    bool Has_Member(const ListMemberClass* member) const;
    int Count() const;
    bool Is_Empty() const { return Sentinel.Next == &Sentinel; }

    // With check, false when the member is already in this list; without, it can be listed
    // twice. False when no node could be had.
    bool Prepend(ListMemberClass* member, bool check);
    bool Append(ListMemberClass* member, bool check);
    // Right after the existing member's newest node in this list; false when it has none.
    bool Place_After(ListMemberClass* member, ListMemberClass* existing, bool check);
    // Removes the member's newest node in this list.
    bool Remove(ListMemberClass* member);
    // Removes the head member's newest node in this list (not necessarily the head node).
    ListMemberClass* Remove_First();

    const MultiListNodeStruct* Peek_Sentinel() const { return &Sentinel; }
    ListMemberClass* Peek_Head() const { return Is_Empty() ? nullptr : Sentinel.Next->Member; }
    ListMemberClass* Peek_Tail() const { return Is_Empty() ? nullptr : Sentinel.Previous->Member; }

private:
    MultiListNodeStruct* Find_Node(const ListMemberClass* member,
                                   MultiListNodeStruct** chain_previous) const;
    MultiListNodeStruct* New_Node(ListMemberClass* member);
    static void Link_After(MultiListNodeStruct* node, MultiListNodeStruct* after);

    MultiListNodeStruct Sentinel;
};

// {list, current node}: starts at the head and is done on reaching the sentinel.
class ObjectListIteratorClass {
public:
    ObjectListIteratorClass() : List(nullptr), Current(nullptr) {}
    explicit ObjectListIteratorClass(const ObjectListClass& list) { Start(list); }

    void Start(const ObjectListClass& list) {
        List = &list;
        Current = list.Peek_Sentinel()->Next;
    }
    bool Is_Done() const { return Current == List->Peek_Sentinel(); }
    void Next() { Current = Current->Next; }
    ListMemberClass* Peek_Obj() const { return Current->Member; }

private:
    const ObjectListClass* List;
    const MultiListNodeStruct* Current;
};

// A list of one member type that empties itself when destroyed.
template <typename T> class TypedObjectListClass : public ObjectListClass {
public:
    ~TypedObjectListClass() override {
        while (ObjectListClass::Remove_First() != nullptr) {
        }
    }
    bool Prepend(T* member, bool check) { return ObjectListClass::Prepend(member, check); }
    bool Append(T* member, bool check) { return ObjectListClass::Append(member, check); }
    bool Place_After(T* member, T* existing, bool check) {
        return ObjectListClass::Place_After(member, existing, check);
    }
    bool Remove(T* member) { return ObjectListClass::Remove(member); }
    bool Has_Member(const T* member) const { return ObjectListClass::Has_Member(member); }
    T* Remove_First() { return static_cast<T*>(ObjectListClass::Remove_First()); }
    T* Peek_Head() const { return static_cast<T*>(ObjectListClass::Peek_Head()); }
    T* Peek_Tail() const { return static_cast<T*>(ObjectListClass::Peek_Tail()); }
};

template <typename T> class TypedObjectListIteratorClass : public ObjectListIteratorClass {
public:
    explicit TypedObjectListIteratorClass(const TypedObjectListClass<T>& list)
        : ObjectListIteratorClass(list) {}
    T* Peek_Obj() const { return static_cast<T*>(ObjectListIteratorClass::Peek_Obj()); }
};
