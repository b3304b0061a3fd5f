#pragma once
// Singly linked list of object pointers. Nodes come from one process-wide pool; the list does
// not own its objects (objects are compared by identity). One thread uses a list at a time.

#include "foundation/containers/node_pool.h"

struct ListNodeStruct {
    ListNodeStruct* Next;
    void* Object;
};

// The pool behind every PointerListClass.
class ListNodePoolClass {
public:
    // Registers Free_All_Blocks to run at exit (once; the pool record is zero from load).
    static void Init_Static();
    // See NodePoolClass::Free_All_Blocks; a second call does nothing.
    static void Free_All_Blocks();
    static ListNodeStruct* Allocate_Node();
    static void Release_Node(ListNodeStruct* node);
    static int Get_Free_Count();
    static int Get_Total_Count();
};

template <typename T> class PointerListClass {
public:
    PointerListClass() : Head(nullptr), Tail(nullptr) {}
    virtual ~PointerListClass() { Remove_All(); }
    PointerListClass(const PointerListClass&) = delete;
    PointerListClass& operator=(const PointerListClass&) = delete;

    // Puts the other list's objects at the head, in the other's order.
    virtual bool Prepend_List(const PointerListClass& other) {
        if (other.Is_Empty()) {
            return false;
        }
        bool was_empty = Is_Empty();
        // Counted first, so that a list prepended to itself ends.
        int count = other.Count();
        ListNodeStruct* source = other.Head;
        if (!Prepend(Object_Of(source))) {
            return false;
        }
        ListNodeStruct* previous = Head;
        for (int i = 1; i < count; ++i) {
            source = source->Next;
            ListNodeStruct* node = New_Node(Object_Of(source), previous->Next);
            if (node == nullptr) {
                return false;
            }
            previous->Next = node;
            previous = node;
        }
        if (was_empty) {
            Tail = previous;
        }
        return true;
    }

    virtual bool Prepend(T* object) {
        if (object == nullptr) {
            return false;
        }
        ListNodeStruct* node = New_Node(object, Head);
        if (node == nullptr) {
            return false;
        }
        Head = node;
        if (Tail == nullptr) {
            Tail = node;
        }
        return true;
    }

    virtual bool Append_List(const PointerListClass& other) {
        if (other.Is_Empty()) {
            return false;
        }
        // Counted first, so that a list appended to itself ends.
        int count = other.Count();
        ListNodeStruct* source = other.Head;
        for (int i = 0; i < count; ++i) {
            Append(Object_Of(source));
            source = source->Next;
        }
        return true;
    }

    virtual bool Append(T* object) {
        if (object == nullptr) {
            return false;
        }
        ListNodeStruct* node = New_Node(object, nullptr);
        if (node == nullptr) {
            return false;
        }
        if (Tail != nullptr) {
            Tail->Next = node;
        } else {
            Head = node;
        }
        Tail = node;
        return true;
    }

    virtual T* Remove_First() {
        if (Head == nullptr) {
            return nullptr;
        }
        ListNodeStruct* node = Head;
        Head = node->Next;
        if (Head == nullptr) {
            Tail = nullptr;
        }
        T* object = Object_Of(node);
        ListNodePoolClass::Release_Node(node);
        return object;
    }

    // Removes the tail's object through Remove, which takes its first node from the head.
    virtual T* Remove_Last() {
        if (Tail == nullptr) {
            return nullptr;
        }
        T* object = Object_Of(Tail);
        return Remove(object) ? object : nullptr;
    }

    // Removes the first node that holds object.
    virtual bool Remove(T* object) {
        if (object == nullptr || Head == nullptr) {
            return false;
        }
        if (Head->Object == object) {
            return Remove_First() != nullptr;
        }
        ListNodeStruct* previous = Head;
        while (previous->Next != nullptr && previous->Next->Object != object) {
            previous = previous->Next;
        }
        ListNodeStruct* node = previous->Next;
        if (node == nullptr) {
            return false;
        }
        previous->Next = node->Next;
        if (Tail == node) {
            Tail = previous;
        }
        ListNodePoolClass::Release_Node(node);
        return true;
    }

    virtual void Remove_All() {
        while (Head != nullptr) {
            ListNodeStruct* next = Head->Next;
            ListNodePoolClass::Release_Node(Head);
            Head = next;
        }
        Tail = nullptr;
    }

    // Before the first node holding reference; a null reference, an empty list or a reference
    // at the head prepends. False when the reference is not in the list.
    virtual bool Place_Before(T* object, T* reference) {
        if (object == nullptr) {
            return false;
        }
        if (reference == nullptr || Head == nullptr || Head->Object == reference) {
            return Prepend(object);
        }
        ListNodeStruct* previous = Head;
        while (previous->Next != nullptr && previous->Next->Object != reference) {
            previous = previous->Next;
        }
        if (previous->Next == nullptr) {
            return false;
        }
        ListNodeStruct* node = New_Node(object, previous->Next);
        if (node == nullptr) {
            return false;
        }
        previous->Next = node;
        return true;
    }

    // After the first node holding reference; a null reference or an empty list prepends.
    // False when the reference is not in the list.
    virtual bool Place_After(T* object, T* reference) {
        if (object == nullptr) {
            return false;
        }
        if (reference == nullptr || Head == nullptr) {
            return Prepend(object);
        }
        ListNodeStruct* found = Head;
        while (found != nullptr && found->Object != reference) {
            found = found->Next;
        }
        if (found == nullptr) {
            return false;
        }
        if (found == Tail) {
            return Append(object);
        }
        ListNodeStruct* node = New_Node(object, found->Next);
        if (node == nullptr) {
            return false;
        }
        found->Next = node;
        return true;
    }

    virtual bool Is_Empty() const { return Head == nullptr; }

    virtual int Count() const {
        int count = 0;
        for (const ListNodeStruct* node = Head; node != nullptr; node = node->Next) {
            ++count;
        }
        return count;
    }

    // Walking: from Peek_Head_Node through each node's Next; Object_Of reads the object.
    const ListNodeStruct* Peek_Head_Node() const { return Head; }
    const ListNodeStruct* Peek_Tail_Node() const { return Tail; }
    static T* Object_Of(const ListNodeStruct* node) { return static_cast<T*>(node->Object); }

private:
    static ListNodeStruct* New_Node(T* object, ListNodeStruct* next) {
        ListNodeStruct* node = ListNodePoolClass::Allocate_Node();
        if (node != nullptr) {
            node->Next = next;
            node->Object = object;
        }
        return node;
    }

    ListNodeStruct* Head;
    ListNodeStruct* Tail;
};

// Walks a pointer list from the head.
template <typename T> class PointerListIteratorClass {
public:
    explicit PointerListIteratorClass(const PointerListClass<T>& list)
        : Current(list.Peek_Head_Node()) {}
    bool Is_Done() const { return Current == nullptr; }
    void Next() { Current = Current->Next; }
    T* Peek_Obj() const { return PointerListClass<T>::Object_Of(Current); }

private:
    const ListNodeStruct* Current;
};
