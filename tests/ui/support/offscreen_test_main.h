#pragma once

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, on the offscreen platform unless another one is asked for.
#define NIMBRAX_OFFSCREEN_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {                                      \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        }                                                                                          \
        QApplication app(argc, argv);                                                              \
        QApplication::setApplicationName(QStringLiteral("nimbrax-detector"));                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
