#include "engine/prototype_loaders.h"

MeshLoaderClass Mesh_Loader;
HModelLoaderClass HModel_Loader;
CollectionLoaderClass Collection_Loader;
BoxLoaderClass Box_Loader;
HLodLoaderClass HLod_Loader;
DistLodLoaderClass Dist_Lod_Loader;
AttachmentLoaderClass Attachment_Loader;
NullLoaderClass Null_Loader;
