// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets into the folder named on the command line
// (fuzz/corpus): real backup and import files written by the program's own writers, real
// firmware images and transfers, the simulator's own answers to the manager's requests,
// the manager's requests to the simulator, device texts with terminal escapes, secrets and
// MAC addresses as people give them, and stored settings. Existing
// seeds of the same name are replaced; the fuzzers' finds are left alone.

#include "FuzzFormats.h"

#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/MacTableLines.h"
#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"
#include "sim/SimAccessPoint.h"
#include "sim/SimFirmware.h"
#include "snmp/MibObjects.h"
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

// Writes one seed as target/seed-name and creates the target folder first when it is missing. The
// "seed-" prefix keeps these names apart from the files a fuzzer adds to the same folder. A rerun
// therefore replaces only its own seeds and leaves the finds alone.
void Write(const std::string& strTarget, const std::string& strName,
           const std::vector<std::uint8_t>& bytes) {
    const fs::path folder = g_root / strTarget;
    fs::create_directories(folder);
    // Binary mode keeps each byte as given, with no newline translation. Truncation means a seed
    // that shrinks between runs keeps no tail of its old contents.
    std::ofstream out(folder / ("seed-" + strName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Counted once per call, for the summary line that main prints at the end.
    ++g_nWritten;
}

// The string's bytes go out exactly as they are, with no terminator added.
void Write(const std::string& strTarget, const std::string& strName, const std::string& str) {
    Write(strTarget, strName, std::vector<std::uint8_t>(str.begin(), str.end()));
}

// A seed that cannot be built ends the whole program with status 1, apart from the usage error's
// 2. Seeds already written stay on disk.
[[noreturn]] void Die(const std::string& strWhy) {
    std::fprintf(stderr, "fuzz_make_seeds: %s\n", strWhy.c_str());
    std::exit(1);
}

// --- backup files ------------------------------------------------------------------------

std::string BackupText(const CAPConfig& config, int nMacEnable,
                       const std::vector<CMacAddress>& table, const std::string& strPassword) {
    // The backup goes through the program's own writer, so the seed has exactly the layout the
    // backup reader meets in real files.
    CBackupWriter writer;
    if (!test::WriteBackupLines(writer, config, nMacEnable, table, strPassword))
        Die("a seed backup cannot be written");
    return writer.Text();
}

void BackupSeeds() {
    // The first seed uses the sample configuration unchanged, with MAC filtering on and three
    // table entries.
    CAPConfig config = test::SampleBackupConfig();
    const std::vector<CMacAddress> table = {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02},
                                            {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C},
                                            {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF}};
    Write("backup_file", "three-entries.txt", BackupText(config, SNMP_TRUE, table, "vindle"));

    // The second seed turns each of these two flags the other way and empties the AP name. The
    // reader then also sees the opposite values and an empty name. Its password carries a double
    // quote inside the quoted value.
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    config.m_strApName.clear();
    // Kept in a variable because the LF-only seed below is derived from it.
    const std::string strEmpty = BackupText(config, SNMP_FALSE, {}, "2\"x");
    Write("backup_file", "empty-table.txt", strEmpty);

    // Comments, empty lines, a table emptied with "00", a key that only begins like another.
    Write("backup_file", "comments.txt",
          "[Brisca Backup Configuration]\r\n;saved by hand\r\n\r\nAP_Name = \"x\"\r\n"
          "SSID_2 = \"no\"\r\nSSID = \"a=b\"\r\nChannel = \" 11x\"\r\nRTS_Threshold = \"-1\"\r\n"
          "MAC_Table_Number = \"00\"\r\n10 = \"00-90-d1-00-00-0a\"\r\n");
    // The same file with LF line ends: no keys at all.
    std::string strLf;
    // Drops every carriage return, so each CRLF becomes a bare LF and nothing else in the text
    // changes.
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
    // The first byte, 0x3C, is sixty. The import target takes it modulo one more than the list's
    // row limit as the rows already in the list. The ten words that follow then land on a nearly
    // full list.
    std::string strTen(1, '\x3C');
    for (int i = 0; i < 10; ++i) {
        char szWord[16];
        // Worked values: i = 0 gives 0090D1000000, i = 1 gives 0090D1000003, and i = 9 gives
        // 0090D100001B. The file holds ten distinct addresses.
        std::snprintf(szWord, sizeof szWord, "0090D10000%02X", i * 3);
        // Words 0, 3, 6 and 9 are followed by CRLF and the others by a single space. Line ends and
        // in-line separators are both exercised.
        strTen += std::string(szWord) + (i % 3 == 0 ? "\r\n" : " ");
    }
    Write("mac_import", "sixty-rows-plus-ten.txt", strTen);
    // Five rows before the import. The first word is a good address, but the second carries a G,
    // which is no hex digit.
    Write("mac_import", "bad-word.txt", std::string(1, '\x05') + "0090D1000102 0090D10001G2\n");
    // The second word has eleven hex digits, one short of the twelve an address takes.
    Write("mac_import", "odd-length.txt", std::string(1, '\0') + "0090D1000102 0090D100010\n");
}

// --- firmware ----------------------------------------------------------------------------

std::vector<std::uint8_t> Image(const std::string& strVersion, std::size_t nSize) {
    // The simulator's firmware builder makes an image of the given version and size. Its error
    // text goes straight to Die.
    std::vector<std::uint8_t> file;
    std::string strError;
    if (!sim::BuildFirmwareImage(strVersion, nSize, file, strError))
        Die(strError);
    return file;
}

std::vector<std::uint8_t> ImageCheckInput(const std::string& strApVersion,
                                          const std::vector<std::uint8_t>& file) {
    // Layout of the image-check input: the access point's version as text, then the image bytes
    // raw to the end of the input.
    CFuzzOutput out;
    out.Text(strApVersion);
    out.Raw(file);
    return out.Data();
}

void CheckImageSeeds() {
    // An image versioned 2.1 is checked against an access point on 2.0. The next seed pairs a 1.5
    // image with an access point on 1.3.
    Write("check_image", "good.bin", ImageCheckInput("2.0", Image("2.1", 600)));
    Write("check_image", "refused-for-old-firmware.bin", ImageCheckInput("1.3", Image("1.5", 300)));
    std::vector<std::uint8_t> bad = Image("1.4b.2", 300);
    // XOR with 0x5A changes four bits of the last byte, the part the seed's name calls the
    // trailer. The rest of the image is left as built.
    bad.back() ^= 0x5A;
    Write("check_image", "bad-trailer.bin", ImageCheckInput("1.4b.2", bad));
    // An empty access point version, and two 0xFF bytes as the whole file.
    Write("check_image", "trailer-only.bin", ImageCheckInput("", {0xFF, 0xFF}));
}

// An image of 20 + nChoice bytes, then events.
CFuzzOutput TftpStart(std::uint16_t nChoice) {
    // The size choice comes first, then a fill byte and the version 2.1. Per the comment above,
    // 980 gives 20 + 980 = 1000 image bytes.
    CFuzzOutput out;
    out.U16(nChoice);
    out.Byte(0x41); // fill
    out.Byte(2);    // major
    out.Byte(1);    // minor
    return out;
}

// Writes one event byte per acknowledgement, so each call adds nTimes bytes.
void AckInFlight(CFuzzOutput& out, int nTimes) {
    for (int i = 0; i < nTimes; ++i)
        out.Byte(TFTP_EVENT_ACK_IN_FLIGHT);
}

// A timer event takes four bytes: the event, a 1, and a 16-bit 0.
void RunningTimer(CFuzzOutput& out) {
    out.Byte(TFTP_EVENT_TIMER);
    out.Byte(1);
    out.U16(0);
}

void TftpSeeds() {
    // 1000 bytes: the request, blocks of 512 and 488, the final wait, then a second start.
    CFuzzOutput complete = TftpStart(980);
    // The three acknowledgements cover the request and the blocks of 512 and 488. The timer event
    // after them is the final wait.
    AckInFlight(complete, 3);
    RunningTimer(complete);
    // A user event with the two bytes 0 and 1. The two acknowledgements after it belong to the
    // second start.
    complete.Byte(TFTP_EVENT_USER);
    complete.Byte(0);
    complete.Byte(1);
    AckInFlight(complete, 2);
    Write("tftp_engine", "complete-then-again", complete.Data());

    // 1024 bytes: ends with a block of no data; a duplicate and a stray acknowledgement.
    CFuzzOutput multiple = TftpStart(1004);
    AckInFlight(multiple, 2);
    // The neighbour and stranger events are each followed by one byte.
    multiple.Byte(TFTP_EVENT_ACK_NEIGHBOUR);
    multiple.Byte(0);
    multiple.Byte(TFTP_EVENT_STRANGER);
    multiple.Byte(1);
    AckInFlight(multiple, 2);
    Write("tftp_engine", "multiple-of-512", multiple.Data());

    // The request never answered: ten sends, then the end.
    CFuzzOutput unanswered = TftpStart(100);
    // Eleven timer events: ten sends of the unanswered request, then the one that ends the
    // transfer.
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
    // An error event carries a 16-bit code, here 1, and a text.
    lost.Byte(TFTP_EVENT_ERROR);
    lost.U16(1);
    lost.Text("Disk full");
    Write("tftp_engine", "block-lost-then-error", lost.Data());

    // A raw datagram, a file chosen during the transfer, a cancel.
    CFuzzOutput odd = TftpStart(700);
    // Three raw bytes, one short of a four-byte TFTP acknowledgement.
    odd.Byte(TFTP_EVENT_DATAGRAM);
    odd.Bytes({0x00, 0x04, 0x00});
    AckInFlight(odd, 1);
    // A load event with two bytes arrives mid-transfer. After user event 1, a second load event
    // carries no bytes.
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
    // Used as the seed's file name under both snmp_decode and manager_response.
    const char* pszName;
    // An MC_ value, copied into the manager case written for this answer.
    std::size_t nContinuation;
    // When true, the request is a set and keeps the values listed. Otherwise it is a get.
    bool bSet;
    // The items that use "wrong" let the simulator answer a bad community.
    const char* pszCommunity;
    std::vector<std::pair<const char*, CSnmpVarBind>> vars; // for a get, only names count
};

// These helpers build the values that set requests carry. Get() gives an empty binding for get
// requests, whose values the loop discards anyway.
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
    // The block built by MakeMacBlock is copied into plain bytes so it can travel as an octet
    // string.
    const CMacBlock block = MakeMacBlock(wCommand, wCount, wIndex, mac);
    return std::vector<std::uint8_t>(block.begin(), block.end());
}

