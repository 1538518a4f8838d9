import QtQuick 2.15

QtObject {
    property var logins: []
    property var feedbacks: []
    signal requestLoginFinished(string errorMessage)
    signal requestFeedbackFinished(string errorMessage)
    function api2Login(user, password) { var l = logins.slice(); l.push([user, password]); logins = l }
    function api2RequestFeedback(type, title, message, email, attach) {
        var f = feedbacks.slice(); f.push([type, title, message, email, attach]); feedbacks = f
    }
    function successMessage(message) { return message === "" || message === "Thank you for your feedback" }
}
