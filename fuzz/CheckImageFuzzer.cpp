// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware image check: any bytes as an image file, checked against any firmware
// version text of the access point.

#include "FuzzInput.h"

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"

#include <string>

using namespace orvan;

namespace {

class CQuietHost : public ITftpHost {
public:
    void SendDatagram(const std::string&, int, std::span<const std::uint8_t>) override {
        FUZZ_CHECK(false && "a check sends nothing");
    }
    void SetTransferTimer(int, int) override { FUZZ_CHECK(false && "a check sets no timer"); }
    void KillTransferTimer(int) override {}
    void OnTransferEvent(const CTftpEvent&) override {}
    void OnProgress(std::uint32_t, std::uint32_t) override {}
    void OnTransferEnd(ETftpOutcome) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    fuzz::CFuzzInput input(pData, nSize);
    const std::string strApVersion = input.Text(16);
    const std::vector<std::uint8_t> file = input.Rest();

    const std::uint16_t nSum = Checksum16(file);
    if (file.size() < 2)
        FUZZ_CHECK(nSum == 0xFFFF);

    const std::optional<CImageVersion> version = FindImageVersion(file);
    if (version) {
        FUZZ_CHECK(version->nOffset + kImageVersionTextLength <= file.size());
        FUZZ_CHECK(version->nMajor >= 0 && version->nMajor <= 9);
        FUZZ_CHECK(version->nMinor >= 0 && version->nMinor <= 9);
    }

    CQuietHost host;
    CTftpSocket engine(host);
    engine.SetSocketReady(true);
    const bool bAccepted = engine.LoadImage(file, strApVersion);
    FUZZ_CHECK(bAccepted == engine.HasAcceptedImage());
    if (bAccepted) {
        // Only a whole file with a version text and a matching trailer is ever sent.
        FUZZ_CHECK(file.size() >= kImageTrailerSize && file.size() <= kMaxImageFileSize);
        const std::size_t nImage = file.size() - kImageTrailerSize;
        FUZZ_CHECK(engine.ImageLength() == nImage);
        const std::span<const std::uint8_t> image(file.data(), nImage);
        FUZZ_CHECK(FindImageVersion(image).has_value());
        const std::uint16_t nImageSum = Checksum16(image);
        FUZZ_CHECK(file[nImage] == (nImageSum & 0xFF) && file[nImage + 1] == (nImageSum >> 8));
    }
    // Checking again gives the same answer.
    const bool bAgain = engine.CheckImage(strApVersion);
    if (bAccepted)
        FUZZ_CHECK(bAgain);
    return 0;
}