// Declared ahead because SnmpSeeds calls it. The call passes the shared catalogue and the access
// point in the state the SNMP requests left it.
void ReceiveSeeds(const sim::CSimCatalogue& catalogue, sim::CSimAccessPoint& ap);

void SnmpSeeds() {
    std::string strError;
    // The SNMP library starts first. Then the catalogue loads the MIB file, and every object name
    // below is resolved through that catalogue.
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
    // One simulated access point answers every item in order, so each set changes what the later
    // items see.
    sim::CSimAccessPoint ap(apConfig, catalogue);

    // The same address as the first row of the access point's table.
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
        // After it, so that the seeds before keep their bytes: a get, which the defaults do not
        // change.
        {"probe-and-connect",
         MC_PROBE_AND_CONNECT,
         false,
         "vindle",
         {{"sysDescr", Get()}, {"operChannelID", Get()}}},
        {"preamble-get", MC_PREAMBLE_GET, false, "vindle", {{"operPreambleType", Get()}}},
    };

    // Request ids start at 40 and rise by one per item. connect gets 40, connect-refused 41, and
    // the nineteenth item, preamble-get, gets 58.
    long nRequestId = 40;
    for (const CSeedRequest& item : items) {
        CSnmpPdu request;
        request.nType = item.bSet ? PDU_SET : PDU_GET;
        request.nRequestId = nRequestId++;
        request.strCommunity = item.pszCommunity;
        for (const auto& [pszName, value] : item.vars) {
            // For a get, any value listed with the item is dropped and only the name is used.
            CSnmpVarBind var = item.bSet ? value : CSnmpVarBind{};
            var.oid = catalogue.OidOf(pszName);
            // An empty OID means the catalogue does not know the name, so seed building stops.
            if (var.oid.empty())
                Die(std::string("no object ") + pszName);
            request.vars.push_back(var);
        }
        sim::CSimEffects effects;
        // The effects are not used here. A request the simulator does not answer stops seed
        // building.
        const std::optional<CSnmpPdu> response = ap.HandleRequest(request, effects);
        if (!response)
            Die(std::string("no answer to ") + item.pszName);

        std::vector<std::uint8_t> datagram;
        if (!EncodeSnmpPdu(*response, datagram, strError))
            Die(strError);
        // The encoded response is the datagram the manager would receive, so it also seeds the
        // decoder.
        Write("snmp_decode", std::string(item.pszName) + ".ber", datagram);

        CManagerCase c;
        c.nContinuation = item.nContinuation;
        // Only the low byte of the response's id is kept. Ids 40 to 58 pass unchanged.
        c.nRequestId = static_cast<std::uint8_t>(response->nRequestId);
        c.nMacTableEnable = 1;
        // Only the block-set case carries its block: write, count 2, index 1, and the same address
        // the request wrote.
        if (item.nContinuation == MC_MAC_BLOCK_SET)
            c.macBlock = MakeMacBlock(MAC_BLOCK_WRITE, 2, 1, mac);
        c.strNewCommunity = "vindle";
        c.nRemoteHost = 2;
        c.nEntries = 1;
        c.response = *response;
        // Each OID becomes nine arcs, 1.3.6.1.4.1.4242.k.0. Here k is the original second-to-last
        // arc modulo 256, or 0 when the OID is shorter than two arcs. For example, an OID ending
        // in 300, 0 becomes 1.3.6.1.4.1.4242.44.0.
        for (CSnmpVarBind& var : c.response.vars)
            var.oid = {1, 3, 6,    1,
                       4, 1, 4242, var.oid.size() >= 2 ? var.oid[var.oid.size() - 2] % 256 : 0,
                       0};
        // The case is read back and compared field by field, and any difference stops seed
        // building. So every manager seed that gets written reads back through ReadManagerCase as
        // the answer it was made from.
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
        // Written without a file extension, unlike the .ber decoder seeds.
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

    // Runs after the item loop, so the access point is past the reset and the two gets that follow
    // it.
    ReceiveSeeds(catalogue, ap);

    // sysDescr texts as the access points give them.
    for (const char* pszFirmware : {"1.4b.2", "1.4h.1", "1.4a.7", "1.4", "1.3", "2.0"}) {
        // A copy that differs only in firmware. A fresh access point for each version means
        // nothing from the session above reaches its sysDescr.
        sim::CSimApConfig versionConfig = apConfig;
        versionConfig.strFirmware = pszFirmware;
        Write("version_rules", std::string("sysdescr-") + pszFirmware,
              sim::CSimAccessPoint(versionConfig, catalogue).SysDescr());
    }
}

