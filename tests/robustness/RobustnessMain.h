// The main of a robustness test: the program's own application object, so errors escaping a button
// reach the same error display as in the program, then the test class.
#pragma once

#include "ui/Application.h"

#include <QTest>

#define BANKQUEUE_ROBUSTNESS_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TApplication Application(argc, argv);                                                                          \
        TestClass Test;                                                                                                \
        return QTest::qExec(&Test, argc, argv);                                                                        \
    }
