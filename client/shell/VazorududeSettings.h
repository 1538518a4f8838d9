#pragma once

#include <QObject>
#include <QUrl>

// What the theme editor remembers between runs: the branding file it last opened.
class VazorududeSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl vazorududeLastOpenedUrl READ vazorududeLastOpenedUrl WRITE setVazorududeLastOpenedUrl
                   NOTIFY vazorududeLastOpenedUrlChanged)

public:
    explicit VazorududeSettings(QObject* parent = nullptr);

    QUrl vazorududeLastOpenedUrl() const { return m_lastOpenedUrl; }
    void setVazorududeLastOpenedUrl(const QUrl& url);

    Q_INVOKABLE void saveVazorududeSettings();

signals:
    void vazorududeLastOpenedUrlChanged(const QUrl& url);

private:
    QUrl m_lastOpenedUrl;
};
