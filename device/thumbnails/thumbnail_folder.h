#pragma once
// The provider through which thumbnail databases and mix archives are reached: a search path of
// the one folder they live in.

#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/files/file_provider.h"

class MixFolderProviderClass : public SearchPathFileProviderClass {
public:
    MixFolderProviderClass() { Set_Search_Path(ThumbnailManagerClass::MIXFILE_FOLDER); }
};
