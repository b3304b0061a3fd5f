// Template lookup by id.

#include "resources/dialog_templates.h"

namespace resources {

extern const mfc::DialogTemplate main_dialog_template;
extern const mfc::DialogTemplate sound_page_template;
extern const mfc::DialogTemplate video_page_template;
extern const mfc::DialogTemplate sound_test_template;
extern const mfc::DialogTemplate music_test_template;

// Searches the five templates in order and returns the first with a matching id, or null when none
// matches.
const mfc::DialogTemplate* Find_Dialog_Template(unsigned id) {
    // Rebuilt on each call from the five templates defined elsewhere in resources. A new template
    // must be added here to be found.
    const mfc::DialogTemplate* const templates[] = {
        &main_dialog_template, &sound_page_template, &video_page_template,
        &sound_test_template,  &music_test_template,
    };
    for (const mfc::DialogTemplate* dialog_template : templates) {
        if (dialog_template->id == id) {
            return dialog_template;
        }
    }
    return nullptr;
}

} // namespace resources
