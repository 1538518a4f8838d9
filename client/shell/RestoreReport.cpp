/*
 * Collects the restorer's steps in order, then judges and prints them. isInOrder and foundAnything
 * scan all steps, and text joins one translated line per step.
 */
#include "RestoreReport.h"

#include <QStringList>

#include <algorithm>

void RestoreReport::add(const QString& name, Outcome outcome, const QString& detail)
{
    m_steps.append({name, outcome, detail});
}

bool RestoreReport::isInOrder() const
{
    // An empty report counts as in order.
    return std::none_of(m_steps.cbegin(), m_steps.cend(),
                        [](const Step& step) { return step.outcome == Outcome::Failed; });
}

bool RestoreReport::foundAnything() const
{
    // False for an empty report or one in which every step found nothing.
    return std::any_of(m_steps.cbegin(), m_steps.cend(),
                       [](const Step& step) { return step.outcome != Outcome::NothingToDo; });
}

QString RestoreReport::text() const
{
    QStringList lines;
    for (const Step& step : m_steps) {
        QString line = step.name + QStringLiteral(": ") + outcomeText(step.outcome);
        if (!step.detail.isEmpty())
            line += QStringLiteral(" - ") + step.detail;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString RestoreReport::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NothingToDo:
        return tr("nothing to do");
    case Outcome::Changed:
        return tr("found and repaired");
    case Outcome::LeftAlone:
        return tr("found, left alone");
    case Outcome::Failed:
        // Failed, and any value outside the enum, fall through to "failed".
        break;
    }
    return tr("failed");
}
