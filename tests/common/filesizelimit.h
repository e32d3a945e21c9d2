// filesizelimit: a file system that is full after a few octets, for tests of
// the writers, without a mounted file system of its own.
#pragma once

#include <csignal>
#include <sys/resource.h>

// TFileSizeLimit: while it lives, no file of this process may grow past
// octets: a write beyond fails with "File too large", in the system call as
// on a full disk, also when it comes from flushing a buffer. The limit and
// the signal that would end the process are put back by the destructor.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t octets) {
        SavedSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &Saved) != 0) return;
        rlimit limited = Saved;
        limited.rlim_cur = octets;
        Active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit() {
        if (Active) ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // Whether the limit holds; false when the system refused it.
    bool IsActive() const { return Active; }

private:
    rlimit Saved{};
    void (*SavedSignal)(int) = SIG_DFL;
    bool Active = false;
};
