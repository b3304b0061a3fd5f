#pragma once
// Builds the mapper a model file's mapper code names, for one stage, from the stage's argument
// section. Codes 0, 5 and 21 and above name no mapper.

#include "meshes/mappers/uv_mapper.h"

class INIClass;

// Whether the code names a mapper.
bool Is_Mapper_Code(uint32_t code);

// A new mapper with one reference, or null.
UVMapperClass* Create_Mapper_From_Code(uint32_t code, const INIClass& args, const char* section,
                                       uint32_t stage);
