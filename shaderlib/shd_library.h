#pragma once
// The shader library's link with the render device and the engine: its device objects and the
// batch renderer are built with the device, each shader class's own device objects are dropped
// and rebuilt around every reset, the engine flushes the batches, and the shader-mesh loader
// goes in the engine's prototype loader list.
// Also the services every shader kind uses: the outside preprocessor step, the light constants
// and the fixed-function lights.

#include "d3d8/d3d8.h"
#include "d3dx8/d3dx8_buffer.h"

#include <string>
#include <vector>

class RenderContextClass;
class ShdBatchRendererClass;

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
    // Draws the shader mesh parts queued since the last flush (nothing without a device).
    static void Flush();
    // Appends the shader-mesh row to the prototype loader list.
    static void Register_Loader();
    // Null while no device exists.
    static ShdBatchRendererClass* Peek_Batch_Renderer() { return BatchRenderer; }

    // Runs the preprocessor "shaders/ekpt" on the source file into a new temporary file and
    // assembles that file. Fails (nothing assembled) unless the preprocessor started, exited 0
    // and wrote something. The temporary file is removed.
    static HRESULT Preprocess_And_Assemble(const char* source_file, ID3DXBuffer** constants,
                                           ID3DXBuffer** code);
    // Starts "shaders/ekpt" with the arguments in the "shaders" folder of the current directory
    // and waits for it. True when it started and exited 0. A preprocessor that cannot be
    // started is reported in a message box.
    static bool Run_Preprocessor(const std::vector<std::string>& arguments);

    // Vertex-shader light registers from the render context's light set (16-19 directions,
    // 20-23 colours), the ambient term 24 (scaled by ambient_scale), 25 and 26 as given. Each
    // register is sent only when its four values changed.
    static void Set_Light_Constants(RenderContextClass& context, const float ambient_scale[3],
                                    const DWORD c25[4], const DWORD c26[4]);
    // The same with register 26 zero.
    static void Set_Light_Constants_Default(RenderContextClass& context,
                                            const float ambient_scale[3], const DWORD c25[4]);
    // Sends the pending state's enabled lights to the device; light 0 gets a white specular
    // colour and the scene ambient.
    static void Apply_Fixed_Lights();

    // Whether the last vertex shader was made for hardware vertex processing (true at start).
    static bool Uses_Hardware_Vertex_Shaders() { return HardwareVertexShaders; }
    static void Set_Hardware_Vertex_Shaders(bool hardware) { HardwareVertexShaders = hardware; }

    static bool Is_Initialized() { return Initialized; }
    static bool Are_Shader_Classes_Ready() { return Classes_Ready; }

private:
    static inline ShdBatchRendererClass* BatchRenderer = nullptr;
    static bool Initialized;
    static bool Classes_Ready;
    static inline bool HardwareVertexShaders = true;
};
