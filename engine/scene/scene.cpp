/*
 * Implements the scene base class. Render sets the fog state and calls Customized_Render between
 * Pre_Render and Post_Render. It calls it once, or twice with a wireframe pass over the shaded
 * pass when an extra-pass mode is set. Save writes the ambient light, polygon mode and fog
 * settings as micro chunks of one scene chunk through ByteOrder. Load reads them back and keeps
 * the current value wherever a micro chunk is missing or has the wrong length.
 */
#include "engine/scene/scene.h"

#include "bytes/byte_order.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/base/engine_settings.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"

namespace {

// Micro chunks of the scene chunk.
constexpr uint8_t MICRO_AMBIENT = 0;
constexpr uint8_t MICRO_POLYGON_MODE = 1;
constexpr uint8_t MICRO_FOG_COLOR = 2;
constexpr uint8_t MICRO_FOG_ENABLE = 3;
constexpr uint8_t MICRO_FOG_START = 4;
constexpr uint8_t MICRO_FOG_END = 5;

// Depth bias set for the wireframe pass only; the shaded pass uses 0.
constexpr int D3DZBIAS_WIREFRAME = 7;

// Direct3D float render states take the float's raw bits in a DWORD.
DWORD Float_Bits(float value) {
    return ByteOrder::Bits_From_Float(value);
}

void Write_Bytes(ChunkWriterClass& writer, uint8_t id, const uint8_t* data, uint32_t size) {
    writer.Start_Micro_Chunk(id);
    writer.Write(data, size);
    writer.Finish_Micro_Chunk();
}

void Write_Float3(ChunkWriterClass& writer, uint8_t id, const Float3Class& value) {
    uint8_t bytes[12];
    ByteOrder::Put_Float(bytes, value.x);
    ByteOrder::Put_Float(bytes + 4, value.y);
    ByteOrder::Put_Float(bytes + 8, value.z);
    Write_Bytes(writer, id, bytes, sizeof bytes);
}

void Write_U32(ChunkWriterClass& writer, uint8_t id, uint32_t value) {
    uint8_t bytes[4];
    ByteOrder::Put_U32(bytes, value);
    Write_Bytes(writer, id, bytes, sizeof bytes);
}

// Reads a whole micro chunk of exactly `size` bytes; false for any other length.
bool Read_Exact(ChunkReaderClass& reader, uint8_t* bytes, uint32_t size) {
    return reader.Get_Micro_Chunk_Length() == size && reader.Read(bytes, size) == size;
}

} // namespace

uint32_t SceneBaseClass::Color_Bytes(const Float3Class& color) {
    // Packs a color into 0x00RRGGBB, truncating each component. For example, (1, 0.5, 0) gives
    // 255<<16 | 127<<8 | 0 = 0xFF7F00. No clamping is done.
    return (uint32_t(color.x * 255.0f) << 16) | (uint32_t(color.y * 255.0f) << 8) |
           uint32_t(color.z * 255.0f);
}

void SceneBaseClass::Add_Render_Object(RenderObjectClass* object) {
    // Only notifies the object, because the base keeps no list.
    object->On_Added_To_Scene(this);
}

void SceneBaseClass::Remove_Render_Object(RenderObjectClass* object) {
    object->On_Removed_From_Scene(this);
}

float SceneBaseClass::Compute_Point_Visibility(RenderContextClass& /*context*/,
                                               const Float3Class& /*point*/) {
    // The base has nothing to test against, so every point counts as fully visible.
    return 1.0f;
}

