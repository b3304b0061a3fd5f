// Loading a mesh chunk into a model: the header, the sub-chunk loop, and the material sets
// finished from what the load collected.

#include "bytes/byte_order.h"
#include "engine/ov3d.h"
#include "foundation/chunks/chunk_reader.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/loading/mesh_chunk_loader.h"
#include "meshes/loading/mesh_load_state.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"

#include <cstring>

namespace {

// Skinned meshes older than this version store bone indices one lower; Load_New raises each by one
// after reading.
constexpr uint32_t VERSION_BONE_BASE = 0x30000;
// From this version on, a skin geometry type in Attributes allows N-patches.
constexpr uint32_t VERSION_GEOMETRY_TYPE = 0x40001;
constexpr uint32_t TYPE_MASK = 0x00FF0000;
constexpr uint32_t TYPE_SKIN = 0x00020000;
constexpr uint32_t ATTRIBUTE_NPATCHES = 0x20000000;

} // namespace

// Empties the model with Reset(0, 0, 1), then reads through Load_New with its default spare
// argument.
int32_t MeshDataClass::Load(ChunkReaderClass& reader) {
    Reset(0, 0, 1);
    return Load_New(reader);
}

// Reads the header and sizes the default set, then walks the sub-chunks with a loader that writes
// into the model and a load state. Afterwards it trims the polygon count, raises old bone indices,
// builds a missing box tree and moves the collected materials into the model. Only a failed header
// gives LOAD_ERROR.
int32_t MeshDataClass::Load_New(ChunkReaderClass& reader, JointAllocationClass* spare) {
    uint32_t version = 0;
    uint8_t header[HEADER_SIZE];
    if (Read_Header(reader, version, header, spare) != LOAD_OK) {
        return LOAD_ERROR;
    }
    // The geometry is sized; the material description follows it.
    Default_Set->Reset(Polygon_Count, Vertex_Count, 1);
    // Given the mesh's counts so that a secondary set made later matches the geometry; its
    // destructor releases whatever references it still holds.
    MeshLoadStateClass state(version, Polygon_Count, Vertex_Count);
    state.Attributes = Attributes;
    state.Spare = spare;
    // The header field at offset 48 is how many legacy material chunks Read_Legacy_Materials
    // expects.
    state.Legacy_Count = ByteOrder::Get_U32(header + 48);
    if (state.Version >= VERSION_GEOMETRY_TYPE && (Attributes & TYPE_MASK) == TYPE_SKIN) {
        Flags |= NPATCHES_ALLOWED;
    }
    if ((Attributes & ATTRIBUTE_NPATCHES) != 0) {
        Flags |= NPATCHES_ALLOWED;
    }
    MeshChunkLoaderClass loader(reader, *this, state);
    // Must come before the walk, because Read_Prelit_Chunk reads only the variant chosen here and
    // skips the others.
    loader.Select_Prelit_Variant(OV3D::Get_Prelit_Mode());
    Triangles_Read = 0;
    // A format error ends the reading; the model keeps what was read.
    loader.Read_Chunks();
    Zero_Unwritten_Geometry();
    // With 100 polygons announced and 80 triangles read, Polygon_Count becomes 80; a larger read
    // count leaves it unchanged.
    if (Triangles_Read < Polygon_Count) {
        Polygon_Count = Triangles_Read;
    }
    // An old skinned mesh without bone indices first gets a zeroed array, so every one of its
    // vertices ends on bone 1.
    if (state.Version < VERSION_BONE_BASE && (Flags & SKINNED) != 0 && Vertex_Count > 0) {
        if (Bone_Indices == nullptr) {
            Bone_Indices = new SharedBoneArrayClass(Vertex_Count);
            std::memset(Bone_Indices->Get_Array(), 0,
                        sizeof(uint16_t) * static_cast<size_t>(Vertex_Count));
        }
        uint16_t* bones = Bone_Indices->Get_Array();
        for (int32_t i = 0; i < Bone_Indices->Get_Count(); ++i) {
            // The cast wraps, so 65535 becomes 0.
            bones[i] = static_cast<uint16_t>(bones[i] + 1);
        }
    }
    if ((Attributes & COLLISION_TYPE_MASK) != 0 && Box_Tree == nullptr) {
        Generate_Box_Tree();
    }
    // Runs while the state still exists; it empties the state's lists so the state's destructor
    // does not release references the model now holds.
    Finish_Material_Sets(state);
    Finish_Load();
    return LOAD_OK;
}

