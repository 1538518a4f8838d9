#pragma once

#include <QString>

// One setting of a theme as the branding file and the theme editor see it.
// Values are kept as the text the branding file holds: a colour ("#f6f7f9",
// "white", or a light and a dark colour joined by "/"), a number, an image
// file name relative to the theme folder, or "true"/"false".
struct ThemeProperty
{
    QString key;
    // What the editor shows, for example "Background color".
    QString label;
    // "Color", "Float", "Image" or "Bool".
    QString dataType;
    QString value;
    QString builtInValue;
    QString toolTip;
    QString section;
    bool visible = true;
};

// A setting as a theme builds it in: key, label (translated in the theme's
// context), data type, editor section and built-in value.
struct ThemePropertyDefault
{
    const char* key;
    const char* label;
    const char* dataType;
    const char* section;
    const char* value;
};
