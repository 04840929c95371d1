// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DeviceCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::cli {

// ADDR is a required positional option, so the parser rejects a missing address before Execute
// runs.
CLI::App* CResetCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand("reset", "Restart an access point");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    return pApp;
}

// Open checks the address and gets write access, which needs the password. Any status other than
// EXIT_DONE has already been reported, so it is passed back unchanged.
int CResetCommand::Execute(CCliContext& context) {
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    // The command is the confirmation: nothing is asked.
    const COutcome outcome = RestartAccessPoint(accessPoint.Session(), true);
    // Going through accessPoint.Fail lets the outcome's failure kind and exchange choose the exit
    // status.
    if (!outcome.m_bOk)
        return accessPoint.Fail(outcome, "The access point at " + accessPoint.Address() +
                                             " did not accept the restart.");
    // The core's warnings go to standard error only once the restart has succeeded, ahead of the
    // result on standard output.
    context.ReportWarnings();
    if (context.Json())
        PrintJson(context, {{"address", accessPoint.Address()}, {"restarted", true}});
    else
        context.Out() << "The access point at " << accessPoint.Address() << " restarts.\n";
    return EXIT_DONE;
}

CLI::App* CDefaultsCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "defaults", "Load an access point's factory defaults (its password too) and restart it");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_flag("--yes,-y", m_bYes, "Do not ask for confirmation");
    return pApp;
}

// The address is checked before the question, so a malformed address fails without asking
// anything.
int CDefaultsCommand::Execute(CCliContext& context) {
    if (const int nStatus = CheckAccessPointAddress(context, m_strAddress); nStatus != EXIT_DONE)
        return nStatus;
    CTerminalFrontEnd& frontEnd = context.FrontEnd();
    // With --yes, Confirm answers Yes without asking anyone; without it, the question goes to the
    // terminal or to the fleet's own handler.
    frontEnd.SetAssumeYes(m_bYes);
    // Asked before the access point is opened: No needs no password and sends nothing. A dry
    // run asks nothing.
    if (!context.Options().bDryRun &&
        !frontEnd.Confirm({EQuestion::LoadDefaults, m_strAddress, {}, {}}))
        return context.Fail(
            ECliFailure::Declined,
            std::string("Nothing was changed: loading the factory "
                        "defaults was not confirmed") +
                (frontEnd.QuestionDeclinedByDefault() ? " (give --yes to confirm it)." : "."));
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    const COutcome outcome = LoadFactoryDefaults(accessPoint.Session(), true);
    // When PlannedOutcome yields a status, the command ends with it before the outcome's success
    // is judged.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    // Unlike reset, no sentence of its own is passed here.
    if (!outcome.m_bOk)
        return accessPoint.Fail(outcome);
    context.ReportWarnings();
    if (context.Json()) {
        nlohmann::ordered_json object = {{"address", accessPoint.Address()},
                                         {"defaults_loaded", true}};
        // The JSON object carries the write's report as extra members; the text form prints the
        // same report after its sentence.
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else {
        context.Out() << "The access point at " << accessPoint.Address()
                      << " loads its factory defaults and restarts.\n";
        PrintWriteReport(context, outcome);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
