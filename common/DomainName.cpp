/*
 * Checks and normalizes host names. normalized lowers the name and drops one final dot, then
 * checks the total length, the label count, each label and the last label, returning empty on any
 * failure. isValid is true exactly when normalized returns a name.
 */
#include "DomainName.h"

#include <QStringList>

namespace DomainName {
namespace {

const int MaximumLength = 253;
const int MaximumLabelLength = 63;

bool isLabel(const QString& label)
{
    // Runs on lowered text, so only lower-case letters, digits and inner hyphens pass; "-ab"
    // fails, and so does a 64-character label.
    if (label.isEmpty() || label.size() > MaximumLabelLength || label.startsWith(QLatin1Char('-')) ||
        label.endsWith(QLatin1Char('-')))
        return false;
    for (const QChar character : label) {
        const ushort code = character.unicode();
        const bool allowed = (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

QString normalized(const QString& name)
{
    QString lower = name.toLower();
    // Only one trailing dot is dropped: "a.com.." becomes "a.com.", splits into "a", "com" and "",
    // and fails on the empty label.
    if (lower.endsWith(QLatin1Char('.')))
        lower.chop(1);
    if (lower.isEmpty() || lower.size() > MaximumLength)
        return QString();
    const QStringList labels = lower.split(QLatin1Char('.'));
    // "localhost" gives a single label and is rejected.
    if (labels.size() < 2)
        return QString();
    for (const QString& label : labels) {
        if (!isLabel(label))
            return QString();
    }
    // A top-level label of digits only is an address's, not a name's.
    bool numericTop = true;
    for (const QChar character : labels.last())
        numericTop = numericTop && character.isDigit();
    return numericTop ? QString() : lower;
}

bool isValid(const QString& name)
{
    return !normalized(name).isEmpty();
}

} // namespace DomainName
