/*
 * Gathers the program's name, dialog template lookup and icon drawer into one record and hands it
 * to the dialog layer's registration.
 */
#include "resources/program_resources.h"

#include "mfc/program_resources.h"
#include "resources/dialog_templates.h"
#include "resources/icons.h"

namespace resources {

void Register_Program_Resources() {
    mfc::ProgramResources program;
    program.name = PROGRAM_NAME;
    program.find_dialog_template = Find_Dialog_Template;
    program.draw_icon = Draw_Icon;
    mfc::Register_Program_Resources(program);
}

} // namespace resources
