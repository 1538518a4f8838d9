#pragma once

#include <QString>

// The English name of the country with this two-letter code (any case), taken
// from the platform's locale database; empty for a code no locale uses.
// The table is built once per process on first use.
QString countryNameForCode(const QString& code);