// --- the component's receive checks --------------------------------------------------------

CReceiveDatagram ReceivePdu(std::uint8_t nSource, const std::string& strValue) {
    // Builds a datagram of PDU kind from the given source, with the text's bytes as its value.
    CReceiveDatagram d;
    d.nSource = nSource;
    d.nKind = RECEIVE_PDU;
    d.value.assign(strValue.begin(), strValue.end());
    return d;
}

void ReceiveSeeds(const sim::CSimCatalogue& catalogue, sim::CSimAccessPoint& ap) {
    // The plain case: request id 41, community "vindle", and a single datagram from the agent.
    CReceiveCase answer;
    answer.nRequestId = 41;
    answer.strCommunity = "vindle";
    answer.datagrams = {ReceivePdu(RECEIVE_FROM_AGENT, "11Mbps Wireless Access Point")};
    answer.bNoLastAnswer = true;
    Write("snmp_receive", "the-agents-answer", WriteReceiveCase(answer));

    // Everything that is not the answer, then the answer.
    CReceiveCase strangers = answer;
    // Starts from the plain case, marks it as a set, and replaces its datagrams. The replacements
    // are one datagram from each wrong source, then the lookalikes from the agent, then the
    // answer.
    strangers.bSet = true;
    strangers.datagrams = {ReceivePdu(RECEIVE_FROM_OTHER_HOST, "other host"),
                           ReceivePdu(RECEIVE_FROM_AGENT_OTHER_PORT, "other port"),
                           ReceivePdu(RECEIVE_FROM_OTHER_HOST_OTHER_PORT, "both")};
    CReceiveDatagram wrongId = ReceivePdu(RECEIVE_FROM_AGENT, "earlier request");
    // An id offset of -1 makes the datagram carry id 40, one below the request's 41.
    wrongId.nIdOffset = -1;
    CReceiveDatagram longer = ReceivePdu(RECEIVE_FROM_AGENT, "longer community");
    longer.nCommunity = RECEIVE_COMMUNITY_LONGER;
    CReceiveDatagram otherCase = ReceivePdu(RECEIVE_FROM_AGENT, "other case");
    otherCase.nCommunity = RECEIVE_COMMUNITY_CASE;
    CReceiveDatagram request = ReceivePdu(RECEIVE_FROM_AGENT, "a request");
    // A get PDU from the agent: a request, not a response.
    request.nPduType = PDU_GET;
    strangers.datagrams.insert(strangers.datagrams.end(), {wrongId, longer, otherCase});
    strangers.datagrams.push_back(request);
    // Unlike the plain case, this one's last datagram is the answer itself.
    strangers.bNoLastAnswer = false;
    Write("snmp_receive", "strangers-then-the-answer", WriteReceiveCase(strangers));

    // A broadcast takes answers from every address, on the agent's port only.
    CReceiveCase broadcast;
    broadcast.bBroadcast = true;
    // The same id and community as the get-request decoder seed.
    broadcast.nRequestId = 7;
    broadcast.strCommunity = "public";
    CReceiveDatagram mutated = ReceivePdu(RECEIVE_FROM_OTHER_HOST, "cut short");
    mutated.nKind = RECEIVE_MUTATED;
    // This datagram comes from another host and is changed at offset 20.
    mutated.nMutateAt = 20;
    broadcast.datagrams = {ReceivePdu(RECEIVE_FROM_AGENT, "Lobby"),
                           ReceivePdu(RECEIVE_FROM_OTHER_HOST, "AP-3"),
                           ReceivePdu(RECEIVE_FROM_AGENT_OTHER_PORT, "not on the port"), mutated};
    Write("snmp_receive", "broadcast-answers", WriteReceiveCase(broadcast));

    // The simulator's own answer, as bytes, after a changed byte and an empty datagram.
    CSnmpPdu get;
    get.nType = PDU_GET;
    get.nRequestId = 42;
    get.strCommunity = "vindle";
    CSnmpVarBind var;
    var.oid = catalogue.OidOf("sysDescr");
    get.vars.push_back(var);
    sim::CSimEffects effects;
    // The simulator answers a sysDescr get with id 42. This is the access point after the reset,
    // as it stands when this function runs.
    const std::optional<CSnmpPdu> response = ap.HandleRequest(get, effects);
    std::vector<std::uint8_t> datagram;
    std::string strError;
    if (!response || !EncodeSnmpPdu(*response, datagram, strError))
        Die("no simulator answer for the receive seeds");
    CReceiveCase simulator = answer;
    CReceiveDatagram flipped = ReceivePdu(RECEIVE_FROM_AGENT, "");
    flipped.nKind = RECEIVE_MUTATED;
    // The first datagram is changed at offset 5 by XOR with 0x40. Then come an empty raw datagram
    // and the real encoded answer, in that order.
    flipped.nMutateAt = 5;
    flipped.nMutateXor = 0x40;
    CReceiveDatagram empty;
    empty.nKind = RECEIVE_RAW;
    CReceiveDatagram real;
    real.nKind = RECEIVE_RAW;
    real.raw = datagram;
    simulator.datagrams = {flipped, empty, real};
    Write("snmp_receive", "simulator-answer-bytes", WriteReceiveCase(simulator));
}

