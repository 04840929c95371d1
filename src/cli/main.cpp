// orvanap-cli: manage OrvanAP wireless access points from a terminal or a script.

#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    const orvan::cli::CCliEnvironment environment = orvan::cli::CCliEnvironment::FromProcess();
    return orvan::cli::RunCli(argc, argv, std::cout, std::cerr, environment);
}
