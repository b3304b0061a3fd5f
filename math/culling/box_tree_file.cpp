// The box tree's chunks: a version chunk, then one chunk per node in preorder; and the object
// link chunk that records an object's node index.

#include "math/culling/box_tree_culler.h"

#include "bytes/byte_order.h"
#include "math/culling/box_tree_walk.h"
#include "math/culling/culler_links.h"

using namespace ByteOrder;

namespace {

// 28 bytes: three centre floats (12), three extent floats (12), and a 4-byte child-flags word.
constexpr uint32_t NODE_RECORD_SIZE = 28;
// Micro chunk ids inside CHUNK_NODE_RECORD: 0 is the 28-byte record, 1 is the 4-byte user data.
constexpr uint8_t MICRO_NODE_RECORD = 0;
constexpr uint8_t MICRO_USER_DATA = 1;
// Child-presence bits in the record's flags word. The reader creates children only for set bits.
constexpr uint32_t FLAG_FRONT = 1;
constexpr uint32_t FLAG_BACK = 2;

TreeNodeEntryClass* Tree_Link(const Cullable* obj) {
    return static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link());
}

// Nesting: CHUNK_NODE holds CHUNK_NODE_RECORD, which holds micro chunks 0 and 1, followed by
// CHUNK_NODE_DATA with the hook's payload. The && chain stops at the first failed write.
bool Write_Node(BoxTreeCullerClass& tree, ChunkWriterClass& writer, BoxTreeNodeStruct* node) {
    uint8_t record[NODE_RECORD_SIZE];
    for (int k = 0; k < 3; ++k) {
        Put_Float(record + 4 * k, node->Box.Center[k]);
        Put_Float(record + 12 + 4 * k, node->Box.Extent[k]);
    }
    Put_U32(record + 24,
            (node->Front != nullptr ? FLAG_FRONT : 0u) | (node->Back != nullptr ? FLAG_BACK : 0u));
    uint8_t user[4];
    Put_U32(user, node->UserData);
    bool ok = writer.Start_Chunk(BoxTreeCullerClass::CHUNK_NODE) &&
              writer.Start_Chunk(BoxTreeCullerClass::CHUNK_NODE_RECORD) &&
              writer.Start_Micro_Chunk(MICRO_NODE_RECORD) &&
              writer.Write(record, NODE_RECORD_SIZE) == NODE_RECORD_SIZE &&
              writer.Finish_Micro_Chunk() && writer.Start_Micro_Chunk(MICRO_USER_DATA) &&
              writer.Write(user, 4) == 4 && writer.Finish_Micro_Chunk() && writer.Finish_Chunk() &&
              writer.Start_Chunk(BoxTreeCullerClass::CHUNK_NODE_DATA);
    if (!ok) {
        return false;
    }
    tree.Save_Node_Data(node, writer);
    // These two Finish_Chunk calls close CHUNK_NODE_DATA and then CHUNK_NODE.
    return writer.Finish_Chunk() && writer.Finish_Chunk();
}

// Reads one node chunk into node; false when there is none. The flags say which children follow.
bool Read_Node(BoxTreeCullerClass& tree, ChunkReaderClass& reader, BoxTreeNodeStruct* node,
               uint32_t& flags) {
    // The record starts zeroed, so a node with no readable record loads a zero box and flags 0,
    // meaning no children follow. The second inner chunk goes to Load_Node_Data whatever its id.
    if (!reader.Enter_Chunk()) {
        return false;
    }
    uint8_t record[NODE_RECORD_SIZE] = {};
    if (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == BoxTreeCullerClass::CHUNK_NODE_RECORD_OLD) {
            // Old-format record: the 28 bytes sit directly in the chunk, with no micro chunks and
            // no user data.
            reader.Read(record, NODE_RECORD_SIZE);
        } else if (reader.Get_Chunk_Id() == BoxTreeCullerClass::CHUNK_NODE_RECORD) {
            while (reader.Enter_Micro_Chunk()) {
                if (reader.Get_Micro_Chunk_Id() == MICRO_NODE_RECORD) {
                    reader.Read(record, NODE_RECORD_SIZE);
                } else if (reader.Get_Micro_Chunk_Id() == MICRO_USER_DATA) {
                    uint8_t user[4];
                    if (reader.Read(user, 4) == 4) {
                        node->UserData = Get_U32(user);
                    }
                }
                reader.Leave_Micro_Chunk();
            }
        }
        reader.Leave_Chunk();
    }
    for (int k = 0; k < 3; ++k) {
        node->Box.Center[k] = Get_Float(record + 4 * k);
        node->Box.Extent[k] = Get_Float(record + 12 + 4 * k);
    }
    flags = Get_U32(record + 24);
    if (reader.Enter_Chunk()) {
        tree.Load_Node_Data(node, reader);
        reader.Leave_Chunk();
    }
    // Leaving the outer chunk skips anything in it that was not read.
    reader.Leave_Chunk();
    return true;
}

// Depth of the child still to be read: the root is depth 1, so its children are queued at 2.
struct PendingNode {
    BoxTreeNodeStruct* Parent;
    bool Front;
    int32_t Depth;
};

} // namespace

// Empty hooks: a subclass overrides them to store per-node data inside CHUNK_NODE_DATA.
void BoxTreeCullerClass::Load_Node_Data(BoxTreeNodeStruct*, ChunkReaderClass&) {}

void BoxTreeCullerClass::Save_Node_Data(BoxTreeNodeStruct*, ChunkWriterClass&) {}

