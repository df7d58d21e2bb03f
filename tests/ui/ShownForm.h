// A fresh main window for a test, shown and exposed on the offscreen screen (ShownForm), or also the
// active window, which has the keyboard focus (ActiveForm); empty if it never was.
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

inline std::unique_ptr<TForm1> ActiveForm()
{
    auto Form = ShownForm();
    if (!Form) {
        return nullptr;
    }
    Form->activateWindow();
    if (!QTest::qWaitForWindowActive(Form.get())) {
        return nullptr;
    }
    return Form;
}
