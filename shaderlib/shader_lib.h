#pragma once
// The shader library's link with the render device: its device objects are built with the
// device, and each shader class's own device objects are dropped and rebuilt around every reset.

class ShdLibraryClass {
public:
    static constexpr int SHADER_CLASS_COUNT = 5;

    // Links the shader kinds, creates the batch renderer and initialises every shader class.
    static void Init();
    // Shuts every shader class down and deletes the batch renderer.
    static void Shutdown();
    // Class ids 1 to 5: each class's static initialisation (after every device reset).
    static void Init_Shader_Classes();
    // Class ids 1 to 5: each class's static shutdown (before every device reset).
    static void Shutdown_Shader_Classes();

    static bool Is_Initialized() { return Initialized; }
    static bool Are_Shader_Classes_Ready() { return Classes_Ready; }

private:
    static bool Initialized;
    static bool Classes_Ready;
};
