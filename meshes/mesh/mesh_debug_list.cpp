/*
 * Keeps one table of meshes, keyed by unique id, for the whole process, plus an enabled flag. Each
 * entry holds a reference to its mesh. The single-id calls and the text report only act after
 * Enable_Mesh_Debug_List has run. The all-mesh calls walk the table whatever the flag says.
 * Release_Mesh_Debug_List drops every reference and swaps in a fresh, empty table.
 */
#include "meshes/mesh/mesh_debug_list.h"

#include "foundation/containers/index_hash_table.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"

#include <cstdio>

namespace {

constexpr int MAX_TEXT_ENTRIES = 21;

struct DebugIdTraits {
    // Mixes the id's higher bits into its low ones: id 1024 hashes to 1024 + 1 + 0 + 32 = 1057.
    static uint32_t Hash(uint32_t id) { return id + (id >> 10) + (id >> 20) + (id >> 5); }
    static bool Equal(uint32_t a, uint32_t b) { return a == b; }
};

using DebugTableType = IndexHashTableClass<uint32_t, Mesh*, DebugIdTraits>;

struct DebugListStruct {
    // The table is replaced, not cleared, by Release_Mesh_Debug_List.
    DebugTableType* Table = new DebugTableType();
    bool Enabled = false;
};

// Never destroyed: its meshes may outlive static destruction order.
DebugListStruct& List() {
    static auto* list = new DebugListStruct();
    return *list;
}

template <typename Visit> void For_Each_Entry(Visit visit) {
    for (IndexHashIteratorClass<DebugTableType> walk(*List().Table); !walk.Is_Done();
         walk.Advance()) {
        visit(walk.Peek_Value());
    }
}

Mesh* Mark(uint32_t id, bool disabled) {
    // While the list is off, no lookup is made and null is returned, even for an id that is in the
    // table.
    if (!List().Enabled) {
        return nullptr;
    }
    Mesh* mesh = List().Table->Find(id);
    if (mesh != nullptr) {
        mesh->Set_Debugger_Disable(disabled);
    }
    return mesh;
}

} // namespace

void Enable_Mesh_Debug_List() {
    List().Enabled = true;
}

bool Is_Mesh_Debug_List_Enabled() {
    return List().Enabled;
}

bool Add_Debug_Mesh(Mesh* mesh) {
    // A reference is added only after the insert succeeds, so a failed insert leaves the mesh's
    // count unchanged.
    if (mesh == nullptr || List().Table->Insert(mesh->Get_Unique_Id(), mesh) < 0) {
        return false;
    }
    mesh->Add_Ref();
    return true;
}

void Get_Mesh_Debug_Text(std::string& text) {
    text.clear();
    if (!List().Enabled) {
        return;
    }
    text = "\n\n\n\n";
    int listed = 0;
    // Stops after MAX_TEXT_ENTRIES lines even when more entries remain.
    for (IndexHashIteratorClass<DebugTableType> walk(*List().Table);
         !walk.Is_Done() && listed < MAX_TEXT_ENTRIES; walk.Advance(), ++listed) {
        const uint32_t id = walk.Peek_Key();
        const Mesh* mesh = walk.Peek_Value();
        const MeshDataClass* model = mesh->Peek_Model();
        char line[160];
        // %5.5u pads the id with zeros to at least five digits, so id 42 prints as 00042. A mesh
        // without a model shows 0 polys and 0 verts.
        std::snprintf(line, sizeof(line), "id: %5.5u mesh: %s %d polys, %d verts%s", id,
                      mesh->Get_Name(), model != nullptr ? model->Get_Polygon_Count() : 0,
                      model != nullptr ? model->Get_Vertex_Count() : 0,
                      mesh->Is_Disabled_By_Debugger() ? " (disabled)\n" : "\n");
        text += line;
    }
}

void Release_Mesh_Debug_List() {
    DebugListStruct& list = List();
    For_Each_Entry([](Mesh* mesh) { mesh->Release_Ref(); });
    // The old table is deleted only after its references are dropped, and an empty one takes its
    // place so later calls still find a table.
    delete list.Table;
    list.Table = new DebugTableType();
}

Mesh* Disable_Debug_Mesh(uint32_t id) {
    return Mark(id, true);
}

Mesh* Enable_Debug_Mesh(uint32_t id) {
    return Mark(id, false);
}

void Disable_All_Debug_Meshes() {
    For_Each_Entry([](Mesh* mesh) { mesh->Set_Debugger_Disable(true); });
}

void Enable_All_Debug_Meshes() {
    For_Each_Entry([](Mesh* mesh) { mesh->Set_Debugger_Disable(false); });
}