// Merges an alternate set from the default and secondary sets only when a non-empty secondary set
// exists. It then bakes vertex colours in each set and hands the collected materials and non-null
// textures to the material list.
void MeshDataClass::Finish_Material_Sets(MeshLoadStateClass& state) {
    const MeshMaterialSetClass* secondary = state.Peek_Secondary();
    if (secondary != nullptr && !secondary->Is_Empty()) {
        Alternate_Set = new MeshMaterialSetClass();
        Alternate_Set->Merge(*Default_Set, *secondary);
    }
    // Lighting is baked unless the vertex-lit prelit variant was chosen.
    const bool lighting = (Flags & PRELIT_VERTEX_LIT) == 0;
    Default_Set->Bake_Vertex_Colors(lighting);
    if (Alternate_Set != nullptr) {
        Alternate_Set->Bake_Vertex_Colors(lighting);
    }
    Material_List->Reserve(static_cast<int>(state.Materials.size()),
                           static_cast<int>(state.Textures.size()));
    // The state's references move to the list.
    for (TextureClass* texture : state.Textures) {
        if (texture != nullptr) {
            Material_List->Adopt_Texture(texture);
        }
    }
    // Cleared so the state's destructor does not release the adopted references again.
    state.Textures.clear();
    for (LightingMaterialClass* material : state.Materials) {
        Material_List->Adopt_Material(material);
    }
    state.Materials.clear();
}

// Picks the prelit chunk the walk reads and flags the model to match. Without prelit bits nothing
// is read. Otherwise the fallback is kept unless a variant fits: mode 2 tries the mode-2 chunk,
// modes 1 and 2 try the mode-1 chunk, and modes up to 2 try the vertex-lit chunk. Example: mode 2
// with only HAS_MODE_1 and HAS_VERTEX_LIT picks mode 1.
void MeshChunkLoaderClass::Select_Prelit_Variant(uint32_t prelit_mode) {
    constexpr uint32_t PRELIT_BITS = 0x0F000000;
    constexpr uint32_t HAS_VERTEX_LIT = 0x02000000;
    constexpr uint32_t HAS_MODE_1 = 0x04000000;
    constexpr uint32_t HAS_MODE_2 = 0x08000000;
    constexpr uint32_t ATTRIBUTE_MODE_1 = 0x4000;
    const uint32_t a = State.Attributes;
    State.Prelit_Chunk = MeshLoadStateClass::NO_PRELIT_CHUNK;
    if ((a & PRELIT_BITS) == 0) {
        if ((a & ATTRIBUTE_MODE_1) != 0) {
            Model.Flags |= MeshDataClass::PRELIT_MODE_1;
        }
        return;
    }
    State.Prelit_Chunk = CHUNK_PRELIT_FALLBACK;
    // Modes above 2 keep the fallback chunk and set no prelit flag.
    if (prelit_mode > 2) {
        return;
    }
    if (prelit_mode == 2 && (a & HAS_MODE_2) != 0) {
        State.Prelit_Chunk = CHUNK_PRELIT_MODE_2;
        Model.Flags |= MeshDataClass::PRELIT_MODE_2;
    } else if (prelit_mode >= 1 && (a & HAS_MODE_1) != 0) {
        State.Prelit_Chunk = CHUNK_PRELIT_MODE_1;
        Model.Flags |= MeshDataClass::PRELIT_MODE_1;
    } else if ((a & HAS_VERTEX_LIT) != 0) {
        State.Prelit_Chunk = CHUNK_PRELIT_VERTEX_LIT;
        Model.Flags |= MeshDataClass::PRELIT_VERTEX_LIT;
    }
}

