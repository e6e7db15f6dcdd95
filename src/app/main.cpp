#include "app/RunProgram.h"

int main(int argc, char** argv) {
    return kvarnet::RunProgram(argc, argv);
}
