// Tests of the platform services that can be checked on any system.
#include <QtTest>

#include "platform.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The resident size of this process in bytes, from /proc; 0 where there is none.
[[maybe_unused]] qint64 ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void freeMemoryGoesBackToTheSystem();
};

// Many small blocks, freed all but one in 64: the heap cannot shrink from its
// top, so the free pages between the blocks stay resident until given back.
void PlatformTest::freeMemoryGoesBackToTheSystem() {
#if defined(ADDRESS_SANITIZER)
    QSKIP("the address sanitizer's allocator stands in for the C library's");
#elif !defined(__GLIBC__) || !defined(Q_OS_LINUX)
    QSKIP("only the GNU C library keeps free memory inside its heaps");
#else
    constexpr size_t BlockSize = 4000, Blocks = 16384; // 64 MB
    std::vector<void*> blocks(Blocks);
    for (void*& block : blocks) {
        block = std::malloc(BlockSize);
        QVERIFY(block);
        std::memset(block, 1, BlockSize);
    }
    for (size_t i = 0; i < Blocks; ++i)
        if (i % 64 != 63) {
            std::free(blocks[i]);
            blocks[i] = nullptr;
        }
    const qint64 before = ResidentBytes();
    QVERIFY(before > 0);
    QVERIFY(ReturnFreeMemory());
    const qint64 after = ResidentBytes();
    for (void* block : blocks)
        std::free(block);
    QVERIFY2(before - after > 32 * 1024 * 1024,
             qPrintable(QStringLiteral("resident %1 MB before, %2 MB after")
                            .arg(before >> 20)
                            .arg(after >> 20)));
#endif
}

QTEST_APPLESS_MAIN(PlatformTest)
#include "platform_test.moc"
