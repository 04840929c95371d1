// Writes the seed corpora of the fuzz targets into the folder named on the command line
// (fuzz/corpus): real backup and import files written by the program's own writers, real
// firmware images, and the simulator's own answers to the manager's requests. Existing
// seeds of the same name are replaced; the fuzzers' finds are left alone.

#include "FuzzFormats.h"

#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/MacTableLines.h"
#include "firmware/FirmwareImage.h"
#include "sim/SimAccessPoint.h"
#include "sim/SimFirmware.h"
#include "snmp/SnmpCodec.h"
#include "snmp/SnmpManager.h"
#include "support/BackupSample.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace orvan;
using namespace orvan::fuzz;
namespace fs = std::filesystem;

namespace {

fs::path g_root;
int g_nWritten = 0;

void Write(const std::string& strTarget, const std::string& strName,
           const std::vector<std::uint8_t>& bytes) {
    const fs::path folder = g_root / strTarget;
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed-" + strName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ++g_nWritten;
}

void Write(const std::string& strTarget, const std::string& strName, const std::string& str) {
    Write(strTarget, strName, std::vector<std::uint8_t>(str.begin(), str.end()));
}

[[noreturn]] void Die(const std::string& strWhy) {
    std::fprintf(stderr, "fuzz_make_seeds: %s\n", strWhy.c_str());
    std::exit(1);
}

// --- backup files ------------------------------------------------------------------------

std::string BackupText(const CAPConfig& config, int nMacEnable,
                       const std::vector<CMacAddress>& table, const std::string& strPassword) {
    CBackupWriter writer;
    if (!test::WriteBackupLines(writer, config, nMacEnable, table, strPassword))
        Die("a seed backup cannot be written");
    return writer.Text();
}

void BackupSeeds() {
    CAPConfig config = test::SampleBackupConfig();
    const std::vector<CMacAddress> table = {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02},
                                            {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C},
                                            {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF}};
    Write("backup_file", "three-entries.txt", BackupText(config, SNMP_TRUE, table, "vindle"));

    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    config.m_strApName.clear();
    const std::string strEmpty = BackupText(config, SNMP_FALSE, {}, "2\"x");
    Write("backup_file", "empty-table.txt", strEmpty);

    // Comments, empty lines, a table emptied with "00", a key that only begins like another.
    Write("backup_file", "comments.txt",
          "[Brisca Backup Configuration]\r\n;saved by hand\r\n\r\nAP_Name = \"x\"\r\n"
          "SSID_2 = \"no\"\r\nSSID = \"a=b\"\r\nChannel = \" 11x\"\r\nRTS_Threshold = \"-1\"\r\n"
          "MAC_Table_Number = \"00\"\r\n10 = \"00-90-d1-00-00-0a\"\r\n");
    // The same file with LF line ends: no keys at all.
    std::string strLf;
    for (char c : strEmpty)
        if (c != '\r')
            strLf += c;
    Write("backup_file", "lf-only.txt", strLf);
}

// --- MAC import files --------------------------------------------------------------------

void MacImportSeeds() {
    // The first byte is how many rows the list holds before the import.
    Write("mac_import", "three-words.txt",
          std::string(1, '\0') + "0090D1000102\r\n0090d1000103\n\t0090D10A0B0C \n");
    std::string strTen(1, '\x3C');
    for (int i = 0; i < 10; ++i) {
        char szWord[16];
        std::snprintf(szWord, sizeof szWord, "0090D10000%02X", i * 3);
        strTen += std::string(szWord) + (i % 3 == 0 ? "\r\n" : " ");
    }
    Write("mac_import", "sixty-rows-plus-ten.txt", strTen);
    Write("mac_import", "bad-word.txt", std::string(1, '\x05') + "0090D1000102 0090D10001G2\n");
    Write("mac_import", "odd-length.txt", std::string(1, '\0') + "0090D1000102 0090D100010\n");
}

// --- firmware ----------------------------------------------------------------------------

std::vector<std::uint8_t> Image(const std::string& strVersion, std::size_t nSize) {
    std::vector<std::uint8_t> file;
    std::string strError;
    if (!sim::BuildFirmwareImage(strVersion, nSize, file, strError))
        Die(strError);
    return file;
}

std::vector<std::uint8_t> ImageCheckInput(const std::string& strApVersion,
                                          const std::vector<std::uint8_t>& file) {
    CFuzzOutput out;
    out.Text(strApVersion);
    out.Raw(file);
    return out.Data();
}

void CheckImageSeeds() {
    Write("check_image", "good.bin", ImageCheckInput("2.0", Image("2.1", 600)));
    Write("check_image", "refused-for-old-firmware.bin", ImageCheckInput("1.3", Image("1.5", 300)));
    std::vector<std::uint8_t> bad = Image("1.4b.2", 300);
    bad.back() ^= 0x5A;
    Write("check_image", "bad-trailer.bin", ImageCheckInput("1.4b.2", bad));
    Write("check_image", "trailer-only.bin", ImageCheckInput("", {0xFF, 0xFF}));
}

// An image of 20 + nChoice bytes, then events.
CFuzzOutput TftpStart(std::uint16_t nChoice) {
    CFuzzOutput out;
    out.U16(nChoice);
    out.Byte(0x41); // fill
    out.Byte(2);    // major
    out.Byte(1);    // minor
    return out;
}

void AckInFlight(CFuzzOutput& out, int nTimes) {
    for (int i = 0; i < nTimes; ++i)
        out.Byte(TFTP_EVENT_ACK_IN_FLIGHT);
}

void RunningTimer(CFuzzOutput& out) {
    out.Byte(TFTP_EVENT_TIMER);
    out.Byte(1);
    out.U16(0);
}

void TftpSeeds() {
    // 1000 bytes: the request, blocks of 512 and 488, the final wait, then a second start.
    CFuzzOutput complete = TftpStart(980);
    AckInFlight(complete, 3);
    RunningTimer(complete);
    complete.Byte(TFTP_EVENT_USER);
    complete.Byte(0);
    complete.Byte(1);
    AckInFlight(complete, 2);
    Write("tftp_engine", "complete-then-again", complete.Data());

    // 1024 bytes: ends with a block of no data; a duplicate and a stray acknowledgement.
    CFuzzOutput multiple = TftpStart(1004);
    AckInFlight(multiple, 2);
    multiple.Byte(TFTP_EVENT_ACK_NEIGHBOUR);
    multiple.Byte(0);
    multiple.Byte(TFTP_EVENT_STRANGER);
    multiple.Byte(1);
    AckInFlight(multiple, 2);
    Write("tftp_engine", "multiple-of-512", multiple.Data());

    // The request never answered: ten sends, then the end.
    CFuzzOutput unanswered = TftpStart(100);
    for (int i = 0; i < 11; ++i)
        RunningTimer(unanswered);
    Write("tftp_engine", "request-unanswered", unanswered.Data());

    // A block never acknowledged, then an error packet after a new start.
    CFuzzOutput lost = TftpStart(2000);
    AckInFlight(lost, 2);
    for (int i = 0; i < 10; ++i)
        RunningTimer(lost);
    lost.Byte(TFTP_EVENT_USER);
    lost.Byte(0);
    lost.Byte(1);
    AckInFlight(lost, 1);
    lost.Byte(TFTP_EVENT_ERROR);
    lost.U16(1);
    lost.Text("Disk full");
    Write("tftp_engine", "block-lost-then-error", lost.Data());

    // A raw datagram, a file chosen during the transfer, a cancel.
    CFuzzOutput odd = TftpStart(700);
    odd.Byte(TFTP_EVENT_DATAGRAM);
    odd.Bytes({0x00, 0x04, 0x00});
    AckInFlight(odd, 1);
    odd.Byte(TFTP_EVENT_LOAD);
    odd.Bytes({0x01, 0x02});
    odd.Byte(TFTP_EVENT_USER);
    odd.Byte(1);
    odd.Byte(TFTP_EVENT_LOAD);
    odd.Bytes({});
    Write("tftp_engine", "stray-datagrams", odd.Data());
}

// --- SNMP: the simulator's answers to the manager's requests ----------------------------

struct CSeedRequest {
    const char* pszName;
    std::size_t nContinuation;
    bool bSet;
    const char* pszCommunity;
    std::vector<std::pair<const char*, CSnmpVarBind>> vars; // for a get, only names count
};

CSnmpVarBind Int(long n) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_INTEGER;
    var.nInteger = n;
    return var;
}
CSnmpVarBind Octets(std::vector<std::uint8_t> bytes) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_OCTET_STRING;
    var.bytes = std::move(bytes);
    return var;
}
CSnmpVarBind Text(const std::string& str) {
    return Octets(std::vector<std::uint8_t>(str.begin(), str.end()));
}
CSnmpVarBind Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_IPADDRESS;
    var.bytes = {a, b, c, d};
    return var;
}
CSnmpVarBind Get() {
    return CSnmpVarBind{};
}
std::vector<std::uint8_t> Block(std::uint16_t wCommand, std::uint16_t wCount, std::uint16_t wIndex,
                                const CMacAddress& mac) {
    const CMacBlock block = MakeMacBlock(wCommand, wCount, wIndex, mac);
    return std::vector<std::uint8_t>(block.begin(), block.end());
}