void SceneBaseClass::Render(RenderContextClass& context) {
    Pre_Render(context);

    ShaderBitsClass::Set_Scene_Fog(FogEnabled, Color_Bytes(FogColor));
    DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGSTART, Float_Bits(FogStart));
    DX8Wrapper::Set_DX8_Render_State(D3DRS_FOGEND, Float_Bits(FogEnd));

    if (ExtraPassMode == EXTRA_PASS_DISABLE) {
        Customized_Render(context);
    } else {
        // The global texturing setting is saved here and restored after the wireframe pass, which
        // draws untextured.
        const bool texturing = EngineSettings::Get().TexturingEnabled;
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ZBIAS, 0);
        Customized_Render(context);
        if (ExtraPassMode == EXTRA_PASS_CLEAR_LINE) {
            // In EXTRA_PASS_CLEAR_LINE mode, a DX8Wrapper::Clear runs between the shaded and
            // wireframe passes.
            DX8Wrapper::Clear(true, false, Float3Class(0.0f, 0.0f, 0.0f), 1.0f, 0);
        }
        EngineSettings::Set_Texturing_Enabled(false);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ZBIAS, D3DZBIAS_WIREFRAME);
        Customized_Render(context);
        EngineSettings::Set_Texturing_Enabled(texturing);
    }

    Post_Render(context);
}

bool SceneBaseClass::Save(ChunkWriterClass& writer) {
    writer.Start_Chunk(SCENE_CHUNK);
    Write_Float3(writer, MICRO_AMBIENT, AmbientLight);
    Write_U32(writer, MICRO_POLYGON_MODE, static_cast<uint32_t>(PolygonMode));
    Write_Float3(writer, MICRO_FOG_COLOR, FogColor);
    // Stored as a single byte, 1 or 0.
    const uint8_t enable = FogEnabled ? 1 : 0;
    Write_Bytes(writer, MICRO_FOG_ENABLE, &enable, 1);
    // The fog distance is written as its float bit pattern through Put_U32, and Load reads it back
    // with Get_Float.
    Write_U32(writer, MICRO_FOG_START, ByteOrder::Bits_From_Float(FogStart));
    Write_U32(writer, MICRO_FOG_END, ByteOrder::Bits_From_Float(FogEnd));
    return writer.Finish_Chunk();
}

bool SceneBaseClass::Load(ChunkReaderClass& reader) {
    // Having no chunk to enter counts as success and leaves every setting as it was.
    if (!reader.Enter_Chunk()) {
        return true;
    }
    // A chunk with another id is skipped whole, and Load still returns true.
    if (reader.Get_Chunk_Id() == SCENE_CHUNK) {
        while (reader.Enter_Micro_Chunk()) {
            // Zeroed for each micro chunk; 12 bytes holds the largest field.
            uint8_t bytes[12] = {};
            switch (reader.Get_Micro_Chunk_Id()) {
            case MICRO_AMBIENT:
                if (Read_Exact(reader, bytes, 12)) {
                    AmbientLight =
                        Float3Class(ByteOrder::Get_Float(bytes), ByteOrder::Get_Float(bytes + 4),
                                    ByteOrder::Get_Float(bytes + 8));
                }
                break;
            case MICRO_POLYGON_MODE:
                if (Read_Exact(reader, bytes, 4)) {
                    PolygonMode = static_cast<PolyRenderType>(ByteOrder::Get_I32(bytes));
                }
                break;
            case MICRO_FOG_COLOR:
                if (Read_Exact(reader, bytes, 12)) {
                    FogColor =
                        Float3Class(ByteOrder::Get_Float(bytes), ByteOrder::Get_Float(bytes + 4),
                                    ByteOrder::Get_Float(bytes + 8));
                }
                break;
            case MICRO_FOG_ENABLE:
                if (Read_Exact(reader, bytes, 1)) {
                    FogEnabled = bytes[0] != 0;
                }
                break;
            case MICRO_FOG_START:
                if (Read_Exact(reader, bytes, 4)) {
                    FogStart = ByteOrder::Get_Float(bytes);
                }
                break;
            case MICRO_FOG_END:
                if (Read_Exact(reader, bytes, 4)) {
                    FogEnd = ByteOrder::Get_Float(bytes);
                }
                break;
            default:
                break;
            }
            reader.Leave_Micro_Chunk();
        }
    }
    // Leave_Chunk runs for every entered chunk, whether or not its id matched.
    reader.Leave_Chunk();
    return true;
}
