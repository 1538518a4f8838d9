.pragma library
// Shortens a text two characters at a time until measure(text) fits maxWidth;
// a shortened text ends in an ellipsis so the reader sees that it was cut.
function shorten(text, maxWidth, measure) {
    if (maxWidth <= 0 || measure(text) <= maxWidth)
        return text
    var kept = text
    while (kept.length > 0) {
        kept = kept.substring(0, Math.max(0, kept.length - 2))
        if (measure(kept + "…") <= maxWidth)
            return kept + "…"
    }
    return ""
}
