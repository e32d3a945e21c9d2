// WindowBench: what the window benchmarks share: a case of hex and its document path,
// the engine's document written to a file, and a measurement run in a child process.
#pragma once

#include "Asn1Ber.h"

#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace WindowBench {

struct TCase {
    const char* Name;
    std::string Hex;
    std::string Path;
};

inline double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline std::string ReadSample(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string hex;
    for (char c : text.str())
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return hex;
}

inline std::string Repeat(const std::string& piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Writes the engine's document of hex to path; answers its size in octets.
inline size_t WriteDocument(const std::string& hex, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    size_t size = 0;
    Asn1Ber::DecodeAsn1Ber(hex, [&](std::string_view part) {
        out.write(part.data(), static_cast<std::streamsize>(part.size()));
        size += part.size();
    });
    return size;
}

// Runs body in a child process; answers the child's peak resident size in MB.
template <typename Body> double InChild(Body body) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        body();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace WindowBench
