/*
 * Holds the shared mapper machinery plus the scale, linear-offset, camera-position and
 * bump-environment mappers. Each time-driven mapper measures milliseconds of engine sync time
 * through Elapsed, which reads and then overwrites the mapper's own last-time field. So every
 * Compute_UV_Matrix call uses up the time since the previous call, and a second call with no sync
 * time passed adds nothing. Most Apply methods go through Apply_Matrix, which computes the matrix
 * through the virtual Compute_UV_Matrix and then programs the stage.
 */
#include "meshes/mappers/uv_mapper.h"

#include "bytes/byte_order.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "foundation/ini/ini.h"
#include "math/mathlib/math_lib.h"

#include <cmath>

namespace {

// Turns per-second rates into per-millisecond ones.
constexpr float RATE_PER_MS = 0.001f;
// Equals 1024 / TWO_PI, so one full turn spans the 1024 table steps at which Table_Sine wraps.
constexpr float TABLE_STEPS_PER_RADIAN = 162.97466f;
// Adding it to an angle reads the cosine from the sine table.
constexpr float HALF_PI = 1.5707964f;

} // namespace

float UVMapperClass::Wrap_Or_Clamp(float x, bool clamp, float limit) {
    if (!clamp) {
        // Wraps into [0, 1): -0.25 becomes 0.75, and 2.5 becomes 0.5.
        return x - std::floor(x);
    }
    if (x < -limit) {
        return -limit;
    }
    return x > limit ? limit : x;
}

TwisterRandomClass& UVMapperClass::Random() {
    // Built on the first call with a fixed seed, so the sequence is the same on every run and is
    // shared by all mappers.
    static TwisterRandomClass random(RANDOM_SEED);
    return random;
}

uint32_t UVMapperClass::Now() {
    return OV3D::Get_Sync_Time();
}

float UVMapperClass::Elapsed(uint32_t& last) {
    const uint32_t now = Now();
    // Unsigned subtraction survives the timer wrapping around. For example, last = 0xFFFFFFF0 and
    // now = 0x10 give 0x20, which is 32 ms.
    const float t = static_cast<float>(now - last);
    last = now;
    return t;
}

Mat44Class UVMapperClass::Offset_Matrix(float su, float sv, float u, float v) {
    return Mat44Class(Float4Class(su, 0, u, 0), Float4Class(0, sv, v, 0), Float4Class(0, 0, 1, 0),
                      Float4Class(0, 0, 0, 1));
}

void UVMapperClass::Program_Stage(const Mat44Class& matrix, DWORD coordinate_index,
                                  DWORD flags) const {
    // Stage is only ever 0 or 1, so this selects the first or second texture transform.
    DX8Wrapper::Set_Transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + Stage), matrix);
    DX8Wrapper::Set_DX8_Texture_Stage_State(static_cast<int>(Stage), D3DTSS_TEXCOORDINDEX,
                                            coordinate_index);
    DX8Wrapper::Set_DX8_Texture_Stage_State(static_cast<int>(Stage), D3DTSS_TEXTURETRANSFORMFLAGS,
                                            flags);
}

void UVMapperClass::Apply_Matrix(DWORD coordinate_index, DWORD flags) {
    Mat44Class m;
    // Virtual, so a subclass's animation steps here before anything is programmed.
    Compute_UV_Matrix(m);
    Program_Stage(m, coordinate_index, flags);
}

// ---- Scale ----

ScaleMapperClass::ScaleMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : UVMapperClass(stage), U_Scale(ini.Get_Float(section, "UScale", 1.0f)),
      V_Scale(ini.Get_Float(section, "VScale", 1.0f)) {}

ScaleMapperClass::ScaleMapperClass(float u_scale, float v_scale, uint32_t stage)
    : UVMapperClass(stage), U_Scale(u_scale), V_Scale(v_scale) {}

void ScaleMapperClass::Apply(int32_t uv_set) {
    // uv_set is used directly as the vertex coordinate set; two coordinates are transformed.
    Apply_Matrix(static_cast<DWORD>(uv_set), D3DTTFF_COUNT2);
}

void ScaleMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    matrix = Offset_Matrix(U_Scale, V_Scale, 0, 0);
}

// ---- Linear offset ----

LinearOffsetMapperClass::LinearOffsetMapperClass(const INIClass& ini, const char* section,
                                                 uint32_t stage)
    : LinearOffsetMapperClass(
          ini.Get_Float(section, "UPerSec", 0.0f), ini.Get_Float(section, "VPerSec", 0.0f),
          ini.Get_Float(section, "UOffset", 0.0f), ini.Get_Float(section, "VOffset", 0.0f),
          ini.Get_Bool(section, "ClampFix", false), ini.Get_Float(section, "UScale", 1.0f),
          ini.Get_Float(section, "VScale", 1.0f), stage) {}

// Rates are negated and converted to per-ms. For example, 0.5 per second becomes -0.0005, so after
// 100 ms an offset of 0 falls to -0.05 and wraps to 0.95.
LinearOffsetMapperClass::LinearOffsetMapperClass(float u_per_sec, float v_per_sec, float u_offset,
                                                 float v_offset, bool clamp, float u_scale,
                                                 float v_scale, uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), U_Offset(u_offset), V_Offset(v_offset),
      U_Rate(-RATE_PER_MS * u_per_sec), V_Rate(-RATE_PER_MS * v_per_sec), Last_Time(Now()),
      U_Initial(u_offset), V_Initial(v_offset), Clamp(clamp) {}

