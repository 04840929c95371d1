// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's output layer fed arbitrary text: device text (Latin-1 from an access
// point: names, SSIDs, firmware texts) and outside text (paths, arguments, maybe not
// UTF-8) in a table as discover and show print it, in JSON as --json prints it, and
// quoted in an error message. JSON always parses as UTF-8 holding every value whole; the
// terminal never gets a control character it would act on, and no device cell is longer
// than its cut.

#include "FuzzInput.h"
#include "Utf8Check.h"

#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "rules/DeviceText.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using namespace orvan;
using namespace orvan::cli;
using namespace orvan::fuzz;

namespace {

constexpr std::size_t kMaxRows = 6;
constexpr std::size_t kMaxColumns = 5;
constexpr std::size_t kMaxText = 120;
const std::string_view kCutMark = "\xE2\x80\xA6";

struct CTextCell {
    bool bDevice = false;
    std::string strText;
};

std::size_t CodePoints(std::string_view str) {
    const auto codes = DecodeStrictUtf8(str);
    FUZZ_CHECK(codes.has_value());
    return codes->size();
}

// A device cell shows the whole text escaped, or, when that is longer than the cut, the
// escaped form of a whole prefix of it with the mark: never half an escape or a character.
void CheckDeviceCell(const std::string& strText, const std::string& strShown) {
    FUZZ_CHECK(IsSafeTerminalText(strShown, false));
    FUZZ_CHECK(CodePoints(strShown) <= DISPLAY_TEXT_MAX_CHARS);
    const std::string strWhole = DisplayDeviceText(strText, 0);
    FUZZ_CHECK(IsSafeTerminalText(strWhole, false));
    if (CodePoints(strWhole) <= DISPLAY_TEXT_MAX_CHARS) {
        FUZZ_CHECK(strShown == strWhole);
        return;
    }
    FUZZ_CHECK(strShown.size() >= kCutMark.size() &&
               strShown.compare(strShown.size() - kCutMark.size(), kCutMark.size(), kCutMark) == 0);
    const std::string strPrefix = strShown.substr(0, strShown.size() - kCutMark.size());
    bool bWholePrefix = false;
    for (std::size_t n = 0; n < strText.size() && !bWholePrefix; ++n)
        bWholePrefix = DisplayDeviceText(strText.substr(0, n), 0) == strPrefix;
    FUZZ_CHECK(bWholePrefix);
}

// Valid UTF-8 is kept as it is; each byte of anything else becomes one escape.
void CheckOutsideCell(const std::string& strText, const std::string& strShown) {
    FUZZ_CHECK(IsSafeTerminalText(strShown, false));
    if (IsSafeTerminalText(strText, false))
        FUZZ_CHECK(strShown == strText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzInput input(pData, nSize);
    const std::size_t nRows = 1 + input.Byte() % kMaxRows;
    std::vector<std::vector<CTextCell>> table(nRows);
    for (std::vector<CTextCell>& row : table) {
        row.resize(1 + input.Byte() % kMaxColumns);
        for (CTextCell& cell : row) {
            cell.bDevice = input.Bool();
            cell.strText = input.Text(kMaxText);
        }
    }

    // The table.
    std::vector<CTableRow> rows;
    for (const std::vector<CTextCell>& row : table) {
        CTableRow cells;
        for (const CTextCell& cell : row) {
            cells.push_back(cell.bDevice ? CCell::Device(cell.strText) : CCell::Own(cell.strText));
            if (cell.bDevice)
                CheckDeviceCell(cell.strText, cells.back().Shown());
            else
                CheckOutsideCell(cell.strText, cells.back().Shown());
        }
        rows.push_back(std::move(cells));
    }
    std::ostringstream tableOut;
    PrintTable(tableOut, rows);
    const std::string strTable = tableOut.str();
    FUZZ_CHECK(IsSafeTerminalText(strTable, true));
    // One line a row, its cells in columns two spaces past the widest cell before them.
    std::vector<std::size_t> widths(kMaxColumns, 0);
    for (const CTableRow& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], CodePoints(row[i].Shown()));
    std::istringstream lines(strTable);
    std::string strLine;
    std::size_t nLines = 0;
    while (std::getline(lines, strLine)) {
        FUZZ_CHECK(nLines < rows.size());
        const CTableRow& row = rows[nLines++];
        const std::vector<char32_t> line = *DecodeStrictUtf8(strLine);
        std::size_t nColumn = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::vector<char32_t> cell = *DecodeStrictUtf8(row[i].Shown());
            FUZZ_CHECK(nColumn + cell.size() <= line.size());
            FUZZ_CHECK(
                std::equal(cell.begin(), cell.end(), line.begin() + static_cast<long>(nColumn)));
            const std::size_t nNext = nColumn + widths[i] + 2;
            for (std::size_t n = nColumn + cell.size(); n < std::min(nNext, line.size()); ++n)
                FUZZ_CHECK(line[n] == ' ');
            nColumn = nNext;
        }
        FUZZ_CHECK(line.size() ==
                   nColumn - widths[row.size() - 1] - 2 + CodePoints(row.back().Shown()));
    }
    FUZZ_CHECK(nLines == rows.size());
    FUZZ_CHECK(!strTable.empty() && strTable.back() == '\n');

