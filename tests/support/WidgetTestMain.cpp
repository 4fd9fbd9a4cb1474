#include <QApplication>

#include <gtest/gtest.h>

// Widget tests share one QApplication; each test builds its own windows. On
// Linux they run on the offscreen platform; on Windows on the platform itself
// (under Wine, on an X display of the test run's own).
int main(int argc, char **argv) {
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
