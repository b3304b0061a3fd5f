#pragma once
// Intrusive doubly linked list with head and tail sentinels. A node is a member when both its
// next and previous are set.

class DoubleLinkNodeClass {
public:
    DoubleLinkNodeClass() = default;
    DoubleLinkNodeClass(const DoubleLinkNodeClass&) = delete;
    DoubleLinkNodeClass& operator=(const DoubleLinkNodeClass&) = delete;
    // Unlinks the node when it is a member.
    virtual ~DoubleLinkNodeClass();

    bool Is_Member() const { return Next != nullptr && Previous != nullptr; }
    void Unlink();
    // Links this node in front of node (which may be the tail sentinel).
    void Insert_Before(DoubleLinkNodeClass* node);
    // The next member, or null at the end of the list.
    DoubleLinkNodeClass* Next_Member() const {
        return (Next != nullptr && Next->Next != nullptr) ? Next : nullptr;
    }

private:
    friend class DoubleLinkListClass;
    DoubleLinkNodeClass* Next = nullptr;
    DoubleLinkNodeClass* Previous = nullptr;
};

class DoubleLinkListClass {
public:
    DoubleLinkListClass();
    DoubleLinkListClass(const DoubleLinkListClass&) = delete;
    DoubleLinkListClass& operator=(const DoubleLinkListClass&) = delete;
    // Unlinks the remaining members without deleting them.
    virtual ~DoubleLinkListClass();

    bool Is_Empty() const { return Head.Next == &Tail; }
    void Add_Tail(DoubleLinkNodeClass* node) { node->Insert_Before(&Tail); }
    // The first member, or null.
    DoubleLinkNodeClass* First() const { return Is_Empty() ? nullptr : Head.Next; }

private:
    DoubleLinkNodeClass Head;
    DoubleLinkNodeClass Tail;
};
