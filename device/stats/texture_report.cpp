// The texture side of the frame statistics: what a texture adds when first set in a frame, and
// the per-texture report text.
#include "device/stats/frame_statistics.h"
#include "device/textures/texture.h"

#include <cstdio>

namespace {

// Each formatted piece goes through a buffer of this size, and snprintf cuts longer output short;
// the texture name is appended straight, not through a buffer.
constexpr int HEADER_BUFFER_SIZE = 1024;

// Appended after the table rows, in this order.
constexpr const char* LEGEND[] = {
    "\nid              = id of texture. Use with command 'flash_texture [id]'\n",
    "refs          = # of times texture is used when rendering\n",
    "changes    = # of times texture change needed - BAD IF HIGH!\n",
    "red         = texture reduction factor\n",
    "size          = amount of memory needed for texture\n",
    "(w/o red)     = size of reduction not used\n",
    "percent    = savings of reduction system, in percents\n",
    "\n* = thumbnail used\n",
    "\n",
};

} // namespace

// Reached once per texture per frame, on its first use. Plus-named and locked are tested
// separately, so a texture that is both adds its bytes to the total, the plus and the locked
// counts.
void FrameStatistics::Count_New_Texture(TextureClass* texture) {
    const int bytes = texture->Get_Texture_Memory_Usage();
    ++Current.TextureCount;
    Current.TextureMemory += bytes;
    if (texture->Is_Plus_Named()) {
        ++Current.PlusTextureCount;
        Current.PlusTextureMemory += bytes;
    }
    if (texture->Is_Locked()) {
        ++Current.LockedTextureCount;
        Current.LockedTextureMemory += bytes;
    }
}

// Called from End_Statistics right after the text is cleared; the rows follow the order of first
// use in the frame.
void FrameStatistics::Write_Texture_Report() {
    char header[HEADER_BUFFER_SIZE];
    std::snprintf(
        header, sizeof header,
        "Set_DX8_Texture count: %d\nactual changes: %d\n\nid      refs changes  size      "
        "name\n--------------------------------------\n",
        Current.TextureSets, Current.TextureChanges);
    ReportText += header;
    for (int i = 0; i < TextureUses.Get_Count(); ++i) {
        const TextureUseStruct& use = TextureUses[i];
        // Never null, since Record_Texture adds no entry for a null texture.
        const TextureClass& texture = *use.Texture;
        char line[HEADER_BUFFER_SIZE];
        std::snprintf(line, sizeof line, "%4.4d  %3.3d   %3.3d     %s ",
                      int(texture.Get_Serial_Number()), use.References, use.Changes, "  ");
        ReportText += line;
        // The star marks a texture that is not initialized, which the legend calls a thumbnail.
        ReportText += texture.Is_Initialized() ? "  " : "*";
        std::snprintf(line, sizeof line, "%4.4dkb         ",
                      texture.Get_Texture_Memory_Usage() >> 10);
        ReportText += line;
        ReportText += texture.Get_Texture_Name();
        ReportText += "\n";
    }
    for (const char* text : LEGEND) {
        ReportText += text;
    }
}
