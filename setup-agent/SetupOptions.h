#pragma once

class QCoreApplication;

// What one run of the setup tool is asked to do. Options may be combined.
struct SetupOptions
{
    bool serviceInstall = false;
    bool serviceUninstall = false;
    bool driverInstall = false;

    // Parses the application's command line; help, version and unknown
    // options end the program there, as Qt's parser does.
    static SetupOptions parse(const QCoreApplication& application);
};
