#pragma once

#include <QObject>

// The kinds of feedback a user can send.
class Feedback
{
    Q_GADGET

public:
    enum Value { System = 0, Bug = 1, Suggestion = 2 };
    Q_ENUM(Value)
};
