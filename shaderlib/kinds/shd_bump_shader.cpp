/*
 * Holds the run-time side that both bump kinds share. A shader copies its definition's colours and
 * ranges when it is built, takes its textures from the asset manager and refers to its kind's
 * programs for its level. For each pass the renderer calls Apply_Pass, which ends in Finish_Apply
 * storing the view-projection in those shared programs. Setup_Mesh reads that product back in
 * Set_Mesh_Constants, so it must follow Apply_Pass of the same pass. Level 3 adds Check_Pass,
 * which picks pass 0 or pass 1 for each mesh and rebuilds the texture projection.
 */
#include "shaderlib/kinds/shd_bump_shader.h"

#include "device/format_codes.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "shaderlib/kinds/shd_bump_definition.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/kinds/shd_vertex_writers.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/programs/shader_registers.h"
#include "shaderlib/shd_library.h"

#include <cstdint>

namespace {

const Float4Class NUMBERS(0.0f, 1.0f, 0.5f, 2.0f);

} // namespace

void ShdBumpProgramsStruct::Release() {
    Vertex[0].Release_Handle();
    Pixel[0].Release_Handle();
    Pixel[1].Release_Handle();
    Vertex[1].Release_Handle();
}

ShdBumpShaderClass::ShdBumpShaderClass(ShdBumpDefinitionClass* definition, int level,
                                       ShdBumpProgramsStruct& programs)
    : ShdShaderClass(definition), Programs(programs), Level(level),
      WithSpecular(definition->Has_Specular()) {
    // The colours keep their definition's x, y and z, with w set to 0 at level 3 and to 1 at
    // levels 1 and 2.
    const float w = level == 3 ? 0.0f : 1.0f;
    Ambient = ShdKindStates::With_W(definition->Ambient, w);
    Diffuse = ShdKindStates::With_W(definition->Diffuse, w);
    Specular = ShdKindStates::With_W(definition->Specular, w);
    // Without specular the half range is zeroed: a Light_Vector_Range of (1, 0) gives Ranges (1,
    // 0, 0, 0).
    const Float2Class half = WithSpecular ? definition->Half_Vector_Range : Float2Class(0, 0);
    Ranges = Float4Class(definition->Light_Vector_Range.x, definition->Light_Vector_Range.y, half.x,
                         half.y);
    Texture = ShdKindStates::Get_Texture(definition->Texture_Name);
    // At level 1 no bump texture is fetched, so BumpTexture stays null.
    if (level > 1) {
        BumpTexture = ShdKindStates::Get_Texture(definition->Bump_Texture_Name);
    }
}

ShdBumpShaderClass::~ShdBumpShaderClass() {
    ShdKindStates::Release_Texture(Texture);
    ShdKindStates::Release_Texture(BumpTexture);
}

int ShdBumpShaderClass::Get_Vertex_Size(int) {
    // Write_Vertices picks its writer by the same level test, so the size and the layout written
    // always agree.
    return Level == 1 ? int(sizeof(ShdTexturedVertexStruct)) : int(sizeof(ShdBumpVertexStruct));
}

bool ShdBumpShaderClass::Uses_Hardware_Vertex_Processing() {
    return ShdLibraryClass::Uses_Hardware_Vertex_Shaders();
}

TextureClass* ShdBumpShaderClass::Peek_Texture(int index) {
    // For example, level 2 with index 1 gives BumpTexture, while level 1 with index 1 gives
    // Texture.
    return index == 0 || Level == 1 ? Texture : BumpTexture;
}

void ShdBumpShaderClass::Write_Vertices(int, void* destination, const ShdVertexSourceStruct& source,
                                        int vertex_count) {
    if (Level == 1) {
        ShdVertexWriters::Write_Textured(destination, source, vertex_count);
    } else {
        ShdVertexWriters::Write_Bump(destination, source, vertex_count);
    }
}

void ShdBumpShaderClass::Begin_Fixed_Apply(int pass) {
    ShdKindStates::Begin_Pass();
    // The switch exists on mixed-processing devices only; the others refuse it.
    if ((DX8Wrapper::Get_Behavior_Flags() & D3DCREATE_MIXED_VERTEXPROCESSING) != 0) {
        // FALSE when hardware vertex shaders were made, so the pass runs on the kind of processing
        // its vertex shaders were created for.
        DX8Wrapper::Set_DX8_Render_State(D3DRS_SOFTWAREVERTEXPROCESSING,
                                         ShdLibraryClass::Uses_Hardware_Vertex_Shaders() ? FALSE
                                                                                         : TRUE);
    }
    // Both stages read texture coordinate set 0, so the base map and the bump map share one set of
    // coordinates.
    DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX, 0);
    DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX, 0);
    // The pass number selects Vertex[pass]; level 1 makes only Vertex[0].
    DX8Wrapper::Set_Vertex_Shader(Programs.Vertex[pass].Peek_Handle());
}

