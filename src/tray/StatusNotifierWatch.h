#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>

class QDBusPendingCallWatcher;

// Whether a StatusNotifierItem host shows icons on a bus, as far as the
// bus has said. The question goes to the watcher in the background and the
// interface thread never waits for it: a watcher that owns its name but does
// not answer (stopped, or hung) leaves the answer Unknown instead of freezing
// the program. It asks again whenever the watcher's name changes owner or
// the watcher reports a host coming or going, and keeps one question out
// while the watcher is silent, so its answer counts as soon as it wakes.
// Only built where Qt has D-Bus.
namespace bmi::tray {

// How long the first question may stay unanswered before it counts as
// silence and is asked again; each later one may take twice as long, up to
// the longest.
struct StatusNotifierBounds {
    int firstMs = 2000;
    int longestMs = 64000;
};

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    enum class Answer {
        Unknown,   // asked, and not answered yet
        NoWatcher, // nobody owns the watcher's name
        NoHost,    // the watcher says no host is registered, or cannot say
        Host,      // the watcher says a host is registered
    };

    using Bounds = StatusNotifierBounds;

    explicit StatusNotifierWatch(const QDBusConnection &bus, Bounds bounds = {},
                                 QObject *parent = nullptr);

    Answer answer() const { return m_answer; }
    // Asks the watcher unless a question is out already.
    void ask();

signals:
    void answerChanged(bmi::tray::StatusNotifierWatch::Answer answer);

private slots:
    // The watcher's StatusNotifierHostRegistered or ...Unregistered.
    void hostsChanged();

private:
    void dropQuestion();
    void askAfresh();
    void ownerChanged(const QString &newOwner);
    void answered(QDBusPendingCallWatcher *call);
    void setAnswer(Answer answer);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_owner;
    Answer m_answer = Answer::Unknown;
    QPointer<QDBusPendingCallWatcher> m_question;
    Bounds m_bounds;
    int m_boundMs = m_bounds.firstMs;
};

} // namespace bmi::tray
