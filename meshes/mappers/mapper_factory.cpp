/*
 * Turns a model file's mapper code into a new mapper through a fixed table of maker functions
 * indexed by code. Each entry constructs one concrete type, either from the argument section or
 * from the stage alone. Is_Mapper_Code rejects empty slots and out-of-range codes before the table
 * is indexed.
 */
#include "meshes/mappers/mapper_factory.h"

#include "meshes/mappers/env_mappers.h"
#include "meshes/mappers/uv_mapper_animated.h"

namespace {

using MapperMaker = UVMapperClass* (*)(const INIClass&, const char*, uint32_t);

// For mappers whose constructor reads its keys from the stage's argument section.
template <typename Mapper>
UVMapperClass* Make(const INIClass& ini, const char* section, uint32_t stage) {
    return new Mapper(ini, section, stage);
}

// For mappers built from the stage alone; ini and section are ignored.
template <typename Mapper>
UVMapperClass* Make_Keyless(const INIClass&, const char*, uint32_t stage) {
    return new Mapper(stage);
}

// Indexed by the file's mapper code.
constexpr MapperMaker MAKERS[] = {
    nullptr,                                   // 0
    Make_Keyless<CameraReflectionMapperClass>, // 1
    Make_Keyless<CameraNormalMapperClass>,     // 2
    Make<CameraPositionMapperClass>,           // 3
    Make<LinearOffsetMapperClass>,             // 4
    nullptr,                                   // 5
    Make<ScaleMapperClass>,                    // 6
    Make<GridMapperClass>,                     // 7
    Make<RotateMapperClass>,                   // 8
    Make<SineMapperClass>,                     // 9
    Make<StepMapperClass>,                     // 10
    Make<ZigZagMapperClass>,                   // 11
    Make<AxisNormalMapperClass>,               // 12
    Make<AxisReflectionMapperClass>,           // 13
    Make<GridNormalMapperClass>,               // 14
    Make<GridReflectionMapperClass>,           // 15
    Make<RandomMapperClass>,                   // 16
    Make<FacingMapperClass>,                   // 17
    Make<BumpEnvMapperClass>,                  // 18
    Make<GridAxisNormalMapperClass>,           // 19
    Make<GridAxisReflectionMapperClass>,       // 20
};
// Pins the table at 21 entries, so the range check in Is_Mapper_Code and the header's list of
// invalid codes stay in step with it.
static_assert(sizeof(MAKERS) / sizeof(MAKERS[0]) == 21);

} // namespace

bool Is_Mapper_Code(uint32_t code) {
    // The size test runs first so the table is never indexed out of range. For example, code 21
    // fails the size test, and code 5 passes it but hits a null slot.
    return code < sizeof(MAKERS) / sizeof(MAKERS[0]) && MAKERS[code] != nullptr;
}

UVMapperClass* Create_Mapper_From_Code(uint32_t code, const INIClass& args, const char* section,
                                       uint32_t stage) {
    if (!Is_Mapper_Code(code)) {
        return nullptr;
    }
    // Is_Mapper_Code has already shown that this slot is non-null.
    return MAKERS[code](args, section, stage);
}
