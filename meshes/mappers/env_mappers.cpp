/*
 * Builds the texture-coordinate matrices of environment and grid mappers and sets them with a
 * coordinate source. Each Compute_UV_Matrix fills rows 0 and 1 and shares rows 2 and 3. Each Apply
 * passes Apply_Matrix a camera-space normal or reflection source, or, for the plain grid mapper,
 * the uv set index. Grid mappers step Current_Frame through the cells of a square sheet by elapsed
 * time and take their cell offsets from Next_Cell. Axis mappers feed two world axes, turned by the
 * pending view rotation, into u and v.
 */
#include "meshes/mappers/env_mappers.h"

#include "device/wrapper/dx8_wrapper.h"
#include "foundation/ini/ini.h"

#include <cmath>

namespace {

// Rows 2 and 3 of every generated-coordinate matrix.
const Float4Class ROW_2(0, 0, 1, 0);
const Float4Class ROW_3(0, 0, 0, 1);

} // namespace

void CameraNormalMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    // Maps each normal component from [-1, 1] onto [0, 1]: u = 0.5x + 0.5, v = 0.5y + 0.5, so x =
    // 1 lands at u = 1.
    matrix = Mat44Class(Float4Class(0.5f, 0, 0, 0.5f), Float4Class(0, 0.5f, 0, 0.5f), ROW_2, ROW_3);
}

void CameraNormalMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2);
}

void CameraReflectionMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2);
}

// ---- Facing ----

FacingMapperClass::FacingMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : UVMapperClass(stage), Last_Time(Now()), V_Rate(ini.Get_Float(section, "VPerSec", 0.0f)),
      V(ini.Get_Float(section, "VStart", 0.0f)),
      Use_Reflect(ini.Get_Bool(section, "UseReflect", false)) {}

FacingMapperClass::FacingMapperClass(uint32_t stage) : UVMapperClass(stage), Last_Time(Now()) {}

FacingMapperClass::FacingMapperClass(const FacingMapperClass& other)
    : UVMapperClass(other), Last_Time(Now()), V_Rate(other.V_Rate), V(other.V),
      Use_Reflect(other.Use_Reflect) {}

void FacingMapperClass::Restart() {
    V = 0.0f;
    Last_Time = Now();
}

void FacingMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    // V gains Elapsed times 0.001 times V_Rate, then keeps only its fraction, so it stays in [0,
    // 1): 0.75 plus 0.5 becomes 0.25.
    V += Elapsed(Last_Time) * 0.001f * V_Rate;
    V -= std::floor(V);
    // u comes only from the z component and v is the constant V, so facing picks the position
    // along u while V scrolls.
    matrix = Mat44Class(Float4Class(0, 0, 0.5f, 0.5f), Float4Class(0, 0, 0, V), ROW_2, ROW_3);
}

void FacingMapperClass::Apply(int32_t) {
    Apply_Matrix(Use_Reflect ? D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR
                             : D3DTSS_TCI_CAMERASPACENORMAL,
                 D3DTTFF_COUNT2);
}

// ---- Axis ----

int32_t Axis_From_Args(const INIClass& ini, const char* section) {
    // Only the first character is kept; anything other than X or Y, an empty value included,
    // selects axis 2.
    char text[2] = {};
    ini.Get_String(section, "Axis", "Z", text, sizeof(text));
    if (text[0] == 'X' || text[0] == 'x') {
        return 0;
    }
    return (text[0] == 'Y' || text[0] == 'y') ? 1 : 2;
}

Mat44Class AxisEnvMapperClass::Axis_Matrix(int32_t axis, float h, float tu, float tv) {
    // The two world axes other than axis feed u and v.
    const int32_t u_from = axis == 0 ? 1 : 0;
    const int32_t v_from = axis == 2 ? 1 : 2;
    float b[2][4] = {{0, 0, 0, tu}, {0, 0, 0, tv}};
    b[0][u_from] = h;
    b[1][v_from] = h;
    float d[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Unless the pending state marks the view as identity, d takes the upper 3x3 of the pending
    // view and each output row is the b row times d.
    const DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    if ((pending.Dirty & DeviceStateBlock::VIEW_IDENTITY) == 0) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                d[i][j] = pending.View.m[i][j];
            }
        }
    }
    Float4Class rows[2];
    for (int r = 0; r < 2; ++r) {
        float out[4];
        for (int j = 0; j < 3; ++j) {
            out[j] = b[r][0] * d[0][j] + b[r][1] * d[1][j] + b[r][2] * d[2][j];
        }
        // The offset column is copied as is, so it is not turned by the view.
        out[3] = b[r][3];
        rows[r] = Float4Class(out[0], out[1], out[2], out[3]);
    }
    return Mat44Class(rows[0], rows[1], ROW_2, ROW_3);
}

void AxisEnvMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    // Half scale and half offset map the [-1, 1] components onto [0, 1].
    matrix = Axis_Matrix(Axis, 0.5f, 0.5f, 0.5f);
}

void AxisNormalMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2);
}

void AxisReflectionMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2);
}

// ---- Grid ----

GridMapperClass::GridMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : GridMapperClass(ini.Get_Float(section, "FPS", 1.0f), ini.Get_Int(section, "Log2Width", 1),
                      ini.Get_Int(section, "Last", 0), ini.Get_Int(section, "Offset", 0), stage) {}

