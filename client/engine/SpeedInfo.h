#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// A byte count as the user reads it: "0", "1023B", "1.5KiB", "2.0GiB"; without
// the unit only the number. Units step by 1024; above the bytes one decimal.
QString formatBytes(quint64 bytes, bool withUnit);

// One traffic total (received or sent) for the user interface. It belongs to its
// owner, never to the QML engine.
class SpeedInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString dimension READ dimension NOTIFY dimensionChanged)
    Q_PROPERTY(QString readableString READ readableString NOTIFY readableStringChanged)

public:
    explicit SpeedInfo(QObject* parent = nullptr);

    // Announces all three texts, also when bytes did not change.
    void setValue(quint64 bytes);
    quint64 bytes() const { return m_bytes; }

    QString value() const;
    QString dimension() const;
    QString readableString() const;

signals:
    void valueChanged(QString value);
    void dimensionChanged(QString dimension);
    void readableStringChanged(QString readableString);

private:
    quint64 m_bytes = 0;
};

Q_DECLARE_METATYPE(const SpeedInfo*)