// A copy starts from the initial offsets and the current time, not from the source's current
// position.
LinearOffsetMapperClass::LinearOffsetMapperClass(const LinearOffsetMapperClass& other)
    : ScaleMapperClass(other), U_Offset(other.U_Initial), V_Offset(other.V_Initial),
      U_Rate(other.U_Rate), V_Rate(other.V_Rate), Last_Time(Now()), U_Initial(other.U_Initial),
      V_Initial(other.V_Initial), Clamp(other.Clamp) {}

void LinearOffsetMapperClass::Restart() {
    U_Offset = 0.0f;
    V_Offset = 0.0f;
    // Resetting the clock keeps the time before the restart from being applied on the next step.
    Last_Time = Now();
}

void LinearOffsetMapperClass::Step_Offsets() {
    const float t = Elapsed(Last_Time);
    // When clamping, each offset is limited by its own scale.
    U_Offset = Wrap_Or_Clamp(U_Offset + t * U_Rate, Clamp, U_Scale);
    V_Offset = Wrap_Or_Clamp(V_Offset + t * V_Rate, Clamp, V_Scale);
}

void LinearOffsetMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    Step_Offsets();
    matrix = Offset_Matrix(U_Scale, V_Scale, U_Offset, V_Offset);
}

// ---- Camera position ----

void CameraPositionMapperClass::Apply(int32_t) {
    // Camera-space positions are used whatever uv_set is.
    Apply_Matrix(D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
}

void CameraPositionMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    Step_Offsets();
    Mat44Class p;
    // Reads the device's current projection, so the result depends on what is set at call time.
    DX8Wrapper::Get_Transform(D3DTS_PROJECTION, p);
    const auto combine = [](const Float4Class& a, float ka, const Float4Class& b, float kb) {
        return Float4Class(a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb,
                           a.w * ka + b.w * kb);
    };
    // Each row is the scaled projection row plus the offset times the w row, so after the divide u
    // = U_Scale * x / w + U_Offset.
    matrix = Mat44Class(combine(p[0], U_Scale, p[3], U_Offset),
                        combine(p[1], V_Scale, p[3], V_Offset), p[2], p[3]);
}

// ---- Bump environment ----

BumpEnvMapperClass::BumpEnvMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : LinearOffsetMapperClass(ini, section, stage), Bump_Last_Time(Now()),
      Bump_Rate(ini.Get_Float(section, "BumpRotation", 0.0f) * TWO_PI),
      Bump_Scale(ini.Get_Float(section, "BumpScale", 1.0f)) {}

// rotation_rate is stored as is, whereas the INI form multiplies BumpRotation by TWO_PI.
BumpEnvMapperClass::BumpEnvMapperClass(float rotation_rate, float bump_scale, float u_per_sec,
                                       float v_per_sec, float u_offset, float v_offset, bool clamp,
                                       float u_scale, float v_scale, uint32_t stage)
    : LinearOffsetMapperClass(u_per_sec, v_per_sec, u_offset, v_offset, clamp, u_scale, v_scale,
                              stage),
      Bump_Last_Time(Now()), Bump_Rate(rotation_rate), Bump_Scale(bump_scale) {}

// Bump_Angle is not copied and falls back to its default of 0.
BumpEnvMapperClass::BumpEnvMapperClass(const BumpEnvMapperClass& other)
    : LinearOffsetMapperClass(other), Bump_Last_Time(Now()), Bump_Rate(other.Bump_Rate),
      Bump_Scale(other.Bump_Scale) {}

float BumpEnvMapperClass::Table_Sine(float angle) {
    // The table repeats every 1024 steps; reducing first keeps the index conversion defined.
    const float x = std::fmod(angle * TABLE_STEPS_PER_RADIAN, 1024.0f);
    // A NaN or infinite angle makes fmod non-finite, which returns 0.
    if (!std::isfinite(x)) {
        return 0.0f;
    }
    const float i = std::floor(x);
    const float f = x - i;
    const auto k = static_cast<int64_t>(i);
    const float* table = MathLibClass::Sin_Table;
    const int32_t mask = MathLibClass::FAST_TABLE_SIZE - 1;
    // Linear interpolation between neighbouring entries, wrapping from the last entry back to the
    // first.
    return (1.0f - f) * table[k & mask] + f * table[(k + 1) & mask];
}

void BumpEnvMapperClass::Apply(int32_t uv_set) {
    // Goes through Apply_Matrix to the linear-offset Compute_UV_Matrix, so the scroll is applied
    // as well.
    ScaleMapperClass::Apply(uv_set);
    const float t = Elapsed(Bump_Last_Time);
    // Keeps the angle inside (-2π, 2π), with the sign of the rate.
    Bump_Angle = std::fmod(t * Bump_Rate * RATE_PER_MS + Bump_Angle, TWO_PI);
    const float bc = Bump_Scale * Table_Sine(Bump_Angle + HALF_PI);
    const float bs = Bump_Scale * Table_Sine(Bump_Angle);
    const int stage = static_cast<int>(Stage);
    // Writes Bump_Scale times the 2-D rotation [[cos, -sin], [sin, cos]]. Stage states take
    // DWORDs, so the float bits are passed as they are.
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_BUMPENVMAT00,
                                            ByteOrder::Bits_From_Float(bc));
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_BUMPENVMAT01,
                                            ByteOrder::Bits_From_Float(-bs));
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_BUMPENVMAT10,
                                            ByteOrder::Bits_From_Float(bs));
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_BUMPENVMAT11,
                                            ByteOrder::Bits_From_Float(bc));
}
