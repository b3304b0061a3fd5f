// The program's name, templates and icons as registered at its start.

#include "mfc/program_resources.h"

namespace mfc {

namespace {

ProgramResources& Registered() {
    static ProgramResources resources;
    return resources;
}

} // namespace

void Register_Program_Resources(const ProgramResources& resources) {
    Registered() = resources;
    if (Registered().name == nullptr) {
        Registered().name = "";
    }
}

const ProgramResources& Program_Resources() {
    return Registered();
}

} // namespace mfc
