// The main of a widget test: the program's own application object, so the error display and the
// application title are those the program has, then the test class.
#pragma once

#include "ui/Application.h"

#include <QTest>

#define BANKQUEUE_UI_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TApplication Application(argc, argv);                                                                          \
        TestClass Test;                                                                                                \
        return QTest::qExec(&Test, argc, argv);                                                                        \
    }
