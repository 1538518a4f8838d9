/*
 * Writes lists of lines to standard output or standard error, each line ended by CR LF and
 * converted to the local 8-bit encoding, and flushes the stream after each list.
 */
#include "Console.h"

#include <cstdio>

namespace Console {
namespace {

void write(std::FILE* stream, const QStringList& lines)
{
    for (const QString& line : lines) {
        const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    }
    std::fflush(stream);
}

} // namespace

void writeLines(const QStringList& lines)
{
    write(stdout, lines);
}

void writeErrorLines(const QStringList& lines)
{
    write(stderr, lines);
}

} // namespace Console
