// SPDX-License-Identifier: GPL-3.0-or-later
// No password, pass phrase or key ever shows up in what orvanap-cli prints, whatever
// the command and however it ends.

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "wep/WepKeys.h"

namespace orvan::test {
namespace {

class CliSecrets : public CCliSimTest {
protected:
    void SetUp() override {
        StartSim({"--ap", "127.0.0.5,firmware=2.0,password=Sup3r-Secret,name=Vault"});
    }
};

TEST_F(CliSecrets, NoSecretInAnyOutput) {
    const std::string strPassword = "Sup3r-Secret";
    const std::string strWrong = "Wr0ng-Guess";
    const std::string strNew = "N3w-Secret";
    const std::string strPhrase = "correct horse battery";
    const std::string strKey64 = "C0FFEE1234";
    const std::string strKey128 = "DEADBEEF0123456789ABCDEF42";
    // Pass phrases, keys and some passwords reach the program only through these temporary files,
    // each ending in a newline.
    const CTempFile phraseFile(strPhrase + "\n");
    const CTempFile keys64(strKey64 + "\n");
    const CTempFile keys128(strKey128 + "\n");
    // badKeys holds the 26-character 128-bit key but is used with wep 64, so that run must end in
    // EXIT_USAGE without its error echoing the key.
    const CTempFile badKeys(strKey128 + "\n");
    const CTempFile newPasswordFile(strNew + "\n");
    const CTempFile passwordFile(strPassword + "\n");
    const CTempFile wrongFile(strWrong + "\n");
    // The backup run writes this file and the later restore run reads it back.
    const std::string strBackup = wrongFile.Folder() + "/backup.cfg";

    std::vector<std::string> secrets = {strPassword, strWrong, strNew,
                                        strPhrase,   strKey64, strKey128};
    // Keys derived from the phrase are added to the list too, since the passphrase runs set them
    // on the access point.
    const auto generated = Generate64BitKeys(strPhrase);
    ASSERT_TRUE(generated);
    for (const std::string& strKey : *generated)
        secrets.push_back(strKey);
    secrets.push_back(*Generate128BitKey(strPhrase));

    const struct {
        std::vector<std::string> args;
        std::optional<std::string> password;
        int nStatus;
    } runs[] = {
        {{"--json", "show", "127.0.0.5"}, strPassword, 0},
        {{"show", "127.0.0.5"}, strWrong, cli::EXIT_PASSWORD_REFUSED},
        {{"--password-file", wrongFile.Path(), "set", "127.0.0.5", "--ssid", "x"},
         std::nullopt,
         cli::EXIT_PASSWORD_REFUSED},
        {{"show", "127.0.0.5"}, std::nullopt, cli::EXIT_USAGE},
        {{"wep", "127.0.0.5", "64", "--passphrase-file", phraseFile.Path()}, strPassword, 0},
        {{"--json", "wep", "127.0.0.5", "128", "--passphrase-file", phraseFile.Path()},
         strPassword,
         0},
        {{"wep", "127.0.0.5", "64", "--keys-file", keys64.Path()}, strPassword, 0},
        {{"wep", "127.0.0.5", "128", "--keys-file", keys128.Path()}, strPassword, 0},
        {{"wep", "127.0.0.5", "64", "--keys-file", badKeys.Path()}, strPassword, cli::EXIT_USAGE},
        {{"wep", "127.0.0.5", "128", "--keys-file", keys128.Path()},
         strWrong,
         cli::EXIT_PASSWORD_REFUSED},
        {{"show", "127.0.0.5"}, strPassword, 0},
        {{"mac", "127.0.0.5", "list"}, strPassword, 0},
        {{"--json", "backup", "127.0.0.5", strBackup}, strPassword, 0},
        {{"restore", "127.0.0.5", strBackup, "--yes"}, strPassword, 0},
        {{"--password-file", passwordFile.Path(), "passwd", "127.0.0.5", "--new-password-file",
          newPasswordFile.Path()},
         std::nullopt,
         0},
        {{"--json", "show", "127.0.0.5"}, strNew, 0},
        {{"reset", "127.0.0.5"}, strPassword, cli::EXIT_PASSWORD_REFUSED},
        {{"defaults", "127.0.0.5", "--yes"}, strNew, 0},
    };
    for (const auto& run : runs) {
        const CCliResult result = Cli(run.args, run.password);
        const std::string strAll = result.All();
        EXPECT_EQ(result.nStatus, run.nStatus) << run.args[run.args.size() > 2 ? 1 : 0] << "\n"
                                               << strAll;
        for (const std::string& strSecret : secrets) {
            // The lower-case copy catches hex keys printed in lower case, e.g. C0FFEE1234 printed
            // as c0ffee1234.
            std::string strLower = strSecret;
            for (char& c : strLower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(strAll.find(strSecret), std::string::npos) << strSecret << " in\n" << strAll;
            EXPECT_EQ(strAll.find(strLower), std::string::npos) << strSecret << " in\n" << strAll;
        }
    }
}

} // namespace
} // namespace orvan::test