namespace {

// Whether a chunk of a mesh or of its prelit variant is read in place when it lies in memory:
// all but those whose readers take the reader.
bool Reads_In_Place(uint32_t id) {
    switch (id) {
    case MeshChunkLoaderClass::CHUNK_USER_TEXT:
    case MeshChunkLoaderClass::CHUNK_BONES:
    case MeshChunkLoaderClass::CHUNK_LEGACY_MATERIALS:
    case MeshChunkLoaderClass::CHUNK_LEGACY_MATERIAL_IDS:
    case MeshChunkLoaderClass::CHUNK_SHADE_INDICES:
    case MeshChunkLoaderClass::CHUNK_PRELIT_FALLBACK:
    case MeshChunkLoaderClass::CHUNK_PRELIT_VERTEX_LIT:
    case MeshChunkLoaderClass::CHUNK_PRELIT_MODE_1:
    case MeshChunkLoaderClass::CHUNK_PRELIT_MODE_2:
    case MeshChunkLoaderClass::CHUNK_BOX_TREE:
        // The handlers for these ids in Read_Chunks read from Reader rather than from the chunk
        // content.
        return false;
    default:
        return true;
    }
}

} // namespace

// Hands each sub-chunk to the handler for its id; any other id goes to Read_Material_Chunk, which
// the prelit variant shares. Load_New ignores the result.
int32_t MeshChunkLoaderClass::Read_Chunks() {
    return Read_Sub_Chunks(ChunkContentClass(Reader), Reads_In_Place,
                           [this](ChunkContentClass& chunk) {
                               const uint32_t id = chunk.Get_Chunk_Id();
                               switch (id) {
                               case CHUNK_VERTICES:
                                   return Model.Read_Vertices(chunk);
                               case CHUNK_NORMALS:
                               case CHUNK_NORMALS_ALT:
                                   return Model.Read_Vertex_Normals(chunk);
                               case CHUNK_TEXCOORDS:
                                   return Read_Top_Level_Coords(chunk);
                               case CHUNK_USER_TEXT:
                                   return Model.Read_User_Text(Reader);
                               case CHUNK_VERTEX_COLORS:
                                   return Read_Vertex_Colors(chunk);
                               case CHUNK_BONES:
                                   return Model.Read_Bone_Indices(Reader);
                               case CHUNK_LEGACY_MATERIALS:
                                   return Read_Legacy_Materials();
                               case CHUNK_TRIANGLES:
                                   return Model.Read_Triangles(chunk);
                               case CHUNK_LEGACY_MATERIAL_IDS:
                                   return Read_Legacy_Material_Ids();
                               case CHUNK_SHADE_INDICES:
                                   return Model.Read_Shade_Indices(Reader);
                               case CHUNK_PRELIT_FALLBACK:
                               case CHUNK_PRELIT_VERTEX_LIT:
                               case CHUNK_PRELIT_MODE_1:
                               case CHUNK_PRELIT_MODE_2:
                                   // Errors inside the variant end only the variant.
                                   Read_Prelit_Chunk(id);
                                   return int32_t{MeshDataClass::LOAD_OK};
                               case CHUNK_BOX_TREE:
                                   // Its result is dropped, so a bad box tree never ends the walk.
                                   Model.Read_Box_Tree(Reader);
                                   return int32_t{MeshDataClass::LOAD_OK};
                               default:
                                   return Read_Material_Chunk(chunk);
                               }
                           });
}

int32_t MeshChunkLoaderClass::Read_Material_Chunk(ChunkContentClass& chunk) {
    switch (chunk.Get_Chunk_Id()) {
    case CHUNK_MATERIAL_INFO:
        return Read_Material_Info(chunk);
    case CHUNK_SHADERS:
        return Read_Shaders(chunk);
    case CHUNK_LIGHTING_MATERIALS:
        return Read_Lighting_Materials(chunk);
    case CHUNK_TEXTURES:
        return Read_Textures(chunk);
    case CHUNK_MATERIAL_PASS:
        return Read_Material_Pass(chunk);
    default:
        return MeshDataClass::LOAD_OK;
    }
}

// Reads only the variant Select_Prelit_Variant chose and skips the other prelit chunks with
// LOAD_OK. Inside the variant only material chunks are read, so any geometry chunks there are
// ignored.
int32_t MeshChunkLoaderClass::Read_Prelit_Chunk(uint32_t id) {
    if (static_cast<int32_t>(id) != State.Prelit_Chunk) {
        return MeshDataClass::LOAD_OK;
    }
    return Read_Sub_Chunks(ChunkContentClass(Reader), Reads_In_Place,
                           [this](ChunkContentClass& chunk) { return Read_Material_Chunk(chunk); });
}
