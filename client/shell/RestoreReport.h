#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// What one run of the network restorer found and did, one step per piece of
// protection, in the order they were handled.
class RestoreReport
{
    Q_DECLARE_TR_FUNCTIONS(RestoreReport)

public:
    enum class Outcome {
        NothingToDo, // not found
        Changed,     // found and undone
        LeftAlone,   // found, but not this system's to undo
        Failed       // found (or could not be asked about) and not undone
    };

    struct Step
    {
        QString name;
        Outcome outcome = Outcome::NothingToDo;
        QString detail;
    };

    void add(const QString& name, Outcome outcome, const QString& detail = QString());
    void clear() { m_steps.clear(); }

    const QList<Step>& steps() const { return m_steps; }
    // No step failed.
    bool isInOrder() const;
    // Some step found something.
    bool foundAnything() const;
    // One line per step: "<name>: <outcome>", with the detail after a dash.
    QString text() const;
    static QString outcomeText(Outcome outcome);

private:
    QList<Step> m_steps;
};
