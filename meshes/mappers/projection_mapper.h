#pragma once
// Projects a texture from a projector: Direct3D generates camera-space positions (or normals) and
// the texture matrix carries them through the projector's projection into texture space. The
// chained form runs the projected coordinates through another mapper's matrix as well.
// A texture size below 1 gives b = 0 (every point lands on texel 0).

#include "math/matrix/mat34.h"
#include "meshes/mappers/uv_mapper.h"

class ProjectionMapperClass : public UVMapperClass {
public:
    enum ModeType : int32_t {
        MODE_ORTHOGRAPHIC = 0,
        MODE_PERSPECTIVE = 1,
        MODE_DEPTH_GRADIENT = 2,
        MODE_NORMAL_GRADIENT = 3,
    };
    enum : uint32_t { FLAG_NEGATE_DEPTH = 0x1 };

    explicit ProjectionMapperClass(uint32_t stage);
    ProjectionMapperClass(const ProjectionMapperClass& other) = default;

    // A plain projection mapper is not copied with its material.
    UVMapperClass* Clone() const override { return nullptr; }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override { matrix = Texture_Matrix; }

    void Set_Projection(const Mat34Class& transform, int32_t texture_size);
    void Set_Projection(const Mat44Class& projection, int32_t texture_size);
    void Update(int32_t texture_size);
    // (T row 0 . (p, 1), T row 1 . (p, 1), T row 3 . (p, 1)).
    void Transform_Point(const Float3Class& p, Float3Class& q) const;

    void Set_Mode(int32_t mode) { Mode = mode; }
    int32_t Get_Mode() const { return Mode; }
    void Set_Flags(uint32_t flags) { Flags = flags; }
    const Mat44Class& Peek_Texture_Matrix() const { return Texture_Matrix; }
    const Float3Class& Get_Gradient_Direction() const { return Gradient_Direction; }

protected:
    uint32_t Flags = 0;
    int32_t Mode = MODE_ORTHOGRAPHIC;
    Mat44Class Source_Matrix;
    Mat44Class Texture_Matrix;
    Float3Class Gradient_Direction = Float3Class(0, 0, 0);
    float Gradient_U = 0.5f;
};

class ChainedProjectionMapperClass : public ProjectionMapperClass {
public:
    // Holds a reference to wrapped (which may be null).
    ChainedProjectionMapperClass(UVMapperClass* wrapped, uint32_t stage);
    ChainedProjectionMapperClass(const ChainedProjectionMapperClass& other);
    ~ChainedProjectionMapperClass() override;

    UVMapperClass* Clone() const override { return new ChainedProjectionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;
    UVMapperClass* Peek_Wrapped() const { return Wrapped; }

private:
    UVMapperClass* Wrapped;
};