void ShdBumpShaderClass::Finish_Apply() {
    Set_Numbers_Constant();
    Mat44Class view;
    Mat44Class projection;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Get_Transform(D3DTS_PROJECTION, projection);
    // The product is stored in the level's shared programs, so Set_Mesh_Constants can combine it
    // with each mesh's world transform without reading the view and projection again.
    Mat44Class::Multiply(projection, view, Programs.View_Projection);
}

void ShdBumpShaderClass::Set_Numbers_Constant() {
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_NUMBERS, &NUMBERS, 1);
}

void ShdBumpShaderClass::Set_Camera_Constant(RenderContextClass& context) {
    const Mat34Class& camera = context.Camera.Get_Transform();
    // The w column of the camera transform's three rows is its translation, sent as a point with w
    // set to 1.
    const Float4Class position(camera.Row[0].w, camera.Row[1].w, camera.Row[2].w, 1.0f);
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_CAMERA, &position, 1);
}

void ShdBumpShaderClass::Set_Bump_Textures() {
    DX8Wrapper::Set_Texture(0, BumpTexture);
    DX8Wrapper::Set_Texture(1, Texture);
}

void ShdBumpShaderClass::Set_Mesh_Constants(RenderContextClass& context) {
    Mat44Class world;
    DX8Wrapper::Get_Transform(D3DTS_WORLD, world);
    Mat44Class object_to_clip;
    // This depends on the View_Projection stored by this pass's Finish_Apply.
    Mat44Class::Multiply(Programs.View_Projection, world, object_to_clip);
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_OBJECT_TO_CLIP, object_to_clip.Row, 4);
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_OBJECT_TO_WORLD, world.Row, 4);

    // Ambient goes as three floats, while the diffuse and specular colours are converted to four
    // words each by To_Words.
    const float ambient[3] = {Ambient.x, Ambient.y, Ambient.z};
    DWORD diffuse[4];
    ShdKindStates::To_Words(Diffuse, diffuse);
    // Bump Specular passes its own specular colour; Bump Diffuse calls Set_Light_Constants_Default
    // with no specular colour.
    if (WithSpecular) {
        DWORD specular[4];
        ShdKindStates::To_Words(Specular, specular);
        ShdLibraryClass::Set_Light_Constants(context, ambient, diffuse, specular);
    } else {
        ShdLibraryClass::Set_Light_Constants_Default(context, ambient, diffuse);
    }
    if (Level > 1) {
        DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_VECTOR_RANGE, &Ranges, 1);
    }
}

void ShdBumpShaderClass::Light_Vector_Stages(int pass) {
    using ShdKindStates::Set_Alpha_Stage;
    using ShdKindStates::Set_Color_Stage;
    // The bump texel dotted with the vertex diffuse colour; DOTPRODUCT3 puts the result in every
    // channel, so stage 0's alpha passes it on as CURRENT.
    Set_Color_Stage(0, D3DTA_TEXTURE, D3DTOP_DOTPRODUCT3, D3DTA_DIFFUSE);
    Set_Alpha_Stage(0, D3DTA_CURRENT, D3DTOP_SELECTARG1);
    Set_Color_Stage(1, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_SPECULAR);
    // ADDSMOOTH gives a + b - ab, so in pass 0 a dot of 0.5 and a diffuse alpha of 0.5 give 0.75;
    // pass 1 keeps the dot alone.
    Set_Alpha_Stage(1, D3DTA_CURRENT, pass == 0 ? D3DTOP_ADDSMOOTH : D3DTOP_SELECTARG1);
    DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    ShdKindStates::Disable_Stage(2);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHABLENDENABLE, TRUE);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // With SRCALPHA as the source, pass 0 writes colour times alpha over the target (ZERO), and
    // pass 1 adds colour times alpha to it (ONE).
    DX8Wrapper::Set_DX8_Render_State(D3DRS_DESTBLEND, pass == 0 ? D3DBLEND_ZERO : D3DBLEND_ONE);
}

