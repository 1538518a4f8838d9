/*
 * Formats byte counts for display and exposes one traffic total as three notified texts: the
 * number, the unit and both together. byteText does the work, and formatBytes and the SpeedInfo
 * getters only pick its parts. setValue announces all three texts on every call.
 */
#include "SpeedInfo.h"

#include <QCoreApplication>

namespace {

struct ByteText
{
    QString number;
    QString unit;
};

ByteText byteText(quint64 bytes)
{
    // Zero has no unit, so its dimension is empty and its readable string is just "0".
    if (bytes == 0)
        return {QStringLiteral("0"), QString()};
    if (bytes < 1024)
        return {QString::number(bytes), QCoreApplication::translate("SpeedInfo", "B")};

    static const char* const units[] = {
        QT_TRANSLATE_NOOP("SpeedInfo", "KiB"), QT_TRANSLATE_NOOP("SpeedInfo", "MiB"),
        QT_TRANSLATE_NOOP("SpeedInfo", "GiB"), QT_TRANSLATE_NOOP("SpeedInfo", "TiB")};
    int unit = 0;
    // Picks the largest unit the count reaches, stopping at TiB: 1536 bytes is below 1 MiB, so it
    // stays at KiB, and 1536 / 1024 gives "1.5".
    while (unit < 3 && bytes >= (quint64(1) << (10 * (unit + 2))))
        ++unit;
    const double scaled = double(bytes) / double(quint64(1) << (10 * (unit + 1)));
    return {QString::number(scaled, 'f', 1), QCoreApplication::translate("SpeedInfo", units[unit])};
}

} // namespace

QString formatBytes(quint64 bytes, bool withUnit)
{
    const ByteText text = byteText(bytes);
    return withUnit ? text.number + text.unit : text.number;
}

SpeedInfo::SpeedInfo(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SpeedInfo"));
}

void SpeedInfo::setValue(quint64 bytes)
{
    m_bytes = bytes;
    emit dimensionChanged(dimension());
    emit readableStringChanged(readableString());
    emit valueChanged(value());
}

QString SpeedInfo::value() const
{
    return formatBytes(m_bytes, false);
}

QString SpeedInfo::dimension() const
{
    return byteText(m_bytes).unit;
}

QString SpeedInfo::readableString() const
{
    return formatBytes(m_bytes, true);
}