bool BoxTreeCullerClass::Save(ChunkWriterClass& writer) {
    uint8_t version[4];
    Put_U32(version, FILE_VERSION);
    if (!writer.Start_Chunk(CHUNK_VERSION) || writer.Write(version, 4) != 4 ||
        !writer.Finish_Chunk()) {
        return false;
    }
    // Nodes go out in table order, which is preorder with the front subtree first. The table must
    // match the tree's current shape, since each node's flags come from its live child pointers.
    for (int32_t i = 0; i < NodeCount; ++i) {
        if (!Write_Node(*this, writer, NodeTable[i])) {
            return false;
        }
    }
    return true;
}

// Objects are parked in a holder node whose links point at it. Object_Moved can then remove each
// one from the holder and insert it again from the loaded root. This also happens when the load
// fails, in which case they all go to the lone root.
bool BoxTreeCullerClass::Load(ChunkReaderClass& reader) {
    // Objects still filed wait in a holder node and go back in from the root afterwards.
    BoxTreeNodeStruct* holder = BoxTreeNodeStruct::Take_Cleared();
    BoxTreeNodeStruct* root = BoxTreeNodeStruct::Take_Cleared();
    if (holder == nullptr || root == nullptr) {
        BoxTreeNodeStruct::Return(holder);
        BoxTreeNodeStruct::Return(root);
        return false;
    }
    for (int32_t i = 0; i < NodeCount; ++i) {
        BoxTreeNodeStruct* node = NodeTable[i];
        while (node->Objects != nullptr) {
            Cullable* obj = node->Objects;
            TreeNodeEntryClass* link = Tree_Link(obj);
            node->Objects = link->Next;
            link->Node = holder;
            link->Next = holder->Objects;
            holder->Objects = obj;
        }
    }
    Return_Subtree(Root);
    Root = root;

    bool ok = false;
    if (reader.Enter_Chunk()) {
        uint8_t version[4];
        ok = reader.Get_Chunk_Id() == CHUNK_VERSION && reader.Read(version, 4) == 4 &&
             Get_U32(version) == FILE_VERSION;
        reader.Leave_Chunk();
    }
    if (ok) {
        uint32_t flags = 0;
        ok = Read_Node(*this, reader, Root, flags);
        BoxTreeWalk::StackClass<PendingNode> pending;
        // Back is pushed before Front so that Front is read first, matching the order Save writes.
        if (ok && (flags & FLAG_BACK)) {
            ok = pending.Push(PendingNode{Root, false, 2});
        }
        if (ok && (flags & FLAG_FRONT)) {
            ok = pending.Push(PendingNode{Root, true, 2});
        }
        while (ok && !pending.Is_Empty()) {
            const PendingNode item = pending.Pop();
            BoxTreeNodeStruct* node = BoxTreeNodeStruct::Take_Cleared();
            // MAX_LOAD_DEPTH bounds how deep a file may nest nodes before it is refused.
            if (node == nullptr || item.Depth > MAX_LOAD_DEPTH) {
                BoxTreeNodeStruct::Return(node);
                ok = false;
                break;
            }
            node->Parent = item.Parent;
            (item.Front ? item.Parent->Front : item.Parent->Back) = node;
            ok = Read_Node(*this, reader, node, flags);
            if (ok && (flags & FLAG_BACK)) {
                ok = pending.Push(PendingNode{node, false, item.Depth + 1});
            }
            if (ok && (flags & FLAG_FRONT)) {
                ok = pending.Push(PendingNode{node, true, item.Depth + 1});
            }
        }
        if (!ok) {
            // A file whose node chunks end before its flags say is refused whole.
            Return_Subtree(Root);
            Root = BoxTreeNodeStruct::Take_Cleared();
        }
    }
    // Indices are renumbered for the new shape before any object is refiled or any object link is
    // loaded.
    Rebuild_Node_Table();
    Reset_Statistics();
    while (holder->Objects != nullptr) {
        // Each call removes the holder's head and refiles it, with no net change to ObjectCount,
        // so the loop ends when the holder is empty.
        Object_Moved(holder->Objects);
    }
    BoxTreeNodeStruct::Return(holder);
    return ok;
}

bool BoxTreeCullerClass::Save_Object_Link(ChunkWriterClass& writer, Cullable* obj) {
    if (obj == nullptr || obj->Get_Culler() != this || Tree_Link(obj)->Node == nullptr) {
        return false;
    }
    uint8_t index[4];
    // Writes the table index of the node, which matches a later load only if the saved tree has
    // the same shape and numbering.
    Put_U32(index, static_cast<uint32_t>(Tree_Link(obj)->Node->Index));
    return writer.Start_Chunk(CHUNK_OBJECT_LINK) && writer.Write(index, 4) == 4 &&
           writer.Finish_Chunk();
}

int32_t BoxTreeCullerClass::Load_Object_Link(ChunkReaderClass& reader, Cullable* obj) {
    // A missing chunk or a short read leaves -1, so the object is inserted from the root.
    int32_t index = -1;
    if (reader.Enter_Chunk()) {
        uint8_t bytes[4];
        if (reader.Read(bytes, 4) == 4) {
            index = Get_I32(bytes);
        }
        reader.Leave_Chunk();
    }
    if (index < -1 || index >= NodeCount) {
        index = -1;
    }
    // Returns Link_Object's result: the new reference count, or 0 if nothing was linked.
    return Link_Object(obj, index);
}
