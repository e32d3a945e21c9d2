// ProcMemory: the process's memory figures from /proc, for the benchmarks' peak counts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A field of /proc/self/status in bytes (the file gives kB); 0 when absent.
inline uint64_t StatusBytes(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtoull(line.c_str() + n + 1, nullptr, 10) * 1024;
    return 0;
}

// Sets VmHWM back to the present resident size, so that the peak counted next is the
// measured work's and not what ran before it. Answers false where the kernel refuses.
inline bool ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}
