/*
 * Hands the process's arguments to RunApplication and returns its exit status.
 */
#include "app/application.h"

int main(int argc, char** argv) {
    return nimbrax::app::RunApplication(argc, argv);
}
