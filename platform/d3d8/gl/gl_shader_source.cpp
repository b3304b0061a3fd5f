// Programs for draws with vertex or pixel shader functions: their tokens translated to GLSL.

#include "d3d8/gl/gl_pixel_path.h"
#include "d3d8/gl/shader_program_source.h"

namespace d3d8gl {

std::unique_ptr<GlProgramSource> Make_Shader_Program_Source() {
    return std::make_unique<ShaderProgramSource>();
}

} // namespace d3d8gl
