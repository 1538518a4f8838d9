/*
 * Hands out the one account data set of the process, built on first use.
 */
#include "WireGuardAccountData.h"

WireGuardAccountData& wireGuardAccountData()
{
    static WireGuardAccountData data;
    return data;
}
