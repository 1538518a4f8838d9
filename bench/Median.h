#pragma once

#include <QVector>
#include <algorithm>

// The median of a benchmark's samples (the mean of the two middle ones for an
// even count); 0 for none.
inline double median(QVector<qint64> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2.0;
}
