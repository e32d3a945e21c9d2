// permissionbits: lets a test that runs as root meet the permission bits of
// files and folders, as every other user does.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// TPermissionBitsApply: while it lives, the calling thread cannot bypass
// permission bits. The capabilities that bypass them are dropped from the
// thread's effective set and put back by the destructor; for an ordinary user
// it changes nothing.
class TPermissionBitsApply {
public:
    TPermissionBitsApply() {
#ifdef Q_OS_LINUX
        if (syscall(SYS_capget, &Header, Saved) != 0) return;
        __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Changed = syscall(SYS_capset, &Header, reduced) == 0;
#endif
    }
    ~TPermissionBitsApply() {
#ifdef Q_OS_LINUX
        if (Changed) syscall(SYS_capset, &Header, Saved);
#endif
    }
    TPermissionBitsApply(const TPermissionBitsApply&) = delete;
    TPermissionBitsApply& operator=(const TPermissionBitsApply&) = delete;

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved[2]{};
    bool Changed = false;
#endif
};