    // The same texts as JSON, printed as --json prints.
    CCliEnvironment environment;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext context(out, err, environment);
    nlohmann::ordered_json device = nlohmann::ordered_json::array();
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    std::vector<const CTextCell*> deviceCells;
    std::vector<const CTextCell*> outsideCells;
    for (const std::vector<CTextCell>& row : table) {
        for (const CTextCell& cell : row) {
            if (cell.bDevice) {
                device.push_back(JsonDeviceText(cell.strText));
                deviceCells.push_back(&cell);
            } else {
                outside.push_back(JsonOutsideText(cell.strText));
                outsideCells.push_back(&cell);
            }
        }
    }
    PrintJson(context, {{"device", device}, {"outside", outside}});
    const std::string strJson = out.str();
    FUZZ_CHECK(DecodeStrictUtf8(strJson).has_value());
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(strJson);
    } catch (const nlohmann::json::exception&) {
        Fail("the JSON output parses", __FILE__, __LINE__);
    }
    FUZZ_CHECK(parsed["device"].size() == deviceCells.size());
    for (std::size_t i = 0; i < deviceCells.size(); ++i) {
        // The whole value: back to Latin-1 it is the bytes the access point sent.
        const std::string strValue = parsed["device"][i].get<std::string>();
        const CLatin1Text back = Latin1FromUtf8(strValue);
        FUZZ_CHECK(back.m_eResult == ETextConversion::Ok);
        FUZZ_CHECK(back.m_strText == deviceCells[i]->strText);
    }
    FUZZ_CHECK(parsed["outside"].size() == outsideCells.size());
    for (std::size_t i = 0; i < outsideCells.size(); ++i) {
        const std::string strValue = parsed["outside"][i].get<std::string>();
        const std::string& strText = outsideCells[i]->strText;
        if (DecodeStrictUtf8(strText))
            FUZZ_CHECK(strValue == strText);
        else
            FUZZ_CHECK(CodePoints(strValue) > 0 && CodePoints(strValue) <= strText.size());
    }

    // An error message that quotes device text and outside text.
    const CTextCell& first = table.front().front();
    const std::string strQuoted = first.bDevice ? TerminalDeviceText(first.strText) : first.strText;
    const int nStatus = context.Fail(EFailure::ReadSettingsFailed,
                                     "The access point at 127.0.0.2 calls itself " + strQuoted +
                                         "; see " + table.back().back().strText + ".");
    FUZZ_CHECK(nStatus == EXIT_FAILED);
    const std::string strError = err.str();
    FUZZ_CHECK(strError.rfind("orvanap-cli: ", 0) == 0);
    FUZZ_CHECK(strError.back() == '\n' && strError.find('\n') == strError.size() - 1);
    FUZZ_CHECK(IsSafeTerminalText(strError, true));
    FUZZ_CHECK(IsSafeTerminalText(TerminalText(first.strText), false));
    return 0;
}
