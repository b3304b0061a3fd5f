/*
 * Declares the environment and flip-book grid mappers as subclasses of UVMapperClass. Each class
 * that overrides Get_Kind_ID also overrides Clone to copy-construct itself. Every class here
 * except the plain GridMapperClass reports Uses_Normals as true. The reflection variants override
 * only Apply and take Compute_UV_Matrix from their parent. Grid mappers keep frame-stepping state,
 * which Update_Frame advances and Get_Cell_Offsets reads; Next_Cell calls them in that order. The
 * axis and grid-axis classes each keep their own Axis, read through Axis_From_Args.
 */
#pragma once
// Mappers whose coordinates Direct3D generates from camera-space normals or reflection vectors
// (sphere maps, facing ramps, world-axis maps), and the flip-book grids that step through the
// cells of a texture, alone or combined with the generated coordinates.
// Bounds on the grid keys: Log2Width is kept in 0..15, a negative Last counts as 0 (every cell),
// Offset is taken modulo the frame count, and a frame lasts at least 1 ms.

#include "meshes/mappers/uv_mapper.h"

// Reads no keys from the argument section, so the factory builds this class and its reflection
// subclass from the stage alone.
class CameraNormalMapperClass : public UVMapperClass {
public:
    explicit CameraNormalMapperClass(uint32_t stage) : UVMapperClass(stage) {}
    int32_t Get_Kind_ID() const override { return KIND_CAMERA_NORMAL; }
    // The copy goes through UVMapperClass's copy constructor, which builds a fresh RefCountedClass
    // instead of copying the source's reference state.
    UVMapperClass* Clone() const override { return new CameraNormalMapperClass(*this); }
    bool Uses_Normals() const override { return true; }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;
};

// Inherits Compute_UV_Matrix and Uses_Normals from the normal mapper, so the two share one matrix
// and differ only in what Apply programs.
class CameraReflectionMapperClass : public CameraNormalMapperClass {
public:
    explicit CameraReflectionMapperClass(uint32_t stage) : CameraNormalMapperClass(stage) {}
    int32_t Get_Kind_ID() const override { return KIND_CAMERA_REFLECTION; }
    UVMapperClass* Clone() const override { return new CameraReflectionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};

// u from how much the vector points along the view axis; v scrolls.
class FacingMapperClass : public UVMapperClass {
public:
    FacingMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    explicit FacingMapperClass(uint32_t stage);
    FacingMapperClass(const FacingMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_FACING; }
    UVMapperClass* Clone() const override { return new FacingMapperClass(*this); }
    // Reporting true makes Restart_Animated_Mappers restart any mesh holding this mapper.
    bool Is_Animated() const override { return true; }
    bool Uses_Normals() const override { return true; }
    void Apply(int32_t uv_set) override;
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    float Get_V() const { return V; }
    bool Get_Use_Reflect() const { return Use_Reflect; }

private:
    // Unlike the fields below, it has no default initializer, so each constructor must set it.
    uint32_t Last_Time;
    float V_Rate = 0.0f;
    float V = 0.0f;
    bool Use_Reflect = false;
};

// Axis: 0 X, 1 Y, 2 Z; from the text's first character (X/x, Y/y, anything else Z).
int32_t Axis_From_Args(const INIClass& ini, const char* section);

// Overrides neither Get_Kind_ID nor Clone, so on its own it reports KIND_BASE and clones to null;
// the two subclasses below supply both.
class AxisEnvMapperClass : public UVMapperClass {
public:
    // Axis is read once, from the same section the mapper is built from, and stays fixed
    // afterwards.
    AxisEnvMapperClass(const INIClass& ini, const char* section, uint32_t stage)
        : UVMapperClass(stage), Axis(Axis_From_Args(ini, section)) {}
    bool Uses_Normals() const override { return true; }
    void Compute_UV_Matrix(Mat44Class& matrix) override;
    int32_t Get_Axis() const { return Axis; }
    // B (rows 0 and 1 from h and the translation pair) times the pending view's rotation.
    static Mat44Class Axis_Matrix(int32_t axis, float h, float tu, float tv);

protected:
    int32_t Axis;
};

// The inherited constructor makes it buildable through the factory's Make, which passes ini,
// section and stage.
class AxisNormalMapperClass : public AxisEnvMapperClass {
public:
    using AxisEnvMapperClass::AxisEnvMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_AXIS_NORMAL; }
    UVMapperClass* Clone() const override { return new AxisNormalMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};

class AxisReflectionMapperClass : public AxisEnvMapperClass {
public:
    using AxisEnvMapperClass::AxisEnvMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_AXIS_REFLECTION; }
    UVMapperClass* Clone() const override { return new AxisReflectionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};

class GridMapperClass : public UVMapperClass {
public:
    static constexpr int32_t MAX_LOG2_WIDTH = 15;

    GridMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    GridMapperClass(float fps, int32_t log2_width, int32_t frame_count, int32_t first_frame,
                    uint32_t stage);
    GridMapperClass(const GridMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_GRID; }
    UVMapperClass* Clone() const override { return new GridMapperClass(*this); }
    // Always animated, so a mesh holding any grid mapper is picked up by Restart_Animated_Mappers.
    bool Is_Animated() const override { return true; }
    void Apply(int32_t uv_set) override;
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    void Set_Frame_Rate(float fps, int32_t log2_width);
    // Passes the current Log2_Width back in, so only the rate changes and the grid layout stays
    // the same.
    void Set_FPS(float fps) { Set_Frame_Rate(fps, Log2_Width); }
    // Must run before Get_Cell_Offsets when a new cell is wanted; otherwise the offsets describe
    // the previous frame.
    void Update_Frame();
    void Get_Cell_Offsets(float& u, float& v) const;
    int32_t Get_Current_Frame() const { return Current_Frame; }
    int32_t Get_Frame_Count() const { return Frame_Count; }
    uint32_t Get_Frame_Period() const { return Frame_Period; }
    float Get_Cell_Size() const { return Cell_Size; }

protected:
    // Update_Frame, then the cell's offsets.
    void Next_Cell(float& u, float& v) {
        Update_Frame();
        Get_Cell_Offsets(u, v);
    }

    int32_t Direction = 0;
    // Defaults to 1, the shortest frame the bounds at the top allow.
    uint32_t Frame_Period = 1;
    float Cell_Size = 1.0f;
    int32_t Log2_Width = 0;
    int32_t Frame_Count = 0;
    int32_t First_Frame = 0;
    uint32_t Accumulated = 0;
    int32_t Current_Frame = 0;
    uint32_t Last_Time = 0;
};

// Adds normal-based generation to the plain grid: it overrides Uses_Normals and Compute_UV_Matrix,
// and keeps the grid constructors unchanged.
class GridNormalMapperClass : public GridMapperClass {
public:
    using GridMapperClass::GridMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_GRID_NORMAL; }
    UVMapperClass* Clone() const override { return new GridNormalMapperClass(*this); }
    bool Uses_Normals() const override { return true; }
    void Apply(int32_t uv_set) override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;
};

// Takes Compute_UV_Matrix and Uses_Normals from GridNormalMapperClass; only Apply differs.
class GridReflectionMapperClass : public GridNormalMapperClass {
public:
    using GridNormalMapperClass::GridNormalMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_GRID_REFLECTION; }
    UVMapperClass* Clone() const override { return new GridReflectionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};

class GridAxisMapperClass : public GridMapperClass {
public:
    GridAxisMapperClass(const INIClass& ini, const char* section, uint32_t stage)
        : GridMapperClass(ini, section, stage), Axis(Axis_From_Args(ini, section)) {}
    // The axis is stored exactly as passed and does not go through Axis_From_Args.
    GridAxisMapperClass(float fps, int32_t log2_width, int32_t frame_count, int32_t first_frame,
                        int32_t axis, uint32_t stage)
        : GridMapperClass(fps, log2_width, frame_count, first_frame, stage), Axis(axis) {}
    bool Uses_Normals() const override { return true; }
    void Compute_UV_Matrix(Mat44Class& matrix) override;
    int32_t Get_Axis() const { return Axis; }

protected:
    // This is its own field, separate from AxisEnvMapperClass::Axis, because this class derives
    // from the grid. The static Axis_Matrix can still be called with it.
    int32_t Axis;
};

class GridAxisNormalMapperClass : public GridAxisMapperClass {
public:
    using GridAxisMapperClass::GridAxisMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_GRID_AXIS_NORMAL; }
    UVMapperClass* Clone() const override { return new GridAxisNormalMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};

class GridAxisReflectionMapperClass : public GridAxisMapperClass {
public:
    using GridAxisMapperClass::GridAxisMapperClass;
    int32_t Get_Kind_ID() const override { return KIND_GRID_AXIS_REFLECTION; }
    UVMapperClass* Clone() const override { return new GridAxisReflectionMapperClass(*this); }
    void Apply(int32_t uv_set) override;
};