// --- the output layer: a table of cells, each device text or outside text -----------------

struct CSeedCell {
    bool bDevice;
    std::string strText;
};

// Layout: a byte of row count minus one, then for each row a byte of cell count minus one, then
// per cell a device flag and its text. Three rows give a first byte of 2. Every table passed here
// has at least one row and one cell per row.
std::vector<std::uint8_t> TextOutputInput(const std::vector<std::vector<CSeedCell>>& rows) {
    CFuzzOutput out;
    out.Byte(static_cast<std::uint8_t>(rows.size() - 1));
    for (const auto& row : rows) {
        out.Byte(static_cast<std::uint8_t>(row.size() - 1));
        for (const CSeedCell& cell : row) {
            out.Byte(cell.bDevice ? 1 : 0);
            out.Text(cell.strText);
        }
    }
    return out.Data();
}

void TextOutputSeeds() {
    // A header row of outside text, then two device rows whose firmware column is outside text.
    // The second device row has an empty name.
    Write("text_output", "discover-table",
          TextOutputInput(
              {{{false, "Name"}, {false, "MAC"}, {false, "IP"}, {false, "Firmware"}},
               {{true, "Lobby"}, {true, "00:90:D1:00:00:02"}, {true, "127.0.0.2"}, {false, "1.4"}},
               {{true, ""}, {true, "00:90:D1:00:00:03"}, {true, "127.0.0.3"}, {false, "2.0"}}}));
    // What a hostile or broken access point might call itself.
    Write("text_output", "terminal-escapes",
          TextOutputInput({{{true, "\x1B]0;owned\x07"}, {true, "\x1B[2J\x1B[H"}},
                           {{true, "AP\r\nAP-9  00:90:D1:00:00:09"}, {true, "tab\there\x7F"}},
                           {{true, "\x85\x9B"
                                   "31m C1 \x9C"},
                            {true, "Caf\xE9 \xA0\xFF"}}}));
    // Lengths 40, 41, 40 and 100. The first text ends in an escape byte, the third in two high
    // bytes, and the fourth is nothing but newlines.
    Write("text_output", "long-names",
          TextOutputInput(
              {{{true, std::string(39, 'a') + "\x1B"}, {true, std::string(41, 'b')}},
               {{true, std::string(38, 'c') + "\xE9\xE9"}, {true, std::string(100, '\n')}}}));
    // Outside texts, such as paths, with high bytes and multibyte sequences, beside one device
    // name.
    Write(
        "text_output", "outside-paths",
        TextOutputInput({{{false, "/tmp/backup \xFF\xFE.txt"}, {true, "Lobby"}},
                         {{false, "caf\xC3\xA9 \xF0\x9F\x98\x80"}, {false, "\xC2\x85\xE2\x80\xAE"}},
                         {{false, "\xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80"}, {false, "-n\n"}}}));
}

