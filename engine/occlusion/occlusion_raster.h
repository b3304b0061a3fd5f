#pragma once
// A small software rasteriser for visibility tests. Seen through a camera it draws triangles into
// an id and depth buffer (id_depth_buffer.h), or in test mode only asks whether any pixel of a
// triangle would pass the depth test.

#include "engine/occlusion/id_depth_buffer.h"
#include "foundation/containers/pod_array.h"
#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

#include <cstdint>

class CameraObjClass;
class CenterBoxClass;

class OcclusionRasterClass {
public:
    OcclusionRasterClass();
    ~OcclusionRasterClass();
    OcclusionRasterClass(const OcclusionRasterClass&) = delete;
    OcclusionRasterClass& operator=(const OcclusionRasterClass&) = delete;

    void Set_Resolution(int width, int height) { Buffer.Set_Resolution(width, height); }
    void Get_Resolution(int* width, int* height) const { Buffer.Get_Resolution(width, height); }

    // Object-to-world transform of the triangles drawn next.
    void Set_Model_Transform(const Mat34Class& transform);
    const Mat34Class& Get_Model_Transform() const { return ModelTransform; }
    // Holds a reference to the camera (null allowed).
    void Set_Camera(CameraObjClass* camera);
    // With a reference added for the caller, or null.
    CameraObjClass* Get_Camera() const;
    CameraObjClass* Peek_Camera() const { return Camera; }
    // Camera view x model transform.
    void Update_Combined_Transform();
    const Mat34Class& Get_Combined_Transform();

    // The vertex array holding at least count points (old contents dropped when it grows).
    Float3Class* Reserve_Vertices(int count);

    // Triangles of 16-bit indices over object-space positions; world_box holds them all. True
    // when anything was written (write mode) or found visible (test mode). Needs a camera.
    bool Render_Triangles(const Float3Class* positions, int vertex_count, const uint16_t* triangles,
                          int triangle_count, const CenterBoxClass& world_box);

    IdDepthBufferClass& Get_Buffer() { return Buffer; }
    const IdDepthBufferClass& Get_Buffer() const { return Buffer; }

private:
    // One camera-space triangle clipped to the view volume, projected and drawn as a fan.
    bool Render_Clipped_Triangle(const Float3Class& a, const Float3Class& b, const Float3Class& c);

    Mat34Class ModelTransform;
    CameraObjClass* Camera = nullptr;
    Mat34Class CombinedTransform;
    IdDepthBufferClass Buffer;
    PodArrayClass<Float3Class> Vertices;
};
