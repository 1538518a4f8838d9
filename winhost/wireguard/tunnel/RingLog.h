#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The tunnel's binary ring log "log.bin": a header of magic 0x0BADBABE and the
// record count, then a fixed number of 520-byte records (a nanosecond time stamp
// and 512 bytes of zero-ended UTF-8 text). The file has its full size from the
// start, so readers see a fixed layout; after the last record it starts over.
class RingLog
{
public:
    static constexpr uint32_t Magic = 0x0BADBABE;
    static constexpr int MaxRecords = 2048;
    static constexpr int TextSize = 512;
    static constexpr int RecordSize = 8 + TextSize;

    explicit RingLog(const std::string& path);
    ~RingLog();

    RingLog(const RingLog&) = delete;
    RingLog& operator=(const RingLog&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    void write(const std::string& text);
    // Safe to call more than once.
    void close();

private:
    std::mutex m_mutex;
    int m_fd = -1;
    uint32_t m_written = 0;
};