// --- the command line's readers: the reader, then its input -----------------------------

std::vector<std::uint8_t> ReaderInput(std::uint8_t nReader, const std::string& strInput) {
    // Layout: the reader's number in one byte, then the input raw to the end, with no length.
    CFuzzOutput out;
    out.Byte(nReader);
    out.Raw(std::vector<std::uint8_t>(strInput.begin(), strInput.end()));
    return out.Data();
}

void CliInputSeeds() {
    // Readers: 0 ORVANAP_PASSWORD, 1 the prompt, 2 --password-file, 3 --passphrase-file,
    // 4 --keys-file (a byte first: odd for 128-bit), 5 --new-password-file, 6 the new
    // password typed twice, 7 a MAC address argument.
    Write("cli_input", "password-environment", ReaderInput(0, "vindle"));
    Write("cli_input", "password-prompt-utf8", ReaderInput(1, "caf\xC3\xA9"));
    Write("cli_input", "password-file-crlf", ReaderInput(2, "vindle\r\nsecond line\n"));
    Write("cli_input", "password-file-control", ReaderInput(2, "vin\tdle\n"));
    Write("cli_input", "password-file-euro", ReaderInput(2, "5 \xE2\x82\xAC\n"));
    // Seventeen characters, given through the environment reader.
    Write("cli_input", "password-too-long", ReaderInput(0, "seventeen-chars-x"));
    Write("cli_input", "pass-phrase", ReaderInput(3, "MyPhrase12\n"));
    Write("cli_input", "pass-phrase-latin1-byte", ReaderInput(3, "caf\xE9\n"));
    // The leading byte 0 is even, so the 64-bit form is chosen. Ten hex digits make five bytes. A
    // comment line and a line padded with spaces and CRLF follow.
    Write("cli_input", "keys-64",
          ReaderInput(4, std::string(1, '\0') + "0102030405\n# spare\n  A1B2C3D4E5  \r\n"));
    // The leading byte 0x01 is odd, so the 128-bit form is chosen. Twenty-six hex digits make
    // thirteen bytes.
    Write("cli_input", "keys-128",
          ReaderInput(4, "\x01"
                         "0102030405060708090A0B0C0D\n"));
    // Eight hex digits, one byte short of the 64-bit five, then a line of non-hex text.
    Write("cli_input", "keys-bad", ReaderInput(4, std::string(1, '\0') + "01020304\nzz\n"));
    Write("cli_input", "new-password-file", ReaderInput(5, "n3w-pass\n"));
    // Reader 6 is given as a text followed by the byte 1.
    CFuzzOutput typed;
    typed.Byte(6);
    typed.Text("caf\xC3\xA9-2");
    typed.Byte(1);
    Write("cli_input", "new-password-typed-twice", typed.Data());
    // One address in three spellings: bare digits, hyphens with lower case, and colons.
    for (const char* pszMac : {"0090D1000102", "00-90-d1-00-01-02", "00:90:D1:00:01:02"})
        Write("cli_input", std::string("mac-") + pszMac, ReaderInput(7, pszMac));
    // Seventeen digits read as the pairs at every third character: no address.
    Write("cli_input", "mac-seventeen-digits", ReaderInput(7, "00A90BD1C00D01E02"));
}

