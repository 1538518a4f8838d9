import QtQuick 2.15
import "."

NLabel { role: "caption" }
