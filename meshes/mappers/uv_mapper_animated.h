/*
 * Five ScaleMapperClass kinds that share one pattern: a constructor pair, a copy constructor that
 * Clone uses, an Is_Animated that reports true, and a Compute_UV_Matrix that advances private
 * running state from Last_Time on each call. The getters read back an angle, rate, period or
 * offset without changing anything.
 */
#pragma once
// The animated kinds over a vertex coordinate set: rotation about a centre, sine waves, steps,
// a zigzag and random jumps. Each takes its settings from an "Args"-style INI section or from
// explicit values; copies and Restart start the animation again at the current sync time.

#include "meshes/mappers/uv_mapper.h"

// Angle stays within one turn after every Compute_UV_Matrix.
class RotateMapperClass : public ScaleMapperClass {
public:
    // Reads Speed in turns per second (default 0.1), UCenter and VCenter.
    RotateMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    // speed in radians per second.
    RotateMapperClass(float speed, float u_center, float v_center, float u_scale, float v_scale,
                      uint32_t stage);
    RotateMapperClass(const RotateMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_ROTATE; }
    // Returns a new mapper built by the copy constructor, so its angle and timing start over; the
    // caller owns it.
    UVMapperClass* Clone() const override { return new RotateMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    float Get_Angle() const { return Angle; }
    float Get_Rate() const { return Rate; }

private:
    float Angle = 0.0f;
    float Rate; // radians per millisecond
    float U_Center;
    float V_Center;
    // Set by Now() at construction, copy or Restart; Elapsed measures from it.
    uint32_t Last_Time;
};

class SineMapperClass : public ScaleMapperClass {
public:
    // Reads UAmp, UFreq, UPhase, VAmp, VFreq, VPhase and the two scales; amplitudes and
    // frequencies default to 1, phases to 0.
    SineMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    SineMapperClass(float u_amp, float u_freq, float u_phase, float v_amp, float v_freq,
                    float v_phase, float u_scale, float v_scale, uint32_t stage);
    SineMapperClass(const SineMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_SINE; }
    UVMapperClass* Clone() const override { return new SineMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

private:
    float U_Amp, U_Freq, U_Phase;
    float V_Amp, V_Freq, V_Phase;
    // Radians of elapsed time at 2π per second, zeroed by Restart.
    float Phase_Time = 0.0f;
    uint32_t Last_Time;
};

class StepMapperClass : public ScaleMapperClass {
public:
    StepMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    // clamp is handed to Wrap_Or_Clamp for both offsets.
    StepMapperClass(float u_step, float v_step, float steps_per_sec, bool clamp, float u_scale,
                    float v_scale, uint32_t stage);
    StepMapperClass(const StepMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_STEP; }
    UVMapperClass* Clone() const override { return new StepMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

private:
    float U_Step;
    float V_Step;
    float Steps_Per_Ms;
    float U_Offset = 0.0f;
    float V_Offset = 0.0f;
    // Milliseconds not yet turned into whole steps.
    float Accumulated = 0.0f;
    uint32_t Last_Time;
    bool Clamp;
};

class ZigZagMapperClass : public ScaleMapperClass {
public:
    ZigZagMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    // Rates are per second; the period is in seconds and is stored as milliseconds.
    ZigZagMapperClass(float u_per_sec, float v_per_sec, float period_sec, float u_scale,
                      float v_scale, uint32_t stage);
    ZigZagMapperClass(const ZigZagMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_ZIGZAG; }
    UVMapperClass* Clone() const override { return new ZigZagMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;

    float Get_Period() const { return Period; }

private:
    float U_Rate;
    float V_Rate;
    float Period; // ms, not negative
    // Period / 2, the point where the offset turns back.
    float Half_Period;
    // Time within the current period once Compute_UV_Matrix has folded it.
    float Accumulated = 0.0f;
    uint32_t Last_Time;
};

class RandomMapperClass : public ScaleMapperClass {
public:
    RandomMapperClass(const INIClass& ini, const char* section, uint32_t stage);
    // Leaves the drift rates at zero, so the offsets only jump.
    RandomMapperClass(float changes_per_sec, float u_scale, float v_scale, uint32_t stage);
    RandomMapperClass(const RandomMapperClass& other);

    int32_t Get_Kind_ID() const override { return KIND_RANDOM; }
    UVMapperClass* Clone() const override { return new RandomMapperClass(*this); }
    bool Is_Animated() const override { return true; }
    void Restart() override;
    void Compute_UV_Matrix(Mat44Class& matrix) override;
    // A new angle, then new U and V offsets.
    void Randomize();

    float Get_Angle() const { return Angle; }
    float Get_U_Offset() const { return U_Offset; }

private:
    // Zero means no further jumps after construction.
    float Change_Rate; // per millisecond
    float Accumulated = 0.0f;
    float Angle = 0.0f;
    float U_Offset = 0.0f;
    float V_Offset = 0.0f;
    // U_Rate and V_Rate are the drift per millisecond added to the offsets between jumps.
    float U_Rate = 0.0f;
    float V_Rate = 0.0f;
    uint32_t Last_Time;
};
