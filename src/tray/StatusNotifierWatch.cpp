#include "tray/StatusNotifierWatch.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <algorithm>

namespace bmi::tray {

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

bool isSilence(const QDBusError &error) {
    // NoReply is also what the bus says when the watcher ends with the
    // question unanswered; the owner change follows and settles it.
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
           error.type() == QDBusError::TimedOut;
}

bool isNobodyThere(const QDBusError &error) {
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected ||
           error.type() == QDBusError::NoServer ||
           error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

StatusNotifierWatch::StatusNotifierWatch(const QDBusConnection &bus, Bounds bounds, QObject *parent)
    : QObject(parent), m_bus(bus), m_owner(kService, bus, QDBusServiceWatcher::WatchForOwnerChange),
      m_bounds(bounds), m_boundMs(bounds.firstMs) {
    connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                ownerChanged(newOwner);
            });
    // From any sender: only a watcher sends these, and matching its
    // well-known name would cost a blocking look-up of the owner.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(QString(), kPath, kInterface, QLatin1String(signal), this,
                      SLOT(hostsChanged()));
    ask();
}

void StatusNotifierWatch::ask() {
    if (m_question)
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Starting a watcher is the desktop's business.
    get.setAutoStartService(false);
    m_question = new QDBusPendingCallWatcher(m_bus.asyncCall(get, m_boundMs), this);
    connect(m_question, &QDBusPendingCallWatcher::finished, this, &StatusNotifierWatch::answered);
}

void StatusNotifierWatch::dropQuestion() {
    if (m_question) {
        // Its answer may no longer hold; it is dropped when it comes.
        m_question->disconnect(this);
        m_question->deleteLater();
        m_question = nullptr;
    }
    m_boundMs = m_bounds.firstMs;
}

void StatusNotifierWatch::askAfresh() {
    dropQuestion();
    ask();
}

void StatusNotifierWatch::hostsChanged() {
    askAfresh();
}

void StatusNotifierWatch::ownerChanged(const QString &newOwner) {
    if (newOwner.isEmpty()) {
        dropQuestion();
        setAnswer(Answer::NoWatcher);
        return;
    }
    setAnswer(Answer::Unknown);
    askAfresh();
}

void StatusNotifierWatch::answered(QDBusPendingCallWatcher *call) {
    call->deleteLater();
    if (call != m_question)
        return;
    m_question = nullptr;
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        m_boundMs = m_bounds.firstMs;
        setAnswer(value.metaType() == QMetaType::fromType<bool>() && value.toBool()
                      ? Answer::Host
                      : Answer::NoHost);
        return;
    }
    const QDBusError error = call->error();
    if (isNobodyThere(error)) {
        m_boundMs = m_bounds.firstMs;
        setAnswer(Answer::NoWatcher);
    } else if (isSilence(error)) {
        // Ask again at once, with more patience: the question waits in the
        // watcher's queue and is answered the moment it wakes.
        m_boundMs = std::min(m_boundMs * 2, m_bounds.longestMs);
        setAnswer(Answer::Unknown);
        ask();
    } else {
        // A watcher that answers with an error shows nothing we can use.
        m_boundMs = m_bounds.firstMs;
        setAnswer(Answer::NoHost);
    }
}

void StatusNotifierWatch::setAnswer(Answer answer) {
    if (answer == m_answer)
        return;
    m_answer = answer;
    emit answerChanged(answer);
}

} // namespace bmi::tray
