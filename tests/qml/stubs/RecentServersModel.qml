import QtQuick 2.15

ServerModel { kind: 3 }
