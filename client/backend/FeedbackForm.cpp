/*
 * Builds a multipart form-data body that owns everything attached to it until release() hands it
 * to the caller. Text fields go in as parts named after their field. The log archive becomes a
 * file part whose QFile, and an optional owner object, are parented to the body.
 */
#include "FeedbackForm.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

namespace {

// Part of the feedback request, so its lines carry the request's tag.
void warn(const QString& message)
{
    qWarning().noquote() << QStringLiteral("NetworkApi: ") + message;
}

} // namespace

// The form owns the body until release(); the destructor deletes whatever has not been handed
// over.
FeedbackForm::FeedbackForm() : m_body(new QHttpMultiPart(QHttpMultiPart::FormDataType)) {}

FeedbackForm::~FeedbackForm()
{
    delete m_body;
}

void FeedbackForm::addField(const QString& name, const QString& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    m_body->append(part);
}

bool FeedbackForm::addLogArchive(const QString& path, QObject* owner)
{
    // Parented to the body, so the file lives as long as the upload that reads from it.
    auto* archive = new QFile(path, m_body);
    const bool opened = archive->open(QIODevice::ReadOnly);
    // The size is checked before opened is tested. An archive that opened but is too large still
    // ends up deleted below.
    if (archive->size() >= maxAttachmentSize) {
        warn(QStringLiteral("Attachment size exceed max limit!"));
    } else if (opened) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"logs\"; filename=\"%1\"").arg(QFileInfo(path).fileName()));
        part.setHeader(QNetworkRequest::ContentLengthHeader, archive->size());
        part.setBodyDevice(archive);
        m_body->append(part);
        // Reparenting ties the owner's lifetime to the body.
        if (owner)
            owner->setParent(m_body);
        return true;
    } else {
        warn(QStringLiteral("Can't open attachment!"));
    }
    // This is reached on both failure paths, so the caller never keeps ownership of owner after a
    // false result.
    delete archive;
    delete owner;
    return false;
}

QHttpMultiPart* FeedbackForm::release()
{
    QHttpMultiPart* body = m_body;
    // After this call the destructor deletes nothing, and further adds would dereference null.
    m_body = nullptr;
    return body;
}
