#include "app/Application.h"

int main(int argc, char** argv) {
    return tavelo::app::runApplication(argc, argv);
}
