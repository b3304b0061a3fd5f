#pragma once
// Texture-coordinate mappers: each drives one texture stage. Applying a mapper computes its
// texture matrix (advancing its animation by the sync time passed since its last step) and
// programs the stage's coordinate source, transform and transform flags. Matrices are the
// engine's (column vectors); for a vertex coordinate set the u and v translation is column 2.

#include "d3d8/d3d8_states.h"
#include "foundation/refcount/ref_counted.h"
#include "math/matrix/mat44.h"
#include "math/random/twister_random.h"

#include <cstdint>

class INIClass;

class UVMapperClass : public RefCountedClass {
public:
    enum KindType : int32_t {
        KIND_BASE = 0,
        KIND_LINEAR_OFFSET = 1,
        KIND_CAMERA_NORMAL = 2,
        KIND_CAMERA_REFLECTION = 3,
        KIND_CAMERA_POSITION = 4,
        KIND_SCALE = 8,
        KIND_GRID = 9,
        KIND_ROTATE = 10,
        KIND_SINE = 11,
        KIND_STEP = 12,
        KIND_ZIGZAG = 13,
        KIND_AXIS_NORMAL = 14,
        KIND_AXIS_REFLECTION = 15,
        KIND_GRID_NORMAL = 16,
        KIND_GRID_REFLECTION = 17,
        KIND_RANDOM = 18,
        KIND_FACING = 19,
        KIND_BUMP_ENV = 20,
        KIND_GRID_AXIS_NORMAL = 21,
        KIND_GRID_AXIS_REFLECTION = 22,
    };
    static constexpr uint32_t RANDOM_SEED = 4357;
    static constexpr float TWO_PI = 6.2831855f;

    // Stages of 2 or more are stored as 1.
    explicit UVMapperClass(uint32_t stage) : Stage(stage >= 2 ? 1 : stage) {}
    UVMapperClass(const UVMapperClass& other) : RefCountedClass(), Stage(other.Stage) {}
    UVMapperClass& operator=(const UVMapperClass&) = delete;

    virtual int32_t Get_Kind_ID() const { return KIND_BASE; }
    virtual UVMapperClass* Clone() const { return nullptr; }
    virtual bool Is_Animated() const { return false; }
    virtual void Apply(int32_t uv_set) { (void)uv_set; }
    virtual void Restart() {}
    virtual bool Uses_Normals() const { return false; }
    virtual void Compute_UV_Matrix(Mat44Class& matrix) { (void)matrix; }

    uint32_t Get_Stage() const { return Stage; }

    // The generator all mappers share.
    static TwisterRandomClass& Random();

protected:
    // Texture transform of the stage (sent every time), then the coordinate index and the
    // transform flags through the stage-state cache.
    void Program_Stage(const Mat44Class& matrix, DWORD coordinate_index, DWORD flags) const;
    // Compute_UV_Matrix, then Program_Stage with the coordinate source and flags.
    void Apply_Matrix(DWORD coordinate_index, DWORD flags);
    // Milliseconds since last (unsigned arithmetic), and last = now.
    static float Elapsed(uint32_t& last);
    static uint32_t Now();
    // Rows (su, 0, u, 0), (0, sv, v, 0), (0, 0, 1, 0), (0, 0, 0, 1).
    static Mat44Class Offset_Matrix(float su, float sv, float u, float v);
    // Clamp off: x - floor(x); on: x limited to [-limit, limit].
    static float Wrap_Or_Clamp(float x, bool clamp, float limit);

    uint32_t Stage;
};

class ScaleMapperClass : public UVMapperClass {
public:
    ScaleMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    ScaleMapperClass(float u_scale, float v_scale, uint32_t stage);
    ScaleMapperClass(const ScaleMapperClass& other) = default;

    int32_t Get_Kind_ID() const override { return KIND_SCALE; }
    UVMapperClass* Clone() const override { return new ScaleMapperClass(*this); }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    float Get_U_Scale() const { return U_Scale; }
    float Get_V_Scale() const { return V_Scale; }

protected:
    float U_Scale;
    float V_Scale;
};

// Scrolls at a constant rate; wraps the offsets into [0, 1) or clamps them to the scales.
class LinearOffsetMapperClass : public ScaleMapperClass {
public:
    LinearOffsetMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    LinearOffsetMapperClass(float u_per_sec, float v_per_sec, float u_offset, float v_offset,
                            bool clamp, float u_scale, float v_scale, uint32_t stage);
    LinearOffsetMapperClass(const LinearOffsetMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_LINEAR_OFFSET; }
    UVMapperClass* Clone() const override { return new LinearOffsetMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    // Offsets back to 0 (not to the initial offsets).
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    float Get_U_Offset() const { return U_Offset; }
    float Get_V_Offset() const { return V_Offset; }
    float Get_U_Rate() const { return U_Rate; }
    bool Get_Clamp() const { return Clamp; }

protected:
    // Advances the offsets by the elapsed time and wraps or clamps them.
    void Step_Offsets();
    float U_Offset;
    float V_Offset;
    float U_Rate;
    float V_Rate;
    uint32_t Last_Time;
    float U_Initial;
    float V_Initial;
    bool Clamp;
};

// The linear offset over camera-space positions projected by the device's projection.
class CameraPositionMapperClass : public LinearOffsetMapperClass {
public:
    CameraPositionMapperClass(const INIClass& ini, const char* section, uint32_t stage)
        : LinearOffsetMapperClass(ini, section, stage) {}
    CameraPositionMapperClass(const CameraPositionMapperClass& other) = default;

    int32_t Get_Kind_ID() const override { return KIND_CAMERA_POSITION; }
    UVMapperClass* Clone() const override { return new CameraPositionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;
};

// The linear offset plus a turning, scaled bump-environment matrix.
class BumpEnvMapperClass : public LinearOffsetMapperClass {
public:
    BumpEnvMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    BumpEnvMapperClass(float rotation_rate, float bump_scale, float u_per_sec, float v_per_sec,
                       float u_offset, float v_offset, bool clamp, float u_scale, float v_scale,
                       uint32_t stage);
    BumpEnvMapperClass(const BumpEnvMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_BUMP_ENV; }
    UVMapperClass* Clone() const override { return new BumpEnvMapperClass(*this); }
    void Apply(int32_t uv_set) override;

    float Get_Bump_Angle() const { return Bump_Angle; }
    float Get_Bump_Rate() const { return Bump_Rate; }
    float Get_Bump_Scale() const { return Bump_Scale; }
    // The sine of the math library's 1024-entry table, interpolated.
    static float Table_Sine(float angle);

private:
    uint32_t Bump_Last_Time;
    float Bump_Angle = 0.0f;
    float Bump_Rate;
    float Bump_Scale;
};
