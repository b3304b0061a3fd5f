// The one static factory of each shader class. Constructed in this order, each at the head of
// the registry, so that the registry read from its head gives class ids 1 to 5.

#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/kinds/shd_bump_diffuse.h"
#include "shaderlib/kinds/shd_bump_specular.h"
#include "shaderlib/kinds/shd_cube_map.h"
#include "shaderlib/kinds/shd_gloss_mask.h"
#include "shaderlib/kinds/shd_simple.h"

constinit ShdDefinitionFactoryClass* ShdDefinitionFactoryClass::Head = nullptr;

namespace {

// A new definition of the kind with its defaults, count 1.
template <class Definition> ShdDefinitionClass* Create_Kind_Definition() {
    return new Definition();
}

ShdKindFactoryClass CubeMapFactory(SHD_CLASS_CUBE_MAP, SHD_CLASS_NAMES[SHD_CLASS_CUBE_MAP],
                                   Create_Kind_Definition<ShdCubeMapDefinitionClass>);
ShdKindFactoryClass BumpDiffuseFactory(SHD_CLASS_BUMP_DIFFUSE,
                                       SHD_CLASS_NAMES[SHD_CLASS_BUMP_DIFFUSE],
                                       Create_Kind_Definition<ShdBumpDiffuseDefinitionClass>);
ShdKindFactoryClass BumpSpecularFactory(SHD_CLASS_BUMP_SPECULAR,
                                        SHD_CLASS_NAMES[SHD_CLASS_BUMP_SPECULAR],
                                        Create_Kind_Definition<ShdBumpSpecularDefinitionClass>);
ShdKindFactoryClass GlossMaskFactory(SHD_CLASS_GLOSS_MASK, SHD_CLASS_NAMES[SHD_CLASS_GLOSS_MASK],
                                     Create_Kind_Definition<ShdGlossMaskDefinitionClass>);
ShdKindFactoryClass SimpleFactory(SHD_CLASS_SIMPLE, SHD_CLASS_NAMES[SHD_CLASS_SIMPLE],
                                  Create_Kind_Definition<ShdSimpleDefinitionClass>);

} // namespace
