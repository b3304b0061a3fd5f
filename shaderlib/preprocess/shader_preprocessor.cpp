// The outside preprocessor step: "shaders/ekpt <source> <temporary file>" run in the "shaders"
// folder, then the temporary file assembled. The temporary file is unique to the run, so a
// failed run never hands on an earlier run's output.

#include "d3dx8/d3dx8_assemble.h"
#include "shaderlib/shd_library.h"
#include "win32/debug/debug.h"
#include "win32/files/files.h"
#include "win32/processes/process.h"
#include "win32/threads/threads.h"

#include <sys/stat.h>

namespace {

constexpr const char* PREPROCESSOR = "ekpt";
constexpr const char* ERROR_CAPTION = "Shader Asset Error";
constexpr const char* START_FAILED_TEXT =
    "Failed to execute preprocessor on shader\nEnsure shaders folder is in application "
    "subdirectory\n";

// The "shaders" folder of the current directory, worked out before each run until one run has
// succeeded, then kept.
std::string& Kept_Shader_Folder() {
    static std::string folder;
    return folder;
}

std::string Shader_Folder() {
    if (!Kept_Shader_Folder().empty()) {
        return Kept_Shader_Folder();
    }
    char current[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH) {
        return "shaders/";
    }
    return std::string(current) + "/shaders/";
}

bool File_Has_Content(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

bool ShdLibraryClass::Run_Preprocessor(const std::vector<std::string>& arguments) {
    const std::string folder = Shader_Folder();
    win32::ProcessRequest request;
    request.program = folder + PREPROCESSOR;
    request.arguments = arguments;
    request.working_directory = folder;
    win32::ProcessClass process;
    if (!process.Start(request)) {
        MessageBoxA(nullptr, START_FAILED_TEXT, ERROR_CAPTION, MB_OK);
        return false;
    }
    DWORD exit_code = 1;
    if (process.Wait(INFINITE) != WAIT_OBJECT_0 || !process.Get_Exit_Code(&exit_code) ||
        exit_code != 0) {
        OutputDebugStringA("Shader preprocessor failed\n");
        return false;
    }
    Kept_Shader_Folder() = folder;
    return true;
}

HRESULT ShdLibraryClass::Preprocess_And_Assemble(const char* source_file, ID3DXBuffer** constants,
                                                 ID3DXBuffer** code) {
    if (constants != nullptr) {
        *constants = nullptr;
    }
    if (code != nullptr) {
        *code = nullptr;
    }
    char folder[MAX_PATH] = {};
    char output[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (source_file == nullptr || length == 0 || length >= MAX_PATH ||
        GetTempFileNameA(folder, "shd", 0, output) == 0) {
        return E_FAIL;
    }
    HRESULT result = E_FAIL;
    if (Run_Preprocessor({source_file, output}) && File_Has_Content(output)) {
        ID3DXBuffer* errors = nullptr;
        result = D3DXAssembleShaderFromFileA(output, 0, constants, code, &errors);
        if (errors != nullptr) {
            OutputDebugStringA(static_cast<const char*>(errors->GetBufferPointer()));
            errors->Release();
        }
    }
    DeleteFileA(output);
    return result;
}
