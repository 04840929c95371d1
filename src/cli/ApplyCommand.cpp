// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ApplyCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// Why a template file was refused, naming the key and the file at fault.
std::string TemplateSentence(const CTemplateRead& read, const std::string& strTemplate) {
    // When the read names a file of its own, that file is the one at fault; otherwise it is the
    // template path. Both the file and the key go through TerminalText before they are shown.
    const std::string strFile = TerminalText(read.m_strFile.empty() ? strTemplate : read.m_strFile);
    const std::string strKey = TerminalText(read.m_strKey);
    switch (read.m_eError) {
    case ETemplateError::Unreadable:
        // The key and the file error are added only when present; for example a missing template
        // gives "The file X could not be read (reason); nothing was sent."
        return "The file " + strFile +
               (read.m_strKey.empty() ? std::string() : " (named by " + strKey + ")") +
               " could not be read" +
               (read.m_fileError ? " (" + read.m_fileError.message() + ")" : std::string()) +
               "; nothing was sent.";
    case ETemplateError::Empty:
        return "The template " + strFile +
               " holds none of the keys a template may hold (SSID, Accept_SSID_Broadcast, "
               "Channel, RTS_Threshold, MAC_Filter, the MAC table, WEP); nothing was sent.";
    case ETemplateError::UnknownKey:
        return "The template " + strFile + " holds the key " + strKey +
               ", which a template cannot hold; nothing was sent.";
    case ETemplateError::InvalidValue:
        // A MAC table value that names no station adds the string table's explanation; every other
        // invalid value gets the short sentence.
        if (read.m_eValueCheck == ERuleCheck::MacNotStation)
            return "The value of " + strKey + " in the template " + strFile +
                   " (a MAC table line) is not valid: " + LoadString(IDS_MAC_NOT_STATION) +
                   " Nothing was sent.";
        return "The value of " + strKey + " in the template " + strFile +
               " is not valid; nothing was sent.";
    case ETemplateError::WepWithoutKeys:
        return "The template " + strFile + " switches WEP on (" + strKey +
               ") without WEP_Passphrase_File or WEP_Keys_File; nothing was sent.";
    // None leaves the switch, as does any value outside the enumerators, and both end in the
    // general sentence below.
    case ETemplateError::None:
        break;
    }
    return "The template " + strFile + " cannot be used; nothing was sent.";
}

} // namespace

// Registers "apply" with two required positionals, TEMPLATE then ADDR, and the --yes flag, and
// returns the subcommand so the caller can attach more to it.
CLI::App* CApplyCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "apply", "Write the settings a template file holds (any of SSID, "
                 "Accept_SSID_Broadcast, Channel, RTS_Threshold, WEP, MAC_Filter, the MAC "
                 "table) to one or many access points, one plan and one restart each");
    pApp->add_option("TEMPLATE", m_strTemplate,
                     "The template: backup file key names, WEP (off, 64, 128) with "
                     "WEP_Passphrase_File or WEP_Keys_File and WEP_Default_Key")
        ->type_name("FILE")
        ->required();
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_flag("--yes,-y", m_bYes,
                   "Answer the questions with yes (MAC filtering on with an empty list)");
    return pApp;
}

// Reads the template only once: a copy made by Clone after a successful read shares m_pTemplate
// and returns at once. After a failed read m_pTemplate stays null, so the next call reads the file
// again.
int CApplyCommand::Prepare(CCliContext& context) {
    if (m_pTemplate)
        return EXIT_DONE;
    CTemplateRead read = ReadSettingsTemplate(m_strTemplate);
    if (!read.Ok())
        return context.Fail(ECliFailure::TemplateInvalid, TemplateSentence(read, m_strTemplate));
    // The parsed template is moved into a shared const object, so the copies a fleet runs share it
    // without copying it again.
    m_pTemplate = std::make_shared<const CSettingsTemplate>(std::move(read.m_template));
    return EXIT_DONE;
}

int CApplyCommand::Execute(CCliContext& context) {
    // Prepare runs first, so a bad template fails before any access point is contacted.
    if (const int nStatus = Prepare(context); nStatus != EXIT_DONE)
        return nStatus;
    CAccessPoint accessPoint(context);
    if (const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write); nStatus != EXIT_DONE)
        return nStatus;
    // The --yes answer must be set before ApplyTemplate, which is where the question about an
    // empty MAC list is asked.
    context.FrontEnd().SetAssumeYes(m_bYes);
    const CTemplateOutcome outcome = ApplyTemplate(accessPoint.Session(), *m_pTemplate);
    // When PlannedOutcome returns a status, the command ends there, before the cancel and failure
    // checks below.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    const std::string& strAddress = accessPoint.Address();
    // A cancel means the empty-list question was declined; the --yes hint is added only when the
    // front end declines such questions by default.
    if (outcome.m_bCancelled)
        return context.Fail(ECliFailure::Declined,
                            std::string("Nothing was written: MAC filtering on with an empty list "
                                        "was not confirmed") +
                                (context.FrontEnd().QuestionDeclinedByDefault()
                                     ? " (give --yes to confirm it)."
                                     : "."));
    // When the plan has a refused item, the first one is named by key, value and reason; without a
    // plan, or with no refused item, the outcome goes through the access point's general mapping.
    if (!outcome.m_bOk) {
        // What the access point cannot take is named, item by item as the plan has it.
        if (outcome.m_pPlan)
            if (const CPlanItem* pRefused = outcome.m_pPlan->FirstRefused())
                return context.Fail(
                    outcome, "Nothing was written to " + strAddress + ": " + pRefused->m_strKey +
                                 " " + TerminalDeviceText(PlanValueText(*pRefused, true)) + " (" +
                                 PlanRefusalText(*pRefused) + ").");
        return accessPoint.Fail(outcome);
    }
    // Warnings are reported before the result, whether it is printed as JSON or as text.
    context.ReportWarnings();
    if (context.Json()) {
        // "mac" is null when the outcome holds no plan; "unchanged" tells whether anything was
        // written.
        nlohmann::ordered_json object = {
            {"address", strAddress},
            {"mac", outcome.m_pPlan ? JsonDeviceText(outcome.m_pPlan->m_strMacAddress)
                                    : nlohmann::ordered_json(nullptr)},
            {"unchanged", outcome.m_bUnchanged}};
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else if (outcome.m_bUnchanged) {
        context.Out() << strAddress
                      << " holds the template's settings already: nothing was "
                         "written.\n";
    } else {
        context.Out() << "The template's settings were written to " << strAddress
                      << "; the access point restarted.\n";
        PrintWriteReport(context, outcome);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
