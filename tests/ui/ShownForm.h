// A fresh main window for a test, shown and exposed on the offscreen screen; empty if it never was.
#pragma once

#include "ui/Unit1.h"

#include <QTest>
#include <memory>

inline std::unique_ptr<TForm1> ShownForm()
{
    auto Form = std::make_unique<TForm1>();
    Form->show();
    if (!QTest::qWaitForWindowExposed(Form.get())) {
        return nullptr;
    }
    return Form;
}
