// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Command.h"

namespace CLI {
class Option;
}

// What the journal keeps of an access point's writes: its history, the access point
// against a backup file or a snapshot, and the snapshot written back.

namespace orvan::cli {

// history ADDR: the journal's entries of the access point, newest first, numbered from 1.
class CHistoryCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
};

// diff ADDR [FILE | --journal N]: key by key, the access point against a backup file or the
// snapshot of journal entry N (1, the last, by default). Exit status as diff(1)'s: 0 equal,
// 1 different, 2 or more trouble.
class CDiffCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
    std::string m_strFile;
    int m_nEntry = 1;
    CLI::Option* m_pFile = nullptr;
};

// undo ADDR [--journal N] [--yes]: the snapshot taken before entry N (the last change by
// default) written back as a restore is.
class CUndoCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
    int m_nEntry = 1;
    bool m_bYes = false;
    bool m_bPartial = false;
};

} // namespace orvan::cli
