#pragma once
// The program's dialog templates (102, 107, 108, 136, 137) as data.

#include "mfc/dialog_template.h"

namespace resources {

// Null when no template has that id.
const mfc::DialogTemplate* Find_Dialog_Template(unsigned id);

} // namespace resources
