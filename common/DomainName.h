#pragma once

#include <QString>

// Host names as DNS carries them: labels of letters, digits and hyphens (no
// hyphen at either end, 1 to 63 characters), joined by dots, at least two
// labels, the last not all digits, 253 characters at most. Patterns ("ads.*"),
// addresses and blanks are not names.
namespace DomainName {

bool isValid(const QString& name);
// The name in lower case without a final dot; empty when it is not valid.
QString normalized(const QString& name);

} // namespace DomainName
