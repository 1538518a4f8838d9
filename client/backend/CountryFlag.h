#pragma once

#include <QString>

// The image of a country's flag for QML: "qrc:/resources/icons/flags/<code>.png",
// or the unknown flag for an empty code, the special codes "*1" and "*2" and
// codes without an image.
QString countryFlagSource(const QString& countryCode);
