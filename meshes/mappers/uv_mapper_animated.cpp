/*
 * Five time-driven texture-coordinate animators, each adding its own motion on top of
 * ScaleMapperClass's per-axis scale. Constructors take settings either from an INI section with
 * defaults or directly, convert per-second rates to per-millisecond ones, and stamp Last_Time with
 * Now(). Each Compute_UV_Matrix call feeds the time Elapsed reports since Last_Time into that
 * kind's running state, then builds the matrix: inline for rotation and random jumps, and through
 * Offset_Matrix for the rest. Restart resets the running state and restamps Last_Time.
 */
#include "meshes/mappers/uv_mapper_animated.h"

#include "foundation/ini/ini.h"

#include <cmath>

namespace {

// A per-second rate times this gives a per-millisecond rate: 0.5 becomes 0.0005.
constexpr float RATE_PER_MS = 0.001f;
// Converts full turns per second to radians per millisecond: 0.1 turns per second gives about
// 0.000628.
constexpr float TURNS_PER_SEC_TO_RAD_PER_MS = 0.0062831854f; // 2 pi / 1000
constexpr float PI = 3.1415927f;

// Scale keys default to 1 when absent.
float Scale_Of(const INIClass& ini, const char* section, const char* key) {
    return ini.Get_Float(section, key, 1.0f);
}

} // namespace

// ---- Rotate ----

RotateMapperClass::RotateMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : ScaleMapperClass(ini, section, stage),
      Rate(ini.Get_Float(section, "Speed", 0.1f) * TURNS_PER_SEC_TO_RAD_PER_MS),
      U_Center(ini.Get_Float(section, "UCenter", 0.0f)),
      V_Center(ini.Get_Float(section, "VCenter", 0.0f)), Last_Time(Now()) {}

// Speed is already in radians here, so it is only brought down to milliseconds, unlike the INI
// Speed, which is in turns.
RotateMapperClass::RotateMapperClass(float speed, float u_center, float v_center, float u_scale,
                                     float v_scale, uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), Rate(speed * RATE_PER_MS), U_Center(u_center),
      V_Center(v_center), Last_Time(Now()) {}

// Angle is not copied, so the copy starts at angle zero.
RotateMapperClass::RotateMapperClass(const RotateMapperClass& other)
    : ScaleMapperClass(other), Rate(other.Rate), U_Center(other.U_Center), V_Center(other.V_Center),
      Last_Time(Now()) {}

void RotateMapperClass::Restart() {
    Angle = 0.0f;
    Last_Time = Now();
}

void RotateMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    // fmod keeps the sign of its first argument, so a negative Rate can leave the angle below
    // zero; the next step lifts it, so −0.2 becomes about 6.083.
    Angle = std::fmod(Angle + Elapsed(Last_Time) * Rate, TWO_PI);
    if (Angle < 0.0f) {
        Angle += TWO_PI;
    }
    const float ca = std::cos(Angle);
    const float sa = std::sin(Angle);
    const float uc = U_Center;
    const float vc = V_Center;
    // Rotates about (U_Center, V_Center), then scales each row: for an input whose third component
    // is 1, u' = U_Scale·(cos·(u−uc) − sin·(v−vc) + uc) and v' = V_Scale·(sin·(u−uc) + cos·(v−vc)
    // + vc).
    matrix =
        Mat44Class(Float4Class(ca * U_Scale, -sa * U_Scale, -U_Scale * (ca * uc - sa * vc - uc), 0),
                   Float4Class(sa * V_Scale, ca * V_Scale, -V_Scale * (sa * uc + ca * vc - vc), 0),
                   Float4Class(0, 0, 1, 0), Float4Class(0, 0, 0, 1));
}

// ---- Sine ----

SineMapperClass::SineMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : SineMapperClass(ini.Get_Float(section, "UAmp", 1.0f), ini.Get_Float(section, "UFreq", 1.0f),
                      ini.Get_Float(section, "UPhase", 0.0f), ini.Get_Float(section, "VAmp", 1.0f),
                      ini.Get_Float(section, "VFreq", 1.0f), ini.Get_Float(section, "VPhase", 0.0f),
                      Scale_Of(ini, section, "UScale"), Scale_Of(ini, section, "VScale"), stage) {}

