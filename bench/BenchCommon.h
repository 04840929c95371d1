// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Small pieces every benchmark program shares: a clock, order statistics and
// one JSON line per result on standard output, read by the runner.

namespace orvan::bench {

using Clock = std::chrono::steady_clock;

inline double MicrosecondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::micro>(end - start).count();
}

struct CStats {
    std::size_t nCount = 0;
    double dMedian = 0;
    double dP10 = 0;
    double dP90 = 0;
    double dMin = 0;
    double dMax = 0;
    double dMean = 0;
};

// Order statistics by nearest rank; the median of an even count is the mean of the two middles.
inline CStats Summarise(std::vector<double> samples) {
    CStats stats;
    stats.nCount = samples.size();
    if (samples.empty())
        return stats;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    stats.dMedian = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    auto rank = [&](double dFraction) {
        const auto nIndex = static_cast<std::size_t>(dFraction * static_cast<double>(n - 1) + 0.5);
        return samples[std::min(nIndex, n - 1)];
    };
    stats.dP10 = rank(0.10);
    stats.dP90 = rank(0.90);
    stats.dMin = samples.front();
    stats.dMax = samples.back();
    double dSum = 0;
    for (double d : samples)
        dSum += d;
    stats.dMean = dSum / static_cast<double>(n);
    return stats;
}

// {"name": ..., "unit": ..., "count": n, "median": ..., ...} plus extra "key": value pairs,
// whose values are written as they are given (numbers, true/false or quoted texts).
inline void PrintStats(const std::string& strName, const std::string& strUnit, const CStats& stats,
                       const std::string& strExtra = {}) {
    std::printf("{\"name\": \"%s\", \"unit\": \"%s\", \"count\": %zu, \"median\": %.3f, "
                "\"p10\": %.3f, \"p90\": %.3f, \"min\": %.3f, \"max\": %.3f, \"mean\": %.3f%s%s}\n",
                strName.c_str(), strUnit.c_str(), stats.nCount, stats.dMedian, stats.dP10,
                stats.dP90, stats.dMin, stats.dMax, stats.dMean, strExtra.empty() ? "" : ", ",
                strExtra.c_str());
    std::fflush(stdout);
}

// "samples": [...] for PrintStats' extra pairs, so the runner can merge runs.
inline std::string SamplesJson(const std::vector<double>& samples) {
    std::string str = "\"samples\": [";
    char sz[32];
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::snprintf(sz, sizeof sz, "%s%.3f", i ? ", " : "", samples[i]);
        str += sz;
    }
    return str + "]";
}

inline bool HasFlag(int argc, char** argv, const std::string& strName) {
    for (int i = 1; i < argc; ++i)
        if (strName == argv[i])
            return true;
    return false;
}

// A JSON text literal: quotes, backslashes and control characters escaped.
inline std::string JsonText(const std::string& str) {
    std::string strOut = "\"";
    for (unsigned char c : str) {
        if (c == '"' || c == '\\') {
            strOut += '\\';
            strOut += static_cast<char>(c);
        } else if (c < 0x20) {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\u%04x", c);
            strOut += sz;
        } else {
            strOut += static_cast<char>(c);
        }
    }
    return strOut + "\"";
}

// The value after "--name" in argv, or the default.
inline std::string Option(int argc, char** argv, const std::string& strName,
                          const std::string& strDefault = {}) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strName == argv[i])
            return argv[i + 1];
    return strDefault;
}

// The benchmarks talk to loopback only: any other address ends the program.
inline void RequireLoopback(const std::string& strAddress) {
    if (strAddress.rfind("127.", 0) != 0) {
        std::fprintf(stderr, "%s is not a loopback address (127.0.0.0/8)\n", strAddress.c_str());
        std::exit(2);
    }
}

inline int IntOption(int argc, char** argv, const std::string& strName, int nDefault) {
    const std::string str = Option(argc, argv, strName);
    if (str.empty())
        return nDefault;
    char* pEnd = nullptr;
    const long n = std::strtol(str.c_str(), &pEnd, 10);
    if (*pEnd != '\0' || n < 0 || n > 100000000) {
        std::fprintf(stderr, "bad value for %s: %s\n", strName.c_str(), str.c_str());
        std::exit(2);
    }
    return static_cast<int>(n);
}

} // namespace orvan::bench
