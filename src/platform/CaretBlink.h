#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Stops the text caret's blinking once the keyboard and mouse have been left
// alone for a while (10 s, the desktop's usual cursor-blink timeout): the
// caret then stays shown and no timer wakes the program until the next key
// or click, which starts the blinking again. It watches the input of the
// whole application and changes only the blink; it draws nothing and never
// blinks where the desktop has turned blinking off.
class CaretBlink : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    // Starts counting at once, as if the user had just typed.
    explicit CaretBlink(QObject *parent = nullptr,
                        std::chrono::milliseconds timeout = kDefaultTimeout);
    // Gives the carets back their blinking.
    ~CaretBlink() override;

    bool isBlinking() const { return m_blinking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void input();
    void timeUp();

    int m_flashTime = 0; // the desktop's blink period; 0 where it does not blink
    bool m_blinking = false;
    QTimer m_timer;
};
