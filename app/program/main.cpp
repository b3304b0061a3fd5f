// The configuration program.
#include "app/config_app.h"

int main(int argc, char** argv) {
    return vnconfig::Run_Program(argc, argv);
}
