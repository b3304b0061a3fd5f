/*
 * Links and unlinks nodes between the list's head and tail sentinels. Because of the sentinels,
 * each member has both neighbours set, so Unlink and Insert_Before never test for the ends.
 */
#include "foundation/ini/double_link_list.h"

DoubleLinkNodeClass::~DoubleLinkNodeClass() {
    Unlink();
}

void DoubleLinkNodeClass::Unlink() {
    if (Is_Member()) {
        Previous->Next = Next;
        Next->Previous = Previous;
    }
    Next = nullptr;
    Previous = nullptr;
}

void DoubleLinkNodeClass::Insert_Before(DoubleLinkNodeClass* node) {
    Unlink();
    Previous = node->Previous;
    Next = node;
    node->Previous->Next = this;
    node->Previous = this;
}

DoubleLinkListClass::DoubleLinkListClass() {
    Head.Next = &Tail;
    Tail.Previous = &Head;
}

// Members are unlinked, not deleted. The sentinels are then cleared so that their own destructors
// see non-members.
DoubleLinkListClass::~DoubleLinkListClass() {
    while (!Is_Empty()) {
        Head.Next->Unlink();
    }
    Head.Next = nullptr;
    Tail.Previous = nullptr;
}
