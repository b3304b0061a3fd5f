#pragma once
// Doubly linked list whose nodes are the listed objects themselves: an object derives from
// IntrusiveListNodeClass, which puts next, previous and owner first in the object. Takes no
// lock.

class IntrusiveListClass;

class IntrusiveListNodeClass {
public:
    IntrusiveListNodeClass() = default;
    // A copy is in no list.
    IntrusiveListNodeClass(const IntrusiveListNodeClass&) {}
    IntrusiveListNodeClass& operator=(const IntrusiveListNodeClass&) { return *this; }
    // An object leaves its list when it is destroyed.
    ~IntrusiveListNodeClass();

    IntrusiveListNodeClass* Peek_Next() const { return Next; }
    IntrusiveListNodeClass* Peek_Previous() const { return Previous; }
    IntrusiveListClass* Peek_Owner() const { return Owner; }

private:
    friend class IntrusiveListClass;
    IntrusiveListNodeClass* Next = nullptr;
    IntrusiveListNodeClass* Previous = nullptr;
    IntrusiveListClass* Owner = nullptr;
};

class IntrusiveListClass {
public:
    IntrusiveListClass() = default;
    // Objects still listed are let go (their owner becomes null); none is destroyed.
    virtual ~IntrusiveListClass();
    IntrusiveListClass(const IntrusiveListClass&) = delete;
    IntrusiveListClass& operator=(const IntrusiveListClass&) = delete;

    // Links the object after the tail; an object in another list leaves that one first.
    void Add(IntrusiveListNodeClass* object);
    // Nothing when the object is in no list. The object's own next and previous stay as
    // they were.
    void Unlink(IntrusiveListNodeClass* object);

    IntrusiveListNodeClass* Peek_Head() const { return Head; }
    IntrusiveListNodeClass* Peek_Tail() const { return Tail; }
    bool Is_Empty() const { return Head == nullptr; }

private:
    IntrusiveListNodeClass* Head = nullptr;
    IntrusiveListNodeClass* Tail = nullptr;
};
