#pragma once
// The configuration program's name, and the registration of its name, dialog templates and icons
// with the dialog layer, which the program makes at its start (and tests that show its dialogs).

namespace resources {

constexpr const char* PROGRAM_NAME = "VNConfig";

void Register_Program_Resources();

} // namespace resources
