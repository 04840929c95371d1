// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Shared by every fuzz target: a reader that turns the fuzzer's bytes into the choices a
// target makes (an exhausted input reads as zeros, so every input is a valid run), and the
// check that stops the run when a rule is broken.

namespace orvan::fuzz {

class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    bool IsEmpty() const { return m_nPos >= m_nSize; }
    std::size_t Remaining() const { return m_nSize - m_nPos; }

    std::uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::uint32_t U32() {
        return static_cast<std::uint32_t>(U16()) | static_cast<std::uint32_t>(U16()) << 16;
    }
    std::uint64_t U64() {
        return static_cast<std::uint64_t>(U32()) | static_cast<std::uint64_t>(U32()) << 32;
    }

    // A number from 0 to nCount - 1 (0 for a count of 0).
    std::size_t Below(std::size_t nCount) { return nCount == 0 ? 0 : U16() % nCount; }

    // Up to nMax bytes, the length read first.
    std::vector<std::uint8_t> Bytes(std::size_t nMax) {
        const std::size_t nLength = Below(nMax + 1);
        return Take(nLength);
    }
    std::string Text(std::size_t nMax) {
        const std::vector<std::uint8_t> bytes = Bytes(nMax);
        return std::string(bytes.begin(), bytes.end());
    }
    // Exactly nLength bytes, or what is left.
    std::vector<std::uint8_t> Take(std::size_t nLength) {
        if (nLength > Remaining())
            nLength = Remaining();
        std::vector<std::uint8_t> bytes(m_pData + m_nPos, m_pData + m_nPos + nLength);
        m_nPos += nLength;
        return bytes;
    }
    std::vector<std::uint8_t> Rest() { return Take(Remaining()); }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

[[noreturn]] inline void Fail(const char* pszCheck, const char* pszFile, int nLine) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", pszFile, nLine, pszCheck);
    std::abort();
}

} // namespace orvan::fuzz

// A rule the code under test must keep for every input; a break stops the run with a crash
// report, so the fuzzer saves the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::orvan::fuzz::Fail(#cond, __FILE__, __LINE__);                                        \
    } while (0)
