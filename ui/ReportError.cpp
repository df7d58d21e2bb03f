#include "ui/ReportError.h"

#include "errors/Error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

QString ErrorBoxText(const QString& Message)
{
    if (!Message.isEmpty() && Message.back().unicode() > u'.') {
        return Message + u'.';
    }
    return Message;
}

void ReportError(const QString& Message)
{
    const QPointer<QWidget> Active = QApplication::activeWindow();
    const QPointer<QWidget> Focus = Active ? Active->focusWidget() : nullptr;

    // No parent: the box belongs to the application and blocks every one of its windows.
    QMessageBox Box(QMessageBox::Critical, QCoreApplication::applicationName(), ErrorBoxText(Message), QMessageBox::Ok);
    Box.setObjectName(QStringLiteral("ErrorBox"));
    Box.setTextFormat(Qt::PlainText); // a quoted field text is shown as typed, markup and all
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();

    if (Active) {
        Active->activateWindow();
        if (Focus) {
            Focus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
}

void ReportException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const EError& E) {
        ReportError(QString::fromStdU16String(E.Message()));
    } catch (const std::exception& E) {
        ReportError(QString::fromUtf8(E.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
}
