// The one static factory of each shader class. Constructed in this order, each at the head of
// the registry, so that the registry read from its head gives class ids 1 to 5.

#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"

constinit ShdDefinitionFactoryClass* ShdDefinitionFactoryClass::Head = nullptr;

namespace {

// A definition of the class with the base's settings; a kind with settings of its own makes
// its own definition class here.
template <uint32_t CLASS_ID> ShdDefinitionClass* Create_Base_Definition() {
    return new ShdDefinitionClass(CLASS_ID);
}

ShdKindFactoryClass CubeMapFactory(SHD_CLASS_CUBE_MAP, SHD_CLASS_NAMES[SHD_CLASS_CUBE_MAP],
                                   Create_Base_Definition<SHD_CLASS_CUBE_MAP>);
ShdKindFactoryClass BumpDiffuseFactory(SHD_CLASS_BUMP_DIFFUSE,
                                       SHD_CLASS_NAMES[SHD_CLASS_BUMP_DIFFUSE],
                                       Create_Base_Definition<SHD_CLASS_BUMP_DIFFUSE>);
ShdKindFactoryClass BumpSpecularFactory(SHD_CLASS_BUMP_SPECULAR,
                                        SHD_CLASS_NAMES[SHD_CLASS_BUMP_SPECULAR],
                                        Create_Base_Definition<SHD_CLASS_BUMP_SPECULAR>);
ShdKindFactoryClass GlossMaskFactory(SHD_CLASS_GLOSS_MASK, SHD_CLASS_NAMES[SHD_CLASS_GLOSS_MASK],
                                     Create_Base_Definition<SHD_CLASS_GLOSS_MASK>);
ShdKindFactoryClass SimpleFactory(SHD_CLASS_SIMPLE, SHD_CLASS_NAMES[SHD_CLASS_SIMPLE],
                                  Create_Base_Definition<SHD_CLASS_SIMPLE>);

} // namespace
