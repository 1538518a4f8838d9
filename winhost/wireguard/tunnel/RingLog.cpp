/*
 * Keeps the tunnel's log in a file that is created, truncated and given its full size when the log
 * opens, then overwritten in place record by record. After each record the header's count is
 * updated. Writes and close take the same mutex, so several threads may log at once.
 */
#include "RingLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <unistd.h>

RingLog::RingLog(const std::string& path)
{
    // The file lies in a folder the client writes: a link put there must not
    // make root truncate another file.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_fd < 0)
        return;
    unsigned char header[8];
    const uint32_t magic = htole32(Magic);
    const uint32_t count = 0;
    std::memcpy(header, &magic, 4);
    std::memcpy(header + 4, &count, 4);
    // If the header or the sizing fails, the log closes, and later writes are dropped without a
    // trace.
    if (::pwrite(m_fd, header, sizeof header, 0) != sizeof header ||
        ::ftruncate(m_fd, 8 + off_t(MaxRecords) * RecordSize) != 0)
        close();
}

RingLog::~RingLog()
{
    close();
}

void RingLog::write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    unsigned char record[RecordSize] = {};
    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    const uint64_t stamp = htole64(static_cast<uint64_t>(nanoseconds));
    std::memcpy(record, &stamp, 8);
    // At most 511 bytes of text are copied. The zero-filled record keeps at least one ending zero.
    std::memcpy(record + 8, text.data(), std::min<std::size_t>(text.size(), TextSize - 1));
    // Example: the 2049th write (m_written 2048) lands in slot 0 at offset 8, over the oldest
    // record.
    const off_t offset = 8 + off_t(m_written % MaxRecords) * RecordSize;
    if (::pwrite(m_fd, record, sizeof record, offset) != sizeof record)
        return;
    ++m_written;
    // Once the ring has wrapped, the count stays at MaxRecords (2048).
    const uint32_t count = htole32(std::min<uint32_t>(m_written, MaxRecords));
    ::pwrite(m_fd, &count, 4, 4);
}

void RingLog::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
