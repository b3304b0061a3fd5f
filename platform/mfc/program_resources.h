#pragma once
// What the program gives the dialog layer at its start: its name, its dialog templates and its
// icons. The layer has none of its own: until the program registers them, a message box that
// names no caption has an empty one, only templates registered one by one are found, and no
// icon loads.

#include "mfc/afx_types.h"

#include <cstdint>

namespace mfc {

struct DialogTemplate;

// The size icons are drawn at, in pixels (the system's icon size).
constexpr int ICON_SIZE = 32;

struct ProgramResources {
    // The caption of message boxes that name none, and Qt's program name.
    const char* name = "";
    // The template of that id; null when none.
    const DialogTemplate* (*find_dialog_template)(UINT id) = nullptr;
    // Fills ICON_SIZE * ICON_SIZE pixels, rows from the top, as 0xAARRGGBB (not premultiplied);
    // false (pixels untouched) when no icon has that id.
    bool (*draw_icon)(UINT id, uint32_t* pixels) = nullptr;
};

void Register_Program_Resources(const ProgramResources& resources);
const ProgramResources& Program_Resources();

} // namespace mfc
