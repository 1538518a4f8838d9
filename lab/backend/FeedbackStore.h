#pragma once

#include <Poco/Mutex.h>

#include <string>

// Keeps every feedback upload the lab backend receives in a folder, for tests
// and for a look by hand: "feedback-N.raw" holds the body as received,
// "feedback-N.json" the form fields ({"fields": {...}, "files": [...]}) and
// "feedback-N-K.bin" the content of each uploaded file part. N counts from 1.
class FeedbackStore
{
public:
    explicit FeedbackStore(std::string folder);

    // Stores one upload of the given content type; returns its number.
    int store(const std::string& contentType, const std::string& body);

private:
    int nextNumber();

    std::string m_folder;
    Poco::FastMutex m_mutex;
    int m_count = 0;
};
