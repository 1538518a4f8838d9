.pragma library
// Log lines read "date time<TAB>level..." ; the third white-space field names the level.

// Returns "critical", "warning", "info" or "" (uncoloured).
function level(line) {
    var fields = String(line).trim().split(/\s+/)
    if (fields.length < 3)
        return ""
    var word = fields[2]
    if (word.indexOf("critical") !== -1)
        return "critical"
    if (word.indexOf("warning") !== -1)
        return "warning"
    if (word.indexOf("info") !== -1)
        return "info"
    return ""
}
