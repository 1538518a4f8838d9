#pragma once

#include <QString>
#include <QStringList>

// Console output as Windows tools write it: CR LF line ends, the local code page.
namespace Console {

void writeLines(const QStringList& lines);
void writeErrorLines(const QStringList& lines);

} // namespace Console
