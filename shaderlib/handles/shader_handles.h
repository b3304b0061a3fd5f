#pragma once
// Device vertex and pixel shaders made from shader text (assembled in memory) or from a shader
// source file (through the outside preprocessor). A handle of 0 means no shader was made; the
// destructor releases the device shader.

#include "d3d8/d3d8.h"

class ShaderHandleClass {
public:
    ShaderHandleClass() = default;
    virtual ~ShaderHandleClass() = default;
    ShaderHandleClass(const ShaderHandleClass&) = delete;
    ShaderHandleClass& operator=(const ShaderHandleClass&) = delete;

    DWORD Peek_Handle() const { return Handle; }

protected:
    DWORD Handle = 0;
};

class VertexShaderHandleClass : public ShaderHandleClass {
public:
    // The fixed vertex format the device is left on when a vertex shader is released.
    static constexpr DWORD RELEASED_FVF = 0x42;

    ~VertexShaderHandleClass() override { Release_Handle(); }

    // Tries hardware vertex processing first, then software; sets the library's hardware vertex
    // shader flag to the kind made. Errors go to the debugger output. The handle, or 0.
    DWORD Create_From_Text(const char* text, const DWORD* declaration);
    DWORD Create_From_File(const char* source_file, const DWORD* declaration);
    // Puts the device back on the fixed vertex format and deletes the shader.
    void Release_Handle();

private:
    void Create_From_Code(const DWORD* code, const DWORD* declaration, const char* text);
};

class PixelShaderHandleClass : public ShaderHandleClass {
public:
    ~PixelShaderHandleClass() override { Release_Handle(); }

    DWORD Create_From_Text(const char* text);
    DWORD Create_From_File(const char* source_file);
    // Puts the device back on fixed-function pixels and deletes the shader.
    void Release_Handle();

private:
    void Create_From_Code(const DWORD* code);
};
