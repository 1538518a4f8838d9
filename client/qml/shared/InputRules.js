.pragma library
// Rules for what a user types: login fields, IPv4 addresses, e-mail addresses.

// A login request is only worth sending with both fields filled.
function loginFieldsComplete(userName, password) {
    return userName.length > 0 && password.length > 0
}

// Four dot-separated parts, each all digits, 0 to 255, without leading zeros.
function isValidIpv4(text) {
    var parts = String(text).split(".")
    if (parts.length !== 4)
        return false
    for (var i = 0; i < parts.length; ++i) {
        var part = parts[i]
        if (!/^[0-9]{1,3}$/.test(part))
            return false
        if (part.length > 1 && part.charAt(0) === "0")
            return false
        if (parseInt(part, 10) > 255)
            return false
    }
    return true
}

// Local part without brackets, separators or spaces (dot-separated words) or a
// quoted string; the at sign; a bracketed IPv4 address or dotted labels whose
// last label has two or more letters. Compared in lower case.
var emailPattern = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-z\-0-9]+\.)+[a-z]{2,}))$/

function isValidEmail(text) {
    return emailPattern.test(String(text).toLowerCase())
}
