#pragma once

#include "platform/Seams.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bmi::test {

// Replaces the message-box, beep and URL seams for its lifetime and records
// what reaches them, in one shared list of events so tests can check order.
// A message box returns at once unless `onMessageBox` is set.
class SeamRecorder {
public:
    SeamRecorder();
    ~SeamRecorder();
    SeamRecorder(const SeamRecorder &) = delete;
    SeamRecorder &operator=(const SeamRecorder &) = delete;

    std::vector<platform::MessageBoxRequest> boxes;
    QStringList urls;
    int beeps = 0;
    // "box:<title>", "beep", "url:<url>" and whatever a test appends.
    QStringList events;

    std::function<void(const platform::MessageBoxRequest &)> onMessageBox;

private:
    platform::MessageBoxHandler m_previousBox;
    platform::BeepHandler m_previousBeep;
    platform::UrlOpener m_previousUrl;
};

} // namespace bmi::test
