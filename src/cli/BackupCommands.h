// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Command.h"
#include "operations/BackupRestore.h"

namespace orvan::cli {

// backup ADDR FILE: the access point's settings, MAC filter and table and its (scrambled)
// password into a backup file; a good file is only ever replaced by a complete one.
class CBackupCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CBackupCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        m_strFile = strFile;
    }

private:
    std::string m_strAddress;
    std::string m_strFile;
};

// restore ADDR FILE [--yes]: writes a backup file back; asks first when some settings in
// it are missing or not valid.
class CRestoreCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CRestoreCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        m_strFile = strFile;
    }

private:
    std::string m_strAddress;
    std::string m_strFile;
    bool m_bYes = false;
};

class CAccessPoint;
class CCliContext;

// What a restore (or an undo, of the snapshot strFile) did, in a sentence or a JSON object;
// a dry run's plan; and why nothing or not everything was written.
int ReportRestore(CCliContext& context, CAccessPoint& accessPoint, const CRestoreOutcome& outcome,
                  const std::string& strFile);

} // namespace orvan::cli
