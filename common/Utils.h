#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVector>
#include <memory>

// Blocking helpers shared by the Qt programs. Commands wait up to 30 s each.
namespace Utils {

// Runs "cmd /C commandLine" and returns its output.
QString executeCommand(const QString& commandLine, bool simplify = false);
// Runs the command with the console code page switched to 437 first and returns
// the non-empty output lines (with simplify, each line simplified).
QStringList executeCommandLines(const QString& commandLine, bool simplify = false);

// name + ".exe"; inApplicationFolder puts the application folder in front, in
// native separators.
QString executableName(const QString& name, bool inApplicationFolder = false);

// Whether the program at path runs, runs as one of our services, or is installed
// in the application folder.
bool isProgramPresent(const QString& path);
// As above, with the application folder given.
bool isProgramPresent(const QString& path, const QString& applicationFolder);

bool ensureFolder(const QString& path);
QString joinNonEmpty(const QStringList& list, const QString& separator);
QString quoted(const QString& text);
QString boolText(bool flag);

// The parsed document; an empty one (with critical log lines under caller) for
// empty or malformed data.
QJsonDocument parseJson(const QByteArray& data, const QString& caller);
// A compact JSON object with one string member per pair; later keys win.
QByteArray toJson(const QVector<QPair<QString, QString>>& pairs);

// A native temporary copy of the file at path (a resource, for example); null when
// the file cannot be read or copied.
std::unique_ptr<QTemporaryFile> localCopy(const QString& path);

} // namespace Utils
