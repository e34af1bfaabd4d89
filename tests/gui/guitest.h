#pragma once

#include <QTemporaryDir>

// Runs a window test class as a program: the web engine is prepared before the application exists,
// as the program's own start does.
#define TUNELO_GUI_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char** argv)                                                                         \
    {                                                                                                       \
        GuiTest::prepareApplication();                                                                      \
        QApplication app(argc, argv);                                                                       \
        TestClass test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                             \
    }

namespace GuiTest {

void prepareApplication();

// Points the window settings at a fresh empty folder for as long as the object lives.
class ScratchSettings
{
public:
    ScratchSettings();
    QString folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

}
