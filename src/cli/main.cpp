// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap-cli: manage OrvanAP wireless access points from a terminal or a script.

#include <iostream>

#include "cli/Cli.h"
#include "cli/Interrupts.h"
#include "common/SecretMemory.h"
#include "files/BackupWriter.h"

int main(int argc, char** argv) {
    // Before any password is read: no core file may hold one.
    orvan::KeepSecretsOutOfCoreDumps();
    // Ctrl+C or a kill during a backup leaves no temporary file beside the backup.
    orvan::RemoveBackupFileOnSignals();
    const orvan::cli::CCliEnvironment environment = orvan::cli::CCliEnvironment::FromProcess();
    const int nStatus = orvan::cli::RunCli(argc, argv, std::cout, std::cerr, environment);
    // A run on several access points that a signal interrupted has printed its results:
    // now the program ends by that signal, as it would have without waiting for them.
    if (const int nSignal = orvan::cli::TakeExitSignal()) {
        std::cout.flush();
        std::cerr.flush();
        orvan::cli::EndBySignal(nSignal);
    }
    return nStatus;
}