// A frame count of zero or less is stored as 0, so Set_Frame_Rate fills in the whole sheet.
GridMapperClass::GridMapperClass(float fps, int32_t log2_width, int32_t frame_count,
                                 int32_t first_frame, uint32_t stage)
    : UVMapperClass(stage), Frame_Count(frame_count > 0 ? frame_count : 0),
      First_Frame(first_frame) {
    Set_Frame_Rate(fps, log2_width);
}

// Copies the settings but not the play state; Restart starts the copy at its first frame with a
// fresh time.
GridMapperClass::GridMapperClass(const GridMapperClass& other) : UVMapperClass(other) {
    Direction = other.Direction;
    Frame_Period = other.Frame_Period;
    Cell_Size = other.Cell_Size;
    Log2_Width = other.Log2_Width;
    Frame_Count = other.Frame_Count;
    First_Frame = other.First_Frame;
    Restart();
}

void GridMapperClass::Set_Frame_Rate(float fps, int32_t log2_width) {
    // Clamps the width to [0, MAX_LOG2_WIDTH]; log2 width 2 gives a 4 by 4 sheet of cells 0.25
    // wide, and a zero frame count becomes 16.
    log2_width = log2_width < 0 ? 0 : (log2_width > MAX_LOG2_WIDTH ? MAX_LOG2_WIDTH : log2_width);
    const int32_t width = 1 << log2_width;
    if (Frame_Count == 0) {
        Frame_Count = width * width;
    }
    // Wraps First_Frame into [0, Frame_Count): with 16 frames, -1 becomes 15 and 17 becomes 1.
    First_Frame %= Frame_Count;
    if (First_Frame < 0) {
        First_Frame += Frame_Count;
    }
    Log2_Width = log2_width;
    Cell_Size = 1.0f / static_cast<float>(width);
    Last_Time = Now();
    if (fps != 0.0f && !std::isnan(fps)) {
        // 1000 / |fps| kept at least 1, so Update_Frame never divides by zero, and at most
        // 4294967040, so the cast to uint32_t stays in range; 30 fps gives 33.
        const float period = 1000.0f / std::fabs(fps);
        Frame_Period = period < 1.0f             ? 1u
                       : period >= 4294967040.0f ? 4294967040u
                                                 : static_cast<uint32_t>(period);
        Direction = fps > 0.0f ? 1 : -1;
        // Reverse play starts at the mirror of First_Frame: with 16 frames and first frame 2, at
        // 13.
        Current_Frame = Direction > 0 ? First_Frame : Frame_Count - First_Frame - 1;
    } else {
        // Zero or NaN fps holds the first frame; a period of 1 keeps Update_Frame's division
        // defined.
        Direction = 0;
        Frame_Period = 1;
        Current_Frame = First_Frame;
    }
    Accumulated = 0;
}

void GridMapperClass::Restart() {
    Accumulated = 0;
    Current_Frame = Direction < 0 ? Frame_Count - First_Frame - 1 : First_Frame;
    Last_Time = Now();
}

void GridMapperClass::Update_Frame() {
    const uint32_t now = Now();
    Accumulated += now - Last_Time;
    Last_Time = now;
    // Each whole period moves the frame one step in Direction, wrapped into [0, Frame_Count), and
    // the rest stays in Accumulated: period 33, 100 gone, frame 15 of 16 forward gives 3 steps,
    // frame 2, 1 carried.
    const int64_t steps = Accumulated / Frame_Period;
    int64_t frame = (Current_Frame + steps * Direction) % Frame_Count;
    if (frame < 0) {
        frame += Frame_Count;
    }
    Current_Frame = static_cast<int32_t>(frame);
    Accumulated %= Frame_Period;
}

void GridMapperClass::Get_Cell_Offsets(float& u, float& v) const {
    // The low Log2_Width bits pick the column and the next bits the row: width 4, frame 6 is
    // column 2, row 1, so u = 0.5 and v = 0.25.
    const int32_t mask = (1 << Log2_Width) - 1;
    u = static_cast<float>(Current_Frame & mask) * Cell_Size;
    v = static_cast<float>((Current_Frame >> Log2_Width) & mask) * Cell_Size;
}

void GridMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    float u = 0.0f;
    float v = 0.0f;
    Next_Cell(u, v);
    // The mesh's coordinates go in at unit scale, offset by the current cell.
    matrix = Offset_Matrix(1.0f, 1.0f, u, v);
}

void GridMapperClass::Apply(int32_t uv_set) {
    // The source is the uv set index, so the mesh's stored coordinates are transformed rather than
    // generated ones.
    Apply_Matrix(static_cast<DWORD>(uv_set), D3DTTFF_COUNT2);
}

void GridNormalMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    float u = 0.0f;
    float v = 0.0f;
    Next_Cell(u, v);
    // Half a cell maps [-1, 1] normals onto the cell: with cells of 0.25 and offsets 0.5 and 0.25,
    // u spans [0.5, 0.75].
    const float h = 0.5f * Cell_Size;
    matrix = Mat44Class(Float4Class(h, 0, 0, u + h), Float4Class(0, h, 0, v + h), ROW_2, ROW_3);
}

void GridNormalMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2);
}

void GridReflectionMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2);
}

void GridAxisMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    float u = 0.0f;
    float v = 0.0f;
    Next_Cell(u, v);
    // The same half-cell scale and centre go to Axis_Matrix, keeping the axis projection inside
    // the current cell.
    const float h = 0.5f * Cell_Size;
    matrix = AxisEnvMapperClass::Axis_Matrix(Axis, h, u + h, v + h);
}

void GridAxisNormalMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2);
}

void GridAxisReflectionMapperClass::Apply(int32_t) {
    Apply_Matrix(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2);
}
