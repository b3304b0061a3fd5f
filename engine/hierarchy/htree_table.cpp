/*
 * Holds up to MAX_TREES trees in an owned array, in the order they were entered, plus a hash from
 * each lower-cased name to its array index. Load_Tree and Add_Tree both finish in Add_Tree, which
 * deletes any tree it turns away, so a caller never keeps a refused tree. Name lookups lower-case
 * the key, so names match regardless of case. Reset deletes the trees and starts a fresh hash, so
 * indices restart at 0.
 */
#include "engine/hierarchy/htree_table.h"

#include "engine/hierarchy/htree.h"
#include "win32/runtime/crt.h"

#include <new>

namespace {

PooledStringClass Lower_Name(const char* name) {
    // A null name becomes an empty string, and the buffer is then lower-cased in place.
    PooledStringClass lower(name != nullptr ? name : "");
    for (char* c = lower.Peek_Buffer(); *c != '\0'; ++c) {
        *c = crt::To_Lower(*c);
    }
    return lower;
}

} // namespace

HTreeTableClass::HTreeTableClass() : Trees(new HTree*[MAX_TREES]()), Names(new NameTableType) {}

HTreeTableClass::~HTreeTableClass() {
    Reset();
    delete Names;
    delete[] Trees;
}

int HTreeTableClass::Load_Tree(ChunkReaderClass& reader) {
    HTree* tree = new (std::nothrow) HTree;
    if (tree == nullptr) {
        return 1;
    }
    if (tree->Load(reader) != 0) {
        delete tree;
        return 1;
    }
    return Add_Tree(tree);
}

int HTreeTableClass::Add_Tree(HTree* tree) {
    if (tree == nullptr) {
        return 1;
    }
    // The table has room for MAX_TREES; a further tree is refused rather than written past it.
    if (Get_Tree(tree->Get_Name()) != nullptr || TreeCount >= MAX_TREES) {
        delete tree;
        return 1;
    }
    if (Names->Insert(Lower_Name(tree->Get_Name()), TreeCount) < 0) {
        delete tree;
        return 1;
    }
    Trees[TreeCount++] = tree;
    return 0;
}

int HTreeTableClass::Get_Tree_Index(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    const int found = Names->Find_Entry(Lower_Name(name));
    // An unknown name gives -1, which Get_Tree(int) turns into null.
    return found >= 0 ? Names->Peek_Entry(found).Value : -1;
}

HTree* HTreeTableClass::Get_Tree(const char* name) const {
    return Get_Tree(Get_Tree_Index(name));
}

HTree* HTreeTableClass::Get_Tree(int index) const {
    return index >= 0 && index < TreeCount ? Trees[index] : nullptr;
}

void HTreeTableClass::Reset() {
    for (int i = 0; i < TreeCount; ++i) {
        delete Trees[i];
        Trees[i] = nullptr;
    }
    TreeCount = 0;
    delete Names;
    Names = new NameTableType;
}
