/*
 * Swaps in handlers that log message boxes, beeps and URLs, and puts the earlier ones back at
 * destruction, so nested recorders must end in reverse order.
 */
#include "support/Recorders.h"

namespace bmi::test {

SeamRecorder::SeamRecorder() {
    m_previousBox = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest &r) {
        boxes.push_back(r);
        events << QStringLiteral("box:") + r.title;
        // The box is logged first, so events the callback appends come after it.
        if (onMessageBox)
            onMessageBox(r);
    });
    m_previousBeep = platform::setBeepHandler([this] {
        ++beeps;
        events << QStringLiteral("beep");
    });
    m_previousUrl = platform::setUrlOpener([this](const QString &url) {
        urls << url;
        events << QStringLiteral("url:") + url;
    });
}

SeamRecorder::~SeamRecorder() {
    platform::setMessageBoxHandler(std::move(m_previousBox));
    platform::setBeepHandler(std::move(m_previousBeep));
    platform::setUrlOpener(std::move(m_previousUrl));
}

} // namespace bmi::test
