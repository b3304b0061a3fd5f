#pragma once
// Fixture for the shader kinds: the device layer on a simulated card of kind_cards.adapters
// (the shader library's classes initialised by the device's creation, as in the program), an
// asset manager that loads the Targa files written here by name, a camera and render context with a
// light set, identity transforms, and a quad drawn over the whole view through a shader's passes as
// the batch renderer drives them.

#include "../../device/device_card_fixture.h"
#include "support/pixel_requirement.h"
#include "support/targa_writer.h"
#include "support/temp_working_dir.h"

#include "device/textures/texture.h"
#include "device/textures/texture_settings.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/lights/shd_light_set.h"
#include "shaderlib/runtime/shd_shader.h"
#include "shaderlib/runtime/shd_vertex_source.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kindtest {

// A quad over the whole view at depth 0.5 facing the camera (normal -z), with the tangent basis
// of the axes (M along the normal); texture (0, 0) at the top left.
struct QuadSource {
    Float3Class positions[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    Float3Class normals[4];
    Float2Class uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Float3Class tangents[4];
    Float3Class binormals[4];
    Float3Class normal_axes[4];

    explicit QuadSource(const Float3Class& normal = Float3Class(0, 0, -1)) {
        for (int i = 0; i < 4; ++i) {
            normals[i] = normal;
            tangents[i] = Float3Class(1, 0, 0);
            binormals[i] = Float3Class(0, 1, 0);
            normal_axes[i] = normal;
        }
    }
    ShdVertexSourceStruct Source() const {
        ShdVertexSourceStruct source;
        source.Positions = positions;
        source.Normals = normals;
        source.UV_Sets[0] = uv;
        source.Tangents = tangents;
        source.Binormals = binormals;
        source.Normal_Axes = normal_axes;
        return source;
    }
};

class KindTest : public device_test::DeviceCardTest {
protected:
    static constexpr const char* CARDS = "kind_cards.adapters";

    void TearDown() override {
        DX8Wrapper::Set_Scene_Ambient(Float3Class(0, 0, 0));
        context_.reset();
        if (camera_ != nullptr) {
            camera_->Release_Ref();
            camera_ = nullptr;
        }
        if (DX8Wrapper::Peek_D3D_Device() != nullptr) {
            std::memset(DX8Wrapper::Peek_Pending_State().Light_Enabled, 0,
                        DeviceStateBlock::LIGHT_COUNT);
            // The textures leave the pending state and the stages before they go.
            for (int stage = 0; stage < DeviceStateBlock::STAGE_COUNT; ++stage) {
                DX8Wrapper::Set_Texture(stage, nullptr);
            }
            DX8Wrapper::Apply_Pending_State();
            DX8Wrapper::Clear_Stage_Textures();
        }
        manager_.reset();
        working_dir_.reset();
        TextureClass::Set_Thumbnail_First(true);
        TextureSettings::Set({});
        DX8Wrapper::Set_Texture_Bit_Depth(16);
        DeviceCardTest::TearDown();
    }

    // The device on the card, an asset manager that finds textures in the working folder (the
    // test's own temporary one) and loads each whole at 32 bits on its first use, and a context
    // lit by one white light toward the camera (the light set's direction -z).
    void Start(const char* card) {
        Start_Card(CARDS, card);
        working_dir_ = std::make_unique<vn::test::TempWorkingDir>();
        TextureClass::Set_Thumbnail_First(false);
        DX8Wrapper::Set_Texture_Bit_Depth(32);
        manager_ = std::make_unique<OV3DAssetManager>();
        camera_ = new CameraObjClass();
        context_ = std::make_unique<RenderContextClass>(*camera_);
        lights_.Count = 1;
        lights_.Lights[0].Direction = Float3Class(0, 0, -1);
        lights_.Lights[0].Diffuse = Float3Class(1, 1, 1);
        context_->Light_Set = &lights_;
    }

    // A texture the asset manager finds by name: a 32-bit Targa file, texels row by row from
    // the top.
    void Add_Texture(const std::string& name, UINT width, UINT height,
                     const std::vector<D3DCOLOR>& texels) {
        test_support::Write_Targa(name.c_str(), int(width), int(height), texels);
    }

    // Whether a texture of that (lower-case) name was asked of the asset manager.
    bool Was_Asked_For(const std::string& name) const {
        return manager_->Peek_Texture_Table().Find(PooledStringClass(name.c_str())) != nullptr;
    }

    // Every pass of the shader over a cleared view, as the batch renderer drives it: the
    // states reset, the pass applied, the world set, the mesh checked and set up, then drawn.
    void Draw(ShdShaderClass& shader, const QuadSource& quad = QuadSource(),
              RenderObjectClass* mesh = nullptr) {
        DX8Wrapper::Set_View_Identity();
        DX8Wrapper::Set_Transform(D3DTS_PROJECTION, Mat44Class::IDENTITY);
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        const int size = shader.Get_Vertex_Size(0);
        std::vector<unsigned char> vertices(size_t(size) * 4);
        shader.Write_Vertices(0, vertices.data(), quad.Source(), 4);
        for (int pass = 0; pass < shader.Get_Pass_Count(); ++pass) {
            DX8Wrapper::Reset_All_Device_States();
            shader.Apply_Pass(pass, *context_);
            DX8Wrapper::Set_World_Identity();
            if (!shader.Check_Pass(mesh, *context_, pass)) {
                continue;
            }
            shader.Setup_Mesh(pass, *context_);
            DX8Wrapper::Set_DX8_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);
            for (auto& [state, value] : extra_states_) {
                DX8Wrapper::Set_DX8_Render_State(state, value);
            }
            DX8Wrapper::Apply_Pending_State();
            ASSERT_EQ(
                Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), UINT(size)),
                D3D_OK);
        }
        DX8Wrapper::End_Scene(true);
    }

    // The presented colour (RGB) at a view position: x 200 samples the left texel of a 2x1
    // texture, x 600 the right one.
    static D3DCOLOR Pixel(UINT x, UINT y = 300) {
        const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
        if (screen == nullptr || screen->width < 800 || screen->height < 600) {
            ADD_FAILURE() << "no screen";
            return 0;
        }
        return screen->At(x, y) & 0xFFFFFFu;
    }
    static int Channel(D3DCOLOR colour, int shift) { return int((colour >> shift) & 0xFF); }
    static int Brightness(D3DCOLOR colour) {
        return Channel(colour, 16) + Channel(colour, 8) + Channel(colour, 0);
    }

    // A definition of the class made through the registry, owned by the test.
    template <class Definition> static Definition* Make_Definition(uint32_t class_id) {
        return static_cast<Definition*>(ShdDefinitionFactoryClass::Create_Definition(class_id));
    }

    static IDirect3DDevice8* Device() { return DX8Wrapper::Peek_D3D_Device(); }

    std::unique_ptr<OV3DAssetManager> manager_;
    CameraObjClass* camera_ = nullptr;
    std::unique_ptr<RenderContextClass> context_;
    ShdLightSetClass lights_;
    // Render states set after each pass's own (what the scene would have set).
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> extra_states_;
    std::unique_ptr<vn::test::TempWorkingDir> working_dir_;
};

// Whether two RGB colours differ by at most the tolerance in every channel.
inline bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) {
            return false;
        }
    }
    return true;
}

// Test names of table rows: the row's name.
struct Row_Name {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

// Releases a reference-counted object at the end of a scope.
template <class T> struct Released {
    T* object;
    explicit Released(T* o) : object(o) {}
    ~Released() {
        if (object != nullptr) {
            object->Release_Ref();
        }
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    T* get() const { return object; }
};

} // namespace kindtest
