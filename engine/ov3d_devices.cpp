// The device-layer forwarders of the engine's top level: true becomes 0, false becomes 5.
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"

namespace {

// Turns the wrapper's success flag into the engine's result: true gives RESULT_OK (0) and false
// gives RESULT_FAILED (5).
int Result_Of(bool ok) {
    return ok ? OV3D::RESULT_OK : OV3D::RESULT_FAILED;
}

} // namespace

// The forwarders pass the caller's arguments to the wrapper unchanged; only the result is
// converted.
int OV3D::Select_Device_By_Name(const char* name, int width, int height, int bits, int windowed,
                                bool resize_window) {
    return Result_Of(
        DX8Wrapper::Select_Device_By_Name(name, width, height, bits, windowed, resize_window));
}

int OV3D::Select_First_Working_Device() {
    return Result_Of(DX8Wrapper::Select_First_Working_Device());
}

int OV3D::Select_Device(int index, int width, int height, int bits, int windowed,
                        bool resize_window) {
    return Result_Of(
        DX8Wrapper::Select_Device(index, width, height, bits, windowed, resize_window));
}

int OV3D::Select_Next_Device() {
    return Result_Of(DX8Wrapper::Select_Next_Device());
}

int OV3D::Resize_Device(int width, int height) {
    return Result_Of(DX8Wrapper::Resize_Device(width, height));
}

bool OV3D::Is_Windowed() {
    return DX8Wrapper::Is_Windowed();
}

int OV3D::Get_Device_Index() {
    return DX8Wrapper::Get_Device_Index();
}

const DisplayDeviceInfoClass* OV3D::Get_Device_Record(int index) {
    return DX8Wrapper::Get_Device_Info(index);
}

int OV3D::Get_Device_Count() {
    return DX8Wrapper::Get_Device_Count();
}

const char* OV3D::Get_Device_Name(int index) {
    return DX8Wrapper::Get_Device_Name(index);
}

void OV3D::Query_Target_Resolution(int& width, int& height, int& bits, bool& windowed) {
    DX8Wrapper::Query_Target_Resolution(width, height, bits, windowed);
}

void OV3D::Query_Resolution(int& width, int& height, int& bits, bool& windowed) {
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
}

// Each registry forwarder that returns int maps the wrapper's flag through Result_Of, so callers
// compare the result with RESULT_OK.
int OV3D::Save_Current_Device_To_Registry(const char* key) {
    return Result_Of(DX8Wrapper::Save_Current_Device_Settings(key));
}

int OV3D::Save_Device_To_Registry(const char* key, int index, int width, int height, int bits,
                                  int windowed, int texture_bits) {
    return Result_Of(
        DX8Wrapper::Save_Device_Settings(key, index, width, height, bits, windowed, texture_bits));
}

int OV3D::Select_Device_From_Registry(const char* key, bool resize_window) {
    return Result_Of(DX8Wrapper::Load_Device_Settings(key, resize_window));
}

bool OV3D::Load_Device_From_Registry(const char* key, char* name_buffer, int buffer_size,
                                     int* width, int* height, int* bits, int* windowed,
                                     int* texture_bits) {
    // Callers may leave out what they do not need.
    int unused[5];
    // Each null output pointer is swapped for a slot of the local scratch array, so the wrapper
    // always gets a valid reference to write to, and whatever lands there is discarded. The name
    // buffer and its size are passed as given.
    return DX8Wrapper::Read_Device_Settings(
        key, name_buffer, buffer_size, width != nullptr ? *width : unused[0],
        height != nullptr ? *height : unused[1], bits != nullptr ? *bits : unused[2],
        windowed != nullptr ? *windowed : unused[3],
        texture_bits != nullptr ? *texture_bits : unused[4]);
}

// The interval goes to the wrapper unchanged.
void OV3D::Set_Swap_Interval(int interval) {
    DX8Wrapper::Set_Swap_Interval(interval);
}

int OV3D::Get_Swap_Interval() {
    // The wrapper's interval is cast to int.
    return static_cast<int>(DX8Wrapper::Get_Swap_Interval());
}

void OV3D::Realign_Flip_Chain() {
    DX8Wrapper::Realign_Flip_Chain();
}
