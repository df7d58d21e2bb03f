// The main window Form1: the probabilistic model on the left, the deterministic model on the right
// and the close button at the top right. The controls keep fixed places on a page that scrolls when
// the window is too small for it. The handlers only convert field texts, call a model and write the
// result back; an error from a conversion or a model ends the handler and is reported by the
// application, and the result field keeps its text.
#pragma once

#include "ui/FrameChanges.h"
#include "ui/WindowFont.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // Font is the controls' font; the layout is scaled to its text height.
    explicit TForm1(const QFont& Font = WindowFont());

    QLabel* Label8; // "Вероятностная модель"
    QLabel* Label1;
    QLineEdit* Edit1; // MaxServiceTime
    QLabel* Label7;
    QLineEdit* Edit7; // MinServiceTime
    QLabel* Label2;
    QLineEdit* Edit2; // MaxArrivals
    QLabel* Label3;
    QLineEdit* Edit3; // SimulationTime
    QLabel* Label4;
    QLineEdit* Edit4; // AllowedWait
    QLabel* Label5;
    QLineEdit* Edit5; // DeskCount
    QLabel* Label6;
    QLineEdit* Edit6; // the share of bad minutes
    QPushButton* Button2; // simulate, left
    QPushButton* Button5; // clear, left
    QLabel* Label14; // "Детерминированная модель"
    QLabel* Label9;
    QLineEdit* Edit8; // ServiceTime
    QLabel* Label13;
    QLineEdit* Edit10; // DeskCount
    QLabel* Label10;
    QLineEdit* Edit9; // ArrivalsPerMinute
    QLabel* Label12;
    QLineEdit* Edit11; // the required desk count
    QPushButton* Button3; // simulate, right
    QPushButton* Button4; // clear, right
    QPushButton* Button1; // close

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    bool event(QEvent* Event) override;

private:
    void DescribeForScreenReaders();
    void FitOuterSize();
    void FrameMayHaveChanged();

    QScrollArea* ScrollBox;
    QWidget* Page;
    QSize FFittedFrame; // the frame's share of the outer size when it was last fitted; none yet
    TFrameChanges FFrameChanges {this, [this] { FrameMayHaveChanged(); }};
};
