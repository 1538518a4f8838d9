#pragma once

#include <QString>

namespace host {

// The processor brand string that CPUID leaves 0x80000002..0x80000004 report
// (48 bytes, cut at the first NUL); empty when the processor has none.
QString processorBrandString();

} // namespace host
