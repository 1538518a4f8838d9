/*
 * Runs LabBackendApplication through Poco's server main, which handles the options and then calls
 * main.
 */
#include "LabBackendApplication.h"

#include <iostream>

POCO_SERVER_MAIN(LabBackendApplication)
