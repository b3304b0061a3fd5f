// A dazzle's frame: blink, intensity and size from the camera, occlusion, smoothing over time and
// listing; its quad in the occlusion raster; its transform and bounds.
#include "meshes/dazzle/dazzle.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "foundation/profiler/profiler.h"
#include "math/mathlib/math_lib.h"
#include "math/matrix/mat44.h"
#include "meshes/dazzle/dazzle_occlusion_handler.h"
#include "meshes/dazzle/dazzle_visible_list.h"

#include <cmath>
#include <new>

namespace {

// Below this w the dazzle is at or behind the camera's plane and is not shown.
constexpr float MIN_PROJECTED_W = 1e-6f;
// A fading intensity below this becomes 0.
constexpr float FADE_CUTOFF = 0.05f;
// A raster quad is this much larger than the bounds of its corners.
constexpr float RASTER_BOX_SLACK = 1.1f;

float Dot(const Float4Class& a, const Float4Class& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Each result component is the dot product of one row of m with the column vector v.
Float4Class Apply_Matrix(const Mat44Class& m, const Float4Class& v) {
    return Float4Class(Dot(m[0], v), Dot(m[1], v), Dot(m[2], v), Dot(m[3], v));
}

} // namespace

RenderObjectClass* Dazzle::Clone() const {
    return new (std::nothrow) Dazzle(*this);
}

// Keeps World_Direction in step with the transform by rotating the type's direction into world
// space; without a type it keeps its old value.
void Dazzle::Set_Transform(const Mat34Class& transform) {
    RenderObjectClass::Set_Transform(transform);
    if (const DazzleSettingsClass* type = Get_Type(TypeIndex)) {
        World_Direction = transform.Rotate_Direction(type->Dazzle_Direction);
    }
}

void Dazzle::Get_Local_Bounding_Sphere(BallClass& out) const {
    // Both bounds use the dazzle's own Radius scaled by ScaleFactor.
    out = BallClass(Float3Class(0.0f, 0.0f, 0.0f), Radius * ScaleFactor);
}

void Dazzle::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    const float half = Radius * ScaleFactor;
    out = CenterBoxClass(Float3Class(0.0f, 0.0f, 0.0f), Float3Class(half, half, half));
}

bool Dazzle::Project_Position(const Mat44Class& view) {
    Mat44Class projection;
    DX8Wrapper::Get_Projection_Transform(projection);
    const Float3Class position = Get_Position();
    const Float4Class eye =
        Apply_Matrix(view, Float4Class(position.x, position.y, position.z, 1.0f));
    const Float4Class clip = Apply_Matrix(projection, eye);
    // The negated test also rejects a NaN w.
    if (!(clip.w > MIN_PROJECTED_W)) {
        return false;
    }
    // Perspective divide: clip (2, 1, 0.5, 4) gives (0.5, 0.25, 0.125). Screen_Position is the
    // same point without w and is the quad centre when drawing.
    const float inverse_w = 1.0f / clip.w;
    Projected_Position =
        Float4Class(clip.x * inverse_w, clip.y * inverse_w, clip.z * inverse_w, 1.0f);
    Screen_Position = Float3Class(Projected_Position.x, Projected_Position.y, Projected_Position.z);
    return true;
}

