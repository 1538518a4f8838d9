#pragma once

#include <QObject>

// How the client shows itself when it starts; stored by value.
class StartMinimized
{
    Q_GADGET

public:
    enum Value { Disabled = 0, InSystemTray = 1, ToTaskBar = 2 };
    Q_ENUM(Value)
};
