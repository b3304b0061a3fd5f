/*
 * Stores the projector's matrix in Source_Matrix and derives Texture_Matrix and Gradient_Direction
 * from it in Update. Both Set_Projection overloads call Update. Apply picks the coordinate source
 * and transform flags by Mode, then programs the stage with rows of Texture_Matrix or with
 * gradient rows. The chained mapper swaps in its composed matrix for the length of the base Apply,
 * then puts the original back.
 */
#include "meshes/mappers/projection_mapper.h"

#include "math/mathlib/math_lib.h"

namespace {

const Mat44Class IDENTITY(Float4Class(1, 0, 0, 0), Float4Class(0, 1, 0, 0), Float4Class(0, 0, 1, 0),
                          Float4Class(0, 0, 0, 1));

Float4Class Combine(const Float4Class& a, float ka, const Float4Class& b, float kb) {
    return Float4Class(a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb,
                       a.w * ka + b.w * kb);
}

float Dot(const Float4Class& row, const Float3Class& p) {
    return row.x * p.x + row.y * p.y + row.z * p.z + row.w;
}

} // namespace

ProjectionMapperClass::ProjectionMapperClass(uint32_t stage)
    : UVMapperClass(stage), Source_Matrix(IDENTITY), Texture_Matrix(IDENTITY) {}

void ProjectionMapperClass::Set_Projection(const Mat34Class& transform, int32_t texture_size) {
    Source_Matrix = Mat44Class(transform);
    Update(texture_size);
}

void ProjectionMapperClass::Set_Projection(const Mat44Class& projection, int32_t texture_size) {
    Source_Matrix = projection;
    Update(texture_size);
}

void ProjectionMapperClass::Update(int32_t texture_size) {
    const float n = static_cast<float>(texture_size);
    // For example, texture_size 256 gives b = 254 * 0.5 / 256 = 0.49609375. Row 0 then yields u /
    // w = b * (x / w + 1), which maps x / w in [-1, 1] to [0, 0.9921875].
    const float b = texture_size >= 1 ? (n - 2.0f) * 0.5f / n : 0.0f;
    const Mat44Class& m = Source_Matrix;
    Texture_Matrix[0] = Combine(m[0], b, m[3], b);
    // Uses w - y, so v is flipped: y / w = 1 gives v = 0, and y / w = -1 gives v = 2b.
    Texture_Matrix[1] = Combine(m[3], b, m[1], -b);
    // Maps z / w in [-1, 1] to [0, 1], reversed when the flag is set. Set_Flags does not call
    // Update, so a flag change only shows after the next Update.
    Texture_Matrix[2] = (Flags & FLAG_NEGATE_DEPTH) != 0 ? Combine(m[3], 0.5f, m[2], -0.5f)
                                                         : Combine(m[3], 0.5f, m[2], 0.5f);
    // Row 3 keeps w, which perspective mode divides by.
    Texture_Matrix[3] = m[3];
    Gradient_Direction = Float3Class(-m[2].x, -m[2].y, -m[2].z);
    const float length2 = Gradient_Direction.Length2();
    // A zero row 2 leaves the direction at zero instead of dividing by zero.
    if (length2 != 0.0f) {
        Gradient_Direction *= MathLibClass::Fast_Reciprocal_Sqrt(length2);
    }
}

void ProjectionMapperClass::Transform_Point(const Float3Class& p, Float3Class& q) const {
    q = Float3Class(Dot(Texture_Matrix[0], p), Dot(Texture_Matrix[1], p),
                    Dot(Texture_Matrix[3], p));
}

void ProjectionMapperClass::Apply(int32_t) {
    const Mat44Class& t = Texture_Matrix;
    // Its xyz is zero, so u is always Gradient_U, whatever the input.
    const Float4Class gradient_row(0, 0, 0, Gradient_U);
    switch (Mode) {
    case MODE_ORTHOGRAPHIC:
        Program_Stage(t, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2);
        break;
    case MODE_PERSPECTIVE:
        // Rows 0, 1 and 3 give (u * w, v * w, w), and the projected flag divides the first two by
        // the third.
        Program_Stage(Mat44Class(t[0], t[1], t[3], IDENTITY[3]), D3DTSS_TCI_CAMERASPACEPOSITION,
                      D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
        break;
    case MODE_DEPTH_GRADIENT:
        // v comes from the depth row, so it runs across the projector's depth range.
        Program_Stage(Mat44Class(gradient_row, t[2], IDENTITY[2], IDENTITY[3]),
                      D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2);
        break;
    // v is the camera-space normal dotted with Gradient_Direction.
    case MODE_NORMAL_GRADIENT: {
        const Float3Class& d = Gradient_Direction;
        Program_Stage(
            Mat44Class(gradient_row, Float4Class(d.x, d.y, d.z, 0), IDENTITY[2], IDENTITY[3]),
            D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2);
        break;
    }
    default:
        break;
    }
}

ChainedProjectionMapperClass::ChainedProjectionMapperClass(UVMapperClass* wrapped, uint32_t stage)
    : ProjectionMapperClass(stage), Wrapped(wrapped) {
    if (Wrapped != nullptr) {
        Wrapped->Add_Ref();
    }
}

// The wrapped mapper is cloned, not shared, so the copy animates on its own. If the clone comes
// back null, the copy behaves as a plain projection mapper.
ChainedProjectionMapperClass::ChainedProjectionMapperClass(
    const ChainedProjectionMapperClass& other)
    : ProjectionMapperClass(other),
      Wrapped(other.Wrapped != nullptr ? other.Wrapped->Clone() : nullptr) {}

ChainedProjectionMapperClass::~ChainedProjectionMapperClass() {
    if (Wrapped != nullptr) {
        Wrapped->Release_Ref();
    }
}

// Without a wrapped mapper, this is the plain projection matrix.
void ChainedProjectionMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    if (Wrapped == nullptr) {
        matrix = Texture_Matrix;
        return;
    }
    Mat44Class w;
    // Evaluated first; this steps the wrapped mapper's animation.
    Wrapped->Compute_UV_Matrix(w);
    const Mat44Class& t = Texture_Matrix;
    // Keeps the two projected rows and the w row; row 2 repeats w, so the product carries no depth
    // row.
    const Mat44Class f(t[0], t[1], t[3], t[3]);
    Mat44Class::Multiply(w, f, matrix);
}

void ChainedProjectionMapperClass::Apply(int32_t uv_set) {
    if (Wrapped == nullptr) {
        ProjectionMapperClass::Apply(uv_set);
        return;
    }
    // The base Apply reads Texture_Matrix, so the composed matrix is swapped in. Restoring the
    // saved matrix afterwards is required: otherwise the next Compute_UV_Matrix would compose on
    // top of an already-composed matrix.
    const Mat44Class saved = Texture_Matrix;
    Compute_UV_Matrix(Texture_Matrix);
    ProjectionMapperClass::Apply(uv_set);
    Texture_Matrix = saved;
}