// --- the settings store: five values, each missing, a text, or a changed good value ---------

void NetworkSettingsSeeds() {
    // For each of the five values it writes a 0 byte when the value is missing, or a 1 byte
    // followed by the text.
    const auto stored = [](const std::vector<std::optional<std::string>>& values) {
        CFuzzOutput out;
        for (const auto& value : values) {
            if (!value) {
                out.Byte(0);
                continue;
            }
            out.Byte(1);
            out.Text(*value);
        }
        return out.Data();
    };
    Write("network_settings", "nothing-stored", stored({{}, {}, {}, {}, {}}));
    Write("network_settings", "test-settings",
          stored({"1161", "1069", "127.255.255.255", "other", "reader"}));
    // Values in forms a reader may refuse: large and zero numbers, zero-padded address parts, a
    // multibyte character and an empty text.
    Write("network_settings", "unusable",
          stored({"70000", "0", "127.000.000.001", "5 \xE2\x82\xAC", ""}));
    // Blanks around values, a leading zero, a multibyte character and a tab.
    Write("network_settings", "latin1-and-blanks",
          stored({" 161 ", "0069", "127.0.0.1 ", "caf\xC3\xA9", "a\tb"}));
}

// --- the simulator: requests as the manager sends them, and firmware transfers ----------

std::uint8_t ObjectIndex(const char* pszName) {
    // Finds the name's position in MibObjectNames by a linear search and returns it as a byte. The
    // simulator request cases refer to objects by that position. An unknown name stops seed
    // building.
    const std::span<const char* const> names = MibObjectNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::string(names[i]) == pszName)
            return static_cast<std::uint8_t>(i);
    Die(std::string("no object ") + pszName);
}

// Sets only the object index. The value kind stays at its default, which the value helpers below
// override.
CSimVar SimGet(const char* pszName) {
    CSimVar var;
    var.nObject = ObjectIndex(pszName);
    return var;
}
CSimVar SimInteger(const char* pszName, long nValue) {
    CSimVar var = SimGet(pszName);
    var.nValue = SIM_VALUE_INTEGER;
    var.nInteger = nValue;
    return var;
}
CSimVar SimOctets(const char* pszName, const std::string& strValue) {
    CSimVar var = SimGet(pszName);
    var.nValue = SIM_VALUE_OCTETS;
    var.bytes.assign(strValue.begin(), strValue.end());
    return var;
}
CSimVar SimAddress(const char* pszName, std::vector<std::uint8_t> bytes) {
    CSimVar var = SimGet(pszName);
    var.nValue = SIM_VALUE_ADDRESS;
    var.bytes = std::move(bytes);
    return var;
}
CSimVar SimMacBlock(std::uint8_t nCommand, std::uint8_t nCount, std::uint8_t nIndex) {
    CSimVar var = SimGet("AuthorizedMac");
    var.nValue = SIM_VALUE_MAC_BLOCK;
    var.nMacCommand = nCommand;
    var.nMacCount = nCount;
    var.nMacIndex = nIndex;
    // The last address byte equals the index, so the writes at index 1 and index 2 store different
    // addresses.
    var.bytes = {0x00, 0x90, 0xD1, 0x00, 0x01, nIndex};
    return var;
}
CSimRequest SimRequest(std::uint8_t nType, std::uint8_t nCommunity, std::vector<CSimVar> vars) {
    // Static, so ids keep rising across every call in the run. The session gets 100 to 107, the
    // secrets case 108 to 112, and the MAC case 113 to 117. The old-firmware seed reuses the MAC
    // case and repeats 113 to 117.
    static std::uint32_t nRequestId = 100;
    CSimRequest request;
    request.nType = nType;
    request.nCommunity = nCommunity;
    request.nRequestId = nRequestId++;
    request.vars = std::move(vars);
    return request;
}

