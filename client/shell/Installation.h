#pragma once

#include <QObject>
#include <QString>

// Whether the client can run on this desktop at all: it lives in the
// notification area, so a desktop without one makes the installation invalid.
class Installation : public QObject
{
    Q_OBJECT

public:
    explicit Installation(QObject* parent = nullptr);

    bool isValid() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

private:
    QString m_errorText;
};
