#pragma once

#include <QString>

// Registers the client's C++ and QML-file types with the QML engine, before the
// pages load. Control files that do not exist (yet) are skipped with a warning,
// so that the program runs while a page set is incomplete.
namespace QmlTypes {

void registerAll(bool classicView);

// "qrc:/qml/classic/controls/<name>.qml" or "qrc:/qml/modern/n.controls/<name>.qml".
QString controlUrl(const QString& name, bool classicView);

} // namespace QmlTypes