ShdBumpProjectedShaderClass::ShdBumpProjectedShaderClass(ShdBumpDefinitionClass* definition,
                                                         ShdBumpProgramsStruct& programs)
    : ShdBumpShaderClass(definition, 3, programs) {}

bool ShdBumpProjectedShaderClass::Check_Pass(RenderObjectClass* mesh_object,
                                             RenderContextClass& context, int pass) {
    // The batch renderer only draws shader meshes.
    const auto* mesh = static_cast<const ShdMeshClass*>(mesh_object);
    // Exactly one pass returns true for a mesh: pass 0 on this branch, pass 1 below.
    if (mesh == nullptr || !mesh->Is_Override_Ended()) {
        return pass == 0;
    }
    if (pass != 1) {
        return false;
    }
    const auto* depth = static_cast<DepthTextureClass*>(DX8Wrapper::Peek_Depth_Render_Target());
    const Mat44Class* projector = mesh->Peek_Override_Projection();
    // Without a depth target or a projector the last projection stays.
    if (depth != nullptr && projector != nullptr) {
        // TextureProjection is replaced only here; Setup_Mesh's pass 1 sends whatever value it
        // holds, which is the identity if no projection was ever made.
        TextureProjection =
            Make_Texture_Projection(*projector, depth->Get_Width(), depth->Get_Height(),
                                    Get_Depth_Bits(depth->Get_Depth_Format()),
                                    mesh->Get_Transform(), context.Camera.Peek_View_Matrix());
    }
    return true;
}

void ShdBumpProjectedShaderClass::Apply_Pass(int pass, RenderContextClass& context) {
    ShdKindStates::Begin_Pass();
    DX8Wrapper::Set_Vertex_Shader(Programs.Vertex[pass].Peek_Handle());
    Set_Numbers_Constant();
    // At level 3, only Bump Specular sends the camera position.
    if (static_cast<ShdBumpDefinitionClass*>(Get_Definition())->Has_Specular()) {
        Set_Camera_Constant(context);
    }
    // Pixel[0] shades with the normal map, and Pixel[1] draws the projected texture.
    DX8Wrapper::Set_Pixel_Shader(Programs.Pixel[pass].Peek_Handle());
    Finish_Apply();
}

void ShdBumpProjectedShaderClass::Setup_Mesh(int pass, RenderContextClass& context) {
    if (pass == 0) {
        Set_Bump_Textures();
    } else {
        // Pass 1 binds only the base texture, on stage 0, and puts the projection in the four
        // registers starting at SHD_C_TEXTURE_PROJECTION.
        DX8Wrapper::Set_Texture(0, Texture);
        DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_TEXTURE_PROJECTION, TextureProjection.Row, 4);
    }
    Set_Mesh_Constants(context);
}

Mat44Class ShdBumpProjectedShaderClass::Make_Texture_Projection(const Mat44Class& projector,
                                                                int width, int height,
                                                                int depth_bits,
                                                                const Mat34Class& object_to_world,
                                                                const Mat34Class& view) {
    // For example, 24 depth bits give (1 << 24) - 1 = 16777215, while 0, 32 or a negative count
    // give 0xFFFFFFFF; the range test keeps the shift below 32.
    const uint32_t largest =
        depth_bits > 0 && depth_bits < 32 ? (uint32_t(1) << depth_bits) - 1 : 0xFFFFFFFFu;
    // x is scaled by 0.5 and y by -0.5, so y is flipped, and depth by largest; the offsets are 0.5
    // plus half a texel, so a width of 512 gives 0.5 + 0.5/512 = 0.5009765625.
    const Mat44Class scale(
        Float4Class(0.5f, 0.0f, 0.0f, 0.0f), Float4Class(0.0f, -0.5f, 0.0f, 0.0f),
        Float4Class(0.0f, 0.0f, float(largest), 0.0f),
        Float4Class(0.5f + 0.5f / float(width), 0.5f + 0.5f / float(height), 0.0f, 1.0f));
    Mat44Class scaled_projector;
    Mat44Class::Multiply(scale, projector, scaled_projector);
    Mat44Class object_view;
    // Both 3x4 transforms are widened to 4x4 before they are multiplied.
    Mat44Class::Multiply(Mat44Class(object_to_world), Mat44Class(view), object_view);
    Mat44Class result;
    Mat44Class::Multiply(scaled_projector, object_view, result);
    return result;
}