void Dazzle::Render(RenderContextClass& context) {
    ProfileScopeClass scope("Dazzle::Render");
    const DazzleSettingsClass* type = Get_Type(TypeIndex);
    // A dazzle without a type (no "DAZZLE.INI", or a name it does not hold) shows nothing.
    if (!Is_Shown() || DX8Wrapper::Is_Render_To_Texture() || type == nullptr) {
        // Only the visible fraction is cleared; the dazzle is not listed this frame.
        Visible_Fraction = 0.0f;
        return;
    }
    bool off_phase = false;
    if (type->Blink_Period > 0.0f) {
        // The unsigned difference stays correct across a wrap of the sync time, and 0.001 turns it
        // into seconds. With period 2 and on-time 0.5, at 3.2 s fmod gives 1.2, which is past 0.5,
        // so the dazzle is in its off phase.
        const uint32_t elapsed = OV3D::Get_Sync_Time() - CreationTime;
        const float seconds = static_cast<float>(elapsed) * 0.001f;
        off_phase = std::fmod(seconds, type->Blink_Period) > type->Blink_On_Time;
    }
    Visible_Fraction = 1.0f;
    Mat44Class view;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    if (off_phase) {
        // In the off phase Intensity and HaloIntensity keep last frame's values, so a dazzle that
        // was lit is still listed.
        Visible_Fraction = 0.0f;
    } else if (!Project_Position(view)) {
        // At or behind the camera: nothing of it shows this frame.
        Visible_Fraction = 0.0f;
        Intensity = 0.0f;
        HaloIntensity = 0.0f;
    } else {
        const Float3Class position = Get_Position();
        const Float3Class forward(-view[2].x, -view[2].y, -view[2].z);
        Float3Class to_camera = context.Camera.Get_Position() - position;
        Distance_Sqr = Float3Class::Dot_Product(to_camera, to_camera);
        // With the camera exactly on the dazzle, to_camera stays the zero vector instead of
        // dividing by zero.
        if (Distance_Sqr != 0.0f) {
            to_camera *= MathLibClass::Fast_Reciprocal_Sqrt(Distance_Sqr);
        }
        // Start values handed to Compute_Intensity along with HaloIntensity's 1.
        float intensity = 1.0f;
        // The size that fades in when none is computed: the quad shrinks as it fades.
        float size = 0.0f;
        HaloIntensity = 1.0f;
        type->Compute_Intensity(intensity, size, HaloIntensity, forward, World_Direction, to_camera,
                                Distance_Sqr);
        const uint32_t step = OV3D::Get_Sync_Time() - OV3D::Get_Previous_Sync_Time();
        // History_Weight is raised to the elapsed sync time: a 0.5 weight over 2 units gives 0.25,
        // and a zero step counts as 1.
        const float weight =
            std::pow(type->History_Weight, static_cast<float>(step == 0 ? 1u : step));
        if (intensity > 0.0f) {
            Visible_Fraction =
                Get_Visibility_Handler()->Get_Visible_Fraction(context, *this, position);
            intensity *= Visible_Fraction;
        } else {
            Visible_Fraction = 0.0f;
        }
        // A visible dazzle takes the new values at once, while a hidden one decays towards them.
        // With weight 0.5 and a target of 0, an intensity of 0.08 becomes 0.04, which is below
        // FADE_CUTOFF, so it becomes 0.
        if (Visible_Fraction != 0.0f) {
            Intensity = intensity;
            Size = size;
        } else {
            Intensity = weight * Intensity + (1.0f - weight) * intensity;
            if (Intensity < FADE_CUTOFF) {
                Intensity = 0.0f;
            }
            Size = weight * Size + (1.0f - weight) * size;
        }
    }
    DazzleVisibleListClass* list = Get_Current_Visible_List();
    // Only a dazzle with some light, and only when a list is current, is queued for drawing.
    if ((Intensity > 0.0f || HaloIntensity > 0.0f) && list != nullptr) {
        Add_To_Visible_List(*list);
    }
}

void Dazzle::Render_Visibility(RenderContextClass& context) {
    OcclusionRasterClass* raster = context.Occlusion_Raster;
    const DazzleSettingsClass* type = Get_Type(TypeIndex);
    // This quad is drawn only for rasterised occlusion with a camera.
    if (context.Visibility_Mode != RenderContextClass::VISIBILITY_OCCLUSION_RASTER ||
        raster == nullptr || raster->Peek_Camera() == nullptr || type == nullptr) {
        return;
    }
    const CameraObjClass& camera = *raster->Peek_Camera();
    const Float3Class position = Get_Position();
    const Float3Class camera_position = camera.Get_Position();
    const float distance = (camera_position - position).Length();
    if (!(distance > 0.0f)) {
        return;
    }
    float sx = type->Halo_Scale_X;
    // Uses the halo scale unless it is below 0.001 and the dazzle scale is larger.
    if (sx < 0.001f && type->Dazzle_Scale_X > sx) {
        sx = type->Dazzle_Scale_X;
    }
    float sy = type->Halo_Scale_Y;
    if (sy < 0.001f && type->Dazzle_Scale_Y > sy) {
        sy = type->Dazzle_Scale_Y;
    }
    Float2Class plane_min;
    Float2Class plane_max;
    camera.Get_View_Plane(plane_min, plane_max);
    // Scales by distance over the view-plane extent: distance 10, halo scale 2 and a plane 2 wide
    // give x = 10.
    const float x = distance * sx / (plane_max.x - plane_min.x);
    const float y = distance * sy / (plane_max.y - plane_min.y);
    const Float3Class corners[4] = {{x, y, 0.0f}, {x, -y, 0.0f}, {-x, -y, 0.0f}, {-x, y, 0.0f}};
    static constexpr uint16_t TRIANGLES[6] = {0, 1, 2, 0, 2, 3};
    // The box is 1.1 times the quad's half-diagonal: x 3 and y 4 give 5.5.
    const float half = RASTER_BOX_SLACK * std::sqrt(x * x + y * y);
    const CenterBoxClass box(position, Float3Class(half, half, half));

    Mat34Class model;
    model.Set_Camera_Look_At(position, camera_position, 0.0f);
    IdDepthBufferClass& buffer = raster->Get_Buffer();
    // Two-sided only for this quad; it is reset afterwards so later raster draws are not affected.
    buffer.TwoSided = true;
    raster->Set_Model_Transform(model);
    raster->Render_Triangles(corners, 4, TRIANGLES, 2, box);
    buffer.TwoSided = false;
}
