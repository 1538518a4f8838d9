/*
 * Reads the processor brand string with the CPUID instruction on x86 builds. Other architectures
 * get an empty string.
 */
#include "host/Cpu.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace host {

QString processorBrandString()
{
#if defined(__x86_64__) || defined(__i386__)
    const unsigned int firstLeaf = 0x80000002;
    const unsigned int lastLeaf = 0x80000004;
    // The highest extended leaf must reach 0x80000004, or the brand leaves are absent.
    if (__get_cpuid_max(0x80000000, nullptr) < lastLeaf)
        return QString();

    unsigned int registers[12] = {};
    for (unsigned int leaf = firstLeaf; leaf <= lastLeaf; ++leaf) {
        unsigned int* out = registers + 4 * (leaf - firstLeaf);
        __get_cpuid(leaf, &out[0], &out[1], &out[2], &out[3]);
    }
    // One spare zero byte ends the text when all 48 bytes are used. fromLatin1 stops at the first
    // NUL.
    char text[sizeof(registers) + 1] = {};
    std::memcpy(text, registers, sizeof(registers));
    return QString::fromLatin1(text);
#else
    return QString();
#endif
}

} // namespace host
