#include "ui/AccessibleRoles.h"

#include "ui/ErrorBox.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The box's name is its message as shown, without the marks that isolate a quote, even when empty:
// a screen reader then says nothing rather than the caption twice.
class TAlertAccessible : public QAccessibleWidget
{
public:
    explicit TAlertAccessible(TErrorBox* Box)
        : QAccessibleWidget(Box, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name) {
            return static_cast<const TErrorBox*>(widget())->Text();
        }
        return QAccessibleWidget::text(Kind);
    }
};

QAccessibleInterface* ProgramWindowRole(const QString& ClassName, QObject* Object)
{
    auto* Widget = qobject_cast<QWidget*>(Object);
    if (!Widget) {
        return nullptr;
    }
    // Qt asks for each class of the object's hierarchy in turn, the most derived first.
    if (ClassName == QLatin1String("TForm1")) {
        return new QAccessibleWidget(Widget, QAccessible::Window);
    }
    if (auto* Box = qobject_cast<TErrorBox*>(Widget); Box && ClassName == QLatin1String("TErrorBox")) {
        return new TAlertAccessible(Box);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static const bool Installed = [] {
        QAccessible::installFactory(ProgramWindowRole);
        return true;
    }();
    (void)Installed;
}
