#pragma once
// Groups of points drawn as small camera-facing polygons: one triangle, one quad or one
// screen-space triangle per point, textured with one frame of a grid of animation frames,
// coloured, sized and rotated per point or for the whole group. Vertices stream through the
// shared dynamic vertex buffer in batches of at most 1200; blended groups go to the sorting
// renderer while sorting is on.
//
// The class-wide tables (256 rotated corner sets per shape, UV frames per grid level, index
// buffers, the lighting material) live with the render device: Init builds them when the device
// is created, Shutdown frees them with its resources.
//
// The active points are the first `count` of the arrays, or those the index table names. A count
// larger than any given array is cut to the shortest, and index entries that name no element of
// every given array are skipped.

#include "device/state/shader_bits.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"
#include "meshes/geometry/shared_arrays.h"

#include <cstdint>

class DeviceIndexBufferClass;
class LightingMaterialClass;
class Mat44Class;
class SystemIndexBufferClass;
class TextureClass;

class PointSpriteGroupClass {
public:
    enum PointModeType : int { TRIS = 0, QUADS = 1, SCREEN_SPACE = 2 };
    enum FlagType : int { POINT_FLAG_TRANSFORM = 0 };
    static constexpr uint32_t DEFAULT_SHADER = 0x94033;
    static constexpr int MAX_VERTICES_PER_BATCH = 1200;
    static constexpr int MAX_FRAME_GRID_LEVEL = 4;

    PointSpriteGroupClass();
    virtual ~PointSpriteGroupClass();
    PointSpriteGroupClass(const PointSpriteGroupClass&) = delete;
    // Copies nothing.
    PointSpriteGroupClass& operator=(const PointSpriteGroupClass&) { return *this; }

    // Takes a reference on each array (any but the points may be null). Without an index table
    // a negative count takes every point.
    void Set_Arrays(SharedArrayClass<Float3Class>* points, SharedArrayClass<Float4Class>* colors,
                    SharedArrayClass<uint32_t>* indices, SharedArrayClass<float>* sizes,
                    SharedArrayClass<uint8_t>* orientations, SharedArrayClass<uint8_t>* frames,
                    int count, float x_min = 0.0f, float y_min = 0.0f, float x_max = 0.0f,
                    float y_max = 0.0f);

    void Set_Point_Size(float size) { DefaultSize = size; }
    float Get_Point_Size() const { return DefaultSize; }
    void Set_Point_Color(const Float3Class& colour) { DefaultColor = colour; }
    const Float3Class& Get_Point_Color() const { return DefaultColor; }
    void Set_Point_Alpha(float alpha) { DefaultAlpha = alpha; }
    float Get_Point_Alpha() const { return DefaultAlpha; }
    void Set_Point_Orientation(uint8_t orientation) { DefaultOrientation = orientation; }
    uint8_t Get_Point_Orientation() const { return DefaultOrientation; }
    void Set_Point_Frame(uint8_t frame) { DefaultFrame = frame; }
    uint8_t Get_Point_Frame() const { return DefaultFrame; }
    void Set_Point_Mode(int mode) { PointMode = mode; }
    int Get_Point_Mode() const { return PointMode; }
    void Set_Flag(int bit, bool on);
    int Get_Flag(int bit) const { return int((Flags >> bit) & 1u); }
    void Set_Texture(TextureClass* texture);
    TextureClass* Get_Texture() const;
    TextureClass* Peek_Texture() const { return Texture; }
    void Set_Shader(const ShaderBitsClass& shader) { Shader = shader; }
    const ShaderBitsClass& Get_Shader() const { return Shader; }
    // Levels above 3 become 4; returns the stored level.
    int Set_Frame_Grid_Level(int level);
    int Get_Frame_Grid_Level() const { return FrameGridLevel; }
    int Get_Point_Count() const { return PointCount; }
    // Point count (triangle and screen-space modes) or twice it (quads); 0 for other modes.
    int Get_Polygon_Count() const;

    // Draws the group (the argument is not read). A mode other than the three draws nothing.
    void Render(void* context = nullptr);

    static void Init();
    static void Shutdown();
    static bool Are_Tables_Ready() { return Tables_Ready; }
    static LightingMaterialClass* Peek_Material() { return Material; }
    // Corner `corner` of rotated set `orientation` (for tests).
    static const Float3Class& Get_Quad_Corner(int orientation, int corner);
    static const Float3Class& Get_Triangle_Corner(int orientation, int corner);

private:
    // How many points Render draws and which elements they take: fills the gather list when
    // there is an index table. 0 when nothing can be drawn.
    int Active_Points();
    void Generate_Vertices(int count, const Mat44Class& view);
    static void Release_Buffers();

    SharedArrayClass<Float3Class>* Points = nullptr;
    SharedArrayClass<Float4Class>* Colors = nullptr;
    SharedArrayClass<uint32_t>* Indices = nullptr;
    SharedArrayClass<float>* Sizes = nullptr;
    SharedArrayClass<uint8_t>* Orientations = nullptr;
    SharedArrayClass<uint8_t>* Frames = nullptr;
    int PointCount = 0;
    int FrameGridLevel = 0;
    TextureClass* Texture = nullptr;
    ShaderBitsClass Shader{DEFAULT_SHADER};
    int PointMode = TRIS;
    uint32_t Flags = 0;
    float DefaultSize = 0.0f;
    Float3Class DefaultColor{1.0f, 1.0f, 1.0f};
    float DefaultAlpha = 1.0f;
    uint8_t DefaultOrientation = 0;
    uint8_t DefaultFrame = 0;
    float XMin = 0.0f;
    float YMin = 0.0f;
    float XMax = 0.0f;
    float YMax = 0.0f;

    static bool Tables_Ready;
    static LightingMaterialClass* Material;
    static DeviceIndexBufferClass* TriangleIndices;
    static SystemIndexBufferClass* SortedTriangleIndices;
    static DeviceIndexBufferClass* QuadIndices;
    static SystemIndexBufferClass* SortedQuadIndices;
};
