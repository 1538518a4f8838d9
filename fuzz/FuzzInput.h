#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the fuzz targets share: the bytes of one input in the forms the parsers
// take, a Qt application for the code that needs one, and a quiet log (a parser
// warns about every bad input, and printing them would be most of the work).
namespace FuzzInput {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input split at line feeds, each line as the parsers get it.
inline std::vector<std::string> lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> result;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            result.push_back(line);
            line.clear();
        } else {
            line += char(data[i]);
        }
    }
    result.push_back(line);
    return result;
}

inline void silentMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Once per process: an application object, silent Qt messages.
inline void startQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = nullptr;
    if (application)
        return;
    qInstallMessageHandler(silentMessages);
    application = new QCoreApplication(argc, argv);
}

// A folder for the whole run, removed at exit.
inline const QTemporaryDir& scratchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace FuzzInput
