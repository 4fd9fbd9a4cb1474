#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace bmi::platform {

// Quiets the program once the keyboard and mouse have been left alone for a
// while (10 s, the desktop's usual cursor-blink timeout): every text caret
// stops blinking and stays shown, and the toolkit's pooled drawing threads
// and pixmap cache, which would each wake the program once more some
// seconds later, are let go at once. From then on no timer or thread wakes
// an idle program until the next input; a key or click starts the blinking
// again, a pointer move only the count. It watches the input of the whole
// application; it draws nothing, and never blinks a caret where the desktop
// has turned blinking off.
class InputIdle : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    // Starts counting at once, as if the user had just typed.
    explicit InputIdle(QObject *parent = nullptr,
                       std::chrono::milliseconds timeout = kDefaultTimeout);
    // Gives the carets back their blinking.
    ~InputIdle() override;

    bool isBlinking() const { return m_blinking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void input();
    void timeUp();

    int m_flashTime = 0; // the desktop's blink period; 0 where it does not blink
    bool m_blinking = false;
    QTimer m_timer{this};
};

} // namespace bmi::platform