void SnmpSeeds() {
    std::string strError;
    if (!StartSnmpLibrary(strError))
        Die(strError);
    sim::CSimCatalogue catalogue;
    if (!catalogue.Load(FindMibFile(), strError))
        Die(strError);

    sim::CSimApConfig apConfig;
    apConfig.strAddress = "127.0.0.2";
    apConfig.strIpAddress = "127.0.0.2";
    apConfig.strFirmware = "1.4b.2";
    apConfig.strName = "Lobby";
    apConfig.keys[0] = {0x11, 0x22, 0x33, 0x44, 0x55};
    apConfig.nMacEnable = 1;
    apConfig.macTable = {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02},
                         {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C}};
    sim::CSimAccessPoint ap(apConfig, catalogue);

    const CMacAddress mac{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02};
    const std::vector<CSeedRequest> items = {
        {"connect", MC_CONNECT, false, "vindle", {{"sysDescr", Get()}, {"operChannelID", Get()}}},
        {"connect-refused",
         MC_CONNECT,
         false,
         "wrong",
         {{"sysDescr", Get()}, {"operChannelID", Get()}}},
        {"discovery",
         MC_DISCOVERY,
         false,
         "public",
         {{"sysDescr", Get()},
          {"operIPMask", Get()},
          {"operEthernetAddress", Get()},
          {"operAccessPointName", Get()}}},
        {"config1",
         MC_CONFIG1,
         false,
         "vindle",
         {{"sysDeviceInfo", Get()},
          {"operIPAddress", Get()},
          {"operIPMask", Get()},
          {"operEthernetAddress", Get()},
          {"operChannelID", Get()},
          {"operGateway", Get()}}},
        {"config2",
         MC_CONFIG2,
         false,
         "vindle",
         {{"operESSID", Get()},
          {"privacyWEPEnable", Get()},
          {"AssociatedSTAsNum", Get()},
          {"operRTSThreshold", Get()},
          {"operAccessPointName", Get()},
          {"operDHCP", Get()}}},
        {"config3", MC_CONFIG3, false, "vindle", {{"operSSIDBroadcasting", Get()}}},
        {"config-set",
         MC_CONFIG_SET,
         true,
         "vindle",
         {{"operChannelID", Int(6)},
          {"operESSIDLength", Int(5)},
          {"operESSID", Text("orvan")},
          {"operIPAddress", Ip(127, 0, 0, 2)},
          {"operIPMask", Ip(255, 0, 0, 0)},
          {"operRTSThreshold", Int(2346)}}},
        {"privacy-get",
         MC_PRIVACY_GET,
         false,
         "vindle",
         {{"defaultWEPKey1", Get()},
          {"defaultWEPKey2", Get()},
          {"defaultWEPKey3", Get()},
          {"defaultWEPKey4", Get()},
          {"privacyDefaultWEPKeyID", Get()},
          {"privacyWEPEnable", Get()}}},
        {"privacy-set",
         MC_PRIVACY_SET,
         true,
         "vindle",
         {{"defaultWEPKey1", Octets({1, 2, 3, 4, 5})},
          {"defaultWEPKey2", Octets({1, 2, 3, 4, 5})},
          {"defaultWEPKey3", Octets({1, 2, 3, 4, 5})}}},
        {"preamble", MC_PREAMBLE, true, "vindle", {{"operPreambleType", Int(2)}}},
        {"preamble-refused", MC_PREAMBLE, true, "wrong", {{"operPreambleType", Int(2)}}},
        {"password",
         MC_PASSWORD,
         true,
         "vindle",
         {{"AuthorizedAdminPass", Text("vindle")}, {"AuthorizedManufactPass", Text("vindle")}}},
        {"mac-enable-get", MC_MAC_ENABLE_GET, false, "vindle", {{"AuthorizationMacEnable", Get()}}},
        {"mac-enable-set", MC_MAC_ENABLE_SET, true, "vindle", {{"AuthorizationMacEnable", Int(1)}}},
        {"mac-block-set",
         MC_MAC_BLOCK_SET,
         true,
         "vindle",
         {{"AuthorizedMac", Octets(Block(MAC_BLOCK_WRITE, 2, 1, mac))}}},
        {"mac-block-get",
         MC_MAC_BLOCK_GET,
         true,
         "vindle",
         {{"AuthorizedMac", Octets(Block(MAC_BLOCK_READ, 0, 1, CMacAddress{}))}}},
        // Last: the access point goes back to its factory settings.
        {"reset", MC_RESET, true, "vindle", {{"sysLoadDefaults", Int(1)}}},
    };

    long nRequestId = 40;
    for (const CSeedRequest& item : items) {
        CSnmpPdu request;
        request.nType = item.bSet ? PDU_SET : PDU_GET;
        request.nRequestId = nRequestId++;
        request.strCommunity = item.pszCommunity;
        for (const auto& [pszName, value] : item.vars) {
            CSnmpVarBind var = item.bSet ? value : CSnmpVarBind{};
            var.oid = catalogue.OidOf(pszName);
            if (var.oid.empty())
                Die(std::string("no object ") + pszName);
            request.vars.push_back(var);
        }
        sim::CSimEffects effects;
        const std::optional<CSnmpPdu> response = ap.HandleRequest(request, effects);
        if (!response)
            Die(std::string("no answer to ") + item.pszName);

        std::vector<std::uint8_t> datagram;
        if (!EncodeSnmpPdu(*response, datagram, strError))
            Die(strError);
        Write("snmp_decode", std::string(item.pszName) + ".ber", datagram);

        CManagerCase c;
        c.nContinuation = item.nContinuation;
        c.nRequestId = static_cast<std::uint8_t>(response->nRequestId);
        c.nMacTableEnable = 1;
        if (item.nContinuation == MC_MAC_BLOCK_SET)
            c.macBlock = MakeMacBlock(MAC_BLOCK_WRITE, 2, 1, mac);
        c.strNewCommunity = "vindle";
        c.nRemoteHost = 2;
        c.nEntries = 1;
        c.response = *response;
        for (CSnmpVarBind& var : c.response.vars)
            var.oid = {1, 3, 6,    1,
                       4, 1, 4242, var.oid.size() >= 2 ? var.oid[var.oid.size() - 2] % 256 : 0,
                       0};
        const std::vector<std::uint8_t> bytes = WriteManagerCase(c);
        // The seed must read back as the answer it was made from.
        CFuzzInput input(bytes.data(), bytes.size());
        const CManagerCase back = ReadManagerCase(input);
        if (back.nContinuation != c.nContinuation ||
            back.response.nErrorStatus != c.response.nErrorStatus ||
            back.response.nRequestId != c.response.nRequestId ||
            back.response.vars.size() != c.response.vars.size())
            Die(std::string("the manager seed does not read back: ") + item.pszName);
        for (std::size_t i = 0; i < c.response.vars.size(); ++i) {
            const CSnmpVarBind& a = back.response.vars[i];
            const CSnmpVarBind& b = c.response.vars[i];
            if (a.oid != b.oid || a.nType != b.nType || a.nInteger != b.nInteger ||
                a.bytes != b.bytes)
                Die(std::string("a variable of the manager seed does not read back: ") +
                    item.pszName);
        }
        Write("manager_response", item.pszName, bytes);
    }

    // A request as the manager sends it, for the decoder too.
    CSnmpPdu get;
    get.nType = PDU_GET;
    get.nRequestId = 7;
    get.strCommunity = "public";
    CSnmpVarBind var;
    var.oid = catalogue.OidOf("sysDescr");
    get.vars.push_back(var);
    std::vector<std::uint8_t> datagram;
    if (!EncodeSnmpPdu(get, datagram, strError))
        Die(strError);
    Write("snmp_decode", "get-request.ber", datagram);

    // sysDescr texts as the access points give them.
    for (const char* pszFirmware : {"1.4b.2", "1.4h.1", "1.4a.7", "1.4", "1.3", "2.0"}) {
        sim::CSimApConfig versionConfig = apConfig;
        versionConfig.strFirmware = pszFirmware;
        Write("version_rules", std::string("sysdescr-") + pszFirmware,
              sim::CSimAccessPoint(versionConfig, catalogue).SysDescr());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER (fuzz/corpus)\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    BackupSeeds();
    MacImportSeeds();
    CheckImageSeeds();
    TftpSeeds();
    SnmpSeeds();
    std::printf("fuzz_make_seeds: %d seeds written under %s\n", g_nWritten, g_root.c_str());
    return 0;
}