void SimRequestSeeds() {
    // The number of object names is passed with each case to WriteSimRequestCase.
    const std::size_t nObjects = MibObjectNames().size();
    // The open, the settings read and written, the password changed, as the manager does.
    CSimRequestCase session;
    session.nFirmware = 2;
    session.strPassword = "vindle";
    session.requests = {
        SimRequest(PDU_GET, SIM_COMMUNITY_PUBLIC,
                   {SimGet("sysDescr"), SimGet("operIPMask"), SimGet("operEthernetAddress"),
                    SimGet("operAccessPointName")}),
        SimRequest(PDU_GET, SIM_COMMUNITY_PASSWORD, {SimGet("sysDescr"), SimGet("operChannelID")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimInteger("operPreambleType", 1)}),
        SimRequest(PDU_GET, SIM_COMMUNITY_PASSWORD,
                   {SimGet("defaultWEPKey1"), SimGet("defaultWEPKey4"),
                    SimGet("privacyDefaultWEPKeyID"), SimGet("AuthorizedAdminPass")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD,
                   {SimInteger("operChannelID", 6), SimInteger("operESSIDLength", 5),
                    SimOctets("operESSID", "orvan"), SimAddress("operIPAddress", {127, 0, 0, 9}),
                    SimInteger("operRTSThreshold", 2346)}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD,
                   {SimOctets("AuthorizedAdminPass", "n3w-pass"),
                    SimOctets("AuthorizedManufactPass", "n3w-pass")}),
        SimRequest(PDU_GET, SIM_COMMUNITY_PASSWORD, {SimGet("operESSID")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimInteger("sysUpload", 1)}),
    };
    Write("sim_request", "manager-session", WriteSimRequestCase(session, nObjects));

    // The read community asks for the secrets; strangers try to write.
    CSimRequestCase secrets;
    secrets.nFirmware = 1;
    secrets.strPassword = "vindle";
    secrets.requests = {
        SimRequest(PDU_GET, SIM_COMMUNITY_PUBLIC,
                   {SimGet("defaultWEPKey1"), SimGet("defaultWEPKey2"), SimGet("defaultWEPKey3"),
                    SimGet("defaultWEPKey4"), SimGet("AuthorizedAdminPass"),
                    SimGet("AuthorizedManufactPass")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PUBLIC, {SimOctets("AuthorizedAdminPass", "public")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_NEAR, {SimInteger("sysLoadDefaults", 1)}),
        SimRequest(PDU_GETNEXT, SIM_COMMUNITY_PASSWORD, {SimGet("sysDescr")}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD,
                   {SimInteger("operChannelID", 3), SimInteger("operRTSThreshold", 9999)}),
    };
    Write("sim_request", "secrets-and-strangers", WriteSimRequestCase(secrets, nObjects));

    // The MAC table written and read back, on new firmware and on old.
    CSimRequestCase mac;
    mac.nFirmware = 2;
    mac.strPassword = "vindle";
    mac.requests = {
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimInteger("AuthorizationMacEnable", 1)}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimMacBlock(MAC_BLOCK_WRITE, 2, 1)}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimMacBlock(MAC_BLOCK_WRITE, 2, 2)}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimMacBlock(MAC_BLOCK_READ, 0, 2)}),
        SimRequest(PDU_SET, SIM_COMMUNITY_PASSWORD, {SimMacBlock(MAC_BLOCK_WRITE, 0, 0)}),
    };
    Write("sim_request", "mac-table", WriteSimRequestCase(mac, nObjects));
    // The same requests are written again with only the firmware choice changed to 0.
    mac.nFirmware = 0;
    Write("sim_request", "mac-table-old-firmware", WriteSimRequestCase(mac, nObjects));
}

// Image: major, minor, the rest of the version, the size; then the events.
CFuzzOutput FirmwareStart(std::uint8_t nMajor, std::uint8_t nMinor, const std::string& strRest,
                          std::uint16_t nSizeChoice) {
    CFuzzOutput out;
    out.Byte(nMajor);
    out.Byte(nMinor);
    // The rest of the version is read as 0x21 + n % 0x5E.
    std::vector<std::uint8_t> rest;
    for (char c : strRest)
        rest.push_back(static_cast<std::uint8_t>(c - 0x21));
    out.Bytes(rest);
    // The size choice follows the version. Its meaning per seed is given in the comments above
    // each seed.
    out.U16(nSizeChoice);
    return out;
}

void FirmwareEvent(CFuzzOutput& out, EFirmwareEvent eEvent, std::uint8_t nPeer) {
    // Each event is the event byte followed by a peer byte. The seeds below use peers 0, 1 and 2.
    out.Byte(eEvent);
    out.Byte(nPeer);
}