SineMapperClass::SineMapperClass(float u_amp, float u_freq, float u_phase, float v_amp,
                                 float v_freq, float v_phase, float u_scale, float v_scale,
                                 uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), U_Amp(u_amp), U_Freq(u_freq), U_Phase(u_phase),
      V_Amp(v_amp), V_Freq(v_freq), V_Phase(v_phase), Last_Time(Now()) {}

// Phase_Time is not copied, so the copy's waves start again from their phase offsets.
SineMapperClass::SineMapperClass(const SineMapperClass& other)
    : ScaleMapperClass(other), U_Amp(other.U_Amp), U_Freq(other.U_Freq), U_Phase(other.U_Phase),
      V_Amp(other.V_Amp), V_Freq(other.V_Freq), V_Phase(other.V_Phase), Last_Time(Now()) {}

void SineMapperClass::Restart() {
    Phase_Time = 0.0f;
    Last_Time = Now();
}

void SineMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    // Phase_Time grows by 2π per second, so a frequency of 1 is one cycle per second.
    Phase_Time += Elapsed(Last_Time) * TURNS_PER_SEC_TO_RAD_PER_MS;
    // Phases are in units of π: with UPhase 0.5 and Phase_Time 0, the U offset is U_Amp·sin(π/2) =
    // U_Amp.
    const float u = U_Amp * std::sin(Phase_Time * U_Freq + U_Phase * PI);
    const float v = V_Amp * std::sin(Phase_Time * V_Freq + V_Phase * PI);
    matrix = Offset_Matrix(U_Scale, V_Scale, u, v);
}

// ---- Step ----

StepMapperClass::StepMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : StepMapperClass(ini.Get_Float(section, "UStep", 0.0f), ini.Get_Float(section, "VStep", 0.0f),
                      ini.Get_Float(section, "SPS", 0.0f), ini.Get_Bool(section, "ClampFix", false),
                      Scale_Of(ini, section, "UScale"), Scale_Of(ini, section, "VScale"), stage) {}

StepMapperClass::StepMapperClass(float u_step, float v_step, float steps_per_sec, bool clamp,
                                 float u_scale, float v_scale, uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), U_Step(u_step), V_Step(v_step),
      Steps_Per_Ms(steps_per_sec * RATE_PER_MS), Last_Time(Now()), Clamp(clamp) {}

StepMapperClass::StepMapperClass(const StepMapperClass& other)
    : ScaleMapperClass(other), U_Step(other.U_Step), V_Step(other.V_Step),
      Steps_Per_Ms(other.Steps_Per_Ms), Last_Time(Now()), Clamp(other.Clamp) {}

void StepMapperClass::Restart() {
    U_Offset = 0.0f;
    V_Offset = 0.0f;
    Accumulated = 0.0f;
    Last_Time = Now();
}

void StepMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    Accumulated += Elapsed(Last_Time);
    // Only whole steps are taken. At 4 steps per second and 600 ms accumulated, n = trunc(2.4) =
    // 2, the offsets move two steps, and 500 ms are removed, leaving 100 ms. A zero rate keeps n
    // at zero, so the division below is never reached.
    const float n = std::trunc(Accumulated * Steps_Per_Ms);
    if (n != 0.0f) {
        U_Offset += n * U_Step;
        V_Offset += n * V_Step;
        Accumulated -= n / Steps_Per_Ms;
    }
    // Applied every frame, whether or not a step was taken, and stored back into the offset.
    U_Offset = Wrap_Or_Clamp(U_Offset, Clamp, U_Scale);
    V_Offset = Wrap_Or_Clamp(V_Offset, Clamp, V_Scale);
    matrix = Offset_Matrix(U_Scale, V_Scale, U_Offset, V_Offset);
}

// ---- Zigzag ----

ZigZagMapperClass::ZigZagMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : ZigZagMapperClass(ini.Get_Float(section, "UPerSec", 0.0f),
                        ini.Get_Float(section, "VPerSec", 0.0f),
                        ini.Get_Float(section, "Period", 0.0f), Scale_Of(ini, section, "UScale"),
                        Scale_Of(ini, section, "VScale"), stage) {}

