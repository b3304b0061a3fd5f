/*
 * Keeps each node's Owner in step with the list that links it. Add and Unlink set and clear it, a
 * node's destructor uses it to leave its list, and a list's destructor clears it on every node
 * still held.
 */
#include "foundation/containers/intrusive_list.h"

IntrusiveListNodeClass::~IntrusiveListNodeClass() {
    if (Owner != nullptr) {
        Owner->Unlink(this);
    }
}

IntrusiveListClass::~IntrusiveListClass() {
    // Head to tail; a node's next is read before its owner is cleared.
    for (IntrusiveListNodeClass* node = Head; node != nullptr;) {
        IntrusiveListNodeClass* next = node->Next;
        node->Owner = nullptr;
        node = next;
    }
    Head = nullptr;
    Tail = nullptr;
}

void IntrusiveListClass::Add(IntrusiveListNodeClass* object) {
    if (object->Owner != nullptr) {
        object->Owner->Unlink(object);
    }
    object->Owner = this;
    object->Previous = Tail;
    object->Next = nullptr;
    if (Tail != nullptr) {
        Tail->Next = object;
    } else {
        Head = object;
    }
    Tail = object;
}

void IntrusiveListClass::Unlink(IntrusiveListNodeClass* object) {
    if (object->Owner == nullptr) {
        return;
    }
    if (object->Owner != this) {
        // The call goes to the real owner, so that list's Head and Tail change rather than this
        // one's.
        object->Owner->Unlink(object);
        return;
    }
    // A lone node takes this branch, and the null new Head clears Tail too.
    if (object == Head) {
        object->Owner = nullptr;
        Head = object->Next;
        if (Head != nullptr) {
            Head->Previous = nullptr;
        } else {
            Tail = nullptr;
        }
    } else if (object == Tail) {
        object->Owner = nullptr;
        Tail = object->Previous;
        if (Tail != nullptr) {
            Tail->Next = nullptr;
        } else {
            Head = nullptr;
        }
    } else {
        // Neither head nor tail, so both neighbours exist.
        object->Previous->Next = object->Next;
        object->Next->Previous = object->Previous;
        object->Owner = nullptr;
    }
}
