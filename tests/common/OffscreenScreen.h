#pragma once

#include <QApplication>
#include <QSize>
#include <QTest>

// The offscreen platform shows one 800 x 600 screen unless told otherwise. What must fit on a small screen
// (a message box on a laptop's 800 pixels of height) is tested on a screen of that size: use() gives the
// platform a screen of its own size. Call it before the application object is made; a test program does so
// through PELICANSTONE_TEST_MAIN_ON_SCREEN in place of QTEST_MAIN. On another platform (an X server of the
// test's own) it changes nothing.
namespace OffscreenScreen {
void use(int width, int height);
// The screen PELICANSTONE_TEST_SCREEN names ("1280x800"), else 1600 x 1000. A test listed in
// TESTS_ON_TWO_SCREENS (tests/CMakeLists.txt) runs once on each of the two sizes it is used on.
QSize testScreen();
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

// The same on the screen the test run names (OffscreenScreen::testScreen()).
#define PELICANSTONE_TEST_MAIN_ON_TEST_SCREEN(TestObject) \
    PELICANSTONE_TEST_MAIN_ON_SCREEN(TestObject, OffscreenScreen::testScreen().width(), \
                                     OffscreenScreen::testScreen().height())
