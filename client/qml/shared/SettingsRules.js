.pragma library
// Rules between settings controls that go beyond a binding.

var ObtainAutomatically = 0
var UseCustomAddresses = 1
var Proxy = 2

// Turning the kill switch on or off sets "local devices" to the same value;
// that switch can be changed only while the kill switch is on.
function localDevicesAfterKillSwitch(killSwitchOn) {
    return { checked: killSwitchOn, enabled: killSwitchOn }
}

// The DNS choice from its three radio buttons.
function dnsType(automaticChecked, customChecked) {
    if (automaticChecked)
        return ObtainAutomatically
    if (customChecked)
        return UseCustomAddresses
    return Proxy
}

function alternateDnsEnabled(dnsTypeValue, preferredText) {
    return dnsTypeValue === UseCustomAddresses && String(preferredText).length > 0
}

// The feedback type the backend expects: 1 bug, 2 suggestion.
function feedbackType(comboIndex) {
    return comboIndex + 1
}
