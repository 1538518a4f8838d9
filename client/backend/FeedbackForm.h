#pragma once

#include <QString>

class QHttpMultiPart;
class QObject;

// The multipart form-data body of a feedback upload: text fields and, for a
// bug report, the log archive.
class FeedbackForm
{
public:
    // Archives of this size or more are left out.
    static constexpr qint64 maxAttachmentSize = 10485760;

    FeedbackForm();
    ~FeedbackForm();

    FeedbackForm(const FeedbackForm&) = delete;
    FeedbackForm& operator=(const FeedbackForm&) = delete;

    void addField(const QString& name, const QString& value);
    // Adds the archive at path as the "logs" part; owner, which keeps the archive
    // on disk, then lives as long as the body. Returns false, with a warning and
    // owner deleted, when the archive is too large or cannot be read.
    bool addLogArchive(const QString& path, QObject* owner);

    // Hands the body over; the form is done with afterwards.
    QHttpMultiPart* release();

private:
    QHttpMultiPart* m_body;
};