// fabs makes a negative period act as its positive value.
ZigZagMapperClass::ZigZagMapperClass(float u_per_sec, float v_per_sec, float period_sec,
                                     float u_scale, float v_scale, uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), U_Rate(u_per_sec * RATE_PER_MS),
      V_Rate(v_per_sec * RATE_PER_MS), Period(std::fabs(period_sec) * 1000.0f),
      Half_Period(Period * 0.5f), Last_Time(Now()) {}

ZigZagMapperClass::ZigZagMapperClass(const ZigZagMapperClass& other)
    : ScaleMapperClass(other), U_Rate(other.U_Rate), V_Rate(other.V_Rate), Period(other.Period),
      Half_Period(other.Half_Period), Last_Time(Now()) {}

void ZigZagMapperClass::Restart() {
    Accumulated = 0.0f;
    Last_Time = Now();
}

void ZigZagMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    Accumulated += Elapsed(Last_Time);
    float u = 0.0f;
    float v = 0.0f;
    if (Period > 0.0f) {
        // With Period 2000 ms and 1500 ms accumulated, a is 1500, which is past Half_Period, so it
        // mirrors to 500: the offset rises for half a period and falls back over the other half.
        const float n = std::trunc(Accumulated / Period);
        float a = Accumulated - n * Period;
        Accumulated = a;
        if (a > Half_Period) {
            a = Period - a;
        }
        u = a * U_Rate;
        v = a * V_Rate;
    }
    matrix = Offset_Matrix(U_Scale, V_Scale, u, v);
}

// ---- Random ----

RandomMapperClass::RandomMapperClass(const INIClass& ini, const char* section, uint32_t stage)
    : RandomMapperClass(ini.Get_Float(section, "FPS", 0.0f), Scale_Of(ini, section, "UScale"),
                        Scale_Of(ini, section, "VScale"), stage) {
    // Set after the delegated constructor runs, because that constructor has no parameters for
    // them; the explicit constructor leaves both at zero.
    U_Rate = ini.Get_Float(section, "UPerSec", 0.0f) * RATE_PER_MS;
    V_Rate = ini.Get_Float(section, "VPerSec", 0.0f) * RATE_PER_MS;
}

RandomMapperClass::RandomMapperClass(float changes_per_sec, float u_scale, float v_scale,
                                     uint32_t stage)
    : ScaleMapperClass(u_scale, v_scale, stage), Change_Rate(changes_per_sec * RATE_PER_MS),
      Last_Time(Now()) {
    Randomize();
}

RandomMapperClass::RandomMapperClass(const RandomMapperClass& other)
    : ScaleMapperClass(other), Change_Rate(other.Change_Rate), U_Rate(other.U_Rate),
      V_Rate(other.V_Rate), Last_Time(Now()) {
    // The copy draws its own random angle and offsets.
    Randomize();
}

void RandomMapperClass::Randomize() {
    Angle = TWO_PI * Random().Get_Float();
    U_Offset = Random().Get_Float();
    V_Offset = Random().Get_Float();
}

// Angle and offsets stay until the next change; only the drift time starts again.
void RandomMapperClass::Restart() {
    Accumulated = 0.0f;
    Last_Time = Now();
}

void RandomMapperClass::Compute_UV_Matrix(Mat44Class& matrix) {
    Accumulated += Elapsed(Last_Time);
    // A zero Change_Rate skips this block, so there is no division by zero.
    if (Change_Rate != 0.0f) {
        // At 2 changes per second and 1200 ms accumulated, n = 2: one Randomize covers both
        // changes, and 1000 ms are removed, leaving 200 ms of drift.
        const float n = std::trunc(Accumulated * Change_Rate);
        if (n != 0.0f) {
            Randomize();
            Accumulated -= n / Change_Rate;
        }
    }
    const float ca = std::cos(Angle);
    const float sa = std::sin(Angle);
    // Scaled per column, unlike RotateMapperClass, which scales rows. The translation is the
    // offset plus drift since the last change, reduced by fmod to below 1 in size, and negative
    // when that sum is negative.
    matrix = Mat44Class(Float4Class(ca * U_Scale, -sa * V_Scale,
                                    std::fmod(U_Rate * Accumulated + U_Offset, 1.0f), 0),
                        Float4Class(sa * U_Scale, ca * V_Scale,
                                    std::fmod(V_Rate * Accumulated + V_Offset, 1.0f), 0),
                        Float4Class(0, 0, 1, 0), Float4Class(0, 0, 0, 1));
}