void SimFirmwareSeeds() {
    // 1000 bytes (40 + 960): the request, blocks of 512 and 488.
    CFuzzOutput complete = FirmwareStart(2, 1, "b.2", 960);
    // A request event is followed by a byte saying which kind of request it is.
    FirmwareEvent(complete, FIRMWARE_EVENT_REQUEST, 0);
    complete.Byte(FIRMWARE_REQUEST_EXACT);
    for (int i = 0; i < 2; ++i)
        FirmwareEvent(complete, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    // The last block again (its acknowledgement lost), then a new transfer.
    FirmwareEvent(complete, FIRMWARE_EVENT_AGAIN, 0);
    Write("sim_firmware", "complete-image", complete.Data());

    // The largest image an access point takes: 369 blocks, the last of 2 bytes.
    CFuzzOutput largest = FirmwareStart(1, 4, "h.1", FIRMWARE_LARGEST_IMAGE);
    FirmwareEvent(largest, FIRMWARE_EVENT_REQUEST, 0);
    largest.Byte(FIRMWARE_REQUEST_EXACT);
    // The loop makes kMaxImageSize / 512 + 1 next-block events. With the 369 blocks the comment
    // names, that is 368 full blocks and the 2-byte one.
    for (std::size_t i = 0; i <= kMaxImageSize / 512; ++i)
        FirmwareEvent(largest, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    Write("sim_firmware", "largest-image", largest.Data());

    // Strangers mid-transfer: another host sends the next block, the uploader's other
    // port sends any block and a request of its own.
    CFuzzOutput strangers = FirmwareStart(2, 0, "", 1500);
    FirmwareEvent(strangers, FIRMWARE_EVENT_REQUEST, 0);
    strangers.Byte(FIRMWARE_REQUEST_EXACT);
    FirmwareEvent(strangers, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    FirmwareEvent(strangers, FIRMWARE_EVENT_NEXT_BLOCK, 2);
    FirmwareEvent(strangers, FIRMWARE_EVENT_ANY_BLOCK, 1);
    // An any-block event is followed by its 16-bit block number, 2 here, and 512 bytes of data.
    strangers.U16(2);
    strangers.Bytes(std::vector<std::uint8_t>(512, 0x41));
    FirmwareEvent(strangers, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    // Peer 2 sends an error with code 0. Then peer 0 asks for two more blocks.
    FirmwareEvent(strangers, FIRMWARE_EVENT_ERROR, 2);
    strangers.U16(0);
    FirmwareEvent(strangers, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    FirmwareEvent(strangers, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    Write("sim_firmware", "strangers-mid-transfer", strangers.Data());

    // A request whose checksum does not match; a changed block; a request for too much.
    CFuzzOutput bad = FirmwareStart(2, 2, "", 600);
    FirmwareEvent(bad, FIRMWARE_EVENT_REQUEST, 0);
    // A checksum request carries a 16-bit value, here 0x0101, which the comment above says does
    // not match.
    bad.Byte(FIRMWARE_REQUEST_CHECKSUM);
    bad.U16(0x0101);
    FirmwareEvent(bad, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    FirmwareEvent(bad, FIRMWARE_EVENT_NEXT_BLOCK, 0);
    FirmwareEvent(bad, FIRMWARE_EVENT_REQUEST, 0);
    bad.Byte(FIRMWARE_REQUEST_EXACT);
    // A changed-block event carries a 16-bit 100 and the byte 0x10.
    FirmwareEvent(bad, FIRMWARE_EVENT_CHANGED_BLOCK, 0);
    bad.U16(100);
    bad.Byte(0x10);
    // Peer 1 asks with a length request of 0xFFFF, the largest 16-bit value.
    FirmwareEvent(bad, FIRMWARE_EVENT_REQUEST, 1);
    bad.Byte(FIRMWARE_REQUEST_LENGTH);
    bad.U16(0xFFFF);
    // Four raw bytes from peer 1, laid out as a TFTP acknowledgement of block 1.
    FirmwareEvent(bad, FIRMWARE_EVENT_DATAGRAM, 1);
    bad.Bytes({0x00, 0x04, 0x00, 0x01});
    Write("sim_firmware", "bad-checksum-and-changes", bad.Data());
}

} // namespace

// Takes exactly one argument, the corpus root, and returns 2 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER (fuzz/corpus)\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // Each group writes its seeds in turn. A Die in any group ends the run with the earlier
    // groups' seeds already on disk.
    BackupSeeds();
    MacImportSeeds();
    CheckImageSeeds();
    TftpSeeds();
    SnmpSeeds();
    TextOutputSeeds();
    CliInputSeeds();
    NetworkSettingsSeeds();
    SimRequestSeeds();
    SimFirmwareSeeds();
    std::printf("fuzz_make_seeds: %d seeds written under %s\n", g_nWritten, g_root.c_str());
    return 0;
}
