#pragma once

#include <QApplication>
#include <QTest>

// The offscreen platform shows one 800 x 600 screen unless told otherwise. What must fit on a small screen
// (a message box on a laptop's 800 pixels of height) is tested on a screen of that size: use() gives the
// platform a screen of its own size. Call it before the application object is made; a test program does so
// through PELICANSTONE_TEST_MAIN_ON_SCREEN in place of QTEST_MAIN. On another platform (an X server of the
// test's own) it changes nothing.
namespace OffscreenScreen {
void use(int width, int height);
}

#define PELICANSTONE_TEST_MAIN_ON_SCREEN(TestObject, width, height) \
    int main(int argc, char *argv[]) \
    { \
        OffscreenScreen::use(width, height); \
        QApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }
